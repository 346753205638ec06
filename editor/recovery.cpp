// Recovery copies: the state folder, the file's name, and when copies are written and removed.
#include "editor/recovery.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/filedata.h"
#include "foundation/hash.h"
#include "foundation/system.h"

namespace navero_edit {

namespace {

bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // The empty case skips memcmp, whose pointers must be valid even for a zero length.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

std::string recovery_folder() {
#ifdef _WIN32
  // %LOCALAPPDATA%\navero\.
  std::string local;
  return qo::system_folder(local, 0) ? local + "navero/" : std::string();
#else
  // The base directory rules: a relative XDG_STATE_HOME is to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/')
    return std::string(state) + (std::string_view(state).ends_with('/') ? "" : "/") + "navero/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/')
    return std::string(home) + (std::string_view(home).ends_with('/') ? "" : "/") + ".local/state/navero/";
  return {};
#endif
}

std::string recovery_file_for(const std::string& save_path) {
  const std::string folder = recovery_folder();
  if (folder.empty()) return {};
  const std::string real = qo::real_path(save_path);
  // With no '/' in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
  // is kept as the name.
  std::string name = real.substr(real.find_last_of('/') + 1);
  // Short enough to leave room for the hash in a file name; never cut inside a character.
  std::size_t keep = std::min<std::size_t>(name.size(), 64);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  name = qo::safe_file_name(name.substr(0, keep));
  char hash[20];
  // Sixteen hex digits plus the terminator fit the 20-byte buffer; hashing the real path keeps
  // same-named files from different folders apart.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(qo::fnv1a(real)));
  return folder + name + "-" + hash + ".recovery";
}

void recovery_t::attach(const std::string& save_path) {
  // Detaching first drops the previous file's written and discarded images, so they can't hold
  // back or match copies of the new file.
  detach();
  real_path_ = qo::real_path(save_path);
  file_ = recovery_file_for(save_path);
}

void recovery_t::detach() {
  real_path_.clear();
  file_.clear();
  written_.clear();
  discarded_.clear();
  exists_ = false;
  failed_ = false;
  wrote_once_ = false;
}

std::optional<recovery_t::left_over_t> recovery_t::left_over(std::span<const std::uint8_t> file_bytes) {
  std::error_code ec;
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return std::nullopt;
  qo::filedata_t raw;
  if (auto loaded = qo::file_load_checked(raw, file_, max_recovery_file_bytes()); !loaded) {
    qo::print("the recovery copy %s cannot be read and was ignored: %s\n", file_.c_str(), loaded.message.c_str());
    return std::nullopt;
  }
  std::optional<recovered_t> r = decode_recovery(raw.bytes());
  if (!r) {
    qo::print("the recovery copy %s is damaged and was ignored\n", file_.c_str());
    return std::nullopt;
  }
  if (r->original != real_path_) {
    qo::print("the recovery copy %s belongs to %s, not to %s; it was ignored\n", file_.c_str(), r->original.c_str(),
              real_path_.c_str());
    return std::nullopt;
  }
  // Compared before the times are read, so a copy that matches the file is deleted instead of
  // offered.
  if (same(r->image, file_bytes)) {
    // The file holds those edits already (saved by other means): nothing to offer.
    remove();
    return std::nullopt;
  }
  left_over_t found{std::move(r->image), false};
  const auto copy_time = std::filesystem::last_write_time(file_, ec);
  if (!ec) {
    const auto file_time = std::filesystem::last_write_time(real_path_, ec);
    // Any error reading either time leaves file_newer false.
    found.file_newer = !ec && file_time > copy_time;
  }
  return found;
}

void recovery_t::adopt(std::span<const std::uint8_t> image) {
  written_.assign(image.begin(), image.end());
  // Recording the restored bytes as written lets tick skip rewriting an identical copy.
  exists_ = true;
}

std::int64_t recovery_t::tick(std::span<const std::uint8_t> image, bool unsaved, std::int64_t now_ms) {
  if (file_.empty()) return -1;
  if (!unsaved) {
    // Once the image matches its file again, the copy on disk is deleted.
    if (exists_) remove();
    return -1;
  }
  // Checked before the written copy, so discarded edits are never written back.
  if (held_back(image)) return -1;
  if (exists_ && same(image, written_)) return -1;
  // wrote_once_ lets the first write go at once whatever now_ms is; after that, with a 3000 ms
  // interval and a write at 10000, a change at 11000 returns 13000 as the due time.
  if (wrote_once_ && now_ms - last_write_ < interval_ms) return last_write_ + interval_ms;
  wrote_once_ = true;
  // Set before writing, so a failed write also waits a full interval before the next try.
  last_write_ = now_ms;
  // A failed write is tried again an interval later.
  return write(image) ? -1 : last_write_ + interval_ms;
}

void recovery_t::flush(std::span<const std::uint8_t> image, bool unsaved) {
  // Unlike tick, no interval is waited for.
  if (file_.empty() || !unsaved || held_back(image) || (exists_ && same(image, written_))) return;
  write(image);
}

bool recovery_t::held_back(std::span<const std::uint8_t> image) {
  if (discarded_.empty()) return false;
  if (same(image, discarded_)) return true;
  // Once the image differs from the discarded edits, they are forgotten, so even returning to
  // those same bytes later is copied again.
  discarded_.clear();  // edited since: these are new edits
  return false;
}

void recovery_t::discard(std::span<const std::uint8_t> image) {
  remove();
  discarded_.assign(image.begin(), image.end());
}

bool recovery_t::write(std::span<const std::uint8_t> image) {
  const std::string folder = file_.substr(0, file_.rfind('/') + 1);
  // A failure here is not checked: safe_write reports it.
  qo::make_folders(folder);
  qo::write_options_t options;
  options.durable = true;
  const qo::write_result_t result = qo::safe_write(file_, encode_recovery(real_path_, image), options);
  if (!result) {
    // Once per run of failures: the next attempt comes every interval.
    if (!failed_) qo::print("can't keep a recovery copy of the unsaved edits: %s\n", result.message.c_str());
    failed_ = true;
    return false;
  }
  // Cleared on success so the next run of failures is reported again.
  failed_ = false;
  written_.assign(image.begin(), image.end());
  exists_ = true;
  return true;
}

void recovery_t::remove() {
  if (file_.empty()) return;
  // The state is cleared even if deleting fails; a copy that doesn't exist is not an error.
  exists_ = false;
  written_.clear();
  std::error_code ec;
  std::filesystem::remove(file_, ec);
  if (ec) qo::print("can't remove the recovery copy %s: %s\n", file_.c_str(), ec.message().c_str());
}

}  // namespace navero_edit
