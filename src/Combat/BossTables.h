#pragma once
// The co-op raid bosses as the battle's units see them: the ten boss rows (enemy slots 0, 1, 2 by boss index), the
// limb bosses (one body shared by the three enemy slots), the triple bosses (one movie split into three limbs; none
// listed in this build) and the names of a limb boss's parts. The raid lobby reads the same tables.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

struct BossTables {
  using Row = std::array<std::string_view, 3>;
  static const std::array<Row, 10>& bossSwfsStatic();
  static const std::vector<std::string>& limbBossSwfs();
  // Empty in this build; a raid that fields a triple boss lists its id here.
  static inline std::vector<std::string> tripleBossSwfs;
  // Above 0 it replaces a limb boss body's size.
  static inline double limbBossScaleOverride { 0 };
  static constexpr int limbHeadSlot = 1;

  static bool isLimbBossSwf(std::string_view id);
  static bool isTripleBossSwf(std::string_view id);
  // The id stands in one of the boss rows.
  static bool isBossPartSwf(std::string_view id);
  // The id stands in the head slot of one of the boss rows.
  static bool isBossHeadSwf(std::string_view id);
  // The names of the parts by slot.
  static std::array<std::string_view, 3> limbNamesFor(std::string_view bossId);
};

}  // namespace dw
