/*
 * Runs the sage skill screen, which has two views over one movie: a tree whose skills are upgraded
 * with SS, and an equip view with paged cards and slots. Construction sends the skill request;
 * onSkills sorts the reply into own-mode and other skills, then getBasicData picks a view and
 * draws it. A successful upgrade sends that request again, so the tree is redrawn from server
 * data. Equip changes stay in m_equipped until closePanel sends them, and the screen closes when
 * the reply lands. Balances, learned skills and equipped skills live in the static Character
 * record, read and written here.
 */
#include "skills/SenjutsuProfile.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillTreeTexts.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/log/Log.h"
#include "shell/AppManager.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "skills/SageScreen.h"

namespace dw {

using namespace platform::display;
using sage::capitalised;
using sage::field;
using sage::lower;

DW_REGISTER_FEATURE(SenjutsuProfile::NAME, SenjutsuProfile);

namespace {

constexpr std::string_view UPGRADE_SKILL = "SenjutsuService.upgradeSkill";
constexpr std::string_view BUY_PACKAGE = "SenjutsuService.buyPackageSS";
constexpr std::string_view EQUIP_SKILL = "SenjutsuService.equipSkill";
constexpr std::string_view MOVIE = SenjutsuProfile::MOVIE_ADDRESS;
constexpr std::string_view OTHER = "other";

// An empty string means that the character has no sage mode. Callers test for that before they
// build keys or frame labels from the result.
std::string mode() { return SenjutsuProfile::hasSageMode() ? *Character::character_senjutsu : std::string(); }

// Anything that does not read as a number counts as 0, because converting NaN to int is undefined.
// Fractions are cut toward zero, so 3.9 gives 3.
int levelOf(const Value& v) {
  const double n = platform::toNumber(v);
  return std::isnan(n) ? 0 : static_cast<int>(n);
}

// A prerequisite named by a description row: missing, null, "" and "0" name none.
std::optional<std::string> link(const Value& row, std::string_view field) {
  const Value& v = platform::at(row, field);
  if (v.is_null()) return std::nullopt;
  std::string id = platform::toString(v);
  if (id.empty() || id == "0") return std::nullopt;
  return id;
}

// The cooldown goes through levelOf, so a value that is not a number, or one below 1 such as 0.5,
// also makes the row passive.
bool passive(const Value& row) { return levelOf(platform::at(row, "cooldown")) == 0; }

// The price belongs to the level being reached, not the one being left: going from 3 to 4 costs
// ssCost(4). A level without a requirements row costs 0.
int ssCost(int level) {
  auto cost = SenjutsuLevelLearnRequirements::getSkillRequirements(level);
  return cost ? platform::getInt(*cost, "ss") : 0;
}

// Three modes have fixed wording; the rest take their name from SenjutsuInfo, and a mode unknown
// there gives an empty name. treeDescription makes the same split, so a new mode needs its texts
// in that table or a branch in both functions.
std::string treeName(const std::string& m) {
  if (m == "toad") return "Toad Sage Mode";
  if (m == "slug") return "Slug Sage Mode";
  if (m == "snake") return "Snake Sage Mode";
  auto info = SenjutsuInfo::getSenjutsuInfo(m);
  return info ? field(*info, "name") : std::string();
}

std::string treeDescription(const std::string& m) {
  if (m == "toad")
    return "The sage mode come from the Toad Hill, learn it from the Old Huge Toad. Toad Senjutsu can make our body "
           "become stronger and damage become more higher.";
  if (m == "slug")
    return "The sage mode come from the Slug Shrine, learn it from the Great Slug. Slug Senjutsu focuses on vitality, "
           "healing and endurance.";
  if (m == "snake")
    return "The sage mode come from the Snake Cave, learn it from the Snake God. Snake Senjutsu can make help for you "
           "skill usage.";
  auto info = SenjutsuInfo::getSenjutsuInfo(m);
  return info ? field(*info, "description") : std::string();
}

}  // namespace

// --- the statics ---------------------------------------------------------------------------------------------------

bool SenjutsuProfile::hasSageMode() {
  // The mode is held as optional text, and the strings "0" and "null" mean none just as an unset
  // or empty value does. Testing the optional alone would take those strings for real modes.
  const auto& m = Character::character_senjutsu;
  return m && !m->empty() && *m != "0" && *m != "null";
}

// Rebuilds the saved "id:level" list from nothing, so skills absent from the reply drop out.
// Entries 12 at level 3, 15 at level 0 and 18 at level 10 give "12:3,18:10". An accepted reply
// with an empty array clears the list.
void SenjutsuProfile::syncSkillsFromReply(const Value& reply) {
  Reply r(reply);
  // A reply that is refused or has no data array returns here, before the record is touched, so
  // the previous list stays.
  if (!reply.is_object() || !r.ok() || !r["data"].is_array()) return;
  std::string text;
  for (const Value& entry : r["data"]) {
    if (!entry.is_object() || !platform::has(entry, "id") || platform::at(entry, "id").is_null()) continue;
    const int level = levelOf(platform::at(entry, "level"));
    // Level 0 means not learned, and so does a level that cannot be read, since levelOf turns it
    // into 0.
    if (level <= 0) continue;
    if (!text.empty()) text += ",";
    text += platform::toString(platform::at(entry, "id")) + ":" + std::to_string(level);
  }
  Character::character_senjutsu_skills = text;
  refreshHud();
}

// The cast passes over a HUD that is absent or of another kind, so the skill record can be synced
// whichever HUD the shell holds.
void SenjutsuProfile::refreshHud() {
  try {
    if (!AppManager::exists()) return;
    main& shell = AppManager::getInstance().main;
    if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->loadFrame();
  } catch (...) {
    // A HUD that cannot redraw leaves the record as written; nothing is reported.
  }
}

// Past the first-slot guard, integer division adds one slot for each full ten levels above 60.
// Level 85 gives (85 - 60) / 10 = 2, plus 4, so 6. The result is not capped at EQUIP_SLOTS, which
// is why equipSkill tests both limits.
int SenjutsuProfile::checkEquipableSlot(int level) {
  if (level < FIRST_SLOT_LEVEL) return 0;
  return (level - 60) / 10 + 4;
}

// Finds the level an upgrade leads to and its total price. With max set it adds up level costs
// while the sum fits the balance: from level 3 with 16 SS and costs 5, 10 and 20 for levels 4, 5
// and 6, it reaches level 5 for 15, since 35 would be too much.
SenjutsuProfile::Target SenjutsuProfile::upgradeTarget(int current, int balance, bool max) {
  // Clamped so that a skill already at the top level does not ask for the cost of a level beyond
  // it.
  const int next = std::min(current + 1, MAX_LEVEL);
  Target single { next, ssCost(next) };
  if (!max) return single;
  Target walked { current, 0 };
  for (int level = current + 1; level <= MAX_LEVEL; ++level) {
    const int cost = ssCost(level);
    if (walked.price + cost > balance) break;
    walked = { level, walked.price + cost };
  }
  // When not even the next level can be paid for, the single step is returned, so the panel still
  // has a level and a price to show. The single step is not checked against the balance.
  return walked.level > current ? walked : single;
}

// Loading ends in a callback, so the shell is held weakly: it may be gone by then, and a strong
// pointer would keep it alive for the length of the load. A failed load that delivers no movie
// opens nothing.
void SenjutsuProfile::openFromMenu(main& shell, std::string openType) {
  std::weak_ptr<DisplayObject> weakShell = shell.weak_from_this();
  shell.loadPanelAssetSwf(std::string(MOVIE), [weakShell, openType](DisplayObjectPtr movie) {
    auto alive = std::static_pointer_cast<main>(weakShell.lock());
    if (alive && movie) openWithMovie(*alive, movie, openType);
  });
}

// Ownership passes down a chain: the loader holds the screen and the screen holds the movie. The
// local shared pointer ends with this call.
void SenjutsuProfile::openWithMovie(main& shell, const std::shared_ptr<DisplayObject>& movie, std::string openType) {
  if (!movie) return;
  auto profile = std::make_shared<SenjutsuProfile>(shell, movie, std::move(openType));
  // The screen holds its movie: the movie goes where the screen goes, out of the host with destroy().
  profile->addChild(movie);
  shell.loader()->addChild(profile);
}

// --- opening -------------------------------------------------------------------------------------------------------

SenjutsuProfile::SenjutsuProfile(main& shell, const std::shared_ptr<DisplayObject>& movie, std::string openType)
    : Screen(shell, NAME, Options { .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }),
      m_openType(std::move(openType)) {
  // The empty path asks for the root clip named in the options. The paths used later start from
  // that root, so "panelMC.txtSs" goes through a second clip of the same name inside it, the one
  // inner() returns.
  m_outer = std::dynamic_pointer_cast<MovieClip>(childAt(""));
  if (!m_outer) {
    // Art without its panel: the screen runs on an empty one, as on a stand-in for a missing part.
    platform::Log::error(std::string(NAME) + ": the art lacks its panelMC");
    // Later code calls m_outer without a null test, so it must point to a clip from here on.
    m_outer = std::make_shared<MovieClip>();
  }
  m_tooltip = ToolTip::getInstance();
  getSenjutsuFromAmf();
}

SenjutsuProfile::~SenjutsuProfile() = default;

std::shared_ptr<MovieClip> SenjutsuProfile::outer() const { return m_outer; }
std::shared_ptr<MovieClip> SenjutsuProfile::inner() const { return m_outer->getChild<MovieClip>("panelMC"); }

// Gives null both for a missing child and for one that is not a MovieClip, so callers test the
// result before using it.
std::shared_ptr<MovieClip> SenjutsuProfile::clipAt(std::string_view path) const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(path));
}
// A path without a clip is passed over, which lets the same drawing code run on art that lacks
// some parts.
void SenjutsuProfile::stopAt(std::string_view path, std::string_view label) const {
  if (auto c = clipAt(path)) c->gotoAndStop(label);
}
void SenjutsuProfile::button(std::string_view path, std::function<void()> onClick, std::string_view label) {
  wireButton(childAt(path), std::move(onClick), label);
}
// Both directions are wired together, so a target that can raise the tooltip also takes it down
// when the pointer leaves.
void SenjutsuProfile::hover(std::string_view path, std::function<void()> onOver) {
  auto target = childAt(path);
  if (!target) return;
  wire(target, std::move(onOver), MouseEvent::ROLL_OVER);
  wire(
      target, [this] { hideTip(); }, MouseEvent::ROLL_OUT);
}

// Used for the first opening and again after an upgrade. In both cases the reply goes through
// onSkills and redraws the current view.
void SenjutsuProfile::getSenjutsuFromAmf() {
  // A refusal with the server's words closes the screen.
  call(
      std::string(sage::GET_SKILLS), nullptr, [this](const Reply& r) { onSkills(r); },
      Call { .refused = [this](const Reply& r) {
        tell(r);
        // A missing status counts as 0 and leaves the screen open; 2 or more closes it. The
        // message is told first, while the screen still exists.
        if (r.status().value_or(0) > 1) destroy();
      } });
}

// Old entries and tips go before the new ones are added, since this also runs on a reload. Without
// a sage mode every entry goes to the other list. Entries at level 0 stay in these lists although
// syncSkillsFromReply leaves them out of the saved text.
void SenjutsuProfile::onSkills(const Reply& r) {
  syncSkillsFromReply(r.raw());
  m_senjutsuSkills.clear();
  m_senjutsuOther.clear();
  m_treeTips = {};
  m_cardTips = {};
  const std::string own = mode();
  const Value& data = r["data"];
  if (data.is_array())
    for (const Value& e : data) {
      if (!e.is_object()) continue;
      Entry entry { field(e, "id"), levelOf(platform::at(e, "level")), field(e, "type") };
      (!own.empty() && entry.type == own ? m_senjutsuSkills : m_senjutsuOther).push_back(std::move(entry));
    }
  // Cards and the selected category refer to the lists just refilled, so the view is drawn after
  // the refill is complete.
  getBasicData();
}

// Chooses the view and prepares it once. m_viewReady keeps the frame change and one-time set-up
// from running again on a reload, which then repeats just the drawing part.
void SenjutsuProfile::getBasicData() {
  if (!hasSageMode()) Character::character_senjutsu.reset();
  const std::string own = mode();
  // This points at one of the screen's own vectors, not at a copy, so a refill of the list shows
  // through it without setting it again.
  m_selectedCategorySkill = own.empty() ? &m_senjutsuOther : &m_senjutsuSkills;
  m_selectedCategoryType = own.empty() ? std::string(OTHER) : own;
  if (m_openType == "equip" || own.empty()) {
    // Without a sage mode there is no tree to show: the equip view stands in for any other opening.
    m_openType = "equip";
    if (!m_viewReady) {
      m_outer->gotoAndStop("install_toad_snake");
      setEquipModeButton();
      m_viewReady = true;
    }
    initEquipUI();
    return;
  }
  if (!m_viewReady) {
    // The frame label carries the mode, so "toad" goes to "show_toad". An empty mode cannot reach
    // this line because the equip branch has returned.
    m_outer->gotoAndStop("show_" + own);
    for (std::string_view extra : EXTRA_TABS) show("tag" + std::string(extra), false);
    m_viewReady = true;
  }
  initBasicUpgradeUI();
}

// Searches the own-mode list, so skills of other types are not found here. The entry is returned
// as a copy and stays valid when onSkills refills the list.
std::optional<SenjutsuProfile::Entry> SenjutsuProfile::getCurrentSkillInfo(std::string_view skillId,
                                                                           std::string_view m) const {
  for (const Entry& e : m_senjutsuSkills)
    if (e.id == skillId && e.type == m) return e;
  return std::nullopt;
}

// Checks both prerequisites: each one named must be owned in the same mode at PREREQUISITE_LEVEL
// or above. A row that names none is open at once. The SS balance plays no part in this answer.
bool SenjutsuProfile::canLvlUP(const Value& row, std::string_view m) const {
  for (std::string_view name : { "link1", "link2" }) {
    auto linked = link(row, name);
    if (!linked) continue;
    auto owned = getCurrentSkillInfo(*linked, m);
    if (!owned || owned->level < PREREQUISITE_LEVEL) return false;
  }
  return true;
}

// --- the upgrade view ----------------------------------------------------------------------------------------------

void SenjutsuProfile::initBasicUpgradeUI() {
  const std::string own = mode();
  // The three overlays go back to idle on every redraw, so a reload after an upgrade starts with
  // none of them open.
  stopAt("panelMC.upgradeSenjutsuMc", "idle");
  stopAt("panelMC.confirmBox", "idle");
  stopAt("panelMC.getSsMc", "idle");
  std::string title = SenjutsuInfo::displayName(own);
  // Five is the length of " Mode" with its leading space, so "Toad Sage Mode" becomes "Toad Sage".
  if (auto at = title.find(" Mode"); at != std::string::npos) title.erase(at, 5);
  text("panelMC.txtTitle", title);
  text("panelMC.txtSs", std::to_string(Character::character_ss));
  button(
      "panelMC.btnConvert", [this] { buySageScroll(); }, "Boost SS");
  button(
      "panelMC.btnTraining", [this] { shell().loadExternalSwfPanel("MissionRoom", "MissionRoom"); }, "SS Training");
  button(
      "panelMC.btnReset",
      [this] { leaveFor([](main& s) { s.loadExternalSwfPanel("ResetSenjutsu", "ResetSenjutsu"); }); }, "Reset");
  button("panelMC.btnClose", [this] { closePanel(); });
  text("panelMC.txtTreeName", treeName(own));
  text("panelMC.txtTreeDesc", treeDescription(own));
  loadSkillTree();
}

// Draws each tree slot in one of three states: full at the top level, upgradable when its
// prerequisites are met, or locked behind a question mark. Slots count from 0 and description keys
// from 1, so slot 0 in toad mode reads "senjutsu_toad_skill_1".
void SenjutsuProfile::loadSkillTree() {
  const std::string own = mode();
  m_treeTips = {};
  for (int i = 0; i < TREE_SIZE; ++i) {
    const std::string slot = "panelMC.skill_" + std::to_string(i);
    const std::string key = "senjutsu_" + own + "_skill_" + std::to_string(i + 1);
    auto row = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions(key);
    // Cleared before the row test, so a slot without a description keeps no flags from an earlier
    // draw and its click handlers do nothing.
    m_tree[i] = {};
    if (!row) continue;
    auto skill = clipAt(slot + ".skill");
    auto holder = skill ? skill->getChild<DisplayObjectContainer>("holder") : nullptr;
    // The tree is redrawn after each upgrade; without this, a new icon would be added on top of
    // the old one.
    if (holder) GF::removeAllChild(holder.get());
    if (skill) skill->gotoAndStop("enable");
    text(slot + ".McSenjutsu_lv.txtSkillLevel", "--/--");
    show(slot + ".btnUpgrade", false);
    const std::string id = field(*row, "id");
    const bool open = canLvlUP(*row, own);
    auto learned = getCurrentSkillInfo(id, own);
    TreeSlot& state = m_tree[i];
    state.skillId = id;
    state.key = key;
    state.level = learned ? learned->level : 0;
    // The icon is loaded for full and upgradable slots. A locked slot leaves its holder empty and
    // shows the question mark frame.
    auto loadIcon = [&] {
      if (holder) Tolvenhart::loadIconSWF("skills", id, holder, "with_holder");
    };
    text(slot + ".McSenjutsu_lv.txtSkillLevel", "Lv. " + std::to_string(state.level) + "/10");
    // A skill at the top level only shows; one below it (or not learned) offers its upgrade once its links allow.
    if (learned && learned->level >= MAX_LEVEL) {
      loadIcon();
      state.full = true;
    } else if (open) {
      loadIcon();
      show(slot + ".btnUpgrade", true);
      state.upgradable = true;
    } else if (skill) {
      skill->gotoAndStop("question_mark");
    }
    Tip& tip = m_treeTips[i];
    if (learned) {
      auto levelRow = SenjutsuSkillLevel::getSenjutsuSkillLevels(id, Field(learned->level));
      // Without a row at the learned level the slot tells what the description row knows.
      const Value shown = levelRow ? *levelRow : *row;
      tip = { true,
              field(shown, "name"),
              field(shown, "description"),
              std::to_string(learned->level),
              field(shown, "damage"),
              field(shown, "sp_cost"),
              field(shown, "cooldown") };
    } else {
      tip = { false, field(*row, "name"), field(*row, "description") };
    }
    // The handler keeps the slot number and reads m_tree when clicked, so it acts on the state of
    // the latest draw.
    button(slot + ".btnUpgrade", [this, i] {
      if (m_tree[i].upgradable) showNewLevelInfo(i);
    });
    // At most one of full and upgradable is set for a slot, so a click that reaches both the
    // button and the slot opens one panel.
    wire(childAt(slot), [this, i] {
      if (m_tree[i].full) showFullLevelInfo(i);
    });
    hover(slot + ".skill", [this, i] { showTip(m_treeTips[i]); });
  }
}

// Copies the slot's id, key and level into the m_upgrade members, which setUpgradeInfo and the max
// toggle work from afterwards. The clip changes frame before the buttons are wired, because the
// children of a timeline clip depend on the frame it stands on.
void SenjutsuProfile::showNewLevelInfo(int slot) {
  m_upgradeSkillId = m_tree[slot].skillId;
  m_upgradeKey = m_tree[slot].key;
  m_upgradeCurrent = m_tree[slot].level;
  stopAt("panelMC.upgradeSenjutsuMc", "upgrade");
  const std::string p = "panelMC.upgradeSenjutsuMc.panelMC.";
  button(
      p + "btnUpgrade", [this] { upgradeConfirmation(); }, "Upgrade");
  button(
      p + "btnTrainMax", [this] { setMaxTrue(); }, "Upgrade Max");
  button(p + "btnClose", [this] { closeUpgradePanel(); });
  setUpgradeInfo();
}

// Works out the target, stores it for the confirmation text and fills both columns. It runs when
// the panel opens and again on each switch between normal and max.
void SenjutsuProfile::setUpgradeInfo() {
  const std::string p = "panelMC.upgradeSenjutsuMc.panelMC.";
  auto icon = clipAt(p + "skill_icon");
  if (icon) {
    icon->gotoAndStop("enable");
    if (auto holder = icon->getChild<DisplayObjectContainer>("holder"))
      Tolvenhart::loadIconSWF("skills", m_upgradeSkillId, holder, "with_holder");
  }
  const int c = m_upgradeCurrent;
  // An unlearned skill is at level 0, so the row of level 1 stands in for it. That row supplies
  // name and type, while the current column gets no row and shows zeros.
  auto current = SenjutsuSkillLevel::getSenjutsuSkillLevels(m_upgradeSkillId, Field(c == 0 ? 1 : c));
  if (!current) {
    closeUpgradePanel();
    shell().showMessage(NOT_AVAILABLE);
    return;
  }
  const Target target = upgradeTarget(c, Character::character_ss, m_isMax);
  // Level and price are kept for the question in upgradeConfirmation. They are for display;
  // upgradeAMF sends the skill id and the max flag.
  m_upgradeSkillLevel = target.level;
  m_upgradePrice = target.price;
  auto targetRow = SenjutsuSkillLevel::getSenjutsuSkillLevels(m_upgradeSkillId, Field(target.level));
  // Without a row for the target level, the panel falls back to the row already found, so this
  // reference has something to bind to.
  const Value& shown = targetRow ? *targetRow : *current;
  text(p + "txtSubName", passive(shown) ? "(Passive Skill)" : "(Active Skill)");
  showFigures("curr", c > 0 ? &*current : nullptr);
  showFigures("next", &shown);
  text(p + "txtSenjutsuName", field(shown, "name"));
  auto description = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions(m_upgradeKey);
  text(p + "txtSenjutsuDesc", field(description ? *description : shown, "description"));
  text(p + "lbl_char_ss", "You have ");
  text(p + "ssTxt", std::to_string(Character::character_ss));
  text(p + "txtCurrLv", "Level " + std::to_string(c));
  text(p + "nextSkillLv", "Level " + std::to_string(target.level));
  for (const char* name : { "txtCurrDamage", "lbl_nextDamage" }) text(p + name, "Damage");
  for (const char* name : { "txtCurrSP", "lbl_nextSP" }) text(p + name, "SP Cost");
  for (const char* name : { "txtCurrCooldown", "lbl_nextCooldown" }) text(p + name, "Cooldown");
  text(p + "lbl_ss_cost", "Upgrade Cost: ");
  text(p + "bpPrice", std::to_string(target.price) + " SS");
}

// The label names what the next click does: "Normal" while max is on, "Upgrade Max" while it is
// off. The figures are worked out again because the flag changes both target and price.
void SenjutsuProfile::setMaxTrue() {
  m_isMax = !m_isMax;
  button(
      "panelMC.upgradeSenjutsuMc.panelMC.btnTrainMax", [this] { setMaxTrue(); }, m_isMax ? "Normal" : "Upgrade Max");
  setUpgradeInfo();
}

// The icon is removed before the clip goes idle, while its holder can still be reached by path.
// Resetting m_isMax makes the next skill start at a single step, matching the label that
// showNewLevelInfo gives the button.
void SenjutsuProfile::closeUpgradePanel() {
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
          childAt("panelMC.upgradeSenjutsuMc.panelMC.skill_icon.holder")))
    GF::removeAllChild(holder.get());
  m_isMax = false;
  stopAt("panelMC.upgradeSenjutsuMc", "idle");
}

// Shows a finished skill with one column of figures and no upgrade buttons. It reads m_tree
// directly and leaves the m_upgrade members alone.
void SenjutsuProfile::showFullLevelInfo(int slot) {
  stopAt("panelMC.upgradeSenjutsuMc", "maximumLevel");
  const std::string p = "panelMC.upgradeSenjutsuMc.panelMC.";
  const std::string& id = m_tree[slot].skillId;
  if (auto icon = clipAt(p + "skill_icon")) {
    icon->gotoAndStop("enable");
    if (auto holder = icon->getChild<DisplayObjectContainer>("holder"))
      Tolvenhart::loadIconSWF("skills", id, holder, "with_holder");
  }
  button(p + "btnClose", [this] { closeUpgradePanel(); });
  auto row = SenjutsuSkillLevel::getSenjutsuSkillLevels(id, Field(MAX_LEVEL));
  // An empty object replaces a missing top-level row, so the lookups below need no null test.
  const Value shown = row ? *row : Value::object();
  auto description = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions(m_tree[slot].key);
  text(p + "txtSenjutsuName", field(shown, "name"));
  text(p + "txtSubName", passive(shown) ? "(Passive Skill)" : "(Active Skill)");
  text(p + "txtSenjutsuDesc", description ? field(*description, "description") : std::string());
  text(p + "txtCurrLv", "Level 10");
  text(p + "txtCurrDamage", "Damage");
  text(p + "txtCurrSP", "SP Cost");
  text(p + "txtCurrCooldown", "Cooldown");
  showFigures("curr", &shown);
}

// The column is a name prefix: "curr" fills currDamageTxt and its siblings, "next" fills
// nextDamageTxt. A null row gives zeros and an empty description, as for a skill not yet learned.
void SenjutsuProfile::showFigures(std::string_view column, const Value* row) {
  const std::string p = "panelMC.upgradeSenjutsuMc.panelMC." + std::string(column);
  text(p + "DamageTxt", row ? field(*row, "damage") : "0");
  text(p + "SPTxt", row ? field(*row, "sp_cost") : "0");
  text(p + "CooldownTxt", row ? field(*row, "cooldown") : "0");
  text(p + "skillTxt", row ? field(*row, "description") : "");
}

void SenjutsuProfile::upgradeConfirmation() {
  stopAt("panelMC.confirmBox", "show");
  show("panelMC.confirmBox.okBtn", false);
  // The skill name is read back from the label that setUpgradeInfo filled, so the upgrade panel
  // must still be showing at this point.
  auto name = std::dynamic_pointer_cast<TextField>(childAt("panelMC.upgradeSenjutsuMc.panelMC.txtSenjutsuName"));
  text("panelMC.confirmBox.displayTxt", "Are you sure want to use " + std::to_string(m_upgradePrice) +
                                            " SS to Upgrade " + (name ? name->text() : std::string()) + " to level " +
                                            std::to_string(m_upgradeSkillLevel));
  button("panelMC.confirmBox.noBtn", [this] {
    text("panelMC.confirmBox.displayTxt", "");
    stopAt("panelMC.confirmBox", "idle");
  });
  button("panelMC.confirmBox.yesBtn", [this] { upgradeAMF(); });
}

void SenjutsuProfile::upgradeAMF() {
  // One call at a time: a second "Yes" before the reply would spend the balance twice.
  if (m_upgradeSent) return;
  m_upgradeSent = true;
  // The flag sent is the m_isMax of this moment, so the panel must not be closed before the call
  // is built. The first hook lowers m_upgradeSent again; until it runs, further clicks stop at the
  // guard above.
  call(
      std::string(UPGRADE_SKILL), Value::array({ m_upgradeSkillId, m_isMax ? 1 : 0 }),
      [this](const Reply& r) { onUpgradedSenjutsu(r); },
      Call { .cover = false, .first = [this] { m_upgradeSent = false; } });
}

// Takes the amount spent from the reply, not from the price shown: 120 SS with 45 reported as
// spent leaves 75. A figure that fails its check shows a message and changes no balance.
void SenjutsuProfile::onUpgradedSenjutsu(const Reply& r) {
  const Typed<int64_t> ss = r.read([](Figures& f) {
    // The subtraction runs in double, so it cannot overflow an int before the result is
    // range-checked, and the narrowing cast comes after that check.
    return f.of(Value(double(Character::character_ss) - double(f.get("spent_ss", range::tokens))),
                "SS after the upgrade", range::tokens);
  });
  if (!ss) return shell().showMessage(ss.refusal());
  Character::character_ss = static_cast<int32_t>(*ss);
  stopAt("panelMC.confirmBox", "idle");
  closeUpgradePanel();
  // Levels are not raised locally. The new request brings them back and opens any slots whose
  // prerequisites are now met.
  getSenjutsuFromAmf();
}

// Opens the shop over the tree view and fills one card for each entry of sageScrollShop.
void SenjutsuProfile::buySageScroll() {
  stopAt("panelMC.getSsMc", "show");
  if (auto box = clipAt("panelMC.getSsMc.confirmBox")) box->gotoAndStop(1);
  const std::string p = "panelMC.getSsMc.panelMC.";
  text(p + "txtTitle", "Buy Sage Scroll");
  redrawBalances();
  text(p + "lbl_question", "What is Sage Scroll?");
  text(p + "lbl_answer", "Sage Scroll (SS) is used to level up a senjutsu skill");
  // The index ties four things together: the card's name, its row in sageScrollShop, the stored
  // selection and the value buyPackage sends. Reordering that table therefore changes what is
  // requested.
  for (int i = 0; i < static_cast<int>(sageScrollShop.size()); ++i) {
    const std::string card = p + "p" + std::to_string(i);
    if (auto c = clipAt(card)) c->gotoAndStop(2 * i);
    stopAt(card + ".highlight", "idle");
    text(card + ".ssTxt", std::to_string(sageScrollShop[i].ss));
    text(card + ".tokenTxt", std::to_string(sageScrollShop[i].tokens));
    wire(childAt(card), [this, i] { selectPackage(i); });
  }
  button(
      p + "convertBtn", [this] { convertConfirmation(); }, "Convert");
  button(p + "btnClose", [this] {
    for (int i = 0; i < static_cast<int>(sageScrollShop.size()); ++i)
      stopAt("panelMC.getSsMc.panelMC.p" + std::to_string(i) + ".highlight", "idle");
    stopAt("panelMC.getSsMc", "idle");
  });
}

// Visits every card, so highlighting one also removes the highlight from the card chosen before.
void SenjutsuProfile::selectPackage(int index) {
  m_selectedBuySS = index;
  for (int i = 0; i < static_cast<int>(sageScrollShop.size()); ++i)
    stopAt("panelMC.getSsMc.panelMC.p" + std::to_string(i) + ".highlight", i == index ? "show" : "idle");
}

void SenjutsuProfile::convertConfirmation() {
  // The selection is optional and has no value until a card is clicked; reading it without this
  // test would be undefined.
  if (!m_selectedBuySS) {
    shell().showMessage(NO_PACKAGE);
    return;
  }
  const Package& pack = sageScrollShop[*m_selectedBuySS];
  const std::string box = "panelMC.getSsMc.confirmBox";
  stopAt(box, "show");
  show(box + ".okBtn", false);
  text(box + ".displayTxt",
       "Are you sure want to buy " + std::to_string(pack.ss) + " SS for " + std::to_string(pack.tokens) + " tokens");
  button(box + ".noBtn", [this, box] {
    text(box + ".displayTxt", "");
    stopAt(box, "idle");
  });
  button(box + ".yesBtn", [this] { buyPackage(); });
}

// Guards against a second purchase while one is in flight. The index is copied into the reply
// handler, so the price taken off belongs to the package that was requested even if another card
// is selected meanwhile.
void SenjutsuProfile::buyPackage() {
  if (m_buySent || !m_selectedBuySS) return;
  m_buySent = true;
  const int index = *m_selectedBuySS;
  call(
      std::string(BUY_PACKAGE), Value::array({ index }),
      [this, index](const Reply& r) {
        stopAt("panelMC.getSsMc.confirmBox", "idle");
        const Typed<int64_t> ss = r.read([](Figures& f) { return f.get("ss", range::tokens); });
        if (!ss) return shell().showMessage(ss.refusal());
        // The two balances are updated differently: tokens go down by the listed price, while SS
        // is replaced by the total in the reply. Both changes come after the SS figure has been
        // checked, so a refusal leaves both as they were.
        Character::account_tokens = Character::account_tokens - sageScrollShop[index].tokens;
        Character::character_ss = static_cast<int32_t>(*ss);
        redrawBalances();
        text("panelMC.txtSs", std::to_string(Character::character_ss));
        shell().showMessage(r.message());
      },
      Call { .first = [this] { m_buySent = false; } });
}

// Covers the two balances inside the shop. The SS figure on the main panel is a separate field,
// which the purchase handler writes itself.
void SenjutsuProfile::redrawBalances() {
  text("panelMC.getSsMc.panelMC.yourTokenTxt", std::to_string(static_cast<int32_t>(Character::account_tokens)));
  text("panelMC.getSsMc.panelMC.yourSSTxt", std::to_string(Character::character_ss));
}

// --- the equip view ------------------------------------------------------------------------------------------------

void SenjutsuProfile::setEquipModeButton() {
  if (auto box = clipAt("confirmBox")) box->gotoAndStop(1);
  button(
      "btnReset", [this] { leaveFor([](main& s) { s.loadExternalSwfPanel("ResetSenjutsu", "ResetSenjutsu"); }); },
      "Reset");
  // Tabs are wired here whether or not they end up visible; which ones are shown is decided
  // further down from the character's mode. Each handler holds its own copy of the tab name,
  // because the string ends with the loop pass.
  for (std::string_view tabName : { "Toad", "Snake", "Slug", "Other" }) {
    const std::string tab = "tag" + std::string(tabName);
    wire(childAt(tab), [this, tab] { changeCategory(tab); });
  }
  for (std::string_view extra : EXTRA_TABS) {
    const std::string tab = "tag" + std::string(extra);
    wire(childAt(tab), [this, tab] { changeCategory(tab); });
    show(tab, false);
  }
  button("btnClose", [this] { closePanel(); });
  button("btnNextPage", [this] { changePage(1); });
  button("btnPrevPage", [this] { changePage(-1); });
  for (int p = 0; p < EQUIP_SLOTS; ++p)
    button("btnClearSkill_" + std::to_string(p), [this, p] { removeEquippedSkill(p); });

  const std::string own = mode();
  // Tab names use a capital where modes do not, so "toad" becomes "Toad" to match "tagToad".
  const std::string M = capitalised(own);
  auto background = clipAt("tagBackgroundMc");
  auto select = [&](const std::string& tab) {
    show(tab, true);
    if (auto t = std::dynamic_pointer_cast<Sprite>(childAt(tab))) t->setButtonMode(true);
    stopAt(tab, "select");
  };
  const bool extra = std::find(EXTRA_TABS.begin(), EXTRA_TABS.end(), M) != EXTRA_TABS.end();
  if (extra) {
    for (const char* hidden : { "tagToad", "tagSnake", "tagSlug" }) show(hidden, false);
    if (childAt("tag" + M)) select("tag" + M);
    // The background may have no frame for an extra mode; the jump then reports false and the
    // "other" background is used.
    if (!GF::gotoLabelSafe(background.get(), own)) stopAt("tagBackgroundMc", "other");
  } else if (own == "toad" || own == "snake" || own == "slug") {
    for (const char* tab : { "tagToad", "tagSnake", "tagSlug" })
      if ("tag" + M != tab) show(tab, false);
    if (childAt("tag" + M)) select("tag" + M);
    stopAt("tagBackgroundMc", own);
  } else {
    // With no known mode all three main tabs are hidden, which leaves "tagOther" as the tab to
    // use.
    for (const char* hidden : { "tagToad", "tagSnake", "tagSlug" }) show(hidden, false);
    stopAt("tagBackgroundMc", "other");
  }
  show("tagOther", true);
  if (auto t = std::dynamic_pointer_cast<Sprite>(childAt("tagOther"))) t->setButtonMode(true);
}

// Splits the saved comma list into m_equipped and draws the view. Empty pieces are dropped, so
// "12,,18" gives two skills in slots 0 and 1. The text "null" counts as an empty list.
void SenjutsuProfile::initEquipUI() {
  m_equipped.clear();
  const std::string& list = Character::character_equipped_senjutsu_skills;
  if (!list.empty() && list != "null") {
    size_t start = 0;
    while (start <= list.size()) {
      const size_t end = list.find(',', start);
      std::string id = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!id.empty()) m_equipped.push_back(std::move(id));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  const std::string own = mode();
  text("txtTitle", own.empty() ? "Sage" : capitalised(own) + " Sage");
  text("txtSkillName", "");
  text("txtSkillDesc", "");
  text("pageTxt", "1/1");
  stopAt("tagOther", "unselect");
  const int level = platform::parseInt(Character::character_lvl);
  m_equipLimit = checkEquipableSlot(level);
  // All slots are enabled first and those past the level limit are then disabled. The lower bound
  // of 0 keeps the loop from building a slot name with a negative number.
  for (int p = 0; p < EQUIP_SLOTS; ++p) stopAt("skill_" + std::to_string(p), "enable");
  for (int p = std::max(0, firstDisabledSlot(level)); p < EQUIP_SLOTS; ++p)
    stopAt("skill_" + std::to_string(p), "disable");
  if (own.empty()) {
    stopAt("tagBackgroundMc", "other");
    m_selectedCategorySkill = &m_senjutsuOther;
    m_selectedCategoryType = std::string(OTHER);
  }
  // The pager needs the list size before loadSenjutsuSkill asks it for rows, and m_equipped must
  // already be filled because the cards mark equipped skills. This order matters.
  m_pager.show(m_selectedCategorySkill->size());
  loadSenjutsuSkill();
  drawEquipSlots();
}

void SenjutsuProfile::drawEquipSlots() {
  // A slot's clear button stands on it only while it holds a skill: an empty or locked slot has nothing to clear.
  for (int p = 0; p < EQUIP_SLOTS; ++p)
    show("btnClearSkill_" + std::to_string(p), p < static_cast<int>(m_equipped.size()));
  // Both bounds are needed: the saved list may be longer than the number of slots, or shorter. A
  // filled slot is set to "enable" even when the level limit had just disabled it.
  for (size_t p = 0; p < m_equipped.size() && p < static_cast<size_t>(EQUIP_SLOTS); ++p) {
    const std::string slot = "skill_" + std::to_string(p);
    stopAt(slot, "enable");
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(slot + ".holder"))) {
      GF::removeAllChild(holder.get());
      Tolvenhart::loadIconSWF("skills", m_equipped[p], holder, "with_holder");
    }
  }
}

// Finds the number under which a skill appears in the description table. Positions start at 1, so
// 0 is free to mean not found. The "other" type is searched through two keys, the rest through
// TREE_SIZE.
int SenjutsuProfile::treePosition(const Entry& entry) const {
  const int last = entry.type == OTHER ? 2 : TREE_SIZE;
  for (int n = 1; n <= last; ++n) {
    auto row = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_" + entry.type + "_skill_" +
                                                                       std::to_string(n));
    if (row && field(*row, "id") == entry.id) return n;
  }
  return 0;
}

Value SenjutsuProfile::cardRow(const Entry& entry) const {
  const int k = treePosition(entry);
  if (k > 0)
    if (auto row = SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions("senjutsu_" + m_selectedCategoryType +
                                                                           "_skill_" + std::to_string(k)))
      return *row;
  // A null row tells the callers to take the name or text from the level row.
  return nullptr;
}

// Draws the current page of cards. With reloadIcons false the existing icons stay, which suits
// removeEquippedSkill, where the page is unchanged and just the equip marks differ.
void SenjutsuProfile::loadSenjutsuSkill(bool reloadIcons) {
  m_cardTips = {};
  const auto& list = *m_selectedCategorySkill;
  for (int i = 0; i < PAGE_SIZE; ++i) {
    const std::string card = "learnedSenjutsu_" + std::to_string(i);
    const std::optional<size_t> shown = m_pager.row(i);
    // Minus one marks a card without a skill. The card handlers test it before they index the
    // list, so it is set before the early continue.
    m_cardEntry[i] = -1;
    if (!shown) {
      show(card, false);
      continue;
    }
    const int j = static_cast<int>(*shown);
    m_cardEntry[i] = j;
    const Entry& entry = list[j];
    show(card, true);
    const Value description = cardRow(entry);
    const Value levelRow = SenjutsuSkillLevel::getDisplayCopy(entry.id, Field(entry.level));
    stopAt(card + ".Senjutsu", "enable");
    text(card + ".txtSkillName", field(description.is_null() ? levelRow : description, "name"));
    text(card + ".lvMc.txtLevel", std::to_string(entry.level));
    if (reloadIcons)
      if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(card + ".Senjutsu.holder"))) {
        GF::removeAllChild(holder.get());
        Tolvenhart::loadIconSWF("skills", entry.id, holder, "with_holder");
      }
    m_cardTips[i] = { true,
                      field(levelRow, "name"),
                      field(levelRow, "description"),
                      std::to_string(entry.level),
                      field(levelRow, "damage"),
                      field(levelRow, "sp_cost"),
                      field(levelRow, "cooldown") };
    const bool equipped = std::find(m_equipped.begin(), m_equipped.end(), entry.id) != m_equipped.end();
    // Passive is tested before equipped, so a passive skill reads "Passive" and gets no button
    // even if the saved list contains it.
    if (passive(levelRow)) {
      show(card + ".btnEquip", false);
      show(card + ".txtSkillEquipped", true);
      text(card + ".txtSkillEquipped", "Passive");
    } else if (equipped) {
      show(card + ".btnEquip", false);
      show(card + ".txtSkillEquipped", true);
      text(card + ".txtSkillEquipped", "Equipped");
    } else {
      show(card + ".btnEquip", true);
      button(
          card + ".btnEquip", [this, i] { equipSkill(i); }, "Equip");
      show(card + ".txtSkillEquipped", false);
    }
    // Handlers hold the card number and look the skill up through m_cardEntry when used, so they
    // stay correct after a page or category change.
    wire(childAt(card), [this, i] { showRightInfo(i); });
    hover(card + ".Senjutsu", [this, i] { showTip(m_cardTips[i]); });
  }
  text("pageTxt", m_pager.label());
}

void SenjutsuProfile::showRightInfo(int card) {
  if (m_cardEntry[card] < 0) return;
  const Entry& entry = (*m_selectedCategorySkill)[m_cardEntry[card]];
  Value row = cardRow(entry);
  if (row.is_null()) row = SenjutsuSkillLevel::getDisplayCopy(entry.id, Field(entry.level));
  text("txtSkillName", field(row, "name"));
  text("txtSkillDesc", field(row, "description"));
}

// Adds the skill to m_equipped locally; nothing is sent until the screen closes. With a limit of 4
// and four skills equipped, the click is ignored. The limit comes from the level and can exceed
// EQUIP_SLOTS, so both are checked.
void SenjutsuProfile::equipSkill(int card) {
  const int count = static_cast<int>(m_equipped.size());
  if (m_cardEntry[card] < 0 || count >= m_equipLimit || count >= EQUIP_SLOTS) return;
  const Entry& entry = (*m_selectedCategorySkill)[m_cardEntry[card]];
  // A passive skill or one already in a slot has no button; a click that still arrives equips nothing.
  if (passive(SenjutsuSkillLevel::getDisplayCopy(entry.id, Field(entry.level)))) return;
  if (std::find(m_equipped.begin(), m_equipped.end(), entry.id) != m_equipped.end()) return;
  const std::string path = "learnedSenjutsu_" + std::to_string(card);
  show(path + ".btnEquip", false);
  show(path + ".txtSkillEquipped", true);
  text(path + ".txtSkillEquipped", "Equipped");
  // A skill's slot is its position in this vector, so appending puts it in the first free slot.
  m_equipped.push_back(entry.id);
  drawEquipSlots();
}

// Removal closes the gap: clearing slot 1 of A, B, C leaves A, C, and C moves to slot 1. All
// holders are emptied first because drawEquipSlots fills occupied slots and would leave C's old
// icon in slot 2.
void SenjutsuProfile::removeEquippedSkill(int slot) {
  if (slot >= static_cast<int>(m_equipped.size())) return;
  for (int p = 0; p < EQUIP_SLOTS; ++p)
    if (auto holder =
            std::dynamic_pointer_cast<DisplayObjectContainer>(childAt("skill_" + std::to_string(p) + ".holder")))
      GF::removeAllChild(holder.get());
  m_equipped.erase(m_equipped.begin() + slot);
  loadSenjutsuSkill(false);
  drawEquipSlots();
}

// The arrows are the shell's kind of button: the profile wires them itself and turns its pager.
void SenjutsuProfile::changePage(int step) {
  // The page is redrawn when the pager reports a move, so an arrow pressed at either end costs no
  // reload.
  if (m_pager.step(step > 0)) loadSenjutsuSkill();
}

void SenjutsuProfile::changeCategory(std::string_view tab) {
  for (std::string_view name : { "Toad", "Snake", "Slug", "Other" }) stopAt("tag" + std::string(name), "unselect");
  for (std::string_view name : EXTRA_TABS) stopAt("tag" + std::string(name), "unselect");
  stopAt(tab, "select");
  // Cuts off the "tag" prefix, so "tagToad" gives "Toad". A tab name shorter than three characters
  // would throw here.
  const std::string name(tab.substr(3));
  auto background = clipAt("tagBackgroundMc");
  if (name == "Other") {
    stopAt("tagBackgroundMc", "other");
    m_selectedCategorySkill = &m_senjutsuOther;
    m_selectedCategoryType = std::string(OTHER);
  } else {
    const bool extra = std::find(EXTRA_TABS.begin(), EXTRA_TABS.end(), name) != EXTRA_TABS.end();
    // The jump with fallback is tried for extra tabs alone; the main tabs go straight to the label
    // of their lower-case name.
    if (!extra || !GF::gotoLabelSafe(background.get(), lower(name)))
      stopAt("tagBackgroundMc", extra ? std::string("other") : lower(name));
    // Any tab but Other shows the character's own list, whatever name it carries.
    m_selectedCategorySkill = &m_senjutsuSkills;
    m_selectedCategoryType = mode().empty() ? std::string(OTHER) : mode();
  }
  m_pager.show(m_selectedCategorySkill->size());
  loadSenjutsuSkill();
}

// --- leaving -------------------------------------------------------------------------------------------------------

void SenjutsuProfile::closePanel() {
  // The upgrade view has nothing to save and closes at once. The equip view sends its slots first
  // and stays until the reply. getBasicData sets the type to "equip" for a character without a
  // mode, so that case saves as well.
  if (m_openType != "equip") {
    destroy();
    return;
  }
  // The save in flight closes the screen when it lands.
  if (covered()) return;
  // The ids go out in slot order as one nested argument: slots 12 and 15 are sent as a list
  // holding the list of 12 and 15.
  Value list = Value::array();
  for (const std::string& id : m_equipped) list.push_back(id);
  call(std::string(EQUIP_SKILL), Value::array({ std::move(list) }),
       [this](const Reply& r) { onSenjutsuSkillEquipped(r); });
}

// The record takes the server's list, not the local one. An array is joined with commas, the form
// initEquipUI splits on the next opening; null clears the record and any other value is stored as
// text.
void SenjutsuProfile::onSenjutsuSkillEquipped(const Reply& r) {
  const Value& skills = r["skills"];
  if (skills.is_array()) {
    std::string list;
    for (const Value& id : skills) list += (list.empty() ? "" : ",") + platform::toString(id);
    Character::character_equipped_senjutsu_skills = list;
  } else {
    Character::character_equipped_senjutsu_skills = skills.is_null() ? std::string() : platform::toString(skills);
  }
  destroy();
}

// The next screen is opened before this one is destroyed, and the shell reference is taken first
// so that it does not have to be fetched through an object being closed.
void SenjutsuProfile::leaveFor(std::function<void(main&)> open) {
  main& m = shell();
  open(m);
  destroy();
}

// --- tooltips ------------------------------------------------------------------------------------------------------

void SenjutsuProfile::showTip(const Tip& tip) {
  if (!m_tooltip) return;
  std::string text;
  // Learned skills show level, damage, cost and cooldown. For the rest those fields are left empty
  // by loadSkillTree, so the shorter layout is used.
  if (tip.learned) {
    text = "<b>" + tip.name + "</b>\n(Senjutsu Skill)\n\nLevel: " + tip.level +
           "\n<font color='#ff0000'>Damage: " + tip.damage + "</font>\n<font color='#ff5300'>SP Cost: " + tip.sp +
           "</font>\n<font color='#666666'>Cooldown: " + tip.cooldown + "</font>\n\n" + tip.description;
  } else {
    text = "<b>" + tip.name + "</b>\n\n" + tip.description;
  }
  m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, text);
}

void SenjutsuProfile::hideTip() {
  if (m_tooltip) m_tooltip->hide();
}

// Drops the tooltip and the state tied to the lists. After this the category pointer is null, and
// loadSenjutsuSkill reads it without a test, so no card drawing may follow.
void SenjutsuProfile::teardown() {
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip->destroy();
  }
  m_pager.show(0);
  m_selectedCategorySkill = nullptr;
  m_selectedBuySS.reset();
  m_upgradeSkillId.clear();
  m_upgradeSkillLevel = m_upgradePrice = 0;
}

}  // namespace dw
