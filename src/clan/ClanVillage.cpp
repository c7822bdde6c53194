/*
 * Shows the clan village from two records, clan_data and char_data, and opens the clan popups as
 * its children. The constructor copies the records from Character, wires the buttons, fills the
 * display and starts two separate cycles. One goes round through updateTimeleft, requestStamina
 * and onGetStamina, where a good reply arms the next step; the other, updateBoosterTimeleft,
 * counts down locally. The prestige popup writes into char_data and then calls setDisplay and
 * checkTimeleft to have it shown. Leaving goes through exitToVillage, which asks for the next
 * panels before it destroys this screen.
 */
#include "clan/ClanVillage.h"

#include <cmath>

#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "clan/ClanBattle.h"
#include "clan/ClanHall.h"
#include "clan/ClanStamina.h"
#include "clan/ClanUpgrade.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/WorldChat.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(ClanVillage::NAME, ClanVillage);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "headMc.face_mc", Screen::Holder, Screen::REQUIRED },
  { "txt_name", Screen::Text, Screen::REQUIRED },
  { "levelTxt", Screen::Text, Screen::REQUIRED },
  { "txt_gold", Screen::Text, Screen::REQUIRED },
  { "txt_tokens", Screen::Text, Screen::REQUIRED },
  { "txt_onigiri", Screen::Text, Screen::REQUIRED },
  { "txt_hp", Screen::Text, Screen::REQUIRED },
  { "txt_cp", Screen::Text, Screen::REQUIRED },
  { "txt_stamina", Screen::Text, Screen::REQUIRED },
  { "stamBar", Screen::Object, Screen::REQUIRED },
  { "txt_prestige", Screen::Text, Screen::REQUIRED },
  { "staminaPlusText", Screen::Text, Screen::REQUIRED },
  { "txt_clan_name", Screen::Text, Screen::REQUIRED },
  { "txt_rep", Screen::Text, Screen::REQUIRED },
  { "txt_members", Screen::Text, Screen::REQUIRED },
  { "txt_clan_gold", Screen::Text, Screen::REQUIRED },
  { "txt_clan_tokens", Screen::Text, Screen::REQUIRED },
  { "btn_clanRamen", Screen::Clip, Screen::REQUIRED },
  { "btn_clanHotSpring", Screen::Clip, Screen::REQUIRED },
  { "btn_clanTemple", Screen::Clip, Screen::REQUIRED },
  { "btn_clanTrainingHall", Screen::Clip, Screen::REQUIRED },
  { "clanSeasonEnd.daysTxt", Screen::Text, Screen::REQUIRED },
  { "clanSeasonEnd.hoursTxt", Screen::Text, Screen::REQUIRED },
  { "clanSeasonEnd.minutesTxt", Screen::Text, Screen::REQUIRED },
  { "prestigeBoosterEnd", Screen::Holder, Screen::REQUIRED },
  { "prestigeBoosterEnd.daysTxt", Screen::Text, Screen::REQUIRED },
  { "prestigeBoosterEnd.hoursTxt", Screen::Text, Screen::REQUIRED },
  { "prestigeBoosterEnd.minutesTxt", Screen::Text, Screen::REQUIRED },
  { "staminaPlusMc", Screen::Clip, Screen::REQUIRED },
  { "btn_clanHall", Screen::Object, Screen::REQUIRED },
  { "btn_clanBattle", Screen::Object, Screen::REQUIRED },
  { "btn_staminaPanel", Screen::Object, Screen::REQUIRED },
  { "btn_prestigeBooster", Screen::Object, Screen::REQUIRED },
  { "btn_Scroll_Clan_Shop", Screen::Object, Screen::REQUIRED },
  { "btn_fame", Screen::Object, Screen::REQUIRED },
  { "btn_ClanWarLeaderboard", Screen::Object, Screen::REQUIRED },
  { "btn_ClanOnlineList", Screen::Object, Screen::REQUIRED },
  { "btn_village", Screen::Object, Screen::REQUIRED },
  { "btn_repsim", Screen::Object, Screen::OPTIONAL },
  { "btn_clanReward", Screen::Object, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(ClanVillage::NAME, PARTS);

constexpr double HEAD_SCALE = 2.1, HEAD_RIGHT = 25, HEAD_UP = 15;
constexpr int OPEN_ENDED = 99;

// Drops the fraction, so 12.9 gives "12", and turns NaN or an infinity into "0" so that neither
// reaches the screen.
std::string whole(double n) { return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0); }

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

ClanVillage::Countdown ClanVillage::split(double seconds) {
  // The negated test also catches NaN, which must not reach the integer cast. For 93784 seconds
  // the steps below give 1 day with 7384 left, then 2 hours with 184 left, then 3 minutes; the
  // last 4 seconds are dropped.
  if (!(seconds > 0)) return {};
  const auto t = static_cast<int64_t>(std::floor(seconds));
  Countdown c;
  c.days = t / 86400;
  c.hours = (t - c.days * 86400) / 3600;
  c.minutes = (t - c.days * 86400 - c.hours * 3600) / 60;
  return c;
}

double ClanVillage::secondsLeft(const Value& left, int64_t& at, int64_t now) {
  const double passed = at < 0 ? 0 : double(now - at) / 1000.0;
  at = now;
  return platform::toNumber(left) - passed;
}

// The second modulo keeps a negative count in range: -1 becomes 29 and gives frame 1. A count of
// 45 leaves 15 and gives frame 15.
int ClanVillage::halfHourFrame(int64_t minutes) { return 30 - static_cast<int>(((minutes % 30) + 30) % 30); }

// Level 2 gives "+50/30 min": the base of 30 plus the 20 that ClanUpgrade::EFFECTS names for that
// level.
std::string ClanVillage::ramenText(int level) { return "+" + std::to_string(30 + 10 * level) + "/30 min"; }

// The 0.3 is the 30% a level that ClanUpgrade::EFFECTS names. A figure of 1005 at level 1 gives
// 1306.5 and so 1306. NaN and infinity become 0, since casting them to an integer is undefined.
int64_t ClanVillage::buildingScaled(double figure, int level) {
  const double scaled = figure * (1 + 0.3 * level);
  return std::isfinite(scaled) ? static_cast<int64_t>(std::trunc(scaled)) : 0;
}

// --- building ------------------------------------------------------------------------------------------------------

ClanVillage::ClanVillage(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  clan_data = Character::clan_data;
  char_data = Character::clan_char_data;
  addButtonListeners();
  setDisplay();
  checkTimeleft();
  m_chat = std::make_shared<WorldChat>(shell, Value("clan"));
  m_chat->manualClose();
}

void ClanVillage::addButtonListeners() {
  // Both parts are optional, hence the test; where the art has them they are hidden and take no
  // mouse input.
  for (const char* retired : { "btn_repsim", "btn_clanReward" })
    if (auto button = part(retired)) {
      button->setVisible(false);
      button->setMouseEnabled(false);
    }
  wire("btn_clanHall", [this] {
    // A second press replaces the open hall instead of stacking another on it.
    if (m_hall) m_hall->destroy();
    m_hall = std::make_shared<ClanHall>(shell(), *this);
    addChild(m_hall);
  });
  wire("btn_clanBattle", [this] {
    // battle_panel is held as a plain display object, so the cast finds out whether it can be
    // destroyed. A null pointer casts to null and is skipped.
    if (auto* open = dynamic_cast<Destroyable*>(battle_panel.get())) open->destroy();
    battle_panel = std::make_shared<ClanBattle>(shell(), *this);
    addChild(battle_panel);
  });
  wire("btn_staminaPanel", [this] { openPopup(std::make_shared<ClanStamina>(shell(), *this)); });
  wire("btn_prestigeBooster", [this] { openPopup(std::make_shared<ClanPrestigeBooster>(shell(), *this)); });
  // The same index picks the button, the clan's building level, the upgrade key and the row of
  // ClanUpgrade::EFFECTS, so the order of BUILDINGS ties them all together.
  for (int i = 0; i < 4; ++i) wire(BUILDINGS[i].button, [this, i] { openBuilding(i); });
  wire("btn_Scroll_Clan_Shop", [this] { shell().loadPanel("Popups.Scroll_Clan_Shop"); });
  wire("btn_fame", [this] { shell().loadPanel("Panels.WallOfFame"); });
  wire("btn_ClanWarLeaderboard", [this] { shell().loadPanel("Panels.ClanWarLeaderboard"); });
  wire("btn_ClanOnlineList", [this] {
    if (m_chat) m_chat->show();
  });
  wire("btn_village", [this] { exitToVillage(); });
}

// Popups opened here are kept only as children; the hall, battle and upgrade panels also have
// members, through which teardown closes them.
void ClanVillage::openPopup(const std::shared_ptr<Screen>& popup) { addChild(popup); }

void ClanVillage::openBuilding(int index) {
  if (!clan::isMaster(clan_data) && !clan::isElder(clan_data)) return;
  const int level = clan::level(clan_data, index);
  // A building at level 3 still opens its popup, which then shows the current effect alone.
  if (level >= 4) return;
  if (index == 3 && m_upgradePanel) m_upgradePanel->onClose();
  m_upgradePanel = std::make_shared<ClanUpgrade>(shell(), *this);
  addChild(m_upgradePanel);
  m_upgradePanel->upgrading_name = std::string(BUILDINGS[index].key);
  m_upgradePanel->showInfo(index, level);
}

// --- display -------------------------------------------------------------------------------------------------------

void ClanVillage::setDisplay() {
  auto face = part<DisplayObjectContainer>("headMc.face_mc");
  // setDisplay runs again after a boost, so the old head goes first or the heads would pile up.
  face->removeChildren();
  if (auto head = shell().getPlayerHead()) {
    head->setScale(HEAD_SCALE);
    head->setX(head->x() + HEAD_RIGHT);
    head->setY(head->y() - HEAD_UP);
    face->addChild(head);
  }
  text("txt_name", Character::character_name);
  text("levelTxt", Character::character_lvl);
  text("txt_gold", Character::character_gold.get());
  text("txt_tokens", std::to_string(Character::account_tokens.get()));
  text("txt_onigiri", std::to_string(Character::getMaterialAmount(ONIGIRI)));
  // Building 1 raises HP and building 2 raises CP, as in the rows of ClanUpgrade::EFFECTS. Both
  // sides of the slash show the same scaled figure.
  const double hp = platform::toNumber(StatManager::calculate_stats_with_data("hp"));
  const double cp = platform::toNumber(StatManager::calculate_stats_with_data("cp"));
  const std::string h = std::to_string(buildingScaled(hp, clan::level(clan_data, 1)));
  const std::string c = std::to_string(buildingScaled(cp, clan::level(clan_data, 2)));
  text("txt_hp", h + "/" + h);
  text("txt_cp", c + "/" + c);
  showStamina();
  text("txt_prestige", whole(clan::number(char_data, "prestige")));
  text("staminaPlusText", ramenText(clan::level(clan_data, 0)));
  text("txt_clan_name", platform::getString(clan_data, "name"));
  text("txt_rep", whole(clan::number(clan_data, "reputation")));
  text("txt_members",
       whole(clan::number(clan_data, "members")) + " / " + whole(clan::number(clan_data, "max_members")));
  text("txt_clan_gold", whole(clan::number(clan_data, "golds")));
  text("txt_clan_tokens", whole(clan::number(clan_data, "tokens")));
  // Frames count from 1, so a building at level 0 stands on frame 1 and one at level 3 on frame 4.
  for (int i = 0; i < 4; ++i) part<MovieClip>(BUILDINGS[i].button)->gotoAndStop(clan::level(clan_data, i) + 1);
}

// Kept apart from setDisplay so that a stamina reply redraws only these two parts. Stamina 50 of
// 200 scales the bar to 0.25; a maximum of 0 empties it instead of dividing by zero.
void ClanVillage::showStamina() {
  const double stamina = clan::number(char_data, "stamina"), most = clan::number(char_data, "max_stamina");
  part<TextField>("txt_stamina")->setText(whole(stamina) + " / " + whole(most));
  part("stamBar")->setScaleX(most > 0 ? stamina / most : 0);
}

// The holder must contain daysTxt, hoursTxt and minutesTxt, as clanSeasonEnd and
// prestigeBoosterEnd do.
void ClanVillage::showCountdown(std::string_view holder, const Countdown& c) {
  const std::string prefix = std::string(holder) + ".";
  text(prefix + "daysTxt", std::to_string(c.days));
  text(prefix + "hoursTxt", std::to_string(c.hours));
  text(prefix + "minutesTxt", std::to_string(c.minutes));
}

// --- the season and stamina cycle ----------------------------------------------------------------------------------

void ClanVillage::checkTimeleft() {
  m_clanTimestamp = Character::clan_timestamp;
  // Marks the season time as fresh, so the first step takes nothing off it.
  m_clanTimestampAt = -1;
  updateTimeleft();
  // Hidden first and shown again only for a boost above 0, so a record without one leaves no old
  // countdown on the screen.
  part("prestigeBoosterEnd")->setVisible(false);
  const double boost = clan::number(char_data, "prestige_boost");
  if (boost > 0) {
    part("prestigeBoosterEnd")->setVisible(true);
    m_boosterTimestamp = boost;
    updateBoosterTimeleft();
  }
}

void ClanVillage::updateTimeleft() {
  // checkTimeleft can call this while a step is armed; without the stop the old timer would run a
  // second cycle beside the new one.
  stopTimer(m_timeout);
  // Only a null season time ends the cycle here. One that has run out is set to 0 below, which is
  // not null, so the stamina is still polled after the season's end.
  if (destroyed() || m_clanTimestamp.is_null()) return;
  const double t = secondsLeft(m_clanTimestamp, m_clanTimestampAt, shell().runtime().now());
  const bool openEnded = Character::clan_season_open_ended;
  if (!(t > 0)) {
    m_clanTimestamp = 0;
    showCountdown("clanSeasonEnd", openEnded ? Countdown { OPEN_ENDED, OPEN_ENDED, OPEN_ENDED } : Countdown {});
  } else {
    const Countdown c = split(t);
    // Follows the real season time even when the countdown beside it shows the open-ended figures.
    part<MovieClip>("staminaPlusMc")->gotoAndStop(halfHourFrame(c.minutes));
    showCountdown("clanSeasonEnd", openEnded ? Countdown { OPEN_ENDED, OPEN_ENDED, OPEN_ENDED } : c);
    m_clanTimestamp = t;
  }
  // No timer is armed here: the reply does that, so a slow answer is not overtaken by the next
  // timed request.
  requestStamina();
}

void ClanVillage::requestStamina() {
  // A refusal takes the player out of the clan area; nothing that could be read leaves the village with its values,
  // and the cycle stops.
  serve(Clan::request(&Clan::getStamina), [this](const service::Result& result) { onGetStamina(result); },
        { .refused =
              [this](const service::Result& result) {
                tellRefusal(shell(), result);
                exitToVillage();
              },
          .faulted = [this](const service::Error&) { tellFault(shell()); },
          .quiet = true });
}

void ClanVillage::onGetStamina(const service::Result& result) {
  if (service::has(result, "char")) {
    const Typed<Value> member = clan::readMember(service::field(result, "char"));
    if (!member) {
      // The values shown stay; the cycle stops, as after a failure.
      platform::Log::warning("clan village: the stamina reply was refused: " + member.refusal());
      shell().showMessage(member.refusal());
      return;
    }
    // Both copies are replaced: this screen draws from char_data, while a village built later
    // starts from Character's.
    Character::clan_char_data = *member;
    char_data = *member;
    showStamina();
    // A restart can leave two requests under way, and each reply arms a timer; stopping the
    // earlier one keeps a single cycle.
    stopTimer(m_timeout);
    m_timeout = after(POLL_MS, [this] {
      // The timer has fired, so its id is cleared before the step, and cycleArmed() stays false
      // until the next good reply.
      m_timeout = 0;
      updateTimeleft();
    });
    return;
  }
  // Null or an empty string says nothing about membership, so it counts as a fault: the village
  // stays and the cycle stops. Any other reply without "char" is taken to mean that the player has
  // left the clan.
  if (result->is_null() || (result->is_string() && result->get<std::string>().empty())) return tellFault(shell());
  shell().getNotice(NO_LONGER_MEMBER);
  exitToVillage();
}

// Shows the time left, then takes off one step for the next round. From 25 seconds it shows 25, 15
// and 5, and at -5 it shows zeros and arms nothing more. STEP_SECONDS must stay equal to POLL_MS
// in seconds, or the countdown drifts from the clock.
void ClanVillage::updateBoosterTimeleft() {
  stopTimer(m_timeoutBooster);
  if (destroyed()) return;
  if (!(m_boosterTimestamp > 0)) {
    showCountdown("prestigeBoosterEnd", {});
    return;
  }
  showCountdown("prestigeBoosterEnd", split(m_boosterTimestamp));
  m_boosterTimestamp -= STEP_SECONDS;
  m_timeoutBooster = after(POLL_MS, [this] {
    m_timeoutBooster = 0;
    updateBoosterTimeleft();
  });
}

// --- leaving -------------------------------------------------------------------------------------------------------

void ClanVillage::exitToVillage() {
  // A second call, such as from a late reply, does nothing, so the panels are not loaded twice.
  if (destroyed()) return;
  auto self = shared_from_this();  // the kept screen's last owner may be the shell's table
  removeFromParent();
  shell().loadPanel("Panels.Village");
  shell().loadPanel("Panels.HUD");
  // Comes last because the calls above still reach the shell through this screen.
  destroy();
}

void ClanVillage::teardown() {
  platform::Log::debug("clan village destroyed");
  m_timeout = m_timeoutBooster = 0;  // ended with the screen
  part<DisplayObjectContainer>("headMc.face_mc")->removeChildren();
  if (auto* client = Clan::current()) client->destroy();
  GF::destroyAndRelease(m_chat);
  if (auto assets = shell().getLoader("assets")) assets->removeAll();
  OutfitManager::clearStaticMc();
  if (m_upgradePanel) m_upgradePanel->onClose();
  m_upgradePanel.reset();
  GF::destroyAndRelease(m_hall);
  // Moved out first, so the member is already empty while the panel is being destroyed.
  if (auto panel = std::move(battle_panel))
    if (auto* open = dynamic_cast<Destroyable*>(panel.get())) open->destroy();
  // Takes the screen out of the shell's table, which may be its last owner; exitToVillage holds
  // self for that reason.
  shell().removeLoadedPanel(NAME);
  OutfitManager::removeChildsFromClips(this);
}

}  // namespace dw
