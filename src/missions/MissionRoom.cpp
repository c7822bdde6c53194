/*
 * Runs the mission board: grade tabs, a paged mission list, a detail view and the squad. The
 * constructor takes the lists from the catalogue, then asks the server for the squad with its
 * daily counts and for the custom missions, which join the same lists. Views change by moving the
 * panel's frames, with showView and the frame scripts setting up what is seen, so the chosen
 * category has to be stored before the frame moves. Catalogue and custom missions are brought into
 * one record shape, which the tiles and the detail view read. The squad is drawn slot by slot
 * under the loading cover.
 */
#include "missions/MissionRoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/MissionLibrary.h"
#include "Storage/NpcInfo.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/BoardValues.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(MissionRoom::NAME, MissionRoom);

namespace {

// Every view of the board stands on the frames of the mission panel.
constexpr Screen::Part PARTS[] = {
  { "missionPanel", Screen::Clip },
};
DW_REGISTER_PARTS_UNDER(MissionRoom::NAME, "panelMC", PARTS);

// These have to match the keys in grades(): list() answers an unknown key with an empty list, so a
// mismatch would show as a grade without missions.
constexpr const char* LIST_KEYS[] = { "c", "b", "a", "s", "ss", "tp", "daily", "special" };
// Slot 0 is the player, slots 1 and 2 are the recruits.
constexpr int SQUAD = 3;
// The wait after each character slot, which spreads the building of the bodies over several ticks.
// NPC slots do not wait.
constexpr int64_t SLOT_DELAY_MS = 100;

// Parsed at each call, so a level gained while the board is open counts at the next check.
int level() { return platform::parseInt(Character::character_lvl); }

// The fallback stands in for NaN only; a value that converts to 0 stays 0. Fractions are cut off:
// 7.9 gives 7.
int integerOf(const Value& v, int fallback = 0) {
  const double figure = platform::toNumber(v);
  return std::isnan(figure) ? fallback : static_cast<int>(figure);
}

using board::textOf;
using board::truthy;

void setFrame(DisplayObject* object, int frame) {
  // The cast of a null pointer is null, so callers may pass a clip that was not found.
  if (auto* clip = dynamic_cast<MovieClip*>(object)) clip->gotoAndStop(frame);
}
void setFrame(DisplayObject* object, std::string_view label) {
  if (auto* clip = dynamic_cast<MovieClip*>(object)) clip->gotoAndStop(label);
}

}  // namespace

// Brings a catalogue row into the shape customRecord also builds, so that drawing code need not
// know where a mission came from. An unknown id gives null.
Value MissionRoom::catalogueRecord(const std::string& id) {
  auto row = MissionLibrary::getMissionInfo(id);
  if (!row) return nullptr;
  Value raw = row->toValue();
  Value record = Value::object();
  for (const char* key : { "msn_id", "msn_name", "msn_level", "msn_description", "msn_grade", "msn_premium", "msn_bg" })
    record[key] = platform::at(raw, key);
  // Written after the copied fields, so the record carries the id that was asked for, as a string.
  record["msn_id"] = id;
  Value enemies = platform::at(raw, "msn_enemy");
  if (enemies.is_string()) {
    Value list = Value::array();
    std::string text = enemies.get<std::string>();
    size_t start = 0;
    // Splits the comma list and drops empty items: "n1,,n2," gives n1 and n2. After a trailing
    // comma start equals the size, one last empty item is skipped, and the missing comma ends the
    // loop.
    while (!text.empty() && start <= text.size()) {
      const size_t end = text.find(',', start);
      std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!item.empty()) list.push_back(item);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    enemies = list;
  }
  record["msn_enemy"] = enemies.is_array() ? enemies : Value::array();
  const Value& rewards = platform::at(raw, "msn_rewards");
  Value out = Value::object();
  // The figure grouped under msn_rewards comes first; the row's flat msn_reward_ field is used
  // where the grouped one is NaN, and 0 where both are.
  out["xp"] = integerOf(platform::at(rewards, "xp"), integerOf(platform::at(raw, "msn_reward_xp")));
  out["gold"] = integerOf(platform::at(rewards, "gold"), integerOf(platform::at(raw, "msn_reward_gold")));
  out["tp"] = integerOf(platform::at(rewards, "tp"), integerOf(platform::at(raw, "msn_reward_tp")));
  out["ss"] = integerOf(platform::at(rewards, "ss"), integerOf(platform::at(raw, "msn_reward_ss")));
  const Value& materials = platform::at(rewards, "materials");
  // An array in either case, so a mission without materials reads as one with none.
  out["materials"] = materials.is_array() ? materials : Value::array();
  record["msn_rewards"] = out;
  record["msn_custom"] = false;
  return record;
}

// Each row is the list key, the button's name, the tab and the title. The tab also decides the
// button's path: "story" buttons are in menu1, "other" buttons in menu2. The key doubles as the
// label rollMC plays.
const std::vector<MissionRoom::Grade>& MissionRoom::grades() {
  static const std::vector<Grade> table = {
    { "c", "btnGrade_c", "story", "Grade C Mission" },
    { "b", "btnGrade_b", "story", "Grade B Mission" },
    { "a", "btnGrade_a", "story", "Grade A Mission" },
    { "s", "btnGrade_s", "story", "Grade S Mission" },
    { "special", "btnGrade_special", "other", "Special Events" },
    { "daily", "btnGrade_daily", "other", "Daily Mission" },
    { "tp", "btnGrade_tp", "other", "TP Training" },
    { "ss", "btnGrade_ss", "other", "SS Training" },
  };
  return table;
}

MissionRoom::MissionRoom(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  // The board's own copies: custom missions are appended to them later without changing the
  // library.
  for (const char* key : LIST_KEYS) m_lists[key] = MissionLibrary::getMissionIds(key);

  if (auto mp = panel()) {
    // Frame scripts count from 0, as in Flash: index 12 is frame 13, the frame the detail view's
    // back button plays from to bring the list back.
    mp->addFrameScript(0, guard([this] { onGradeList(); }));
    mp->addFrameScript(3, guard([this] {
                         if (auto p = panel()) p->stop();
                       }));
    mp->addFrameScript(12, guard([this] { onMissionList(); }));
    mp->addFrameScript(16, guard([this] {
                         if (auto p = panel()) p->stop();
                       }));
  }
  setFrame(clipAt("missionPanel.story").get(), "select");
  setFrame(clipAt("missionPanel.other").get(), "unselect");
  for (const Grade& g : grades())
    setFrame(clipAt("missionPanel." + std::string(g.tab == "story" ? "menu1." : "menu2.") + g.button).get(), 1);
  showView("show");

  // The cover stays up until the squad is drawn.
  cover(true);
  // The call has its own cover switched off, because the board's cover has to outlast the reply.
  // Each way out must therefore lower it: the two failure callbacks here, and initRecruitUI after
  // a success.
  call(
      "CharacterService.getMissionRoomData", nullptr, [this](const Reply& reply) { onMissionRoomData(reply); },
      Call { .cover = false,
             .refused =
                 [this](const Reply& reply) {
                   cover(false);
                   tell(reply);
                   // Only a status above 1 closes the board. A refusal with a lower status, or
                   // with none, leaves it open without the squad, and missions can still be
                   // browsed.
                   if (reply.status().value_or(0) > 1) close();
                 },
             .faulted =
                 [this](const Value& fault) {
                   cover(false);
                   this->shell().showMessage(amfConnect::faultText(fault));
                 } });
  // A board without the custom missions is the catalogue's own.
  call(
      "CustomMission.listMissions", nullptr, [this](const Reply& reply) { onCustomMissionsLoaded(reply); },
      Call { .cover = false, .refused = [](const Reply&) {} });
  // Works with the lists as they stand now; onCustomMissionsLoaded tries the special tab again
  // once its entries are in.
  initButton();

  // Slots start bare. drawCharacterSlot and drawNpcSlot bring back the parts that apply, so a slot
  // without a recruit keeps them hidden.
  for (int slot = 0; slot < SQUAD; ++slot) {
    const std::string s = "recruitPanel.recruit" + std::to_string(slot) + ".";
    for (const char* p : { "charLevelMC", "rankIcon", "emblemIcon", "charMc" }) show(s + p, false);
    for (int n = 1; n <= 3; ++n) {
      setFrame(clipAt(s + "skillBtn" + std::to_string(n)).get(), 1);
      show(s + "skillBtn" + std::to_string(n), false);
    }
  }
  if (auto remove = childAt("btn_removeRecruit")) {
    // Goes by the recruits in the player record, not by the server's reply; onRemoveRecruits
    // empties that same list and hides the button.
    remove->setVisible(!Character::character_recruit_ids.empty());
    if (remove->visible()) wire(remove, [this] { removeRecruitedSquad(); });
  }
  if (auto tokens = textAt("tokenTxt"))
    tokens->setText(std::to_string(static_cast<int32_t>(Character::account_tokens)));
  wireButton(childAt("getMoreBtn"), [this] { this->shell().loadPanel("Panels.Recharge"); });
}

// --- parts ---------------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> MissionRoom::panel() const { return clipAt("missionPanel"); }

// Null when nothing is at the path or when it is no clip, so results are tested before use.
std::shared_ptr<MovieClip> MissionRoom::clipAt(const std::string& path) const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(path));
}

std::shared_ptr<TextField> MissionRoom::textAt(const std::string& path) const {
  return std::dynamic_pointer_cast<TextField>(childAt(path));
}

// Our art carries every view on every frame of "missionPanel": the view entered shows its own group.
void MissionRoom::showView(const std::string& view) {
  const bool grade = view == "show";
  show("missionPanel.story", grade);
  show("missionPanel.other", grade);
  // The grade view does not show a menu here: which of the two belongs on screen depends on the
  // current tab, and changeTab decides that.
  if (!grade) {
    show("missionPanel.menu1", false);
    show("missionPanel.menu2", false);
  }
  show("missionPanel.missionListMc", view == "list");
  show("missionPanel.detailMc", view == "detail");
  show("missionPanel.gradeSList", view == "mission");
}

// Returns a reference into m_lists, or to one shared empty list for an unknown key. It must not be
// kept across a change to the lists, such as the arrival of custom missions or the teardown.
const std::vector<std::string>& MissionRoom::list(const std::string& key) const {
  static const std::vector<std::string> none;
  auto it = m_lists.find(key);
  return it == m_lists.end() ? none : it->second;
}

// --- records -------------------------------------------------------------------------------------------------------

Value MissionRoom::customRecord(const Value& entry) {
  // Builds the same fields as catalogueRecord, and adds the id of its qarv and whether it was
  // completed today. Gaps in the entry are filled so that the mission can still be drawn.
  Value r = Value::object();
  const std::string id = textOf(platform::at(entry, "mission_id"));
  const std::string name = textOf(platform::at(entry, "name"));
  r["msn_id"] = id;
  r["msn_name"] = name.empty() ? id : name;
  const int lvl = integerOf(platform::at(entry, "level_req"));
  // A requirement of 0, or one that is no number, becomes level 1.
  r["msn_level"] = lvl == 0 ? 1 : lvl;
  r["msn_description"] = textOf(platform::at(entry, "description"));
  const std::string category = textOf(platform::at(entry, "category"));
  // Taken from the entry's category, not from the group it was listed under. An entry of the
  // "exam" group thus stands in the daily list but keeps its own grade, which showRewards and
  // openDetail test.
  r["msn_grade"] = category.empty() ? "c" : category;
  r["msn_premium"] = platform::at(entry, "premium");
  const std::string bg = textOf(platform::at(entry, "background"));
  r["msn_bg"] = bg.empty() ? "mission_01" : bg;
  r["msn_enemy"] = Value::array();
  r["msn_rewards"] = { { "xp", integerOf(platform::at(entry, "xp")) },
                       { "gold", integerOf(platform::at(entry, "gold")) },
                       { "tp", integerOf(platform::at(entry, "tp")) },
                       { "ss", integerOf(platform::at(entry, "ss")) },
                       { "materials", Value::array() } };
  r["msn_custom"] = true;
  r["msn_qarv"] = platform::has(entry, "qarv_id") ? textOf(platform::at(entry, "qarv_id")) : "";
  r["msn_completed_today"] = truthy(platform::at(entry, "completed_today"));
  return r;
}

Value MissionRoom::getMissionDisplayData(const std::string& id) const {
  // Custom records come first, so a custom mission hides a catalogue mission with the same id.
  if (auto it = m_customData.find(id); it != m_customData.end()) return it->second;
  return catalogueRecord(id);
}

// Gives -1 where the server sent no usable count for the mission, which openDetail takes as no
// daily limit; 0 means none are left today.
int MissionRoom::dailyRemaining(const std::string& id) const {
  const Value& daily = platform::at(m_response, "daily");
  if (!daily.is_object() || !daily.contains(id)) return -1;
  return integerOf(daily[id], -1);
}

// --- opening replies -----------------------------------------------------------------------------------------------

void MissionRoom::onMissionRoomData(const Reply& reply) {
  const Value& raw = reply.raw();
  // Kept whole, since the daily counts and the recruits' looks are read from it later, when tiles
  // and slots are drawn.
  m_response = raw;
  // The player goes first. Slot n of this array then matches entry n - 1 of the reply's recruits,
  // which drawCharacterSlot relies on, so each entry below must add exactly one id.
  m_recruitArray = { "char_" + textOf(Character::char_id) };
  const Value& recruits = reply["recruit"];
  if (recruits.is_array())
    for (const Value& entry : recruits) {
      if (m_recruitArray.size() >= SQUAD) break;  // three slots: the player and two recruits
      const Value& id = platform::at(entry, "id");
      // For a character the id is a plain value and gets the "char_" prefix that initRecruitUI
      // looks for; otherwise the id is an object and its recruiter_id names the NPC.
      if (textOf(platform::at(entry, "type")) == "char")
        m_recruitArray.push_back("char_" + textOf(id));
      else
        m_recruitArray.push_back(textOf(platform::at(id, "recruiter_id")));
    }
  m_recruitCounter = 0;
  initRecruitUI();
}

void MissionRoom::onCustomMissionsLoaded(const Reply& reply) {
  if (!reply["missions"].is_object()) return;
  // The reply's group on the left, the board's list on the right. "exam" entries join the daily
  // missions and "event" entries the special ones; other groups in the reply are passed over.
  const std::pair<const char*, const char*> groups[] = {
    { "c", "c" },        { "b", "b" },          { "a", "a" }, { "daily", "daily" }, { "special", "special" },
    { "exam", "daily" }, { "event", "special" }
  };
  const Value& missions = reply["missions"];
  for (const auto& [group, key] : groups) {
    const Value& entries = platform::at(missions, group);
    if (!entries.is_array()) continue;
    auto& target = m_lists[key];
    for (const Value& entry : entries) {
      const std::string id = textOf(platform::at(entry, "mission_id"));
      if (id.empty()) continue;
      // An id the catalogue already lists is not added twice, but its record is still stored
      // below, so the tile shows the custom mission's data.
      if (std::find(target.begin(), target.end(), id) == target.end()) target.push_back(id);
      m_customData[id] = customRecord(entry);
    }
  }
  // The special list may just have received its first mission. If the tab is not on screen this
  // does nothing, and changeTab tries again later.
  wireSpecialTab();
}

// --- grade view ----------------------------------------------------------------------------------------------------

void MissionRoom::onGradeList() {
  // Runs as the script of the panel's first frame and also directly from backToSelectCategory. It
  // leaves the "other" tab unselected with its menu hidden, so a caller that wants the earlier tab
  // back must call changeTab afterwards.
  auto mp = panel();
  if (!mp) return;
  mp->stop();
  setFrame(clipAt("missionPanel.other").get(), "unselect");
  setFrame(clipAt("missionPanel.other.btn").get(), 1);
  show("missionPanel.menu2", false);
  show("missionPanel.arrowMc", false);
  show("missionPanel.arrowMc1", false);
  for (int i = 0; i < 3; ++i) {
    show("missionPanel.doubleXPMc.doubleXp_" + std::to_string(i), false);
    show("missionPanel.doubleXPTxt.doubleTime_" + std::to_string(i), false);
    show("missionPanel.doubleXPTxt.doubleTimeBg_" + std::to_string(i), false);
  }
}

// The limits are inclusive: at level 40 the grades b, a and tp are open while s and ss stay shut.
// Grades c and daily have no limit, and special depends on having a mission, not on the level.
bool MissionRoom::gradeEnabled(const Grade& g) const {
  const int lvl = level();
  if (g.key == "b") return lvl >= 20;
  if (g.key == "a" || g.key == "tp") return lvl >= 40;
  if (g.key == "s" || g.key == "ss") return lvl >= 80;
  if (g.key == "special") return !list("special").empty();
  return true;
}

void MissionRoom::initButton() {
  if (auto exit = childAt("missionPanel.btnExit")) wire(exit, [this] { close(); });
  for (const char* tab : { "story", "other" }) {
    auto clip = clipAt(std::string("missionPanel.") + tab);
    if (!clip) continue;
    const std::string name = tab;
    wire(clip, [this, name] { changeTab(name); });
    wire(
        clip, [this, name] { setFrame(clipAt("missionPanel." + name + ".btn").get(), 2); }, MouseEvent::ROLL_OVER);
    wire(
        clip, [this, name] { setFrame(clipAt("missionPanel." + name + ".btn").get(), 1); }, MouseEvent::ROLL_OUT);
  }
  for (const Grade& g : grades()) {
    // Left to wireSpecialTab, because its list can fill after the buttons have been wired.
    if (g.key == "special") continue;
    auto button = clipAt("missionPanel." + std::string(g.tab == "story" ? "menu1." : "menu2.") + g.button);
    if (!button) continue;
    if (!gradeEnabled(g)) {
      // A locked grade is left without listeners in this pass, so it has no click and no hover
      // frame that would replace "disable".
      button->gotoAndStop("disable");
      if (g.key == "ss") show("missionPanel.menu2.btnGrade_ss.stampTxt", false);
      continue;
    }
    const std::string key = g.key;
    wireTile(button, [this, key] { changeCategory(key); });
  }
  wireSpecialTab();
}

void MissionRoom::wireTile(const std::shared_ptr<MovieClip>& tile, std::function<void()> onClick) {
  // The listeners belong to the tile, so a strong pointer in them would keep the tile alive
  // through itself.
  std::weak_ptr<MovieClip> weak = tile;
  wire(tile, std::move(onClick));
  wire(
      tile,
      [weak] {
        if (auto b = weak.lock()) b->gotoAndStop("mover");
      },
      MouseEvent::ROLL_OVER);
  wire(
      tile,
      [weak] {
        if (auto b = weak.lock()) b->gotoAndStop("enable");
      },
      MouseEvent::ROLL_OUT);
}

void MissionRoom::wireSpecialTab() {
  // Set once the button has its listeners, so the several callers do not add them again.
  if (m_specialTabWired) return;
  auto menu = clipAt("missionPanel.menu2");
  auto button = clipAt("missionPanel.menu2.btnGrade_special");
  // Nothing is decided while the menu is hidden or off the stage; changeTab shows menu2 first and
  // then calls this.
  if (!menu || !button || !menu->visible() || !button->visible() || !menu->stage()) return;
  if (list("special").empty()) {
    // The flag stays unset here, so a later call can still open the tab when custom missions
    // arrive.
    button->gotoAndStop("disable");
    return;
  }
  button->gotoAndStop(1);
  wireTile(button, [this] { changeCategory("special"); });
  m_specialTabWired = true;
}

void MissionRoom::changeTab(const std::string& tab) {
  auto mp = panel();
  // The grade S page has no tabs, so a tab click is ignored while the panel stands on "mission".
  // backToSelectCategory has to leave that frame before it calls this.
  if (!mp || mp->currentLabel() == "mission") return;
  const bool other = tab == "other";
  setFrame(clipAt("missionPanel.other").get(), other ? "select" : "unselect");
  setFrame(clipAt("missionPanel.story").get(), other ? "unselect" : "select");
  // Puts the button of the tab being left back to its plain frame, in case it still shows the
  // hover one.
  setFrame(clipAt(std::string("missionPanel.") + (other ? "story" : "other") + ".btn").get(), 1);
  show("missionPanel.menu2", other);
  show("missionPanel.menu1", !other);
  // Remembered so that backToSelectCategory can reopen the tab the player came from.
  m_currentTab = other ? "other" : "story";
  if (other) wireSpecialTab();
}

void MissionRoom::changeCategory(const std::string& key) {
  auto mp = panel();
  if (!mp) return;
  // Stored before the panel moves: onMissionList, run by a frame script, reads it to choose the
  // list.
  m_selectedCategory = key;
  for (const Grade& g : grades())
    if (g.key == key) m_titleScroll = g.title;
  // Grade S has a page of its own tiles instead of the paged list, so it takes neither the roll
  // nor the pager.
  if (key == "s") {
    mp->gotoAndPlay("mission");
    showView("mission");
    onGradeSMission();
    return;
  }
  mp->gotoAndStop("list");
  if (auto roll = clipAt("missionPanel.rollMC")) roll->gotoAndPlay(key);
  showView("list");
  // Set playing again after the stop above; onMissionList stops the panel once the list is bound.
  mp->gotoAndPlay("list");
}

void MissionRoom::onGradeSMission() {
  // All four tiles start disabled and without the "new" mark. Only the first is then enabled and
  // wired, and it opens the separate S mission map.
  for (int i = 0; i < 4; ++i) {
    const std::string tile = "missionPanel.gradeSList.eightymission_" + std::to_string(i);
    setFrame(clipAt(tile).get(), "disable");
    show(tile + ".newMc", false);
  }
  show("missionPanel.menu1", false);
  show("missionPanel.gradeSList.btnEightyPrevPage", false);
  show("missionPanel.gradeSList.btnEightyNextPage", false);
  if (auto first = clipAt("missionPanel.gradeSList.eightymission_0")) {
    first->gotoAndStop("enable");
    show("missionPanel.gradeSList.eightymission_0.newMc", true);
    wireTile(first, [this] { openGradeSPanel(); });
  }
  if (auto back = childAt("missionPanel.gradeSList.backBtn")) wire(back, [this] { backToSelectCategory(); });
}

void MissionRoom::openGradeSPanel() {
  // Taken before close(), because the map is loaded after this board has been closed.
  main& m = shell();
  close();
  m.loadExternalSwfPanel("SMissionMap", "SMissionMap");
}

// --- list ----------------------------------------------------------------------------------------------------------

void MissionRoom::onMissionList() {
  const std::string listMc = "missionPanel.missionListMc.";
  if (auto exit = childAt("missionPanel.btnExit")) wire(exit, [this] { close(); });
  if (auto back = childAt(listMc + "backBtn")) wire(back, [this] { backToSelectCategory(); });
  if (auto mp = panel()) mp->stop();
  if (auto title = textAt("missionPanel.txt_misssionselect")) title->setText(m_titleScroll);
  for (const char* name : { "prevPageBtn", "nextPageBtn" })
    if (auto b = childAt(listMc + name)) wire(b, [this, n = std::string(name)] { changePage(n); });
  // The list's frame brings its own page controls: the pager is bound to them whenever the list is reached.
  m_pager.attach(*this, { .label = textAt(listMc + "pageTxt"),
                          .drawSlot = [this](int i, std::optional<size_t> index) { drawTile(i, index); } });
  const size_t missions = list(m_selectedCategory).size();
  // The flag is set on the way back to the categories and used up here, so the next category
  // starts afresh. A return from the detail view finds it false and goes through recount instead.
  if (std::exchange(m_listFromFirstPage, false))
    m_pager.show(missions);
  else
    m_pager.recount(missions);
}

void MissionRoom::changePage(const std::string& button) {
  if (button == "nextPageBtn" || button == "prevPageBtn") m_pager.step(button == "nextPageBtn");
}

// Draws tile i for a row of the selected list; without a row the tile is hidden. The pager's count
// was taken from the same list, which keeps the index within it.
void MissionRoom::drawTile(int i, std::optional<size_t> index) {
  const std::string listMc = "missionPanel.missionListMc.";
  auto tile = clipAt(listMc + "btnMission_" + std::to_string(i));
  if (!tile) return;
  // Clears a hover frame left over from before the redraw.
  tile->gotoAndStop(1);
  tile->setVisible(index.has_value());
  if (!index) return;
  const std::string id = list(m_selectedCategory)[*index];
  const Value record = getMissionDisplayData(id);
  const std::string t = listMc + "btnMission_" + std::to_string(i) + ".";
  if (auto f = textAt(t + "nameTxt")) f->setText(textOf(platform::at(record, "msn_name")));
  if (auto f = textAt(t + "levelTxt")) f->setText(textOf(platform::at(record, "msn_level")));
  const Value& rewards = platform::at(record, "msn_rewards");
  if (auto f = textAt(t + "xpTxt")) f->setText(textOf(platform::at(rewards, "xp")));
  if (auto f = textAt(t + "goldTxt")) f->setText(textOf(platform::at(rewards, "gold")));
  showRewards(t, record);
  applyMissionTileState(tile.get(), record);
  std::weak_ptr<MovieClip> weak = tile;
  // The row is looked up at the click and not captured, because the same tile stands for another
  // mission after a page change.
  wireTile(tile, [this, weak] {
    auto t = weak.lock();
    if (t && !t->name().empty()) {
      // The slot is the last character of the tile's name: "btnMission_3" gives '3' - '0' = 3.
      // This holds for slots 0 to 9 only.
      const int slot = t->name().back() - '0';
      if (const std::optional<size_t> index = m_pager.row(slot)) openDetail(list(m_selectedCategory)[*index]);
    }
  });
}

// Hides "sp", "tp" and "doubleXPMc", then shows the TP or SS reward of a "tp" or "ss" mission.
void MissionRoom::showRewards(const std::string& holder, const Value& record) {
  for (const char* p : { "sp", "tp", "doubleXPMc" }) show(holder + p, false);
  const std::string grade = textOf(platform::at(record, "msn_grade"));
  const Value& rewards = platform::at(record, "msn_rewards");
  if (grade == "tp") {
    show(holder + "tp", true);
    if (auto f = textAt(holder + "tpTxt")) f->setText(textOf(platform::at(rewards, "tp")));
  } else if (grade == "ss") {
    show(holder + "sp", true);
    // Both grades write to the one field tpTxt, so an "ss" mission puts its SS figure there beside
    // the "sp" clip.
    if (auto f = textAt(holder + "tpTxt")) f->setText(textOf(platform::at(rewards, "ss")));
  }
}

void MissionRoom::applyMissionTileState(MovieClip* tile, const Value& record) {
  if (!tile || !record.is_object()) return;
  const std::string id = textOf(platform::at(record, "msn_id"));
  const bool locked = integerOf(platform::at(record, "msn_level")) > level();
  const bool premium = truthy(platform::at(record, "msn_premium"));
  // The level lock wins over the premium mark. A premium mission of level 30 shows frame 2 to a
  // player of level 20 and frame 3 from level 30 on; a plain open mission shows frame 1.
  if (auto lock = std::dynamic_pointer_cast<MovieClip>(tile->getChildByName("lockMc")))
    lock->gotoAndStop(locked ? 2 : premium ? 3 : 1);
  // Only custom records carry a completion mark; catalogue missions are covered by the daily
  // count.
  const bool completed =
      truthy(platform::at(record, "msn_custom")) && truthy(platform::at(record, "msn_completed_today"));
  // Frame 3 marks a premium mission for every account, but only an account of type 0 sees it
  // dimmed. Dimming changes the look alone: drawTile wires the tile all the same, so its detail
  // still opens.
  setMissionDimmed(*tile, locked || (premium && Character::account_type == 0) || completed || isDailyExhausted(id));
}

void MissionRoom::setMissionDimmed(DisplayObject& tile, bool dimmed) {
  ColorTransform ct;
  // The constant is added to 1, so it has to be negative to darken: -0.4 would give 0.6. An
  // undimmed tile gets 1, which also undoes the dimming of the mission drawn there before.
  const double multiplier = dimmed ? 1 + MISSION_DIM_BRIGHTNESS : 1;
  ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = multiplier;
  tile.setColorTransform(ct);
}

// --- detail --------------------------------------------------------------------------------------------------------

void MissionRoom::openDetail(const std::string& id) {
  if (auto exit = childAt("missionPanel.btnExit")) wire(exit, [this] { close(); });
  m_selectedMission = getMissionDisplayData(id);
  if (auto mp = panel()) mp->gotoAndStop("detail");
  showView("detail");
  if (auto title = textAt("missionPanel.txt_misssionselect")) title->setText(m_titleScroll);
  const std::string d = "missionPanel.detailMc.";
  // Shown again first, since the mission opened before may have hidden it.
  show(d + "btnAccept", true);

  std::string label;
  const int count = dailyRemaining(id);
  // A count of 3 reads "Remaining: 3", and 0 is replaced just below by "Completed Today" with no
  // accept button. With -1 the label stays empty, which also clears the text of the previous
  // mission.
  if (count >= 0) label = "Remaining: " + std::to_string(count);
  if (count == 0) {
    label = "Completed Today";
    show(d + "btnAccept", false);
  }
  // Comes after the daily count so that its label wins. A special mission says "Completed" without
  // "Today".
  if (truthy(platform::at(m_selectedMission, "msn_custom")) &&
      truthy(platform::at(m_selectedMission, "msn_completed_today"))) {
    label = textOf(platform::at(m_selectedMission, "msn_grade")) == "special" ? "Completed" : "Completed Today";
    show(d + "btnAccept", false);
  }
  if (auto f = textAt(d + "lbl_completed_detail")) f->setText(label);

  const Value& rewards = platform::at(m_selectedMission, "msn_rewards");
  if (auto f = textAt(d + "nameTxt")) f->setText(textOf(platform::at(m_selectedMission, "msn_name")));
  if (auto f = textAt(d + "levelTxt")) f->setText(textOf(platform::at(m_selectedMission, "msn_level")));
  if (auto f = textAt(d + "descriptionTxt")) f->setText(textOf(platform::at(m_selectedMission, "msn_description")));
  if (auto f = textAt(d + "xpTxt")) f->setText(textOf(platform::at(rewards, "xp")));
  if (auto f = textAt(d + "goldTxt")) f->setText(textOf(platform::at(rewards, "gold")));
  showRewards(d, m_selectedMission);

  const Value& materials = platform::at(rewards, "materials");
  for (int i = 0; i < 4; ++i) {
    auto slot = childAt(d + "rewardItem" + std::to_string(i));
    if (!slot) continue;
    // Two materials show slots 0 and 1 and hide the other two; from a fifth on they are not shown.
    const bool shown = materials.is_array() && materials.size() > static_cast<size_t>(i);
    slot->setVisible(shown);
    if (shown)
      if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot))
        if (auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildByName("iconHolder")))
          Tolvenhart::loadItemIcon(icon, textOf(materials[static_cast<size_t>(i)]), "icon");
  }
  if (auto back = childAt(d + "btnBack"))
    wire(back, [this] {
      showView("list");
      // Frame 13 runs onMissionList again, which binds the list and redraws its tiles.
      if (auto mp = panel()) mp->gotoAndPlay(13);
    });
  if (auto accept = childAt(d + "btnAccept")) wire(accept, [this] { startMission(); });
}

void MissionRoom::backToSelectCategory() {
  // First of all, because changeTab below does nothing while the panel is still on "mission".
  if (auto mp = panel()) mp->gotoAndStop("show");
  showView("show");
  // Puts every button on its first frame; initButton then sets the grades that are still locked
  // back to "disable", so it must come after this.
  for (const Grade& g : grades())
    setFrame(clipAt("missionPanel." + std::string(g.tab == "story" ? "menu1." : "menu2.") + g.button).get(), 1);
  onGradeList();
  initButton();
  // After onGradeList, which hid menu2: this shows the menu of the tab that was open before.
  changeTab(m_currentTab);
  m_listFromFirstPage = true;
}

// --- squad ---------------------------------------------------------------------------------------------------------

void MissionRoom::initRecruitUI() {
  // Draws one slot per call and goes on by itself. With the player, an NPC and a character: slot 0
  // is drawn, after 100 ms slots 1 and 2 follow together, and after another 100 ms this branch
  // lowers the cover. An NPC in the last slot lowers it at once.
  if (m_recruitCounter >= static_cast<int>(m_recruitArray.size())) {
    cover(false);
    return;
  }
  // Counted up before the drawing, so the next call, direct or by timer, takes the following slot.
  const int slot = m_recruitCounter++;
  const std::string& id = m_recruitArray[static_cast<size_t>(slot)];
  if (id.find("char_") != std::string::npos) {
    drawCharacterSlot(slot, id);
    m_recruitTimer = after(SLOT_DELAY_MS, [this] {
      m_recruitTimer = 0;
      initRecruitUI();
    });
  } else {
    drawNpcSlot(slot, id);
    initRecruitUI();
  }
}

void MissionRoom::drawCharacterSlot(int slot, const std::string& id) {
  const std::string s = "recruitPanel.recruit" + std::to_string(slot) + ".";
  for (int n = 1; n <= 3; ++n) {
    setFrame(clipAt(s + "skillBtn" + std::to_string(n)).get(), 1);
    show(s + "skillBtn" + std::to_string(n), false);
  }
  std::string name, lvl;
  int rank = 1, elements[3] = { 0, 0, 0 };
  bool emblem = false;
  auto figure = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(s + "charMc"));
  // An empty id names no movie: that place of the body stays as it is.
  auto item = [](const std::string& v) { return v.empty() ? OutfitManager::Text() : OutfitManager::Text(v); };
  auto dress = [&](const OutfitManager::Text& weapon, const OutfitManager::Text& back, const OutfitManager::Text& set,
                   const OutfitManager::Text& hair, const OutfitManager::Text& face, const std::string& hairColour,
                   const std::string& skinColour, const std::string& logo) {
    // With stickman figures on, or with no figure in the art, the body is left undressed; name,
    // level and icons are still filled in below.
    if (Character::is_stickman || !figure) return;
    if (m_outfits.size() <= static_cast<size_t>(slot)) m_outfits.resize(static_cast<size_t>(slot) + 1);
    // The old outfit goes before the new one dresses the same figure: destroying it empties the
    // places it filled, which would otherwise strip the new clothes.
    if (auto& old = m_outfits[static_cast<size_t>(slot)]) old->destroy();
    auto outfit = OutfitManager::create(false);
    outfit->fillOutfit(figure, weapon, back, set, hair, face, hairColour, skinColour, logo);
    m_outfits[static_cast<size_t>(slot)] = std::move(outfit);
  };
  // Cuts the prefix: "char_123" has its underscore at 4, so the text from 5 on is "123". The
  // player's own looks come from the local record, a recruit's from the server's reply.
  if (id.substr(id.find('_') + 1) == textOf(Character::char_id)) {
    dress(item(Character::character_weapon), item(Character::character_back_item), item(Character::character_set),
          item(Character::character_hair), item(Character::character_face), Character::character_color_hair,
          Character::character_color_skin, OutfitManager::ownLogo(textOf(Character::char_id)));
    name = Character::character_name;
    lvl = Character::character_lvl;
    rank = platform::parseInt(Character::character_rank);
    emblem = Character::account_type >= 1;
    elements[0] = platform::parseInt(Character::character_element_1);
    elements[1] = platform::parseInt(Character::character_element_2);
    elements[2] = platform::parseInt(Character::character_element_3);
  } else {
    const Value& recruits = platform::at(m_response, "recruit");
    // Slot 0 holds the player's own id and takes the branch above, so slot is at least 1 here and
    // the subtraction does not wrap.
    const size_t entry = static_cast<size_t>(slot - 1);
    // A missing entry gives an empty value, and the slot is drawn from defaults such as rank 1.
    const Value info = recruits.is_array() && recruits.size() > entry ? platform::at(recruits[entry], "info") : Value();
    name = textOf(platform::at(info, "name"));
    lvl = textOf(platform::at(info, "level"));
    rank = integerOf(platform::at(info, "rank"), 1);
    emblem = truthy(platform::at(info, "emblem"));
    for (int n = 0; n < 3; ++n) elements[n] = integerOf(platform::at(info, "element_" + std::to_string(n + 1)));
    const Value& set = platform::at(info, "set");
    auto worn = [&](const char* key) { return item(platform::getString(set, key)); };
    dress(worn("weapon"), worn("back_item"), worn("clothing"), worn("hairstyle"), worn("face"),
          platform::getString(set, "hair_color"), platform::getString(set, "skin_color"), std::string());
  }
  for (const char* p : { "charMc", "charLevelMC", "rankIcon" }) show(s + p, true);
  for (const char* p : { "noPlayer", "recruitTeam" }) show(s + p, false);
  show(s + "emblemIcon", emblem);
  if (auto f = textAt(s + "char_name")) f->setText(name);
  if (auto f = textAt(s + "charLevelMC.levelTxt")) f->setText(lvl);
  setFrame(clipAt(s + "rankIcon").get(), rank);
  for (int n = 0; n < 3; ++n) {
    const std::string b = s + "skillBtn" + std::to_string(n + 1);
    // Frame 1 is the blank one, so element 3 stands on frame 4. An element of 0 stays on frame 1
    // and is hidden.
    setFrame(clipAt(b).get(), elements[n] + 1);
    show(b, elements[n] > 0);
  }
}

void MissionRoom::drawNpcSlot(int slot, const std::string& id) {
  const std::string s = "recruitPanel.recruit" + std::to_string(slot) + ".";
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(s + "holder"))) {
    // Removes the figure of an earlier NPC before the new one is loaded into the same holder.
    holder->removeChildren();
    Tolvenhart::loadIconSWF("npcs", id, holder, "StaticFullBody");
  }
  for (const char* p : { "charMc", "recruitTeam", "noPlayer", "emblemIcon" }) show(s + p, false);
  for (const char* p : { "charLevelMC", "rankIcon" }) show(s + p, true);
  for (int n = 1; n <= 3; ++n) {
    setFrame(clipAt(s + "skillBtn" + std::to_string(n)).get(), 1);
    show(s + "skillBtn" + std::to_string(n), false);
  }
  auto npc = NpcInfo::getNpcStats(id);
  // An id without stats gives an empty row, so the slot is drawn all the same and the queue goes
  // on.
  const Value row = npc ? npc->toValue() : Value::object();
  if (auto f = textAt(s + "char_name")) f->setText(textOf(platform::at(row, "npc_name")));
  if (auto f = textAt(s + "charLevelMC.levelTxt")) f->setText(textOf(platform::at(row, "npc_level")));
  setFrame(clipAt(s + "rankIcon").get(), integerOf(platform::at(row, "npc_rank"), 1));
}

void MissionRoom::removeRecruitedSquad() {
  call("CharacterService.removeRecruitments", nullptr, [this](const Reply& reply) { onRemoveRecruits(reply); });
}

void MissionRoom::onRemoveRecruits(const Reply& reply) {
  shell().showMessage(reply.message());
  // Emptied before the HUD is refreshed below, so that the HUD does not read the old squad.
  Character::character_recruit_ids.clear();
  show("btn_removeRecruit", false);
  resetRecruitUI();
  // The cast gives null when no HUD is up or when it is of another kind, and the refresh is then
  // left out.
  if (auto* figures = dynamic_cast<CharacterHud*>(shell().HUD.get())) figures->setBasicData();
}

void MissionRoom::resetRecruitUI() {
  // Starts at 1: the player's own slot stays as drawn.
  for (int slot = 1; slot < SQUAD; ++slot) {
    const std::string s = "recruitPanel.recruit" + std::to_string(slot) + ".";
    show(s + "charMc", false);
    // The builder empties the body's slots it dressed; the figure keeps its slots for the next squad.
    if (static_cast<size_t>(slot) < m_outfits.size() && m_outfits[static_cast<size_t>(slot)])
      std::exchange(m_outfits[static_cast<size_t>(slot)], nullptr)->destroy();
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(s + "holder"))) c->removeChildren();
    for (const char* p : { "noPlayer", "recruitTeam" }) show(s + p, true);
    for (const char* p : { "charLevelMC", "rankIcon", "emblemIcon" }) show(s + p, false);
    if (auto f = textAt(s + "char_name")) f->setText("");
    for (int n = 1; n <= 3; ++n) {
      setFrame(clipAt(s + "skillBtn" + std::to_string(n)).get(), 1);
      show(s + "skillBtn" + std::to_string(n), false);
    }
  }
}

// --- closing -------------------------------------------------------------------------------------------------------

void MissionRoom::teardown() {
  main& m = shell();
  // The outfits go first, while the figures they dressed still have their children; the loop after
  // this one then empties the figures themselves.
  for (auto& outfit : m_outfits)
    if (outfit) outfit->destroy();
  m_outfits.clear();
  for (int slot = 0; slot < SQUAD; ++slot)
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(
            childAt("recruitPanel.recruit" + std::to_string(slot) + ".charMc")))
      c->removeChildren();
  m_recruitArray.clear();
  m_lists.clear();
  m_selectedCategory.clear();
  m_customData.clear();
  if (auto assets = m.getLoader("assets")) assets->removeAll();
  // The outfits are already gone, so this destroys none a second time; it empties the NPC holders
  // and sets the recruit slots back to blank.
  resetRecruitUI();
  m_response = nullptr;
  m_selectedMission = nullptr;
  // The scripts call into this board, so they are taken off the panel together with it.
  if (auto mp = panel()) mp->clearFrameScripts();
}

}  // namespace dw
