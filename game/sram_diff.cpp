// The SRAM comparison tests.
#include "game/sram_diff.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/system.h"
#include "game/data.h"
#include "game/game_tables.h"
#include "game/save_layout.h"
#include "game/sram.h"

namespace navero_edit {

namespace {

// The slot's fields whose meaning is not known, compared on their own.
constexpr const char* unknown_fields[] = {"unk1", "unk2", "unk3", "generals", "rulers"};

// Linear search of the slot table by name; null when no row has that name, and the caller then
// skips it.
const field_t* slot_field(const char* name) {
  for (const field_t& f : slot_fields().fields())
    if (!std::strcmp(f.name, name)) return &f;
  return nullptr;
}

int location_value(const std::uint8_t* slot, int l) {
  // Bits 0-14 of location record l; the flag in bit 15 is left out of the comparison.
  return int(get_field(save::locations.at(slot, l), save::location_value));
}

void test_all_fields(const std::uint8_t* a, const std::uint8_t* b) {
  qo::print("diff of SRAM");
  // Prints every slot field, equal ones with "no difference!", over the 3864 bytes before the
  // checksum.
  diff_fields(a, b, compared_slot_bytes, slot_fields());
  qo::print("\n");
}

void test_unknown_fields(const data_t& data, const std::uint8_t* a, const std::uint8_t* b) {
  qo::print("diff of SRAM (unknown data only)\n");
  for (const char* name : unknown_fields) {
    const field_t* field = slot_field(name);
    if (!field) continue;
    const field_t& f = *field;
    qo::print("%s", f.name);
    qo::print("[%i]\n", int(f.count));
    // Compared byte by byte as raw elements, without names.
    diff_elements(a + f.offset, b + f.offset, f.size, f.count);
  }
  qo::print("location_flags\n");
  image_t image = data.image();
  bool any = false;
  for (int l = 0; l < tables::locations; ++l) {
    int va = location_value(a, l), vb = location_value(b, l);
    if (va == vb) continue;
    any = true;
    // With a ROM the location's name labels the line, otherwise its index does.
    if (data.rom_loaded()) qo::print("\t%-12s :", location_name(l, image).c_str());
    else qo::print("\t%2i: ", l);
    qo::print("%i - %i\n", va, vb);
  }
  if (!any) qo::print("\tno difference!\n");
  qo::print("\n");
}

}  // namespace

namespace {

// A text from a save or a ROM on one line: control characters and backslashes as "\xNN".
std::string one_line(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // A newline becomes \x0a and a backslash \x5c, so every escape in the output stands for an
    // escaped byte and each text stays on one line.
    if (u < 0x20 || u == 0x7F || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// For each differing element prints its index and a's bytes in hex, then a line with b's bytes
// only where they differ and two spaces where they match, so columns align: a 12 34 against b 12
// 35 prints 1234, then two spaces and 35.
bool elements(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t size, std::uint32_t count,
              const std::function<std::string(std::uint32_t)>& name) {
  bool equal = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* ea = a + std::size_t(i) * size;
    const std::uint8_t* eb = b + std::size_t(i) * size;
    if (std::memcmp(ea, eb, size) == 0) continue;
    equal = false;
    std::string line = "\t";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-4i: ", int(i));
    line += buf;
    for (std::uint32_t k = 0; k < size; ++k) {
      std::snprintf(buf, sizeof buf, "%02x", ea[k]);
      line += buf;
    }
    // An empty name adds nothing to the line.
    if (name) {
      std::string n = name(i);
      if (!n.empty()) line += "  " + one_line(n);
    }
    line += "\n\t    : ";
    for (std::uint32_t k = 0; k < size; ++k) {
      if (ea[k] != eb[k]) {
        std::snprintf(buf, sizeof buf, "%02x", eb[k]);
        line += buf;
      } else {
        line += "  ";
      }
    }
    line += '\n';
    qo::print_text(line);
  }
  return equal;
}

// Only rows of type char are compared as text.
bool is_text(const field_t& f) { return std::strcmp(f.type, "char") == 0; }

void print_heading(const field_t& f) {
  qo::print("%s %s", f.type, f.name);
  if (f.count > 1) qo::print("[%i]", int(f.count));
  qo::print("\n");
}

}  // namespace

bool diff_elements(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t size, std::uint32_t count) {
  // No namer here, so lines carry only indices and bytes.
  bool equal = elements(a, b, size, count, {});
  if (equal) qo::print("\tno difference!\n");
  return equal;
}

// Unlike diff_fields, prints nothing for equal fields and gives each differing field a heading, so
// the output is empty when the blocks match.
bool diff_changed_fields(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t length, const field_table_t& table,
                         const element_namer_t& namer) {
  bool equal = true;
  for (const field_t& f : table.fields()) {
    const std::uint8_t* fa = a + f.offset;
    const std::uint8_t* fb = b + f.offset;
    const std::uint32_t bytes = f.size * f.count;
    if (is_text(f)) {
      // The text before its zero byte, which may lie past the field but never past the block.
      std::uint32_t room = f.offset < length ? length - f.offset : 0;
      std::string ta = field_text(fa, room), tb = field_text(fb, room);
      if (ta == tb) continue;
      print_heading(f);
      qo::print("\t%s\n\t%s\n", one_line(ta).c_str(), one_line(tb).c_str());
    } else {
      if (std::memcmp(fa, fb, bytes) == 0) continue;
      print_heading(f);
      if (f.inner) {
        qo::print("[%i]\n", int(bytes));
        // The inner field's bytes, e.g. the party's 69, become the nested block; the nested result
        // is not used, as the outer memcmp has already found a difference.
        diff_changed_fields(fa, fb, bytes, *f.inner, namer);
      } else {
        std::function<std::string(std::uint32_t)> name;
        // The lambda holds f by reference and is called only inside elements below, while f is
        // alive.
        if (namer) name = [&](std::uint32_t i) { return namer(f, i); };
        elements(fa, fb, f.size, f.count, name);
      }
    }
    equal = false;
  }
  return equal;
}

// Prints every field, equal ones included, and recurses into nested tables; true only when all
// fields match.
bool diff_fields(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t length, const field_table_t& table) {
  qo::print("[%i]\n", int(length));
  bool equal = true;
  for (const field_t& f : table.fields()) {
    print_heading(f);
    const std::uint8_t* fa = a + f.offset;
    const std::uint8_t* fb = b + f.offset;
    bool same;
    if (is_text(f)) {
      // The text before its zero byte, which may lie past the field but never past the block.
      std::uint32_t room = f.offset < length ? length - f.offset : 0;
      std::string ta = field_text(fa, room), tb = field_text(fb, room);
      same = ta == tb;
      if (same) qo::print("\tno difference!\n");
      else qo::print("\t%s\n\t%s\n", ta.c_str(), tb.c_str());
    } else if (f.inner) {
      same = diff_fields(fa, fb, f.size * f.count, *f.inner);
    } else {
      same = diff_elements(fa, fb, f.size, f.count);
    }
    equal = equal && same;
  }
  return equal;
}

element_namer_t rom_element_namer(image_t image, const std::uint8_t* slot) {
  // Captures the image view and the slot pointer, so the slot's bytes must outlive the namer.
  return [image, slot](const field_t& f, std::uint32_t i) -> std::string {
    if (!std::strcmp(f.name, "status")) {
      // The first byte of a status record is the character index; indices past the character table
      // get no name.
      int c = slot[f.offset + f.size * i];
      return c < tables::characters.count ? read_character(image, c).name : std::string();
    }
    // Provinces and locations are named by element index alone.
    if (!std::strcmp(f.name, "province")) return province_name(image, int(i));
    if (!std::strcmp(f.name, "location")) return location_name(int(i), image);
    return {};
  };
}

bool diff_sram_files(const std::uint8_t* a, const std::uint8_t* b, int slot, image_t image) {
  bool equal = true;
  for (int s = 0; s < 2; ++s) {
    // A negative slot compares both slots; 0 or 1 compares only that one.
    if (slot >= 0 && s != slot) continue;
    const std::uint8_t* sa = a + s * slot_bytes;
    const std::uint8_t* sb = b + s * slot_bytes;
    element_namer_t namer;
    // Names are added only when an image is given.
    if (!image.empty()) namer = rom_element_namer(image, sa);
    // The slot's heading goes first, so its lines are gathered before it is known to differ.
    std::string text;
    bool same;
    {
      // Output inside this scope goes to the capture, so nothing prints for an equal slot.
      qo::output_capture_t lines;
      same = diff_changed_fields(sa, sb, compared_slot_bytes, slot_fields(), namer);
      text = lines.text();
    }
    if (same) continue;
    equal = false;
    // The heading comes before the captured lines.
    qo::print("slot %i\n", s);
    qo::print_text(text);
  }
  return equal;
}

bool run_sram_test(data_t& data, int test, const char* text) {
  if (test == 0 || test == 1) {
    if (!data.sram) {
      qo::print("can't do diff: no SRAM data loaded\n\n");
      return false;
    }
    // Always the file's two slots, whichever slot is selected.
    const std::uint8_t* a = data.sram;
    // Compares slot 0 with slot 1 of the loaded file, not two files.
    const std::uint8_t* b = data.sram + slot_bytes;
    if (test == 0) test_all_fields(a, b);
    else test_unknown_fields(data, a, b);
    return true;
  }
  // Test 2 does nothing and reports success.
  if (test == 2) return true;
  qo::print("no implementation for test: %i, \"%s\"\n\n", test, text ? text : "");
  return false;
}

}  // namespace navero_edit
