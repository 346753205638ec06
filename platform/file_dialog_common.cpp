// Reading a dialog's filter list, the same on every platform.
#include "platform/file_dialog.h"

namespace qo::platform {

std::vector<std::pair<std::string, std::string>> parse_filter(const std::string& filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at < filter.size()) {
    std::size_t tab = filter.find('\t', at);
    if (tab == std::string::npos) tab = filter.size();
    items.push_back(filter.substr(at, tab - at));
    at = tab + 1;
  }
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) pairs.emplace_back(items[i], items[i + 1]);
  return pairs;
}

}  // namespace qo::platform
