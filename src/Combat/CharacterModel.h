#pragma once
// The unit of every character in a PvE battle: the signed-in player in player slot 0, recruited characters in the
// other player slots, and enemy players on the enemy side. It fetches the character's record when it is made,
// places its body (the placeholder body of the art library, "CharacterBody", fixtures/art/UnitMovies.cpp) in
// its holder, brings the character's pet, owns the character's health, effects and action bar, answers the
// combatant contract from the character's stats and gear, and, when nobody controls it, chooses its own actions
// (getAttack, CharacterModelControl.cpp).
//
// The record request:
//   - "ShadowWar.executeService" ["getEnemyInfo", [own id, session key, character id]] in a Shadow War battle,
//     "CharacterService.getInfo" [own id, session key, character id, battle mode] in every other.
//   - A fault, a give-up of the call layer, or a reply that is not a character record (a status other than 1, or
//     no `character_data`) ends the battle's set-up with a notice naming the character; nothing waits for ever and
//     no error reply is read as a record.
//   - The session key never reaches a log line or a text; a record of another player is kept without any
//     `sessionkey` it may carry.
//
// Ready: once the record has arrived and the action bar (ActionsManager, made with the unit; not for exam bodies) has
// loaded every skill movie (a bar without skills is loaded at once). Computer control acts through that bar.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/CharacterModelActions.h"
#include "Combat/Combatant.h"
#include "Combat/base/CharacterModelBase.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class Battle;
class OutfitManager;

class CharacterModel : public Combatant, public CharacterModelBase {
 public:
  static constexpr int64_t PET_NEXT_SLOT_DELAY_MS = 200;
  static constexpr int32_t MAX_TRIES = 11;

  // Makes the unit and starts its record request (a bare body for the four defaults).
  static std::shared_ptr<CharacterModel> create(std::string team = "", int32_t slot = 0, std::string identifier = "",
                                                bool forExam = false);
  ~CharacterModel() override;
  // The battle loader's makers of characters and ally NPCs (registered at start-up; tests that replaced them call
  // it again).
  static void registerMakers();

  int32_t character_id { 0 };
  bool for_exam { false };
  platform::Value defense_cfg;  // null, or the defence script of an enemy-side character
  std::vector<int32_t> random_skills;
  bool are_random_skills_set { false };
  // Every outfit builder the unit made (its body's, its heads'); destroyed with it.
  std::vector<std::shared_ptr<OutfitManager>> outfits;

  // --- the record -------------------------------------------------------------------------------------------------
  void handleCharacterData(const platform::Value& record);
  void reloadInfo() override;
  const platform::Value& characterClanData() const;
  platform::display::DisplayObjectPtr getUnitHolder() const;
  // The body slot of the holder that carries the body ("charMc"), mirrored on the player side.
  const std::shared_ptr<platform::display::Sprite>& bodySlot() const { return m_bodySlot; }
  bool recordArrived() const { return m_recordArrived; }
  // Hands the bar's skills to computer control (the action bar does when it has loaded them).
  void setActions(std::unique_ptr<CharacterActions> actions);
  CharacterActions& actions() { return *m_actions; }
  bool isActionsManagerLoaded() const override;

  // --- cooldowns, through the action bar ------------------------------------------------------------------------
  void rewindCooldown(int32_t turns, bool skills = true, bool talents = false) override;
  void reduceRandomSkillCoolDown(int32_t turns) override;
  void increaseSkillTypeCds(int32_t turns, int32_t element) override;
  void rapidGenjutusuCooldown(int32_t turns) override;
  void reduceElementSkillsCD(int32_t element, int32_t turns) override;
  void setCooldownFromEffect(int32_t turns, std::string_view text) override;
  void setSingleCooldownFromEffect(int32_t turns, std::string_view text) override;
  void viceRapidCooldown(int32_t turns, std::string_view text) override;
  void randomOblivion(int32_t turns, std::string_view text, int32_t tries = 0) override;
  int32_t getLastUsedSkillCooldown() const override;
  void reduceLastUsedSkillCooldown(int32_t turns) override;
  platform::Value getSenjutsuPassiveSkills() const override;
  bool hasSenjutsuPassive(std::string_view skillId) const override;

  // --- stats --------------------------------------------------------------------------------------------------------
  int32_t getAccuracy() override;
  int32_t getDodgeRate() override;
  int32_t getCombustionChance() override;
  int32_t getCriticalChance() override;
  double getPurify() override;
  double getAgility() override;
  int32_t getLevel() override;
  int32_t checkBlockDamage() override;
  int32_t checkIgnoreBlockDamage() override;
  bool checkConvertDamage() override;
  bool checkConvertDamageCP() override;

  // --- actions --------------------------------------------------------------------------------------------------
  void attackWithWeapon() override;
  void handleHitFrame() override;
  void weaponAttackFinished() override;
  void chargePlayer() override;
  void chargeAnimationFinished() override;
  void playAnimation(std::string_view name) override;
  void setScalingAndSaveStartingPosition() override;
  platform::display::DisplayObjectPtr getHead() override;
  // One of the four skill slots of an enemy-side character's info panel.
  void handleRandomSkill(platform::display::DisplayObject& slotClip, int32_t n);

  // --- computer control (CharacterModelControl.cpp) ---------------------------------------------------------------
  void getAttack() override { getAttack(0, -1); }
  void getAttack(int32_t tries, int32_t kind);
  void handleChaos() override;
  void handleTease() override;
  bool defenseSensorTurn() override;
  int32_t defensePosition() const { return m_defensePos; }

  // --- contract -----------------------------------------------------------------------------------------------------
  bool isCharacter() const override { return true; }
  bool isPet() const override { return false; }
  bool isEnemy() const override { return false; }
  bool isNpc() const override { return false; }
  std::string getPlayerTeam() const override { return player_team; }
  int32_t getPlayerNumber() const override { return player_number; }
  void playWin() override { CharacterModelBase::playWin(); }
  void playRun() override { CharacterModelBase::playRun(); }
  void gotoStandby() override { CharacterModelBase::gotoStandby(); }
  void destroy() override;

 private:
  CharacterModel(std::string team, int32_t slot, std::string identifier, bool forExam);
  void start();
  void requestRecord();
  void recordFailed(std::string_view why);
  void dressBody();
  void dressExamFigure();
  bool petsAllowed() const;
  std::shared_ptr<Battle> battle() const;
  bool isOwnCharacter() const;

  bool defenseAttack();
  bool defenseTry(const std::string& entry, bool sleeping);
  int32_t defenseIndex(CharacterActions::Group group, std::string_view entry) const;
  bool defenseClassWanted() const;
  bool defenseFallback();
  void chooseTarget();

  std::unique_ptr<CharacterActions> m_actions;
  std::shared_ptr<platform::display::Sprite> m_bodySlot;
  std::vector<bool> m_iconLoaded;
  int32_t m_defensePos { 0 };
  int32_t m_weaponTarget { 0 };
  bool m_recordArrived { false };
  bool m_destroyed { false };
};

}  // namespace dw
