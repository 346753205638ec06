// Each test's own temporary folder: HOME, XDG folders, TMPDIR and the machine-wide data folder
// point into it while the test runs, and it is removed when the test ends.
#pragma once
#include <string>

namespace fixture {

// The running test's folder, ending with "/" (empty outside a test).
const std::string& sandbox_folder();

// A fresh folder inside the test's folder where programs may be run: the same as
// temp_folder, unless that file system is mounted noexec, then one below the build folder
// (removed at the end of the test as well).
std::string program_temp_folder(const std::string& tag);

}  // namespace fixture
