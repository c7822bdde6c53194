#pragma once
// Which installed font draws a font name of the art. The art names fonts of other machines ("Franklin Gothic Demi",
// "Arial", "Verdana", "_sans"); each maps to an installed family of the same metrics class, with a weight and a
// width, so that text wraps where it did. The table is a setting: defaults() holds the stock mapping, a JSON object
// { "Arial": { "family": "Liberation Sans" }, "Franklin Gothic Demi": { "family": "DejaVu Sans", "bold": true,
// "condensed": true } } overrides or adds entries. Names compare without letter case. A character that the face has no
// glyph for (the CJK element marks of the battle pickers, for one) is drawn by the glyph fallback, a font installed
// with the client (scripts/install-deps.sh), before fontconfig looks further.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace platform {

struct FontFace {
  std::string family;
  bool bold { false };  // drawn bold even when the text is not
  bool condensed { false };
  bool operator==(const FontFace&) const = default;
};

class FontMap {
 public:
  static FontMap defaults();

  void set(std::string_view name, FontFace face);
  // Adds or replaces entries from a JSON object as above; entries that are not objects with a text family are
  // skipped. Returns how many were taken.
  int merge(const Value& table);
  // The face for a font name; unknown names get the fallback.
  FontFace resolve(std::string_view name) const;
  void setFallback(FontFace face) {
    m_fallback = std::move(face);
    changed();
  }
  const FontFace& fallback() const { return m_fallback; }
  // The families that draw what a face lacks, as a Pango family list ("" for none); families(face) is the list a
  // layout asks for: the face's family, then these.
  void setGlyphFallback(std::string families) {
    m_glyphFallback = std::move(families);
    changed();
  }
  const std::string& glyphFallback() const { return m_glyphFallback; }
  std::string families(const FontFace& face) const;

  // The table the renderer and the text measurer use.
  static FontMap& current();

  // Changes with every change of a table (no two tables' changes give the same figure), so that what was worked out
  // from a table (the measurer's font descriptions) can tell whether it still holds.
  uint64_t serial() const { return m_serial; }

 private:
  void changed();
  static std::string key(std::string_view name);
  std::map<std::string, FontFace> m_faces;
  FontFace m_fallback { "Liberation Sans", false, false };
  std::string m_glyphFallback;
  uint64_t m_serial { 0 };
};

}  // namespace platform
