#pragma once
// The pet a character brings into a PvE battle: a unit of its own in the pet holder of its owner's slot
// ("charPetMc_" or "enemyPetMc_" + slot), with its own health and effects for the side "player_pet" or "enemy_pet",
// taking turns on the agility bar and attacking by a random pick among its usable attacks. Its body comes from the
// movie "pets/<pet_swf>" (the clip named after the movie id, its head "pet_head"; placeholder art in
// fixtures/art/UnitMovies.cpp). getPlayerTeam answers the owner's side.
//
// A turn with no usable attack, or whose target stays asleep for more than twenty draws, passes (the bar runs on).
// A movie that does not load or has no body leaves the pet out of the battle; its owner fights on.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Combat/Combatant.h"
#include "Combat/UnitMovieLoad.h"
#include "Combat/base/PetModelBase.h"
#include "platform/value/Value.h"

namespace dw {

class Battle;

class PetModel : public Combatant, public PetModelBase {
 public:
  static constexpr const char* FOLDER = "pets/";
  static constexpr int32_t MAX_SLEEP_TRIES = 20;

  static std::shared_ptr<PetModel> create(std::string team, int32_t slot, std::string petSwf, platform::Value petData);
  ~PetModel() override;

  platform::Value pet_data;
  // The effect rows of an attack as the battle's dispatch takes them: random rows drawn, "full_critical" taken out.
  platform::Value resolveRiftPetEffects(const platform::Value& effects);
  static platform::Value buildRiftRandomEffect(const platform::Value& source, const std::string& id, size_t index,
                                               std::string_view amountField);
  static platform::Value fillPetEffectRouting(const platform::Value& row);
  // The battle fields written into the catalogue copy (level, HP, CP, agility, team and slot, availability).
  void fillBattleFields();

  platform::display::DisplayObjectPtr getPetHolder() const;
  void onPetLoaded(const std::shared_ptr<const platform::movie::Movie>& movie);
  bool placed() const { return m_placed; }

  // --- contract ---------------------------------------------------------------------------------------------------
  void getAttack() override { getAttack(true, 0); }
  // The attack row chosen, where the pet's record holds it (read it before the record changes), or null when the
  // turn passed.
  const platform::Value& getAttack(bool countDown, int32_t tries);
  void handleChaos() override;
  void viceRapidCooldown(int32_t turns, std::string_view text) override;
  void randomOblivion(int32_t turns, std::string_view text, int32_t tries = 0) override;
  void resetCooldowns(int32_t tries = 0);
  double getAgility() override { return platform::getNumber(pet_info, "pet_agility"); }
  platform::display::DisplayObjectPtr getHead() override { return object_head; }
  int32_t getLevel() override { return platform::getInt(pet_info, "pet_level"); }
  int32_t getAccuracy() override { return chanceStat("pet_accuracy", "accuracy"); }
  int32_t getDodgeRate() override { return chanceStat("pet_dodge", "dodge"); }
  int32_t getCriticalChance() override { return chanceStat("pet_critical", "critical"); }
  double getPurify() override { return chanceStat("pet_purify", "purify"); }
  int32_t getCombustionChance() override { return chanceStat("pet_combustion", "combustion"); }
  int32_t getReactiveForce() override { return 0; }
  bool isPet() const override { return true; }
  bool isCharacter() const override { return false; }
  std::string getPlayerTeam() const override { return PetModelBase::getPlayerTeam(); }
  int32_t getPlayerNumber() const override { return PetModelBase::getPlayerNumber(); }
  void playAnimation(std::string_view label) override { PetModelBase::playAnimation(label); }
  void gotoStandby() override { PetModelBase::standByFrameEnd(); }

  void standByFrameEnd() override { PetModelBase::standByFrameEnd(); }
  void attackHit() override;
  void attackFinish() override;
  void dodgeFrame() override { PetModelBase::dodgeFrame(); }
  void attackedFrame() override { PetModelBase::attackedFrame(); }
  void deadFrame() override { PetModelBase::deadFrame(); }
  void addFullScreen() override;
  void removeFullScreen() override;

  std::vector<int32_t>& cooldowns() { return m_cooldowns; }
  void destroy() override;

 private:
  PetModel(std::string team, int32_t slot, std::string petSwf, platform::Value petData);
  void start();
  int32_t chanceStat(std::string_view field, std::string_view stat) const;
  bool usable(size_t index) const;
  void showText(std::string_view text);
  std::string petTeam() const { return pet_team == "player" ? "player_pet" : "enemy_pet"; }
  std::shared_ptr<Battle> battle() const;

  std::vector<int32_t> m_cooldowns;
  std::unique_ptr<UnitMovieLoad> m_load;
  std::shared_ptr<platform::display::Sprite> m_bodySlot;
  bool m_placed { false };
  bool m_destroyed { false };
};

}  // namespace dw
