// Conversions between UTF-8 and UTF-16 for Windows calls, and error descriptions.
#include "foundation/windows_text.h"

#include <windows.h>

namespace qo {

std::wstring wide_text(const std::string& text) {
  if (text.empty()) return {};
  // The first call, with no buffer, returns the needed UTF-16 length. MB_ERR_INVALID_CHARS makes
  // invalid UTF-8 return 0, and so an empty result, which is_folder and create_folder treat as no
  // path.
  int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(std::size_t(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), out.data(), n);
  return out;
}

std::string utf8_text(const std::wstring& text) {
  if (text.empty()) return {};
  // Same two-call sizing as wide_text; a result of 0 or less gives empty text.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(std::size_t(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string windows_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, DWORD(code),
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n > 0 && buffer) text = utf8_text(std::wstring(buffer, n));
  if (buffer) ::LocalFree(buffer);
  // Strips trailing line ends, spaces and a final full stop so the text fits inside a longer
  // message. With no system text, the result is "error" and the code number.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

}  // namespace qo
