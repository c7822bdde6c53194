#pragma once
// Plain questions about one battle character's server record: identity, level and rank, elements and talents, worn
// gear and look, attribute points, equipped and owned skills, and the levels of owned talents and senjutsu. The
// record is kept as it arrived; missing parts answer 0, "" or an empty list, never an error. The stat operations
// answer 0 or false here; the battle's own accessors supply them.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class CharacterManagerBase {
 public:
  explicit CharacterManagerBase(platform::Value record);
  virtual ~CharacterManagerBase() = default;

  const platform::Value& record() const { return m_record; }

  std::string getName() const;
  int32_t getLevel() const;
  int32_t getRank() const;
  int32_t getID() const;
  std::string getSessionKey() const;
  // Element of slot 1 to 3 (0 none, 1 wind ... 5 water); talent id of slot 1 to 3.
  int32_t getElementType(int32_t slot) const;
  std::string getTalentType(int32_t slot) const;

  // Views into the kept record.
  std::string_view getFace() const;
  std::string_view getHair() const;
  std::string_view getWeapon() const;
  std::string_view getAccessory() const;
  std::string_view getBackItem() const;
  std::string_view getClothing() const;
  std::string getHairColor() const;
  std::string getSkinColor() const;
  platform::Value getAnimations() const;

  int32_t getWindAttributes() const;
  int32_t getFireAttributes() const;
  int32_t getLightningAttributes() const;
  int32_t getEarthAttributes() const;
  int32_t getWaterAttributes() const;

  std::vector<std::string> getEquippedSkills() const;
  bool getSpecificSkill(std::string_view skillId) const;
  std::vector<std::string> getEquippedSenjutsuSkills() const;
  // Owned entries "id:level".
  std::vector<std::string> getTalentsSkills() const;
  std::vector<std::string> getSenjutsuSkills() const;
  bool hasTalentSkill(std::string_view skillId) const;
  bool hasSenjutsuSkill(std::string_view skillId) const;
  int32_t getTalentLevel(std::string_view skillId) const;
  int32_t getSenjutsuLevel(std::string_view skillId) const;
  // The record's clan building levels, or null.
  const platform::Value& clanData() const;

  virtual void destroy();

  // The kept record's talent loadout: its talent skill string ("id:level,...") and its three talent families.
  void setTalentLoadout(const std::string& talentSkills, const std::array<std::string, 3>& families);
  // The talent-level lookup (talent skill id to level) filled again from a talent skill string.
  void refillTalentMap(const std::string& talentSkills);

  // Splits an owned list into id -> level; a later entry wins, an entry without ":" has level 0.
  static std::map<std::string, int32_t, std::less<>> levelMap(const platform::Value& owned);
  // The owned list as entries: "" none, a list as it is, a text split at ",".
  static std::vector<std::string> ownedEntries(const platform::Value& owned);

 protected:
  const platform::Value& data() const;
  const platform::Value& sets() const;

 private:
  platform::Value m_record;
  std::map<std::string, int32_t, std::less<>> m_talents;
  std::map<std::string, int32_t, std::less<>> m_senjutsu;
};

}  // namespace dw
