// The resource archive's LZW variant: 9- to 16-bit codes, most significant bit first, no clear or end code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qo {

// Decodes into out (replaced). False, leaving out empty, for a stream that
// names a code not yet defined or would grow past max_output bytes.
bool lzw_decode(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                std::size_t max_output = std::size_t(1) << 26);

// The matching encoder (used by our build tool and tests).
std::vector<std::uint8_t> lzw_encode(std::span<const std::uint8_t> in);

}  // namespace qo
