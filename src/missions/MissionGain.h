#pragma once
// What a community or custom mission's finish reply writes into the player record, read once with its ranges before
// anything is kept: the XP and the level it sets (where it sends them), the TP and SS it adds, and the XP and gold it
// shows (the gold the result popup adds). A reply with a figure out of range, or one that would take a balance out of
// its range, is refused whole.
#include <cstdint>
#include <optional>

#include "com/amf/Reply.h"

namespace dw {

struct MissionGain {
  std::optional<int64_t> xpNow, level;
  int64_t tp { 0 }, ss { 0 }, xp { 0 }, gold { 0 };
};

Typed<MissionGain> readMissionGain(const Reply& reply);
// The XP and level set, the TP and SS added.
void keepMissionGain(const MissionGain& gain);

}  // namespace dw
