#include "net/CrewData.h"

#include "Storage/Character.h"

namespace dw::crew {

namespace {

void checkMember(Figures& f) {
  f.get("stamina", range::stamina, 0);
  f.get("max_stamina", range::stamina, 0);
  f.get("merit", dw::range::amount, 0);
}

}  // namespace

Typed<Records> readCrewData(const Result& result) {
  if (!clan::has(result, "crew") || !clan::has(result, "char") || !clan::field(result, "crew").is_object() ||
      !clan::field(result, "char").is_object())
    return Typed<Records>::refused("");
  return Reply(*result).read([&](Figures& f) {
    const Value& crew = clan::field(result, "crew");
    const Value& member = clan::field(result, "char");
    Figures c = f.in(crew);
    c.get("members", dw::range::count, 0);
    c.get("max_members", dw::range::count, 0);
    c.get("golds", dw::range::balance, 0);
    c.get("tokens", dw::range::balance, 0);
    for (std::string_view building : BUILDING_FIELDS) c.get(building, range::buildingLevel, 0);
    Figures m = f.in(member);
    checkMember(m);
    return Records { crew, member };
  });
}

Typed<Value> readMember(const Value& record) {
  if (!record.is_object()) return Typed<Value>::refused("");
  return Reply(record).read([&](Figures& f) {
    checkMember(f);
    return record;
  });
}

bool isLeader(const Value& crew) {
  return clan::sameId(platform::at(crew, "master_id"), Character::char_id) ||
         clan::sameId(platform::at(crew, "elder_id"), Character::char_id);
}

}  // namespace dw::crew
