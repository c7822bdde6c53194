// The skill test lab's battle controls and its log: an immortal dummy target, passing the player's turn, forcing an
// enemy's attack, listing an enemy's attacks and the 200-line log that battle code feeds while the lab is open.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "Combat/AgilityBarManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/CharacterManager.h"
#include "Combat/Combatant.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "shell/main.h"
#include "staff/LabKit.h"
#include "staff/PositionLab.h"

namespace dw::staff {

namespace {

// Matching is case-sensitive and can hit anywhere in the line. An empty word list gives false.
bool lineHas(std::string_view line, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (line.find(w) != std::string_view::npos) return true;
  return false;
}

std::string hexColour(uint32_t colour) {
  // Eight bytes hold "#", six hex digits and the terminating null exactly; the mask below drops
  // any higher bits that would make a seventh digit.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", colour & 0xFFFFFF);
  return text;
}

std::string numberText(const Value& v) { return platform::toString(v); }

}  // namespace

// --- the log ------------------------------------------------------------------------------------------------------

uint32_t PositionLab::logColour(std::string_view line) {
  // The first matching test wins, and it sees the whole line with its tag: a line with both "Heal"
  // and "attack" is green. The leading plus matters too, because "+DEBUFF" does not contain
  // "+BUFF" and so reaches its own test.
  if (lineHas(line, { "+BUFF", "Heal", "APPLY LIVE" })) return 0x5FD08A;
  if (lineHas(line, { "WATCHDOG", "TURN SKIPPED", "JUMP" })) return 0xFF6B6B;
  if (lineHas(line, { "+DEBUFF", "INSTANT" })) return 0x6EA8DC;
  if (lineHas(line, { "FORCE", "attack", "getAttack" })) return 0x8BB8E8;
  return 0xC8CFDA;
}

void PositionLab::appendLog(std::string_view tag, std::string_view text) {
  if (destroyed() || !control<TextField>("logBox")) return;
  // The newest line goes first, so the resize below cuts the oldest from the tail. While there is
  // no log box a line is dropped, not kept for later.
  m_logLines.insert(m_logLines.begin(), "[" + std::string(tag) + "] " + std::string(text));
  if (m_logLines.size() > LOG_LINES) m_logLines.resize(LOG_LINES);
  redrawLog();
}

void PositionLab::redrawLog() {
  auto box = control<TextField>("logBox");
  if (!box) return;
  std::string html;
  // Each line is escaped so that a "<" or "&" in an attack or effect name shows as text instead of
  // being read as markup.
  for (const std::string& line : m_logLines)
    html += "<font color=\"" + hexColour(logColour(line)) + "\">" + HtmlText::escape(line) + "</font><br>";
  box->setHtmlText(html);
}

void PositionLab::clearLog() {
  m_logLines.clear();
  if (auto box = control<TextField>("logBox")) box->setText("");
}

// --- enemies ------------------------------------------------------------------------------------------------------

std::shared_ptr<Combatant> PositionLab::enemyModelAt(int slot) const {
  auto battle = BattleManager::getBattle();
  if (!battle) return nullptr;
  try {
    // A negative slot means the current target. An exception from the lookup becomes null, so
    // callers have a single failure to test for.
    return battle->getUnit("enemy", slot >= 0 ? slot : BattleVars::PLAYER_TARGET);
  } catch (const std::exception&) { return nullptr; }
}

void PositionLab::onListEnemyAttacks() {
  auto unit = enemyModelAt(intInput("limbInput"));
  // The cast gives null both for an empty slot and for a unit that is not an EnemyModel. attacks
  // points into enemy_info, so unit has to stay in scope while it is used.
  auto* enemy = dynamic_cast<EnemyModel*>(unit.get());
  const Value* attacks = enemy ? &platform::at(enemy->enemy_info, "attacks") : nullptr;
  if (!attacks || !attacks->is_array()) {
    setText("attackStatus", "No enemy in that limb slot \u2014 start a battle first (F11).");
    return;
  }
  appendLog("BOSS", enemy->player_identification + " limb " + std::to_string(enemy->player_number) + " \u2014 " +
                        std::to_string(attacks->size()) + " attacks");
  // The index printed here is the one onForceEnemyAttack takes. As appendLog puts each line on
  // top, the list ends up with the highest index first and the heading beneath it.
  for (size_t i = 0; i < attacks->size(); ++i) {
    const Value& a = (*attacks)[i];
    std::string name = platform::getString(a, "name");
    std::string line = " " + std::to_string(i) + " " + platform::getString(a, "animation") + " " +
                       (name.empty() ? std::string("?") : name) + " dmg=" + numberText(platform::at(a, "dmg")) +
                       " cd=" + numberText(platform::at(a, "cooldown"));
    // is_self_skill outranks multi_hit: an attack with both is marked SELF.
    if (platform::toBoolean(platform::at(a, "is_self_skill")))
      line += " SELF";
    else if (platform::toBoolean(platform::at(a, "multi_hit")))
      line += " all";
    else
      line += " one";
    const Value& effects = platform::at(a, "effects");
    if (effects.is_array() && !effects.empty()) {
      std::string ids;
      // The comma goes before each id but the first, so effects "stun" and "burn" give
      // "stun,burn".
      for (const Value& e : effects) ids += (ids.empty() ? "" : ",") + platform::getString(e, "effect");
      line += " [" + ids + "]";
    }
    appendLog("BOSS", line);
  }
  setText("attackStatus", "Listed " + std::to_string(attacks->size()) + " attacks in the BATTLE LOG ->");
}

void PositionLab::onForceEnemyAttack() {
  if (BattleVars::IS_ONLINE_PVE) {
    setText("attackStatus", "Offline only \u2014 the server picks enemy attacks in co-op.");
    return;
  }
  if (!BattleVars::MATCH_RUNNING) {
    setText("attackStatus", "No running battle \u2014 start one with F11 first.");
    return;
  }
  const int idx = intInput("idxInput"), limb = intInput("limbInput");
  auto unit = enemyModelAt(limb);
  auto* enemy = dynamic_cast<EnemyModel*>(unit.get());
  const Value* attacks = enemy ? &platform::at(enemy->enemy_info, "attacks") : nullptr;
  if (!attacks || !attacks->is_array() || attacks->empty()) {
    setText("attackStatus", "No enemy in that limb slot.");
    return;
  }
  const int count = static_cast<int>(attacks->size());
  // With 4 attacks, indexes 0 to 3 pass and 4 is refused with "has 0..3". A negative limb is
  // checked against the current target's attacks, since enemyModelAt falls back to that unit.
  if (idx < 0 || idx >= count) {
    setText("attackStatus",
            "Index out of range \u2014 " + enemy->player_identification + " has 0.." + std::to_string(count - 1) + ".");
    return;
  }
  // The order stays in these two statics until something resets them, even if onPassTurn below
  // declines to pass; onClearForce disarms it with -1 in both.
  EnemyModel::FORCE_ATTACK_INDEX = idx;
  EnemyModel::FORCE_ATTACK_SLOT = limb;
  const Value& attack = (*attacks)[static_cast<size_t>(idx)];
  const std::string animation = platform::getString(attack, "animation");
  const std::string name = platform::getString(attack, "name");
  const std::string where = limb < 0 ? std::string("any") : std::to_string(limb);
  std::string status = "Playing " + std::to_string(idx) + " " + animation + (name.empty() ? "" : " (" + name + ")") +
                       " on limb " + where + "...";
  appendLog("BOSS", "FORCE " + std::to_string(idx) + " " + animation + " limb=" + where);
  auto battle = BattleManager::getBattle();
  auto acting = battle ? battle->getAttacker() : nullptr;
  if (!acting || acting != enemyModelAt(BattleVars::PLAYER_TARGET))
    status += "\n(armed \u2014 fires on that limb's next turn)";
  setText("attackStatus", status);
  // onPassTurn reaches boostEnemyGauge, which picks its enemy from PLAYER_TARGET, so the target
  // has to change before that call.
  if (limb >= 0) BattleVars::PLAYER_TARGET = limb;
  onPassTurn();
}

void PositionLab::onClearForce() {
  EnemyModel::FORCE_ATTACK_INDEX = -1;
  EnemyModel::FORCE_ATTACK_SLOT = -1;
  setText("attackStatus", "Forced attack cleared \u2014 the AI picks normally again.");
}

// --- passing the turn ---------------------------------------------------------------------------------------------

void PositionLab::onPassTurn() {
  if (BattleVars::IS_ONLINE_PVE) {
    notice("[SkillTest] PASS TURN is offline-only (online co-op passes via the turn timer)");
    return;
  }
  if (!BattleVars::MATCH_RUNNING) {
    notice("[SkillTest] no running battle");
    return;
  }
  auto battle = BattleManager::getBattle();
  if (!battle) return;
  auto acting = battle->getAttacker();
  // Slot 0 of the player side is the one unit whose turn can be passed here; a turn of any other
  // unit is refused.
  if (!acting || acting != battle->getUnit("player", 0)) {
    notice("[SkillTest] not your turn \u2014 cannot pass");
    return;
  }
  BattleTimer::stopTurnTimer();
  if (auto bar = battle->part("actionBar")) bar->setVisible(false);
  // The result is ignored: with no enemy to boost, the turn is still passed. The boost comes first
  // so that startRun finds the gauge already moved.
  boostEnemyGauge();
  BattleManager::startRun();
}

// Puts one living enemy just short of the end of its gauge: the current target if it is alive,
// otherwise the first living enemy in the bar's order. With PLAYER_TARGET 1 the key sought is
// "enemy_1". False means no battle, no bar, no living enemy or an exception.
bool PositionLab::boostEnemyGauge() {
  try {
    auto battle = BattleManager::getBattle();
    auto bar = battle ? battle->agility_bar_manager : nullptr;
    if (!bar) return false;
    AgilityBarManager::HeadEntry* chosen = nullptr;
    AgilityBarManager::HeadEntry* first = nullptr;
    const std::string wanted = "enemy_" + std::to_string(BattleVars::PLAYER_TARGET);
    for (auto& row : bar->team_headMc_agility) {
      const size_t cut = row.key.find('_');
      // A key must have exactly one underscore: "enemy_1" passes, one shaped like "enemy_1_2" does
      // not.
      const bool twoParts = cut != std::string::npos && row.key.find('_', cut + 1) == std::string::npos;
      if (!twoParts || row.key.rfind("enemy_", 0) != 0 || !row.unit || row.unit->isDead()) continue;
      if (!first) first = &row;
      if (row.key == wanted) chosen = &row;
    }
    if (!chosen) chosen = first;
    if (!chosen) return false;
    // With a bar 300 wide the gauge goes to 299.5. The drawn head is moved to the same value so
    // that number and picture agree.
    chosen->saved = bar->action_bar_width - 0.5;
    if (chosen->head) chosen->head->setX(chosen->saved);
    return true;
  } catch (const std::exception&) { return false; }
}

// --- the dummy target ---------------------------------------------------------------------------------------------

void PositionLab::toggleDummy() {
  if (m_dummyOn)
    dummyDisable();
  else
    dummyEnable();
}

void PositionLab::dummyEnable() {
  auto unit = enemyModelAt(BattleVars::PLAYER_TARGET);
  if (!unit || !unit->health_manager) {
    notice("[SkillTest] no target enemy for dummy mode");
    return;
  }
  HealthManager& health = *unit->health_manager;
  m_dummy = unit;
  // The real maximum has to be saved before the next line overwrites it; dummyDisable restores it
  // from here.
  m_dummyMaxHp = health.max_hp;
  health.max_hp = 999999;
  health.debugImmortal = true;
  try {
    health.addHealth(999999 - health.getCurrentHP(), "Dummy HP +");
    health.updateHealthBar();
  } catch (const std::exception&) {
    // The bar is redrawn at its next change.
  }
  // With no last attacker, the first tick that finds an acting unit counts as a change of turn and
  // tops the dummy up.
  m_lastAttacker.reset();
  m_dummyOn = true;
  if (!m_dummyListener) m_dummyListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { dummyTick(); });
  paintToggle("DUMMY TARGET: OFF", true, "DUMMY TARGET: ON");
  notice("[SkillTest] target is now an immortal 999999 HP dummy (heals every turn)");
}

void PositionLab::dummyTick() {
  auto battle = BattleManager::getBattle();
  if (!battle) return dummyDisable();
  try {
    auto acting = battle->getAttacker();
    // The tick runs every frame; this comparison limits the healing to once per change of acting
    // unit.
    if (acting == m_lastAttacker.lock()) return;
    m_lastAttacker = acting;
    auto unit = m_dummy.lock();
    if (!unit || !unit->health_manager) return;
    HealthManager& health = *unit->health_manager;
    // max_hp is the raised 999999 at this point, so a dummy that lost 1200 gets 1200 back.
    if (const int missing = health.max_hp - health.getCurrentHP(); missing > 0)
      health.addHealth(missing, "Dummy Heal +");
    if (const int missing = health.getMaxCP() - health.getCurrentCP(); missing > 0) health.addCP(missing, "Dummy CP +");
  } catch (const std::exception&) { dummyDisable(); }
}

// Also called from the tick when the battle is gone or throws. The unit may no longer exist by
// then, in which case just the lab's own state is reset.
void PositionLab::dummyDisable() {
  if (m_dummyListener) removeEventListener(m_dummyListener);
  m_dummyListener = 0;
  if (auto unit = m_dummy.lock(); unit && unit->health_manager) {
    HealthManager& health = *unit->health_manager;
    health.debugImmortal = false;
    health.max_hp = m_dummyMaxHp;
    // Health was raised along with the maximum: with 5000 restored, a dummy at 999999 is cut to
    // 5000.
    if (health.current_hp > health.max_hp) health.current_hp = health.max_hp;
    try {
      health.updateHealthBar();
    } catch (const std::exception&) {
      // As above.
    }
  }
  m_dummy.reset();
  m_dummyOn = false;
  if (!destroyed()) paintToggle("DUMMY TARGET: OFF", false, "DUMMY TARGET: OFF");
  if (auto b = control<Sprite>("DUMMY TARGET: OFF")) labkit::repaint(*b, labkit::BUTTON);
}

}  // namespace dw::staff
