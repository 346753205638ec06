// Gettext PO catalogues: writing ours, reading any through libgettextpo.
#include "foundation/po_file.h"

#include <gettext-po.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdlib>

#include "foundation/text_table.h"

// libgettextpo 0.21 keeps a few bytes of every file it parses (and of every msgctxt) after
// po_file_free; leak checking in the sanitizer builds leaves those to it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace qo {

namespace {

void add_string(std::string& out, const char* keyword, std::string_view text) {
  out += keyword;
  out += ' ';
  out += po_quoted(text);
  out += '\n';
}

// Comment text stays on its one line.
std::string one_line(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// The parser reports through callbacks; a fatal one must not return, so it jumps back to read_po.
struct parse_state_t {
  std::string first_error;
  std::jmp_buf fatal;
};
thread_local parse_state_t* parsing = nullptr;

void note(int severity, const char* file, std::size_t line, const char* text) {
  if (severity == PO_SEVERITY_WARNING || !parsing || !parsing->first_error.empty()) return;
  std::string where = file ? file : "";
  if (file && line != std::size_t(-1)) {
    where += ':';
    where += std::to_string(line);
  }
  std::string message = one_line(text ? text : "error");
  while (!message.empty() && message.back() == ' ') message.pop_back();
  parsing->first_error = where.empty() ? message : where + ": " + message;
}

void on_error(int severity, po_message_t, const char* file, std::size_t line, std::size_t, int, const char* text) {
  note(severity, file, line, text);
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(parsing->fatal, 1);
}

void on_error2(int severity, po_message_t, const char* file, std::size_t line, std::size_t, int, const char* text,
               po_message_t, const char*, std::size_t, std::size_t, int, const char*) {
  on_error(severity, nullptr, file, line, 0, 0, text);
}

const po_xerror_handler handler = {on_error, on_error2};

po_file_t read_guarded(const char* path, parse_state_t& state) {
  parsing = &state;
  if (setjmp(state.fatal) != 0) {
    parsing = nullptr;
    return nullptr;
  }
  po_file_t file = po_file_read(path, &handler);
  parsing = nullptr;
  return file;
}

po_header_t header_fields(const char* header) {
  po_header_t fields;
  std::string_view text = header ? header : "";
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    fields.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return fields;
}

// The entries of a parsed file; false with a message for what we cannot take.
bool collect(po_file_t file, po_catalogue_t& out) {
  // The header comes as a copy for the caller to free, whatever its const says.
  const char* header = po_file_domain_header(file, nullptr);
  out.header = header_fields(header);
  std::free(const_cast<char*>(header));
  const std::string* type = out.field("Content-Type");
  if (type && type->find("charset=UTF-8") == std::string::npos && type->find("charset=utf-8") == std::string::npos) {
    out.message = "the catalogue is not in UTF-8 (" + *type + ")";
    return false;
  }
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  bool ok = true;
  while (po_message_t m = po_next_message(it)) {
    const char* context = po_message_msgctxt(m);
    if (po_message_is_obsolete(m) || (!context && po_message_msgid(m)[0] == 0)) continue;
    po_entry_t e;
    e.context = context ? context : "";
    e.id = po_message_msgid(m);
    e.str = po_message_msgstr(m);
    e.fuzzy = po_message_is_fuzzy(m) != 0;
    std::string where = e.context.empty() ? "msgid \"" + one_line(e.id) + "\"" : e.context;
    if (po_message_msgid_plural(m)) {
      out.message = where + ": plural forms are not used here";
      ok = false;
      break;
    }
    if (!valid_utf8(e.context) || !valid_utf8(e.id) || !valid_utf8(e.str)) {
      out.message = where + ": not UTF-8 text";
      ok = false;
      break;
    }
    out.entries.push_back(std::move(e));
  }
  po_message_iterator_free(it);
  return ok;
}

}  // namespace

std::string po_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string write_po(const po_header_t& header, std::span<const po_entry_t> entries) {
  std::string out = "msgid \"\"\nmsgstr \"\"\n";
  for (const auto& [field, value] : header) out += po_quoted(field + ": " + value + "\n") + "\n";
  for (const auto& e : entries) {
    out += '\n';
    if (!e.extracted.empty()) out += "#. " + one_line(e.extracted) + "\n";
    if (!e.reference.empty()) out += "#: " + one_line(e.reference) + "\n";
    if (e.fuzzy) out += "#, fuzzy\n";
    add_string(out, "msgctxt", e.context);
    add_string(out, "msgid", e.id);
    add_string(out, "msgstr", e.str);
  }
  return out;
}

const std::string* po_catalogue_t::field(const std::string& name) const {
  for (const auto& [k, v] : header)
    if (k == name) return &v;
  return nullptr;
}

po_catalogue_t read_po(std::span<const std::uint8_t> bytes, const std::string& name) {
  po_catalogue_t out;
  // The parser reads a path: the bytes are handed over as an anonymous in-memory file.
  int fd = memfd_create("po", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
    if (fd >= 0) ::close(fd);
    out.message = name + ": cannot hand the catalogue to the parser";
    return out;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  parse_state_t state;
  po_file_t file = read_guarded(path.c_str(), state);
  ::close(fd);
  bool ok = file && state.first_error.empty() && collect(file, out);
  if (file) po_file_free(file);
  if (!state.first_error.empty()) {
    // The parser names the file by the path it read; the user knows it by its own name.
    out.message = state.first_error;
    if (out.message.starts_with(path)) out.message = name + out.message.substr(path.size());
  } else if (!file && out.message.empty()) {
    out.message = name + ": cannot be read as a PO catalogue";
  } else if (!ok && !out.message.empty()) {
    out.message = name + ": " + out.message;
  }
  out.ok = ok;
  if (!ok) out.entries.clear();
  return out;
}

}  // namespace qo
