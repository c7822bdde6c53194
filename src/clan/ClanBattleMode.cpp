/*
 * Carries out both kinds of attack on the clan chosen in the target list. The quick attack lives
 * inside the popup: its request and its answer are handled by members, which update the Character
 * records, redraw the village and put the result over it. The manual attack is static, because its
 * answer may arrive after the popup has closed; it finds the popup again through main::man_pan and
 * hands the battle its data through Character and BattleManager. Both read a reply completely
 * before writing any of its figures to the records. The list is held weakly, so it is locked
 * before use.
 */
#include "clan/ClanBattleMode.h"

#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "Storage/MissionLibrary.h"
#include "clan/ClanBattle.h"
#include "clan/ClanBattleResults.h"
#include "clan/ClanRecruitManual.h"
#include "clan/ClanVillage.h"
#include "com/net/Network.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_back", Screen::Object, Screen::REQUIRED },
  { "btn_manual", Screen::Object, Screen::REQUIRED },
  { "btn_quick", Screen::Object, Screen::REQUIRED },
  { "opp_clan_name", Screen::Text, Screen::REQUIRED },
  { "recruit_id0", Screen::Text, Screen::OPTIONAL },
  { "recruit_id1", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(ClanBattleMode::NAME, PARTS);

// Limit given to the reader for the reply's `enemies`; how many of them fight is bounded
// separately by MOST_ENEMIES.
constexpr size_t MOST_ENEMY_IDS = 100;

}  // namespace

ClanBattleMode::ClanBattleMode(main& shell, ClanVillage& village, ClanBattle& list)
    : ClanPopup(shell, NAME, PARTS, &village) {
  // The list must already be owned by a shared_ptr, or shared_from_this throws. The reference back
  // is weak because the list holds this popup by shared_ptr; a strong one would keep both alive
  // for good.
  m_list = std::dynamic_pointer_cast<ClanBattle>(list.shared_from_this());
  const char* names[] = { "recruit_id0", "recruit_id1" };
  // No more than two names fit the art. An empty name leaves the text that the art came with.
  for (size_t i = 0; i < Character::clan_recruit_names.size() && i < 2; ++i)
    if (auto text = part<TextField>(names[i]); text && !Character::clan_recruit_names[i].empty())
      text->setText(Character::clan_recruit_names[i]);
  part<TextField>("opp_clan_name")->setText(platform::getString(list.attackTarget(), "name"));
  wire("btn_back", [this] {
    if (auto l = m_list.lock()) l->setVisible(true);
    close(false);
  });
  wire("btn_manual", [this] {
    // The recruit popup needs a live village, so without one the click does nothing. A recruit
    // popup still held is closed before the new one takes its place.
    auto v = this->village();
    if (!v) return;
    if (m_secondPopup) m_secondPopup->close(false);
    m_secondPopup = std::make_shared<ClanRecruitManual>(this->shell(), *v, *this);
    addChild(m_secondPopup);
  });
  wire("btn_quick", [this] { onQuick(); });
}

void ClanBattleMode::close(bool withList) {
  // Stored before destroy, since teardown reads it to decide whether the list goes too. A plain
  // destroy() without close keeps the default and takes the list along.
  m_withList = withList;
  destroy();
}

void ClanBattleMode::destroyPopups() {
  if (auto l = m_list.lock()) l->destroy();
}

void ClanBattleMode::forgetSecondPopup(const ClanRecruitManual* popup) {
  // The pointers are compared so that a late call from a replaced popup can't drop its successor.
  if (m_secondPopup.get() == popup) m_secondPopup.reset();
}

// --- the quick attack -----------------------------------------------------------------------------------------------

void ClanBattleMode::onQuick() {
  auto l = m_list.lock();
  // Without the list there is no target, so no code is made and nothing is sent.
  if (!l) return;
  m_code = Tolvenhart::generateRandomString(static_cast<int>(CODE_LENGTH));
  // An attack refused or lost closes the popup with its list.
  serve(Clan::request(&Clan::quickAttack, platform::at(l->attackTarget(), "id"), m_code),
        [this](const service::Result& r) { onGetQuickAttackRes(r); },
        { .needs = "reputation",
          .refused =
              [this](const service::Result& r) {
                tellRefusal(shell(), r);
                close(true);
              },
          .faulted =
              [this](const service::Error&) {
                tellFault(shell());
                close(true);
              },
          .single = true });
}

void ClanBattleMode::onGetQuickAttackRes(const service::Result& result) {
  const Typed<ClanBattleResults::Result> got = clan::readAttackResult(*result);
  if (!got) {
    // Nothing of it is kept: the popup stays for another try.
    platform::Log::warning("clan battle: the quick attack's result was refused: " + got.refusal());
    return shell().getNotice(got.refusal());
  }
  // The reputation is replaced each time, the stamina only when the reply carries one; otherwise
  // the old figure stands. Both must be in the records before they are handed to the village for
  // its redraw.
  Character::clan_data["reputation"] = got->reputation;
  if (got->stamina) Character::clan_char_data["stamina"] = *got->stamina;
  auto v = village();
  if (v) {
    v->char_data = Character::clan_char_data;
    v->clan_data = Character::clan_data;
    v->setDisplay();
  }
  auto l = m_list.lock();
  auto results = std::make_shared<ClanBattleResults>(shell(), v.get(), l.get());
  // Call this once per result: it adds the earned prestige to the member record on each call, so a
  // prestige of 100 with 5 earned would stand at 110 after a second one.
  results->updateDisplay(*got);
  if (v) v->addChild(results);
  // The result's OK button turns the clicks on again through the list, which therefore has to
  // outlive this popup; that is why the close below leaves it open.
  if (l) l->setInput(false);
  close(false);
}

// --- the manual attack ----------------------------------------------------------------------------------------------

void ClanBattleMode::startClanBattle(main& shell, const std::shared_ptr<ClanBattleMode>& popup) {
  // Undone here when the request is lost and in startClanBattleRes once an attack is settled. When
  // a battle starts it stays in force.
  Clan::instance().delayDestroy(true);
  shell.man_pan = popup;
  shell.loading(true);
  Value recruits = Value::array();
  for (const std::string& id : Character::clan_recruits) {
    // The service is sent bare numbers: "char_1234" becomes 1234, and an id without the prefix is
    // parsed as it is.
    const std::string digits = id.starts_with("char_") ? id.substr(5) : id;
    recruits.push_back(platform::parseInt(digits));
  }
  main* host = &shell;
  // Not the popup's: the answer lands whether or not it is still open. A refusal keeps the popups for another try;
  // a request lost on its way lets the clan client go.
  Clan::instance().startManualAttack(
      Character::clan_attack_id, recruits, [host](const service::Result& r, const service::Error& e) {
        host->loading(false);
        answer(*host, r, e,
               { .faulted =
                     [host](const service::Error&) {
                       tellFault(*host);
                       Clan::instance().delayDestroy(false);
                     } },
               [host](const service::Result& reply) { startClanBattleRes(*host, reply); });
      });
}

void ClanBattleMode::startClanBattleRes(main& shell, const service::Result& result) {
  auto mode = std::dynamic_pointer_cast<ClanBattleMode>(shell.man_pan);
  // Tested before `enemies`, so a reply holding both counts as settled and no battle starts.
  if (service::has(result, "finished")) {
    const Typed<ClanBattleResults::Result> got = clan::readAttackResult(*result);
    if (!got) {
      platform::Log::warning("clan battle: the settled attack's result was refused: " + got.refusal());
      shell.getNotice(got.refusal());
      return;
    }
    if (got->totalReputation) Character::clan_data["reputation"] = *got->totalReputation;
    // The cost is taken off the local figure here, 50 becoming 40, whereas the quick attack and
    // the battle start take over the stamina in the reply.
    Character::clan_char_data["stamina"] = clan::number(Character::clan_char_data, "stamina") - ATTACK_COST;
    auto results = ClanBattleResults::onScreenHost(shell);
    results->updateDisplay(*got);
    // Does nothing when the popup was closed meanwhile, as its teardown has already dropped the
    // list.
    if (mode) mode->destroyPopups();
    shell.man_pan = nullptr;
    Clan::instance().delayDestroy(false);
    return;
  }
  if (service::has(result, "enemies")) {
    struct Start {
      std::vector<std::string> enemies;
      std::optional<double> stamina;
      std::string battleId;
    };
    // Gathers everything in a local Start, so that a refusal leaves the Character records as they
    // were. The stamina may be absent, but when present it is read against its range. The battle
    // code is taken as text outside the figure checks, which is why an empty one is tested
    // separately below.
    const Typed<Start> got = Reply(*result).read([&](Figures& f) {
      Start s;
      for (const Value& id : f.list("enemies", MOST_ENEMY_IDS))
        s.enemies.push_back(std::to_string(f.of(id, "defender", dw::range::id)));
      if (platform::has(*result, "stamina")) s.stamina = f.get("stamina", clan::range::stamina);
      s.battleId = platform::toString(platform::at(*result, "battle_id"));
      return s;
    });
    if (!got || got->battleId.empty()) {
      const std::string why = got ? std::string("The battle could not be started: no battle code.") : got.refusal();
      platform::Log::warning("clan battle: the manual start was refused: " + why);
      shell.getNotice(why);
      return;
    }
    Character::is_clan_war = true;
    if (got->stamina) Character::clan_char_data["stamina"] = *got->stamina;
    Character::clan_enemy_building = *result;
    Character::mission_id = std::string(MISSION);
    Character::mission_level = Value(platform::parseInt(Character::character_lvl));
    Character::battle_code = got->battleId;
    Clan::manualStartedAt = Network::now();
    Character::battle_characters = Character::clan_recruits;
    std::string background;
    // An unknown mission, or one without a background, leaves the name empty, and the battle is
    // still set up.
    if (auto mission = MissionLibrary::getMissionInfo(MISSION); mission && mission->msn_bg.present())
      background = mission->msn_bg.toString();
    shell.combat = shell.loadPanel("Combat.Battle", true);
    BattleManager::init(std::dynamic_pointer_cast<Battle>(shell.combat), &shell, BattleVars::CLAN_MATCH, background,
                        "BattleBG");
    BattleManager::addPlayerToTeam("player", "char_" + Character::textOf(Character::char_id));
    // Copied before the clear; the other way round an empty list would be parked and the player's
    // own recruits lost.
    Character::parked_recruit_ids = Character::character_recruit_ids;
    Character::character_recruit_ids.clear();
    for (const std::string& id : Character::clan_recruits) BattleManager::addPlayerToTeam("player", id);
    // With five defenders in the reply, the first three join the battle and the rest are left out.
    for (size_t i = 0; i < got->enemies.size() && i < MOST_ENEMIES; ++i)
      BattleManager::addPlayerToTeam("enemy", "char_" + got->enemies[i]);
    BattleManager::startBattle();
    return;
  }
  // A reply of no known form: the attack did not start, and the popups stay for another try.
  platform::Log::warning("clan battle: the manual start's reply was not understood");
  shell.getNotice("The battle could not be started.");
}

// --- closing --------------------------------------------------------------------------------------------------------

void ClanBattleMode::teardown() {
  // Moved out first, so the member is already null while the recruit popup closes and a call back
  // to forgetSecondPopup finds nothing to drop.
  if (auto popup = std::move(m_secondPopup)) popup->close(false);
  auto l = m_list.lock();
  // The list lets go of this popup before it may itself be destroyed. The local pointer keeps the
  // list alive through both calls.
  if (l) l->forgetSecondPopup(this);
  if (m_withList && l) l->destroy();
  m_list.reset();
  ClanPopup::teardown();
}

}  // namespace dw
