/*
 * Runs the war board: it draws the status bar and seven castle buttons and sends each castle tap
 * to a boss, defence or attack popup. The constructor copies the crew and member records, parks
 * the popups and calls updateTimeleft, which sends the first stamina and castle requests. A
 * stamina reply renews the member record, role and countdown and arms the next tick. A castle
 * reply replaces m_castles, from which the labels, the banner and the open castle popups are
 * redrawn. Taps store m_selectedCastle first, since the popup code works on that index. The
 * village is held weakly and is redrawn on closing if it still exists.
 */
#include "crew/CrewBattle.h"

#include <cmath>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "crew/CrewBattleParts.h"
#include "crew/CrewVillage.h"
#include "crew/CrewWarData.h"
#include "net/Crew.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/tween/DisplayTween.h"
#include "platform/tween/Ease.h"
#include "shell/Confirmation.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

namespace {

// The war screen's own parts of the status panel, beside the player's standing.
constexpr Screen::Part STATUS[] = { { "extraTimeMc" }, { "timeTxt", Screen::Text }, { "PhaseTxt", Screen::Text } };
// Part names are relative to panelMC. The numbered entries run from 0, so CASTLES = 7 covers
// clan_btn_0 to clan_btn_6, and the same index picks the castle's record in m_castles and its name
// in m_castleName.
const PartsTable PARTS = PartsTable { { "clanStatusMc", Screen::Holder } }
                             .add(crew::StatusFrame::PARTS, "clanStatusMc")
                             .add(STATUS, "clanStatusMc")
                             .numbered("clan_btn_", CrewBattle::CASTLES, Screen::Clip)
                             .numbered("name_", CrewBattle::CASTLES, Screen::Text)
                             .add({
                                 { "status", Screen::Clip },
                                 { "popupNotification", Screen::Holder },
                                 { "popupNotification.txt", Screen::Text },
                                 { "bg" },
                                 { "backBtn" },
                                 { "rewardListHomeBtn" },
                                 { "btn_buystamina" },
                                 { "lastseasonrewardBtn" },
                                 { "miniGameBtn", Screen::Holder },
                                 { "miniGameBtn.txt", Screen::Text },
                                 { "popupattackside", Screen::Clip },
                                 { "popupattacksideph2", Screen::Clip },
                                 { "popupdefendside", Screen::Clip },
                                 { "popuploading", Screen::Clip },
                                 { "popupResult", Screen::Clip },
                                 { "stamin_panel", Screen::Clip },
                                 { "popupRewardHome", Screen::Clip },
                                 { "lastpopupRewardHome", Screen::Clip },
                                 { "popupMiniGame", Screen::Clip },
                             });
DW_REGISTER_PARTS_UNDER(CrewBattle::NAME, "panelMC", PARTS);

// Timeline labels of the popup clips. popupShown compares the current label with SHOW, so a popup
// counts as open only while its clip stands at that label.
constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";
// The popups the constructor parks at idle. A new popup clip has to be added here as well as to
// PARTS, or it starts at whatever frame the art gives it.
constexpr const char* POPUPS[] = { "popupattackside", "popupattacksideph2",  "popupdefendside",
                                   "popuploading",    "popupResult",         "stamin_panel",
                                   "popupRewardHome", "lastpopupRewardHome", "popupMiniGame" };

// The status bar's parts are registered under clanStatusMc, so their names need this prefix in
// part() and text().
std::string status(std::string_view path) { return "clanStatusMc." + std::string(path); }
using crew_parts::number;
using crew_parts::whole;

// The crew village opens the war screen over itself once the movie has loaded.
[[maybe_unused]] const bool registered = [] {
  // Runs during static initialization and only stores the opener; the screen itself is built when
  // the village calls it with the loaded root clip. The lambda's result exists just to give the
  // constant something to be initialized from.
  CrewVillage::addCovering(std::string(CrewBattle::NAME), [](CrewVillage& village, const DisplayObjectPtr& root) {
    main& shell = village.host();
    auto screen = std::make_shared<CrewBattle>(shell, village, root, village.countdown);
    shell.loader()->addChild(screen);
  });
  return true;
}();

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

CrewBattle::Tick CrewBattle::tick(double seconds) {
  // The dial depends on the minutes alone, so two countdowns that differ only in days or hours
  // show the same frame.
  const ClanVillage::Countdown c = ClanVillage::split(seconds);
  return Tick { c.days, c.hours, c.minutes, ClanVillage::halfHourFrame(c.minutes) };
}

// The phase is tested before the record, so a tap in phase 1 reaches the boss even while the
// castle list is empty. In phase 2 with own crew 12, a castle with owner_id 12 gives Defence, one
// with owner_id 15 gives Attack, and a null record gives None.
CrewBattle::Route CrewBattle::route(int phase, const Value& castle, const Value& ownCrew) {
  if (phase == 1) return Route::Boss;
  if (!castle.is_object()) return Route::None;
  return service::sameId(platform::at(castle, "owner_id"), ownCrew) ? Route::Defence : Route::Attack;
}

// The prefix is optional: "btn_token" and "token" both give 3. The gourd button "btn_useItem"
// becomes "useItem", matches neither name and falls through to 2, as would any unknown name.
int CrewBattle::recoveryMethod(std::string_view button) {
  if (button.starts_with("btn_")) button.remove_prefix(4);
  if (button == "restore") return 1;
  if (button == "token") return 3;
  return 2;
}

// --- building ------------------------------------------------------------------------------------------------------

CrewBattle::CrewBattle(main& shell, CrewVillage& village, const DisplayObjectPtr& root, const Value& secondsLeft)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = root, .root = "panelMC" }) {
  // Missing or wrongly typed settings leave m_castleName and m_bossData as the empty arrays they
  // start as, so later size checks on them still hold.
  const auto data = GameData::get("crew");
  const Value setting = data ? *data : Value::object();
  if (platform::at(setting, "castle").is_array()) m_castleName = platform::at(setting, "castle");
  if (platform::at(setting, "boss").is_array()) m_bossData = platform::at(setting, "boss");
  // shared_from_this needs the village to be owned by a shared_ptr already and throws otherwise.
  // The result is stored in a weak_ptr, so this screen does not keep the village alive.
  m_village = std::static_pointer_cast<CrewVillage>(village.shared_from_this());
  m_crewData = Character::crew_data;
  m_charData = Character::crew_char_data;
  m_crewTimestamp = secondsLeft;
  m_role = static_cast<int>(number(m_charData, "role"));
  // The callbacks handed over here capture this screen, so the stamina panel must not outlive it;
  // teardown resets it.
  m_stamina = std::make_unique<CrewStamina>(shell, staminaWays());
  if (auto clip = village.panelMC()) clip->setVisible(false);

  wireButtons();
  for (int i = 0; i < CASTLES; ++i) part<MovieClip>("clan_btn_" + std::to_string(i))->gotoAndStop(1);
  // The frame constants count from 1 while addFrameScript counts from 0, hence the minus one:
  // frame 9 is registered as 8, 93 as 92 and 103 as 102. The attack request therefore hangs on the
  // animation reaching frame 93, not on a timer.
  auto loading = popup("popuploading");
  loading->addFrameScript(HIDE_FRAME - 1, guard([this] { setBoardVisible(false); }));
  loading->addFrameScript(SEND_FRAME - 1, guard([this] { sendBattlePhaseTwo(); }));
  loading->addFrameScript(END_FRAME - 1, guard([this] { popup("popuploading")->gotoAndStop(IDLE); }));
  part("popupNotification")->setX(BANNER_OUT);
  for (const char* name : POPUPS) popup(name)->gotoAndStop(IDLE);
  part<MovieClip>("status")->gotoAndStop(1);

  // The first draw needs m_role, m_charData and m_crewTimestamp, all set above. updateTimeleft
  // also starts the polls, so it comes after the buttons and popups are ready to take the replies.
  updateRoleIcon();
  updateTimeleft();
  initStatusDisplay();
  statusFrame().drawHead(shell);
  getMiniGameData();
}

CrewBattle::~CrewBattle() = default;

std::shared_ptr<MovieClip> CrewBattle::popup(std::string_view name) const { return part<MovieClip>(name); }

// Null when the popup has no child named "panel"; callers test for that or pass it to functions
// that accept null.
std::shared_ptr<DisplayObjectContainer> CrewBattle::panel(std::string_view popupName) const {
  auto clip = popup(popupName);
  return clip ? clip->getChild<DisplayObjectContainer>("panel") : nullptr;
}

void CrewBattle::setPopup(std::string_view name, bool shown) {
  if (auto clip = popup(name)) clip->gotoAndStop(shown ? SHOW : IDLE);
}

bool CrewBattle::popupShown(std::string_view name) const {
  auto clip = popup(name);
  return clip && clip->currentLabel() == SHOW;
}

// The action is copied into the handler because the initializer list it comes from is gone once
// this call returns. A null view is accepted and wires nothing.
void CrewBattle::wireActions(const std::shared_ptr<DisplayObjectContainer>& view,
                             std::initializer_list<std::pair<const char*, Action>> actions) {
  if (!view) return;
  for (const auto& [name, action] : actions)
    if (auto b = view->getChildByName(name)) wire(b, [this, action = action] { (this->*action)(); });
}

void CrewBattle::closeAttackSide() {
  setPopup("popupattackside", false);
  setPopup("popupattacksideph2", false);
}

// The limits are read at the tap, not at the wiring, so a later change of m_totalPage takes effect
// without wiring again. On page 3 of 3 the next button returns without drawing. The lists share
// m_currentPage and m_totalPage, so one that opens must set both first.
void CrewBattle::wirePager(const std::shared_ptr<DisplayObjectContainer>& view, void (CrewBattle::*draw)()) {
  if (!view) return;
  if (auto b = view->getChildByName("prevPageBtn"))
    wire(b, [this, draw] {
      if (m_currentPage <= 1) return;
      --m_currentPage;
      (this->*draw)();
    });
  if (auto b = view->getChildByName("nextPageBtn"))
    wire(b, [this, draw] {
      if (m_currentPage >= m_totalPage) return;
      ++m_currentPage;
      (this->*draw)();
    });
}

void CrewBattle::wireButtons() {
  wire("backBtn", [this] { closePanel(); });
  wire("rewardListHomeBtn", [this] { openRewardListHome(); });
  wire("btn_buystamina", [this] { openStaminaPopup(); });
  wire("lastseasonrewardBtn", [this] { openLastSeasonReward(); });
  wireButton(part("miniGameBtn"), [this] { openMiniGamePopup(); });
}

// --- the status bar ------------------------------------------------------------------------------------------------

void CrewBattle::initStatusDisplay() {
  // Service replies and the stamina panel's callbacks also lead here, possibly after the screen
  // was closed, when its parts must not be touched.
  if (destroyed()) return;
  part(status("extraTimeMc"))->setVisible(false);
  statusFrame().drawStanding(m_charData);
  text(status("timeTxt"), CrewVillage::tickText(static_cast<int>(number(m_crewData, "kushi_dango"))));
  text(status("PhaseTxt"), "Phase " + std::to_string(Crew::instance().getPhase()));
}

crew::StatusFrame CrewBattle::statusFrame() const {
  return crew::StatusFrame(part<DisplayObjectContainer>("clanStatusMc"));
}

void CrewBattle::updateRoleIcon() {
  // Movie frames start at 1, so a role of 0 shows frame 1; roles 1 and 2 show their own frames.
  part<MovieClip>("status")->gotoAndStop(std::max(1, m_role));
  const std::string limit = platform::getString(m_charData, "role_limit_at");
  // The defence popup is touched only while it is open and a limit is set. openPhaseTwoDefend
  // draws the same timer and role mark itself when it opens the popup, so nothing is lost by
  // returning here.
  if (limit.empty() || !popupShown("popupdefendside")) return;
  auto defence = panel("popupdefendside");
  if (!defence) return;
  if (auto timer = defence->getChild<DisplayObjectContainer>("timer")) {
    timer->setVisible(true);
    if (auto field = timer->getChild<TextField>("timeTxt")) field->setText(limit);
  }
  if (auto button = defence->getChild<DisplayObjectContainer>("AttackerToDefBtn"))
    if (auto change = button->getChild<MovieClip>("change")) change->gotoAndStop(std::max(1, m_role));
}

void CrewBattle::getMiniGameData() {
  if (destroyed()) return;
  serve(Crew::request(&Crew::getMiniGame),
        [this](const service::Result& r) {
          // The figure is read with a range check before it is shown; a refused value brings its
          // message and leaves the button's text as it was.
          const Typed<int64_t> energy = Reply(*r).read([](Figures& f) { return f.get("energy", dw::range::count); });
          if (!energy) return shell().showMessage(energy.refusal());
          part<TextField>("miniGameBtn.txt")->setText("Mini Game: x" + std::to_string(*energy));
        },
        { .needs = "energy", .quiet = true });
}

// --- the countdown and the polls -----------------------------------------------------------------------------------

void CrewBattle::updateTimeleft() {
  // Stopping the timer first keeps a single chain running when this is called while a tick is
  // still waiting. A null countdown then ends the chain here, with neither request sent.
  stopTimer(m_tick);
  if (destroyed() || m_crewTimestamp.is_null()) return;
  // Fractions are dropped and a value that is not finite counts as 0. A countdown of 90.7 is drawn
  // as 90 seconds and stored as 85, in step with the 5000 ms tick.
  const double seconds = std::trunc(platform::toNumber(m_crewTimestamp));
  const Tick t = tick(std::isfinite(seconds) ? seconds : 0);
  part<MovieClip>(status("timer_StaRecover"))->gotoAndStop(t.dial);
  part<TextField>(status("dayTxt"))->setText(std::to_string(t.days));
  part<TextField>(status("hourTxt"))->setText(std::to_string(t.hours));
  part<TextField>(status("minTxt"))->setText(std::to_string(t.minutes));
  // This local count is provisional: the stamina reply replaces it with the season's timestamp, or
  // with null when it brings none.
  m_crewTimestamp = (std::isfinite(seconds) ? seconds : 0) - STEP_SECONDS;
  // A refusal or a failure ends the poll; the board stays.
  serve(Crew::request(&Crew::getStamina), [this](const service::Result& r) { onGetStamina(r); },
        { .refused =
              [this](const service::Result& r) {
                stopTimer(m_tick);
                tellRefusal(shell(), r);
              },
          .faulted =
              [this](const service::Error&) {
                stopTimer(m_tick);
                shell().showMessage(STAMINA_FAILED);
              },
          .quiet = true });
  // The castle list is asked for at each tick without waiting for the stamina reply, so the two
  // answers may arrive in either order.
  requestCastles();
}

void CrewBattle::onGetStamina(const service::Result& result) {
  // Other crew screens may pass a reply in directly while a tick is waiting; stopping it keeps one
  // chain instead of two.
  stopTimer(m_tick);
  const Value& season = service::field(result, "season");
  if (service::has(result, "char")) {
    const Value& record = service::field(result, "char");
    const Typed<Value> member = crew::readMember(record);
    // hasTime tells a timestamp of 0, which is a valid countdown, from a season without a
    // timestamp.
    struct Standing {
      int64_t role, timestamp;
      bool hasTime;
    };
    // All figures are checked before any state is written, so a reply with one bad value changes
    // neither the record, the role nor the countdown. The standing is read only from an accepted
    // member record; otherwise the member's refusal is carried over.
    const Typed<Standing> standing = member ? Reply(record).read([&](Figures& f) {
      Standing s { f.get("role", crew::range::role, 0), 0, false };
      if (season.is_object() && platform::has(season, "timestamp")) {
        s.timestamp = f.in(season).get("timestamp", crew::range::seconds);
        s.hasTime = true;
      }
      return s;
    })
                                            : Typed<Standing>::refused(member.refusal());
    if (!member || !standing) {
      // The board stays as it was; the chain ends as after a reply without a member record.
      shell().showMessage(!member ? member.refusal() : standing.refusal());
      return;
    }
    // The shared record and this screen's own are replaced together, since other screens read the
    // one and the status bar the other. m_role and m_charData must be set before updateRoleIcon
    // and drawStamina, which draw from them.
    Character::crew_char_data = record;
    m_charData = record;
    m_role = static_cast<int>(standing->role);
    // Without a timestamp the countdown becomes null. The tick below is still armed, but it ends
    // the chain when it fires, because updateTimeleft returns on null.
    m_crewTimestamp = standing->hasTime ? Value(standing->timestamp) : Value(nullptr);
    updateRoleIcon();
    statusFrame().drawStamina(m_charData);
    m_tick = after(TICK_MS, [this] {
      // The timer has fired, so its id is cleared before the next round; tickArmed reports a
      // pending tick by this id.
      m_tick = 0;
      updateTimeleft();
    });
  }
  // Stands outside the member block, so a reply without "char" can still move the phase. A refused
  // phase keeps the earlier one. The next castle tap is routed by the stored value.
  if (season.is_object() && platform::has(season, "phase")) {
    const Typed<int64_t> phase = Reply(season).read([](Figures& f) { return f.get("phase", crew::range::phase); });
    if (phase) Crew::instance().setPhase(static_cast<int>(*phase));
  }
}

void CrewBattle::requestCastles() {
  // Every answer labels and wires the castles: too many requests has the first list asked for once more a little
  // later, and any other refusal or a failure leaves the board's names as they are.
  serve([](HttpCallback done) { Crew::instance().getCastles(std::move(done)); },
        [this](const service::Result& r) { onCastles(r); },
        { .refused = [this](const service::Result& r) { onCastles(r); },
          .faulted = [this](const service::Error&) { onCastles(std::nullopt); },
          .quiet = true });
}

void CrewBattle::onCastles(const service::Result& result) {
  const Value& list = service::field(result, "castles");
  if (service::has(result, "castles") && !list.is_null()) {
    const Typed<Value> castles = crew::readCastles(list);
    if (!castles) {
      shell().showMessage(castles.refusal());
    } else {
      // A tick may bring a good list before the retry fires, and then the retry is no longer
      // needed.
      stopTimer(m_retry);
      m_castles = *castles;
      // Both panels are drawn when either is open, which is harmless since renderCastleInfo
      // returns on a null view and otherwise only redraws the selected castle.
      if (Crew::instance().getPhase() == 2 && (popupShown("popupattacksideph2") || popupShown("popupdefendside"))) {
        renderCastleInfo(panel("popupattacksideph2"));
        renderCastleInfo(panel("popupdefendside"));
      }
      m_notificationText = platform::toString(service::field(result, "a"));
      // A null text has to count as no news, whatever its conversion to a string gives, because
      // updateBanner hides the banner on an empty string.
      if (service::field(result, "a").is_null()) m_notificationText.clear();
      updateBanner();
    }
  } else if (!m_init && platform::toNumber(service::field(result, "code")) == 429) {
    // The flag stays set for the life of the screen, so one extra request is made at most. A later
    // 429 waits for the next tick.
    m_init = true;
    m_retry = after(RETRY_MS, [this] {
      m_retry = 0;
      requestCastles();
    });
  }
  relabelCastles();
}

// The shared null value lets this return a reference even for index -1, when nothing is selected,
// or for a list shorter than seven. A reference into m_castles is valid only until the next list
// replaces it, so callbacks keep the index or a copy of the id instead.
const Value& CrewBattle::castle(int index) const {
  static const Value none;
  if (index < 0 || static_cast<size_t>(index) >= m_castles.size()) return none;
  return m_castles[static_cast<size_t>(index)];
}

bool CrewBattle::ownCastle(int index) const {
  return service::sameId(platform::at(castle(index), "owner_id"), platform::at(m_crewData, "id"));
}

// Runs after every castle answer, so about every 5 seconds. The group is started afresh each time;
// otherwise handlers would pile up and one tap would open a popup several times.
void CrewBattle::relabelCastles() {
  Wiring& wiring = m_wirings.fresh("castles");
  for (int i = 0; i < CASTLES; ++i) {
    const Value& record = castle(i);
    auto button = part("clan_btn_" + std::to_string(i));
    std::string name = platform::getString(record, "name");
    // The record's name wins, then the game data's name for the same index, and past the end of
    // both the label is blank.
    if (name.empty() && static_cast<size_t>(i) < m_castleName.size())
      name = platform::toString(m_castleName[static_cast<size_t>(i)]);
    part<TextField>("name_" + std::to_string(i))->setText(name);
    // The handler keeps the index rather than the record, so a tap looks the castle up in the list
    // held at that moment.
    wiring.wireButton(
        button, [this, i] { checkBattlePopup(i); }, platform::getString(record, "owner_name"));
  }
  m_castlesWired = true;
}

// --- the news banner -----------------------------------------------------------------------------------------------

void CrewBattle::updateBanner() {
  auto banner = part<DisplayObjectContainer>("popupNotification");
  auto* tweens = platform::Tweener::shared();
  // A running slide would carry the banner on after setX, so its tween is killed before it is put
  // back outside.
  if (m_notificationText.empty()) {
    if (tweens) tweens->killTweensOf(banner.get());
    banner->setX(BANNER_OUT);
    m_bannerIn = false;
    return;
  }
  part<TextField>("popupNotification.txt")->setHtmlText(m_notificationText);
  wire(banner, [this] { closeBanner(); });
  // The flag means the banner is in or on its way in, so repeated lists change the text without
  // restarting the slide. closeBanner clears it, and the next answer with a text slides the banner
  // in again.
  if (m_bannerIn) return;
  m_bannerIn = true;
  if (!tweens) return banner->setX(BANNER_IN);
  platform::TweenOptions options;
  options.ease = platform::ease::backOut;
  platform::tweenTo(*tweens, banner, BANNER_SECONDS, { { "x", BANNER_IN } }, options);
}

void CrewBattle::closeBanner() {
  auto banner = part<DisplayObjectContainer>("popupNotification");
  m_bannerIn = false;
  auto* tweens = platform::Tweener::shared();
  if (!tweens) return banner->setX(BANNER_OUT);
  platform::TweenOptions options;
  options.ease = platform::ease::backOut;
  platform::tweenTo(*tweens, banner, BANNER_SECONDS, { { "x", BANNER_OUT } }, options);
}

// --- castle taps ---------------------------------------------------------------------------------------------------

void CrewBattle::checkBattlePopup(int index) {
  // Set before routing, because the boss, defence and attack code all take their castle from this
  // field. It keeps its value even when the tap opens nothing.
  m_selectedCastle = index;
  switch (route(Crew::instance().getPhase(), castle(index), platform::at(m_crewData, "id"))) {
    case Route::Boss: return openPhaseOneBattle();
    case Route::Defence: return askDefenders();
    case Route::Attack: return openPhaseTwoBattle();
    case Route::None: return shell().showMessage(NO_CASTLE);
  }
}

// --- the stamina panel ---------------------------------------------------------------------------------------------

void CrewBattle::openStaminaPopup() {
  if (m_stamina) m_stamina->open();
}

// Adapts the shared stamina panel to this screen: it supplies the popup, the member record and the
// reactions to failed requests. Each callback captures this, which holds as long as the screen
// owns the panel.
CrewStamina::Ways CrewBattle::staminaWays() {
  CrewStamina::Ways w = CrewStamina::screenWays(*this);
  w.view = [this] { return panel("stamin_panel"); };
  w.show = [this](bool open) { setPopup("stamin_panel", open); };
  // The written return type hands out the member itself; a deduced one would return a copy, and
  // the panel's reference would be left pointing at a temporary.
  w.member = [this]() -> const Value& { return m_charData; };
  w.keep = [this](const Value& member) {
    m_charData = member;
    initStatusDisplay();
  };
  // A refill that cannot be paid is answered by the service: 402 opens the top-up screen, 422 (nothing to refill)
  // closes the popup.
  w.refillRefused = [this](const service::Result& r) {
    const std::string message = service::refusal(r);
    const int64_t code = static_cast<int64_t>(platform::toNumber(service::field(r, "code")));
    closeConfirmation();
    shell().showMessage(message);
    if (code == 422) return setPopup("stamin_panel", false);
    if (code == 402) {
      setPopup("stamin_panel", false);
      shell().loadPanel("Panels.Recharge");
      return;
    }
    // Reached for the remaining codes: after the short message a notice repeats it with the code,
    // so a 500 ends in "Err:500".
    shell().getNotice(message + "\nErr:" + platform::toString(service::field(r, "code")));
  };
  w.refillLost = [this] { shell().getNotice("Unable to restore stamina"); };
  w.raiseLost = [this] { tellFault(shell()); };
  w.refreshLost = [this] {
    tellFault(shell());
    destroy();
  };
  w.refreshOther = [this] { closeConfirmation(); };
  // The village may have closed or been freed meanwhile, so it is locked and checked before it is
  // told to refresh.
  w.raised = [this] {
    if (auto village = m_village.lock(); village && !village->destroyed()) village->refreshStamina();
  };
  // The refill stays offered whatever the means; one the player cannot pay for is answered by the service.
  w.refillAlways = true;
  return w;
}

// --- closing -------------------------------------------------------------------------------------------------------

void CrewBattle::closePanel() {
  // The village is woken before this screen is destroyed. If it is already gone, the screen simply
  // closes.
  if (auto village = m_village.lock(); village && !village->destroyed()) {
    if (auto clip = village->panelMC()) clip->setVisible(true);
    village->initStatusDisplay();
    village->initPlayerHead();
    village->getMiniGameData();
    village->updateTimeleft();
  }
  destroy();
}

void CrewBattle::teardown() {
  m_tick = m_retry = 0;  // ended with the screen
  // The frame scripts and the banner's tween could still run on this screen's clips, so they are
  // removed while the parts can be looked up. The art's children go last for the same reason.
  if (auto loading = popup("popuploading")) loading->clearFrameScripts();
  if (auto* tweens = platform::Tweener::shared()) tweens->killTweensOf(part("popupNotification").get());
  closeRewardViews();
  m_stamina.reset();
  m_village.reset();
  GF::removeAllChild(art().get());
}

}  // namespace dw
