// The string-table reports: relative groups and overlay groups.
#include <cstring>
#include <iterator>
#include <string>

#include "foundation/system.h"
#include "game/data.h"
#include "game/game_text.h"
#include "game/reports.h"

namespace navero_edit {

namespace {

// Maps a report number to a string-table group; overlay chooses whether the group's tables come
// from overlay_tables or relative_tables.
struct string_report_t {
  int number;
  const char* group;
  bool overlay;
};

// clang-format off
constexpr string_report_t string_reports[] = {
  {14, "root",    false},
  {27, "covl7",   false},
  {40, "mmovl0",  true},
  {50, "msovl0",  false},
  {51, "msovl1",  false},
  {52, "ms2ovl",  false},
  {53, "ms3ovl",  false},
  {54, "ms4ovl",  false},
  {55, "ms5ovl",  false},
  {65, "opening", true},
  {66, "endovl",  true},
};
// clang-format on

}  // namespace

bool report_exists(int number) {
  // Every number below the first string report, 0-13, is one of print_report's fixed reports.
  if (number >= 0 && number < string_reports[0].number) return true;
  for (const auto& r : string_reports) {
    if (r.number == number) return true;
  }
  return false;
}

std::string report_numbers() {
  std::string text;
  const int last = string_reports[std::size(string_reports) - 1].number;
  for (int n = 0; n <= last; ++n) {
    // Only the start of each run of existing numbers passes; the run is then extended to its end,
    // so the full list reads "0-14, 27, 40, 50-55, 65, 66".
    if (!report_exists(n) || report_exists(n - 1)) continue;
    int end = n;
    while (report_exists(end + 1)) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
    // A two-number run is written as a pair, a longer one as a range.
    if (end > n) text += (end == n + 1 ? ", " : "-") + std::to_string(end);
  }
  return text;
}

bool print_string_report(data_t& data, int number) {
  const string_report_t* report = nullptr;
  for (const auto& r : string_reports) {
    if (r.number == number) report = &r;
  }
  if (!report) return false;
  image_t image = data.image();
  qo::print("string tables from %s:\n", report->group);
  if (report->overlay) {
    for (const auto& table : overlay_tables()) {
      if (std::strcmp(table.group, report->group) != 0) continue;
      // A null heading, as on the first endovl table, prints nothing before the entries.
      if (table.heading) qo::print_text(table.heading);
      print_overlay_table(image, table);
    }
  } else {
    for (const auto& table : relative_tables()) {
      if (std::strcmp(table.group, report->group) == 0) print_relative_table(image, table);
    }
  }
  return true;
}

}  // namespace navero_edit
