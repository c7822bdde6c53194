#pragma once
// What the crew war screens read of the crew service's war replies, each figure with its range before anything is
// kept or shown: the castle records (wall and defender life in percent), the attack's result, the defenders, the
// wall recovery's offer and its result. Records are kept as received, so that fields no screen reads travel on.
#include <string>

#include "net/CrewData.h"

namespace dw::crew {

namespace range {
inline constexpr Range life { "life", 0, 100 };
inline constexpr Range role { "war role", 0, 2 };
inline constexpr Range merit { "merit", 0, dw::range::EXACT };
inline constexpr Range damage { "damage", 0, dw::range::EXACT };
inline constexpr Range level { "level", 0, 1000 };
}  // namespace range

// A list of castle records (at most 7 are read; the board has seven) whose life figures stand.
Typed<Value> readCastles(const Value& list);

struct Attack {
  std::string winner, loser;
  int64_t damage { 0 }, merit { 0 }, stamina { 0 };
};
Typed<Attack> readAttack(const Value& reply);

// Defenders ({id, name, level, hp}); a list of at most 1000.
Typed<Value> readDefenders(const Value& list);

struct RecoveryOffer {
  int64_t freeLife { 0 };  // a: life the free claim restores
  std::string nextFree;  // f: time until the next free claim, "" when it can be claimed
  int64_t gourds { 0 };  // g
  int64_t tokens { 0 };  // t: the player's token balance
  Value n;  // what the next recovery's digest carries
};
Typed<RecoveryOffer> readRecoveryOffer(const Value& reply);

struct Recovered {
  int64_t restored { 0 }, wall { 0 };
};
Typed<Recovered> readRecovered(const Value& reply);

}  // namespace dw::crew
