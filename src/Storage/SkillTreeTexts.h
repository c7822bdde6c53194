#pragma once
// Texts and prices of the talent and senjutsu skill trees, from the named settings with built-in rows where the
// settings lack them, and the built-in learning costs of talent, senjutsu and pet skills.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

// Looked-up entries are the settings' own values (shared, not copied); built-in rows are new records.
using SettingEntry = std::shared_ptr<platform::Value>;

class TalentInfo {
 public:
  // The "talent_info" entry of a talent (`talent_name`, `talent_description`, `price_token`, `price_gold`).
  static SettingEntry getTalentInfos(std::string_view talentId);
};

class TalentSkillDescriptions {
 public:
  // The "talent_description" entry under "talent_" + talent id + "_skill_" + n.
  static SettingEntry getTalentSkillDescriptions(std::string_view key);
};

class SenjutsuInfo {
 public:
  // The "senjutsu_info" entry of a sage mode, else its built-in row; none for a mode without either.
  static SettingEntry getSenjutsuInfo(std::string_view mode);
  // The row's name, else the mode capitalised with " Sage Mode".
  static std::string displayName(std::string_view mode);
};

class SenjutsuSkillDescriptions {
 public:
  // The "senjutsu_description" entry under "senjutsu_" + mode + "_skill_" + n, else the built-in row.
  static SettingEntry getSenjutsuSkillDescriptions(std::string_view key);
  // Number of built-in skill rows.
  static size_t builtInCount();
};

// Built-in costs; every call gives a new record.
class TalentLevelLearnRequirements {
 public:
  // {tp} for the level to be reached, 1 to 10.
  static std::optional<platform::Value> getSkillRequirements(int level);
};

class SenjutsuLevelLearnRequirements {
 public:
  // {ss} for the level to be reached, 1 to 10.
  static std::optional<platform::Value> getSkillRequirements(int level);
};

class PetLearnRequirements {
 public:
  // {golds, tokens, material_01 .. material_05} for pet skill numbers 2 to 6.
  static std::optional<platform::Value> getSkillRequirements(int skillNumber);
};

}  // namespace dw
