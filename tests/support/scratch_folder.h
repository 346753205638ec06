// A fresh folder below TMPDIR for one test, removed with everything in it at the end.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/fixture.h"

namespace fixture {

class scratch_folder_t {
 public:
  explicit scratch_folder_t(const std::string& tag) : path_(temp_folder(tag)) {}
  ~scratch_folder_t() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  scratch_folder_t(const scratch_folder_t&) = delete;
  scratch_folder_t& operator=(const scratch_folder_t&) = delete;
  // Ends with "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fixture
