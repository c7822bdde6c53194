/*
 * Holds the fixed id lists behind the raid-boss questions and answers them by linear search. The
 * lists are function-local statics, built on first use and handed out by reference. A body shared
 * by all three slots repeats its id across its row, so such an id counts as both part and head.
 */
#include "Combat/BossTables.h"

#include <algorithm>

namespace dw {

// Column order is the enemy slot, and slot 1 is the head: in the first row ene_256 is the head,
// ene_258 and ene_257 the sides.
const std::array<BossTables::Row, 10>& BossTables::bossSwfsStatic() {
  static const std::array<Row, 10> rows { {
      { "ene_258", "ene_256", "ene_257" },
      { "ene_270", "ene_268", "ene_269" },
      { "ene_274", "ene_276", "ene_275" },
      { "ene_501", "ene_501", "ene_501" },
      { "ene_533", "ene_533", "ene_533" },
      { "ene_546", "ene_546", "ene_546" },
      { "ene_561", "ene_561", "ene_561" },
      { "ene_570", "ene_570", "ene_570" },
      { "ene_40568", "ene_40568", "ene_40568" },
      { "ene_40569", "ene_40569", "ene_40569" },
  } };
  return rows;
}

// Repeats the seven ids whose row above holds one id three times; a change to either list needs
// the other.
const std::vector<std::string>& BossTables::limbBossSwfs() {
  static const std::vector<std::string> ids { "ene_501", "ene_533",   "ene_546",  "ene_561",
                                              "ene_570", "ene_40568", "ene_40569" };
  return ids;
}

bool BossTables::isLimbBossSwf(std::string_view id) {
  const auto& ids = limbBossSwfs();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool BossTables::isTripleBossSwf(std::string_view id) {
  return std::find(tripleBossSwfs.begin(), tripleBossSwfs.end(), id) != tripleBossSwfs.end();
}

bool BossTables::isBossPartSwf(std::string_view id) {
  for (const Row& row : bossSwfsStatic())
    if (std::find(row.begin(), row.end(), id) != row.end()) return true;
  return false;
}

bool BossTables::isBossHeadSwf(std::string_view id) {
  for (const Row& row : bossSwfsStatic())
    if (row[limbHeadSlot] == id) return true;
  return false;
}

// Ordered by slot like the rows, so "Head" stays at index 1 in each answer.
std::array<std::string_view, 3> BossTables::limbNamesFor(std::string_view bossId) {
  if (bossId == "ene_40568") return { "Left Arm", "Head", "Right Arm" };
  if (bossId == "ene_40569") return { "Left Wing", "Head", "Tail Fan" };
  return { "Right Hand", "Head", "Left Hand" };
}

}  // namespace dw
