// navero patch create|apply: BPS and IPS patches between ROM files.
#include <cctype>
#include <cstdio>

#include "app/cli/cli.h"
#include "foundation/filedata.h"
#include "foundation/patch.h"

namespace navero_cli {
namespace {

// Whether two paths name one file (the same text, or the same file on disk).
bool same_file(const std::string& a, const std::string& b) { return a == b || qo::same_file(a, b); }

// text is taken by value so it can be lowercased. Only text is lowercased, so suffix must be given
// in lower case; "HACK.BPS" matches ".bps".
bool ends_with(std::string text, const char* suffix) {
  for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::string s = suffix;
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// The image a patch is made between: without a copier header.
std::span<const std::uint8_t> image_of(const qo::filedata_t& file) {
  // has_copier_header judges by size alone; when it reports a header, the first 512 bytes are
  // skipped. Both files in create go through this, so a headered file and an unheadered one are
  // compared by their images.
  auto bytes = file.bytes();
  return qo::has_copier_header(bytes.size()) ? bytes.subspan(512) : bytes;
}

// Returns exit_ok, which is zero, on success, so create can write "if (int status =
// write_patch(...))".
int write_patch(const std::string& path, const qo::patch_result_t& made) {
  auto written = qo::safe_write(path, made.bytes);
  if (!written) {
    error("%s", written.message.c_str());
    return exit_failed;
  }
  return exit_ok;
}

int create(const args_t& args) {
  const std::string &original = args[1], &modified = args[2], &patch = args[3];
  // args is {"create", ORIGINAL, MODIFIED, PATCH}. The patch format comes from PATCH's extension,
  // and PATCH may not name either input file.
  bool bps = ends_with(patch, ".bps");
  if (!bps && !ends_with(patch, ".ips")) {
    error("PATCH must end in .bps or .ips: %s", patch.c_str());
    return usage_error("patch");
  }
  if (same_file(patch, original) || same_file(patch, modified)) {
    error("PATCH must be a new file, not %s", patch.c_str());
    return usage_error("patch");
  }
  qo::filedata_t a, b;
  if (!load_input(a, original, qo::cartridge_file) || !load_input(b, modified, qo::cartridge_file)) return exit_failed;
  auto made = bps ? qo::create_bps(image_of(a), image_of(b)) : qo::create_ips(image_of(a), image_of(b));
  if (!made) {
    error("%s", made.message.c_str());
    return exit_failed;
  }
  if (int status = write_patch(patch, made)) return status;
  std::printf("created %s (%zu bytes)\n", patch.c_str(), made.bytes.size());
  return exit_ok;
}

int apply(const args_t& args) {
  // args is {"apply", ROM, PATCH, OUT}. OUT must be neither input, so a failed apply cannot
  // overwrite them.
  const std::string &rom = args[1], &patch = args[2], &out = args[3];
  if (same_file(out, rom) || same_file(out, patch)) {
    error("OUT must be a new file, not %s", out.c_str());
    return usage_error("patch");
  }
  qo::filedata_t a, p;
  if (!load_input(a, rom, qo::cartridge_file) || !load_input(p, patch, qo::patch_file)) return exit_failed;
  // Unlike create, apply passes the whole ROM file, including any copier header.
  auto made = qo::apply_patch(a.bytes(), p.bytes());
  if (!made) {
    error("%s: %s; %s not written", patch.c_str(), made.message.c_str(), out.c_str());
    return exit_failed;
  }
  qo::write_options_t durable;
  durable.durable = true;
  auto written = qo::safe_write(out, made.bytes, durable);
  if (!written) {
    error("%s", written.message.c_str());
    return exit_failed;
  }
  std::printf("patched %s to %s (%zu bytes)\n", rom.c_str(), out.c_str(), made.bytes.size());
  return exit_ok;
}

int run_patch(const args_t& args) {
  if (args.size() == 4 && args[0] == "create") return create(args);
  if (args.size() == 4 && args[0] == "apply") return apply(args);
  return usage_error("patch");
}

const bool registered =
    register_command({"patch",
                      "navero patch create ORIGINAL MODIFIED PATCH  # BPS or IPS by PATCH's extension (.bps, .ips)\n"
                      "navero patch apply ROM PATCH OUT             # checks a BPS patch's CRC32s; writes OUT\n",
                      run_patch});

}  // namespace
}  // namespace navero_cli
