// Form helpers of the editor pages: rows of a label and a field, placed by one layout record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/box.h"
#include "gui/dropbox.h"
#include "gui/edit_text.h"
#include "gui/element.h"
#include "gui/region.h"
#include "gui/slider.h"
#include "gui/text.h"

namespace navero_edit {

struct form_layout {
  std::int32_t x = 8, y = 8;  // not read by the helpers
  std::int32_t row_height = 14;
  std::int32_t label_width = 50;
  std::int32_t field_width = 96;
  std::int32_t gap = 4;
  bool framed = false;
};

struct number_spec {
  std::string label;
  float minimum = 0, maximum = 0;
  float default_value = 0;
  bool integer = true;
  std::int32_t id = 0;
};

// One number field: its label, an editable box and the drag region over it.
struct numeric_t {
  numeric_t();
  numeric_t(const numeric_t&) = delete;
  numeric_t& operator=(const numeric_t&) = delete;

  qo::gui::text_t* label = nullptr;
  const char* format = nullptr;  // null: "%i"
  int base = 10;
  qo::gui::region_t* region = nullptr;
  qo::gui::edit_text_t* box = nullptr;
  qo::gui::notifier_t* owner = nullptr;
  qo::gui::notifier_fp_t<numeric_t> notifier;

  void on_event(qo::gui::element_t* source, int code);
};

// Two number fields under one label, with "/" between them.
struct numeric_pair_t {
  numeric_pair_t();
  numeric_pair_t(const numeric_pair_t&) = delete;
  numeric_pair_t& operator=(const numeric_pair_t&) = delete;

  qo::gui::text_t* label = nullptr;
  const char* format = nullptr;
  int base = 10;
  qo::gui::region_t* region = nullptr;
  qo::gui::edit_text_t* box = nullptr;
  qo::gui::notifier_fp_t<numeric_pair_t> notifier;
  qo::gui::notifier_t* owner = nullptr;
  const char* format2 = nullptr;
  int base2 = 10;
  qo::gui::region_t* region2 = nullptr;
  qo::gui::edit_text_t* box2 = nullptr;
  qo::gui::notifier_fp_t<numeric_pair_t> notifier2;

  void on_event(qo::gui::element_t* source, int code);
};

using container_t = qo::gui::element_container_t;

qo::gui::text_t* add_label(qo::gui::text_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text);
qo::gui::text_t* add_heading(qo::gui::text_t*& out, const form_layout& f, container_t* c, int x, int y,
                             const char* text);
// The label and the value text (returned through out).
qo::gui::text_t* add_value(qo::gui::text_t*& out, const form_layout& f, container_t* c, int x, int y, const char* text);
// out: the value text; its only child is the dropbox.
qo::gui::dropbox_t* add_choice(qo::gui::text_t*& out, const form_layout& f, container_t* c, int x, int y,
                               const char* text, qo::gui::notifier_t* notifier, int id);
void add_number(numeric_t& out, const form_layout& f, container_t* c, int x, int y, const number_spec& spec);
void add_number_pair(numeric_pair_t& out, const form_layout& f, container_t* c, int x, int y, const number_spec& first,
                     const number_spec& second, qo::gui::notifier_t* owner);
qo::gui::slider_t* add_slider(qo::gui::slider_t*& out, const form_layout& f, container_t* c, int x, int y,
                              const char* text, qo::gui::notifier_t* notifier, int id, const char* slider_text);
// out: the 16 boxes.
void add_swatches(std::vector<qo::gui::box_t*>& out, const form_layout& f, container_t* c, int x, int y,
                  const char* text);
void add_value_triple(qo::gui::text_t* (&out)[3], const form_layout& f, container_t* c, int x, int y);

// Shows a value from the program: no notification.
void set_number(numeric_t& n, float value);
void set_number(numeric_pair_t& n, float first, float second);
// Shows a text (and colour) from the program; redraws only what changed.
void show(qo::gui::text_t* t, const std::string& text);
void show(qo::gui::text_t* t, const std::string& text, const qo::gui::colour_t& colour);

// The value in a number format (null: "%i").
std::string format_number(const char* format, float value);

}  // namespace navero_edit
