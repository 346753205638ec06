// Reading the desktop's settings: GTK's settings.ini and KDE's kdeglobals, and the environment.
#include "platform/desktop.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace qo::platform {

namespace {

// An unset variable reads as an empty string, so callers test for emptiness instead of null.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// XDG_CONFIG_HOME wins when set, else HOME plus "/.config"; an empty result makes
// desktop_double_click_ms skip both settings files.
std::string config_home() {
  std::string xdg = env("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg;
  std::string home = env("HOME");
  return home.empty() ? "" : home + "/.config";
}

// The integer value of key in an ini-style file, in any section; 0 when absent.
int ini_number(const std::string& path, std::string_view key) {
  // A missing or unreadable file yields no lines and so 0. Section headers never match a key, so
  // the first matching line of any section wins.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string_view name(line.data(), eq);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name != key) continue;
    // atoi skips blanks after '='; a non-numeric value gives 0, which callers read as absent.
    return std::atoi(line.c_str() + eq + 1);
  }
  return 0;
}

}  // namespace

int desktop_double_click_ms() {
  std::string config = config_home();
  int ms = 0;
  if (!config.empty()) {
    ms = is_kde_session() ? ini_number(config + "/kdeglobals", "DoubleClickInterval") : 0;
    if (ms <= 0) ms = ini_number(config + "/gtk-3.0/settings.ini", "gtk-double-click-time");
  }
  // Values outside 100 to 5000 fall back, so 50 or 9000 both give 400.
  return ms >= 100 && ms <= 5000 ? ms : 400;
}

int desktop_double_click_distance() { return double_click_distance; }

int desktop_scale_factor() {
  // Empty or non-numeric text gives 0; "2" gives 2, and "32" is out of range and gives 0.
  int s = std::atoi(env("GDK_SCALE").c_str());
  return s >= 1 && s <= 16 ? s : 0;
}

bool is_kde_session() {
  if (env("KDE_FULL_SESSION") == "true") return true;
  std::string desktop = env("XDG_CURRENT_DESKTOP");
  return desktop.find("KDE") != std::string::npos;
}

}  // namespace qo::platform
