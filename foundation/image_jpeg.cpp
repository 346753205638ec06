// Baseline JPEG decoder (ITU-T T.81 sequential, Huffman, 8-bit), first half: segments and scans.
//
// Sections: bit reader; Huffman tables; decoder state and segment readers;
// scan decoding with restart intervals; the entry point.
#include <algorithm>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/image_codec.h"
#include "foundation/image_jpeg_parts.h"

namespace qo {
namespace {

using jpeg_detail::plane_t;

// Zigzag position -> natural position, padded so a damaged run cannot index past it.
constexpr std::uint8_t zigzag[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// ---- Bit reader over entropy-coded data -------------------------------------------------
// Bits are held at the top of a 64-bit word. At a marker (or the end of the
// data) zero bits are fed instead; `fed_zeros` counts them so a scan that used
// them can be told apart from one that only prefetched them.
struct bit_reader_t {
  const std::uint8_t* p = nullptr;
  const std::uint8_t* end = nullptr;
  std::uint64_t acc = 0;
  int bits = 0;
  bool at_marker = false;
  std::int64_t fed_zeros = 0;

  // Appends bytes until more than 56 bits are held, so bits ends between 57 and 64. From bits =
  // 30, four bytes go in at shifts 26, 18, 10 and 2, leaving 62.
  void refill() {
    while (bits <= 56) {
      std::uint32_t byte = 0;
      // Once at_marker is set it stays set until reset(). p is left on the marker's 0xFF, so
      // restart() and decode_scan() can search for the marker from br.p.
      if (!at_marker && p < end) {
        if (*p != 0xFF) {
          byte = *p++;
        } else if (end - p >= 2 && p[1] == 0x00) {
          byte = 0xFF;  // stuffed
          p += 2;
        } else {
          at_marker = true;
        }
      } else {
        at_marker = true;
      }
      if (at_marker) fed_zeros += 8;
      // Places the byte directly below the bits already held. With bits = 30, it fills bits 33 to
      // 26 of the word.
      acc |= std::uint64_t(byte) << (56 - bits);
      bits += 8;
    }
  }
  // Whether the decoder has used bits that were not in the data.
  bool overran() const { return fed_zeros > bits; }
  // n must be between 1 and 32. The callers keep at least 32 bits held by refilling whenever bits
  // drops below 32.
  std::uint32_t peek(int n) const { return std::uint32_t(acc >> (64 - n)); }
  void consume(int n) {
    acc <<= n;
    bits -= n;
  }
  // Receives an n-bit magnitude and extends its sign (T.81 F.2.2.1).
  std::int32_t receive_extend(int n) {
    if (n == 0) return 0;
    std::int32_t v = std::int32_t(peek(n));
    consume(n);
    // A value whose top bit is clear is negative. For n = 3, inputs 0 to 3 map to -7 to -4, so 2
    // becomes 2 - 8 + 1 = -5, while 4 to 7 stay as they are.
    return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
  }
  // Starts reading afresh at a new position, such as just after a restart marker, with nothing
  // held and no zeros fed.
  void reset(const std::uint8_t* at) {
    p = at;
    acc = 0;
    bits = 0;
    at_marker = false;
    fed_zeros = 0;
  }
};

// ---- Huffman tables ---------------------------------------------------------------------
constexpr int fast_bits = 9;

// Canonical Huffman table. Codes of up to 9 bits resolve through one lookup in fast. Longer codes
// are compared length by length against max_code.
struct huffman_t {
  bool defined = false;
  std::uint16_t fast[1 << fast_bits];  // (length << 8) | symbol, 0 when longer than fast_bits
  // AC codes whose value bits fit in fast_bits too: value << 12 | run << 4 | total length; 0 otherwise.
  std::int32_t fast_ac[1 << fast_bits];
  std::int32_t max_code[18];  // largest code of each length, -1 when none
  // Adding a code to offset[len] gives its index in symbols, because codes of one length are
  // consecutive.
  std::int32_t offset[17];    // symbol index of a length's first code minus that code
  std::uint8_t symbols[256];

  // False for counts that overflow the code space.
  bool build(const std::uint8_t counts[16], const std::uint8_t* syms, int total) {
    std::memset(fast, 0, sizeof fast);
    std::memset(symbols, 0, sizeof symbols);
    // The caller must keep total at or below 256. read_huffman rejects larger totals before
    // calling build.
    std::memcpy(symbols, syms, std::size_t(total));
    std::int32_t code = 0;
    int k = 0;
    // Canonical assignment: each length's codes follow on from the last code, then doubling moves
    // to the next length. With counts of 0 then 2, the length-2 codes are 00 and 01, and length 3
    // starts at 100.
    for (int len = 1; len <= 16; ++len) {
      offset[len] = k - code;
      for (int i = 0; i < counts[len - 1]; ++i, ++k, ++code) {
        if (code >= (1 << len)) return false;  // more codes than the length allows
        if (len <= fast_bits) {
          int shift = fast_bits - len;
          // A code of length len fills 2^(9 - len) entries. Length-3 code 101 fills entries 320 to
          // 383, whatever bits follow it. Every filled entry is nonzero, because len is at least
          // 1.
          for (int s = 0; s < (1 << shift); ++s) fast[(code << shift) | s] = std::uint16_t((len << 8) | symbols[k]);
        }
      }
      max_code[len] = counts[len - 1] ? code - 1 : -1;
      code <<= 1;
    }
    max_code[17] = 0x7FFFFFFF;
    build_fast_ac();
    defined = true;
    return true;
  }

  // For each fast entry, also decodes the magnitude bits that follow the code when code plus
  // magnitude fit in 9 bits. End-of-block and run-of-16 symbols have size 0 and are skipped, so
  // they always take the slow path.
  void build_fast_ac() {
    for (int i = 0; i < (1 << fast_bits); ++i) {
      fast_ac[i] = 0;
      if (!fast[i]) continue;
      const int len = fast[i] >> 8, rs = fast[i] & 0xFF, run = rs >> 4, size = rs & 15;
      if (size == 0 || len + size > fast_bits) continue;
      int v = (i >> (fast_bits - len - size)) & ((1 << size) - 1);
      // Same sign extension as receive_extend, so both decoding paths give the same coefficient.
      if (v < (1 << (size - 1))) v -= (1 << size) - 1;
      // Multiplying rather than shifting keeps negative values well defined. decode_block recovers
      // the value with an arithmetic f >> 12. The low nibble is len + size, at most 9, which is
      // never 0, so a zero entry only ever means no shortcut.
      fast_ac[i] = v * (1 << 12) + run * 16 + len + size;
    }
  }

  // The next symbol, or -1 for a code that is not in the table.
  int decode(bit_reader_t& br) const {
    std::uint16_t e = fast[br.peek(fast_bits)];
    if (e) {
      br.consume(e >> 8);
      return e & 0xFF;
    }
    // A zero fast entry means no code of 9 bits or fewer prefixes the bits. Each longer length is
    // tried in turn; a length with no codes has max_code of -1 and never matches.
    for (int len = fast_bits + 1; len <= 16; ++len) {
      std::int32_t code = std::int32_t(br.peek(len));
      if (code <= max_code[len]) {
        br.consume(len);
        int index = offset[len] + code;
        return index >= 0 && index < 256 ? symbols[index] : -1;
      }
    }
    return -1;
  }
};

// ---- Decoder state and segment readers --------------------------------------------------
struct component_t {
  // h and v are the sampling factors. quant indexes quant_. predictor is the running DC value,
  // reset at each scan and restart.
  int id = 0, h = 1, v = 1, quant = 0;
  int dc_table = 0, ac_table = 0;
  std::int32_t predictor = 0;
  // Set once a scan has covered this component. run() converts to the bitmap only when every
  // component is decoded.
  bool decoded = false;
};

class jpeg_decoder_t {
 public:
  jpeg_decoder_t(std::span<const std::uint8_t> bytes, bitmap_t& out) : data_(bytes), out_(out) {}
  int run();

 private:
  int read_frame(std::span<const std::uint8_t> body);
  int read_huffman(std::span<const std::uint8_t> body);
  int read_quant(std::span<const std::uint8_t> body);
  int read_restart(std::span<const std::uint8_t> body);
  int read_scan(std::span<const std::uint8_t> body, std::size_t scan_start, std::size_t& next);
  int allocate(std::size_t scan_bytes);
  int decode_scan(const int* comps, int count, std::size_t start, std::size_t& next);
  int decode_block(bit_reader_t& br, component_t& c, plane_t& p, int bx, int by);
  int restart(bit_reader_t& br, int& expected);

  std::span<const std::uint8_t> data_;
  bitmap_t& out_;
  huffman_t dc_[4], ac_[4];
  std::uint16_t quant_[4][64] = {};  // natural order
  bool quant_defined_[4] = {};
  // Units between restart markers: blocks in a one-component scan, MCUs otherwise. Zero turns
  // restarts off.
  int restart_interval_ = 0;
  bool have_frame_ = false;
  int width_ = 0, height_ = 0;
  int max_h_ = 1, max_v_ = 1, mcus_x_ = 0, mcus_y_ = 0;
  std::vector<component_t> comps_;
  // Parallel to comps_. It stays empty until the first scan, which calls allocate().
  std::vector<plane_t> planes_;
};

int jpeg_decoder_t::read_frame(std::span<const std::uint8_t> body) {
  // Only one frame header is accepted per picture.
  if (have_frame_) return jpeg_code::damaged;
  byte_reader_t r(body);
  auto precision = r.u8();
  auto hi = r.u8(), lo = r.u8();
  auto wh = r.u8(), wl = r.u8();
  auto n = r.u8();
  if (!n) return jpeg_code::damaged;
  if (*precision != 8) return jpeg_code::unsupported;
  height_ = (*hi << 8) | *lo;
  width_ = (*wh << 8) | *wl;
  // Only gray (1 component) and three-component pictures are decoded, matching planes_to_bitmap.
  if (*n != 1 && *n != 3) return jpeg_code::unsupported;
  comps_.assign(*n, {});
  for (auto& c : comps_) {
    auto id = r.u8(), hv = r.u8(), tq = r.u8();
    if (!tq) return jpeg_code::damaged;
    c.id = *id;
    c.h = *hv >> 4;
    c.v = *hv & 15;
    c.quant = *tq;
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3) return jpeg_code::damaged;
    max_h_ = std::max(max_h_, c.h);
    max_v_ = std::max(max_v_, c.v);
  }
  for (auto& c : comps_) {
    // Upsampling handles whole ratios only.
    if (max_h_ % c.h || max_v_ % c.v) return jpeg_code::unsupported;
  }
  // Ids must be unique, because read_scan finds a component by the first matching id.
  for (std::size_t i = 0; i < comps_.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (comps_[i].id == comps_[j].id) return jpeg_code::damaged;
  if (width_ == 0 || height_ == 0 || width_ > max_image_side || height_ > max_image_side) return jpeg_code::bad_size;
  // Rounds up to whole MCUs. A width of 100 with max_h_ 2 gives (100 + 15) / 16 = 7 MCUs, which is
  // 112 columns.
  mcus_x_ = (width_ + 8 * max_h_ - 1) / (8 * max_h_);
  mcus_y_ = (height_ + 8 * max_v_ - 1) / (8 * max_v_);
  have_frame_ = true;
  return jpeg_code::ok;
}

int jpeg_decoder_t::read_huffman(std::span<const std::uint8_t> body) {
  byte_reader_t r(body);
  // One segment may define several tables in turn.
  while (r.remaining() > 0) {
    auto tc_th = r.u8();
    auto counts = r.take(16);
    if (!counts) return jpeg_code::damaged;
    int cls = *tc_th >> 4, id = *tc_th & 15;
    if (cls > 1 || id > 3) return jpeg_code::damaged;
    int total = 0;
    for (auto c : *counts) total += c;
    auto syms = r.take(std::size_t(total));
    if (total > 256 || !syms) return jpeg_code::damaged;
    huffman_t& t = cls == 0 ? dc_[id] : ac_[id];
    if (!t.build(counts->data(), syms->data(), total)) return jpeg_code::damaged;
  }
  return jpeg_code::ok;
}

int jpeg_decoder_t::read_quant(std::span<const std::uint8_t> body) {
  byte_reader_t r(body);
  while (r.remaining() > 0) {
    auto pq_tq = r.u8();
    int precision = *pq_tq >> 4, id = *pq_tq & 15;
    if (precision != 0) return jpeg_code::unsupported;  // 16-bit tables
    if (id > 3) return jpeg_code::damaged;
    auto values = r.take(64);
    if (!values) return jpeg_code::damaged;
    // The values arrive in zigzag order and are stored at their natural positions, which
    // decode_block indexes through zigzag.
    for (int k = 0; k < 64; ++k) quant_[id][zigzag[k]] = (*values)[std::size_t(k)];
    quant_defined_[id] = true;
  }
  return jpeg_code::ok;
}

int jpeg_decoder_t::read_restart(std::span<const std::uint8_t> body) {
  // The body must be exactly the 2-byte interval. A value of 0 turns restarts back off.
  auto ri = body.size() == 2 ? std::optional<int>((body[0] << 8) | body[1]) : std::nullopt;
  if (!ri) return jpeg_code::damaged;
  restart_interval_ = *ri;
  return jpeg_code::ok;
}

// Every block needs at least two bits (a DC code and an end-of-block code), so
// the picture's block count is bounded by the bytes left before we allocate.
int jpeg_decoder_t::allocate(std::size_t scan_bytes) {
  std::size_t blocks = 0;
  planes_.assign(comps_.size(), {});
  for (std::size_t i = 0; i < comps_.size(); ++i) {
    const component_t& c = comps_[i];
    plane_t& p = planes_[i];
    // Stride and rows cover whole MCUs, while width and height are the real sizes. For a 100-wide
    // picture with max_h_ 2, a chroma plane with h = 1 has stride 56 and width (100 + 1) / 2 = 50.
    p.stride = mcus_x_ * c.h * 8;
    p.rows = mcus_y_ * c.v * 8;
    p.width = (width_ * c.h + max_h_ - 1) / max_h_;
    p.height = (height_ * c.v + max_v_ - 1) / max_v_;
    p.h_factor = max_h_ / c.h;
    p.v_factor = max_v_ / c.v;
    blocks += std::size_t(p.width + 7) / 8 * std::size_t(p.height + 7) / 8;
  }
  // At 2 bits per block, each byte can carry at most 4 blocks. 1000 bytes left therefore allow
  // about 4004 blocks before memory is committed.
  if (blocks > scan_bytes * 4 + 4) return jpeg_code::truncated;
  if (!out_.size(width_, height_, 4)) return jpeg_code::bad_size;
  // Samples start at zero. decode_block writes each covered block in full.
  for (auto& p : planes_) p.samples.assign(std::size_t(p.stride) * std::size_t(p.rows), 0);
  return jpeg_code::ok;
}

// ---- Scan decoding ----------------------------------------------------------------------
int jpeg_decoder_t::decode_block(bit_reader_t& br, component_t& c, plane_t& p, int bx, int by) {
  // Thirty-two bits cover the longest DC code (16 bits) plus the largest magnitude (11 bits).
  if (br.bits < 32) br.refill();
  const huffman_t& dc = dc_[c.dc_table];
  const huffman_t& ac = ac_[c.ac_table];
  const std::uint16_t* q = quant_[c.quant];
  int s = dc.decode(br);
  // Difference categories above 11 cannot occur with 8-bit samples.
  if (s < 0 || s > 11) return jpeg_code::damaged;
  c.predictor += br.receive_extend(s);
  if (c.predictor > 0xFFFF || c.predictor < -0xFFFF) return jpeg_code::damaged;
  std::int32_t block[64];
  // Block (bx, by) starts at row by * 8, column bx * 8 of the plane.
  std::uint8_t* out = p.samples.data() + std::size_t(by) * 8 * p.stride + std::size_t(bx) * 8;
  // last stays 0 until the first AC coefficient. Coefficients 1 to 63 are cleared only then, so
  // DC-only blocks skip both the clearing and the full transform.
  int last = 0;
  for (int k = 1; k < 64;) {
    // Refilled before each coefficient: a 16-bit code plus a 10-bit magnitude fit in 32 bits.
    if (br.bits < 32) br.refill();
    if (const std::int32_t f = ac.fast_ac[br.peek(fast_bits)]) {
      br.consume(f & 15);
      // The run of zeros is skipped before the coefficient is stored. k is checked against 63
      // because zigzag is padded only as far as 79.
      k += (f >> 4) & 15;
      if (k > 63) return jpeg_code::damaged;
      if (last == 0) std::memset(block + 1, 0, 63 * sizeof(std::int32_t));
      last = k;
      block[zigzag[k]] = (f >> 12) * q[zigzag[k]];
      ++k;
      continue;
    }
    int rs = ac.decode(br);
    if (rs < 0) return jpeg_code::damaged;
    int run = rs >> 4, size = rs & 15;
    // With size 0, run 15 means sixteen zeros. Any other run ends the block. After a run of
    // sixteen, k may pass 63, which ends the loop.
    if (size == 0) {
      if (run != 15) break;  // end of block
      k += 16;
      continue;
    }
    k += run;
    if (k > 63 || size > 10) return jpeg_code::damaged;
    if (last == 0) std::memset(block + 1, 0, 63 * sizeof(std::int32_t));
    last = k;
    block[zigzag[k]] = br.receive_extend(size) * q[zigzag[k]];
    ++k;
  }
  // DC is dequantised here, after the AC loop, and the block goes to the DC-only transform when
  // last is still 0.
  const std::int32_t dc_value = c.predictor * q[0];
  if (last == 0) {
    jpeg_detail::idct_dc(dc_value, out, p.stride);
  } else {
    block[0] = dc_value;
    jpeg_detail::idct_block(block, out, p.stride);
  }
  return jpeg_code::ok;
}

// Moves past the restart marker that ends an interval and resets the predictors.
int jpeg_decoder_t::restart(bit_reader_t& br, int& expected) {
  // An interval that used fed zeros had too little data, and is reported as truncated rather than
  // damaged.
  if (br.overran()) return jpeg_code::truncated;
  const std::uint8_t* p = br.p;
  while (p < br.end && !(p[0] == 0xFF && br.end - p >= 2 && p[1] != 0 && p[1] != 0xFF)) ++p;
  if (br.end - p < 2) return jpeg_code::truncated;
  // Markers must cycle 0xD0 to 0xD7. After 0xD7, expected wraps back to 0.
  if (p[1] != 0xD0 + expected) return jpeg_code::damaged;
  expected = (expected + 1) & 7;
  br.reset(p + 2);
  // Every component's predictor resets, not only those in this scan.
  for (auto& c : comps_) c.predictor = 0;
  return jpeg_code::ok;
}

int jpeg_decoder_t::decode_scan(const int* comps, int count, std::size_t start, std::size_t& next) {
  bit_reader_t br;
  br.end = data_.data() + data_.size();
  br.reset(data_.data() + start);
  for (auto& c : comps_) c.predictor = 0;
  int expected_rst = 0;
  // Counts blocks or MCUs since the last restart. The check runs before a unit, so no marker is
  // needed after the last unit.
  std::int64_t since_restart = 0;

  // Non-interleaved scans cover only the plane's real size. A luma plane 100 wide has 13 block
  // columns, though its stride holds 14.
  if (count == 1) {
    // Non-interleaved: one block per unit, over the component's own size.
    component_t& c = comps_[std::size_t(comps[0])];
    plane_t& p = planes_[std::size_t(comps[0])];
    const int bw = (p.width + 7) / 8, bh = (p.height + 7) / 8;
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx) {
        if (restart_interval_ && since_restart == restart_interval_) {
          if (int r = restart(br, expected_rst)) return r;
          since_restart = 0;
        }
        if (int r = decode_block(br, c, p, bx, by)) return r;
        ++since_restart;
      }
  } else {
    // Each MCU holds h × v blocks of each component, in scan order. With 2×2 luma and 1×1 chroma,
    // that is 4 + 1 + 1 = 6 blocks, and luma blocks sit at mx * 2 + h.
    for (int my = 0; my < mcus_y_; ++my)
      for (int mx = 0; mx < mcus_x_; ++mx) {
        if (restart_interval_ && since_restart == restart_interval_) {
          if (int r = restart(br, expected_rst)) return r;
          since_restart = 0;
        }
        for (int i = 0; i < count; ++i) {
          component_t& c = comps_[std::size_t(comps[i])];
          plane_t& p = planes_[std::size_t(comps[i])];
          for (int v = 0; v < c.v; ++v)
            for (int h = 0; h < c.h; ++h)
              if (int r = decode_block(br, c, p, mx * c.h + h, my * c.v + v)) return r;
        }
        ++since_restart;
      }
  }
  if (br.overran()) return jpeg_code::truncated;
  // The next segment starts at the first marker that is not a restart.
  const std::uint8_t* p = br.p;
  while (p + 1 < br.end && !(p[0] == 0xFF && p[1] != 0 && p[1] != 0xFF && (p[1] < 0xD0 || p[1] > 0xD7))) ++p;
  next = std::size_t(p - data_.data());
  for (int i = 0; i < count; ++i) comps_[std::size_t(comps[i])].decoded = true;
  return jpeg_code::ok;
}

int jpeg_decoder_t::read_scan(std::span<const std::uint8_t> body, std::size_t scan_start, std::size_t& next) {
  if (!have_frame_) return jpeg_code::no_frame;
  byte_reader_t r(body);
  auto n = r.u8();
  // n must lie between 1 and the frame's component count, which is at most 3, so comps[4] always
  // has room.
  if (!n || *n < 1 || *n > comps_.size()) return jpeg_code::damaged;
  int comps[4];
  int blocks_per_mcu = 0;
  for (int i = 0; i < *n; ++i) {
    auto id = r.u8(), tables = r.u8();
    if (!tables) return jpeg_code::damaged;
    auto it = std::find_if(comps_.begin(), comps_.end(), [&](const component_t& c) { return c.id == *id; });
    if (it == comps_.end()) return jpeg_code::damaged;
    comps[i] = int(it - comps_.begin());
    for (int j = 0; j < i; ++j)
      if (comps[j] == comps[i]) return jpeg_code::damaged;
    // Table selectors are stored on the component, so a later scan may change them.
    it->dc_table = *tables >> 4;
    it->ac_table = *tables & 15;
    // Tables for this component must already be defined when its scan starts.
    if (it->dc_table > 3 || it->ac_table > 3 || !dc_[it->dc_table].defined || !ac_[it->ac_table].defined ||
        !quant_defined_[it->quant])
      return jpeg_code::damaged;
    blocks_per_mcu += it->h * it->v;
  }
  auto ss = r.u8(), se = r.u8(), a = r.u8();
  if (!a) return jpeg_code::damaged;
  // Only a full spectral range with no successive approximation is decoded, which is how
  // sequential scans are coded.
  if (*ss != 0 || *se != 63 || *a != 0) return jpeg_code::unsupported;
  // Interleaved MCUs are capped at 10 blocks.
  if (blocks_per_mcu > 10 && *n > 1) return jpeg_code::damaged;
  if (planes_.empty())
    if (int rc = allocate(data_.size() - scan_start)) return rc;
  return decode_scan(comps, *n, scan_start, next);
}

// ---- The segment loop -------------------------------------------------------------------
int jpeg_decoder_t::run() {
  if (data_.size() < 3) return jpeg_code::short_data;
  if (data_[0] != 0xFF || data_[1] != 0xD8) return jpeg_code::not_jpeg;
  std::size_t pos = 2;
  for (;;) {
    // Find the next marker, skipping fill bytes.
    while (pos < data_.size() && data_[pos] != 0xFF) ++pos;
    while (pos < data_.size() && data_[pos] == 0xFF) ++pos;
    if (pos >= data_.size()) return have_frame_ ? jpeg_code::truncated : jpeg_code::no_frame;
    const std::uint8_t marker = data_[pos++];
    // These markers carry no length field.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    // An end marker before every component is decoded means the picture is incomplete.
    if (marker == 0xD9) return have_frame_ ? jpeg_code::truncated : jpeg_code::no_frame;
    if (marker == 0x00) continue;  // a stray stuffed byte
    if (data_.size() - pos < 2) return have_frame_ ? jpeg_code::truncated : jpeg_code::no_frame;
    // The length counts its own two bytes: 17 gives a 15-byte body.
    const std::size_t length = std::size_t(data_[pos] << 8 | data_[pos + 1]);
    if (length < 2 || length > data_.size() - pos) return have_frame_ ? jpeg_code::truncated : jpeg_code::no_frame;
    auto body = data_.subspan(pos + 2, length - 2);
    pos += length;
    int rc = jpeg_code::ok;
    // clang-format off
    switch (marker) {
      // The two frame types decoded here. The other frame types listed below are rejected.
      case 0xC0: case 0xC1: rc = read_frame(body); break;
      case 0xC2: case 0xC3: case 0xC5: case 0xC6: case 0xC7:
      case 0xC9: case 0xCA: case 0xCB: case 0xCD: case 0xCE: case 0xCF: rc = jpeg_code::unsupported; break;
      case 0xC4: rc = read_huffman(body); break;
      case 0xDB: rc = read_quant(body); break;
      case 0xDD: rc = read_restart(body); break;
      case 0xDA: {
        std::size_t next = data_.size();
        // pos has moved past the scan header and now points at the entropy-coded data.
        rc = read_scan(body, pos, next);
        if (rc) return rc;
        // Sequential pictures may spread their components over several scans.
        if (std::all_of(comps_.begin(), comps_.end(), [](const component_t& c) { return c.decoded; })) {
          jpeg_detail::planes_to_bitmap(planes_, out_);
          return jpeg_code::ok;
        }
        // Resumes at the marker that decode_scan found after the scan.
        pos = next;
        break;
      }
      default: break;  // application data, comments and the like
    }
    // clang-format on
    if (rc) return rc;
  }
}

}  // namespace

bool looks_like_jpeg(std::span<const std::uint8_t> b) {
  // The start-of-image marker must be followed directly by another marker's 0xFF.
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

int decode_jpeg(std::span<const std::uint8_t> bytes, bitmap_t& bitmap) {
  // Returns a jpeg_code. The code treats 0 (ok) as success and any other value as the reason for
  // failure.
  jpeg_decoder_t decoder(bytes, bitmap);
  return decoder.run();
}

}  // namespace qo
