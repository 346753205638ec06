// Fuzzes the 65816 decoder: every instruction of an arbitrary buffer, reads stay inside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "disasm/cpu_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::vector<std::uint8_t> image(data + 2, data + size);  // exact size, so overreads are caught
  qo::disasm_options_t options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) != 0};
  qo::name_map_t func{{0x8010, "f"}}, names{{0x12, "dp"}, {0x7E1234, "%s%n"}}, labels{{0x8020, "l"}};
  qo::cpu_decoder_t cpu(options, func, names, labels, image);
  cpu.p.unpack(data[1]);
  cpu.db = data[0] & 0x80 ? 0x7E : 0;
  cpu.pc = 0x8000;
  std::string line;
  for (std::size_t at = 0; at < image.size();) {
    int length = qo::decode_op(cpu, at, line);
    if (length < 1 || length > 4) __builtin_trap();
    at += std::size_t(length);
  }
  return 0;
}
