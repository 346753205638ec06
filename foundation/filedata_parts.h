// The parts of file loading each platform's filedata shares (filedata_common.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "foundation/filedata.h"

namespace qo {

load_result_t load_failure(load_error_t error, std::string message);
// The size check on a regular file of size bytes.
load_result_t check_load_size(std::uint64_t size, const std::string& path, const file_kind_t& kind);
// A read that failed for the reason why, or (why empty) met the file's end, after got of expected bytes.
load_result_t read_failure(const std::string& path, const std::string& why, std::size_t got, std::uint64_t expected);

}  // namespace qo
