/*
 * Checks the figures of crew and member records against their ranges before a screen gets the
 * records, and tells whether the player leads the crew. The same member check serves both the full
 * crew reply and a lone member record.
 */
#include "net/CrewData.h"

#include "Storage/Character.h"

namespace dw::crew {

namespace {

void checkMember(Figures& f) {
  f.get("stamina", range::stamina, 0);
  f.get("max_stamina", range::stamina, 0);
  // Inside dw::crew the plain name range means crew::range, so the general limits have to be
  // written as dw::range.
  f.get("merit", dw::range::amount, 0);
}

}  // namespace

Typed<Records> readCrewData(const Result& result) {
  const Typed<service::RecordPair> pair = service::readPair(
      result, "crew",
      [](Figures& c) {
        c.get("members", dw::range::count, 0);
        c.get("max_members", dw::range::count, 0);
        c.get("golds", dw::range::balance, 0);
        c.get("tokens", dw::range::balance, 0);
        for (std::string_view building : BUILDING_FIELDS) c.get(building, range::buildingLevel, 0);
      },
      "char", checkMember);
  // The refusal is passed on as it came, so the caller sees the reason readPair gave.
  if (!pair) return Typed<Records>::refused(pair.refusal());
  return Records { pair->first, pair->second };
}

Typed<Value> readMember(const Value& record) { return service::readRecord(record, checkMember); }

// Master and elder count alike; one matching id is enough.
bool isLeader(const Value& crew) {
  return service::sameId(platform::at(crew, "master_id"), Character::char_id) ||
         service::sameId(platform::at(crew, "elder_id"), Character::char_id);
}

}  // namespace dw::crew
