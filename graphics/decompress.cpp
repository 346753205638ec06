// The graphics decompressor, decoded directly from the game routine's steps (bank $00 tables).
#include "graphics/decompress.h"

#include <cstdio>

#include "foundation/system.h"
#include "graphics/code_decode.h"

namespace qo::gfx {
namespace {

constexpr std::uint32_t output_area = 0x10000;

class decoder_t {
 public:
  decoder_t(std::span<const std::uint8_t> rom, std::uint32_t address) : rom_(rom), source_(address) {}

  decompress_status_t run(std::vector<std::uint8_t>& area, std::uint32_t& length);
  std::uint32_t source() const { return source_; }
  const std::string& why() const { return why_; }

 private:
  // The caller made sure the whole table block lies inside the image.
  std::uint16_t mask(unsigned bits) const {
    std::uint32_t at = code_table::mask + 2 * bits;
    return std::uint16_t(rom_[at] | (rom_[at + 1] << 8));
  }
  bool source_byte(std::uint8_t& value);
  bool source_word(std::uint16_t& value);
  bool consume(unsigned n);
  bool fail(decompress_status_t status, std::string why) {
    status_ = status;
    why_ = std::move(why);
    return false;
  }

  std::span<const std::uint8_t> rom_;
  std::uint32_t source_;
  std::uint16_t window_ = 0;  // W: the next 16 unread bits, next one in bit 15
  std::uint16_t buffer_ = 0;  // B: the last refill word
  unsigned buffered_ = 0;     // r: bits of B not yet moved into W
  decompress_status_t status_ = decompress_status_t::ok;
  std::string why_;
};

// Reads one byte and advances in LoROM order: after $bb:FFFF comes $(bb+1):8000.
bool decoder_t::source_byte(std::uint8_t& value) {
  std::int64_t offset = image_offset(source_);
  if (offset < 0 || std::uint64_t(offset) >= rom_.size()) {
    char where[16];
    std::snprintf(where, sizeof where, "$%02x:%04x", unsigned(source_ >> 16), unsigned(source_ & 0xFFFF));
    if (offset < 0) return fail(decompress_status_t::not_rom, std::string("source ") + where + " is not in the cartridge");
    return fail(decompress_status_t::past_image, std::string("stream runs past the image at ") + where);
  }
  value = rom_[std::size_t(offset)];
  std::uint32_t next = (source_ + 1) & 0xFFFFFF;
  if ((next & 0xFFFF) == 0) next = ((((source_ >> 16) + 1) & 0xFF) << 16) | 0x8000;
  source_ = next;
  return true;
}

bool decoder_t::source_word(std::uint16_t& value) {
  std::uint8_t lo = 0, hi = 0;
  if (!source_byte(lo) || !source_byte(hi)) return false;
  value = std::uint16_t(lo | (hi << 8));
  return true;
}

// The bit reader: moves n bits into the window, refilling B from the source.
bool decoder_t::consume(unsigned n) {
  if (n > 16) {
    return fail(decompress_status_t::bad_table, "code table asks for " + std::to_string(n) + " bits at once");
  }
  window_ = shift_left(window_, n);
  if (buffered_ < n) {
    window_ |= shift_left(std::uint16_t(buffer_ & mask(buffered_)), n - buffered_);
    n -= buffered_;
    if (!source_word(buffer_)) return false;
    buffered_ = 16;
  }
  buffered_ -= n;
  window_ |= std::uint16_t(shift_right(buffer_, buffered_) & mask(n));
  return true;
}

decompress_status_t decoder_t::run(std::vector<std::uint8_t>& area, std::uint32_t& length) {
  std::uint32_t dest = 0;
  std::uint32_t work = 0;
  std::uint8_t flags = 0;
  int flag_count = 0;
  length = 0;
  if (!consume(16)) return status_;
  for (;;) {
    if (--flag_count < 0) {
      if (!source_byte(flags)) break;
      flag_count = 7;
    }
    bool literal = (flags & 0x80) != 0;
    flags = std::uint8_t(flags << 1);

    if (literal) {
      std::uint8_t value = 0;
      if (!source_byte(value)) break;
      area[dest] = value;
      dest = (dest + 1) & (output_area - 1);
      ++work;
    } else {
      length_code_t len = read_length_code(rom_, window_);
      if (len.end) break;
      if (!consume(len.consumed)) break;
      distance_code_t dist = read_distance_code(rom_, window_);
      if (!consume(dist.consumed)) break;
      std::uint16_t distance = dist.distance;
      std::uint32_t count = std::uint32_t(len.length) + 1;
      std::uint32_t from = (dest - distance - 1) & (output_area - 1);
      if (dest + count <= output_area && from + count <= output_area) {
        std::uint8_t* p = area.data();
        for (std::uint32_t k = 0; k < count; ++k) p[dest + k] = p[from + k];
        dest = (dest + count) & (output_area - 1);
      } else {
        for (std::uint32_t k = 0; k < count; ++k) {
          area[dest] = area[from];
          dest = (dest + 1) & (output_area - 1);
          from = (from + 1) & (output_area - 1);
        }
      }
      work += count;
    }
    if (work > max_decode_work) {
      fail(decompress_status_t::no_end, "no end code within " + std::to_string(max_decode_work) + " bytes");
      break;
    }
  }
  length = dest;
  return status_;
}

}  // namespace

decompress_result_t decompress_graphics(std::span<const std::uint8_t> rom, std::uint32_t address,
                                        std::vector<std::uint8_t>& out) {
  decompress_result_t result;
  address &= 0xFFFFFF;
  char where[16];
  std::snprintf(where, sizeof where, "$%02x:%04x", unsigned(address >> 16), unsigned(address & 0xFFFF));
  if (rom.size() < code_table::end) {
    out.clear();
    result.status = decompress_status_t::past_image;
    result.source_end = address;
    result.message = "the code tables in bank $00 lie beyond the image";
    qo::log("decompress_graphics(%s): %s\n", where, result.message.c_str());
    return result;
  }
  out.assign(output_area, 0xCD);
  decoder_t decoder(rom, address);
  std::uint32_t length = 0;
  result.status = decoder.run(out, length);
  out.resize(length);
  result.tiles = std::int32_t(length / 32);
  result.source_end = decoder.source();
  if (!result.ok()) {
    result.message = decoder.why();
    qo::log("decompress_graphics(%s): %s; %u bytes decoded\n", where, result.message.c_str(), unsigned(length));
  }
  return result;
}

bool parse_snes_address(const std::string& text, std::uint32_t& address) {
  std::string digits;
  std::size_t i = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    i = 2;
  } else if (!text.empty() && text[0] == '$') {
    i = 1;
  }
  bool colon = false;
  std::size_t bank_digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':' && !colon && !digits.empty()) {
      colon = true;
      bank_digits = digits.size();
      continue;
    }
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
    digits += c;
  }
  if (digits.empty() || digits.size() > 6) return false;
  if (colon && (bank_digits > 2 || digits.size() - bank_digits != 4)) return false;
  address = std::uint32_t(std::stoul(digits, nullptr, 16));
  return true;
}

}  // namespace qo::gfx
