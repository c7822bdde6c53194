/*
 * Reads a finish reply into checked figures and, as a second step, writes them to the player
 * record. Keep directly after reading: the totals were checked against the balances held at that
 * moment.
 */
#include "missions/MissionGain.h"

#include <string>

#include "Storage/Character.h"

namespace dw {

namespace {

// The record keeps the SS in 32 bits.
constexpr Range SS { "SS", 0, 2147483647 };

}  // namespace

Typed<MissionGain> readMissionGain(const Reply& reply) {
  return reply.read([&reply](Figures& f) {
    MissionGain g;
    // Left empty when not sent, so keepMissionGain leaves the stored XP alone.
    if (!reply["xp_curr"].is_null()) g.xpNow = f.get("xp_curr", range::xp);
    if (!reply["level"].is_null()) g.level = f.get("level", range::level);
    g.tp = f.get("tp", range::amount, 0);
    g.ss = f.get("ss", SS, 0);
    g.xp = f.get("xp", range::amount, 0);
    g.gold = f.get("gold", range::amount, 0);
    f.of(static_cast<double>(platform::parseInt(Character::character_tp)) + static_cast<double>(g.tp),
         "TP after the mission", range::balance);
    // With 2147483000 held, a gain of 1000 is in range, but the sum 2147484000 is refused.
    f.of(static_cast<double>(Character::character_ss) + static_cast<double>(g.ss), "SS after the mission", SS);
    return g;
  });
}

void keepMissionGain(const MissionGain& gain) {
  if (gain.xpNow) Character::character_xp = std::to_string(*gain.xpNow);
  if (gain.level) Character::character_lvl = std::to_string(*gain.level);
  if (gain.tp > 0) Character::character_tp = std::to_string(platform::parseInt(Character::character_tp) + gain.tp);
  if (gain.ss > 0) Character::character_ss += static_cast<int32_t>(gain.ss);
}

}  // namespace dw
