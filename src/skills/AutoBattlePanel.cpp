/*
 * Edits one auto-battle setup in memory and writes it to the local store on save. The constructor
 * picks the source (a pending defence request or the equipped set), merges the stored order with
 * the set's present skills, wires the buttons and draws. From then on each click changes a member
 * and calls draw(), which repaints the screen from m_order, m_off, m_picked and the switches,
 * while the HP share lives in its text field until save() reads it. defense() decides which skills
 * are edited, where they are stored and who is told of a save.
 */
#include "skills/AutoBattlePanel.h"

#include <algorithm>
#include <utility>

#include "Storage/Character.h"
#include "Storage/DefenseSetupRequest.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillScreenKit.h"
#include "platform/log/Log.h"
#include "platform/store/LocalStore.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(AutoBattlePanel::NAME, AutoBattlePanel);

namespace {

// Slots hold iconMC.iconHolder, txt_order, btn_toggle (frame 1 in use, 2 left out) and offMark; the switches have
// frame 1 off and 2 on; btn_fallback shows its choice in txt.
const PartsTable PARTS =
    PartsTable {
      { "btn_sage", Screen::Clip },
      { "btn_cls", Screen::Clip },
      { "txt_hp", Screen::Text },
      { "btn_fallback", Screen::Holder },
      { "btn_save" },
      { "btn_close" },
    }
        .numbered("skill_", AutoBattlePanel::SLOTS, Screen::Clip);
DW_REGISTER_PARTS(AutoBattlePanel::NAME, PARTS);

using skillkit::split;

// Anything that is not an array gives no ids, so a damaged list in a stored preset counts as an
// empty one.
std::vector<std::string> idsOf(const Value& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const auto& id : list) out.push_back(platform::toString(id));
  return out;
}

// Character 42 gets the key "c42", which keeps the settings of several characters on one machine
// apart.
std::string storeKey() { return "c" + platform::toString(Character::char_id); }

}  // namespace

// The match is on the preset's own `skills` text, so the same skills in another order are a
// different set and find nothing here. A store that throws is logged and treated as having no
// preset, and the screen still opens with its defaults.
Value AutoBattlePanel::storedPreset() {
  if (!Character::localStore) return nullptr;
  try {
    const Value entry = Character::localStore->named(Character::AUTO_BATTLE_STORE).get(storeKey());
    const Value& presets = platform::at(entry, "presets");
    if (!presets.is_object()) return nullptr;
    for (const auto& [key, preset] : presets.items())
      if (platform::toString(platform::at(preset, "skills")) == Character::character_skill_set) return preset;
  } catch (const std::exception& e) {
    platform::Log::warning(std::string("auto-battle settings unreadable: ") + e.what());
  }
  return nullptr;
}

AutoBattlePanel::AutoBattlePanel(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .external = true }) {
  // A defence setup request is taken whole, so that a later opening edits the player's own set again.
  if (platform::has(Character::defense_setup_request, "preset_id")) {
    // The request has to be in m_request before anything below runs, because defense() and
    // skills() both read it.
    m_request = std::exchange(Character::defense_setup_request, nullptr);
    m_onSaved = std::exchange(DefenseSetupRequest::onSaved, nullptr);
    m_onClose = std::exchange(DefenseSetupRequest::onClose, nullptr);
  }
  const std::vector<std::string> set = split(skills());
  // A defence setup saved here is kept here: the preset list the server sends again does not hold it.
  Value stored = defense() ? storedDefense(platform::getInt(m_request, "preset_id")) : storedPreset();
  // The setup kept on this machine wins over the request's `cfg`, which is used when nothing is
  // kept for that preset id.
  if (stored.is_null() && defense()) stored = platform::at(m_request, "cfg");
  if (stored.is_object()) {
    // The stored order, kept to the set's skills, then any skill of the set it lacks.
    for (const auto& id : idsOf(platform::at(stored, "order")))
      if (std::find(set.begin(), set.end(), id) != set.end() &&
          std::find(m_order.begin(), m_order.end(), id) == m_order.end())
        m_order.push_back(id);
    // Ids that have left the set are dropped here as well, so save() does not write them back.
    for (const auto& id : idsOf(platform::at(stored, "off")))
      if (std::find(set.begin(), set.end(), id) != set.end()) m_off.push_back(id);
    m_sage = platform::toBoolean(platform::at(stored, "sage"));
    m_class = platform::toBoolean(platform::at(stored, "cls"));
    m_fallback = std::clamp(platform::toInt(platform::at(stored, "fallback")), 1, 3);
    part<TextField>("txt_hp")->setText(std::to_string(std::clamp(platform::toInt(platform::at(stored, "hp")), 0, 100)));
  } else {
    part<TextField>("txt_hp")->setText("0");
  }
  // With the set a, b, c and the stored order c, x, c, a, the pass above leaves c, a and this one
  // adds b, giving c, a, b. With nothing stored, this loop fills the whole order in the set's own
  // sequence, up to SLOTS entries.
  for (const auto& id : set)
    if (std::find(m_order.begin(), m_order.end(), id) == m_order.end() && m_order.size() < SLOTS) m_order.push_back(id);
  part<TextField>("txt_hp")->setRestrict("0-9");
  part<TextField>("txt_hp")->setMaxChars(3);
  // All the slots are wired once, hidden ones too; pickSlot and toggleOff ignore an index past the
  // end of m_order.
  for (int s = 0; s < SLOTS; ++s) {
    auto slot = part("skill_" + std::to_string(s));
    wire(slot, [this, s] { pickSlot(s); });
    if (auto toggle = skillkit::child(slot, "btn_toggle")) wire(toggle, [this, s] { toggleOff(s); });
  }
  wire("btn_sage", [this] { toggleSage(); });
  wire("btn_cls", [this] { toggleClass(); });
  wire("btn_fallback", [this] { cycleFallback(); });
  wire("btn_save", [this] { save(); });
  wire("btn_close", [this] { close(); });
  draw();
}

std::string AutoBattlePanel::skills() const {
  return defense() ? platform::getString(m_request, "skills") : Character::character_skill_set;
}

// A kept value that is not an object comes back as null, which is what the constructor tests
// before it turns to the request's `cfg`.
Value AutoBattlePanel::storedDefense(int32_t presetId) {
  if (!Character::localStore) return nullptr;
  try {
    const Value entry = Character::localStore->named(Character::AUTO_BATTLE_STORE).get(storeKey());
    const Value& kept = platform::at(platform::at(entry, "defense"), std::to_string(presetId));
    return kept.is_object() ? kept : Value(nullptr);
  } catch (const std::exception& e) {
    platform::Log::warning(std::string("auto-battle settings unreadable: ") + e.what());
  }
  return nullptr;
}

// Repaints from the members alone, so it can be called after any change. Slots past the end of
// m_order are hidden and skipped before m_order[s] is read.
void AutoBattlePanel::draw() {
  for (int s = 0; s < SLOTS; ++s) {
    auto slot = part<MovieClip>("skill_" + std::to_string(s));
    const bool filled = s < static_cast<int>(m_order.size());
    slot->setVisible(filled);
    slot->setFilters(s == m_picked ? FilterList { CreateFilter::getGlowFilter(Value { { "color", 0xFFFF00 } }) }
                                   : FilterList {});
    if (!filled) continue;
    const std::string& id = m_order[s];
    const bool left = std::find(m_off.begin(), m_off.end(), id) != m_off.end();
    text(slot, "txt_order", std::to_string(s + 1));
    if (auto* toggle = skillkit::clip(skillkit::child(slot, "btn_toggle"))) toggle->gotoAndStop(left ? 2 : 1);
    if (auto mark = skillkit::child(slot, "offMark")) mark->setVisible(left);
    // The holder carries a "shown_" property naming the icon it holds, so a redraw that leaves the
    // skill in place does not load the icon again. After construction m_order is only ever
    // permuted, so deleting the marks of its ids removes whichever one an earlier draw left on
    // this holder.
    if (auto holder = skillkit::iconHolder(slot); holder && !holder->hasProperty("shown_" + id)) {
      holder->removeChildren();
      for (const auto& other : m_order) holder->deleteProperty("shown_" + other);
      holder->setProperty("shown_" + id, true);
      Tolvenhart::loadIconSWF("skills", id, holder, "icon");
    }
  }
  part<MovieClip>("btn_sage")->gotoAndStop(m_sage ? 2 : 1);
  part<MovieClip>("btn_cls")->gotoAndStop(m_class ? 2 : 1);
  text(part("btn_fallback"), "txt", FALLBACKS[m_fallback - 1]);
}

// The first click stores the slot's index, the second swaps the two entries and clears it.
// Clicking the picked slot again swaps it with itself, which just drops the pick.
void AutoBattlePanel::pickSlot(int s) {
  if (s < 0 || s >= static_cast<int>(m_order.size())) return;
  if (m_picked < 0) {
    m_picked = s;
  } else {
    std::swap(m_order[m_picked], m_order[s]);
    m_picked = -1;
  }
  draw();
}

// m_off holds skill ids, not slot indexes, so a skill stays left out when it changes place. A pick
// on another slot survives the switch.
void AutoBattlePanel::toggleOff(int s) {
  if (s < 0 || s >= static_cast<int>(m_order.size())) return;
  // The switch sits on the slot: its click is not a pick.
  m_picked = m_picked == s ? -1 : m_picked;
  const std::string& id = m_order[s];
  auto it = std::find(m_off.begin(), m_off.end(), id);
  if (it == m_off.end())
    m_off.push_back(id);
  else
    m_off.erase(it);
  draw();
}

void AutoBattlePanel::toggleSage() {
  m_sage = !m_sage;
  draw();
}

void AutoBattlePanel::toggleClass() {
  m_class = !m_class;
  draw();
}

void AutoBattlePanel::cycleFallback() {
  // Steps 1 to 2, 2 to 3, and 3 back to 1 (3 % 3 + 1), which keeps FALLBACKS[m_fallback - 1] in
  // range.
  m_fallback = m_fallback % 3 + 1;
  draw();
}

// The callback or the sync and the success message are reached only after the flush has succeeded.
// A missing store, a failed flush and an exception all end early with the same failure message.
void AutoBattlePanel::save() {
  if (!Character::localStore) return shell().showMessage("Auto Battle settings could not be saved");
  // The field takes up to three digits, so 250 can be typed; it is stored as 100.
  const int hp = std::clamp(platform::parseInt(part<TextField>("txt_hp")->text()), 0, 100);
  Value order = Value::array({});
  for (const auto& id : m_order) order.push_back(id);
  Value off = Value::array({});
  for (const auto& id : m_off) off.push_back(id);
  const std::string set = skills();
  Value preset { { "skills", set }, { "order", order },        { "off", off }, { "sage", m_sage }, { "cls", m_class },
                 { "hp", hp },      { "fallback", m_fallback } };
  try {
    auto store = Character::localStore->named(Character::AUTO_BATTLE_STORE);
    // The character's whole entry is read, changed under one key and written back, so other sets
    // and the other group keep their values. A defence for preset 7 lands in
    // entry["defense"]["7"], and the player's own set in entry["presets"] under its skills text.
    Value entry = store.get(storeKey());
    if (!entry.is_object()) entry = Value::object();
    // A preset's defence apart from the player's own sets.
    const char* group = defense() ? "defense" : "presets";
    if (!platform::at(entry, group).is_object()) entry[group] = Value::object();
    entry[group][defense() ? std::to_string(platform::getInt(m_request, "preset_id")) : set] = preset;
    store.set(storeKey(), entry);
    if (auto flushed = store.flush(); !flushed) return shell().showMessage("Auto Battle settings could not be saved");
  } catch (const std::exception& e) {
    platform::Log::warning(std::string("auto-battle settings not saved: ") + e.what());
    return shell().showMessage("Auto Battle settings could not be saved");
  }
  if (defense()) {
    // The call goes through a copy, so the function stays alive even if the requester closes the
    // screen from inside it and teardown() clears m_onSaved.
    if (auto saved = m_onSaved) saved(preset);
  } else {
    Character::syncAutoCfg();
  }
  shell().showMessage(SAVED);
}

void AutoBattlePanel::close() { destroy(); }

// m_onClose is emptied before it is called, so a callback that leads back here finds nothing left
// to call.
void AutoBattlePanel::teardown() {
  // The requester hears of the close once, whichever way the screen goes.
  if (auto closed = std::exchange(m_onClose, nullptr)) closed();
  m_onSaved = nullptr;
  GF::removeAllChild(art().get());
}

}  // namespace dw
