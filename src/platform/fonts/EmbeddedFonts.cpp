/*
 * Keeps the names of embedded fonts in one list for the whole process, created on first use and
 * kept in the order of adding; a name already present is not added again.
 */
#include "platform/fonts/EmbeddedFonts.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<std::string>& fonts() {
  static std::vector<std::string> all;
  return all;
}
}  // namespace

const std::vector<std::string>& EmbeddedFonts::list() { return fonts(); }

bool EmbeddedFonts::has(std::string_view name) {
  return std::find(fonts().begin(), fonts().end(), name) != fonts().end();
}

void EmbeddedFonts::add(std::string name) {
  if (!has(name)) fonts().push_back(std::move(name));
}

void EmbeddedFonts::reset() { fonts().clear(); }

}  // namespace platform
