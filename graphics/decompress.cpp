// The graphics decompressor, decoded directly from the game routine's steps (bank $00 tables).
#include "graphics/decompress.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "foundation/system.h"
#include "graphics/code_decode.h"

namespace qo::gfx {
namespace {

constexpr std::uint32_t output_area = 0x10000;

class decoder_t {
 public:
  decoder_t(std::span<const std::uint8_t> rom, std::uint32_t address)
      : rom_(rom), start_(image_offset(address)), address_(address) {
    source_ = start_ < 0 ? 0 : std::size_t(start_);
    limit_ = start_ < 0 ? 0 : std::min<std::size_t>(rom.size(), std::size_t(0x7E) * 0x8000);
  }

  decompress_status_t run(std::uint8_t* area, std::uint32_t& length, bool& wrapped);
  // SNES address of the next source byte.
  std::uint32_t source() const { return start_ < 0 ? address_ : snes_address(std::uint32_t(source_)); }
  const std::string& why() const { return why_; }

 private:
  // The caller made sure the whole table block lies inside the image.
  void read_masks() {
    for (unsigned k = 0; k <= 16; ++k) {
      std::uint32_t at = code_table::mask + 2 * k;
      masks_[k] = std::uint16_t(rom_[at] | (rom_[at + 1] << 8));
    }
  }
  bool source_byte(std::uint8_t& value) {
    if (source_ < limit_) {
      value = rom_[source_++];
      return true;
    }
    return source_failure();
  }
  bool source_word(std::uint16_t& value);
  [[gnu::always_inline]] inline bool consume(unsigned n);
  bool source_failure();
  [[gnu::noinline]] bool bad_count(unsigned n) {
    return fail(decompress_status_t::bad_table, "code table asks for " + std::to_string(n) + " bits at once");
  }
  bool fail(decompress_status_t status, std::string why) {
    status_ = status;
    why_ = std::move(why);
    return false;
  }

  std::span<const std::uint8_t> rom_;
  std::int64_t start_;  // image offset of the stream, -1 outside the cartridge
  std::uint32_t address_;
  std::size_t source_ = 0;        // image offset of the next source byte
  std::size_t limit_ = 0;         // the first offset not to read
  std::uint16_t window_ = 0;      // W: the next 16 unread bits, next one in bit 15
  std::uint16_t buffer_ = 0;      // B: the last refill word
  unsigned buffered_ = 0;         // r: bits of B not yet moved into W
  std::uint16_t masks_[17] = {};  // the mask table, read at the start of the call
  decompress_status_t status_ = decompress_status_t::ok;
  std::string why_;
};

// In LoROM order $bb:FFFF is followed by $(bb+1):8000, the next byte of the
// image, so the source is an image offset up to the image's end or bank $7E.
bool decoder_t::source_failure() {
  char where[16];
  std::uint32_t address = source();
  std::snprintf(where, sizeof where, "$%02x:%04x", unsigned(address >> 16), unsigned(address & 0xFFFF));
  if (source_ < rom_.size() || start_ < 0) {
    return fail(decompress_status_t::not_rom, std::string("source ") + where + " is not in the cartridge");
  }
  return fail(decompress_status_t::past_image, std::string("stream runs past the image at ") + where);
}

bool decoder_t::source_word(std::uint16_t& value) {
  std::uint8_t lo = 0, hi = 0;
  if (!source_byte(lo) || !source_byte(hi)) return false;
  value = std::uint16_t(lo | (hi << 8));
  return true;
}

// The bit reader: moves n bits into the window, refilling B from the source.
inline bool decoder_t::consume(unsigned n) {
  if (n > 16) [[unlikely]]
    return bad_count(n);
  // With counts of 0 to 16, 32-bit shifts give the game shifter's results.
  window_ = std::uint16_t(std::uint32_t(window_) << n);
  if (buffered_ < n) {
    window_ |= std::uint16_t(std::uint32_t(buffer_ & masks_[buffered_]) << (n - buffered_));
    n -= buffered_;
    if (!source_word(buffer_)) return false;
    buffered_ = 16;
  }
  buffered_ -= n;
  window_ |= std::uint16_t((std::uint32_t(buffer_) >> buffered_) & masks_[n]);
  return true;
}

decompress_status_t decoder_t::run(std::uint8_t* area, std::uint32_t& length, bool& wrapped) {
  std::uint32_t dest = 0;
  std::uint32_t work = 0;
  std::uint8_t flags = 0;
  int flag_count = 0;
  length = 0;
  read_masks();
  if (!consume(16)) return status_;
  for (;;) {
    if (--flag_count < 0) {
      if (!source_byte(flags)) break;
      flag_count = 7;
    }
    if (flags & 0x80) {
      // This literal and those the flag byte lists right after it, copied at once.
      std::uint32_t run = std::min<std::uint32_t>(std::countl_one(flags), std::uint32_t(flag_count) + 1);
      if (source_ + run <= limit_ && dest + run <= output_area) {
        std::memcpy(area + dest, rom_.data() + source_, run);
        source_ += run;
      } else {
        run = 1;
        std::uint8_t value = 0;
        if (!source_byte(value)) break;
        area[dest] = value;
      }
      flags = std::uint8_t(flags << run);
      flag_count -= int(run) - 1;
      dest = (dest + run) & (output_area - 1);
      work += run;
    } else {
      flags = std::uint8_t(flags << 1);
      length_code_t len = read_length_code(rom_, window_);
      if (len.end) break;
      if (!consume(len.consumed)) break;
      distance_code_t dist = read_distance_code(rom_, window_);
      if (!consume(dist.consumed)) break;
      std::uint16_t distance = dist.distance;
      std::uint32_t count = std::uint32_t(len.length) + 1;
      std::uint32_t from = (dest - distance - 1) & (output_area - 1);
      if (dest + count <= output_area && from + count <= output_area) {
        std::uint8_t* p = area;
        if (count <= 16) {
          for (std::uint32_t k = 0; k < count; ++k) p[dest + k] = p[from + k];
        } else if (distance == 0) {
          std::memset(p + dest, p[from], count);
        } else if (distance + 1u >= count) {
          std::memcpy(p + dest, p + from, count);
        } else {
          for (std::uint32_t k = 0; k < count; ++k) p[dest + k] = p[from + k];  // repeats the last D + 1 bytes
        }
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
  wrapped = work >= output_area;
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
  // The output area stays filled with 0xCD between calls; a call restores what it wrote.
  static thread_local std::array<std::uint8_t, output_area> area = [] {
    std::array<std::uint8_t, output_area> a;
    a.fill(0xCD);
    return a;
  }();
  decoder_t decoder(rom, address);
  std::uint32_t length = 0;
  bool wrapped = false;
  result.status = decoder.run(area.data(), length, wrapped);
  out.assign(area.begin(), area.begin() + length);
  std::fill_n(area.begin(), wrapped ? output_area : length, std::uint8_t(0xCD));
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
