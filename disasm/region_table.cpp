// The 74 regions: resident native code, resident bytecode, and the overlays with their nesting.
#include "disasm/region_table.h"

namespace qo {
namespace {
// N rows are run through native_pass by region_pass; B rows go through bytecode_pass, which starts
// each function on the 65816 entry sequence.
constexpr auto N = region_kind_t::native;
// offset is where a row starts in the image and address where it runs; root covers offset $08000
// for 11045 ($2B25) bytes at $7E2000, so root.native starts right after it at offset $0AB25 and
// $7E4B25, the address that the jsr $4B25 in vm_entry_sequence reaches from bank $7E; movl and
// movl.native follow each other the same way at $7E70B9.
constexpr auto B = region_kind_t::bytecode;
}  // namespace

// clang-format off
constexpr std::array<region_t, region_count> region_rows{{
  // tabs heading                 name                        kind offset   length address   overlays
  {1, "bios",                   "bios.code0.reset",           N, 0x00000,   156, 0x008000, {}},
  {0, nullptr,                  "bios.code1",                 N, 0x000A0,  5285, 0x0080A0, {}},
  {0, nullptr,                  "bios.code2.decompress",      N, 0x016BC,   361, 0x0096BC, {}},
  {0, nullptr,                  "bios.code3.decompress_f1",   N, 0x01847,    38, 0x009847, {}},
  {0, nullptr,                  "bios.code4.decompress_f2",   N, 0x0188F,    42, 0x00988F, {}},
  {0, nullptr,                  "bios.code5",                 N, 0x01965,  1643, 0x009965, {}},
  {0, nullptr,                  "bios.code6.vm",              N, 0x01FD0,  1690, 0x009FD0, {}},
  {0, nullptr,                  "bios.code7.vm_long",         N, 0x0286A,    24, 0x00A86A, {}},
  {0, nullptr,                  "bios.code8.vm_long_ops",     N, 0x028E2,   916, 0x00A8E2, {}},
  {0, nullptr,                  "bios.code9",                 N, 0x02C76,  2856, 0x00AC76, {}},
  {1, "root",                   "root",                       B, 0x08000, 11045, 0x7E2000, {}},
  {2, "native",                 "root.native",                N, 0x0AB25,  1177, 0x7E4B25, {}},
  {1, "i",                      "iovl",                       B, 0x162E4,  3441, 0x7E6000, {"iovl"}},
  {1, "m",                      "movl",                       B, 0x1C62A,  4281, 0x7E6000, {"movl"}},
  {2, "native",                 "movl.native",                N, 0x1D6E3,  1045, 0x7E70B9, {"movl"}},
  {2, "s",                      "sovl",                       B, 0x23F8A,  3336, 0x7E8800, {"movl", "sovl"}},
  {3, "sen 1",                  "senovl1",                    B, 0x4A516,  2726, 0x7E9800, {"movl", "sovl", "senovl1"}},
  {3, "sen 2",                  "senovl2",                    B, 0x4B23A,  6964, 0x7E9800, {"movl", "sovl", "senovl2"}},
  {4, "ssen 1, 2, 3",           "ssenovl1",                   B, 0x4DE50,  8302, 0x7EB800, {"movl", "sovl", "senovl2", "ssenovl1"}},
  {0, nullptr,                  "ssenovl2",                   B, 0x50066,  5214, 0x7EB800, {"movl", "sovl", "senovl2", "ssenovl2"}},
  {0, nullptr,                  "ssenovl3",                   B, 0x51608,  1344, 0x7EB800, {"movl", "sovl", "senovl2", "ssenovl3"}},
  {3, "sen 3",                  "senovl3",                    B, 0x4D1AA,  2609, 0x7E9800, {"movl", "sovl", "senovl3"}},
  {3, "sssen 1, 2, 3, 4, 5",    "sssenovl1",                  B, 0x51B86,  2537, 0x7ED000, {"movl", "sovl", "sssenovl1"}},
  {0, nullptr,                  "sssenovl2",                  B, 0x526AE,  3064, 0x7ED000, {"movl", "sovl", "sssenovl2"}},
  {0, nullptr,                  "sssenovl3",                  B, 0x534A0,  4086, 0x7ED000, {"movl", "sovl", "sssenovl3"}},
  {0, nullptr,                  "sssenovl4",                  B, 0x545DA,  3348, 0x7ED000, {"movl", "sovl", "sssenovl4"}},
  {0, nullptr,                  "sssenovl5",                  B, 0x554F8,  1696, 0x7ED000, {"movl", "sovl", "sssenovl5"}},
  {2, "mm",                     "mmovl0",                     B, 0x41D68,  2080, 0x7EA400, {"movl", "mmovl0"}},
  {0, nullptr,                  "mmovl1",                     B, 0x42730,   394, 0x7EAF00, {"movl", "mmovl0", "mmovl1"}},
  {0, nullptr,                  "mmovl2",                     B, 0x429BA,   818, 0x7EAF00, {"movl", "mmovl0", "mmovl2"}},
  {0, nullptr,                  "mmovl3",                     B, 0x42F76,   127, 0x7EAF00, {"movl", "mmovl0", "mmovl3"}},
  {0, nullptr,                  "mmovl4",                     B, 0x43024,   640, 0x7EAF00, {"movl", "mmovl0", "mmovl4"}},
  {0, nullptr,                  "mmovl5",                     B, 0x43418,   434, 0x7EAF00, {"movl", "mmovl0", "mmovl5"}},
  {0, nullptr,                  "mmovl6",                     B, 0x43724,   476, 0x7EAF00, {"movl", "mmovl0", "mmovl6"}},
  {0, nullptr,                  "mmovl7",                     B, 0x439E2,  1274, 0x7EAF00, {"movl", "mmovl0", "mmovl7"}},
  {0, nullptr,                  "mmovl8",                     B, 0x44296,  5410, 0x7EAF00, {"movl", "mmovl0", "mmovl8"}},
  {0, nullptr,                  "mmovl9",                     B, 0x45D56,   670, 0x7EAF00, {"movl", "mmovl0", "mmovl9"}},
  {3, "ms",                     "msovl0",                     B, 0x462E0,  1238, 0x7ECA00, {"movl", "mmovl0", "msovl0"}},
  {0, nullptr,                  "msovl1",                     B, 0x46974,  1306, 0x7ED400, {"movl", "mmovl0", "msovl1"}},
  {0, nullptr,                  "msovl2",                     B, 0x4796E,  1192, 0x7ED400, {"movl", "mmovl0", "msovl2"}},
  {0, nullptr,                  "msovl3",                     B, 0x480EC,  2366, 0x7ED400, {"movl", "mmovl0", "msovl3"}},
  {0, nullptr,                  "msovl4",                     B, 0x49040,  1860, 0x7ED400, {"movl", "mmovl0", "msovl4"}},
  {0, nullptr,                  "msovl5",                     B, 0x49F28,  1160, 0x7ED400, {"movl", "mmovl0", "msovl5"}},
  {2, "n",                      "novl",                       B, 0x1E860,  4623, 0x7E8800, {"movl", "novl"}},
  {0, nullptr,                  "novl1",                      B, 0x28F96,  1820, 0x7EC000, {"movl", "novl", "novl1"}},
  {2, "d",                      "dovl",                       B, 0x202FC,  8387, 0x7E8800, {"movl", "dovl"}},
  {0, nullptr,                  "dovl1",                      B, 0x3F9D2,  4440, 0x7EC000, {"movl", "dovl1"}},
  {2, "k",                      "kovl",                       B, 0x2DF3A,  7938, 0x7EB800, {"movl", "kovl"}},
  {2, "j",                      "jovl",                       B, 0x2281A,  4096, 0x7E8800, {"movl", "jovl"}},
  {0, nullptr,                  "jovl1",                      B, 0x301B2,  1120, 0x7EA400, {"movl", "jovl1"}},
  {0, nullptr,                  "jovl2",                      B, 0x309C6,  5412, 0x7EA400, {"movl", "jovl2"}},
  {2, "km",                     "kmovl1",                     B, 0x32130,    46, 0x7EBB80, {"movl", "kmovl1"}},
  {0, nullptr,                  "kmovl2",                     B, 0x34AD0,    46, 0x7EBB80, {"movl", "kmovl2"}},
  {0, nullptr,                  "kmovl3",                     B, 0x375F0,    50, 0x7EBB80, {"movl", "kmovl3"}},
  {0, nullptr,                  "kmovl4",                     B, 0x3A144,    46, 0x7EBB80, {"movl", "kmovl4"}},
  {0, nullptr,                  "kmovl5",                     B, 0x3CDBE,    46, 0x7EBB80, {"movl", "kmovl5"}},
  {2, "c",                      "covl1",                      B, 0x24CB2,   331, 0x7EC000, {"movl", "covl1"}},
  {0, nullptr,                  "covl2",                      B, 0x24FC0,  1173, 0x7EC000, {"movl", "covl2"}},
  {0, nullptr,                  "covl3",                      B, 0x25506,  1744, 0x7EC000, {"movl", "covl3"}},
  {0, nullptr,                  "covl4",                      B, 0x25DEA,  1448, 0x7EC000, {"movl", "covl4"}},
  {0, nullptr,                  "covl5",                      B, 0x2652A,  1826, 0x7EC000, {"movl", "covl5"}},
  {0, nullptr,                  "covl6",                      B, 0x26C7E,  2175, 0x7EC000, {"movl", "covl6"}},
  {0, nullptr,                  "covl7",                      B, 0x27666,  4772, 0x7EC000, {"movl", "covl7"}},
  {2, "cs",                     "csovl",                      B, 0x2A166,  4094, 0x7ED000, {"movl", "csovl"}},
  {2, "a",                      "aovl",                       B, 0x2B796,  7943, 0x7EB800, {"movl", "aovl"}},
  {1, "h",                      "hovl",                       B, 0x1E6C4,   276, 0x7E6000, {"hovl"}},
  {2, "hm",                     "hmovl",                      B, 0x55DB0, 12197, 0x7E7200, {"hovl", "hmovl"}},
  {3, "h i, e, u, c, k",        "hiovl",                      B, 0x5A4BC,  3433, 0x7EC000, {"hovl", "hmovl", "hiovl"}},
  {0, nullptr,                  "heovl",                      B, 0x5B36A,  2482, 0x7EC000, {"hovl", "hmovl", "heovl"}},
  {0, nullptr,                  "huovl",                      B, 0x5BF32,  5397, 0x7EC000, {"hovl", "hmovl", "huovl"}},
  {0, nullptr,                  "hcovl",                      B, 0x5D760,  1347, 0x7EC000, {"hovl", "hmovl", "hcovl"}},
  {0, nullptr,                  "hkovl",                      B, 0x5DCCE,  3318, 0x7EC000, {"hovl", "hmovl", "hkovl"}},
  {1, "opening and ending",     "opening",                    B, 0x5E9E0,  4656, 0x7E6000, {"opening"}},
  {0, nullptr,                  "endovl",                     B, 0x60D48,  4766, 0x7E6000, {"endovl"}},
}};
// clang-format on

constexpr bool regions_inside_image() {
  // Each row must end at or before offset $100000; endovl, the row starting furthest in, ends at
  // $60D48 + 4766 = $61FE6.
  for (const auto& r : region_rows)
    if (r.offset + r.length > 0x100000) return false;
  return true;
}
// A row running past the bound stops the build; the check is against this constant only, not
// against the size of the image a run loads.
static_assert(regions_inside_image());

// Row order matters to its users: overlay_names lists overlays in the order rows first name them,
// and the overlays of a row run outermost to innermost, so innermost_overlay takes the last one,
// e.g. "sssenovl3" for that row, while rows with no overlays are resident and always collected.
// collect_names copies the list of the row whose name matches, so "ssenovl1" scopes movl, sovl,
// senovl2 and ssenovl1. Many rows share a run address, such as iovl, movl, hovl, opening and
// endovl at $7E6000; the collector keeps a name there when any in-scope row holds it, before
// out-of-scope rows are checked.
const std::array<region_t, region_count> regions = region_rows;

}  // namespace qo
