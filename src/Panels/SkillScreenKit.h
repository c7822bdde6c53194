#pragma once
// What the skill set screen and the two academies share: reading a catalogue field as shown text, reaching the
// named children of their art, and building a parts table from names made at run time (rows, slots and tabs are
// numbered parts).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Storage/data/Field.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw::skillkit {

// A field as the screens show it: "" for a missing or null field.
inline std::string text(const Field& f) { return f.present() && !f.isNull() ? f.toString() : std::string(); }

inline platform::display::MovieClip* clip(const platform::display::DisplayObjectPtr& object) {
  return dynamic_cast<platform::display::MovieClip*>(object.get());
}

inline platform::display::DisplayObjectPtr child(const platform::display::DisplayObjectPtr& owner,
                                                 std::string_view name) {
  auto* c = dynamic_cast<platform::display::DisplayObjectContainer*>(owner.get());
  return c ? c->getChildByName(name) : nullptr;
}

inline void setText(const platform::display::DisplayObjectPtr& owner, std::string_view name, std::string_view value) {
  if (auto t = std::dynamic_pointer_cast<platform::display::TextField>(child(owner, name))) t->setText(value);
}

// The holder `iconHolder` inside the owner's part of the given name ("iconMC", "iconMC0").
inline std::shared_ptr<platform::display::DisplayObjectContainer> iconHolder(
    const platform::display::DisplayObjectPtr& owner, std::string_view iconMC = "iconMC") {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child(child(owner, iconMC), "iconHolder"));
}

// A parts table whose names live as long as the table (one per screen, made once).
class PartsTable {
 public:
  void add(std::string name, Screen::Kind kind, bool required = Screen::REQUIRED) {
    m_entries.push_back({ std::move(name), kind, required });
  }
  void addNumbered(std::string_view stem, int count, Screen::Kind kind, int first = 0) {
    for (int i = first; i < first + count; ++i) add(std::string(stem) + std::to_string(i), kind);
  }
  // The parts, built once all names are added.
  const std::vector<Screen::Part>& parts() {
    if (m_parts.empty())
      for (const Entry& e : m_entries) m_parts.push_back({ e.name, e.kind, e.required });
    return m_parts;
  }

 private:
  struct Entry {
    std::string name;
    Screen::Kind kind;
    bool required;
  };
  std::vector<Entry> m_entries;
  std::vector<Screen::Part> m_parts;
};

}  // namespace dw::skillkit
