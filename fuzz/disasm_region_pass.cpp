// Fuzzes both region passes over an arbitrary image, with names that land on its instructions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "disasm/disasm_context.h"
#include "disasm/region_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::vector<std::uint8_t> image(data + 4, data + size);
  qo::disasm_t d(image);
  const std::uint32_t base = data[0] & 1 ? 0x7E2000 : 0x008000;
  for (std::size_t i = 0; i < image.size() && i < 64; i += 1 + data[1] % 8) {
    d.label_map[base + std::uint32_t(i)] = "l" + std::to_string(i);
    d.comment_map[base + std::uint32_t(i) + 1] = "a\n\nb";
    d.func_map[base + std::uint32_t(i) + 2] = "f_x";
  }
  d.cpu.p.unpack(data[2]);
  std::string out;
  const std::size_t end = data[3] & 1 ? image.size() : image.size() / 2;
  const int budget = 1 + (data[3] >> 1) * 64;
  d.cpu.pc = base;
  qo::native_pass(d, 0, end, out, budget);
  d.vm.pc = base;
  qo::bytecode_pass(d, 0, end, out, budget);
  d.vm.pc = base;
  qo::bytecode_pass(d, end, end, out, 64);  // a region of length 0 runs on the budget
  return 0;
}
