// Debugger label files from the names a run knows: the mlb label format and the WLA-DX symbol file.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disasm/label_names.h"

namespace qo {

enum class label_format_t { mlb, sym };

// "mlb" or "sym".
std::optional<label_format_t> label_format_named(std::string_view name);
// From the extension of a path (".mlb", ".sym", any case).
std::optional<label_format_t> label_format_of_path(std::string_view path);

// A name as both formats take it: letters, digits and "_", never starting with a digit.
std::string clean_label(std::string_view text);

// The file's text. mlb: "<memory>:<hex offset>:<name>[:<comment>]" lines, one per address,
// the preferred name (function, label, generated, data) with the address's comment on one
// line; sym: "[labels]" then "bb:aaaa name" lines with every name of every address, no
// comments. Names are cleaned and made unique with a "_2", "_3", ... suffix.
std::string label_file_text(std::span<const known_name_t> names, label_format_t format, std::size_t rom_size);

}  // namespace qo
