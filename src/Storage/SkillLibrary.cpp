/*
 * Answers lookups and ordered id lists from the skill table, and gives the same answers through an
 * object that the exam can replace. The static library functions do the work; the virtual
 * catalogue methods pass their calls on to them, so a subclass overrides just what must differ.
 * The exam pool does so for one list, filtering the library's result by a set of academy ids read
 * from the named settings. That set is cached at first use, shared by all pools, and dropped when
 * the library is reset.
 */
#include "Storage/SkillLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "Storage/GameData.h"

namespace dw {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, which a signed char gives for
  // bytes above 127, hence the step through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<double> numericPart(std::string_view part) {
  double d = platform::parseNumber(part);
  if (std::isnan(d)) return std::nullopt;
  return d;
}

}  // namespace

const RecordSpec<SkillRecord>& SkillRecord::spec() {
  using R = SkillRecord;
  using M = FieldMode;
  // Two keys feed two fields each: "category" fills skill_category, which is 0 when the key is
  // absent, and the optional category; "attack_hit_position" likewise fills a fixed and an
  // optional field. The defaults of id and name are the text "null", not a null value, so a test
  // for null does not catch them.
  static const RecordSpec<R> s {
    { "skill_id", "id", &R::skill_id, M::Fixed, "null" },
    { "skill_type", "type", &R::skill_type, M::Fixed, "0" },
    { "skill_name", "name", &R::skill_name, M::Fixed, "null" },
    { "skill_level", "level", &R::skill_level, M::Fixed, 1 },
    { "skill_description", "description", &R::skill_description, M::Fixed, "" },
    { "skill_damage", "damage", &R::skill_damage, M::Fixed, 0 },
    { "skill_cp_cost", "cp_cost", &R::skill_cp_cost, M::Fixed, 0 },
    { "skill_cooldown", "cooldown", &R::skill_cooldown, M::Fixed, 0 },
    { "skill_target", "target", &R::skill_target, M::Fixed, "Single" },
    { "skill_premium", "premium", &R::skill_premium, M::Fixed, false },
    { "skill_buyable", "buyable", &R::skill_buyable, M::Fixed, false },
    { "skill_buyable_clan", "buyable_clan", &R::skill_buyable_clan, M::Fixed, false },
    { "skill_price_gold", "price_gold", &R::skill_price_gold, M::Fixed, 0 },
    { "skill_price_tokens", "price_tokens", &R::skill_price_tokens, M::Fixed, 0 },
    { "skill_hit_chance", "hit_chance", &R::skill_hit_chance, M::Fixed, 0 },
    { "skill_category", "category", &R::skill_category, M::Fixed, 0 },
    { "anims", "anims", &R::anims, M::Fixed, Field::emptyObject() },
    { "attack_hit_position", "attack_hit_position", &R::attack_hit_position, M::Fixed, "" },
    { "catalog_hidden", "catalog_hidden", &R::catalog_hidden, M::TrueOnly },
    { "skill_na", "na", &R::skill_na, M::Optional },
    { "item_price_pvp", "item_price_pvp", &R::item_price_pvp, M::Optional },
    { "skill_price_prestige", "price_prestige", &R::skill_price_prestige, M::Optional },
    { "skill_attack_hit_position", "attack_hit_position", &R::skill_attack_hit_position, M::Optional },
    { "lock_position", "lock_position", &R::lock_position, M::Optional },
    { "multi_hit", "multi_hit", &R::multi_hit, M::Optional },
    { "category", "category", &R::category, M::Optional },
  };
  return s;
}

// --- SkillLibrary ----------------------------------------------------------------------------------------------------

SkillLibrary::Ptr SkillLibrary::getSkillInfo(std::string_view id) { return table().lookup(id); }

const SkillRecord& SkillLibrary::read(std::string_view id) {
  static const SkillRecord defaults = [] {
    SkillRecord r;
    // Gives the shared record what spec() lists for absent keys, such as level 1 and target
    // "Single", so readers need no case for a miss.
    SkillRecord::spec().setDefaults(r);
    return r;
  }();
  // The table keeps the record's block alive after the shared handle is let go.
  if (const auto stored = table().find(id)) return *stored;
  return defaults;
}

// The dereference relies on getSkillInfo giving a fresh record, never null, for a missing id.
SkillRecord SkillLibrary::getCopy(std::string_view id) { return Catalogue<SkillRecord>::copyOf(*getSkillInfo(id)); }

std::vector<std::string> SkillLibrary::getSkillIds(std::string_view type) {
  return table().ids([&](const SkillRecord& r) { return r.skill_type.sameAs(type); });
}

std::vector<std::string> SkillLibrary::getEncyIds(std::string_view type) {
  struct Entry {
    int32_t level;
    std::string name;
    int32_t number;
    std::string id;
  };
  std::vector<Entry> entries;
  table().forEach([&](std::string_view id, const SkillRecord& r) {
    if (r.skill_type.sameAs(type) && !r.catalog_hidden.isTrue())
      entries.push_back({ r.skill_level.toInt(), lower(r.skill_name.toString()), idNumber(id), std::string(id) });
  });
  // Names were put in lower case beforehand, since by plain bytes "Zap" would come before "ash".
  // The id comes last in the comparison, so that skills equal in level, name and number still have
  // one fixed order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.level, a.name, a.number, a.id) < std::tie(b.level, b.name, b.number, b.id);
  });
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(std::move(e.id));
  return out;
}

std::vector<std::string> SkillLibrary::getSkillByCategory(std::string_view category) {
  // The field must be text: rows without a category hold the number 0, and asking for "0" does not
  // find them.
  return table().ids(
      [&](const SkillRecord& r) { return r.skill_category.isString() && r.skill_category.text() == category; });
}

std::vector<std::string> SkillLibrary::getAllIds(std::string_view prefix) {
  std::vector<std::string> out;
  table().forEach([&](std::string_view id, const SkillRecord&) {
    if (prefix.empty() || id.substr(0, prefix.size()) == prefix) out.emplace_back(id);
  });
  // An id without "_" has an empty head and so sorts ahead of the ids that have text before
  // theirs.
  auto head = [](std::string_view id) {
    size_t p = id.find('_');
    return p == std::string_view::npos ? std::string_view() : id.substr(0, p);
  };
  auto tail = [](std::string_view id) {
    size_t p = id.rfind('_');
    return numericPart(p == std::string_view::npos ? id : id.substr(p + 1));
  };
  std::sort(out.begin(), out.end());  // a fixed start, so that the order below is the same from run to run
  // With equal heads the numbers decide, so "skill_2" precedes "skill_10", which text order would
  // reverse. Ids with the same last number, such as "skill_1_5" and "skill_2_5", compare as equal
  // here and keep their text order from the sort above, which is why this one must be stable.
  std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    std::string_view ha = head(a), hb = head(b);
    if (ha != hb) return ha < hb;
    auto na = tail(a), nb = tail(b);
    if (na && nb) return *na < *nb;
    return a < b;
  });
  return out;
}

int32_t SkillLibrary::getExtremeHitChance(std::string_view id) {
  // Uses find rather than getSkillInfo, so a miss gives 0 without making a record.
  auto p = table().find(id);
  return p ? p->skill_hit_chance.toInt() : 0;
}

namespace {
// Adds nothing, as the base class already answers from the library.
struct LibraryForwarder : SkillCatalogue {};
}  // namespace

const SkillCatalogue& SkillLibrary::catalogue() {
  static const LibraryForwarder forwarder;
  return forwarder;
}

void SkillLibrary::reset() {
  table().reset();
  // The academy set is cached apart from the table, so clearing the table alone would leave it in
  // place.
  ExamSkillPool::invalidate();
}

// --- SkillCatalogue: the catalogue's own answers ---------------------------------------------------------------------

bool SkillCatalogue::constructed() const { return SkillLibrary::constructed(); }
SkillCatalogue::Ptr SkillCatalogue::getSkillInfo(std::string_view id) const { return SkillLibrary::getSkillInfo(id); }
SkillRecord SkillCatalogue::getCopy(std::string_view id) const { return SkillLibrary::getCopy(id); }
SkillRecord SkillCatalogue::get(std::string_view id) const { return SkillLibrary::get(id); }
std::vector<std::string> SkillCatalogue::getSkillIds(std::string_view type) const {
  return SkillLibrary::getSkillIds(type);
}
std::vector<std::string> SkillCatalogue::getEncyIds(std::string_view type) const {
  return SkillLibrary::getEncyIds(type);
}
std::vector<std::string> SkillCatalogue::getSkillByCategory(std::string_view category) const {
  return SkillLibrary::getSkillByCategory(category);
}
std::vector<std::string> SkillCatalogue::getAllIds(std::string_view prefix) const {
  return SkillLibrary::getAllIds(prefix);
}
int32_t SkillCatalogue::getExtremeHitChance(std::string_view id) const { return SkillLibrary::getExtremeHitChance(id); }
bool SkillCatalogue::getTrueDamage(std::string_view id) const { return SkillLibrary::getTrueDamage(id); }

// --- ExamSkillPool ---------------------------------------------------------------------------------------------------

namespace {
std::optional<std::unordered_set<std::string>>& academyCache() {
  static std::optional<std::unordered_set<std::string>> cache;
  return cache;
}
}  // namespace

void ExamSkillPool::invalidate() { academyCache().reset(); }

// The pointer leads into the cache and is good only until invalidate. Null means the settings are
// not built yet, which differs from an empty set: that one is cached, even when "academy" is not
// an object, and is not read again until invalidate.
const std::unordered_set<std::string>* ExamSkillPool::academySet() {
  auto& cache = academyCache();
  if (cache) return &*cache;
  // The setting cannot be read before the named settings are built; then nothing is cached.
  if (!GameData::constructed()) return nullptr;
  std::unordered_set<std::string> set;
  auto academy = GameData::get("academy");
  if (academy->is_object()) {
    for (const auto& [key, list] : academy->items()) {
      if (!list.is_array()) continue;
      for (const auto& id : list)
        if (!id.is_null()) set.insert(platform::toString(id));
    }
  }
  cache = std::move(set);
  return &*cache;
}

// Takes the text between the first "_" and the next one, or the end, and joins its digits,
// skipping other characters: "skill_12_3" gives 12 and "skill_a1b2" also gives 12, while "skill"
// and "skill_x" give -1.
int ExamSkillPool::skillNumber(std::string_view id) {
  size_t first = id.find('_');
  if (first == std::string_view::npos) return -1;
  std::string_view part = id.substr(first + 1);
  part = part.substr(0, part.find('_'));
  double n = 0;
  bool any = false;
  for (char c : part)
    if (c >= '0' && c <= '9') {
      // Summed as a double, so a long run of digits cannot overflow an integer on the way.
      n = n * 10 + (c - '0');
      any = true;
    }
  return any ? platform::toInt(n) : -1;
}

// Keeps the library's order and drops ids that are outside the academy set, have no number, or
// exceed a limit; number 999 and level 60 still pass. The full list is returned when the set
// cannot be read yet or when nothing passes, so the result is empty only if the library's own list
// is.
std::vector<std::string> ExamSkillPool::getEncyIds(std::string_view type) const {
  std::vector<std::string> all = SkillLibrary::getEncyIds(type);
  const auto* set = academySet();
  if (!set) return all;
  std::vector<std::string> kept;
  for (const auto& id : all) {
    int n = skillNumber(id);
    if (!set->count(id) || n < 0 || n > MAX_SKILL_ID) continue;
    if (SkillLibrary::getSkillInfo(id)->skill_level.toInt() > MAX_LEVEL) continue;
    kept.push_back(id);
  }
  return kept.empty() ? all : kept;
}

}  // namespace dw
