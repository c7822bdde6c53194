/*
 * Shows a mission list as one clip with two views and starts the chosen mission as a battle. The
 * grade view draws the player's card and the grade buttons; a click on an open grade moves the
 * clip to its second frame, where a pager draws four rows at a time. Selecting a row writes the
 * shared Character::mission_id and m_target, which startFight later reads to ask the server for a
 * battle code. Only a valid code loads the battle panel and fills both teams. Parts are looked up
 * by path in the frame shown, so a view's frame must be set before its parts are wired, and
 * detachView goes ahead of each new set of handlers.
 */
#include "missions/Mission_Room.h"

#include <algorithm>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/MissionLibrary.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/TalentLogoFix.h"
#include "missions/BoardValues.h"
#include "missions/MissionStart.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

using namespace platform::display;
using board::textOf;

DW_REGISTER_SCREEN(Mission_Room::NAME, Mission_Room);

namespace {

// The grade view's parts, which the art shows at its first frame. The list view's parts come with frame 2 and
// are found when it is built.
// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close" },  { "btn_removeRecruit" },
  { "btn_cat_0.clickmask" },  { "btn_cat_1.clickmask" },  { "btn_cat_2.clickmask" },  { "btn_cat_3.clickmask" },
  { "btn_cat_4.clickmask" },
  { "char_0.lvlMC.txt_lvl", Screen::Text },  { "char_0.txt_name", Screen::Text },  { "char_0.rankMC", Screen::Clip },
  { "char_0.element_1", Screen::Clip },  { "char_0.element_2", Screen::Clip },  { "char_0.element_3", Screen::Clip },
  { "char_0.emblemMC", Screen::Clip },  { "char_0.talent_1", Screen::Clip },  { "char_0.talent_2", Screen::Clip },
  { "char_0.talent_3", Screen::Clip },  { "char_0.holder", Screen::Holder },
  { "char_1", Screen::Holder },  { "char_2", Screen::Holder },
};
// clang-format on
DW_REGISTER_PARTS(Mission_Room::NAME, PARTS);

// The character's level and rank are held as text, so they are parsed at each use and follow any
// change at once.
int level() { return platform::parseInt(Character::character_lvl); }
int rank() { return platform::parseInt(Character::character_rank); }
int asInt(const Value& v) { return platform::parseInt(textOf(v)); }

// Tolerates a clip the art lacks and lifts frames below 1 to 1, so a rank of 0 shows the first
// frame.
void frameOf(const std::shared_ptr<MovieClip>& clip, int frame) {
  if (clip) clip->gotoAndStop(std::max(1, frame));
}

}  // namespace

// The offset is the number just before the grade's first mission: grade B has 20, so its list
// begins at "msn_21", and the daily missions begin at "msn_101". An index outside 0 to 3 gives
// null, which callers must test. The rows are static, so the returned pointer stays valid.
const Mission_Room::Grade* Mission_Room::gradeOf(int grade) {
  static const Grade grades[] = { { "C", "Grade C Missions", 0, 20 },
                                  { "B", "Grade B Missions", 20, 20 },
                                  { "A", "Grade A Missions", 40, 20 },
                                  { "Daily", "Daily Missions", 100, 11 } };
  return grade >= 0 && grade < 4 ? &grades[grade] : nullptr;
}

// Either level or rank is enough. Grade B is shut at level 20 with rank 1, and opens at level 21
// or at rank 2. The view has five buttons but only four grades, so button 4 falls to the default
// and is drawn disabled.
bool Mission_Room::gradeEnabled(int grade) const {
  switch (grade) {
    case 0: return true;
    case 1: return level() > 20 || rank() > 1;
    case 2: return level() > 40 || rank() > 3;
    case 3: return level() > 0 || rank() > 0;
    default: return false;
  }
}

// The default row has the same fields as a catalogue row, so callers can read any of them without
// a test. Its text fields hold the word "null", its level is 1 and its enemy list is empty.
Value Mission_Room::missionRecord(int number) {
  const std::string id = "msn_" + std::to_string(number);
  if (auto row = MissionLibrary::getMissionInfo(id)) return row->toValue();
  return Value {
    { "msn_id", "null" },     { "msn_name", "null" },   { "msn_description", "null" }, { "msn_enemy", Value::array() },
    { "msn_level", 1 },       { "msn_premium", false }, { "msn_bg", "null" },          { "msn_reward_xp", 0 },
    { "msn_reward_gold", 0 }, { "msn_reward_tp", 0 },   { "msn_reward_ss", 0 }
  };
}

// --- the grade view ------------------------------------------------------------------------------------------------

Mission_Room::Mission_Room(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // Frame 1 has to be showing before loadBasicData runs, because the grade view's buttons and card
  // are found by path in the current frame.
  frameOf(std::dynamic_pointer_cast<MovieClip>(art()), 1);
  loadBasicData();
}

// Runs on construction and again on each return from the list, so it drops the old handlers before
// wiring and works out again which grades are open.
void Mission_Room::loadBasicData() {
  detachView();
  view().wire(at("btn_close"), [this] { closePanel(); });
  auto squad = at("btn_removeRecruit");
  if (squad) {
    // The button shows only while there are recruits and this screen has not dismissed them. Its
    // handler sits in a wiring of its own, so a successful dismissal can drop it without touching
    // the rest of the view.
    squad->setVisible(!m_squadGone && !Character::character_recruit_ids.empty());
    if (squad->visible()) m_wirings.fresh("squad").wire(squad, [this] { removeRecruitedSquad(); });
  }
  for (int n = 0; n < 5; ++n) {
    const std::string name = "btn_cat_" + std::to_string(n);
    auto button = clipAt(name);
    auto mask = at(name + ".clickmask");
    if (!button || !mask) continue;
    button->gotoAndStop(1);
    mask->setMouseEnabled(true);
    // The hover handlers hold the button weakly, so a handler that outlives the clip finds nothing
    // to move instead of keeping the clip alive.
    std::weak_ptr<MovieClip> weak = button;
    view().wire(
        mask,
        [weak] {
          // Frame 3 is the disabled look. Without this test a hover would repaint a shut grade as
          // an open one.
          if (auto b = weak.lock(); b && b->currentFrame() != 3) b->gotoAndStop(2);
        },
        MouseEvent::ROLL_OVER);
    view().wire(
        mask,
        [weak] {
          if (auto b = weak.lock(); b && b->currentFrame() != 3) b->gotoAndStop(1);
        },
        MouseEvent::ROLL_OUT);
    // The grade index is read back from the name, so "btn_cat_2" gives 2.
    view().wire(mask, [this, name] { selectCategory(platform::parseInt(name.substr(name.rfind('_') + 1))); });
    // Comes after the mask was enabled above, so a grade that is shut ends with the disabled frame
    // and a mask that takes no mouse events.
    if (!gradeEnabled(n)) {
      button->gotoAndStop(3);
      mask->setMouseEnabled(false);
    }
  }
  drawCard();
}

// Adds its handlers to the view's wiring, so it must run after detachView has made a new one;
// loadBasicData calls it last.
void Mission_Room::drawCard() {
  text("char_0.lvlMC.txt_lvl", Character::character_lvl);
  text("char_0.txt_name", Character::character_name);
  frameOf(clipAt("char_0.rankMC"), rank());
  // Element numbers start at 0 and frames at 1, so element 3 shows frame 4.
  frameOf(clipAt("char_0.element_1"), platform::parseInt(Character::character_element_1) + 1);
  frameOf(clipAt("char_0.element_2"), platform::parseInt(Character::character_element_2) + 1);
  const bool free = Character::account_type == 0;
  // On a free account the third element stays on frame 1 whatever the character record holds, and
  // a click on it or on the emblem opens the upgrade panel.
  frameOf(clipAt("char_0.element_3"), free ? 1 : platform::parseInt(Character::character_element_3) + 1);
  frameOf(clipAt("char_0.emblemMC"), free ? 1 : 2);
  if (free) {
    view().wire(at("char_0.element_3"), [this] { openPremiumPop(); });
    view().wire(at("char_0.emblemMC"), [this] { openPremiumPop(); });
  }
  auto inBattle = [this] {
    if (Character::_inBattle) shell().giveMessage(IN_BATTLE);
  };
  view().wire(at("char_0.element_1"), inBattle);
  view().wire(at("char_0.element_2"), inBattle);
  // On a free account this badge already opens the upgrade panel, so the battle message is wired
  // only for the others; otherwise one click would do both.
  if (!free) view().wire(at("char_0.element_3"), inBattle);

  // Pointers to the optionals let the loop tell an unset talent from an empty one without copying;
  // both end on the fallback frame.
  const std::optional<std::string>* talents[] = { &Character::character_talent_1, &Character::character_talent_2,
                                                  &Character::character_talent_3 };
  for (int t = 0; t < 3; ++t) {
    auto badge = clipAt("char_0.talent_" + std::to_string(t + 1));
    if (!badge) continue;
    // The badge without a talent is frame 3 in the first slot and frame 4 in the other two.
    const int fallback = t == 0 ? 3 : 4;
    const auto& id = *talents[t];
    if (!id || id->empty()) {
      badge->gotoAndStop(fallback);
      continue;
    }
    // Three sources are tried in order: a rendered logo, then a frame labelled with the talent's
    // id, then the fallback frame. The lab is attached only to a logo that was rendered.
    if (auto logo = TalentLogoFix::renderInto(badge, *id, "MISSION")) {
      TalentLogoLab::attach(logo, *id, "MISSION");
    } else if (!GF::gotoLabelSafe(badge.get(), *id)) {
      badge->gotoAndStop(fallback);
    }
  }
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("char_0.holder"));
      holder && shell().outfit_manager)
    shell().outfit_manager->fillHead(holder, Character::character_hair, Character::character_face,
                                     Character::character_color_hair, Character::character_color_skin);
  // The teammate cards are emptied to their first frames and the name "None" before being hidden,
  // so they hold no leftover art if something shows them again.
  for (const char* card : { "char_1", "char_2" }) {
    const std::string c = card;
    if (auto holder = at(c + ".holder")) holder->setVisible(false);
    if (auto lvl = at(c + ".lvlMC")) lvl->setVisible(false);
    text(c + ".txt_name", "None");
    for (const char* badge :
         { "rankMC", "emblemMC", "talent_1", "talent_2", "talent_3", "element_1", "element_2", "element_3" })
      frameOf(clipAt(c + "." + badge), 1);
    if (auto object = at(c)) object->setVisible(false);
  }
}

void Mission_Room::openPremiumPop() {
  // Removing the screen from its parent may release the last reference to it, and the handler that
  // called this belongs to its wirings. The local reference keeps both alive until the panel has
  // been loaded.
  auto keep = shared_from_this();
  main& m = shell();
  removeFromParent();
  m.loadPanel("Popups.EmblemUpgrade");
}

// --- the list view -------------------------------------------------------------------------------------------------

void Mission_Room::selectCategory(int grade) {
  // Button 4 has no grade, and an open grade is tested here again because this method is public
  // and can be called without the button.
  if (!gradeOf(grade) || !gradeEnabled(grade)) return;
  loadMissionCategory(grade);
}

void Mission_Room::loadMissionCategory(int grade) {
  const Grade* g = gradeOf(grade);
  if (!g) return;
  // The old view's handlers go first, then the frame changes, and only then are the list's parts
  // looked up, since they do not exist on frame 1.
  detachView();
  frameOf(std::dynamic_pointer_cast<MovieClip>(art()), 2);
  view().wire(at("btn_return"), [this] { returnToMain(); });
  for (int r = 0; r < ROWS; ++r) frameOf(clipAt("msn_" + std::to_string(r)), 1);

  // The offset and the selected row are set before the pager is shown, because loadItems reads
  // both when it draws a page.
  m_stageType = g->type;
  m_offset = g->offset;
  text("txt_type", g->title);
  // The grade's first mission becomes the target at once, so the detail panel and the fight button
  // match the first row before anything is clicked.
  getMissionInfo(g->offset + 1);
  m_selectedRow = "msn_0";

  // Only the sizes of these vectors are used: 20 missions fill five pages of four rows, and the 11
  // daily missions take three.
  m_totalItems = static_cast<int>((grade == 0   ? grade_c
                                   : grade == 1 ? grade_b
                                   : grade == 2 ? grade_a
                                                : grade_daily)
                                      .size());
  // A turned page starts with no row marked selected.
  view().wire(at("btn_next"), [this] { changePage(true); });
  view().wire(at("btn_prev"), [this] { changePage(false); });
  // The pager owns the page number and calls back here: drawn fills the rows, while turned first
  // puts every row back on frame 1 and then asks for the draw.
  m_pager.attach(*this, { .label = std::dynamic_pointer_cast<TextField>(at("txt_page")),
                          .drawn = [this] { loadItems(); },
                          .turned =
                              [this] {
                                for (int r = 0; r < ROWS; ++r) frameOf(clipAt("msn_" + std::to_string(r)), 1);
                                m_pager.draw();
                              } });
  m_pager.show(static_cast<size_t>(m_totalItems));
  view().wire(at("btn_fight"), [this] { startFight(); });
}

// Each draw takes a new wiring for the rows, so handlers do not pile up on the same four clips as
// pages turn.
void Mission_Room::loadItems() {
  Wiring& wiring = m_wirings.fresh("items");
  // All rows are hidden first and shown again only where the page has an item. The last daily page
  // holds three missions, so its fourth row stays hidden.
  for (int r = 0; r < ROWS; ++r)
    if (auto row = at("msn_" + std::to_string(r))) row->setVisible(false);
  const bool free = Character::account_type == 0;
  for (int r = 0; r < ROWS && m_pager.row(r); ++r) {
    const int i = static_cast<int>(*m_pager.row(r));
    const std::string name = "msn_" + std::to_string(r);
    auto row = clipAt(name);
    if (!row) continue;
    // The pager counts from 0 within the grade while mission numbers start at 1. Item 4 of grade B
    // is therefore 4 + 20 + 1, which is "msn_25".
    const Value mission = missionRecord(i + m_offset + 1);
    row->setVisible(true);
    std::weak_ptr<MovieClip> weak = row;
    if (auto mask = at(name + ".clickmask")) {
      wiring.wire(
          mask,
          [weak] {
            // A selected row is on frame 3 and must keep that look while the mouse passes over it.
            if (auto b = weak.lock(); b && b->currentFrame() != 3) b->gotoAndStop(2);
          },
          MouseEvent::ROLL_OVER);
      wiring.wire(
          mask,
          [weak] {
            if (auto b = weak.lock(); b && b->currentFrame() != 3) b->gotoAndStop(1);
          },
          MouseEvent::ROLL_OUT);
      wiring.wire(mask, [this, r] { selectMission(r); });
    }
    text(name + ".txt_name", textOf(platform::at(mission, "msn_name")));
    text(name + ".txt_lvl", textOf(platform::at(mission, "msn_level")));
    text(name + ".txt_xp", textOf(platform::at(mission, "msn_reward_xp")));
    text(name + ".txt_gold", textOf(platform::at(mission, "msn_reward_gold")));
    text(name + ".txt_tp", textOf(platform::at(mission, "msn_reward_tp")));
    text(name + ".txt_ss", textOf(platform::at(mission, "msn_reward_ss")));
    auto lock = clipAt(name + ".lockMC");
    // Starts as the neutral transform and is applied to every row drawn, so a row darkened on one
    // page returns to normal when the next page puts an ordinary mission in it.
    ColorTransform look;
    const bool premium = board::truthy(platform::at(mission, "msn_premium"));
    if (lock) {
      lock->setVisible(true);
      if (premium) {
        lock->gotoAndStop(2);
        if (free) {
          wiring.wire(lock, [this] { openPremiumPop(); });
          // 1 + DARKENED gives 0.7, so each colour channel is drawn at 70 percent.
          look.redMultiplier = look.greenMultiplier = look.blueMultiplier = 1 + DARKENED;
        }
      } else {
        lock->gotoAndStop(1);
        // The level lock shows only above the player's level: a level 12 mission is locked at
        // level 11 and open at 12. A premium row shows its own mark instead, even when the level
        // is also too low.
        lock->setVisible(asInt(platform::at(mission, "msn_level")) > level());
      }
      // A mark that offers nothing lets the click through to the row below it.
      const bool offers = premium && free;
      lock->setMouseEnabled(offers);
      lock->setMouseChildren(offers);
    }
    row->setColorTransform(look);
    // The row drawn in the slot selected last keeps its selected look.
    if (name == m_selectedRow && m_pager.page() == 1) row->gotoAndStop(3);
  }
}

// Takes the slot on the page, not the mission number. With the pager's first item at 4, slot 2 in
// grade B gives 4 + 2 + 1 + 20, mission 27, the same sum loadItems used to draw that row.
void Mission_Room::selectMission(int row) {
  for (int r = 0; r < ROWS; ++r) frameOf(clipAt("msn_" + std::to_string(r)), 1);
  frameOf(clipAt("msn_" + std::to_string(row)), 3);
  m_selectedRow = "msn_" + std::to_string(row);
  getMissionInfo(static_cast<int>(m_pager.first()) + row + 1 + m_offset);
}

void Mission_Room::getMissionInfo(int number) {
  // The number is kept beside the shared id because the default row's id is the word "null", from
  // which the number could not be recovered.
  m_target = number;
  const Value mission = missionRecord(number);
  Character::mission_id = textOf(platform::at(mission, "msn_id"));
  text("infoMC.txt_name", textOf(platform::at(mission, "msn_name")));
  text("infoMC.txt_desc", textOf(platform::at(mission, "msn_description")));
  text("infoMC.txt_tp", textOf(platform::at(mission, "msn_reward_tp")));
  text("infoMC.txt_ss", textOf(platform::at(mission, "msn_reward_ss")));
  text("infoMC.txt_xp", textOf(platform::at(mission, "msn_reward_xp")));
  text("infoMC.txt_gold", textOf(platform::at(mission, "msn_reward_gold")));
  // The button is hidden rather than disabled when the mission's level is above the player's;
  // startFight makes the same comparison again.
  if (auto fight = at("btn_fight")) fight->setVisible(level() >= asInt(platform::at(mission, "msn_level")));
}

void Mission_Room::changePage(bool next) { m_pager.step(next); }

// --- starting a mission --------------------------------------------------------------------------------------------

void Mission_Room::startFight() {
  const Value mission = missionRecord(m_target);
  const int needed = asInt(platform::at(mission, "msn_level"));
  // Written before the level test, so it changes even when the fight is then turned down.
  Character::mission_level = needed;
  if (level() < needed) return;
  // The digest and the arguments are built from this value together with the enemy list, so the
  // agility sent is the one computed at the moment of the click.
  const std::string agility = textOf(
      StatManager::calculate_stats_with_data("agility", level(), Character::atrrib_earth, Character::atrrib_water,
                                             Character::atrrib_wind, Character::atrrib_lightning));
  const MissionStart::Arguments args = MissionStart::battleArguments(platform::at(mission, "msn_enemy"), agility);
  // The reply is the battle's code, or anything else for a refusal: the handler reads every outcome, and a fault is
  // told in the message box.
  auto begun = [this](const Reply& reply) { onStartMissionAmf(reply.raw()); };
  // The same handler takes replies and refusals, since a refusal is told apart by the shape of the
  // reply and not by the call's status.
  call("BattleSystem.startMission",
       Value::array({ Character::char_id, Character::mission_id, args.enemyIds, args.enemyStats, args.agility,
                      args.digest, Character::sessionkey }),
       begun, Call { .session = Session::None, .refused = begun, .faulted = [this](const Value& fault) {
                      shell().giveMessage(amfConnect::faultText(fault));
                    } });
}

void Mission_Room::onStartMissionAmf(const Value& reply) {
  main& m = shell();
  // Nothing in the character or the shell has changed yet at this point, so a refusal leaves the
  // list usable for another try.
  if (!MissionStart::isBattleCode(reply)) {
    m.giveMessage(MissionStart::refusalText(reply));
    return;
  }
  auto keep = shared_from_this();
  // The shared id is tried first, and the number kept by this screen supplies the record when the
  // library has no row for that id.
  const Value mission = MissionLibrary::getMissionInfo(Character::mission_id)
                            ? MissionLibrary::getMissionInfo(Character::mission_id)->toValue()
                            : missionRecord(m_target);
  Character::is_hunting_house = false;
  Character::battle_code = reply.get<std::string>();
  m.combat = m.loadPanel("Combat.Battle", true);
  // The manager is initialised with the new panel before either team is filled, and the battle
  // starts only once both teams are complete.
  BattleManager::init(std::dynamic_pointer_cast<Battle>(m.combat), &m, BattleVars::MISSION_MATCH,
                      textOf(platform::at(mission, "msn_bg")), "BattleBG");
  BattleManager::addPlayerToTeam("player", "char_" + textOf(Character::char_id));
  const Value& enemies = platform::at(mission, "msn_enemy");
  // An enemy field that is not a list adds no one to the enemy team.
  if (enemies.is_array())
    for (const Value& e : enemies) BattleManager::addPlayerToTeam("enemy", textOf(e));
  BattleManager::startBattle();
}

// --- the squad -----------------------------------------------------------------------------------------------------

void Mission_Room::removeRecruitedSquad() {
  // One handler serves both outcomes, because the reply itself says whether the dismissal worked.
  auto answered = [this](const Reply& reply) { removeRecruitedSquadRes(reply.raw()); };
  call("CharacterService.removeRecruitments", nullptr, answered, Call { .refused = answered });
}

void Mission_Room::removeRecruitedSquadRes(const Value& reply) {
  main& m = shell();
  const Reply r(reply);
  // A failed dismissal leaves the recruits and the button as they were, so the player can try
  // again.
  if (!r.ok()) return m.getError(r["error"]);
  m.showMessage(r.message());
  Character::character_recruit_ids.clear();
  // Remembered for the life of the screen, so the button stays hidden when the grade view is
  // rebuilt after a visit to the list.
  m_squadGone = true;
  if (auto squad = at("btn_removeRecruit")) squad->setVisible(false);
  m_wirings.drop("squad");
  if (auto* hud = dynamic_cast<CharacterHud*>(m.HUD.get())) hud->setBasicData();
}

// --- views and closing ---------------------------------------------------------------------------------------------

void Mission_Room::returnToMain() {
  // The frame goes back first, as loadBasicData looks up parts that exist only on frame 1.
  frameOf(std::dynamic_pointer_cast<MovieClip>(art()), 1);
  m_stageType.clear();
  m_selectedRow.clear();
  loadBasicData();
}

// The handlers of the view left go with it: each view wires through a wiring of its own, its page's rows through
// another.
void Mission_Room::detachView() {
  m_wirings.drop("items");
  m_wirings.drop("squad");
  m_wirings.fresh("view");
}

// Creates the wiring when there is none yet, so the reference returned is usable at any time;
// calls between two detachView calls share one wiring.
Wiring& Mission_Room::view() {
  Wiring* wiring = m_wirings.find("view");
  return wiring ? *wiring : m_wirings.fresh("view");
}

// Searches the art at each call instead of keeping pointers, because the parts change with the
// frame. Null means the current frame lacks the part.
platform::display::DisplayObjectPtr Mission_Room::at(const std::string& path) const {
  return art() ? art()->getChildByPath(path) : nullptr;
}

std::shared_ptr<MovieClip> Mission_Room::clipAt(const std::string& path) const {
  return std::dynamic_pointer_cast<MovieClip>(at(path));
}

void Mission_Room::teardown() { GF::removeAllChild(this); }

}  // namespace dw
