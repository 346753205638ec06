// Image decoders: JPEG against libjpeg-turbo in the same run (goal: at most 3 times its time),
// BMP and TGA decoding in MB/s of file data.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <ctime>

#include "foundation/image_codec.h"
#include "tests/support/fixture_images.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// Also the size of every decode output: 1280 x 720 = 921600 pixels counted per iteration.
constexpr int pic_width = 1280, pic_height = 720;

const fixture::picture_t& picture() {
  // Built once, with seed 21, and shared by every encoder and decoder benchmark.
  static const fixture::picture_t p = fixture::make_picture(pic_width, pic_height, 21);
  return p;
}

// A baseline JPEG made by libjpeg-turbo itself (accurate DCT, Huffman, 8-bit tables).
bytes_t turbo_jpeg(int subsampling, int quality) {
  // tjCompress2 allocates out itself; its bytes are copied into the vector before tjFree releases
  // it. The row pitch is width times 4 for RGBA.
  const auto& p = picture();
  tjhandle h = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(h, p.rgba.data(), p.width, p.width * 4, p.height, TJPF_RGBA, &out, &size, subsampling, quality, 0);
  bytes_t jpeg(out, out + size);
  tjFree(out);
  tjDestroy(h);
  return jpeg;
}

// This thread's processor time in microseconds: steady on a shared, busy machine.
double cpu_us() {
  // Thread CPU time leaves out time spent waiting for a core; 1 s and 500000000 ns give 1.5e6 us.
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// b is new on each call, so any allocation decode_jpeg makes for it lies inside the timed span,
// while turbo_us decodes into a buffer its caller allocated once.
double ours_us(const bytes_t& jpeg) {
  qo::bitmap_t b;
  const double t0 = cpu_us();
  benchmark::DoNotOptimize(qo::decode_jpeg(jpeg, b));
  return cpu_us() - t0;
}

double turbo_us(tjhandle h, const bytes_t& jpeg, bytes_t& out) {
  const double t0 = cpu_us();
  // A pitch of 0 means rows packed at width times 4 bytes for BGRA, so out must hold at least 1280
  // x 720 x 4 bytes.
  benchmark::DoNotOptimize(
      tjDecompress2(h, jpeg.data(), jpeg.size(), out.data(), pic_width, 0, pic_height, TJPF_BGRA, 0));
  return cpu_us() - t0;
}

void BM_jpeg_decode_ours(benchmark::State& state) {
  // range(0) is the TJSAMP subsampling constant; quality 85 for every JPEG case.
  const bytes_t jpeg = turbo_jpeg(int(state.range(0)), 85);
  qo::bitmap_t b;
  for (auto _ : state) benchmark::DoNotOptimize(qo::decode_jpeg(jpeg, b));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * pic_width * pic_height);
}
BENCHMARK(BM_jpeg_decode_ours)->Arg(TJSAMP_420)->Arg(TJSAMP_444)->Unit(benchmark::kMillisecond);

void BM_jpeg_decode_libjpeg_turbo(benchmark::State& state) {
  const bytes_t jpeg = turbo_jpeg(int(state.range(0)), 85);
  tjhandle h = tjInitDecompress();
  // 1280 x 720 x 4 = 3686400 bytes, one BGRA picture.
  bytes_t out(std::size_t(pic_width) * pic_height * 4);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        tjDecompress2(h, jpeg.data(), jpeg.size(), out.data(), pic_width, 0, pic_height, TJPF_BGRA, 0));
  tjDestroy(h);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * pic_width * pic_height);
}
BENCHMARK(BM_jpeg_decode_libjpeg_turbo)->Arg(TJSAMP_420)->Arg(TJSAMP_444)->Unit(benchmark::kMillisecond);

// Our processor time over libjpeg-turbo's, best of 15 interleaved runs each (goal: at most 3).
void BM_jpeg_ratio_to_libjpeg_turbo(benchmark::State& state) {
  const bytes_t jpeg = turbo_jpeg(int(state.range(0)), 85);
  tjhandle h = tjInitDecompress();
  bytes_t out(std::size_t(pic_width) * pic_height * 4);
  double ratio = 0;
  for (auto _ : state) {
    double ours = 1e18, theirs = 1e18;
    // Interleaving ours and theirs in every round lets a slow period hit both; the minimum of the
    // 15 rounds is kept for each.
    for (int k = 0; k < 15; ++k) {
      ours = std::min(ours, ours_us(jpeg));
      theirs = std::min(theirs, turbo_us(h, jpeg, out));
    }
    // The max with 1.0 guards against a time below 1 us; for example 9000 us over 4000 us gives
    // 2.25, within the goal of 3.
    ratio = ours / std::max(theirs, 1.0);
  }
  tjDestroy(h);
  state.counters["ours_over_libjpeg_turbo"] = ratio;
  state.counters["goal_at_most"] = 3;
}
BENCHMARK(BM_jpeg_ratio_to_libjpeg_turbo)
    ->Arg(TJSAMP_420)
    ->Arg(TJSAMP_444)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Throughput counts file bytes, which change with format and bit depth, while pixels_per_s counts
// decoded pixels per second, so the two rates can rank formats differently.
void decode_throughput(benchmark::State& state, const bytes_t& file) {
  qo::bitmap_t b;
  for (auto _ : state) benchmark::DoNotOptimize(qo::decode_image(file, b));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
  state.counters["pixels_per_s"] =
      benchmark::Counter(double(pic_width) * pic_height * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_bmp_decode(benchmark::State& state) {
  // range(0) is the bits per pixel of the BMP: 1, 4, 8, 24 or 32.
  decode_throughput(state, fixture::make_bmp(picture(), int(state.range(0))));
}
BENCHMARK(BM_bmp_decode)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_tga_decode(benchmark::State& state) {
  // Six cases: 16, 24 or 32 bits, each with RLE off (0) and on (1).
  decode_throughput(state, fixture::make_tga(picture(), int(state.range(0)), state.range(1) != 0, false));
}
BENCHMARK(BM_tga_decode)->ArgsProduct({{16, 24, 32}, {0, 1}})->ArgNames({"bits", "rle"})->Unit(benchmark::kMicrosecond);

void BM_tga_encode(benchmark::State& state) {
  qo::bitmap_t b;
  // The source bitmap is decoded once, from a 32-bit TGA without RLE, outside the timed loop.
  qo::decode_image(fixture::make_tga(picture(), 32, false, true), b);
  for (auto _ : state) benchmark::DoNotOptimize(qo::encode_tga(b));
  // Throughput counts the bitmap's bytes, the encoder's input, not the size of the encoded file.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(b.byte_count()));
}
BENCHMARK(BM_tga_encode)->Unit(benchmark::kMicrosecond);

}  // namespace
