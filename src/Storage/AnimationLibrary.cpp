/*
 * Describes the fields of an animation record, looks animations up by id or category, and turns
 * item source keys into tooltip text. Both animation lookups read the table kept by
 * CatalogueLibrary, so they find only what constructData, mergeData or a published stage has put
 * there. The source names are independent of that table: they sit in a fixed map that needs no
 * loading. For a tooltip, a list of keys goes through getDisplayName one by one and comes out as a
 * single coloured line.
 */
#include "Storage/AnimationLibrary.h"

#include <algorithm>

namespace dw {

namespace {
// Loosely false, as the shop lists test `na`: false, 0, null or the empty text.
bool available(const Field& na) {
  // A record with no `na` at all counts as available, so a row has to set the field to be held
  // back. The text "0" is not empty and therefore holds the record back, while the number 0 does
  // not.
  switch (na.kind()) {
    case Field::Kind::Absent:
    case Field::Kind::Null:
    case Field::Kind::False: return true;
    case Field::Kind::Int:
    case Field::Kind::Num: return na.number() == 0;
    case Field::Kind::Text: return na.text().empty();
    default: return false;
  }
}
}  // namespace

// toValue() works from this description alone, so a new member of AnimationRecord also needs a
// line here.
const RecordSpec<AnimationRecord>& AnimationRecord::spec() {
  using R = AnimationRecord;
  using M = FieldMode;
  // A local static is initialised once even if two threads ask for it first at the same moment,
  // which matters because a catalogue may be built on a worker while the game thread goes on.
  static const RecordSpec<R> s {
    { "id", "id", &R::id, M::Fixed, "" },
    { "name", "name", &R::name, M::Fixed, "" },
    { "price", "price", &R::price, M::Fixed, 0 },
    { "buyable", "buyable", &R::buyable, M::Fixed, false },
    { "premium", "premium", &R::premium, M::Fixed, false },
    { "loop", "loop", &R::loop, M::Fixed, false },
    { "category", "category", &R::category, M::Fixed, "" },
    { "label", "label", &R::label, M::Fixed, "" },
    { "na", "na", &R::na, M::Fixed, false },
  };
  return s;
}

AnimationLibrary::Ptr AnimationLibrary::getAnimation(std::string_view id) { return table().lookup(id); }

// Walks the whole table on each call, collects the matches with their sort keys, sorts them, then
// strips the keys off. The result is a new vector, empty when nothing matches, but its pointers
// lead to the table's own records.
std::vector<AnimationLibrary::Ptr> AnimationLibrary::getCategory(std::string_view category) {
  std::vector<std::pair<std::pair<int32_t, std::string>, Ptr>> found;
  table().forEach([&](std::string_view key, const AnimationRecord& r) {
    // The kind is checked before the text is read, so a category held as a number or null matches
    // nothing, not even an empty category name.
    if (r.category.isString() && r.category.text() == category && available(r.na)) {
      std::string id = r.id.toString();
      // The number comes first in the sort key, so an id ending in _2 stands before one ending in
      // _10; plain text order would reverse them. The table key follows to settle equal numbers.
      // forEach hands out only a reference, hence the find() for a shared pointer.
      found.push_back({ { idNumber(id), std::string(key) }, table().find(key) });
    }
  });
  // Compares the number and key only. The pointer is left out, so the order never depends on where
  // records lie in memory.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Ptr> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// --- item sources ----------------------------------------------------------------------------------------------------

const std::map<std::string, std::string, std::less<>>& ItemDropSourceMapping::getAllSources() {
  // The transparent std::less<> lets find() and count() take a string_view without building a
  // string. Iteration runs in key order, not in the order written here. Keys match exactly: "clan"
  // is the tournament and "clan_shop" the shop.
  static const std::map<std::string, std::string, std::less<>> sources {
    { "academy", "Academy" },
    { "advanced_academy", "Advanced Academy" },
    { "shop", "Shop" },
    { "pvp_shop", "PvP Shop" },
    { "pvp_league_shop", "PvP League Shop" },
    { "clan_shop", "Clan Shop" },
    { "crew_shop", "Crew Shop" },
    { "pet_shop", "Pet Shop" },
    { "friendship", "Friendship Shop" },
    { "material_market", "Material Market" },
    { "hunting_market", "Hunting Market" },
    { "dragon_gacha", "Dragon Gacha" },
    { "dragon_hunt", "Dragon Hunt" },
    { "eudemon", "Eudemon" },
    { "scratch", "Scratch Card" },
    { "recruit", "Recruit" },
    { "monster_hunter", "Monster Hunter" },
    { "justice_badge", "Justice Badge" },
    { "clan_forge", "Clan Forge" },
    { "hunting_forge", "Hunting Forge" },
    { "tailed_beast", "Tailed Beast" },
    { "divinetree", "Divine Tree" },
    { "shangri-la", "Shangri-La" },
    { "clan", "Clan Tournament" },
    { "crew", "Crew Battle" },
    { "pvp", "PvP" },
    { "sw", "Shadow War" },
    { "mekkorvath", "Mekkorvath Package" },
    { "elementalars", "Elemental Ars Package" },
    { "taixioumountain", "Taixiou Mountain Package" },
    { "chaosarchangel", "Chaos Archangel Package" },
    { "valentine2025", "Valentine Event 2025" },
    { "anniv2025", "Anniversary Event 2025" },
    { "ramadhan2025", "Ramadhan Event 2025" },
    { "easter2025", "Easter Event 2025" },
    { "wmg2025", "World Master Game 2025" },
    { "summer2025", "Summer Event 2025" },
    { "independence2025", "Independence Event 2025" },
    { "yinyang2025", "Yin Yang 2025" },
    { "halloween2025", "Halloween Event 2025" },
    { "confrontingdeath2025", "Confronting Death 2025" },
    { "thanksgiving2025", "Thanksgiving Event 2025" },
    { "christmas2025", "Christmas Event 2025" },
    { "phantomkyunoki2026", "Phantom Kyunoki 2026" },
    { "valentine2026", "Valentine Event 2026" },
    { "anniv2026", "Anniversary Event 2026" },
    { "ramadhan2026", "Ramadhan Event 2026" },
    { "hanami2026", "Hanami Event 2026" },
    { "easter2026", "Easter Event 2026" },
    { "hanami2022", "Hanami Event 2022" },
    { "hanami2024", "Hanami Event 2024" },
    { "cny2023", "Chinese New Year Event 2023" },
    { "christmas2021", "Christmas Event 2021" },
    { "newyear2022", "New Year Event 2022" },
    { "valentine2022", "Valentine Event 2022" },
    { "ramadhan2022", "Ramadhan Event 2022" },
    { "easter2022", "Easter Egg Event 2022" },
    { "pirate2022", "Pirate Event 2022" },
    { "fighter2022", "Fighter Event 2022" },
    { "independence2022", "Independence Event 2022" },
    { "soccer2022", "Soccer Fever Event 2022" },
    { "summer2022", "Summer Event 2022" },
    { "kojimareturns2022", "Kojima Return Event 2022" },
    { "anniv2022", "Anniversary Event 2022" },
    { "afterlife2022", "Afterlife Event 2022" },
    { "thousandyears2022", "Thousand Years Event 2022" },
    { "turkeytengu2022", "Invasion of Turkey Tengu Event 2022" },
    { "halloween2022", "Halloween Event 2022" },
    { "christmas2022", "Christmas Event 2022" },
    { "newyear2023", "New Year Event 2023" },
    { "valentine2023", "Valentine Event 2023" },
    { "ramadhan2023", "Ramadhan Event 2023" },
    { "easter2023", "Easter Event 2023" },
    { "sakura2023", "Sakura Tournament Event 2023" },
    { "salus2023", "Salus Event 2023" },
    { "garuda2023", "Garuda Event 2023" },
    { "summerstorm2023", "Summer Storm Event 2023" },
    { "anniv2023", "Anniversary Event 2023" },
    { "halloween2023", "Halloween Event 2023" },
    { "thanksgiving2023", "Thanksgiving Event 2023" },
    { "christmas2023", "Christmas Event 2023" },
    { "cny2024", "Chinese New Year Event 2024" },
    { "valentine2024", "Valentine Event 2024" },
    { "ramadhan2024", "Ramadhan Event 2024" },
    { "easter2024", "Easter Event 2024" },
    { "ambush2024", "Ambush at Delivery Event 2024" },
    { "independence2024", "Independence Event 2024" },
    { "summer2024", "Summer Event 2024" },
    { "anniv2024", "Anniversary Event 2024" },
    { "settlethegrudge2024", "Settle the Grudge Event 2024" },
    { "halloween2024", "Halloween Event 2024" },
    { "thanksgiving2024", "Thanksgiving Event 2024" },
    { "christmas2024", "Christmas Event 2024" },
    { "cny2025", "Chinese New Year Event 2025" },
    { "ramadhankareem2025", "Ramadhan Kareem Event 2025" },
    { "worldcup2026", "World Cup Event 2026" },
    { "summer2026", "Summer Event 2026" },
    { "circus2026", "Shadow Circus Event 2026" },
  };
  return sources;
}

// A key missing from the map is shown raw, so a new source still appears in tooltips before it is
// given a name: "pvp" gives "PvP", but an unlisted "newplace" gives "newplace".
std::string ItemDropSourceMapping::getDisplayName(std::string_view key) {
  const auto& sources = getAllSources();
  auto it = sources.find(key);
  return it == sources.end() ? std::string(key) : it->second;
}

// Tells a listed key from an unlisted one, which the result of getDisplayName does not reveal.
bool ItemDropSourceMapping::hasSource(std::string_view key) { return getAllSources().count(key) > 0; }

// The keys "shop" and "pvp" give the text "Obtained from: Shop, PvP" inside the colour markup.
// Order is kept and a repeated key is printed twice.
std::string ItemDropSourceMapping::formatSourceText(const std::vector<std::string>& keys) {
  // Returning before the line feeds are added lets a caller append the result unconditionally
  // without leaving blank lines in the tooltip.
  if (keys.empty()) return "";
  std::string out = "\n\n<font color=\"";
  out += SOURCE_COLOR;
  out += "\">Obtained from: ";
  for (size_t i = 0; i < keys.size(); ++i) {
    // The separator goes before each name except the first, so none trails at the end.
    if (i) out += ", ";
    out += getDisplayName(keys[i]);
  }
  out += "</font>";
  return out;
}

// Accepts the list as it stands in game data. Anything but an array, null included, counts as no
// keys and gives the empty text.
std::string ItemDropSourceMapping::formatSourceText(const platform::Value& keys) {
  std::vector<std::string> list;
  if (keys.is_array())
    for (const auto& k : keys) list.push_back(platform::toString(k));
  // `list` is a vector, so this picks the other overload and does not recurse.
  return formatSourceText(list);
}

}  // namespace dw
