/*
 * Builds the battle screen and turns the server's socket events into what it shows: fighters,
 * figures, effects, chat and the result. The constructor lays out the art, subscribes to the
 * events and asks for the player side's fighter; that answer leads to the request for the enemy's,
 * and the second answer reports readiness. Records are parsed by the pvp readers, which yield
 * either a usable value or a refusal text to display. Updates wait behind the running animation
 * through the shared battle handler, so figures do not change ahead of the act on screen.
 * Per-fighter state sits in arrays indexed by Side, and sideOf maps a record's unit id to that
 * index. teardown cuts the subscriptions and the handler's callback before it destroys the objects
 * they use.
 */
#include "pvp/battle/Battle.h"

#include <algorithm>

#include "Combat/EffectsTooltipButton.h"
#include "Combat/FloatingTexts.h"
#include "Combat/HealthDisplay.h"
#include "Combat/base/CharacterModelBase.h"
#include "Managers/OutfitManager.h"
#include "Managers/PvPBattleManager.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweener.h"
#include "pvp/BattleResult.h"
#include "pvp/PvP.h"
#include "pvp/StageBackground.h"
#include "pvp/battle/AgilityBar.h"
#include "pvp/battle/CharacterManager.h"
#include "pvp/battle/CharacterModel.h"
#include "pvp/battle/PvPSkillHandler.h"
#include "shell/main.h"

namespace dw::multiplayer {

using platform::SocketIoEvent;
using platform::display::KeyboardEvent;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "bgHolder", Screen::Holder, Screen::REQUIRED },
  { "player.nameTxt", Screen::Text, Screen::REQUIRED },
  { "player.lvlTxt", Screen::Text, Screen::REQUIRED },
  { "player.hpTxt", Screen::Text, Screen::REQUIRED },
  { "player.cpTxt", Screen::Text, Screen::REQUIRED },
  { "player.hpBar", Screen::Object, Screen::REQUIRED },
  { "player.cpBar", Screen::Object, Screen::REQUIRED },
  { "player.effectsHolder", Screen::Holder, Screen::REQUIRED },
  { "player.bodyHolder", Screen::Holder, Screen::REQUIRED },
  { "player.skillHolder", Screen::Holder, Screen::REQUIRED },
  { "enemy.nameTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.lvlTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.hpTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.cpTxt", Screen::Text, Screen::REQUIRED },
  { "enemy.hpBar", Screen::Object, Screen::REQUIRED },
  { "enemy.cpBar", Screen::Object, Screen::REQUIRED },
  { "enemy.effectsHolder", Screen::Holder, Screen::REQUIRED },
  { "enemy.bodyHolder", Screen::Holder, Screen::REQUIRED },
  { "enemy.skillHolder", Screen::Holder, Screen::REQUIRED },
  { "atbBar.holder", Screen::Holder, Screen::REQUIRED },
  { "turnTimerMc", Screen::Object, Screen::REQUIRED },
  { "turnTimerMc.txt", Screen::Text, Screen::REQUIRED },
  { "actionBar", Screen::Holder, Screen::REQUIRED },
  { "actionBar.btnAttack", Screen::Object, Screen::REQUIRED },
  { "actionBar.btnCharge", Screen::Object, Screen::REQUIRED },
  { "actionBar.btnDodge", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.outputMc.txt", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.chatInputMc", Screen::Text, Screen::REQUIRED },
  { "statusTxt", Screen::Text, Screen::REQUIRED },
  { "spectatorTxt", Screen::Text, Screen::REQUIRED },
  { "btn_leave", Screen::Object, Screen::REQUIRED },
  { "textLayer", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Battle::NAME, PARTS);

constexpr uint32_t ENTER = 13;

std::string whole(double figure) { return platform::numberToString(platform::cut(figure)); }

}  // namespace

// The screen as the rising texts' host: the fighters' holders, the text layer over everything, the art's text clips.
class Battle::TextHost : public FloatingTextHost {
 public:
  explicit TextHost(Battle& battle) : m_battle(&battle) {}
  // Cuts the link to the battle at teardown. The lookups below test the pointer, so a text that
  // outlives the screen gets null instead of reaching a destroyed battle.
  void forget() { m_battle = nullptr; }

  DisplayObjectPtr getObjectHolder(std::string_view team, int) const override {
    if (!m_battle) return nullptr;
    // The first six characters decide, so "player" and a longer name such as "player_pet" both
    // give the player's anchor; any other team, "enemy" included, gives the enemy's.
    return m_battle->m_textAnchors[team.substr(0, 6) == "player" ? Player : Enemy];
  }
  DisplayObjectContainer* textLayer() override {
    return m_battle ? m_battle->part<DisplayObjectContainer>("textLayer").get() : nullptr;
  }
  bool showsInterface() const override { return m_battle != nullptr; }
  std::string attackerType() const override { return ""; }
  DisplayObjectPtr makeTextClip(std::string_view className) override {
    return m_battle ? m_battle->shell().makeArt(std::string(className)) : nullptr;
  }

 private:
  // Not owned; null once forget() has run.
  Battle* m_battle;
};

// The lobby is kept as a plain pointer and used until the battle ends, so it must outlive this
// screen.
Battle::Battle(main& shell, PvP& lobby, pvp::BattleStart start, bool isHost)
    : Screen(shell, NAME, PARTS), m_lobby(&lobby), m_start(std::move(start)), m_isHost(isHost) {
  // With host 7 and enemy 9, the host and a spectator get Player = 7 and Enemy = 9, while the
  // other fighter gets Player = 9 and Enemy = 7. The ids must be set before anything calls sideOf.
  const bool hostSide = m_start.spectator || m_isHost;
  m_ids[Player] = hostSide ? m_start.hostId : m_start.enemyId;
  m_ids[Enemy] = hostSide ? m_start.enemyId : m_start.hostId;
  showStage(m_start.background);
  part<TextField>("statusTxt")->setText(LOADING);
  part<TextField>("spectatorTxt")->setText("");
  part<TextField>("turnTimerMc.txt")->setText("");
  part("turnTimerMc")->setVisible(false);
  part("actionBar")->setVisible(false);
  for (Side side : { Player, Enemy }) {
    auto button = std::make_shared<EffectsTooltipButton>();
    // True for the player side of a battle being fought; false for the opponent, and for both
    // sides when spectating.
    button->showStats = side == Player && !m_start.spectator;
    part<DisplayObjectContainer>(sidePath(side, "effectsHolder"))->addChild(button);
    m_effects[side] = button;
    // The bars start empty and get their real scale from drawFigures once the fighter has arrived.
    part(sidePath(side, "hpBar"))->setScaleX(0);
    part(sidePath(side, "cpBar"))->setScaleX(0);
  }
  auto layer = part<DisplayObjectContainer>("textLayer");
  for (Side side : { Player, Enemy }) {
    // The body holders and the text layer lie in different containers, so the holder's origin goes
    // through stage coordinates into the layer's own space. An origin that lands at y = 200 there
    // puts the anchor at 320, since y grows downwards.
    const auto at = layer->globalToLocal(part(sidePath(side, "bodyHolder"))->localToGlobal({ 0, 0 }));
    m_textAnchors[side] = std::make_shared<platform::display::Sprite>();
    m_textAnchors[side]->setPosition(at.x, at.y + TEXT_DROP);
  }
  // Made after the anchors it hands out and before the texts that use it.
  m_textHost = std::make_shared<TextHost>(*this);
  m_texts = FloatingTexts::create(m_textHost, &shell.runtime());
  m_texts->init();
  m_bar = std::make_unique<AgilityBar>(
      part<DisplayObjectContainer>("atbBar.holder"),
      [this](const std::string& unit) -> DisplayObjectPtr {
        const auto side = sideOf(unit);
        // The explicit this-> is needed: the constructor's parameter named shell hides the method,
        // and the lambda does not capture that parameter.
        auto head = std::dynamic_pointer_cast<DisplayObjectContainer>(this->shell().makeArt("CharHead"));
        // A pet, a unit of no side, or a fighter who has not arrived yet keeps the plain head. The
        // pet test matters because sideOf maps a pet to its owner's side, whose hair and face it
        // would otherwise wear.
        if (!side || !head || !m_fighters[*side] || unit.find("_pet") != std::string::npos) return head;
        const CharacterManager& f = *m_fighters[*side];
        auto outfit = OutfitManager::create(false);
        outfit->fillHead(head, std::string(f.getHair()), std::string(f.getFace()), f.getHairColor(), f.getSkinColor());
        // Kept so that teardown can destroy it; one is added for each head dressed here.
        m_outfits.push_back(outfit);
        return head;
      },
      [this](const std::string& unit) { return sideOf(unit) == Player; }, m_start.spectator,
      platform::Tweener::shared());
  // The battle's own acts end here, however the handler hears of their end.
  if (auto handler = PvPBattleManager::BATTLE_HANDLER) handler->onAnimationDone = guard([this] { endAct(); });

  auto socket = PvPSocket::getInstance();
  // Subscribes a handler to the event's first argument and records the subscription's id, which
  // teardown needs to remove it. The function is moved into the stored callback, as that lives on
  // after the constructor returns.
  auto on = [&](const char* event, std::function<void(const Value&)> f) {
    m_subscriptions.push_back(socket->on(event, guard([f = std::move(f)](const SocketIoEvent& e) { f(e.arg(0)); })));
  };
  on(pvp::event::GET_PLAYER_INFO, [this](const Value& v) { onPlayerInfo(v); });
  on(pvp::event::UPDATE_INFO, [this](const Value& v) { onUpdate(v); });
  on(pvp::event::START_ATTACK_BAR, [this](const Value& v) { onAttackBar(v); });
  on(pvp::event::ACTION_AMBUSH, [this](const Value& v) { onTurn(v); });
  on(pvp::event::ACTION_SKIP, [this](const Value& v) { onSkip(v); });
  for (const char* event :
       { pvp::event::ACTION_WEAPON, pvp::event::ACTION_SKILL, pvp::event::ACTION_CHARGE, pvp::event::ACTION_DODGE,
         pvp::event::ACTION_RUN, pvp::event::ACTION_SCROLL, pvp::event::ACTION_PET }) {
    // One handler serves all these events, so the kind is worked out here for each and captured by
    // value.
    const std::string kind = pvp::actKind(event);
    on(event, [this, kind](const Value& v) { onAct(kind, v); });
  }
  on(pvp::event::BATTLE_MESSAGE, [this](const Value& v) { onChat(v); });
  on(pvp::event::SPECTATOR_COUNT, [this](const Value& v) {
    // The count comes as a bare value, so it is wrapped under a key for Figures to check its
    // range. A count that fails the check leaves the former text standing.
    const Value record { { "n", v } };
    Figures f(record);
    const int64_t n = f.get("n", pvp::ranges::players, 0);
    if (f.ok()) part<TextField>("spectatorTxt")->setText("Spectators: " + std::to_string(n));
  });
  on(pvp::event::BATTLE_ENDED, [this](const Value& v) { onEnded(v); });
  // A battle played live cannot go on without its connection: the player is told, and the leave button leads back to
  // the lobby, which offers to reconnect. A replay plays without it.
  m_subscriptions.push_back(socket->onDisconnect(guard([this](const std::string&) {
    if (PvPSocket::getInstance()->replay()) return;
    Log::warning(this, "disconnect", "the PvP connection closed during the battle");
    endTimer();
    offerActions(false);
    this->shell().loading(false);
    part<TextField>("statusTxt")->setText(PvP::DISCONNECTED_NOTICE);
    this->shell().getNotice(PvP::DISCONNECTED_NOTICE);
  })));
  wire("btn_leave", [this] { leave(); });
  wire("actionBar.btnAttack", [this] { choose(pvp::event::ACTION_WEAPON); });
  wire("actionBar.btnCharge", [this] { choose(pvp::event::ACTION_CHARGE); });
  wire("actionBar.btnDodge", [this] { choose(pvp::event::ACTION_DODGE); });
  for (int i = 0; i < SKILL_SLOTS; ++i) {
    const std::string slot = "actionBar.skill_" + std::to_string(i);
    // The slots are not among the required PARTS, so a missing clip is simply passed over. Those
    // present stay hidden at first, and each click handler keeps its own copy of the index.
    if (auto clip = childAt(slot)) {
      clip->setVisible(false);
      wire(clip, [this, i] { onSkillSlot(i); });
    }
  }
  // Only the fighters and the spectators of a live battle write in its chat.
  auto input = part<TextField>("chatBoxMc.chatInputMc");
  input->setText("");
  input->setVisible(!socket->replay());
  events().addListener(input, KeyboardEvent::KEY_UP, guard([this](platform::display::Event& e) {
                         // An event of another type is passed on as code 0, which onChatKey
                         // ignores.
                         auto* key = dynamic_cast<KeyboardEvent*>(&e);
                         onChatKey(key ? key->charCode : 0);
                       }));
  drawChat();
  // Comes last, when the answer's handler is subscribed and the parts it draws into are set up.
  ask(Player);
}

// Defined here because the header only forward-declares AgilityBar, and destroying the unique_ptr
// to it needs the complete type.
Battle::~Battle() = default;

// Gives the art path of a side's part: Enemy with "hpBar" becomes "enemy.hpBar".
std::string Battle::sidePath(Side side, std::string_view name) const {
  return std::string(side == Player ? "player." : "enemy.") + std::string(name);
}

std::optional<Battle::Side> Battle::sideOf(std::string_view unit) const {
  for (Side side : { Player, Enemy }) {
    const std::string id = std::to_string(m_ids[side]);
    // The whole id is compared, not a prefix: for id 12, "12" and "12_pet" match but "123" does
    // not. An empty unit matches neither side.
    if (unit == id || unit == id + "_pet") return side;
  }
  return std::nullopt;
}

std::optional<Battle::Side> Battle::fighterSide(std::string_view unit, const char* handler,
                                                const std::string& what) const {
  const auto side = sideOf(unit);
  if (side && m_fighters[*side]) return side;
  Log::warning(this, handler, what + " of unit " + std::string(unit) + ", who is in no side, is left out");
  return std::nullopt;
}

bool Battle::watching() const { return m_start.spectator; }

// Gives 0 until the side's fighter has arrived, so it may be called at any time; the same holds
// for cpOf.
double Battle::hpOf(Side side) const {
  return m_fighters[side] ? m_fighters[side]->fighter().statOf("hp", m_fighters[side]->getMaxHP()) : 0;
}

double Battle::cpOf(Side side) const {
  return m_fighters[side] ? m_fighters[side]->fighter().statOf("cp", m_fighters[side]->getMaxCP()) : 0;
}

void Battle::showStage(const std::string& stage) {
  pvp::loadStage(shell(), stage, guard([this](const DisplayObjectPtr& clip) {
                   // Without a clip the former background stays. The holder is emptied only once
                   // the new clip is in hand, so it does not stand empty while the stage loads.
                   if (!clip) return;
                   auto holder = part<DisplayObjectContainer>("bgHolder");
                   clip->setWidth(clip->width() + pvp::STAGE_WIDEN);
                   holder->removeChildren();
                   holder->addChild(clip);
                 }));
}

// --- the fighters --------------------------------------------------------------------------------------------------

void Battle::ask(Side side) {
  // onPlayerInfo assigns the answer to the side remembered here and does not look for an id in the
  // record. Requests must therefore go one at a time; two open at once would mix up the sides.
  m_asking = side;
  PvPSocket::getInstance()->emit(pvp::event::GET_PLAYER_INFO,
                                 { Value { { "battle_id", m_start.battleId }, { "char_id", m_ids[side] } } });
}

void Battle::onPlayerInfo(const Value& record) {
  // No request is open, as after both fighters have arrived or one was refused: a repeated answer
  // must not replace a fighter in the middle of the battle.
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
  // Must be set before the two calls below, which dereference it without a check.
  m_fighters[side] = std::make_shared<CharacterManager>(*got);
  drawSide(side);
  makeBody(side);
  // The first answer ends here with the second request; everything below runs once, when both
  // fighters stand.
  if (side == Player) return ask(Enemy);
  m_asking = -1;
  shell().loading(false);
  auto socket = PvPSocket::getInstance();
  if (m_start.spectator) {
    // This message names its key battleId, where the fighters' messages use battle_id.
    socket->emit(pvp::event::SPECTATOR_READY, { Value { { "battleId", m_start.battleId } } });
    part<TextField>("statusTxt")->setText(WATCHING);
    return;
  }
  // Each fighter's client reports both sides, naming the teams from its own view: with host 7 and
  // enemy 9, the host's client sends 7 as "player" and the other client sends 9 as "player".
  fillActionBar();
  for (Side s : { Player, Enemy })
    socket->emit(pvp::event::READY_TO_FIGHT, { Value { { "battle_id", m_start.battleId },
                                                       { "char_id", m_ids[s] },
                                                       { "team", s == Player ? "player" : "enemy" },
                                                       { "num", 0 } } });
  part<TextField>("statusTxt")->setText(READY);
}

void Battle::drawSide(Side side) {
  // The side's fighter must be set; drawFigures below needs the same.
  const pvp::Fighter& f = m_fighters[side]->fighter();
  part<TextField>(sidePath(side, "nameTxt"))->setText(f.name);
  part<TextField>(sidePath(side, "lvlTxt"))->setText("Lv " + std::to_string(f.level));
  drawFigures(side);
}

void Battle::drawFigures(Side side) {
  const CharacterManager& c = *m_fighters[side];
  const pvp::Fighter& f = c.fighter();
  const double hp = hpOf(side), cp = cpOf(side);
  part<TextField>(sidePath(side, "hpTxt"))->setText("HP " + whole(hp) + "/" + whole(c.getMaxHP()));
  part<TextField>(sidePath(side, "cpTxt"))->setText("CP " + whole(cp) + "/" + whole(c.getMaxCP()));
  // The bars stay on their tracks whatever a record holds.
  auto bar = [](double value, double maximum) { return std::clamp(HealthDisplay::barScale(value, maximum), 0.0, 1.0); };
  part(sidePath(side, "hpBar"))->setScaleX(bar(hp, c.getMaxHP()));
  part(sidePath(side, "cpBar"))->setScaleX(bar(cp, c.getMaxCP()));
  // The tooltip's live stats are handed over anew from the fighter's own on each draw. Temporary
  // values, such as those apply() lays over them, must therefore be sent after this call.
  Value live = Value::object();
  for (const auto& [key, value] : f.stat) live[key] = value;
  m_effects[side]->updateLiveStats(live);
}

void Battle::makeBody(Side side) {
  auto holder = part<DisplayObjectContainer>(sidePath(side, "bodyHolder"));
  // The old model goes first, so the method can be called again to rebuild a body.
  if (m_models[side]) m_models[side]->destroy();
  holder->removeChildren();
  auto body = std::dynamic_pointer_cast<platform::display::MovieClip>(shell().makeArt(CharacterModelBase::BODY_CLASS));
  m_models[side] = std::make_shared<CharacterModel>(body, team(side), *m_fighters[side]);
  holder->addChild(m_models[side]->body());
  // The fighter refers to the same clip as the model, so it has to be told again whenever the body
  // is rebuilt.
  m_fighters[side]->setModel(m_models[side]->body());
}

// --- updates -------------------------------------------------------------------------------------------------------

void Battle::onUpdate(const Value& record) {
  const Typed<pvp::Update> got = pvp::readUpdate(record);
  // A refused update changes nothing on the screen.
  if (!got) return shell().showMessage(got.refusal());
  pvp::Update update = *got;
  // An empty unit is let through, since an update may carry just a background, overlays or a list
  // of stats.
  if (!update.unit.empty() && !sideOf(update.unit)) {
    Log::warning(this, "updateInfo", "an update of unit " + update.unit + ", who is in no side, is left out");
    return;
  }
  // One of the next turn's start waits for that turn's first act; any other for the act being shown.
  if (update.turnStart) {
    m_turnStart.push_back(std::move(update));
    return;
  }
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  // Without a handler there is no animation to wait for, so the update lands at once.
  if (!handler) return apply(update);
  // The update is captured by value because the callback may run after this method has returned.
  handler->whenAnimationDone(guard([this, update] { apply(update); }));
}

void Battle::releaseTurnStart() {
  if (m_turnStart.empty()) return;
  std::vector<pvp::Update> held;
  // Swapping empties the member before any update is applied, so each is released once even if
  // applying one leads back here. They go out in the order they came.
  held.swap(m_turnStart);
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  for (pvp::Update& update : held) {
    if (handler)
      handler->whenAnimationDone(guard([this, update] { apply(update); }));
    else
      apply(update);
  }
}

void Battle::applyStats(std::string_view unit, const pvp::Stats& stat, const Value& activeBuffs) {
  const auto side = sideOf(unit);
  // A pet's id maps to its owner's side, so without the last test a pet's figures would overwrite
  // the owner's.
  if (!side || !m_fighters[*side] || unit.find("_pet") != std::string_view::npos) return;
  // An empty stat leaves the figures as they are, and buffs that are not an array leave the
  // effects. An empty array is still passed on, so the tooltip hears that no effects are listed.
  if (!stat.empty()) {
    Value record = Value::object();
    for (const auto& [key, value] : stat) record[key] = value;
    m_fighters[*side]->updateStats(record);
  }
  if (activeBuffs.is_array()) m_effects[*side]->updateEffectsFromArray(activeBuffs);
  drawFigures(*side);
}

void Battle::apply(const pvp::Update& update) {
  if (const auto side = sideOf(update.unit); side && m_fighters[*side]) {
    // Comes before the live stats below, because it redraws the figures and with them resets the
    // tooltip.
    applyStats(update.unit, update.stat, update.activeBuffs);
    if (update.liveStats.is_object()) {
      // The live values are laid over a copy of the fighter's stats: a stat of 10 with a live
      // value of 14 reaches the tooltip as 14, while the fighter keeps 10. Stats without a live
      // value stay in the list.
      Value live = Value::object();
      for (const auto& [key, value] : m_fighters[*side]->fighter().stat) live[key] = value;
      live.update(update.liveStats);
      m_effects[*side]->updateLiveStats(live);
    }
    // Cooldowns matter for the fighter who plays on this client. Known ids are overwritten, new
    // ones appended and the rest kept: a=3, b=1 updated with a=2, c=4 gives a=2, b=1, c=4.
    if (*side == Player && !watching())
      for (const auto& cooldown : update.cooldowns) {
        auto it = std::find_if(m_cooldowns.begin(), m_cooldowns.end(),
                               [&](const auto& e) { return e.first == cooldown.first; });
        if (it == m_cooldowns.end())
          m_cooldowns.push_back(cooldown);
        else
          it->second = cooldown.second;
      }
  }
  // The second unit of the update, if named: its effects and live stats go straight to its
  // tooltip, and its HP and CP are not touched here.
  if (const auto other = sideOf(update.enemyUnit); other && m_fighters[*other]) {
    if (update.enemyActiveBuffs.is_array()) m_effects[*other]->updateEffectsFromArray(update.enemyActiveBuffs);
    if (update.enemyLiveStats.is_object()) m_effects[*other]->updateLiveStats(update.enemyLiveStats);
  }
  // Runs after the single unit's part, so where both give the same figure the list's value is the
  // one that stays.
  for (const pvp::UnitStats& u : update.stats) applyStats(u.unit, u.stat, u.activeBuffs);
  flyOverlays(update.overlays);
  // A new background wins over a reset when an update holds both; the reset returns to the stage
  // the battle opened with.
  if (!update.changeBg.empty())
    showStage(update.changeBg);
  else if (update.resetBg)
    showStage(m_start.background);
  drawCooldowns();
}

// --- chat ----------------------------------------------------------------------------------------------------------

void Battle::onChat(const Value& record) {
  const std::string line = pvp::formatLobbyMessage(record);
  if (line.empty()) {
    Log::warning(this, "battleChat", "a battle chat line that is no message is left out");
    return;
  }
  // The oldest line makes room before the new one is added, so at the limit of 25 the 26th line
  // pushes out the first and the size stays at 25.
  if (m_chat.size() >= CHAT_LINES) m_chat.erase(m_chat.begin());
  m_chat.push_back(line);
  drawChat();
}

void Battle::drawChat() {
  auto pane = part<TextField>("chatBoxMc.outputMc.txt");
  std::string text(CHAT_HEADER);
  // The header ends in its own line break, so breaks are put between the lines and not before the
  // first. With no lines the pane shows the header alone.
  for (size_t i = 0; i < m_chat.size(); ++i) text += (i ? "\n" : "") + m_chat[i];
  // Plain text: names and messages show as typed.
  pane->setText(text);
  // Set after the text, because the furthest scroll position depends on it; this keeps the newest
  // line in view.
  pane->setScrollV(pane->maxScrollV());
}

void Battle::onChatKey(uint32_t charCode) {
  if (charCode != ENTER || PvPSocket::getInstance()->replay()) return;
  auto input = part<TextField>("chatBoxMc.chatInputMc");
  if (input->text().empty()) return;
  // The line is not added to m_chat here; the chat grows through onChat, when a message event
  // arrives.
  PvPSocket::getInstance()->emit(pvp::event::BATTLE_SEND,
                                 { Value { { "message", input->text() }, { "battle_id", m_start.battleId } } });
  input->setText("");
}

// --- the end -------------------------------------------------------------------------------------------------------

void Battle::onEnded(const Value& record) {
  const Typed<pvp::BattleEnd> got = pvp::readBattleEnd(record);
  // This and the steps down to releaseTurnStart run even when the record is refused, so a battle
  // that has ended offers no more actions.
  m_lobby->spectatorMode = false;
  m_ended = true;
  endTimer();
  offerActions(false);
  // Updates still held for a next turn would otherwise not be shown, as no further act is coming.
  // They are released before the status is queued below.
  releaseTurnStart();
  std::string status;
  if (!got) {
    status = got.refusal();
  } else {
    // Stays "?" when the winner's id belongs to neither fighter on screen.
    std::string winner = "?";
    for (Side side : { Player, Enemy })
      if (m_fighters[side] && got->winner == m_ids[side]) winner = m_fighters[side]->getName();
    status = winner + " wins";
  }
  // The result panel follows once the battle's last animation has played; it reads the record itself.
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  // With no handler the status is shown at once and no result panel is made.
  if (!handler) {
    part<TextField>("statusTxt")->setText(status);
    return;
  }
  handler->whenAnimationDone(guard([this, status] { part<TextField>("statusTxt")->setText(status); }));
  // The callback below may run after this screen is gone, so it captures the shell's pointer and
  // copies of the record and the flag, and not this. For the same reason it looks the lobby up
  // again and checks it for null.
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
  // The lobby ends the spectating itself. Once onEnded has cleared spectatorMode, a spectator
  // passes on to the lines below, where the start record still keeps the client from sending a
  // run.
  if (m_lobby->spectatorMode) return m_lobby->leaveSpectatorMode();
  if (!m_start.spectator)
    PvPSocket::getInstance()->emit(pvp::event::ACTION_RUN, { Value { { "battle_id", m_start.battleId } } });
  PvPBattleManager::endBattle();
}

void Battle::teardown() {
  auto socket = PvPSocket::getInstance();
  // Removed first, so that no event reaches a battle that is half taken down.
  for (PvPSocket::Id id : m_subscriptions) socket->off(id);
  m_subscriptions.clear();
  // The handler is shared and can outlive this screen, and its callback leads into endAct.
  if (auto handler = PvPBattleManager::BATTLE_HANDLER) handler->onAnimationDone = nullptr;
  dropSkill();
  m_act.reset();
  if (m_bar) m_bar->destroy();
  if (m_texts) m_texts->destroy();
  // Follows the texts' destroy(), so the host still answers while they are being cleared.
  if (m_textHost) m_textHost->forget();
  for (auto& button : m_effects)
    if (button) button->destroy();
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
  for (auto& model : m_models)
    if (model) model->destroy();
  for (auto& fighter : m_fighters)
    if (fighter) fighter->destroy();
}

}  // namespace dw::multiplayer
