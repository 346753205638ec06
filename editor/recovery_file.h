// The recovery file's format: a header naming the save file by its real path, then the save image.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace navero_edit {

std::vector<std::uint8_t> encode_recovery(const std::string& real_path, std::span<const std::uint8_t> image);

struct recovered_t {
  std::string original;  // the real path of the save file it belongs to
  std::vector<std::uint8_t> image;
};
// Nothing unless the bytes are one whole, intact recovery file holding an image of a save's size.
std::optional<recovered_t> decode_recovery(std::span<const std::uint8_t> bytes);

// The largest file decode_recovery takes.
std::size_t max_recovery_file_bytes();

}  // namespace navero_edit
