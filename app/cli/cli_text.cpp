// navero text export|import|room: the game's texts to and from gettext PO catalogues.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/cli/cli.h"
#include "foundation/filedata.h"
#include "foundation/patch.h"
#include "game/data.h"
#include "game/text_po.h"
#include "graphics/picture_import.h"

namespace navero_cli {
namespace {

// Each kind pairs a name with a byte count handed to load_input along with the file: 1 << 20 =
// 1,048,576 for a table and 64 << 20 = 67,108,864 for a PO catalogue.
constexpr qo::file_kind_t table_file{"text table", std::uint64_t(1) << 20};
constexpr qo::file_kind_t po_file{"PO catalogue", std::uint64_t(64) << 20};
// When has_copier_header accepts the file size, this many leading bytes are kept apart from the
// game image and copied unchanged into an imported ROM.
constexpr std::size_t copier_header = 512;

// A ROM file: its copier header (if any) and the game image after it.
struct rom_t {
  qo::filedata_t file;
  std::size_t header = 0;
  // The bytes after the header: with header 512, the image starts at the file's byte 512; with 0,
  // it is the whole file.
  navero_edit::image_t image() const { return file.bytes().subspan(header); }
};

bool load_rom(const std::string& path, rom_t& rom) {
  if (!load_input(rom.file, path, navero_edit::rom_file_kind)) return false;
  // The header is chosen from the file size alone, so the compatibility check below sees only the
  // image after it.
  rom.header = qo::has_copier_header(rom.file.size) ? copier_header : 0;
  if (!navero_edit::compatible_image(rom.image())) {
    error("%s is not a compatible ROM", path.c_str());
    return false;
  }
  return true;
}

// The table of --table over the default one; false after a message.
bool load_table(const navero_cli::options_t& options, qo::text_table_t& table) {
  const std::string* path = options.get("table");
  // Without --table the table stays as constructed and loading counts as a success.
  if (!path) return true;
  qo::filedata_t file;
  if (!load_input(file, *path, table_file)) return false;
  std::string why;
  // The file's bytes are read as characters; on failure load fills why, which is reported with the
  // path.
  if (table.load({reinterpret_cast<const char*>(file.data()), file.size}, why)) return true;
  error("%s: %s", path->c_str(), why.c_str());
  return false;
}

bool load_po(const std::string& path, qo::po_catalogue_t& po) {
  qo::filedata_t file;
  if (!load_input(file, path, po_file)) return false;
  po = qo::read_po(file.bytes(), path);
  // The catalogue's bool conversion tells whether reading succeeded, and its message says why not.
  if (!po) error("%s", po.message.c_str());
  return bool(po);
}

// Equal spellings count as the same file without asking the file system, which also covers an OUT
// that does not exist yet.
bool same_file(const std::string& a, const std::string& b) { return a == b || qo::same_file(a, b); }

int report_problems(const std::vector<std::string>& problems, const std::string& out) {
  for (const auto& p : problems) error("%s", p.c_str());
  error("%s not written", out.c_str());
  return exit_failed;
}

int run_export(const options_t& o) {
  const std::string &rom_path = o.positional[1], &out = o.positional[2];
  // Exporting over the ROM would destroy the input, so it is refused as a usage error before
  // anything is loaded.
  if (same_file(out, rom_path)) {
    error("OUT.po must be a new file, not the ROM %s", rom_path.c_str());
    return usage_error("text");
  }
  rom_t rom;
  qo::text_table_t table;
  // Loading short-circuits: the table is not read once the ROM has failed.
  if (!load_rom(rom_path, rom) || !load_table(o, table)) return exit_failed;
  auto scan = navero_edit::scan_texts(rom.image());
  std::string text = navero_edit::export_po(rom.image(), scan, table);
  auto written = qo::safe_write(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!written) {
    error("%s", written.message.c_str());
    return exit_failed;
  }
  int count = 0;
  // valid() adds 0 or 1 per scanned entry, so only valid texts are counted in the message.
  for (const auto& e : scan.entries) count += e.valid();
  std::printf("exported %d texts to %s\n", count, out.c_str());
  return exit_ok;
}

// The file's bytes written beside the file OUT names, read back and checked, then renamed over it:
// a failure leaves any earlier OUT as it was.
bool write_checked(const std::string& out, const std::vector<std::uint8_t>& bytes, const rom_t& rom,
                   const navero_edit::text_scan_t& scan, const navero_edit::text_wants_t& wants) {
  std::string target = qo::real_path(out);
  // The check file sits beside the resolved target, so the rename below stays within one folder;
  // the process id keeps two concurrent imports from sharing a name.
  std::string check = target + ".text-" + std::to_string(::getpid());
  qo::write_options_t durable;
  durable.durable = true;
  auto written = qo::safe_write(check, bytes, durable);
  if (!written) {
    error("%s not written: %s", out.c_str(), written.message.c_str());
    return false;
  }
  qo::filedata_t back;
  std::string why;
  // A load failure or a size other than the bytes written stops the check before verify_texts is
  // asked.
  if (!qo::file_load(back, check) || back.size != bytes.size()) why = "it cannot be read back whole";
  else why = navero_edit::verify_texts(rom.image(), back.bytes().subspan(rom.header), scan, wants);
  // The rename runs only after verification passed; a failed rename leaves why holding the errno
  // text.
  if (why.empty() && std::rename(check.c_str(), target.c_str()) != 0) why = std::strerror(errno);
  if (why.empty()) return true;
  // On any failure the check file is removed, so neither it nor a half-checked OUT remains.
  std::remove(check.c_str());
  error("%s: %s; not written", out.c_str(), why.c_str());
  return false;
}

int run_import(const options_t& o, bool force) {
  const std::string &rom_path = o.positional[1], &po_path = o.positional[2], &out = o.positional[3];
  // OUT is checked against both inputs, since writing over either would destroy data the import
  // still needs.
  if (same_file(out, rom_path) || same_file(out, po_path)) {
    error("OUT must be a new file, not %s", out.c_str());
    return usage_error("text");
  }
  rom_t rom;
  qo::text_table_t table;
  qo::po_catalogue_t po;
  if (!load_rom(rom_path, rom) || !load_table(o, table) || !load_po(po_path, po)) return exit_failed;
  // The catalogue is compared against the CRC-32 of the image, without the header; a non-empty
  // mismatch stops the import unless --force is given.
  std::string mismatch = navero_edit::po_rom_mismatch(po, navero_edit::image_crc32(rom.image()));
  if (!mismatch.empty() && !force) {
    error("%s: %s; use --force to import it anyway; %s not written", po_path.c_str(), mismatch.c_str(), out.c_str());
    return exit_failed;
  }
  auto scan = navero_edit::scan_texts(rom.image());
  // The catalogue's entries become wanted texts per scanned entry; failure lists every problem and
  // writes nothing.
  auto wants = navero_edit::wants_from_po(scan, po, table);
  if (!wants) return report_problems(wants.problems, out);
  auto imported = navero_edit::import_texts(rom.image(), scan, wants.wants);
  if (!imported) return report_problems(imported.problems, out);
  // An import that changes nothing leaves the header alone too: the file is the ROM's bytes.
  if (imported.changed) qo::gfx::update_rom_checksum(imported.image);
  // The image is verified in memory here, and write_checked verifies it again after reading it
  // back from disk.
  std::string why = navero_edit::verify_texts(rom.image(), imported.image, scan, wants.wants);
  if (!why.empty()) return report_problems({why}, out);
  // The output is the original header bytes (0 or 512 of them) followed by the imported image.
  std::vector<std::uint8_t> bytes(rom.file.bytes().begin(), rom.file.bytes().begin() + std::ptrdiff_t(rom.header));
  bytes.insert(bytes.end(), imported.image.begin(), imported.image.end());
  if (!write_checked(out, bytes, rom, scan, wants.wants)) return exit_failed;
  std::printf("imported %d translations (%d texts changed) into %s\n", wants.translated, imported.changed, out.c_str());
  return exit_ok;
}

const char* kind_name(navero_edit::text_kind_t kind) {
  switch (kind) {
    case navero_edit::text_kind_t::relative: return "table";
    case navero_edit::text_kind_t::overlay: return "overlay";
    case navero_edit::text_kind_t::single: return "string";
    case navero_edit::text_kind_t::field: return "fields";
  }
  // A kind outside the four cases gets an empty name, so the column prints blank.
  return "";
}

int run_room(const options_t& o) {
  rom_t rom;
  qo::text_table_t table;
  if (!load_rom(o.positional[1], rom) || !load_table(o, table)) return exit_failed;
  auto scan = navero_edit::scan_texts(rom.image());
  // The room with the ROM's current texts; after is filled only when a catalogue is given.
  auto now = navero_edit::text_room(scan, navero_edit::current_texts(scan));
  std::vector<navero_edit::text_room_t> after;
  // Three positionals mean "room ROM IN.po"; with two, only the current room is printed.
  if (o.positional.size() == 3) {
    qo::po_catalogue_t po;
    if (!load_po(o.positional[2], po)) return exit_failed;
    auto wants = navero_edit::wants_from_po(scan, po, table);
    if (!wants) {
      for (const auto& p : wants.problems) error("%s", p.c_str());
      return exit_failed;
    }
    after = navero_edit::text_room(scan, wants.wants);
  }
  // The translated column header appears only when after has rows.
  std::printf("%-28s %-7s %5s %7s %9s%s\n", "texts", "kind", "count", "used", "available",
              after.empty() ? "" : " translated");
  for (std::size_t u = 0; u < now.size(); ++u) {
    const auto& r = now[u];
    std::printf("%-28s %-7s %5d %7lld %9lld", r.name.c_str(), kind_name(r.kind), r.texts,
                static_cast<long long>(r.used), static_cast<long long>(r.available));
    if (!after.empty()) {
      const auto& a = after[u];
      std::printf(" %10lld", static_cast<long long>(a.used));
      // A count of texts that are too long is reported in preference to bytes over; the byte
      // overflow shows only when no single text is too long.
      if (a.over) std::printf("  %d too long", a.over);
      else if (a.used > a.available) std::printf("  %lld bytes over", static_cast<long long>(a.used - a.available));
    }
    std::printf("\n");
  }
  return exit_ok;
}

int run_text(const args_t& args) {
  // --force is the one option without a value.
  args_t rest;
  bool force = false;
  for (const auto& a : args) {
    // --force is taken out before option parsing, which knows only "table" as an option with a
    // value.
    if (a == "--force") force = true;
    else rest.push_back(a);
  }
  options_t o;
  if (!parse_command_options("text", rest, {"table"}, o)) return exit_usage;
  const auto& p = o.positional;
  // With no positionals the verb is empty, matches nothing and ends in the usage message.
  std::string verb = p.empty() ? "" : p[0];
  if (force && verb != "import") {
    error("--force applies to text import only");
    return usage_error("text");
  }
  // Each verb needs an exact count of positionals including itself: export 3, import 4, room 2 or
  // 3; any other count is a usage error.
  if (verb == "export" && p.size() == 3) return run_export(o);
  if (verb == "import" && p.size() == 4) return run_import(o, force);
  if (verb == "room" && (p.size() == 2 || p.size() == 3)) return run_room(o);
  return usage_error("text");
}

// The command is registered during static initialization, so it is listed by commands() before
// main looks for it; the bool only keeps the call's result.
const bool registered =
    register_command({"text",
                      "navero text export ROM OUT.po [--table FILE.tbl]\n"
                      "                                  # every text of the game as a gettext PO catalogue\n"
                      "navero text import ROM IN.po OUT [--table FILE.tbl] [--force]\n"
                      "                                  # the catalogue's translations into a new ROM OUT\n"
                      "navero text room ROM [IN.po] [--table FILE.tbl]\n"
                      "                                  # bytes used and available per table (and after IN.po)\n",
                      run_text});

}  // namespace
}  // namespace navero_cli
