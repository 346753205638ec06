// System services on Linux: folders from XDG, console and log channels, clock, bits, CRC-32.
#include "foundation/system.h"
#include "foundation/system_platform.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qo {

namespace {

// Filled once by set_program_path; folder keeps its trailing slash.
struct program_path_t {
  bool set = false;
  std::string folder;
  std::string file;
};

program_path_t& program_path() {
  static program_path_t p;
  return p;
}

#ifndef _WIN32  // system_platform_windows.cpp has the Windows side
// An unset, empty or relative value falls back, so a relative XDG path is ignored.
std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  if (v && *v == '/') return v;  // XDG paths must be absolute to count
  return fallback;
}

// Falls back to /tmp when HOME is unset or empty.
std::string home_folder() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  return "/tmp";
}

// An empty string becomes "/".
std::string with_slash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// make_folders creates the last component only when a slash follows it, which with_slash ensures
// for the machine folder.
bool writable_folder(const std::string& path) {
  make_folders(path);
  return is_folder(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

#endif

// Two stack heads: index 0 for console and index 1 for every other channel.
output_capture_t*& capture_head(output_capture_t::channel_t ch) {
  static output_capture_t* heads[2] = {nullptr, nullptr};
  return heads[ch == output_capture_t::channel_t::console ? 0 : 1];
}

}  // namespace

#ifndef _WIN32
bool is_folder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// On Linux the arguments are already bytes, so there is nothing to convert.
void utf8_arguments(int&, char**&) {}

// readlink neither adds a NUL nor reports truncation, so a result that fills the buffer is treated
// as cut off and the buffer is doubled. If both readlink and realpath fail, the empty path gives
// folder "./" and an empty file.
void init_program_path(const char* argv0) {
  std::string path;
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) break;
    if (std::size_t(n) < buf.size()) {
      path.assign(buf.data(), std::size_t(n));
      break;
    }
    buf.resize(buf.size() * 2);
  }
  if (path.empty() && argv0) {
    char* real = ::realpath(argv0, nullptr);
    if (real) {
      path = real;
      std::free(real);
    }
  }
  set_program_path(path);
}

static std::string& machine_folder() {
  static std::string folder = "/var/cache/";
  return folder;
}

void set_machine_folder(const std::string& folder) { machine_folder() = with_slash(folder); }

// Kind 0 is the data folder, 1 the cache (machine-wide when writable) and 2 home. The folder is
// created and must exist afterwards, and an unknown kind returns false.
bool system_folder(std::string& out, int kind) {
  std::string home = home_folder();
  std::string folder;
  switch (kind) {
    case 0: folder = with_slash(env_or("XDG_DATA_HOME", home + "/.local/share")); break;
    case 1: {
      // A machine-wide folder when we may write it, else the user's cache.
      const std::string& shared = machine_folder();
      if (writable_folder(shared)) {
        folder = shared;
      } else {
        folder = with_slash(env_or("XDG_CACHE_HOME", home + "/.cache"));
      }
      break;
    }
    case 2: folder = with_slash(home); break;
    default: return false;
  }
  make_folders(folder);
  if (!is_folder(folder)) return false;
  out = folder;
  return true;
}

// Creates each prefix that ends just before a separator, ignoring errors, so "/a/b/c" creates "/a"
// and "/a/b" but not "/a/b/c".
void make_folders(const std::string& path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/' || path[i] == '\\') create_folder(path.substr(0, i));
  }
}

// errno is saved before is_folder, which can overwrite it. An existing folder counts as success,
// and EEXIST on a non-folder reports "not a folder".
std::string make_one_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  const int why = errno;
  if (is_folder(path)) return {};
  return why == EEXIST ? "not a folder" : std::strerror(why);
}

void create_folder(const std::string& path) {
  if (!path.empty()) ::mkdir(path.c_str(), 0777);
}

#endif

// Splits at the last '/': "/usr/bin/qo" gives "/usr/bin/" and "qo", and a bare "qo" gives "./" and
// "qo".
void set_program_path(const std::string& path) {
  auto& p = program_path();
  auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    p.folder = "./";
    p.file = path;
  } else {
    p.folder = path.substr(0, slash + 1);
    p.file = path.substr(slash + 1);
  }
  p.set = true;
}

// Resolved lazily on first use if nothing set it before.
const std::string& program_folder() {
  if (!program_path().set) init_program_path();
  return program_path().folder;
}

const std::string& program_file() {
  if (!program_path().set) init_program_path();
  return program_path().file;
}

// The cache folder from system_folder kind 1, plus "qo/navero/", created one level at a time.
bool data_folder(std::string& out) {
  std::string folder;
  if (!system_folder(folder, 1)) return false;
  for (const char* part : {"qo", "navero"}) {
    folder += part;
    folder += '/';
    create_folder(folder);
  }
  if (!is_folder(folder)) return false;
  out = folder;
  return true;
}

// Trailing separators are dropped, keeping at least one character. Each prefix ending before a
// separator is then tried, then the whole path: "/a/b/" tries "/a", then "/a/b". The result is
// empty when every level exists or was made.
std::string make_folders_problem(const std::string& path) {
  std::string whole = path;
  while (whole.size() > 1 && (whole.back() == '/' || whole.back() == '\\')) whole.pop_back();
  for (std::size_t i = 1; i <= whole.size(); ++i) {
    if (i < whole.size() && whole[i] != '/' && whole[i] != '\\') continue;
    std::string part = whole.substr(0, i);
    // The first part that is no folder names the fault, not the last one the user gave.
    if (std::string why = make_one_folder(part); !why.empty()) return part + ": " + why;
  }
  return {};
}

// The folder keeps its separator; a path with no separator has an empty folder.
path_parts_t path_parts(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return {std::string(), path};
  return {path.substr(0, sep + 1), path.substr(sep + 1)};
}

// Pushes this capture onto its channel's stack. The destructor restores only the saved previous
// head, so captures must end in reverse order of creation.
output_capture_t::output_capture_t(channel_t channel) : channel_(channel) {
  previous_ = capture_head(channel);
  capture_head(channel) = this;
}

output_capture_t::~output_capture_t() { capture_head(channel_) = previous_; }

namespace {
console_stream_t*& stream_head() {
  static console_stream_t* head = nullptr;
  return head;
}
}  // namespace

// The same stack discipline as captures: the innermost stream receives console text until it is
// destroyed.
console_stream_t::console_stream_t(std::FILE* stream) : stream_(stream), previous_(stream_head()) {
  stream_head() = this;
}

console_stream_t::~console_stream_t() { stream_head() = previous_; }

namespace {
console_listener_t*& listener_head() {
  static console_listener_t* head = nullptr;
  return head;
}
}  // namespace

console_listener_t::console_listener_t() : previous_(listener_head()) { listener_head() = this; }

console_listener_t::~console_listener_t() {
  // Listeners end in the reverse order of their start; one that ends early is unlinked.
  console_listener_t** at = &listener_head();
  while (*at && *at != this) at = &(*at)->previous_;
  if (*at) *at = previous_;
}

// A capture swallows the text entirely, so nothing is printed and no listener sees it. Otherwise
// console text goes to the innermost stream or stdout, and only the innermost listener is told.
// Log text goes to stderr and is flushed each time.
void write_channel(output_capture_t::channel_t channel, std::string_view text) {
  if (output_capture_t* c = capture_head(channel)) {
    c->text_.append(text);
    return;
  }
  std::FILE* f = stderr;
  if (channel == output_capture_t::channel_t::console) f = stream_head() ? stream_head()->stream() : stdout;
  std::fwrite(text.data(), 1, text.size(), f);
  if (channel == output_capture_t::channel_t::console && listener_head()) listener_head()->console_text(text);
  if (channel == output_capture_t::channel_t::log) std::fflush(f);
}

namespace {
// The first pass uses a copy because vsnprintf consumes a va_list. Output over 1023 bytes is
// formatted again into a buffer of exactly n+1 bytes, the extra byte holding the NUL. A formatting
// error gives an empty string.
std::string vformat(const char* format, va_list args) {
  char small[1024];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
  std::string big(std::size_t(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(std::size_t(n));
  return big;
}
}  // namespace

void vprint(const char* format, va_list args) {
  write_channel(output_capture_t::channel_t::console, vformat(format, args));
}

void print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(format, args);
  va_end(args);
}

void print_text(std::string_view text) { write_channel(output_capture_t::channel_t::console, text); }

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  // The debug channel takes at most one buffer of 64 KiB per message.
  if (text.size() > 0xFFFF) text.resize(0xFFFF);
  write_channel(output_capture_t::channel_t::log, text);
}

#ifndef _WIN32
void* allocate_aligned(std::size_t alignment, std::size_t size) { return std::aligned_alloc(alignment, size); }
void free_aligned(void* p) { std::free(p); }
#endif

// Uses the steady clock, so the value is monotonic and unrelated to wall-clock time.
std::int64_t now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void timer_start(interval_timer_t& timer, std::int64_t interval_us) {
  timer.start = now_us();
  timer.interval = interval_us;
  timer.elapsed = 0;
}

// Start advances by one interval rather than jumping to now, so lateness does not drift. With an
// interval of 1000 checked at 1300, start becomes 1000 and the next tick is due at 2000. After
// missed intervals, successive calls return true until start catches up.
bool timer_due(interval_timer_t& timer) {
  timer.elapsed = now_us() - timer.start;
  if (timer.elapsed >= timer.interval) {
    timer.start += timer.interval;
    return true;
  }
  return false;
}

// Bit 0 is the low bit of bytes[0], and bit `last` becomes the result's top bit. For byte 0xB4
// with first 2 and last 4, bits 4, 3 and 2 are 1, 0 and 1, giving 5. At most 32 bits fit.
std::uint32_t read_bits(const std::uint8_t* bytes, int first, int last) {
  std::uint32_t v = 0;
  for (int bit = last; bit >= first; --bit) {
    v = (v << 1) | ((bytes[bit >> 3] >> (bit & 7)) & 1u);
  }
  return v;
}

// zlib's CRC-32, fed in pieces its 32-bit length can take.
std::uint32_t crc32_update(std::uint32_t crc, const void* bytes, std::size_t length) {
  const auto* p = static_cast<const Bytef*>(bytes);
  uLong c = crc;
  // 1 GiB pieces stay within zlib's 32-bit uInt length.
  constexpr std::size_t piece = std::size_t(1) << 30;
  while (length > 0) {
    std::size_t n = std::min(length, piece);
    c = ::crc32(c, p, uInt(n));
    p += n;
    length -= n;
  }
  return std::uint32_t(c);
}

// A negative length means a NUL-terminated string. A null pointer gives 0, the same value as the
// CRC of empty input.
std::uint32_t crc32(const void* bytes, long length) {
  if (!bytes) return 0;
  std::size_t n = length < 0 ? std::strlen(static_cast<const char*>(bytes)) : std::size_t(length);
  return crc32_update(0, bytes, n);
}

}  // namespace qo
