#include "pvp/battle/Battle.h"

#include "Combat/EffectsTooltipButton.h"
#include "Combat/base/CharacterModelBase.h"
#include "Managers/OutfitManager.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "pvp/BattleResult.h"
#include "pvp/PvP.h"
#include "pvp/PvPBattleManager.h"
#include "pvp/StageBackground.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/Log.h"
#include "shell/main.h"

namespace dw::multiplayer {

using platform::SocketIoEvent;
using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::TextField;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "bgHolder", Screen::Holder, Screen::REQUIRED },
  { "player.nameTxt", Screen::Text, Screen::REQUIRED },
  { "player.lvlTxt", Screen::Text, Screen::REQUIRED },
  { "player.hpTxt", Screen::Text, Screen::REQUIRED },
  { "player.cpTxt", Screen::Text, Screen::REQUIRED },
  { "player.effectsHolder", Screen::Holder, Screen::REQUIRED },
  { "player.bodyHolder", Screen::Holder, Screen::REQUIRED },
  { "enemy.nameTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.lvlTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.hpTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.cpTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.effectsHolder", Screen::Holder, Screen::REQUIRED },
  { "enemy.bodyHolder", Screen::Holder, Screen::REQUIRED },
  { "statusTxt", Screen::Text, Screen::REQUIRED },
  { "spectatorTxt", Screen::Text, Screen::REQUIRED },
  { "btn_leave", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Battle::NAME, PARTS);

std::string whole(double figure) { return platform::numberToString(platform::cut(figure)); }

}  // namespace

Battle::Battle(main& shell, PvP& lobby, pvp::BattleStart start, bool isHost)
    : Screen(shell, NAME, PARTS), m_lobby(&lobby), m_start(std::move(start)), m_isHost(isHost) {
  const bool hostSide = m_start.spectator || m_isHost;
  m_ids[Player] = hostSide ? m_start.hostId : m_start.enemyId;
  m_ids[Enemy] = hostSide ? m_start.enemyId : m_start.hostId;
  pvp::loadStage(shell, m_start.background, guard([this](DisplayObjectPtr clip) {
                   if (!clip) return;
                   auto holder = part<DisplayObjectContainer>("bgHolder");
                   clip->setWidth(clip->width() + pvp::STAGE_WIDEN);
                   holder->removeChildren();
                   holder->addChild(clip);
                 }));
  part<TextField>("statusTxt")->setText(LOADING);
  part<TextField>("spectatorTxt")->setText("");
  for (Side side : { Player, Enemy }) {
    auto button = std::make_shared<EffectsTooltipButton>();
    button->showStats = side == Player && !m_start.spectator;
    part<DisplayObjectContainer>(sidePath(side, "effectsHolder"))->addChild(button);
    m_effects[side] = button;
  }

  auto socket = PvPSocket::getInstance();
  m_subscriptions.push_back(
      socket->on(pvp::event::GET_PLAYER_INFO, guard([this](const SocketIoEvent& e) { onPlayerInfo(e.arg(0)); })));
  m_subscriptions.push_back(
      socket->on(pvp::event::UPDATE_INFO, guard([this](const SocketIoEvent& e) { onUpdate(e.arg(0)); })));
  m_subscriptions.push_back(socket->on(pvp::event::SPECTATOR_COUNT, guard([this](const SocketIoEvent& e) {
                                         const Value record { { "n", e.arg(0) } };
                                         Figures f(record);
                                         const int64_t n = f.get("n", pvp::ranges::players, 0);
                                         if (f.ok())
                                           part<TextField>("spectatorTxt")->setText("Spectators: " + std::to_string(n));
                                       })));
  m_subscriptions.push_back(
      socket->on(pvp::event::BATTLE_ENDED, guard([this](const SocketIoEvent& e) { onEnded(e.arg(0)); })));
  // A battle played live cannot go on without its connection: the player is told, and the leave button leads back to
  // the lobby, which offers to reconnect. A replay plays without it.
  m_subscriptions.push_back(socket->onDisconnect(guard([this](const std::string&) {
    if (PvPSocket::getInstance()->replay()) return;
    Log::warning(this, "disconnect", "the PvP connection closed during the battle");
    this->shell().loading(false);
    part<TextField>("statusTxt")->setText(CONNECTION_LOST);
    this->shell().getNotice(CONNECTION_LOST);
  })));
  wire("btn_leave", [this] { leave(); });
  ask(Player);
}

std::string Battle::sidePath(Side side, std::string_view name) const {
  return std::string(side == Player ? "player." : "enemy.") + std::string(name);
}

// --- the fighters --------------------------------------------------------------------------------------------------

void Battle::ask(Side side) {
  m_asking = side;
  PvPSocket::getInstance()->emit(pvp::event::GET_PLAYER_INFO,
                                 { Value { { "battle_id", m_start.battleId }, { "char_id", m_ids[side] } } });
}

void Battle::onPlayerInfo(const Value& record) {
  if (m_asking < 0) return;
  const Side side = static_cast<Side>(m_asking);
  const Typed<pvp::Fighter> got = pvp::readFighter(record);
  if (!got) {
    // The fighter cannot be shown: the battle stays loading with its leave button, and says why.
    m_asking = -1;
    shell().loading(false);
    part<TextField>("statusTxt")->setText(got.refusal());
    return;
  }
  m_fighters[side] = std::make_shared<CharacterManager>(*got);
  drawSide(side);
  if (side == Player) return ask(Enemy);
  m_asking = -1;
  shell().loading(false);
  auto socket = PvPSocket::getInstance();
  if (m_start.spectator) {
    socket->emit(pvp::event::SPECTATOR_READY, { Value { { "battleId", m_start.battleId } } });
    part<TextField>("statusTxt")->setText(WATCHING);
    return;
  }
  for (Side s : { Player, Enemy })
    socket->emit(pvp::event::READY_TO_FIGHT, { Value { { "battle_id", m_start.battleId },
                                                       { "char_id", m_ids[s] },
                                                       { "team", s == Player ? "player" : "enemy" },
                                                       { "num", 0 } } });
  part<TextField>("statusTxt")->setText(READY);
}

void Battle::drawSide(Side side) {
  const CharacterManager& c = *m_fighters[side];
  const pvp::Fighter& f = c.fighter();
  part<TextField>(sidePath(side, "nameTxt"))->setText(f.name);
  part<TextField>(sidePath(side, "lvlTxt"))->setText("Lv " + std::to_string(f.level));
  part<TextField>(sidePath(side, "hpTxt"))
      ->setText("HP " + whole(f.statOf("hp", c.getMaxHP())) + "/" + whole(c.getMaxHP()));
  part<TextField>(sidePath(side, "cpTxt"))
      ->setText("CP " + whole(f.statOf("cp", c.getMaxCP())) + "/" + whole(c.getMaxCP()));
  Value live = Value::object();
  for (const auto& [key, value] : f.stat) live[key] = value;
  m_effects[side]->updateLiveStats(live);
  auto holder = part<DisplayObjectContainer>(sidePath(side, "bodyHolder"));
  holder->removeChildren();
  if (auto body = shell().makeArt(CharacterModelBase::BODY_CLASS)) {
    if (side == Enemy) body->setScaleX(-1);
    holder->addChild(body);
    auto outfit = OutfitManager::create(false);
    outfit->fillOutfit(body, f.set.weapon, f.set.back_item, f.set.clothing, f.set.hairstyle, f.set.face,
                       f.set.hair_color, f.set.skin_color);
    m_outfits.push_back(outfit);
    GF::stopAll(body.get());
  }
}

// --- the battle's events -------------------------------------------------------------------------------------------

void Battle::onUpdate(const Value& update) {
  const std::string unit = platform::toString(platform::at(update, "id"));
  for (Side side : { Player, Enemy }) {
    if (!m_fighters[side] || unit != std::to_string(m_ids[side])) continue;
    // The update's figures stand, or it changes nothing.
    const Value& stat = platform::at(update, "stat");
    if (stat.is_object()) {
      Figures f(stat);
      for (const auto& [key, value] : stat.items()) f.real(key, Range { "stat", 0, 1e9, false }, 0);
      if (!f.ok()) return shell().showMessage(f.refusal());
      m_fighters[side]->updateStats(stat);
    }
    const pvp::Fighter& fighter = m_fighters[side]->fighter();
    Value live = Value::object();
    for (const auto& [key, value] : fighter.stat) live[key] = value;
    if (const Value& given = platform::at(update, "liveStats"); given.is_object()) live.update(given);
    m_effects[side]->updateLiveStats(live);
    if (const Value& buffs = platform::at(update, "activeBuffs"); buffs.is_array())
      m_effects[side]->updateEffectsFromArray(buffs);
    drawSide(side);
  }
}

void Battle::onEnded(const Value& record) {
  const Typed<pvp::BattleEnd> got = pvp::readBattleEnd(record);
  m_lobby->spectatorMode = false;
  if (!got) {
    part<TextField>("statusTxt")->setText(got.refusal());
  } else {
    std::string winner = "?";
    for (Side side : { Player, Enemy })
      if (m_fighters[side] && got->winner == m_ids[side]) winner = m_fighters[side]->getName();
    part<TextField>("statusTxt")->setText(winner + " wins");
  }
  // The result panel follows once the battle's last animation has played; it reads the record itself.
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  if (!handler) return;
  main* shellOf = &shell();
  const bool fought = !m_start.spectator;
  handler->onBattleEnded(shell().runtime(), [shellOf, record, fought]() -> std::shared_ptr<PvPBattleHandler::Result> {
    shellOf->loading(false);
    if (PvP* lobby = PvPBattleManager::PVP()) lobby->spectatorMode = false;
    auto panel = std::make_shared<BattleResult>(*shellOf);
    panel->setResultData(record, fought);
    if (auto host = shellOf->loader()) host->addChild(panel);
    return panel;
  });
}

void Battle::leave() {
  if (m_lobby->spectatorMode) return m_lobby->leaveSpectatorMode();
  if (!m_start.spectator)
    PvPSocket::getInstance()->emit(pvp::event::ACTION_RUN, { Value { { "battle_id", m_start.battleId } } });
  PvPBattleManager::endBattle();
}

void Battle::teardown() {
  auto socket = PvPSocket::getInstance();
  for (PvPSocket::Id id : m_subscriptions) socket->off(id);
  m_subscriptions.clear();
  for (auto& button : m_effects)
    if (button) button->destroy();
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
  for (auto& fighter : m_fighters)
    if (fighter) fighter->destroy();
}

}  // namespace dw::multiplayer
