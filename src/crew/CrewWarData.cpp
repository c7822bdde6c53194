/*
 * Turns raw war replies into typed results, refusing one whose figures break their ranges before a
 * caller can keep it. The list readers share readList, which checks each record but returns it as
 * received; the others fill a small struct from one reply.
 */
#include "crew/CrewWarData.h"

namespace dw::crew {

namespace {

constexpr size_t CASTLES = 7;

// The bare list is wrapped under the key "list" because Figures reads a list by key with its
// length limit. The figures that check reads are dropped; reading them serves only to test their
// ranges.
Typed<Value> readList(const Value& list, size_t most, void (*check)(Figures&)) {
  if (!list.is_array()) return Typed<Value>::refused("");
  Value wrapped { { "list", list } };
  return Reply(wrapped).read([&](Figures& f) {
    const Value& entries = f.list("list", most);
    Value kept = Value::array();
    for (const Value& entry : entries) {
      if (!entry.is_object()) {
        f.refuse("a record of the list is not a record");
        break;
      }
      Figures e = f.in(entry);
      check(e);
      kept.push_back(entry);
    }
    return kept;
  });
}

}  // namespace

Typed<Value> readCastles(const Value& list) {
  // A longer list than the board's seven castles: the board reads the first seven.
  Value first = Value::array();
  if (list.is_array())
    for (size_t i = 0; i < list.size() && i < CASTLES; ++i) first.push_back(list[i]);
  // A value that is no list is passed on as it came, so readList refuses it; the empty first would
  // be accepted as a board without castles.
  return readList(list.is_array() ? first : list, CASTLES, [](Figures& f) {
    f.get("wall_hp", range::life, 0);
    f.get("defender_hp", range::life, 0);
  });
}

Typed<Attack> readAttack(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    Attack a;
    a.winner = platform::getString(reply, "w");
    a.loser = platform::getString(reply, "l");
    a.damage = f.get("d", range::damage, 0);
    a.merit = f.get("m", range::merit, 0);
    a.stamina = f.get("s", range::stamina);
    return a;
  });
}

Typed<Value> readDefenders(const Value& list) {
  return readList(list, 1000, [](Figures& f) {
    f.get("level", range::level, 0);
    f.get("hp", range::stamina, 0);
  });
}

Typed<RecoveryOffer> readRecoveryOffer(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    RecoveryOffer o;
    o.freeLife = f.get("a", range::life, 0);
    o.nextFree = platform::getString(reply, "f");
    o.gourds = f.get("g", dw::range::count, 0);
    o.tokens = f.get("t", dw::range::tokens);
    o.n = platform::at(reply, "n");
    return o;
  });
}

Typed<Recovered> readRecovered(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    Recovered r;
    r.restored = f.get("a", range::life, 0);
    r.wall = f.get("w", range::life);
    return r;
  });
}

}  // namespace dw::crew
