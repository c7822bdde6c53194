/*
 * Turns key presses into edits of the offset and layer tables that EnemyModel shares, and shows
 * the result as text over the battle. Each handled key runs through onKey, which picks a unit from
 * a freshly built target list by slot number, changes a table or the editor's own state, and ends
 * in refresh to rewrite the readout. No unit is remembered between keys, only the slot index, so
 * units may come and go. The tables are not owned here and outlive both the layout mode and reset.
 */
#include "Combat/BattleLayoutEditor.h"

#include <algorithm>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/Combatant.h"
#include "Combat/EnemyModel.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Stage.h"
#include "platform/value/Value.h"
#include "shell/main.h"

namespace dw {

using platform::display::TextFormat;

namespace {

constexpr uint32_t KEY_PAGE_UP = 33, KEY_PAGE_DOWN = 34, KEY_END = 35, KEY_HOME = 36, KEY_LEFT = 37, KEY_UP = 38,
                   KEY_RIGHT = 39, KEY_DOWN = 40, KEY_INSERT = 45, KEY_DELETE = 46, KEY_OPEN_BRACKET = 219,
                   KEY_BACKSLASH = 220, KEY_CLOSE_BRACKET = 221;

// Rounds to two decimals for display and printing: 3.14159 becomes 314.159, then 314, then 3.14.
// The stored offsets keep their full value.
std::string number(double value) { return platform::numberToString(std::round(value * 100) / 100); }

// Layers are kept per unit, so two enemies with the same identification differ by player number,
// as in "x#0" and "x#1". Offset keys carry no player number and are shared by such units.
std::string layerKey(const Combatant& unit) {
  return unit.player_identification + "#" + std::to_string(unit.getPlayerNumber());
}

}  // namespace

BattleLayoutEditor& BattleLayoutEditor::instance() {
  static BattleLayoutEditor editor;
  return editor;
}

// Drops the readout and the printed lines, but leaves the tuned offsets and layers in EnemyModel.
// The next refresh with the mode on builds a new text field.
void BattleLayoutEditor::reset() {
  m_on = false;
  m_slot = 0;
  m_perLabel = true;
  m_printed.clear();
  if (m_readout) m_readout->removeFromParent();
  m_readout = nullptr;
}

// The position in this list is the slot number the editor uses, which need not equal a unit's
// player number. Empty places are skipped on both sides: the cast of a null pointer gives null,
// and the second loop tests the pointer itself.
std::vector<std::shared_ptr<Combatant>> BattleLayoutEditor::targets() const {
  std::vector<std::shared_ptr<Combatant>> out;
  auto battle = BattleManager::getBattle();
  if (!battle) return out;
  for (const auto& unit : battle->enemy_team_players)
    if (std::dynamic_pointer_cast<EnemyModel>(unit)) out.push_back(unit);
  for (const auto& unit : battle->character_team_players)
    if (unit && (unit->isNpc() || unit->isEnemy())) out.push_back(unit);
  return out;
}

std::shared_ptr<Combatant> BattleLayoutEditor::target() const {
  const auto all = targets();
  if (m_slot < 0 || m_slot >= static_cast<int>(all.size())) return nullptr;
  return all[static_cast<size_t>(m_slot)];
}

// Looks up the label under a key such as "npc0" or "ene2", and gives an empty string when none is
// recorded, which offsetKey takes as a reason to use the plain identification.
std::string BattleLayoutEditor::slotLabel(const Combatant& unit) const {
  const std::string slotKey = std::string(unit.isNpc() ? "npc" : "ene") + std::to_string(unit.getPlayerNumber());
  auto found = EnemyModel::layoutLabels.find(slotKey);
  return found == EnemyModel::layoutLabels.end() ? std::string() : found->second;
}

// In per-label mode the key is "id@label", so a unit can have a different offset for each label.
// Without a label, or in per-enemy mode, it is the identification alone.
std::string BattleLayoutEditor::offsetKey(const Combatant& unit) const {
  const std::string label = slotLabel(unit);
  if (m_perLabel && !label.empty()) return unit.player_identification + "@" + label;
  return unit.player_identification;
}

// Adds the same step to the stored offset and to the body on screen, so the nudge shows at once.
// The first nudge creates the table entry; a unit without a body still has its offset changed.
void BattleLayoutEditor::move(Combatant& unit, double dx, double dy) {
  EnemyModel::Offset& offset = EnemyModel::BATTLE_OFFSET[offsetKey(unit)];
  offset.x += dx;
  offset.y += dy;
  if (unit.object_mc) unit.object_mc->setPosition(unit.object_mc->x() + dx, unit.object_mc->y() + dy);
}

bool BattleLayoutEditor::onKey(uint32_t keyCode, bool shift) {
  if (keyCode == KEY_INSERT) {
    m_on = !m_on;
    refresh();
    return true;
  }
  // With the mode off, keys other than Insert are reported as unused, so the caller can still act
  // on them.
  if (!m_on) return false;
  const auto all = targets();
  // The slot a battle no longer has falls back to the first.
  if (m_slot >= static_cast<int>(all.size())) m_slot = 0;
  const std::shared_ptr<Combatant> unit = target();
  // An empty target list ends here, so count is at least 1 below and the modulo never divides by
  // zero.
  if (!unit) return false;
  const double step = shift ? 10 : 1;
  const int count = static_cast<int>(all.size());
  switch (keyCode) {
    case KEY_LEFT: move(*unit, -step, 0); break;
    case KEY_RIGHT: move(*unit, step, 0); break;
    case KEY_UP: move(*unit, 0, -step); break;
    case KEY_DOWN: move(*unit, 0, step); break;
    // With three targets, slot 2 gives (2 + 1) % 3 = 0, while the bracket keys stop at slots 0 and
    // 2.
    case KEY_HOME: m_slot = (m_slot + 1) % count; break;
    case KEY_OPEN_BRACKET: m_slot = std::max(0, m_slot - 1); break;
    case KEY_CLOSE_BRACKET: m_slot = std::min(count - 1, m_slot + 1); break;
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN: {
      // Only an enemy's holder has a layer of its own.
      if (!unit->isEnemy()) return false;
      const std::string key = layerKey(*unit);
      auto found = EnemyModel::BATTLE_LAYER.find(key);
      const int layer = found == EnemyModel::BATTLE_LAYER.end() ? unit->getPlayerNumber() : found->second;
      // The first press starts from the player number: unit 1 without an entry is stored at 2
      // after Page Up, or at 0 after Page Down. There is no limit in either direction.
      EnemyModel::BATTLE_LAYER[key] = layer + (keyCode == KEY_PAGE_UP ? 1 : -1);
      EnemyModel::applyBattleLayers();
      break;
    }
    case KEY_BACKSLASH: m_perLabel = !m_perLabel; break;
    // Only the offset under the current mode's key is erased; one stored under the other mode's
    // key stays. The layers are applied again because the unit's own entry is gone.
    case KEY_DELETE:
      EnemyModel::BATTLE_OFFSET.erase(offsetKey(*unit));
      EnemyModel::BATTLE_LAYER.erase(layerKey(*unit));
      EnemyModel::applyBattleLayers();
      break;
    // The lines are a snapshot: later nudges do not change them until End is pressed again.
    case KEY_END: m_printed = printedTables(); break;
    default: return false;
  }
  refresh();
  return true;
}

std::vector<std::string> BattleLayoutEditor::printedTables() const {
  std::vector<std::string> lines;
  for (const auto& [key, offset] : EnemyModel::BATTLE_OFFSET)
    lines.push_back("BATTLE_OFFSET[\"" + key + "\"] = {x:" + number(offset.x) + ", y:" + number(offset.y) + "};");
  for (const auto& [key, layer] : EnemyModel::BATTLE_LAYER)
    lines.push_back("BATTLE_LAYER[\"" + key + "\"] = " + std::to_string(layer) + ";");
  if (lines.empty()) lines.emplace_back(NOTHING_TUNED);
  return lines;
}

void BattleLayoutEditor::refresh() {
  if (!m_on) {
    // The field is only taken off the stage here and kept, so turning the mode on again reuses it.
    if (m_readout) m_readout->removeFromParent();
    return;
  }
  auto shell = BattleManager::getMain();
  auto stage = shell ? shell->stage() : nullptr;
  if (!m_readout) {
    m_readout = std::make_shared<TextField>();
    TextFormat format;
    format.font = "_typewriter";
    format.size = 12;
    format.color = 0xFFFF00;
    m_readout->setDefaultTextFormat(format);
    m_readout->setMultiline(true);
    m_readout->setWordWrap(true);
    m_readout->setBackground(true);
    m_readout->setBackgroundColor(0x000000);
    m_readout->setSelectable(false);
    m_readout->setMouseEnabled(false);
    m_readout->setWidth(WIDTH);
    m_readout->setHeight(HEIGHT);
    m_readout->setPosition(X, Y);
  }
  if (stage) stage->addChild(m_readout);
  const auto all = targets();
  const std::shared_ptr<Combatant> unit = target();
  std::string text;
  if (!unit) {
    text = "BATTLE LAYOUT \u2014 nothing in slot " + std::to_string(m_slot);
  } else {
    // Uses find rather than the index operator, because merely showing a unit must not create an
    // entry that End would then print.
    auto found = EnemyModel::BATTLE_LAYER.find(layerKey(*unit));
    const std::string layer = found == EnemyModel::BATTLE_LAYER.end()
                                  ? std::to_string(unit->getPlayerNumber()) + " (default)"
                                  : std::to_string(found->second);
    const std::string key = offsetKey(*unit);
    auto offset = EnemyModel::BATTLE_OFFSET.find(key);
    const std::string offsetText = offset == EnemyModel::BATTLE_OFFSET.end()
                                       ? std::string("(none)")
                                       : "x:" + number(offset->second.x) + " y:" + number(offset->second.y);
    text = std::string(HEADER) + "\nslot " + std::to_string(m_slot) + " of " + std::to_string(all.size()) + "  layer " +
           layer + "  id " + unit->player_identification + "  anim " + slotLabel(*unit) + "  mode " +
           (m_perLabel ? "per-label" : "per-enemy") + "\nkey " + key + "  " + offsetText + "\nbody x " +
           (unit->object_mc ? number(unit->object_mc->x()) : "?") + " y " +
           (unit->object_mc ? number(unit->object_mc->y()) : "?");
  }
  for (const std::string& line : m_printed) text += "\n" + line;
  m_readout->setText(text);
}

}  // namespace dw
