/*
 * Builds the layer of status, balances and buttons over the village and keeps it current. One
 * table of feature buttons supplies the part list, the visibility at start and what each press
 * opens. The figures come from Character's statics, which loadFrame(), setBasicData() and
 * checkNotification() copy into the art. Two repeating timers then run, one for the clock and one
 * for the mail poll, whose answer can light the notification badge. The constructor's order
 * matters, as later steps read what earlier ones settled.
 */
#include "village/HUD.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "Managers/AmfManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/IgnorePointer.h"
#include "components/IconCarousel.h"
#include "components/LinkMenu.h"
#include "platform/display/NineSlice.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(HUD::NAME, HUD);

namespace {

constexpr double NINE_SLICE_INSET = 16;

// How a feature button opens its screen.
enum class Opens {
  Panel,  // "Panels." + the button's name without "btn_" (openPanel)
  External,  // the external screen of the button's name (openExternalPanel)
  PetLock,  // the pet screen behind its gate
  Chat,  // a new world chat panel
  FixedPanel,  // "Panels." + target
  FixedExternal,  // the external screen target with the movie movie
  ClipPanel,  // a clip button opening "Panels." + target
  Nothing,
};
// When a feature button shows, decided once at construction.
enum class Shown { Always, Never, Word, LevelRank, WelcomeLogin, WelcomePackage, SpecialOffer, Paid, SkillSelection };

// One row of the button table. The part name finds the button in the art and, for Panel, External
// and PetLock, also gives the screen's name. The word, level, rank, target and movie are read only
// by the modes that use them.
struct FeatureButton {
  std::string_view part;
  Opens opens;
  Shown shown { Shown::Always };
  std::string_view word {};  // Shown::Word
  int level { 0 }, rank { 0 };  // Shown::LevelRank: at least this level and exactly this rank
  std::string_view target {};
  std::string_view movie {};
  bool optional { false };
};

// The rows are positional, so a row with a target still has to fill word, level and rank before
// it; {}, 0, 0 stand there when they are unused.
constexpr FeatureButton FEATURE_BUTTONS[] = {
  { "btn_UI_Profile", Opens::Panel },
  { "btn_TalentPanel", Opens::Panel },
  { "btn_SenjutsuProfile", Opens::External },
  { "btn_EventMenu", Opens::External, Shown::Word, "event-menu" },
  { "btn_UI_Gear", Opens::Panel },
  { "btn_UI_Skillset", Opens::Panel },
  { "btn_DailyScratch", Opens::Panel },
  { "btn_DailyRoulette", Opens::FixedExternal, Shown::Always, {}, 0, 0, "LuckyDraw2014", "Popup_LuckyDraw_2014" },
  { "btn_DailyStamp", Opens::Panel },
  { "btn_UI_Option", Opens::Panel },
  { "btn_Pets", Opens::PetLock },
  { "btn_Mailbox", Opens::Panel },
  { "btn_Notification", Opens::External, Shown::Never },
  { "btn_WorldChat", Opens::Chat, Shown::Word, "world-chat" },
  { "btn_ChuninExam", Opens::External, Shown::LevelRank, {}, 20, 1 },
  { "btn_ChuninPackages", Opens::External, Shown::LevelRank, {}, 20, 1 },
  { "btn_JouninExam", Opens::External, Shown::LevelRank, {}, 40, 3 },
  { "btn_SpecialJouninExam", Opens::External, Shown::LevelRank, {}, 60, 5 },
  { "btn_NinjaTutorExam", Opens::External, Shown::LevelRank, {}, 80, 7 },
  { "btn_WelcomeLogin", Opens::External, Shown::WelcomeLogin },
  { "btn_WelcomePackage", Opens::FixedPanel, Shown::WelcomePackage, {}, 0, 0, "Package_Welcome", {}, true },
  { "btn_LimitedStore", Opens::External, Shown::Word, "mysterious-market" },
  { "btn_ItemStore", Opens::External, Shown::Word, "item-store" },
  { "btn_BattlePass", Opens::FixedPanel, Shown::Word, "battle-pass", 0, 0, "BattlePassNew" },
  { "btn_Anniversary4th_Menu", Opens::FixedPanel, Shown::Word, "anniversary4th", 0, 0, "Anniversary4th_Menu" },
  { "btn_SpecialDeals", Opens::External, Shown::Word, "special-deals" },
  { "btn_RamadhanPackage", Opens::External, Shown::Word, "ramadhan2026" },
  { "btn_AnniversarySkillSelection", Opens::External, Shown::SkillSelection },
  { "btn_MekkorvathPackage", Opens::External, Shown::Word, "elementalars" },
  { "btn_TaixiouMountainPackage", Opens::External, Shown::Word, "taixioumountain" },
  { "btn_DailyTask", Opens::FixedPanel, Shown::Word, "daily-task", 0, 0, "DailyTask", {}, true },
  { "btn_ContestShop", Opens::FixedExternal, Shown::Word, "design-contest", 0, 0, "ContestShop", "ContestShop", true },
  { "btn_DailyLogin", Opens::ClipPanel, Shown::Word, "daily-login", 0, 0, "DailyLogin", {}, true },
  { "btn_LuckyScratchCard", Opens::ClipPanel, Shown::Word, "lucky-scratch", 0, 0, "LuckyScratchCard", {}, true },
  { "btn_AutoBattle", Opens::Nothing, Shown::Never, {}, 0, 0, {}, {}, true },
  { "btn_Recharge", Opens::FixedPanel, Shown::Never, {}, 0, 0, "Recharge" },
  { "btn_Headquarter", Opens::External },
  { "btn_SpecialOffer", Opens::External, Shown::SpecialOffer, {}, 0, 0, {}, {}, true },
  { "buyTokens", Opens::FixedPanel, Shown::Always, {}, 0, 0, "Recharge" },
  { "buyMcoin", Opens::Nothing, Shown::Never },
  { "btn_Social", Opens::FixedExternal, Shown::Always, {}, 0, 0, "Social", "Social" },
  { "btn_DailyRewards", Opens::Panel, Shown::Paid },
};

// The icon rail's members, in order; the buttons kept visible beside it; the fixed chrome; the rail's anchors.
constexpr std::array<std::string_view, 17> RAIL_MEMBERS = {
  "btn_Mailbox",      "btn_DailyStamp",        "btn_DailyRoulette",  "btn_DailyScratch", "btn_ChuninExam",
  "btn_JouninExam",   "btn_SpecialJouninExam", "btn_NinjaTutorExam", "btn_DailyRewards", "btn_DailyTask",
  "btn_WelcomeLogin", "btn_WelcomePackage",    "btn_ChuninPackages", "btn_BattlePass",   "btn_LimitedStore",
  "btn_ContestShop",  "btn_SpecialDeals",
};
// Exempt from the hiding pass at the end of buildRail(). A new "btn_" button has to be in one of
// the lists tested there, or that pass hides it whatever its Shown rule decided.
constexpr std::array<std::string_view, 6> OFF_RAIL = {
  "btn_DailyLogin",        "btn_RamadhanPackage", "btn_TaixiouMountainPackage",
  "btn_MekkorvathPackage", "btn_ItemStore",       "btn_AnniversarySkillSelection",
};
// Three of these names are rail members as well. The hiding pass only asks whether a name is
// listed, so the overlap changes nothing.
constexpr std::array<std::string_view, 18> HUD_CHROME = {
  "btn_UI_Profile",   "btn_Social",          "btn_Pets",         "btn_UI_Gear",     "btn_UI_Skillset",
  "btn_TalentPanel",  "btn_SenjutsuProfile", "btn_UI_Option",    "btn_Headquarter", "btn_Recharge",
  "btn_Notification", "btn_WorldChat",       "btn_EventMenu",    "btn_AutoBattle",  "btn_SpecialOffer",
  "btn_WelcomeLogin", "btn_Mailbox",         "btn_SpecialDeals",
};
// Shown by their feature words and kept visible: the stray-button pass would otherwise hide them as soon as the
// rail is built, which would make their words useless.
constexpr std::array<std::string_view, 2> WORD_BUTTONS_OFF_LISTS = { "btn_Anniversary4th_Menu",
                                                                     "btn_LuckyScratchCard" };
constexpr std::array<std::string_view, 6> RAIL_ANCHORS = {
  "btn_DailyScratch", "btn_DailyRewards", "btn_DailyStamp", "btn_DailyTask", "btn_DailyLogin", "btn_ChuninExam",
};

// Indexed by tm_wday, where 0 is Sunday; the months below are indexed by tm_mon, where 0 is
// January. The order must stay.
constexpr std::array<std::string_view, 7> CLOCK_DAYS = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<std::string_view, 12> CLOCK_MONTHS = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

constexpr std::string_view WORLD_CHAT = "Panels.WorldChat";

// Indexed by rankBar()'s band, 0 to 4, and not by the character's rank number.
constexpr std::string_view RANK_TITLES[] = { "Genin", "Chunin", "Jounin", "Special Jounin", "Ninja Tutor" };

std::vector<Screen::Part> partsTable() {
  std::vector<Screen::Part> parts = {
    { "frame", Screen::Holder, Screen::REQUIRED },         { "frame.txt_name", Screen::Text, Screen::REQUIRED },
    { "frame.txt_lvl", Screen::Text, Screen::REQUIRED },   { "frame.txt_hp", Screen::Text, Screen::REQUIRED },
    { "frame.txt_cp", Screen::Text, Screen::REQUIRED },    { "frame.txt_xp", Screen::Text, Screen::REQUIRED },
    { "frame.txt_sp", Screen::Text, Screen::REQUIRED },    { "frame.xpBar", Screen::Object, Screen::REQUIRED },
    { "frame.spBar", Screen::Object, Screen::REQUIRED },   { "frame.spBarBg", Screen::Object, Screen::REQUIRED },
    { "frame.spIcon", Screen::Object, Screen::REQUIRED },  { "frame.black_bg", Screen::Object, Screen::REQUIRED },
    { "txt_gold", Screen::Text, Screen::REQUIRED },        { "txt_token", Screen::Text, Screen::REQUIRED },
    { "txt_mcoin", Screen::Text, Screen::REQUIRED },       { "rekrut", Screen::Text, Screen::REQUIRED },
    { "notification", Screen::Object, Screen::REQUIRED },  { "lvStatusBar", Screen::Object, Screen::REQUIRED },
    { "lvStatusBar.bar", Screen::Clip, Screen::OPTIONAL }, { "rightIconUp", Screen::Object, Screen::OPTIONAL },
    { "rightIconDown", Screen::Object, Screen::OPTIONAL },
  };
  // The third field is true for a required part. A row marked optional may be absent from the art,
  // so code that fetches such a button tests it for null, as the constructor does with
  // btn_AutoBattle.
  for (const FeatureButton& b : FEATURE_BUTTONS) parts.push_back({ b.part, Screen::Object, !b.optional });
  return parts;
}
// Statics of one source file are initialised from top to bottom, so the table has to stand above
// the registration that uses it.
const std::vector<Screen::Part> PARTS = partsTable();
DW_REGISTER_PARTS(HUD::NAME, PARTS);

// Parsed from the record's text at each call, so there is no copy to refresh after a level-up. The
// gates and the rank bar use this number, while the frame shows shownLevel().
int level() { return platform::parseInt(Character::character_lvl); }
// The record's level as the frame shows it: a figure in the level's range, or a dash for anything else.
std::string shownLevel() {
  const Value level(Character::character_lvl);
  Figures f(level);
  const int64_t figure = f.of(level, "level", range::level);
  return f.ok() ? std::to_string(figure) : std::string("-");
}
int rank() { return platform::parseInt(Character::character_rank); }

bool hasWord(const std::vector<std::string>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}
template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The button's name without its first "btn_".
std::string stripButtonPrefix(std::string_view name) {
  // "btn_UI_Gear" becomes "UI_Gear", which openPanel() turns into "Panels.UI_Gear". A name without
  // the prefix comes back unchanged.
  std::string out(name);
  if (auto at = out.find("btn_"); at != std::string::npos) out.erase(at, 4);
  return out;
}

bool shownAtStart(const FeatureButton& b) {
  switch (b.shown) {
    case Shown::Always: return true;
    case Shown::Never: return false;
    // A word present in this list shows the button, and a missing word hides it.
    case Shown::Word: return hasWord(Character::hide_event, b.word);
    // With level 20 and rank 1 in the row, a level 35 character of rank 1 sees the button and one
    // of rank 2 does not: the exact rank takes an exam away after promotion.
    case Shown::LevelRank: return level() >= b.level && rank() == b.rank;
    case Shown::WelcomeLogin: return Character::welcome_status != 1;
    case Shown::WelcomePackage: return Character::welcome_package_status != 1;
    case Shown::SpecialOffer: return hasWord(Character::features, "special-offer");
    case Shown::Paid: return Character::account_type != 0;
    case Shown::SkillSelection: return HUD::getSkillSelectionVisible();
  }
  return false;
}

std::string figure(const Value& v) { return platform::toString(v); }

// The six values of the rank bar for a level and rank.
struct RankBar {
  std::string frame, current, next, text, currentIcon, nextIcon;
};

// Each band covers twenty levels and the frame label counts within it. Level 27 at rank 3 gives
// "lv7", Chunin, Jounin, "13 levels to go", "rank3" and "rank5". The tests run upwards, so each
// one relies on the lower levels having returned already.
RankBar rankBar(int l, int r) {
  const std::string ownIcon = "rank" + std::to_string(r);
  const auto toGo = [](int n) { return std::to_string(n) + " levels to go"; };
  const std::string exam = "Take the exam now!";
  const auto band = [&](int b) { return std::string(RANK_TITLES[b]); };
  if (l < 20) return { "lv" + std::to_string(l), band(0), band(1), toGo(20 - l), "rank1", "rank3" };
  // On a band's last level the rank decides. Below 2 the bar is full and asks for the exam; from 2
  // on, the next line starts the following band empty at "lv0".
  if (l == 20 && r < 2) return { "lv20", band(0), band(1), exam, "rank1", "rank3" };
  if (l == 20) return { "lv0", band(1), band(2), toGo(20), ownIcon, "rank5" };
  if (l < 40) return { "lv" + std::to_string(l - 20), band(1), band(2), toGo(40 - l), ownIcon, "rank5" };
  // Level 40 at rank 3 gives the full bar with the exam text; at rank 4 it gives "lv0", Jounin,
  // Special Jounin and "20 levels to go".
  if (l == 40 && r < 4) return { "lv20", band(1), band(2), exam, "rank3", "rank5" };
  if (l == 40) return { "lv0", band(2), band(3), toGo(20), ownIcon, "rank7" };
  if (l < 60) return { "lv" + std::to_string(l - 40), band(2), band(3), toGo(60 - l), ownIcon, "rank7" };
  if (l == 60 && r < 6) return { "lv20", band(2), band(3), exam, "rank5", "rank7" };
  if (l == 60) return { "lv0", band(3), band(4), toGo(20), ownIcon, "rank9" };
  // No rank test is needed here: setBasicData() hides the bar from level 80 and rank 8 on, so a
  // character reaching this line still has the exam ahead.
  if (l == 80) return { "lv20", band(3), band(4), exam, ownIcon, "rank9" };
  return { "lv" + std::to_string(l - 60), band(3), band(4), toGo(80 - l), ownIcon, "rank9" };
}

bool hasLabel(const MovieClip& clip, std::string_view label) {
  for (const FrameLabel& l : clip.currentLabels())
    if (l.name == label) return true;
  return false;
}

// Goes to the label; false (and nothing changes) when the clip or the label is missing.
bool showLabel(const DisplayObjectPtr& object, std::string_view label) {
  // The cast also gives null for a null object, so the result of a failed child lookup can be
  // passed straight in.
  auto clip = std::dynamic_pointer_cast<MovieClip>(object);
  if (!clip || !hasLabel(*clip, label)) return false;
  clip->gotoAndStop(label);
  return true;
}
bool showText(const DisplayObjectPtr& object, std::string_view text) {
  auto field = std::dynamic_pointer_cast<TextField>(object);
  if (!field) return false;
  field->setText(text);
  return true;
}

bool isButtonName(std::string_view name) {
  // The rail's two arrows take the pointer but open no screen, so they have no row in the table.
  if (name == "rightIconUp" || name == "rightIconDown") return true;
  for (const FeatureButton& b : FEATURE_BUTTONS)
    if (b.part == name) return true;
  return false;
}

DisplayObjectPtr child(const DisplayObjectPtr& parent, std::string_view name) {
  // A null parent or one that is no container gives null, which lets lookups be chained without a
  // test in between.
  auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(parent);
  return container ? container->getChildByName(name) : nullptr;
}

}  // namespace

HUD::HUD(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // Made first, because loadFrame() asks it for the experience the level needs.
  m_statManager = std::make_unique<StatManager>(this);
  part("lvStatusBar")->setVisible(true);
  wireFeatureButtons();
  // The stored auto-battle choice is read here; its button never shows on the HUD.
  Character::loadClientSettings();
  if (auto autoBattle = part("btn_AutoBattle")) autoBattle->setVisible(false);
  part("buyMcoin")->setVisible(false);
  // The HUD lies over the village: only its buttons take the pointer.
  for (const DisplayObjectPtr& c : art()->children())
    if (!isButtonName(c->name())) ignorePointer(*c);
  // Also settles m_spRowHidden, from which drawServerClock() chooses between the freed row and a
  // taller frame.
  loadFrame();
  drawServerClock();
  setBasicData();
  checkNotification();
  startMailPoll();
  // Last: the rail takes the buttons visible now.
  buildRail();
}

// Defined here, where StatManager and IconCarousel are complete types, as the unique_ptr members
// need for deleting them.
HUD::~HUD() = default;

// --- status frame and balances -------------------------------------------------------------------------------------

void HUD::loadFrame() {
  if (destroyed()) return;
  auto name = part<TextField>("frame.txt_name");
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  part<TextField>("frame.txt_lvl")->setText(shownLevel());
  const std::string hp = figure(StatManager::calculate_stats_with_data("hp"));
  const std::string cp = figure(StatManager::calculate_stats_with_data("cp"));
  const std::string sp = figure(StatManager::calculate_stats_with_data("sp"));
  // The same figure stands on both sides of the slash: the HUD shows full health, and the next
  // line does the same for CP.
  part<TextField>("frame.txt_hp")->setText(hp + " / " + hp);
  part<TextField>("frame.txt_cp")->setText(cp + " / " + cp);
  const double xp = platform::parseNumber(Character::character_xp);
  const int32_t needed = m_statManager->calculate_xp(level());
  part<TextField>("frame.txt_xp")->setText(Character::character_xp + " / " + std::to_string(needed));
  part<TextField>("frame.txt_sp")->setText("0 / " + sp);
  part("frame.spBar")->setScaleX(0);
  // Experience of 250 out of 1000 gives a quarter of the bar. A need of 0 or experience that is no
  // finite number gives an empty bar instead of a division by zero, and the clamp below keeps a
  // surplus from stretching the bar past its end.
  const double share = needed > 0 && std::isfinite(xp) ? std::trunc(xp) / needed : 0;
  part("frame.xpBar")->setScaleX(std::clamp(share, 0.0, 1.0));
  // Both conditions have to hold, so level 81 or rank 8 alone is enough to keep the SP row.
  if (level() <= 80 && rank() < 8) {
    for (const char* p : { "frame.txt_sp", "frame.spBar", "frame.spBarBg", "frame.spIcon" }) part(p)->setVisible(false);
    part("frame.black_bg")->setHeight(FOUR_ROW_BACKING);
    m_spRowHidden = true;
  }
}

void HUD::setBasicData() {
  if (destroyed()) return;
  part<TextField>("txt_gold")->setText(Character::character_gold.get());
  part<TextField>("txt_token")->setText(std::to_string(Character::account_tokens.get()));
  part("txt_mcoin")->setVisible(false);
  part<TextField>("rekrut")->setText(std::to_string(Character::character_recruit_ids.size()) + "/" +
                                     std::to_string(RECRUIT_LIMIT));

  const int l = level(), r = rank();
  // No further rank title is left to show. Level 80 at rank 7 does not stop here and gets the exam
  // text.
  if (l >= 80 && r >= 8) {
    part("lvStatusBar")->setVisible(false);
    m_rankBarHidden = true;
    return;
  }
  // Applied in this order; a part or label the art lacks ends the update there.
  auto bar = part("lvStatusBar.bar");
  const RankBar values = rankBar(l, r);
  // The jump comes before the lookups below, so that they find the children of the frame now
  // showing.
  if (!showLabel(bar, values.frame)) return;
  if (!showText(child(bar, "rankbasetxt"), values.current)) return;
  if (!showText(child(bar, "ranktxt"), values.next)) return;
  if (!showText(child(bar, "txt"), values.text)) return;
  if (!showLabel(child(bar, "iconBase"), values.currentIcon)) return;
  // Nothing follows this step, so its result is not needed.
  showLabel(child(bar, "icon"), values.nextIcon);
}

void HUD::checkNotification() {
  if (destroyed()) return;
  part("notification")->setVisible(Character::has_notification);
}

// --- feature buttons -----------------------------------------------------------------------------------------------

bool HUD::getSkillSelectionVisible() {
  const Value& list = platform::at(Character::event_data, "features");
  // Event data without a feature list counts as not having the feature, which hides the button.
  if (!list.is_array()) return false;
  for (const Value& entry : list)
    if (platform::getString(entry, "panel") == "AnniversarySkillSelection") return true;
  return false;
}

void HUD::wireFeatureButtons() {
  for (const FeatureButton& b : FEATURE_BUTTONS) {
    auto button = part(b.part);
    if (!button) continue;
    button->setVisible(shownAtStart(b));
    // Copied into a string of its own because the handlers below capture it by value and run long
    // after this loop.
    const std::string name(b.part);
    std::function<void()> open;
    switch (b.opens) {
      case Opens::Panel: open = [this, name] { openPanel(name); }; break;
      case Opens::External: open = [this, name] { openExternalPanel(name); }; break;
      case Opens::PetLock: open = [this, name] { petLock(name); }; break;
      case Opens::Chat: open = [this] { openChat(); }; break;
      case Opens::FixedPanel:
      case Opens::ClipPanel:
        open = [this, target = "Panels." + std::string(b.target)] { shell().loadPanel(target); };
        break;
      case Opens::FixedExternal:
        open = [this, target = std::string(b.target), movie = std::string(b.movie)] {
          shell().loadExternalSwfPanel(target, movie);
        };
        break;
      case Opens::Nothing: break;
    }
    // Opens::Nothing leaves the function empty: the button gets its visibility but no press
    // handler.
    if (!open) continue;
    // Both kinds open the same way; a clip button additionally needs its frames driven by hand for
    // the hover look.
    if (b.opens == Opens::ClipPanel)
      wireClipButton(name, std::move(open));
    else
      wire(b.part, std::move(open));
  }
}

void HUD::wireClipButton(const std::string& name, std::function<void()> open) {
  auto clip = part<MovieClip>(name);
  if (!clip) return;
  clip->gotoAndStop(1);
  clip->setButtonMode(true);
  clip->setUseHandCursor(true);
  // With the children out of the way the clip itself is the pointer's target, so moving across its
  // inner parts does not count as leaving it.
  clip->setMouseChildren(false);
  wire(name, std::move(open));
  // Held weakly so that the hover handlers do not keep the clip alive after the HUD lets go of it.
  std::weak_ptr<MovieClip> weak = clip;
  const auto look = [weak](int frame) {
    return [weak, frame] {
      auto c = weak.lock();
      // Frame 1 can be shown in any clip; the hover frame is skipped when the clip has only one.
      if (c && (frame == 1 || c->totalFrames() > 1)) c->gotoAndStop(frame);
    };
  };
  wire(name, look(2), MouseEvent::ROLL_OVER);
  wire(name, look(1), MouseEvent::ROLL_OUT);
}

void HUD::openPanel(const std::string& button) {
  const std::string name = stripButtonPrefix(button);
  // Locked only while both are low: level 41 at rank 3 gets in, and so does level 40 at rank 4.
  if (name == "TalentPanel" && level() <= 40 && rank() < 4) return shell().getNotice(TALENT_LOCK);
  shell().loadPanel("Panels." + name);
}

void HUD::openExternalPanel(const std::string& button) {
  const std::string name = stripButtonPrefix(button);
  // The same test with which loadFrame() hides the SP row, so the two change together.
  if (name == "SenjutsuProfile" && level() <= 80 && rank() < 8) return shell().getNotice(SENJUTSU_LOCK);
  // This button's name differs from that of its screen, so the general rule below would ask for
  // the wrong one.
  if (name == "MekkorvathPackage") return shell().loadExternalSwfPanel("ElementalArsPackage", "ElementalArsPackage");
  shell().loadExternalSwfPanel(name, name);
}

void HUD::petLock(const std::string& button) {
  // Unlike the talent lock, this gate needs both: level 45 at rank 2 is still refused.
  if (level() < 20 || rank() < 3) return shell().getNotice(PET_LOCK);
  openPanel(button);
}

void HUD::openChat() {
  // Each press builds a new panel on the global channel; the HUD remembers the newest.
  if (!ScreenRegistry::instance().has(WORLD_CHAT)) return;
  auto panel = ScreenRegistry::instance().make(std::string(WORLD_CHAT), shell(), Value("global"));
  if (!panel) return;
  panel->setName(std::string(WORLD_CHAT));
  shell().loader()->addChild(panel);
  // The panel hangs under the shell's loader and not under the HUD, so teardown() needs this
  // pointer to destroy it.
  m_worldchat = panel;
}

// --- icon rail -----------------------------------------------------------------------------------------------------

void HUD::buildRail() {
  auto up = part("rightIconUp"), down = part("rightIconDown");
  // Without both arrows there is no rail, and the hiding pass below does not run either.
  if (!up || !down) return;
  if (!IconCarousel::ENABLED) {
    up->setVisible(false);
    down->setVisible(false);
    return;
  }
  std::vector<std::string> members(RAIL_MEMBERS.begin(), RAIL_MEMBERS.end());
  std::vector<std::string> anchors(RAIL_ANCHORS.begin(), RAIL_ANCHORS.end());
  // The notification badge is handed over under btn_Mailbox, which ties it to that icon of the
  // rail.
  m_rightCarousel = std::make_unique<IconCarousel>(
      art(), members, up, down, IconCarousel::RIGHT_X, IconCarousel::RIGHT_Y, &events(),
      std::map<std::string, DisplayObjectPtr> { { "btn_Mailbox", part("notification") } }, anchors);
  for (const DisplayObjectPtr& c : art()->children()) {
    const std::string& n = c->name();
    // The prefix test leaves the arrows, the balance buttons and the text fields alone.
    if (!n.starts_with("btn_")) continue;
    if (listed(RAIL_MEMBERS, n) || listed(OFF_RAIL, n) || listed(HUD_CHROME, n) || listed(WORD_BUTTONS_OFF_LISTS, n))
      continue;
    c->setVisible(false);
  }
}

// --- mail poll -----------------------------------------------------------------------------------------------------

void HUD::startMailPoll() {
  m_mailPollTimer = every(MAIL_POLL_MS, [this] { checkNewMail(); });
  // Asked once at once as well, so that the mark for new mail is set without waiting for the first
  // interval.
  checkNewMail();
}

void HUD::checkNewMail() {
  if (destroyed()) return;
  // A refused poll changes nothing and says nothing.
  call(
      "MailService.executeService", Value::array({ "checkNewMail" }), [this](const Reply& reply) { onMailPoll(reply); },
      Call { .cover = false, .session = Session::InCommand, .refused = [](const Reply&) {} });
}

void HUD::onMailPoll(const Reply& reply) {
  struct Poll {
    int64_t latest, match;
  };
  // Both ids are read before anything is acted on, so one bad figure refuses the whole reply and
  // leaves the match notice and the mail mark untouched.
  const Typed<Poll> poll = reply.read([&](Figures& f) {
    return Poll { f.get("latest_mail_id", range::id, 0),
                  f.in(reply["tournament_ready"]).get("match_id", range::id, 0) };
  });
  if (!poll) {
    // A poll runs every few seconds unasked: a reply it cannot use is logged and changes nothing.
    platform::Log::warning("HUD: the mail poll's reply was refused: " + poll.refusal());
    return;
  }
  // A hidden HUD neither shows the notice nor remembers the match, so a later poll can still
  // announce it once the HUD is visible again.
  if (reply.has("tournament_ready") && visible()) {
    const Value& ready = reply["tournament_ready"];
    const int64_t match = poll->match;
    // The server may repeat the same match in poll after poll; the remembered id keeps the player
    // from being asked again each time.
    if (match != m_tournamentNoticeMatch) {
      m_tournamentNoticeMatch = match;
      shell().showConfirmation("Your match in " + platform::getString(ready, "name") +
                                   " is ready!\nGo to PvP now and press Ready before the time runs out.",
                               [] { LinkMenu::open(LinkMenu::PvP); });
    }
  }
  const int64_t latest = poll->latest;
  // A mark of -1 means no answer yet. If the first answer is 120, it becomes the mark without a
  // badge; a later 123 raises the mark and lights the badge, and another 123 does nothing.
  if (m_lastMailId == -1) {
    // The first answer of a HUD only sets the mark.
    m_lastMailId = latest;
    return;
  }
  if (latest > m_lastMailId) {
    m_lastMailId = latest;
    Character::has_notification = true;
    checkNotification();
  }
}

// --- server clock --------------------------------------------------------------------------------------------------

std::string HUD::clockTextFor(double seconds) {
  // Rounded down, so a part of a second never shows the next one early: 86399.9 gives "Thu 1 Jan
  // 1970 - 23:59:59".
  const auto whole = static_cast<std::time_t>(std::floor(seconds));
  std::tm utc {};
  // Read as UTC, so the device's own time zone has no part in it; the caller has already added the
  // server's offset.
  gmtime_r(&whole, &utc);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
  return std::string(CLOCK_DAYS[static_cast<size_t>(utc.tm_wday)]) + " " + std::to_string(utc.tm_mday) + " " +
         std::string(CLOCK_MONTHS[static_cast<size_t>(utc.tm_mon)]) + " " + std::to_string(utc.tm_year + 1900) + " - " +
         time;
}

void HUD::drawServerClock() {
  // Without a server time there is nothing to count from, so no clock is drawn and m_clockText
  // stays null.
  if (Character::server_time <= 0) return;
  auto frame = part<DisplayObjectContainer>("frame");
  auto xpBar = part("frame.xpBar"), spBar = part("frame.spBar"), spIcon = part("frame.spIcon");
  // The height of one row, measured from the art as the distance between the XP and the SP bar.
  const double rowStep = spBar->y() - xpBar->y();
  // Measured in the frame's own coordinates, because the dial and the text become its children.
  const Rectangle icon = spIcon->getBounds(frame.get());
  double centreY = icon.y + icon.height / 2;
  // With the icon's centre at 56 and a row step of 14, the clock sits at 56 in the freed row, or
  // at 70 when the SP row stays.
  if (!m_spRowHidden) {
    // The SP row stays: the frame grows by a row and the clock sits below it.
    if (!growFrame(rowStep)) return;
    centreY += rowStep;
  }
  auto dial = std::make_shared<Shape>();
  Graphics& g = dial->graphics();
  // The circles are painted from the largest to the smallest, so each leaves a ring of the one
  // before: black, then grey, around a white face.
  g.beginFill(0x000000);
  g.drawCircle(0, 0, 6.5);
  g.endFill();
  g.beginFill(0xd8d8d8);
  g.drawCircle(0, 0, 5.5);
  g.endFill();
  g.beginFill(0xffffff);
  g.drawCircle(0, 0, 3.9);
  g.endFill();
  g.lineStyle(1, 0x000000);
  // The two hands stand at three o'clock for good; the tick changes only the text.
  g.moveTo(0, 0);
  g.lineTo(0, -4);
  g.moveTo(0, 0);
  g.lineTo(3, 0);
  dial->setPosition(icon.x + icon.width / 2, centreY);
  dial->setMouseEnabled(false);
  frame->addChild(dial);

  auto hp = part<TextField>("frame.txt_hp");
  auto text = std::make_shared<TextField>();
  // Taken from the HP field so that the clock matches the frame's lettering; only the alignment
  // and the colour are replaced.
  TextFormat format = hp->defaultTextFormat();
  format.align = TextAlign::Left;
  format.color = 0xFFFFFF;
  text->setDefaultTextFormat(format);
  // Of the HP field's filters only the glows are taken over. Without one a black glow is added,
  // which keeps the white text readable on a light ground.
  FilterList glow;
  for (const Filter& f : hp->filters())
    if (std::holds_alternative<GlowFilter>(f)) glow.push_back(f);
  if (glow.empty()) glow.push_back(GlowFilter { 0x000000, 1, 3, 3, 8 });
  text->setFilters(glow);
  text->setSelectable(false);
  text->setMouseEnabled(false);
  text->setAutoSize(TextField::AutoSize::Left);
  // A first text has to be set before the field is placed, because its height is needed to centre
  // it on the row.
  text->setText(clockTextFor(0));
  text->setPosition(spBar->x() - 2, centreY - text->height() / 2);
  frame->addChild(text);
  // Stored before the first tick, which returns at once while this is null.
  m_clockText = text;
  tickServerClock();
  m_clockTimer = every(CLOCK_TICK_MS, [this] { tickServerClock(); });
}

bool HUD::growFrame(double rowStep) {
  auto frame = part<DisplayObjectContainer>("frame");
  // The board has to be the frame's lowest child and a shape. Otherwise this returns before
  // anything has moved, and the caller draws no clock.
  if (frame->numChildren() == 0) return false;
  auto board = std::dynamic_pointer_cast<Shape>(frame->getChildAt(0));
  if (!board) return false;
  // Taken before the board grows, because what lies below is found by the old bottom edge.
  const Rectangle bounds = frame->getBounds(art().get());
  const double bottom = bounds.y + bounds.height, right = bounds.x + bounds.width;
  // The board's corners and rims keep their size: only the band inside its 16-unit grid grows.
  // The row step is in the frame's units; the board may be drawn at a scale of its own.
  const double boardScale = board->scaleY() != 0 ? board->scaleY() : 1;
  // At a board scale of 0.5 a row step of 14 becomes 28 board units, which again show as 14 in the
  // frame.
  growNineSlice(*board, NINE_SLICE_INSET, rowStep / boardScale);
  // The objects moved below are children of the art and not of the frame, so the step is converted
  // to the art's units.
  const double shift = rowStep * frame->scaleY();
  auto rekrut = part("rekrut");
  DisplayObjectPtr badge;
  const int at = art()->getChildIndex(rekrut.get());
  // The recruit count's badge is recognised by position: the object directly beneath the text in
  // drawing order, if it overlaps the text and is not the frame.
  if (at > 0) {
    auto below = art()->getChildAt(at - 1);
    if (below != frame && below->getBounds(art().get()).intersects(rekrut->getBounds(art().get()))) badge = below;
  }
  for (const DisplayObjectPtr& c : art()->children()) {
    if (c == frame) continue;
    // These two move along wherever they lie, so that the count and its badge stay together.
    if (c == rekrut || c == badge) {
      c->setY(c->y() + shift);
      continue;
    }
    const Rectangle b = c->getBounds(art().get());
    // With the old bottom edge at 100, this moves objects whose top lies from 96 to below 520 and
    // whose left edge is left of the frame's right edge. Objects higher up or beside the frame
    // stay.
    if (b.y >= bottom - 4 && b.x < right && b.y < bottom + 420) c->setY(c->y() + shift);
  }
  return true;
}

void HUD::tickServerClock() {
  if (!m_clockText) return;
  // Worked out anew from the server's reading at each tick, so late ticks add no drift. A reading
  // of 1000, taken 2500 ms ago, with an offset of 3600 gives 4602.5 seconds.
  const double seconds = Character::server_time +
                         static_cast<double>(shell().runtime().now() - Character::server_time_at) / 1000.0 +
                         Character::server_utc_offset;
  m_clockText->setText(clockTextFor(seconds));
}

// --- teardown ------------------------------------------------------------------------------------------------------

void HUD::teardown() {
  m_mailPollTimer = m_clockTimer = 0;
  // A tick that still comes finds no text field and returns.
  m_clockText = nullptr;
  // Released while the art it was given is still in place; the children are removed at the end.
  m_rightCarousel.reset();
  m_statManager.reset();
  if (m_worldchat) {
    // Only a panel that implements Destroyable has a teardown of its own to run; for others
    // dropping the pointer is all that happens here.
    if (auto* d = dynamic_cast<Destroyable*>(m_worldchat.get())) d->destroy();
    m_worldchat = nullptr;
  }
  GF::removeAllChild(this);
}

}  // namespace dw
