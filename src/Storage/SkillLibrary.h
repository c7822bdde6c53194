#pragma once
// The skill catalogue, built from the "skills" game-data file, and the exam's stand-in for it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct SkillRecord {
  Field skill_id, skill_type, skill_name, skill_level, skill_description, skill_damage, skill_cp_cost, skill_cooldown,
      skill_target, skill_premium, skill_buyable, skill_buyable_clan, skill_price_gold, skill_price_tokens,
      skill_hit_chance, skill_category, anims, attack_hit_position;
  // Present only when the row has them.
  Field catalog_hidden, skill_na, item_price_pvp, skill_price_prestige, skill_attack_hit_position, lock_position,
      multi_hit, category;

  static const RecordSpec<SkillRecord>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

// Every operation of the skill catalogue, so that the exam's pool can answer in its place.
class SkillCatalogue {
 public:
  using Ptr = std::shared_ptr<SkillRecord>;
  virtual ~SkillCatalogue() = default;
  virtual bool constructed() const;
  virtual Ptr getSkillInfo(std::string_view id) const;
  virtual SkillRecord getCopy(std::string_view id) const;
  virtual SkillRecord get(std::string_view id) const;
  virtual std::vector<std::string> getSkillIds(std::string_view type) const;
  virtual std::vector<std::string> getEncyIds(std::string_view type) const;
  virtual std::vector<std::string> getSkillByCategory(std::string_view category) const;
  virtual std::vector<std::string> getAllIds(std::string_view prefix = "") const;
  virtual int32_t getExtremeHitChance(std::string_view id) const;
  virtual bool getTrueDamage(std::string_view id) const;
};

class SkillLibrary : public CatalogueLibrary<SkillRecord> {
 public:
  // The stored record (shared: a change is seen by every later lookup), or a fresh default record.
  static Ptr getSkillInfo(std::string_view id);
  // The stored record read in place, or the default record for a missing id (one for every miss, never stored, not
  // to be changed): for callers that only read fields, so that a miss makes nothing. Good until the catalogue changes.
  static const SkillRecord& read(std::string_view id);
  // Deep copies of what getSkillInfo gives; the caller may change them freely.
  static SkillRecord getCopy(std::string_view id);
  static SkillRecord get(std::string_view id) { return getCopy(id); }

  // Ids whose `skill_type` equals the type (text "1" and number 1 alike), by number.
  static std::vector<std::string> getSkillIds(std::string_view type);
  // As getSkillIds without hidden skills, by level (as a whole number), lower-case name, then number.
  static std::vector<std::string> getEncyIds(std::string_view type);
  static std::vector<std::string> getSkillByCategory(std::string_view category);
  // Ids beginning with the prefix, by the text before the first "_", then the number after the last "_".
  static std::vector<std::string> getAllIds(std::string_view prefix = "");
  static int32_t getExtremeHitChance(std::string_view id);
  static bool getTrueDamage(std::string_view id) { return id == "skill_4004"; }

  // The catalogue as an object (for code that takes either it or the exam pool).
  static const SkillCatalogue& catalogue();
  static void reset();
};

// Stands in for the skill catalogue during the Special Jounin exam: every operation answers as the catalogue does,
// except that the encyclopedia list keeps only academy skills within the exam's limits.
class ExamSkillPool : public SkillCatalogue {
 public:
  static constexpr int MAX_LEVEL = 60;
  static constexpr int MAX_SKILL_ID = 999;

  std::vector<std::string> getEncyIds(std::string_view type) const override;
  // Forgets the academy set, so that it is read again on next need.
  static void invalidate();
  // Number of a skill id: the digits of its second part, or -1 when it has none.
  static int skillNumber(std::string_view id);

 private:
  static const std::unordered_set<std::string>* academySet();
};

}  // namespace dw
