#include "platform/render/FontMap.h"

#include <atomic>
#include <cctype>

namespace platform {

FontMap FontMap::defaults() {
  FontMap m;
  // Metric look-alikes: Liberation matches Arial, Times and Courier width for width; DejaVu Sans descends from the
  // same design family as Verdana; a heavy grotesque like Franklin Gothic Demi is closest to condensed bold DejaVu.
  m.set("Franklin Gothic Demi", { "DejaVu Sans", true, true });
  m.set("Franklin Gothic Medium", { "DejaVu Sans", false, true });
  m.set("Arial", { "Liberation Sans" });
  m.set("Helvetica", { "Liberation Sans" });
  m.set("_sans", { "Liberation Sans" });
  m.set("Verdana", { "DejaVu Sans" });
  m.set("Tahoma", { "DejaVu Sans", false, true });
  m.set("Times New Roman", { "Liberation Serif" });
  m.set("Times", { "Liberation Serif" });
  m.set("_serif", { "Liberation Serif" });
  m.set("Courier New", { "Liberation Mono" });
  m.set("Courier", { "Liberation Mono" });
  m.set("_typewriter", { "Liberation Mono" });
  // Neither Liberation nor DejaVu has the CJK ideographs; WenQuanYi Micro Hei (Debian's fonts-wqy-microhei) is a sans
  // that does.
  m.setGlyphFallback("WenQuanYi Micro Hei");
  return m;
}

std::string FontMap::families(const FontFace& face) const {
  if (m_glyphFallback.empty()) return face.family;
  return face.family + "," + m_glyphFallback;
}

FontMap& FontMap::current() {
  static FontMap map = defaults();
  return map;
}

std::string FontMap::key(std::string_view name) {
  std::string k;
  for (char c : name) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!k.empty() && k.back() == ' ') k.pop_back();
  while (!k.empty() && k.front() == ' ') k.erase(k.begin());
  return k;
}

void FontMap::changed() {
  static std::atomic<uint64_t> serials { 0 };
  m_serial = ++serials;
}

void FontMap::set(std::string_view name, FontFace face) {
  m_faces[key(name)] = std::move(face);
  changed();
}

int FontMap::merge(const Value& table) {
  if (!table.is_object()) return 0;
  int taken = 0;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const Value& e = it.value();
    if (!e.is_object() || !at(e, "family").is_string() || getString(e, "family").empty()) continue;
    set(it.key(), { getString(e, "family"), getBool(e, "bold"), getBool(e, "condensed") });
    ++taken;
  }
  return taken;
}

FontFace FontMap::resolve(std::string_view name) const {
  // A list of names ("Verdana, _sans") takes the first that is known.
  size_t start = 0;
  while (start <= name.size()) {
    size_t comma = name.find(',', start);
    std::string_view part =
        name.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    auto it = m_faces.find(key(part));
    if (it != m_faces.end()) return it->second;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return m_fallback;
}

}  // namespace platform
