// The edit history of the save image.
#include "editor/undo.h"

#include <algorithm>
#include <cstring>

#include "game/data.h"

namespace navero_edit {

namespace {

// Zero when no save image is loaded, so a snapshot then holds only the initial save block.
std::size_t sram_size(const data_t& data) { return data.sram ? data.sram_file_data.size : 0; }

history_t::bytes_t sram_bytes(const data_t& data) {
  return data.sram ? history_t::bytes_t(data.sram, data.sram + sram_size(data)) : history_t::bytes_t();
}

// The editable state equals state; compared in place, without a snapshot's copy.
bool holds(const data_t& data, const history_t::bytes_t& state) {
  const std::size_t n = sram_size(data);
  // A snapshot is the save image followed by the initial save block, so a length that differs from
  // that sum cannot match.
  if (state.size() != n + data.init_save.size()) return false;
  if (n && std::memcmp(data.sram, state.data(), n) != 0) return false;
  // The initial save block is compared against the tail of the state, starting right after the n
  // image bytes.
  return std::equal(data.init_save.begin(), data.init_save.end(), state.begin() + std::ptrdiff_t(n));
}

}  // namespace

// For example, a 3-byte image and a 2-byte initial block give a 5-byte state, with the block at
// offset 3.
history_t::bytes_t history_t::snapshot(const data_t& data) {
  bytes_t out = sram_bytes(data);
  out.insert(out.end(), data.init_save.begin(), data.init_save.end());
  return out;
}

void history_t::restore(data_t& data, const bytes_t& state) {
  const std::size_t n = sram_size(data);
  // A state whose length no longer fits the current layout, for example after the image was
  // replaced, is ignored and the data stays untouched.
  if (state.size() != n + data.init_save.size()) return;
  if (n) std::memcpy(data.sram, state.data(), n);
  std::memcpy(data.init_save.data(), state.data() + n, data.init_save.size());
}

void history_t::loaded(const data_t& data) {
  restart(data);
  // The file holds only the image bytes, without the initial block, because unsaved() compares
  // just the image.
  file = sram_bytes(data);
}

void history_t::restart(const data_t& data) {
  undo_steps.clear();
  redo_steps.clear();
  committed = snapshot(data);
}

void history_t::saved(const data_t& data) {
  // Saving rewrites the checksums: that is no step of its own.
  committed = snapshot(data);
  file = sram_bytes(data);
}

bool history_t::track(const data_t& data) {
  // Runs every frame: most frames change nothing.
  if (holds(data, committed)) return false;
  bytes_t now = snapshot(data);
  // A length change means the image size changed, so an older snapshot could not be restored into
  // it.
  if (now.size() != committed.size()) {
    // The image itself was replaced: nothing to step back to.
    restart(data);
    return false;
  }
  undo_steps.push_back(std::move(committed));
  // Past the limit the oldest step is dropped: the 1001st push with limit 1000 erases the front.
  if (undo_steps.size() > limit) undo_steps.erase(undo_steps.begin());
  // A new edit makes the redo steps unreachable.
  redo_steps.clear();
  committed = std::move(now);
  return true;
}

bool history_t::undo(data_t& data) {
  // An edit made since the last frame first becomes a step, so undoing it pushes it to redo
  // instead of losing it.
  track(data);
  if (undo_steps.empty()) return false;
  redo_steps.push_back(std::move(committed));
  committed = std::move(undo_steps.back());
  undo_steps.pop_back();
  // Writing committed back means the next track() finds the data equal to it and adds no step.
  restore(data, committed);
  return true;
}

bool history_t::redo(data_t& data) {
  track(data);
  if (redo_steps.empty()) return false;
  undo_steps.push_back(std::move(committed));
  committed = std::move(redo_steps.back());
  redo_steps.pop_back();
  restore(data, committed);
  return true;
}

bool history_t::unsaved(const data_t& data) const {
  // Without a save image there is nothing that could be written, so it never counts as unsaved.
  if (!data.sram) return false;
  const std::size_t n = sram_size(data);
  // The length is checked first so that memcmp never reads past the end of file.
  return n != file.size() || std::memcmp(data.sram, file.data(), n) != 0;
}

}  // namespace navero_edit
