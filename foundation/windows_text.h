// Text at the Windows API boundary: UTF-8 inside the program, UTF-16 at every Windows call.
#pragma once
#include <string>

namespace qo {

// The UTF-16 form of UTF-8 text; empty when text is not valid UTF-8 (and not empty itself).
std::wstring wide_text(const std::string& text);
// The UTF-8 form of UTF-16 text.
std::string utf8_text(const std::wstring& text);
// The system's description of an error code (GetLastError), in UTF-8, without a line end.
std::string windows_error_text(unsigned long code);

}  // namespace qo
