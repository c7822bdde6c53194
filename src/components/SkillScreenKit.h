#pragma once
// What the skill set screen and the two academies share: reading a catalogue field as shown text, reaching the
// named children of their art, and building a parts table from names made at run time (rows, slots and tabs are
// numbered parts).
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Storage/SkillLibrary.h"
#include "Storage/data/Field.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {
class main;
}

namespace dw::skillkit {

// A field as the screens show it: "" for a missing or null field.
inline std::string text(const Field& f) { return f.present() && !f.isNull() ? f.toString() : std::string(); }

// Lower case, for the searches.
inline std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A list of ids from its text joined by ","; empty entries are skipped ("" is no id at all).
inline std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find(',', start), text.size());
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

inline std::string join(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& id : list) out += (out.empty() ? "" : ",") + id;
  return out;
}

// The ids of the skill records ({`id`, `type` 1 buff or 2 debuff, `cat` 1 offense or 2 defense}) of one type and
// category, in the records' order; the figures match by value, so 1 and "1" alike.
inline std::vector<std::string> idsOfTypeAndCategory(const platform::Value& records, bool buff, bool offense) {
  std::vector<std::string> out;
  if (!records.is_array()) return out;
  for (const platform::Value& record : records) {
    if (platform::toInt(platform::at(record, "type")) != (buff ? 1 : 2) ||
        platform::toInt(platform::at(record, "cat")) != (offense ? 1 : 2))
      continue;
    const std::string id = platform::getString(record, "id");
    if (!id.empty()) out.push_back(id);
  }
  return out;
}

// The art of an external screen's movie, as the screen kit takes it.
inline Screen::Art containerOf(const std::shared_ptr<platform::display::DisplayObject>& movie) {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(movie);
}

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

// The hover text of a skill in simple markup: its name (with its id in grey brackets when asked), "(Skill)", its
// level, damage, CP cost and cooldown in their colours, and its description.
inline std::string skillTooltip(std::string_view id, bool withId) {
  auto info = SkillLibrary::getSkillInfo(id);
  std::string out = text(info->skill_name);
  if (withId) out += " <font color=\"#aaaaaa\">[" + std::string(id) + "]</font>";
  return out + "\n(Skill)\n\nLevel " + text(info->skill_level) +
         "\n<font color=\"#ff0000\">Damage: " + text(info->skill_damage) +
         "</font>\n<font color=\"#0000ff\">CP Cost: " + text(info->skill_cp_cost) +
         "</font>\n<font color=\"#ffcc00\">Cooldown: " + text(info->skill_cooldown) + "</font>\n\n" +
         text(info->skill_description);
}

// The holder `iconHolder` inside the owner's part of the given name ("iconMC", "iconMC0").
inline std::shared_ptr<platform::display::DisplayObjectContainer> iconHolder(
    const platform::display::DisplayObjectPtr& owner, std::string_view iconMC = "iconMC") {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
      child(child(owner, iconMC), "iconHolder"));
}

// The detail card of a skill: its icon into `iconMC.iconHolder`, `iconType` at the frame of its type (when the card
// has one), and its name, level, CP cost, damage, cooldown and description into the six texts.
void fillDetail(const platform::display::DisplayObjectPtr& card, const std::string& id);
// The card hidden and emptied.
void clearDetail(const platform::display::DisplayObjectPtr& card);
// A list cell or row emptied for a new page: its icon holder emptied, hidden at frame 1, and its click, hover and
// equip-button listeners removed from the screen's registry.
void clearCell(EventHandler& events, const std::shared_ptr<platform::display::MovieClip>& clip,
               const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);
// The hover look of a tab, cell or slot (frame 2 while the pointer rests, 1 after, a clip at 3 keeps it); with a
// text, the shared tooltip shows it on top of the stage, following the pointer, 350 wide, or hides.
void hover(main& shell, const platform::display::DisplayObjectPtr& target, bool over,
           const std::string* tooltip = nullptr);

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
