// The "xarc" chunk archive of built-in resources: a tree of folders and files over the archive's bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qo {

// A file's data points into the archive bytes, which must outlive the tree.
struct archive_file_t {
  std::string name;
  std::span<const std::uint8_t> data;
};

struct archive_folder_t {
  std::string name = "root";
  std::vector<archive_folder_t> folders;
  std::vector<archive_file_t> files;

  // The first file whose name equals the text exactly; null when none.
  const archive_file_t* find(std::string_view file_name) const;
  // A folder path of "/"-separated parts, then the file; null when none.
  const archive_file_t* find_path(std::string_view path) const;
  const archive_folder_t* folder(std::string_view folder_name) const;
};

struct archive_result_t {
  bool ok = false;
  std::string message;  // why the archive was refused
  explicit operator bool() const { return ok; }
};

// Fills folder from the "xarc" chunk at the start of the bytes. Every chunk
// size and count is checked against the data; on failure the folder is left
// as it was.
archive_result_t read_archive(std::span<const std::uint8_t> bytes, archive_folder_t& folder);

// Chunk writers for our build tool and tests: one chunk of tag and body.
void append_chunk(std::vector<std::uint8_t>& out, const char tag[4], std::span<const std::uint8_t> body);

// The archive built into the program (the default fonts), parsed once.
const archive_folder_t& builtin_archive();

}  // namespace qo
