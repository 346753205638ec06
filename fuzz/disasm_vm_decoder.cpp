// Fuzzes the bytecode decoder: every instruction of an arbitrary buffer, reads stay inside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "disasm/vm_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<std::uint8_t> image(data + 1, data + size);
  qo::disasm_options_t options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) != 0};
  qo::name_map_t func{{0x7E8010, "f"}}, names{{0x7E1234, "d"}}, labels{{0x7E8020, "l"}}, sysops{{3, "wait"}};
  qo::vm_decoder_t vm(options, func, names, labels, image);
  vm.sysop_map = &sysops;
  vm.pc = data[0] & 0x80 ? 0x7E8000 : 0x018000;
  std::string line;
  for (std::size_t at = 0; at < image.size();) {
    int length = qo::decode_vm_op(vm, at, line);
    at += length > 0 ? std::size_t(length) : 1;  // step over what cannot be decoded
  }
  return 0;
}
