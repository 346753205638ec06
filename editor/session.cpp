// The editing session: loads that change nothing when they fail, saves guarded against another
// program's writes, the recovery copy, undo and redo.
//
// Sections: loads; saves; recovery copy; exports and imports; edits.
#include "editor/session.h"

#include <cstdio>
#include <cstring>

#include "disasm/exports.h"
#include "foundation/filedata.h"
#include "graphics/rom_files.h"

namespace navero_edit {

session_t::session_t(const initial_files_t& files) {
  load_initial_files(data_, files);
  rom_bad_ = !files.rom_file.empty() && !data_.rom_loaded();
  history_.loaded(data_);
  if (data_.sram) save_loaded(data_.sram_path + data_.sram_file);
}

// --- loads ---------------------------------------------------------------------------------

outcome_t session_t::load_rom(const std::string& folder, const std::string& file) {
  const std::string path = folder + file;
  qo::filedata_t bytes;
  // Read and checked whole before anything is replaced: a refused file leaves the ROM loaded before.
  if (const qo::load_result_t loaded = qo::file_load_checked(bytes, path, rom_file_kind); !loaded) {
    rom_bad_ = true;
    return outcome_t::failed("can't load ROM: " + loaded.message + "\n");
  }
  if (!rom_file_valid(bytes.bytes())) {
    rom_bad_ = true;
    return outcome_t::failed(path + " is not a compatible ROM!\n");
  }
  imports_.image_replaced(data_);
  const auto before = data_.init_save;
  rom_bad_ = !navero_edit::load_rom_data(data_, std::move(bytes), folder, file);
  // A new initial save block is no edit of the user's.
  if (before != data_.init_save) history_.restart(data_);
  return outcome_t::done();
}

outcome_t session_t::load_save(const std::string& folder, const std::string& file) {
  const std::string path = folder + file;
  qo::filedata_t bytes;
  // Checked before anything is replaced: a refused file leaves the save, its history and its copy.
  if (const qo::load_result_t loaded = qo::file_load_checked(bytes, path, save_file_kind); !loaded)
    return outcome_t::failed("can't load SRAM: " + loaded.message + "\n");
  if (bytes.size < sram_min_bytes)
    return outcome_t::failed(path + " is too short to be a save file (" + std::to_string(bytes.size) + " bytes, " +
                             std::to_string(sram_min_bytes) + " at least)\n");
  data_.take_sram_data(std::move(bytes), path);
  history_.loaded(data_);
  save_loaded(path);
  data_.sram_path = folder;
  data_.sram_file = file;
  return outcome_t::done();
}

void session_t::save_loaded(const std::string& path) {
  disk_guard_.stamp(path, data_.sram_file_data.bytes());
  recovery_.attach(path);
  loaded_path_ = path;
}

// --- saves ---------------------------------------------------------------------------------

session_t::result_t session_t::save(const std::string& folder, const std::string& file, bool overwrite) {
  if (!data_.sram) return {outcome_t::failed("can't save SRAM: no SRAM data loaded\n"), question_t::none, {}};
  const std::string path = folder + file;
  if (!overwrite && disk_guard_.changed(path))
    return {outcome_t::cancelled(), question_t::overwrite_changed, disk_guard_.name()};
  const bool stamped = disk_guard_.guards(path);
  const bool over_loaded = (folder == data_.sram_path && file == data_.sram_file) || stamped;
  // The save rewrites the checksums in memory first; a failed one leaves the image as it was.
  const std::vector<std::uint8_t> image(data_.sram, data_.sram + data_.sram_file_data.size);
  if (const qo::write_result_t written = data_.write_sram(folder, file); !written) {
    std::memcpy(data_.sram, image.data(), image.size());
    return {outcome_t::failed("can't save SRAM: " + path + " could not be written: " + written.message + "\n"),
            question_t::none,
            {}};
  }
  if (stamped) disk_guard_.stamp(path, data_.sram_file_data.bytes());
  if (over_loaded) {
    history_.saved(data_);
    recovery_.remove();
  } else {
    history_.rebase(data_);  // the new checksums are no edit
  }
  return {outcome_t::done("saved SRAM to " + path + "\n"), question_t::none, {}};
}

void session_t::discard() {
  if (data_.sram) recovery_.discard(data_.sram_file_data.bytes());
}

// --- recovery copy -------------------------------------------------------------------------

std::optional<session_t::recovery_offer_t> session_t::recovery_offer() {
  if (!data_.sram) return std::nullopt;
  std::optional<recovery_t::left_over_t> found = recovery_.left_over(data_.sram_file_data.bytes());
  if (!found) return std::nullopt;
  return recovery_offer_t{std::move(found->image), found->file_newer};
}

void session_t::answer_recovery(recovery_offer_t&& offer, recovery_answer_t answer) {
  if (answer == recovery_answer_t::discard) recovery_.remove();
  if (answer != recovery_answer_t::restore || !data_.sram) return;
  const std::vector<std::uint8_t>& image = offer.image;
  if (image.size() == data_.sram_file_data.size) {
    // Edits of the image as loaded: the restore is one step that undo can take back.
    std::memcpy(data_.sram, image.data(), image.size());
  } else {
    qo::filedata_t bytes;
    bytes.allocate(std::uint32_t(image.size()));
    std::memcpy(bytes.data(), image.data(), image.size());
    data_.take_sram_data(std::move(bytes), loaded_path_);
  }
  recovery_.adopt(image);
  data_.changed = true;
}

std::int64_t session_t::keep_recovery_copy(std::int64_t now_ms) {
  if (!data_.sram) return -1;
  return recovery_.tick(data_.sram_file_data.bytes(), unsaved(), now_ms);
}

void session_t::flush_recovery_copy() {
  if (data_.sram) recovery_.flush(data_.sram_file_data.bytes(), unsaved());
}

// --- exports -------------------------------------------------------------------------------

outcome_t session_t::export_data(int mode, const std::string& folder) {
  const char* what = mode == export_bitmaps ? "the pictures"
                     : mode == export_rom   ? "the modified ROM"
                                            : "the disassembly";
  if (!data_.rom_loaded())
    return outcome_t::failed("can't export data: haven't loaded a valid ROM to source data from.\n");
  export_summary_t summary = export_data_summary(data_, mode, folder);
  if (!summary.ran) return outcome_t::failed(std::string("can't export ") + what + "\n");
  if (!summary.failed.empty()) {
    // Every file that could not be written is named; the outcome says how many and the first.
    for (const auto& f : summary.failed) std::fprintf(stderr, "navero-editor: %s\n", f.c_str());
    const std::size_t n = summary.failed.size();
    return outcome_t::failed(
        std::string("can't export ") + what + " to " + summary.target + ": " +
        (n == 1 ? summary.failed.front()
                : std::to_string(n) + " files could not be written, the first: " + summary.failed.front()) +
        "\n");
  }
  if (mode == export_rom) imports_.written();
  if (mode == export_bitmaps)
    return outcome_t::done("exported " + std::to_string(summary.written) + " pictures to " + summary.target + "\n");
  return outcome_t::done(std::string("wrote ") + what + " to " + summary.target + "\n");
}

outcome_t session_t::import_picture(std::int32_t entry, const std::string& path) {
  return imports_.import_file(data_, entry, path);
}

// --- edits ---------------------------------------------------------------------------------

void session_t::track_edits() { history_.track(data_); }

bool session_t::undo() {
  if (!history_.undo(data_)) return false;
  // The slot labels show the save names, which a step may change too.
  data_.changed = true;
  return true;
}

bool session_t::redo() {
  if (!history_.redo(data_)) return false;
  data_.changed = true;
  return true;
}

}  // namespace navero_edit
