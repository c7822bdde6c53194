#pragma once
// Experience figures of characters and pets, levels 1 to 100. The server decides levels; the client only shows
// progress, so these are the figures that fill the XP bars.
#include <cstdint>
#include <string>

namespace dw {

class ExpManager {
 public:
  static constexpr int MAX_LEVEL = 100;
  // A level outside 1..100 gets 99999999999 stored in a 32-bit whole number, which no XP reaches.
  static constexpr int32_t OUT_OF_TABLE_XP = 1215752191;

  // The character figure of a level.
  static int32_t calculate_xp(int32_t level);
  // The pet figure of a level: the character spans divided by 5, rounded, and summed up to the level.
  static int32_t calculate_pet_xp(int32_t level);

  // A pet's XP inside its level: the XP (fraction dropped) minus the figure of the level below, at least 0.
  static int32_t petInLevelXp(int32_t level, double xp);
  // The XP a pet needs to cross its level, at least 1.
  static int32_t petLevelSpan(int32_t level);
  // In-level XP over the span, kept between 0 and 1.
  static double petXpRatio(int32_t level, double xp);
  // "in-level/span", without blanks.
  static std::string petXpText(int32_t level, double xp);

 private:
  static int32_t previousPetXp(int32_t level);
};

}  // namespace dw
