/*
 * Shows the outcome of a finished battle, credits the player's local record and carries the
 * rematch exchange until the panel closes. setResultData comes first: it picks the victory or
 * defeat face, which path() then puts in front of the part names used for drawing and wiring.
 * m_rematchOpen is the shared state of the offer, and answer sends nothing once it is false.
 * Closing ends in teardown, where m_forRematch decides whether the lobby and the battle are
 * touched as well.
 */
#include "pvp/BattleResult.h"

#include <cmath>

#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "pvp/InviteNotices.h"
#include "pvp/PvP.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::SocketIoEvent;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "victoryMC", Screen::Holder, Screen::REQUIRED },
  { "victoryMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "victoryMC.rematchMC", Screen::Clip, Screen::REQUIRED },
  { "victoryMC.goldMc.txt", Screen::Text, Screen::REQUIRED },
  { "victoryMC.xpMc.txt", Screen::Text, Screen::REQUIRED },
  { "victoryMC.txt_coin", Screen::Text, Screen::REQUIRED },
  { "victoryMC.txt_trophy", Screen::Text, Screen::REQUIRED },
  { "victoryMC.iconMc_0", Screen::Holder, Screen::REQUIRED },
  { "victoryMC.iconMc_1", Screen::Holder, Screen::REQUIRED },
  { "victoryMC.iconMc_2", Screen::Holder, Screen::REQUIRED },
  { "victoryMC.iconMc_3", Screen::Holder, Screen::REQUIRED },
  { "defeatMC", Screen::Holder, Screen::REQUIRED },
  { "defeatMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "defeatMC.rematchMC", Screen::Clip, Screen::REQUIRED },
  { "defeatMC.goldMc.txt", Screen::Text, Screen::REQUIRED },
  { "defeatMC.xpMc.txt", Screen::Text, Screen::REQUIRED },
  { "defeatMC.txt_coin", Screen::Text, Screen::REQUIRED },
  { "defeatMC.txt_trophy", Screen::Text, Screen::REQUIRED },
  { "defeatMC.iconMc_0", Screen::Holder, Screen::REQUIRED },
  { "defeatMC.iconMc_1", Screen::Holder, Screen::REQUIRED },
  { "defeatMC.iconMc_2", Screen::Holder, Screen::REQUIRED },
  { "defeatMC.iconMc_3", Screen::Holder, Screen::REQUIRED },
  { "inviteMC", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(BattleResult::NAME, PARTS);

// Adds a whole figure to a balance kept as decimal text; a balance that is no figure stays as it is.
std::string plus(const std::string& balance, int64_t gained) {
  // The fraction is cut before adding: "12.7" and 5 give 17. A balance that parses to infinity or
  // NaN comes back unchanged, so the gain is then not added.
  const double own = platform::parseNumber(balance);
  if (!std::isfinite(own)) return balance;
  return Character::textOf(std::trunc(own) + static_cast<double>(gained));
}

}  // namespace

// Both faces stay hidden until setResultData picks one. The two notice callbacks lead to the same
// answer() as the rematch button and the close.
BattleResult::BattleResult(main& shell) : Screen(shell, NAME, PARTS) {
  m_invites = std::make_unique<InviteNotices>(
      *this, std::vector<InviteNotices::Panel> { part<DisplayObjectContainer>("inviteMC") },
      guard([this](const Value&) { answer(true); }), guard([this](const Value&) { answer(false); }));
  auto socket = PvPSocket::getInstance();
  m_subscriptions.push_back(
      socket->on(REMATCH_INVITED, guard([this](const SocketIoEvent& e) { onInvited(e.arg(0)); })));
  m_subscriptions.push_back(socket->on(REMATCH_CLOSED, guard([this](const SocketIoEvent&) { onClosed(); })));
  part("victoryMC")->setVisible(false);
  part("defeatMC")->setVisible(false);
}

// Defined here because the header only forward-declares InviteNotices, and unique_ptr needs the
// whole type to delete it.
BattleResult::~BattleResult() = default;

// --- building ------------------------------------------------------------------------------------------------------

void BattleResult::setResultData(const Value& record, bool fought) {
  const Typed<pvp::BattleEnd> got = pvp::readBattleEnd(record);
  if (!got) shell().showMessage(got.refusal());
  m_data = got ? *got : pvp::BattleEnd {};
  const pvp::BattleEnd& data = *m_data;

  PvP* lobby = PvPBattleManager::PVP();
  // The lobby's character gives the viewpoint; without a lobby or a character the player's own id
  // is used. A record with no winner leaves m_won false and shows as defeat.
  const int64_t viewpoint = lobby && lobby->character ? lobby->character->getID() : platform::toInt(Character::char_id);
  m_won = data.winner && *data.winner == viewpoint;
  // Set before the first path() call below, which prefixes this face: with "victoryMC",
  // path("txt_coin") is "victoryMC.txt_coin".
  m_face = m_won ? "victoryMC" : "defeatMC";
  part("victoryMC")->setVisible(m_won);
  part("defeatMC")->setVisible(!m_won);
  wire(path("btn_close"), [this] { closePanel(); });

  m_rematchOpen = data.rematch;
  drawRematch();

  if (data.hasRewards) {
    part<TextField>(path("goldMc.txt"))->setText(std::to_string(data.gold));
    part<TextField>(path("xpMc.txt"))->setText(std::to_string(data.xp));
    part<TextField>(path("txt_coin"))->setText(std::to_string(data.points));
  }
  part<TextField>(path("txt_trophy"))->setText(std::to_string(data.trophy));

  // Slots past the end of etc stay hidden, and ids past the fourth get no icon though addRewards
  // below still receives them: six ids give four icons and six credited rewards.
  for (int slot = 0; slot < ICONS; ++slot) {
    auto icon = part<DisplayObjectContainer>(path("iconMc_" + std::to_string(slot)));
    icon->setVisible(false);
    if (slot >= static_cast<int>(data.etc.size())) continue;
    icon->setVisible(true);
    for (const char* text : { "amountTxt", "ownedTxt" })
      if (auto field = std::dynamic_pointer_cast<TextField>(icon->getChildByName(text))) field->setText("");
    Tolvenhart::loadItemIcon(icon, data.etc[static_cast<size_t>(slot)]);
  }

  // Only a battle the player fought pays: a watched battle's or a replay's record credits nothing.
  if (!fought || !data.hasRewards) return;
  // Clamped before narrowing to 32 bits; a loss larger than the balance, such as 5 points and -9,
  // leaves 0.
  Character::character_pvp_point =
      static_cast<int32_t>(std::clamp<int64_t>(Character::character_pvp_point + data.points, 0, INT32_MAX));
  Value ids = Value::array();
  for (const std::string& id : data.etc) ids.push_back(id);
  Character::addRewards(ids);
  Character::character_gold = plus(Character::character_gold.get(), data.gold);
  Character::character_xp = plus(Character::character_xp, data.xp);
}

void BattleResult::drawRematch() {
  auto area = part<MovieClip>(path("rematchMC"));
  // The buttons are looked up after the frame change, because btn_rematch belongs to frame 2.
  area->gotoAndStop(m_rematchOpen ? 2 : 1);
  if (auto claim = area->getChildByName("btn_claim")) wire(claim, [this] { closePanel(); });
  if (!m_rematchOpen) return;
  if (auto rematch = area->getChildByName("btn_rematch")) {
    rematch->setVisible(true);
    wire(rematch, [this] { rematchClicked(); });
  }
}

// --- the rematch ---------------------------------------------------------------------------------------------------

void BattleResult::rematchClicked() {
  answer(true);
  if (auto rematch = part<MovieClip>(path("rematchMC"))->getChildByName("btn_rematch")) rematch->setVisible(false);
  shell().showMessage(WAITING);
}

// A no closes the offer on this side, so a second no sends nothing. A yes leaves it open, so an
// ordinary close after it still sends accept false.
void BattleResult::answer(bool yes) {
  if (!m_rematchOpen) return;
  if (!yes) m_rematchOpen = false;
  PvPSocket::getInstance()->emit(REMATCH_ANSWER, { Value { { "accept", yes } } });
}

void BattleResult::onInvited(const Value& payload) {
  if (!m_rematchOpen || destroyed()) return;
  m_invites->show(Value(REMATCH_KEY), platform::at(payload, "host"), std::string(REMATCH_SUBJECT),
                  platform::at(payload, "seconds"));
}

void BattleResult::onClosed() {
  if (destroyed()) return;
  // Cleared before drawRematch, which reads it to choose frame 1; closing the panel afterwards
  // then sends no answer.
  m_rematchOpen = false;
  m_invites->drop(Value(REMATCH_KEY));
  drawRematch();
}

// --- closing -------------------------------------------------------------------------------------------------------

void BattleResult::closeForRematch() {
  if (destroyed()) return;
  // Set before destroy, because teardown reads it to skip the refusal, the return to the lobby and
  // endBattle.
  m_forRematch = true;
  destroy();
}

// The listeners go first, so that no socket event redraws a panel being taken apart. answer(false)
// has to come before m_rematchOpen is cleared, or it would return without sending.
void BattleResult::teardown() {
  auto socket = PvPSocket::getInstance();
  for (PvPSocket::Id id : m_subscriptions) socket->off(id);
  m_subscriptions.clear();
  if (m_invites) m_invites->hideAll();
  if (!m_forRematch) answer(false);
  m_rematchOpen = false;
  m_invites.reset();
  m_data.reset();
  if (m_forRematch) return;
  // Back to the lobby, and the battle ends (which shows the lobby view itself while a battle runs).
  if (PvP* lobby = PvPBattleManager::PVP(); lobby && !lobby->destroyed() && !PvPBattleManager::running())
    lobby->goToLobby();
  PvPBattleManager::endBattle();
}

}  // namespace dw
