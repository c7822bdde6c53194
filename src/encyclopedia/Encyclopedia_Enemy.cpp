/*
 * Adds a practice battle to the shared encyclopedia browser, for enemies. The player collects a
 * line-up in battleEnemyId, sets background, difficulty and ally control in an option pane, and
 * startBattle turns both into a running battle. The settings live in
 * Character::encyclopedia_battle, outside this screen: openOption reads them into working members
 * and text fields, and saveBattleOption writes them back, so edits that are not saved have no
 * effect on the battle or on the thumbnail. Pictures are loaded into holders that are emptied
 * before they are filled again.
 */
#include "encyclopedia/Encyclopedia_Enemy.h"

#include <algorithm>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(Encyclopedia_Enemy::NAME, Encyclopedia_Enemy);

namespace {

// clang-format off
constexpr Screen::Part OWN_PARTS[] = {
  { "panelMC.enemy_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.enemy_mc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.enemy_0", Screen::Clip, Screen::REQUIRED },
  { "panelMC.enemy_1", Screen::Clip, Screen::REQUIRED },
  { "panelMC.enemy_2", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_plus", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_reset", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_battle", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_option", Screen::Object, Screen::REQUIRED },
  { "panelMC.bg", Screen::Clip, Screen::REQUIRED },
  { "preview.enemyMc", Screen::Holder, Screen::REQUIRED },
  { "optionMC", Screen::Clip, Screen::REQUIRED },
  { "optionMC.txt_allow_difficulty", Screen::Text, Screen::REQUIRED },
  { "optionMC.txt_allow_control", Screen::Text, Screen::REQUIRED },
  { "optionMC.descTxt", Screen::Text, Screen::REQUIRED },
  { "optionMC.txt_page", Screen::Text, Screen::REQUIRED },
  { "optionMC.btn_prev_page", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_next_page", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_prev_control", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_next_control", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_prev_difficulty", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_next_difficulty", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_save", Screen::Object, Screen::REQUIRED },
  { "optionMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "optionMC.stage0", Screen::Clip, Screen::REQUIRED },
  { "optionMC.stage1", Screen::Clip, Screen::REQUIRED },
  { "optionMC.stage2", Screen::Clip, Screen::REQUIRED },
  { "optionMC.stage3", Screen::Clip, Screen::REQUIRED },
  { "optionMC.stage4", Screen::Clip, Screen::REQUIRED },
  { "optionMC.stage5", Screen::Clip, Screen::REQUIRED },
};
// clang-format on

const std::vector<Screen::Part>& parts() {
  // Joins this screen's parts with those of the shared browser on first use and keeps the result
  // for the whole run, so the registration and the constructor can both hold a reference to the
  // same list.
  static const std::vector<Screen::Part> all = EncyclopediaBrowser::withFrameParts(OWN_PARTS);
  return all;
}
DW_REGISTER_PARTS(Encyclopedia_Enemy::NAME, parts());

// The part paths here repeat entries of OWN_PARTS, so a renamed part has to be changed in both
// places.
constexpr EncyclopediaBrowser::Params PARAMS {
  .folder = "enemy",
  .kind = "Enemy",
  .idKey = "enemy_id",
  .nameKey = "enemy_name",
  .levelKey = "enemy_level",
  .nameText = "panelMC.enemy_name",
  .pictureHolder = "panelMC.enemy_mc",
  .previewHolder = "preview.enemyMc",
  .staffIdSuffix = true,
  .firstClipFallback = true,
};

// Entries that are not strings are dropped. A missing or malformed list gives an empty result,
// which leaves the option pane without backgrounds to choose.
std::vector<std::string> backgroundsOf(const Value& setting) {
  std::vector<std::string> out;
  const Value& list = platform::at(setting, "background");
  if (list.is_array())
    for (const Value& id : list)
      if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

std::string stageName(int i) { return "optionMC.stage" + std::to_string(i); }

}  // namespace

Encyclopedia_Enemy::Encyclopedia_Enemy(main& shell, const Value&)
    : EncyclopediaBrowser(shell, NAME, parts(), PARAMS, EnemyInfo::getEncyIds()) {
  if (auto setting = GameData::get("encyclopedia")) backgroundData = backgroundsOf(*setting);
  part("optionMC")->setVisible(false);
  updateBackgroundHolder();
  resetEnemyPrepHolder();
  // Called from this constructor because virtual calls made while the base is being constructed
  // would not reach this class's own methods. The pane and the slots are already hidden by then.
  open();
  wire("panelMC.btn_plus", [this] { addEnemy(); });
  wire("panelMC.btn_reset", [this] { resetEnemy(); });
  wire("panelMC.btn_battle", [this] { startBattle(); });
  wire("panelMC.btn_option", [this] { openOption(); });
}

Value Encyclopedia_Enemy::rowOf(const std::string& id) const { return EnemyInfo::getEnemyStats(id)->toValue(); }

// Hides the pane without saving. Pending choices are overwritten from the stored settings when
// openOption runs next.
void Encyclopedia_Enemy::onDetailReset() { part("optionMC")->setVisible(false); }

// --- the line-up ---------------------------------------------------------------------------------------------------

void Encyclopedia_Enemy::addEnemy() {
  // The limit is tested before the selection, so a full line-up gives its message even when
  // nothing is selected. The same enemy may be added more than once, as duplicates are not
  // checked.
  if (static_cast<int>(battleEnemyId.size()) >= LINE_UP) return shell().showMessage(LINE_UP_FULL);
  const std::string id = selectedId();
  // Nothing is added while no entry is selected (a search that found nothing, a cell without an entry).
  if (id.empty()) return;
  battleEnemyId.push_back(id);
  // The slots are cleared and then redrawn from the whole line-up, as updateBattlePrep only shows
  // slots and never hides one.
  resetEnemyPrepHolder();
  updateBattlePrep();
}

void Encyclopedia_Enemy::resetEnemy() {
  battleEnemyId.clear();
  resetEnemyPrepHolder();
  updateBattlePrep();
}

void Encyclopedia_Enemy::resetEnemyPrepHolder() {
  // LINE_UP must not exceed the enemy_ slots in the parts table, because each slot is looked up by
  // its number.
  for (int i = 0; i < LINE_UP; ++i) {
    auto slot = part<MovieClip>("panelMC.enemy_" + std::to_string(i));
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByPath("iconHolder"))) {
      Tolvenhart::clearLoader(*holder);
      GF::removeAllChild(holder.get());
      // Undoes the scale and offset that updateBattlePrep gives the holder, so a slot starts
      // neutral whatever it showed before.
      holder->setScaleX(1);
      holder->setScaleY(1);
      holder->setX(0);
      holder->setY(0);
    }
    slot->gotoAndStop(1);
    // Looked up after the move to frame 1, since a clip's children can differ from frame to frame.
    // Extras that a slot lacks are skipped.
    for (auto name : { "lockMc", "emblemMC", "amtTxt", "lvlTxt", "lvlLabel" })
      if (auto extra = slot->getChildByPath(name)) extra->setVisible(false);
    slot->setVisible(false);
  }
  part<MovieClip>("panelMC.bg")->gotoAndStop(1);
}

void Encyclopedia_Enemy::updateBattlePrep() {
  // Slot i shows entry i: with two enemies chosen, enemy_0 and enemy_1 appear and the rest stay as
  // the reset left them, hidden. After resetEnemy the loop does nothing.
  for (size_t i = 0; i < battleEnemyId.size() && i < LINE_UP; ++i) {
    auto slot = part<MovieClip>("panelMC.enemy_" + std::to_string(i));
    slot->setVisible(true);
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByPath("iconHolder"));
    if (!holder) continue;
    holder->setScaleX(PICTURE_SCALE);
    holder->setScaleY(PICTURE_SCALE);
    holder->setX(PICTURE_X);
    holder->setY(PICTURE_Y);
    Tolvenhart::loadIconSWF("enemy", battleEnemyId[i], holder, IconType("StaticFullBody"));
  }
}

// --- the background thumbnail --------------------------------------------------------------------------------------

void Encyclopedia_Enemy::updateBackgroundHolder() {
  auto bg = part<MovieClip>("panelMC.bg");
  Tolvenhart::clearLoader(*bg);
  GF::removeAllChild(bg.get());
  bg->setScaleX(THUMBNAIL_SCALE);
  bg->setScaleY(THUMBNAIL_SCALE);
  // Reads the saved background, not selectedMission, so the thumbnail shows what a battle would
  // use now and follows a choice in the pane only after saving.
  const std::string stored = platform::getString(Character::encyclopedia_battle, "background");
  Tolvenhart::loadIconSWF("mission", stored, bg, IconType("BattleBG"));
}

// --- the option pane -----------------------------------------------------------------------------------------------

void Encyclopedia_Enemy::openOption() {
  const Value& stored = Character::encyclopedia_battle;
  part("optionMC")->setVisible(true);
  selectedMission = platform::getString(stored, "background");
  const std::string difficulty = platform::getString(stored, "difficulty");
  // A stored name that matches no entry leaves index 1, so DIFFICULTIES needs at least two
  // entries. A match on the third entry gives index 2, and the multiplier is then taken from the
  // same index.
  selectedDiff = 1;
  for (size_t i = 0; i < DIFFICULTIES.size(); ++i)
    if (DIFFICULTIES[i].name == difficulty) selectedDiff = static_cast<int>(i);
  multiplier = DIFFICULTIES[static_cast<size_t>(selectedDiff)].factor;
  part<TextField>("optionMC.txt_allow_difficulty")->setText(difficulty);
  part<TextField>("optionMC.txt_allow_control")
      ->setText(platform::toBoolean(platform::at(stored, "controllable")) ? "YES" : "NO");
  part<TextField>("optionMC.descTxt")->setText("");
  // The pane can be opened many times, but its handlers and the pager's callback are set up at the
  // first opening. The callback must be attached before the recount below, because it is what
  // draws the cells and the page text.
  if (!m_optionWired) {
    m_optionWired = true;
    wire("optionMC.btn_prev_page", [this] { changePageBackground(false); });
    wire("optionMC.btn_next_page", [this] { changePageBackground(true); });
    m_backgrounds.attach(*this, { .drawn = [this] {
      loadBackground();
      updatePageTextBackground();
    } });
    wire("optionMC.btn_prev_control", [this] { setControllable(false); });
    wire("optionMC.btn_next_control", [this] { setControllable(true); });
    wire("optionMC.btn_prev_difficulty", [this] { setDifficulty(false); });
    wire("optionMC.btn_next_difficulty", [this] { setDifficulty(true); });
    wire("optionMC.btn_save", [this] { saveBattleOption(); });
    wire("optionMC.btn_close", [this] { closeOption(); });
    for (int i = 0; i < BACKGROUND_CELLS; ++i) {
      auto cellClip = part<MovieClip>(stageName(i));
      // Clicks on the loaded picture then count as clicks on the cell, which carries the handler.
      cellClip->setMouseChildren(false);
      wire(cellClip, [this, i] { selectMission(i); });
    }
  }
  // The page of the last opening stays.
  m_backgrounds.recount(backgroundData.size());
}

void Encyclopedia_Enemy::loadBackground() {
  for (int i = 0; i < BACKGROUND_CELLS; ++i) drawBackground(i, m_backgrounds.row(i));
}

void Encyclopedia_Enemy::changePageBackground(bool forward) { m_backgrounds.step(forward); }

void Encyclopedia_Enemy::updatePageTextBackground() {
  part<TextField>("optionMC.txt_page")->setText(m_backgrounds.label());
}

void Encyclopedia_Enemy::drawBackground(int i, std::optional<size_t> index) {
  auto cellClip = part<MovieClip>(stageName(i));
  // Turning the page removes the highlight, but selectedMission keeps its value, so a choice made
  // on another page is still the one that gets saved.
  cellClip->gotoAndStop(1);
  // Cleared before the early return below, so a hidden cell has no background name and
  // selectMission ignores it. If a page holds six cells and there are eight backgrounds, the
  // second page fills cells 0 and 1 and clears 2 to 5.
  m_cellMissions[static_cast<size_t>(i)].clear();
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(cellClip->getChildByPath("bgHolder"));
  if (!index || !holder) {
    cellClip->setVisible(false);
    return;
  }
  cellClip->setVisible(true);
  holder->setScaleX(CELL_SCALE_X);
  holder->setScaleY(CELL_SCALE_Y);
  // The holder is emptied before the new picture is requested, so pictures from earlier pages do
  // not pile up in it.
  Tolvenhart::clearLoader(*holder);
  GF::removeAllChild(holder.get());
  m_cellMissions[static_cast<size_t>(i)] = backgroundData[*index];
  Tolvenhart::loadIconSWF("mission", backgroundData[*index], holder, IconType("BattleBG"));
}

void Encyclopedia_Enemy::selectMission(int index) {
  if (m_cellMissions[static_cast<size_t>(index)].empty()) return;
  // All cells go back to frame 1 first, so a single cell carries the mark of frame 2.
  for (int i = 0; i < BACKGROUND_CELLS; ++i) part<MovieClip>(stageName(i))->gotoAndStop(1);
  part<MovieClip>(stageName(index))->gotoAndStop(2);
  selectedMission = m_cellMissions[static_cast<size_t>(index)];
}

void Encyclopedia_Enemy::setControllable(bool on) {
  // The text field itself holds this choice; no member does. saveBattleOption compares it with
  // "YES", so the wording here, in openOption and there must stay the same.
  part<TextField>("optionMC.txt_allow_control")->setText(on ? "YES" : "NO");
}

void Encyclopedia_Enemy::setDifficulty(bool up) {
  const int next = selectedDiff + (up ? 1 : -1);
  // The choice stops at both ends instead of wrapping: stepping down from index 0 gives -1 and
  // changes nothing. The index, the multiplier and the label move together below.
  if (next < 0 || next >= static_cast<int>(DIFFICULTIES.size())) return;
  selectedDiff = next;
  multiplier = DIFFICULTIES[static_cast<size_t>(next)].factor;
  part<TextField>("optionMC.txt_allow_difficulty")->setText(DIFFICULTIES[static_cast<size_t>(next)].name);
}

void Encyclopedia_Enemy::saveBattleOption() {
  part("optionMC")->setVisible(false);
  shell().showMessage(SAVED);
  // A reference, so the assignments change the shared settings directly and last beyond this
  // screen. Other keys in them, such as "battle", are left as they are.
  Value& stored = Character::encyclopedia_battle;
  stored["multiplier"] = multiplier;
  stored["controllable"] = part<TextField>("optionMC.txt_allow_control")->text() == "YES";
  stored["background"] = selectedMission;
  stored["difficulty"] = part<TextField>("optionMC.txt_allow_difficulty")->text();
  // Must follow the assignments above, since it reads the background back from the stored
  // settings.
  updateBackgroundHolder();
}

void Encyclopedia_Enemy::closeOption() {
  // Empties the picture holders but leaves the stored settings alone, which makes closing the pane
  // a cancel. The recount in openOption brings the pictures back.
  for (int i = 0; i < BACKGROUND_CELLS; ++i)
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
            part<MovieClip>(stageName(i))->getChildByPath("bgHolder"))) {
      Tolvenhart::clearLoader(*holder);
      GF::removeAllChild(holder.get());
    }
  part("optionMC")->setVisible(false);
}

// --- the practice battle -------------------------------------------------------------------------------------------

void Encyclopedia_Enemy::startBattle() {
  if (Character::character_skill_set.empty()) return shell().showMessage(NO_SKILL);
  // Works on a copy, so the lone enemy added below does not enter the visible line-up.
  std::vector<std::string> enemies = battleEnemyId;
  if (enemies.empty()) {
    // With an empty line-up the selected enemy fights alone; with none selected there is no one to fight.
    const std::string id = selectedId();
    if (id.empty()) return;
    enemies.push_back(id);
  }
  // Loading the battle screen empties the screen host, which held this browser.
  const auto self = shared_from_this();
  const Value& stored = Character::encyclopedia_battle;
  // The practice battle takes the player's own level as its mission level.
  Character::mission_level = platform::parseInt(Character::character_lvl);
  main& m = shell();
  if (m.combat) {
    // The previous combat screen is ended and released before the new one takes its place. The
    // cast is needed because m.combat may hold something without a destroy method.
    if (auto* old = dynamic_cast<Destroyable*>(m.combat.get())) old->destroy();
    m.combat = nullptr;
  }
  m.combat = m.loadPanel("Combat.Battle", true);
  // The battle manager is set up first, then given the player, then the enemies, and started last,
  // once both teams are complete.
  BattleManager::init(std::dynamic_pointer_cast<Battle>(m.combat), &m, BattleVars::TEST_MATCH,
                      platform::getString(stored, "background"));
  // The player's id carries a prefix: a char_id of 42 joins as "char_42". Enemy ids are passed as
  // they stand.
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  Character::teammate_controllable = platform::toBoolean(platform::at(stored, "controllable"));
  Character::encyclopedia_battle["battle"] = true;
  for (const std::string& id : enemies) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
  // The last step, since the browser's work is done; the pointer taken above keeps the object
  // alive until the method returns.
  destroy();
}

// --- closing -------------------------------------------------------------------------------------------------------

void Encyclopedia_Enemy::closeOwn() {
  // Releases the pane's pictures and the line-up's, then forgets the line-up. The order of the
  // last two is free, because resetting the slots does not read battleEnemyId. The saved battle
  // settings stay for the next visit.
  closeOption();
  resetEnemyPrepHolder();
  battleEnemyId.clear();
}

}  // namespace dw
