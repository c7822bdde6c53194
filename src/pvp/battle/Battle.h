#pragma once
// The PvP battle screen, "yoq.duskwarden.multiplayer.battle.Battle". It fetches both fighters from the PvP server
// ("Battle.getPlayerInfo", the player side's first, then the enemy side's), shows them with their effect tooltips, then
// tells the server it is ready ("Battle.readyToFight" for each fighter, or "Battle.spectator.ready" when watching).
// From then on it shows the turns the server decides:
//   - "Battle.startAttackBar": the agility bar's heads move where the record puts them, and the line says whose turn
//     it is; a bar that names no turn is raced here and its winner reported ("Battle.ambush").
//   - "Battle.action.ambush": the turn starts: on the player's own turn the action bar and the turn timer, on any
//     other the timer alone. The player chooses a jutsu ("Battle.action.skill"), the weapon, a charge or the skip; the
//     timer running out on the player's own turn skips it ("Battle.action.dodge"), on another's it says so
//     ("Battle.action.timeout").
//   - each act ("Battle.action.weapon", ".skill", ".charge", ".dodge", ".scroll", ".pet", ".run") plays on the two
//     fighters in the order it came: a jutsu's clip through the shared skill driver, a weapon attack or a charge on
//     the body; at the hit the targets play their hit (or dodge), the act's figures land (HP and CP with their bars,
//     effects) and its texts rise over the units. Once the act has been shown, "Battle.action.finished" reports it
//     (PvPBattleHandler). A refused act (`error`) is told to its player, whose bar and timer come back.
//   - "Battle.updateInfo" updates a unit's figures, effects, cooldowns and the background; it waits for the act being
//     shown, and one of a turn's start waits for that turn's first act.
//   - "Battle.action.skip" ends a turn unplayed, "Conversation.battle.newMessage" adds a line to the battle chat
//     (fighters and live spectators write in it), "Battle.spectator.count" counts the spectators, and "Battle.ended"
//     names the winner once the acts have been shown.
// A row the screen cannot use changes nothing and says so (its figures' refusal as a message, or a log line).
// The leave button runs from the battle ("Battle.action.run") or leaves spectating; either way the battle is torn down
// back to the lobby (PvPBattleManager::destroyBattle). A live battle whose connection closes says so
// (the lobby's PvP::DISCONNECTED_NOTICE) on its status and in a notice; its leave button is the way back.
//
// Sides: the host fights on the player side; the other fighter puts its own id (the enemy id) there; a spectator, and
// a replay, see the host on the player side, and neither has turns of its own.
//
// Art: "yoq.duskwarden.multiplayer.battle.Battle" (fixtures/art/PvP.cpp): bgHolder (the stage's background, loaded as
// the battle opens), player and enemy (nameTxt, lvlTxt, hpTxt, cpTxt, hpBar, cpBar, effectsHolder, bodyHolder,
// skillHolder), atbBar.holder, turnTimerMc.txt, actionBar (skill_0..skill_7 with holder and cdTxt, btnAttack,
// btnCharge, btnDodge), chatBoxMc (outputMc.txt, chatInputMc), statusTxt, spectatorTxt, btn_leave, textLayer.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "shell/Screen.h"

namespace dw {

class EffectsTooltipButton;
class FloatingTexts;
class OutfitManager;
class PvP;

namespace multiplayer {

class AgilityBar;
class CharacterManager;
class CharacterModel;
class PvPSkillHandler;

class Battle : public Screen {
 public:
  static constexpr std::string_view NAME = "yoq.duskwarden.multiplayer.battle.Battle";
  static constexpr std::string_view LOADING = "Loading fighters...";
  static constexpr std::string_view READY = "Ready to fight";
  static constexpr std::string_view WATCHING = "Watching";
  static constexpr std::string_view YOUR_TURN = "Your turn";
  static constexpr std::string_view SKIPPED = "Skipped Turn";
  static constexpr std::string_view CHARGED = "charged CP";
  static constexpr std::string_view FLED = "fled the battle";
  static constexpr std::string_view CHAT_HEADER = "Battle Chat:\n";
  static constexpr size_t CHAT_LINES = 25;
  static constexpr int TURN_SECONDS = 20;
  static constexpr int SKILL_SLOTS = 8;
  // An act whose clip never reaches its end is ended after this long, so that the battle goes on.
  static constexpr int64_t ACT_LIMIT_MS = 12'000;
  // An act with nothing to play (a skip, an item, a pet's) is shown this long before it is reported.
  static constexpr int64_t SHORT_ACT_MS = 600;
  // The texts over a fighter start this far below its holder, so that they rise over its head and stop short of the
  // plates above.
  static constexpr double TEXT_DROP = 120;

  enum Side { Player = 0, Enemy = 1 };

  Battle(main& shell, PvP& lobby, pvp::BattleStart start, bool isHost);
  ~Battle() override;

  const pvp::BattleStart& start() const { return m_start; }
  int64_t idOf(Side side) const { return m_ids[side]; }
  const std::shared_ptr<CharacterManager>& fighter(Side side) const { return m_fighters[side]; }
  const std::shared_ptr<EffectsTooltipButton>& effects(Side side) const { return m_effects[side]; }
  bool ready() const { return m_fighters[Player] && m_fighters[Enemy]; }
  // The fighter's HP and CP as the screen shows them.
  double hpOf(Side side) const;
  double cpOf(Side side) const;

  // The turn as the screen holds it: whose it is ("" before the first), whether the action bar is offered, the
  // seconds the timer shows, and the acts shown or waiting.
  const std::string& turnUnit() const { return m_turnUnit; }
  bool ownTurn() const { return m_ownTurn; }
  int secondsLeft() const { return m_secondsLeft; }
  size_t actsShown() const { return m_actsShown; }
  bool actPlaying() const { return m_act.has_value(); }
  const AgilityBar* agilityBar() const { return m_bar.get(); }
  // The skill id of each filled jutsu slot and its cooldown.
  const std::vector<std::string>& skills() const { return m_skills; }
  int64_t cooldownOf(std::string_view skillId) const;
  const std::vector<std::string>& chatLines() const { return m_chat; }

  void leave();

 private:
  class TextHost;
  friend class TextHost;

  // --- set-up -------------------------------------------------------------------------------------------------
  void showStage(const std::string& stage);
  void ask(Side side);
  void onPlayerInfo(const platform::Value& record);
  void drawSide(Side side);
  void drawFigures(Side side);
  void makeBody(Side side);
  void fillActionBar();
  void drawCooldowns();
  std::string sidePath(Side side, std::string_view part) const;
  // The side of a unit id (a fighter's id, or its pet's), none for a unit of no side.
  std::optional<Side> sideOf(std::string_view unit) const;
  // The side of a unit whose fighter stands; none for another unit, which the log names as left out: "<what> of
  // unit <unit>", under the handler's name.
  std::optional<Side> fighterSide(std::string_view unit, const char* handler, const std::string& what) const;
  std::string team(Side side) const { return side == Player ? "player" : "enemy"; }
  bool watching() const;

  // --- the turn -----------------------------------------------------------------------------------------------
  void onAttackBar(const platform::Value& record);
  void onTurn(const platform::Value& record);
  void onSkip(const platform::Value& record);
  void startTimer(int seconds);
  void endTimer();
  void tick();
  void offerActions(bool on);
  void choose(const char* event, const platform::Value& extra = platform::Value::object());
  void onSkillSlot(int slot);

  // --- acts ---------------------------------------------------------------------------------------------------
  void onAct(const std::string& kind, const platform::Value& record);
  void play(pvp::Act act);
  void playSkill();
  void onSkillLoaded(const std::shared_ptr<platform::display::MovieClip>& clip);
  void playWeapon();
  void playCharge();
  // The act's results land: the targets' hit or dodge, the figures, the effects and the rising texts (once).
  void land();
  // The act on screen ends: results landed, bodies back, the clip let go (the handler's onAnimationDone).
  void endAct();
  void finishAct();
  // The act's skill driver destroyed and its clip taken off the stage.
  void dropSkill();
  void flyOver(Side side, std::string_view text, std::optional<uint32_t> color = std::nullopt);
  void flyOverlays(const std::vector<pvp::Overlay>& overlays);
  void applyStats(std::string_view unit, const pvp::Stats& stat, const platform::Value& activeBuffs);

  // --- updates, chat, end -------------------------------------------------------------------------------------
  void onUpdate(const platform::Value& record);
  void apply(const pvp::Update& update);
  void releaseTurnStart();
  void onChat(const platform::Value& record);
  void onChatKey(uint32_t charCode);
  void drawChat();
  void onEnded(const platform::Value& record);
  void teardown() override;

  PvP* m_lobby;
  pvp::BattleStart m_start;
  bool m_isHost;
  std::array<int64_t, 2> m_ids {};
  std::array<std::shared_ptr<CharacterManager>, 2> m_fighters;
  std::array<std::shared_ptr<CharacterModel>, 2> m_models;
  std::array<std::shared_ptr<EffectsTooltipButton>, 2> m_effects;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  int m_asking { -1 };
  std::vector<PvPSocket::Id> m_subscriptions;

  std::unique_ptr<AgilityBar> m_bar;
  std::shared_ptr<TextHost> m_textHost;
  // Where the texts over each fighter start, in the text layer's space (the holders stand inside the plates).
  std::array<platform::display::DisplayObjectPtr, 2> m_textAnchors;
  std::shared_ptr<FloatingTexts> m_texts;
  std::vector<std::string> m_skills;
  std::vector<std::pair<std::string, int64_t>> m_cooldowns;
  std::string m_turnUnit;
  bool m_ownTurn { false };
  int m_secondsLeft { 0 };
  uint64_t m_timer { 0 };

  // The act being shown, whether its results have landed, its skill clip and driver, and its time limit.
  std::optional<pvp::Act> m_act;
  bool m_landed { false };
  std::shared_ptr<PvPSkillHandler> m_skill;
  std::shared_ptr<platform::display::MovieClip> m_skillClip;
  uint64_t m_actLimit { 0 };
  uint64_t m_actSerial { 0 };
  size_t m_actsShown { 0 };
  // Updates of the next turn's start, held until its first act (or the end).
  std::vector<pvp::Update> m_turnStart;

  std::vector<std::string> m_chat;
  bool m_ended { false };
};

}  // namespace multiplayer
}  // namespace dw
