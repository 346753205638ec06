// The console reports of the Print menu.
#pragma once
#include <string>

namespace navero_edit {

struct data_t;

// Prints report `number` (0-66) with an optional filter text (report 10).
// True when the report was printed; false after a "can't print" or
// "no implementation" message.
bool print_report(data_t& data, int number, const char* filter = nullptr);
// True when `number` names a report; the numbers in ranges ("0-14, 27, ...") for messages.
bool report_exists(int number);
std::string report_numbers();
// Report 10: the equipment, filtered by "type=...;" and/or "class=...;".
void print_equipment(data_t& data, const char* filter);
// Reports 14-66: the string tables of one group; false when the number names none.
bool print_string_report(data_t& data, int number);

}  // namespace navero_edit
