#pragma once
// The unit of an ally NPC: a computer-controlled fighter on the player's side ("npc_" and a number). Its body is
// the clip of the NPC's movie ("npcs/<id>", the class named by the identifier, its head "npc_head"; placeholder art
// in fixtures/art/UnitMovies.cpp) in a mirrored body slot of its holder. It answers the combatant contract from a
// per-battle copy of its catalogue row, draws its attack at random among those off cooldown and plays the attack's
// label, whose frame scripts report the hits and the end to the battle.
//
// Every attack ends once: at its end frame, or 8000 ms after it started (the watchdog), whichever comes first; a
// late watchdog of an earlier attack does nothing. A movie that does not load, or has no body, ends the battle's
// set-up with a notice.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/Combatant.h"
#include "Combat/UnitMovieLoad.h"
#include "platform/display/MovieClip.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

class Battle;

class NpcModel : public Combatant {
 public:
  static constexpr int64_t ATTACK_WATCHDOG_MS = 8000;
  static constexpr int64_t NEXT_SLOT_DELAY_MS = 100;
  static constexpr int32_t COOLDOWN_SLOTS = 7;
  static constexpr const char* FOLDER = "npcs/";

  static std::shared_ptr<NpcModel> create(std::string team, int32_t slot, std::string identifier);
  ~NpcModel() override;

  std::string player_team;
  int32_t player_number { 0 };
  std::string npc_holder_prefix;
  platform::Value npc_info;
  // One counter per attack index (seven at least); an attack's counter is set to its cooldown when it is used.
  std::vector<int32_t> curr_skill_cooldowns;

  // Continues the construction once the movie has come (the load calls it).
  void onNpcLoaded(const std::shared_ptr<const platform::movie::Movie>& movie);

  // --- contract ---------------------------------------------------------------------------------------------------
  double getAgility() override { return platform::getNumber(npc_info, "npc_agility"); }
  platform::display::DisplayObjectPtr getHead() override { return object_head; }
  int32_t getLevel() override { return platform::getInt(npc_info, "npc_level"); }
  int32_t getReactiveForce() override { return 0; }
  bool isNpc() const override { return true; }
  std::string getPlayerTeam() const override { return player_team; }
  int32_t getPlayerNumber() const override { return player_number; }
  int32_t getAccuracy() override { return chanceStat("npc_accuracy", "accuracy"); }
  int32_t getDodgeRate() override { return chanceStat("npc_dodge", "dodge"); }
  int32_t getCombustionChance() override { return chanceStat("npc_combustion", "combustion"); }
  int32_t getCriticalChance() override { return chanceStat("npc_critical", "critical"); }
  double getPurify() override { return chanceStat("npc_purify", "purify"); }
  void handleChaos() override;
  void getAttack() override { getAttack(true); }
  // The attack row chosen, or null when the turn passed.
  const platform::Value& getAttack(bool countDown);
  void viceRapidCooldown(int32_t turns, std::string_view text) override;
  void randomOblivion(int32_t turns, std::string_view text, int32_t tries = 0) override;
  void playAnimation(std::string_view label) override;
  void gotoStandby() override { standByFrameEnd(); }

  // Where the body stands for an attack, in the body slot's coordinates.
  void gotoAttackPos(const platform::Value& attack, int32_t targetSlot, bool multiHit);
  // The battle offset of the body for a label (EnemyModel::BATTLE_OFFSET by id@label, or by id for no label).
  void applyBattleOffset(std::string_view label);
  // The level factor of a defender of that level: round(20 + L / 2 x (1 + 0.06 L)), halves up.
  static int32_t levelFactor(int32_t level);

  // --- frame callbacks ----------------------------------------------------------------------------------------
  void standByFrameEnd() override;
  void attackHit() override;
  void attackFinish() override;
  void dodgeFrame() override { standByFrameEnd(); }
  void attackedFrame() override { standByFrameEnd(); }
  void deadFrame() override;
  bool attackFinished() const { return m_attackFinished; }

  // While an attack that buffs the master plays, the effect art of the body ("effect...Mc" children) is moved over
  // the master's body every frame (per-NPC trims in BUFF_FX_TRIM). Switching it on forgets the remembered y
  // values; switching it the same way twice changes nothing; a frame that fails tries again on the next.
  void setBuffRetarget(bool on);
  bool buffRetarget() const { return m_retarget; }
  void retargetBuffFx();
  struct Trim {
    double x { 0 }, y { 0 };
    bool hasY { false };
  };
  static Trim buffFxTrim(std::string_view identifier);

  std::shared_ptr<platform::display::MovieClip> body() const { return m_body; }
  void destroy() override;

 private:
  NpcModel(std::string team, int32_t slot, std::string identifier);
  void start();
  int32_t chanceStat(std::string_view field, std::string_view stat) const;
  void setFrameScript();
  void clearFrameScript();
  void idle();
  void showText(std::string_view text);
  std::shared_ptr<Battle> battle() const;

  std::shared_ptr<platform::display::MovieClip> m_body;
  std::shared_ptr<platform::display::Sprite> m_bodySlot;
  std::unique_ptr<UnitMovieLoad> m_load;
  std::vector<int> m_scriptFrames;
  bool m_attackFinished { true };
  uint64_t m_watchdogToken { 0 };
  platform::TimerId m_watchdog { 0 };
  bool m_destroyed { false };
  bool m_retarget { false };
  uint64_t m_retargetListener { 0 };
  std::map<std::string, double, std::less<>> m_rememberedY;
  KeptAttackEffects m_keptEffects;
};

}  // namespace dw
