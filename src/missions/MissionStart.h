#pragma once
// What accepting a mission decides before anything is sent: the start checks in their order, the arguments of the
// battle start call and the test of its reply. The start itself is MissionRoom::startMission (MissionStart.cpp).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

struct MissionStart {
  static constexpr std::string_view NO_SKILL = "Please equip at least 1 skill";
  static constexpr std::string_view PREMIUM_ONLY = "Must Premium User to play this mission!";
  static constexpr std::string_view LEVEL_TOO_LOW = "Level too low!";
  static constexpr std::string_view NO_ENTRIES = "No entries left for this mission today. Come back tomorrow!";
  static constexpr std::string_view ONCE_ONLY_DONE = "You have already completed this mission.";
  static constexpr std::string_view DAILY_DONE = "You already completed this daily mission today. Come back tomorrow!";
  static constexpr std::string_view NO_CHANCE = "You have 0 chance to enter this mission, comeback tomorrow!";
  static constexpr std::string_view NOT_AVAILABLE = "This mission cannot be started in this client yet.";
  static constexpr std::string_view KEKKAI_ID = "msn_109";
  static constexpr std::string_view STEAM_MACHINE_ID = "msn_110";
  static constexpr size_t BATTLE_CODE_LENGTH = 10;

  // The message of the first check that fails, none when the mission may start. dailyCount is -1 for a mission
  // without a daily limit.
  static std::optional<std::string> refusal(const platform::Value& mission, int dailyCount);

  // Arguments 3 to 6 of the battle start: the enemy ids joined by ",", their catalogue stats joined by "#", the
  // player's agility and the result digest of the three joined.
  struct Arguments {
    std::string enemyIds, enemyStats, agility, digest;
  };
  static Arguments battleArguments(const platform::Value& enemies, const std::string& agility);
  // The current character's agility with its talents, passives and gear, as the start sends it.
  static std::string playerAgility();

  // The reply of the battle start is the battle code itself: a text of exactly ten characters.
  static bool isBattleCode(const platform::Value& reply);
  // What a start reply that is no battle code tells the player.
  static std::string refusalText(const platform::Value& reply);
};

}  // namespace dw
