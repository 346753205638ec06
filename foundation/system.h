// System services: program and data folders, console and debug output, clock, bit helpers.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace qo {

// Makes argv UTF-8 (on Windows from the wide command line; elsewhere it already is).
void utf8_arguments(int& argc, char**& argv);
// Records the running executable's path (from /proc/self/exe, else argv0).
void init_program_path(const char* argv0 = nullptr);
// The program folder, ending with "/".
const std::string& program_folder();
// The program file name without its folder.
const std::string& program_file();

// Folder kinds: 0 user data, 1 machine-wide data (falls back to the user's
// cache folder when it cannot be written), 2 home. Created when missing;
// ends with "/". False when no such folder can be had.
bool system_folder(std::string& out, int kind);
// Where kind 1 looks first ("/var/cache/" unless set); tests point it into their own folder.
void set_machine_folder(const std::string& folder);
// The image-cache folder: system_folder(1) + "qo/navero/", created.
bool data_folder(std::string& out);
// Creates every folder named by a prefix of path ending at "/" or "\\".
void make_folders(const std::string& path);
// make_folders, then why the folder path names is not there ("FOLDER: reason"); empty when it is.
std::string make_folders_problem(const std::string& path);
void create_folder(const std::string& path);
// A path's folder (up to and with its last "/" or "\\"; empty without one) and its file name.
struct path_parts_t {
  std::string folder;
  std::string file;
};
path_parts_t path_parts(const std::string& path);

// Console output (standard output) and the debug log (standard error).
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vprint(const char* format, va_list args);
void print_text(std::string_view text);
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Redirects console or log output while alive (nests; innermost wins).
class output_capture_t {
 public:
  enum class channel_t { console, log };
  explicit output_capture_t(channel_t channel = channel_t::console);
  ~output_capture_t();
  output_capture_t(const output_capture_t&) = delete;
  output_capture_t& operator=(const output_capture_t&) = delete;
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  channel_t channel_;
  output_capture_t* previous_;
  std::string text_;
  friend void write_channel(channel_t, std::string_view);
};
void write_channel(output_capture_t::channel_t channel, std::string_view text);

// Sends console text to another stream while alive (nests; innermost wins). The command-line
// tool keeps standard output for a command's result this way: load progress and the data
// owner's messages go to standard error.
class console_stream_t {
 public:
  explicit console_stream_t(std::FILE* stream);
  ~console_stream_t();
  console_stream_t(const console_stream_t&) = delete;
  console_stream_t& operator=(const console_stream_t&) = delete;
  std::FILE* stream() const { return stream_; }

 private:
  std::FILE* stream_;
  console_stream_t* previous_;
};

// Sees every text as it goes to standard output (not what a capture takes instead), for a
// window that shows the console. Installed while alive; nests, innermost wins.
class console_listener_t {
 public:
  console_listener_t();
  virtual ~console_listener_t();
  console_listener_t(const console_listener_t&) = delete;
  console_listener_t& operator=(const console_listener_t&) = delete;
  virtual void console_text(std::string_view text) = 0;

 private:
  console_listener_t* previous_;
};

// Memory aligned to alignment (a power of two dividing size's round-up), released by
// free_aligned; null when there is none.
void* allocate_aligned(std::size_t alignment, std::size_t size);
void free_aligned(void* p);

// Monotonic clock in microseconds.
std::int64_t now_us();

struct interval_timer_t {
  std::int64_t start = 0;
  std::int64_t interval = 0;
  std::int64_t elapsed = 0;
};
void timer_start(interval_timer_t& timer, std::int64_t interval_us);
bool timer_due(interval_timer_t& timer);

// Bits first..last (inclusive; bit 0 is the low bit of byte 0), first bit lowest.
std::uint32_t read_bits(const std::uint8_t* bytes, int first, int last);

// The standard reflected CRC-32, computed by zlib. A negative length reads up to the zero byte.
std::uint32_t crc32(const void* bytes, long length);
std::uint32_t crc32_update(std::uint32_t crc, const void* bytes, std::size_t length);

}  // namespace qo
