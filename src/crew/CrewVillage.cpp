/*
 * Runs the crew village screen: it draws the crew, member and player figures, opens the building
 * upgrades, the mini game and the stamina popup, and loads other crew movies over itself.
 * Construction reads the game data and the records kept in Character, then initUI draws them and
 * starts the stamina poll. An upgrade asks for the crew data again and goes back through initUI,
 * so new levels come from the service and are not counted up locally. The poll is a circle of
 * updateTimeleft, onGetStamina and a timer held in m_timeout.
 */
#include "crew/CrewVillage.h"

#include <cmath>
#include <map>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "clan/ClanVillage.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "crew/CrewRewardPages.h"
#include "crew/CrewStamina.h"
#include "crew/CrewStatusFrame.h"
#include "net/Crew.h"
#include "platform/browser/Browser.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/Confirmation.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(CrewVillage::NAME, CrewVillage);

namespace {

// The village's own parts of the status panel, beside the player's standing.
constexpr Screen::Part STATUS[] = {
  { "tickTxt", Screen::Text },
  { "clanNameTxt", Screen::Text },
  { "lbl_member", Screen::Text },
  { "memberSlotTxt", Screen::Text },
  { "clanGoldTxt", Screen::Text },
  { "clanTokenTxt", Screen::Text },
  { "phaselbl", Screen::Text },
  { "Btn_Mail" },
  { "btn_buystamina" },
};
// StatusFrame's parts and the village's own go under the same holder, so both lists name children
// of one panel. The table feeds the registration below and the constructor's Options.
const PartsTable PARTS = PartsTable { { "clanStatusMc", Screen::Holder } }
                             .add(crew::StatusFrame::PARTS, "clanStatusMc")
                             .add(STATUS, "clanStatusMc")
                             .add({
                                 { "KushiDangoBtn", Screen::Clip },
                                 { "teahouseBtn", Screen::Clip },
                                 { "bathhouseBtn", Screen::Clip },
                                 { "trainingBtn", Screen::Clip },
                                 { "buildingUpgradeMc", Screen::Clip },
                                 { "stamin_panel", Screen::Clip },
                                 { "popupdefendside", Screen::Clip },
                                 { "detailMC", Screen::Clip },
                                 { "miniGameBtn", Screen::Holder },
                                 { "miniGameBtn.txt", Screen::Text },
                                 { "CrewBattleBtn" },
                                 { "clanHallBtn" },
                                 { "crewShop" },
                                 { "btn_CrewWarLeaderboard" },
                                 { "return_btn" },
                             });
DW_REGISTER_PARTS_UNDER(CrewVillage::NAME, "panelMC", PARTS);

constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";
constexpr int TOP_LEVEL = 3;
constexpr const char* MOVIES_FOLDER = "swfpanels/";
constexpr const char* MOVIE_EXTENSION = ".dwm";

// Part names are paths from the screen's root: dayTxt becomes clanStatusMc.dayTxt.
std::string status(std::string_view path) { return "clanStatusMc." + std::string(path); }

std::string whole(double n) { return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0); }
// A value that is not a finite number counts as 0 and fractions are cut, 12.7 to 12.
// getBuildingLevel casts the result to int, which would be undefined for NaN or infinity.
double number(const Value& record, std::string_view key) {
  const double n = platform::toNumber(platform::at(record, key));
  return std::isfinite(n) ? std::trunc(n) : 0;
}
std::string levelLabel(int level) { return "level_" + std::to_string(level); }
// An entry of a list of the game data's row, as text ("" past its end).
std::string entry(const Value& row, std::string_view key, int index) {
  const Value& list = platform::at(row, key);
  // The index is tested for below zero before the cast, since -1 as size_t would be a huge number.
  // A row without the list gives an empty text too.
  if (!list.is_array() || index < 0 || static_cast<size_t>(index) >= list.size()) return "";
  return platform::toString(list[static_cast<size_t>(index)]);
}

// The table is built on first use, so addCovering can run while static objects of other source
// files are still being set up. The transparent comparison lets hasCovering look up a string_view
// without building a string.
std::map<std::string, CrewVillage::Covering, std::less<>>& coverings() {
  static std::map<std::string, CrewVillage::Covering, std::less<>> table;
  return table;
}

// What the crew client's registry holds for the village: it closes the village while the village is open.
struct VillageHandle : CrewScreen {
  // Owns nothing. The handle is shared with the crew client and can outlive the village, so
  // teardown sets this to null and destroy() then does nothing.
  CrewVillage* village { nullptr };
  void destroy() override {
    if (village) village->destroy();
  }
};

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

std::string CrewVillage::tickText(int level) { return "+" + std::to_string(30 + 10 * level) + "/30 min"; }

// The row's lists are indexed by level, so the next step reads entry level + 1. At level 1 the
// view offers level 2 for price[2] in crew gold; at level 2 it offers level 3 for price[3] in crew
// tokens. A list that is too short leaves its number blank.
CrewVillage::UpgradeView CrewVillage::upgradeView(const Value& row, int level) {
  UpgradeView v;
  const std::string description = platform::getString(row, "description");
  auto function = [&](int at) { return "+" + entry(row, "amount", at) + description; };
  v.curLevel = "Current Level " + std::to_string(level);
  v.curFunction = function(level);
  v.curPicture = level;
  // From level 3 on there is no next step: both sides show the present level, and top makes
  // openUpgrade hide the price and the button, so no cost is filled in.
  if (level > 2) {
    v.top = true;
    v.nextLevel = "Next Level " + std::to_string(level);
    v.nextFunction = v.curFunction;
    v.nextPicture = level;
    return v;
  }
  v.nextLevel = "Next Level " + std::to_string(level + 1);
  v.nextFunction = function(level + 1);
  v.nextPicture = level + 1;
  v.inGold = level < 2;
  v.cost = entry(row, "price", level + 1);
  return v;
}

// Rolls or tokens alone are enough for canRefill, and a balance equal to the price counts. One
// roll is enough to show the price in rolls, however many tokens there are. At or above
// MAX_STAMINA the raise is off and upgradeTo stays at that limit.
CrewVillage::StaminaOffer CrewVillage::staminaOffer(double maxStamina, int rolls, int64_t tokens) {
  StaminaOffer o;
  o.rollPrice = rolls >= 1;
  o.canRefill = rolls >= REFILL_PRICE_GOLDEN_ONIGIRI || tokens >= REFILL_PRICE_TOKEN;
  o.canUpgrade = maxStamina < MAX_STAMINA;
  o.upgradeTo = o.canUpgrade ? static_cast<int64_t>(maxStamina) + UPGRADE_STAMINA_AMOUNT : MAX_STAMINA;
  return o;
}

// Built from the same constants that staminaOffer tests, so the price asked about and the price
// checked cannot drift apart.
std::string CrewVillage::refillQuestion(bool withRoll) {
  return "Are you sure that you want to restore " + std::to_string(REFILL_STAMINA_AMOUNT) + " Stamina with " +
         (withRoll ? std::to_string(REFILL_PRICE_GOLDEN_ONIGIRI) + " Roll?"
                   : std::to_string(REFILL_PRICE_TOKEN) + " Tokens?");
}

// Stores both records or neither: an unreadable reply returns before Character is touched, so crew
// and member do not get mixed from different replies. The refusal is shown here, and the caller
// just has to stop on an empty result.
Typed<crew::Records> CrewVillage::keepRecords(main& shell, const service::Result& result) {
  Typed<crew::Records> records = crew::readCrewData(result);
  if (!records) {
    if (!records.refusal().empty()) shell.showMessage(records.refusal());
    return records;
  }
  Character::crew_data = records->crew;
  Character::crew_char_data = records->member;
  return records;
}

// A second maker for the same movie replaces the first. Entries are never removed, so a movie once
// found by hasCovering stays in the table.
void CrewVillage::addCovering(std::string movie, Covering make) { coverings()[std::move(movie)] = std::move(make); }

bool CrewVillage::hasCovering(std::string_view movie) { return coverings().count(movie) > 0; }

// --- building ------------------------------------------------------------------------------------------------------

CrewVillage::CrewVillage(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  // Comes first because the reward pages below are built with tokenPoolData, which this fills.
  readGameData();
  rewardData = Crew::instance().getRewardData();
  m_rewardPages = std::make_unique<CrewRewardPages>(*this, part<MovieClip>("detailMC"), tokenPoolData, rewardData);
  m_stamina = std::make_unique<CrewStamina>(shell, staminaWays());
  crew_data = Character::crew_data;
  char_data = Character::crew_char_data;
  countdown = Character::crew_timestamp;
  // Set before addButtonListeners, which decides by it whether the buildings can be clicked. The
  // countdown is likewise set before initUI, because a null one starts no poll.
  m_leader = crew::isLeader(crew_data);
  addButtonListeners();
  initUI();
  auto handle = std::make_shared<VillageHandle>();
  handle->village = this;
  m_crewScreen = handle;
  Crew::instance().addUI("village", handle);
}

CrewVillage::~CrewVillage() = default;

void CrewVillage::readGameData() {
  const auto data = GameData::get("crew");
  // Without a crew entry in the game data an empty object takes its place, so the lookups below
  // still have something to read.
  const Value setting = data ? *data : Value::object();
  buildingData = platform::at(setting, "building");
  tokenPoolData = platform::at(setting, "token_pool");
  damageBonusData = platform::at(setting, "damage_bonus");
  minigameRewardData = Value::array();
  const Value& rewards = platform::at(setting, "minigame_rewards");
  if (rewards.is_array())
    for (const Value& id : rewards) {
      std::string text = platform::toString(id);
      // The first %s in a reward id becomes the player's gender number: an id such as item_%s with
      // gender 1 turns into item_1. Ids without the mark are kept as they are.
      if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, std::to_string(Character::character_gender));
      minigameRewardData.push_back(text);
    }
}

void CrewVillage::addButtonListeners() {
  wire("return_btn", [this] { destroy(); });
  wire("btn_CrewWarLeaderboard", [] {
    const std::string page = Deployment::webAddress(LEADERBOARD_PAGE);
    if (!platform::Browser::current().open(page)) platform::Log::warning("crew village: page not opened: " + page);
  });
  wire("CrewBattleBtn", [this] { openCovering("CrewBattle", true); });
  wire("clanHallBtn", [this] { openCovering("CrewHall", false); });
  wireButton(part("miniGameBtn"), [this] { openMiniGame(); });
  wire("crewShop", [this] { shell().loadPanel("Panels.CrewShop"); });
  wire(status("Btn_Mail"), [this] { m_rewardPages->showRewardDamageRank(); });
  wire(status("btn_buystamina"), [this] {
    if (m_stamina) m_stamina->open();
  });
  for (int b = 0; b < 4; ++b) {
    // Only the master and the elder open a building; for the others it only shows its level.
    if (!m_leader) continue;
    wire(BUILDINGS[b].button, [this, b] { openUpgrade(b); });
  }
}

std::shared_ptr<DisplayObjectContainer> CrewVillage::panelMC() const {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
}

// The child is spelled panelMC in popupdefendside and panelMc in the other popups. The result can
// be null, when the clip or its panel is not there, so callers test it before use.
std::shared_ptr<DisplayObjectContainer> CrewVillage::inner(std::string_view clip) const {
  auto holder = part<MovieClip>(clip);
  return holder ? holder->getChild<DisplayObjectContainer>(clip == "popupdefendside" ? "panelMC" : "panelMc") : nullptr;
}

// Finds the crew record's field through the BUILDINGS entry of that button. A field that is
// missing or not a number reads as level 0, while -1 means that the button is no building.
int CrewVillage::getBuildingLevel(std::string_view button) const {
  for (const Building& b : BUILDINGS)
    if (b.button == button) return static_cast<int>(number(crew_data, b.field));
  return -1;
}

// Runs at construction and again after an upgrade, so it has to work on a screen already in use:
// it puts the popups back to idle, moves the buildings to the frames of their present levels, and
// asks again for the stamina and the mini game energy.
void CrewVillage::initUI() {
  if (auto hud = shell().keptScreen("Panels.HUD")) hud->setVisible(false);
  m_rewardPages->closeRewards();
  for (const char* clip : { "popupdefendside", "buildingUpgradeMc", "stamin_panel" })
    part<MovieClip>(clip)->gotoAndStop(IDLE);
  for (const Building& b : BUILDINGS) part<MovieClip>(b.button)->gotoAndStop(levelLabel(getBuildingLevel(b.button)));
  updateTimeleft();
  initStatusDisplay();
  initPlayerHead();
  getMiniGameData();
}

// --- the status panel ----------------------------------------------------------------------------------------------

void CrewVillage::initStatusDisplay() {
  if (destroyed()) return;
  statusFrame().drawStanding(char_data);
  text(status("tickTxt"), tickText(getBuildingLevel("KushiDangoBtn")));
  text(status("clanNameTxt"), platform::getString(crew_data, "name"));
  text(status("lbl_member"), "Member");
  text(status("memberSlotTxt"), whole(number(crew_data, "members")) + " / " + whole(number(crew_data, "max_members")));
  text(status("clanGoldTxt"), whole(number(crew_data, "golds")));
  text(status("clanTokenTxt"), whole(number(crew_data, "tokens")));
  text(status("phaselbl"), "Phase " + std::to_string(Crew::instance().getPhase()));
}

// Made anew for each drawing; it holds just a shared pointer to the panel, so there is no state to
// keep between calls.
crew::StatusFrame CrewVillage::statusFrame() const {
  return crew::StatusFrame(part<DisplayObjectContainer>("clanStatusMc"));
}

void CrewVillage::initPlayerHead() {
  if (destroyed()) return;
  statusFrame().drawHead(shell());
}

// --- building upgrades ---------------------------------------------------------------------------------------------

void CrewVillage::openUpgrade(int building) {
  const Building& b = BUILDINGS[building];
  const Value row = platform::at(buildingData, b.button);
  const int level = getBuildingLevel(b.button);
  // Kept for upgrade(), which runs on a later click and sends this id.
  m_upgradeId = platform::getString(row, "upgradeId");
  auto popup = part<MovieClip>("buildingUpgradeMc");
  // The frame is named after the building's button. It is set before the panel is looked up, so
  // that the texts and buttons below are those of the frame now showing.
  popup->gotoAndStop(b.button);
  auto panel = inner("buildingUpgradeMc");
  if (!panel) return;
  text(panel, "lbl_name", platform::getString(row, "name"));
  if (auto close = panel->getChildByName("closeBtn"))
    wire(close, [this] { part<MovieClip>("buildingUpgradeMc")->gotoAndStop(IDLE); });
  if (auto button = panel->getChildByName("upgradeBtn")) wire(button, [this] { upgrade(); });
  const UpgradeView v = upgradeView(row, level);
  text(panel, "curLevelTxt", v.curLevel);
  text(panel, "nextLevelTxt", v.nextLevel);
  text(panel, "curFunctionTxt", v.curFunction);
  text(panel, "nextFunctionTxt", v.nextFunction);
  if (auto pic = panel->getChild<MovieClip>("curBuildingMc")) pic->gotoAndStop(levelLabel(v.curPicture));
  if (auto pic = panel->getChild<MovieClip>("nextBuildingMc")) pic->gotoAndStop(levelLabel(v.nextPicture));
  for (const char* kind : { "_Gold", "_Token" }) {
    // One currency shows at a time. For a price in gold the _Gold parts appear and the _Token
    // parts are hidden; at the top level both sets are hidden.
    const bool shown = !v.top && (v.inGold == (std::string_view(kind) == "_Gold"));
    for (const char* stem : { "upgradeCostTxt", "upgradeCost", "upgradeTxt", "icon" })
      show(panel, std::string(stem) + kind, shown);
    if (!shown) continue;
    text(panel, std::string("upgradeCostTxt") + kind, "Uprade Cost");
    text(panel, std::string("upgradeCost") + kind, v.cost);
    text(panel, std::string("upgradeTxt") + kind, v.inGold ? "Crew Gold" : "Crew Token");
  }
  show(panel, "upgradeBtn", !v.top);
}

void CrewVillage::upgrade() {
  auto panel = inner("buildingUpgradeMc");
  auto button = panel ? panel->getChildByName("upgradeBtn") : nullptr;
  // Hidden before the request goes out, so a second click cannot send another upgrade while the
  // first is under way. After success the button is left alone, as refreshCrew redraws the screen
  // and closes the popup.
  if (button) button->setVisible(false);
  // A refused or lost upgrade offers its button again.
  serve(Crew::request(&Crew::upgradeBuilding, m_upgradeId), [this](const service::Result&) { refreshCrew(); },
        { .refused =
              [this, button](const service::Result& r) {
                if (button) button->setVisible(true);
                tellRefusal(shell(), r);
              },
          .faulted =
              [this, button](const service::Error&) {
                if (button) button->setVisible(true);
                shell().getNotice(UPGRADE_FAILED);
              },
          .single = true });
}

// Replaces the screen's copies of both records before initUI, which draws from them. If the reply
// cannot be read, the old figures stay on the screen.
void CrewVillage::refreshCrew() {
  serve(Crew::request(&Crew::getCrewData),
        [this](const service::Result& r) {
          const Typed<crew::Records> records = keepRecords(shell(), r);
          if (!records) return;
          crew_data = records->crew;
          char_data = records->member;
          initUI();
        },
        { .cover = false });
}

// --- stamina -------------------------------------------------------------------------------------------------------

CrewStamina::Ways CrewVillage::staminaWays() {
  // Ways left unset here keep their defaults: a refused refill is told like other refusals, and
  // the refill is offered only when it can be paid.
  CrewStamina::Ways w = CrewStamina::screenWays(*this);
  w.view = [this] { return inner("stamin_panel"); };
  w.show = [this](bool open) { part<MovieClip>("stamin_panel")->gotoAndStop(open ? SHOW : IDLE); };
  // The return type has to be written out. Without it the lambda would return a copy, and the
  // std::function would hand on a reference to a value already gone.
  w.member = [this]() -> const Value& { return char_data; };
  w.keep = [this](const Value& member) {
    // Stored before the redraw, since initStatusDisplay reads char_data.
    char_data = member;
    initStatusDisplay();
  };
  w.refillLost = [this] { shell().getNotice(RESTORE_FAILED); };
  w.raiseLost = [this] { shell().getNotice(MAX_FAILED); };
  // The question stays open after the yes until the answer is drawn. With a lost refresh nothing
  // is drawn, so it is closed here.
  w.refreshLost = [this] {
    shell().showMessage(REFRESH_FAILED);
    closeConfirmation();
  };
  return w;
}

void CrewVillage::refreshStamina() {
  if (m_stamina) m_stamina->refresh();
}

// --- the countdown and stamina poll --------------------------------------------------------------------------------

void CrewVillage::updateTimeleft() {
  // Stopped first, because initUI can call this while a timer is still pending, and two timers
  // would double the poll.
  stopTimer(m_timeout);
  // A null countdown means no season time is known: nothing is drawn and no request goes out, so
  // the poll does not start.
  if (destroyed() || countdown.is_null()) return;
  const double exact = ClanVillage::secondsLeft(countdown, countdownAt, shell().runtime().now());
  const double t = std::trunc(exact);
  auto show = [this](const ClanVillage::Countdown& c) {
    text(status("dayTxt"), std::to_string(c.days));
    text(status("hourTxt"), std::to_string(c.hours));
    text(status("minTxt"), std::to_string(c.minutes));
  };
  // Written as a negation so that NaN lands here too. Less than one second left, say 0.7, is cut
  // to 0 and also counts as ended. The countdown becomes 0 and not null, so the request below
  // still goes out and can bring a new season's time.
  if (!(t > 0)) {
    countdown = 0;
    show({});
  } else {
    const ClanVillage::Countdown c = ClanVillage::split(t);
    part<MovieClip>(status("timer_StaRecover"))->gotoAndStop(ClanVillage::halfHourFrame(c.minutes));
    show(c);
    countdown = exact;
  }
  // A refusal or a failure ends the poll and the village.
  serve(Crew::request(&Crew::getStamina), [this](const service::Result& r) { onGetStamina(r); },
        { .refused =
              [this](const service::Result& r) {
                stopTimer(m_timeout);
                tellRefusal(shell(), r);
                destroy();
              },
          .faulted =
              [this](const service::Error&) {
                stopTimer(m_timeout);
                shell().showMessage(POLL_FAILED);
                destroy();
              },
          .quiet = true });
}

void CrewVillage::onGetStamina(const service::Result& result) {
  // When two replies arrive one after the other, the timer set by the first is dropped here, and
  // one remains.
  stopTimer(m_timeout);
  const Value& season = service::field(result, "season");
  if (service::has(result, "char")) {
    const Typed<Value> member = crew::readMember(service::field(result, "char"));
    struct Season {
      bool has;
      int64_t timestamp;
    };
    // A missing timestamp reads as 0, so has records whether the reply carried one; otherwise a
    // reply without it would reset the countdown. A season that is no object is taken as one
    // without a time.
    const Typed<Season> time = season.is_object() ? Reply(season).read([&](Figures& f) {
      return Season { platform::has(season, "timestamp"), f.get("timestamp", crew::range::seconds, 0) };
    })
                                                  : Typed<Season>(Season { false, 0 });
    // Both readings are tested before either is stored, so a bad timestamp cannot leave a new
    // member record beside an old countdown.
    if (!member || !time) {
      // The figures shown stay, and the poll ends as after a reply without a member record.
      shell().showMessage(!member ? member.refusal() : time.refusal());
      return;
    }
    Character::crew_char_data = *member;
    char_data = *member;
    if (time->has) {
      // The seconds left are measured from the moment of this reply, so the value and its time are
      // set together.
      countdown = time->timestamp;
      countdownAt = shell().runtime().now();
    }
    statusFrame().drawStamina(char_data);
    m_timeout = after(POLL_MS, [this] {
      // The timer has fired, so its id is cleared before updateTimeleft, which would otherwise try
      // to stop it.
      m_timeout = 0;
      updateTimeleft();
    });
  }
  // Read apart from the member record, so a reply without one can still bring the phase. A phase
  // out of range is dropped without a message and the former one stays.
  if (!season.is_null() && season.is_object() && platform::has(season, "phase")) {
    const Typed<int64_t> phase = Reply(season).read([](Figures& f) { return f.get("phase", crew::range::phase); });
    if (phase) Crew::instance().setPhase(static_cast<int>(*phase));
  }
}

// --- the minigame entry and the covering movies --------------------------------------------------------------------

void CrewVillage::getMiniGameData() {
  serve(Crew::request(&Crew::getMiniGame),
        [this](const service::Result& r) {
          const Typed<int64_t> energy = Reply(*r).read([](Figures& f) { return f.get("energy", dw::range::count); });
          // A refused figure leaves m_energy and the button's text as they were.
          if (!energy) return shell().showMessage(energy.refusal());
          m_energy = static_cast<int>(*energy);
          part<TextField>("miniGameBtn.txt")->setText("Mini Game: x" + std::to_string(m_energy));
        },
        { .needs = "energy", .quiet = true });
}

void CrewVillage::openMiniGame() {
  // The energy is 0 or less until a reply has brought some, which keeps the popup shut.
  if (m_energy <= 0) return shell().showMessage(NO_ATTEMPTS);
  part<MovieClip>("popupdefendside")->gotoAndStop(SHOW);
  auto panel = inner("popupdefendside");
  if (!panel) return;
  // The popup has two icon slots: further rewards are not shown, and a shorter list leaves a slot
  // empty.
  for (size_t i = 0; i < 2 && i < minigameRewardData.size(); ++i)
    if (auto slot = panel->getChild<DisplayObjectContainer>("IconMc_" + std::to_string(i)))
      Tolvenhart::loadItemIcon(slot, platform::toString(minigameRewardData[i]));
  // The clicks belong to one opening of the popup and are dropped in closeMiniGame, so reopening
  // it does not add a second handler to the same button.
  Wiring& wiring = m_wirings.fresh("mini game");
  if (auto close = panel->getChildByName("closeBtn")) wiring.wire(close, [this] { closeMiniGame(); });
  if (auto claim = panel->getChildByName("claimBtn"))
    wiring.wire(claim, [this] {
      openCovering("CrewMiniGame", false);
      closeMiniGame();
    });
}

void CrewVillage::closeMiniGame() {
  // The icons are removed while the panel is still on its open frame, before the clip goes back to
  // idle. An icon may sit in either rewardIcon or skillIcon, so both are emptied; otherwise the
  // next opening would draw over the old ones.
  if (auto panel = inner("popupdefendside")) {
    for (int i = 0; i < 2; ++i) {
      auto slot = panel->getChild<DisplayObjectContainer>("IconMc_" + std::to_string(i));
      if (!slot) continue;
      for (const char* icon : { "rewardIcon", "skillIcon" })
        if (auto holder = slot->getChild<DisplayObjectContainer>(icon))
          if (auto inner = holder->getChild<DisplayObjectContainer>("iconHolder")) GF::removeAllChild(inner.get());
    }
  }
  m_wirings.drop("mini game");
  part<MovieClip>("popupdefendside")->gotoAndStop(IDLE);
}

void CrewVillage::openCovering(const std::string& movie, bool stopPoll) {
  // Checked before the load because the callback uses operator[] on the table: for an unknown
  // movie that would insert an empty function, and calling it would throw.
  if (!hasCovering(movie)) return shell().showMessage(main::SCREEN_NOT_AVAILABLE);
  cover(true);
  shell().loadPanelAssetSwf(MOVIES_FOLDER + movie + MOVIE_EXTENSION,
                            guard([this, movie, stopPoll](const DisplayObjectPtr& root) {
                              // Uncovered before the root is tested, so a movie that failed to
                              // load does not leave the village covered.
                              cover(false);
                              if (!root) return shell().showMessage(main::SCREEN_LOAD_FAILED);
                              // Comes after the test of the root: when the load fails the village
                              // stays in use and its poll timer is left running.
                              if (stopPoll) stopTimer(m_timeout);
                              // Holds the village until the maker returns, even if the maker
                              // closes it.
                              auto self = shared_from_this();
                              coverings()[movie](*this, root);
                            }));
}

// --- closing -------------------------------------------------------------------------------------------------------

void CrewVillage::teardown() {
  m_timeout = 0;  // ended with the screen
  // Cleared before the client is destroyed, so that a destroy() coming back through the handle
  // does not enter the closing village again.
  if (auto handle = std::static_pointer_cast<VillageHandle>(m_crewScreen)) handle->village = nullptr;
  if (auto* client = Crew::current()) client->destroy();
  m_rewardPages.reset();
  // From here on m_stamina is null, which is why refreshStamina and the stamina button test it
  // first.
  m_stamina.reset();
}

}  // namespace dw
