#pragma once
// What the computer control of a character (CharacterModel::getAttack, its defence script and the forced actions)
// asks of the character's action bar. Every action goes through here exactly as a click on the bar would, with the
// computer's arguments, so the bar's own rules decide what really happens (a weapon attack barred by "barrier"
// becomes a charge, a skill too expensive a charge, a barred charge a skipped turn).
//
// BasicCharacterActions is the bar of a character without loaded skills: no jutsu, talent, senjutsu or class
// skill; its weapon attack, charge and skip are the unit's own, with the bar's fallbacks for barred actions.
#include <cstdint>
#include <string>

namespace dw {

class CharacterModel;

class CharacterActions {
 public:
  enum class Group { Skill, Talent, Senjutsu };
  virtual ~CharacterActions() = default;

  // --- jutsu, talents, senjutsu -----------------------------------------------------------------------------------
  virtual int32_t count(Group group) const = 0;
  // The handler of that index exists (a list may hold gaps).
  virtual bool exists(Group group, int32_t index) const = 0;
  virtual std::string skillId(Group group, int32_t index) const = 0;
  // The handler's current cooldown; ready when it is 0.
  virtual int32_t cooldown(Group group, int32_t index) const = 0;
  virtual bool ready(Group group, int32_t index) const = 0;
  // Uses the skill; with selfOnly every skill that does not target the user is refused. False: refused.
  virtual bool use(Group group, int32_t index, bool selfOnly) = 0;

  // --- the class skill ------------------------------------------------------------------------------------------
  virtual bool hasClassSkill() const = 0;
  // "" without skill data.
  virtual std::string classSkillId() const = 0;
  virtual bool classSkillReady() const = 0;
  virtual bool canUseClassSkill() const = 0;
  virtual bool shouldAiUseClassSkill() const = 0;
  virtual bool useClassSkill() = 0;

  // --- basic actions --------------------------------------------------------------------------------------------
  virtual void weaponAttack() = 0;
  virtual void charge() = 0;
  virtual void skipTurn() = 0;
  // A forced weapon attack or charge, equal chance; a forced weapon attack.
  virtual void chaos() = 0;
  virtual void tease() = 0;
};

class BasicCharacterActions : public CharacterActions {
 public:
  explicit BasicCharacterActions(CharacterModel& unit) : m_unit(unit) {}

  int32_t count(Group) const override { return 0; }
  bool exists(Group, int32_t) const override { return false; }
  std::string skillId(Group, int32_t) const override { return ""; }
  int32_t cooldown(Group, int32_t) const override { return 0; }
  bool ready(Group, int32_t) const override { return false; }
  bool use(Group, int32_t, bool) override { return false; }
  bool hasClassSkill() const override { return false; }
  std::string classSkillId() const override { return ""; }
  bool classSkillReady() const override { return false; }
  bool canUseClassSkill() const override { return false; }
  bool shouldAiUseClassSkill() const override { return false; }
  bool useClassSkill() override { return false; }

  void weaponAttack() override;
  void charge() override;
  void skipTurn() override;
  void chaos() override;
  void tease() override;

 private:
  bool weaponBarred() const;
  bool chargeBarred() const;
  CharacterModel& m_unit;
};

}  // namespace dw
