// What each platform's part of the system services gives the shared part in system.cpp.
#pragma once
#include <string>

namespace qo {

// Keeps the program's folder and file name from its full path.
void set_program_path(const std::string& path);
bool is_folder(const std::string& path);
// Makes the one folder path names; why it is no folder afterwards ("not a folder", the system's
// reason), empty when it is one.
std::string make_one_folder(const std::string& path);

}  // namespace qo
