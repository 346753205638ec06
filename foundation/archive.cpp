// Reading the "xarc" chunk tree with every size and count checked.
#include "foundation/archive.h"

#include <cstring>

#include "foundation/byte_reader.h"

namespace qo {
namespace {

// Bounds the recursion of read_folder. The root is depth 0, so 33 nested levels are accepted and
// the 34th is refused.
constexpr int max_depth = 32;

struct chunk_t {
  // Four tag bytes plus a zero byte, so the tag also reads as a terminated string.
  char tag[5] = {};
  std::span<const std::uint8_t> body;
};

// The chunk at the reader's position; a size below 8 or beyond the data is refused.
bool next_chunk(byte_reader_t& r, chunk_t& c, std::string& why) {
  const std::size_t at = r.pos();
  auto tag = r.take(4);
  // The size counts the 8 header bytes, so a size of 20 means a 12-byte body.
  auto size = r.u32();
  if (!tag || !size) {
    why = "chunk header cut short at byte " + std::to_string(at);
    return false;
  }
  // Sizes below 8 are refused first, so the subtraction cannot wrap before it is compared with the
  // bytes left.
  if (*size < 8 || *size - 8 > r.remaining()) {
    why = "chunk at byte " + std::to_string(at) + " has size " + std::to_string(*size) + " beyond its data";
    return false;
  }
  std::memcpy(c.tag, tag->data(), 4);
  // This take cannot fail, because the check above proved the body fits.
  c.body = *r.take(*size - 8);
  return true;
}

bool is(const chunk_t& c, const char* tag) { return std::memcmp(c.tag, tag, 4) == 0; }

// A zero-terminated name; without its zero byte there is no name.
std::string chunk_name(std::span<const std::uint8_t> body) {
  // memchr bounds the search to the body; once a zero is found, the string construction stops
  // there and never reads past the chunk.
  const void* end = std::memchr(body.data(), 0, body.size());
  return end ? std::string(reinterpret_cast<const char*>(body.data())) : std::string();
}

bool read_file_chunk(std::span<const std::uint8_t> body, archive_file_t& file, std::string& why) {
  byte_reader_t r(body);
  bool have_name = false, have_data = false;
  while (r.remaining() > 0) {
    chunk_t c;
    if (!next_chunk(r, c, why)) return false;
    // Only the first name and data chunks are used; repeats and unknown tags are skipped. A file
    // lacking either keeps an empty name or empty data.
    if (!have_name && is(c, "name")) {
      file.name = chunk_name(c.body);
      have_name = true;
    } else if (!have_data && is(c, "data")) {
      file.data = c.body;
      have_data = true;
    }
  }
  return true;
}

bool read_folder(std::span<const std::uint8_t> body, archive_folder_t& folder, int depth, std::string& why) {
  if (depth > max_depth) {
    why = "folders nested deeper than " + std::to_string(max_depth);
    return false;
  }
  byte_reader_t r(body);
  auto count = r.u32();
  if (!count) {
    why = "folder without its count";
    return false;
  }
  std::uint32_t counted = 0;
  // Only file, node and nested xarc chunks count toward the promised number; name and unknown
  // chunks do not. Bytes left after the count is reached are ignored.
  while (counted < *count) {
    if (r.remaining() == 0) {
      why = "folder \"" + folder.name + "\" promises " + std::to_string(*count) + " entries but holds " +
            std::to_string(counted);
      return false;
    }
    chunk_t c;
    if (!next_chunk(r, c, why)) return false;
    if (is(c, "name")) {
      folder.name = chunk_name(c.body);
    } else if (is(c, "file") || is(c, "node")) {
      ++counted;
      folder.files.emplace_back();
      if (!read_file_chunk(c.body, folder.files.back(), why)) return false;
    } else if (is(c, "xarc")) {
      ++counted;
      folder.folders.emplace_back();
      // A nested folder starts with an empty name instead of the default "root" until its own name
      // chunk sets one.
      folder.folders.back().name.clear();
      if (!read_folder(c.body, folder.folders.back(), depth + 1, why)) return false;
    }
  }
  return true;
}

}  // namespace

const archive_file_t* archive_folder_t::find(std::string_view file_name) const {
  for (const auto& f : files)
    if (f.name == file_name) return &f;
  return nullptr;
}

const archive_folder_t* archive_folder_t::folder(std::string_view folder_name) const {
  for (const auto& f : folders)
    if (f.name == folder_name) return &f;
  return nullptr;
}

const archive_file_t* archive_folder_t::find_path(std::string_view path) const {
  const archive_folder_t* at = this;
  std::size_t slash;
  // Each part before a slash selects a subfolder, so "a/b/c" looks up folder a, then b, then file
  // c. A missing folder makes at null, which ends the loop and returns null.
  while (at && (slash = path.find('/')) != std::string_view::npos) {
    at = at->folder(path.substr(0, slash));
    path.remove_prefix(slash + 1);
  }
  return at ? at->find(path) : nullptr;
}

archive_result_t read_archive(std::span<const std::uint8_t> bytes, archive_folder_t& folder) {
  archive_result_t result;
  byte_reader_t r(bytes);
  chunk_t c;
  if (!next_chunk(r, c, result.message)) return result;
  if (!is(c, "xarc")) {
    result.message = "not an xarc archive";
    return result;
  }
  // Parsing into a separate tree leaves the caller's folder unchanged on failure; the root keeps
  // the caller's name unless the archive names it.
  archive_folder_t parsed;
  parsed.name = folder.name;
  if (!read_folder(c.body, parsed, 0, result.message)) return result;
  folder = std::move(parsed);
  result.ok = true;
  return result;
}

void append_chunk(std::vector<std::uint8_t>& out, const char tag[4], std::span<const std::uint8_t> body) {
  // Written in the same layout next_chunk reads: the 4 tag bytes, then the size including the 8
  // header bytes, low byte first.
  const std::uint32_t size = std::uint32_t(body.size() + 8);
  out.insert(out.end(), tag, tag + 4);
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(size >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace qo
