/*
 * Answers which equipment set an item belongs to, what the set grants per number of pieces, and
 * how that reads in a tooltip. A document is turned into two tables: set rows by id, and an index
 * from slot and normalised item id to set id. Item queries go through the index first and then
 * read the set's row. All of it sits in one shared state, replaced as a whole by a build or reset,
 * and each replacement raises a counter that callers can compare.
 */
#include "Storage/SetBuffs.h"

#include <functional>
#include <unordered_map>

#include "Storage/CatalogueStages.h"
#include "Storage/Character.h"
#include "Storage/EffectDefaults.h"
#include "Storage/Library.h"

namespace dw {

namespace {

// These names serve both as keys of a set's members object and as the first part of index keys.
constexpr std::string_view kBuildSlots[] = { "weapon", "back_item", "accessory", "cloth", "hair" };
constexpr const char* kGrey = "<font color=\"#888888\">";

// The transparent hash, together with equal_to<>, lets the maps be searched with a string_view
// without building a string.
struct SvHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
};

struct State {
  // The rows in sets are created against this store, so the two are replaced together.
  TapePtr store;
  std::unordered_map<std::string, Field, SvHash, std::equal_to<>> sets;
  std::unordered_map<std::string, std::string, SvHash, std::equal_to<>> index;  // slot "|" normalised id -> set id
  std::function<int()> gender;
  bool constructed = false;
};

// Kept outside State so that neither a build nor a reset can set it back. It starts at 1, which
// lets a caller use 0 for "nothing seen yet".
uint64_t builds = 1;

State& state() {
  static State s;
  return s;
}

// Building and lookup both form keys here and so normalise alike: slot "hair" with "hair_3_1"
// gives "hair|hair_3_%s".
std::string indexKey(std::string_view slot, std::string_view itemId) {
  std::string key(slot);
  key += '|';
  key += SetBuffs::normalize(slot, itemId);
  return key;
}

// An unknown id gives an empty view. Don't hold the result across a build or reset, which replaces
// the rows.
TapeView setRow(std::string_view setId) {
  auto& sets = state().sets;
  auto it = sets.find(setId);
  return it == sets.end() ? TapeView() : it->second.tapeView();
}

int genderDigit() {
  auto& source = state().gender;
  return source ? source() : Character::character_gender;
}

std::string tierText(TapeView tier) {
  std::string out;
  if (!tier || !tier.isArray()) return out;
  bool first = true;
  tier.forEachValue([&](TapeView row) {
    // Null rows are skipped before the separator is written, so they leave no stray comma.
    if (row.isNull()) return;
    if (!first) out += ", ";
    first = false;
    out += SetBuffs::formatEffectText(row.toValue());
  });
  return out;
}

}  // namespace

// Makes both gender variants of a cloth or hair id equal: "hair_3_0" and "hair_3_1" become
// "hair_3_%s". Ids of other slots, ids already holding "%s" and endings other than 0 or 1, such as
// "hair_3_2", come back unchanged, so normalising twice does no harm.
std::string SetBuffs::normalize(std::string_view slot, std::string_view itemId) {
  if (itemId.empty() || (slot != "cloth" && slot != "hair")) return std::string(itemId);
  if (itemId.find("%s") != std::string_view::npos) return std::string(itemId);
  size_t last = itemId.rfind('_');
  if (last == std::string_view::npos || last == 0) return std::string(itemId);
  std::string_view digit = itemId.substr(last + 1);
  if (digit != "0" && digit != "1") return std::string(itemId);
  return std::string(itemId.substr(0, last + 1)) + "%s";
}

namespace {
// Fills the sets, their index and their store from a document (any state: the one in use or one built apart).
void fill(State& s, TapeView doc) {
  s.sets.clear();
  s.index.clear();
  s.store = TapePtr(new DataTape);
  TapeView list;
  // The sets may be wrapped in an object under "sets" or be the array itself. Any other shape
  // leaves the tables empty.
  if (doc && doc.isObject() && doc.member("sets"))
    list = doc.member("sets");
  else if (doc && doc.isArray())
    list = doc;
  if (list && list.isArray()) {
    list.forEachValue([&](TapeView row) {
      if (!row.isObject()) return;
      TapeView idv = row.member("setId");
      if (!idv || idv.isNull()) return;
      // The id is turned into text, so a numeric 7 and "7" name the same set.
      std::string setId = Field::fromTape(idv, nullptr).toString();
      if (s.sets.count(setId)) return;  // the first row of an id wins
      Field stored = Field::fromTape(row, s.store.get());
      s.sets.emplace(setId, std::move(stored));
      TapeView members = row.member("members");
      // The set is already stored at this point, so one without members can still be queried by id
      // but is never found through an item.
      if (!members || !members.isObject()) return;
      for (std::string_view slot : kBuildSlots) {
        TapeView ids = members.member(slot);
        if (!ids || !ids.isArray()) continue;
        // For index entries the last set wins.
        ids.forEachValue([&](TapeView id) {
          if (!id.isNull()) s.index.insert_or_assign(indexKey(slot, Field::fromTape(id, nullptr).toString()), setId);
        });
      }
    });
  }
  s.store->shrink();
}
}  // namespace

void SetBuffs::constructData(TapeView doc) {
  fill(state(), doc);
  // Set even when the document held no sets: it records that a build took place, not that there is
  // data.
  state().constructed = true;
  ++builds;
}

// Builds into a separate State, so queries keep seeing the old tables until the returned step
// runs. The step moves the built tables out and is therefore meant to run once.
PublishStep stages::setEffect(TapeView doc) {
  auto built = std::make_shared<State>();
  fill(*built, doc);
  return [built] {
    // Members are moved one by one because the gender source must survive; assigning the whole
    // State would replace it with the empty one.
    State& s = state();
    s.store = std::move(built->store);
    s.sets = std::move(built->sets);
    s.index = std::move(built->index);
    s.constructed = true;
    ++builds;
  };
}

// The temporary DocTape lives until the end of the full expression, so its view stays valid for
// the whole call.
void SetBuffs::constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }
bool SetBuffs::constructed() { return state().constructed; }
uint64_t SetBuffs::generation() { return builds; }

std::optional<std::string> SetBuffs::getSetIdForItem(std::string_view slot, std::string_view itemId) {
  if (itemId.empty()) return std::nullopt;
  auto& index = state().index;
  auto it = index.find(indexKey(slot, itemId));
  if (it == index.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SetBuffs::getSetIdForAnyItem(std::string_view itemId) {
  // The slot is unknown here, so each is tried in turn, and the first in DISPLAY_SLOTS order wins
  // if the id is listed under several.
  for (std::string_view slot : DISPLAY_SLOTS)
    if (auto id = getSetIdForItem(slot, itemId)) return id;
  return std::nullopt;
}

platform::Value SetBuffs::getTierEffects(std::string_view setId, int pieces) {
  platform::Value out = platform::Value::array();
  TapeView row = setRow(setId);
  TapeView tiers = row ? row.member("tiers") : TapeView();
  // Tiers are keyed by the count as text, so 3 pieces reads "3" alone; effects of tier "2" are not
  // added in.
  TapeView tier = tiers && tiers.isObject() ? tiers.member(std::to_string(pieces)) : TapeView();
  if (!tier || !tier.isArray()) return out;
  tier.forEachValue([&](TapeView effect) {
    if (effect.isNull()) return;
    platform::Value copy = effect.toValue();
    // Defaults go into the copy, leaving the stored row as it was loaded.
    applyEffectDefaults(copy, setTierDefaults());
    out.push_back(std::move(copy));
  });
  return out;
}

std::string SetBuffs::getSetName(std::string_view setId) {
  TapeView row = setRow(setId);
  TapeView name = row ? row.member("set_name") : TapeView();
  // A set without a name is shown by its id.
  if (!name || name.isNull()) return std::string(setId);
  return Field::fromTape(name, nullptr).toString();
}

std::vector<SetBuffs::Member> SetBuffs::getSetMembers(std::string_view setId) {
  std::vector<Member> out;
  TapeView row = setRow(setId);
  TapeView members = row ? row.member("members") : TapeView();
  if (!members || !members.isObject()) return out;
  // Members come out in display order, and within a slot in document order. Their ids keep any
  // "%s".
  for (std::string_view slot : DISPLAY_SLOTS) {
    TapeView ids = members.member(slot);
    if (!ids || !ids.isArray()) continue;
    ids.forEachValue([&](TapeView id) {
      if (!id.isNull()) out.push_back({ std::string(slot), Field::fromTape(id, nullptr).toString() });
    });
  }
  return out;
}

// An amount of 10 with calc_type "percent" and effect_name "Damage" reads "+10% Damage". A missing
// amount shows as 0, and without effect_name the effect's own key is used.
std::string SetBuffs::formatEffectText(const platform::Value& row) {
  if (row.is_null()) return "";
  std::string out = "+";
  out += platform::has(row, "amount") ? platform::toString(row["amount"]) : "0";
  if (platform::at(row, "calc_type") == "percent") out += "%";
  out += " ";
  const platform::Value& name = platform::at(row, "effect_name");
  out += platform::toString(name.is_null() ? platform::at(row, "effect") : name);
  return out;
}

std::string SetBuffs::buildSetTooltip(std::string_view itemId, std::string_view weapon, std::string_view backItem,
                                      std::string_view cloth, std::string_view hair, std::string_view accessory) {
  if (!constructed()) return "";
  auto setId = getSetIdForAnyItem(itemId);
  if (!setId) return "";
  std::vector<Member> members = getSetMembers(*setId);
  if (members.empty()) return "";

  auto wornIn = [&](std::string_view slot) -> std::string {
    if (slot == "weapon") return normalize(slot, weapon);
    if (slot == "back_item") return normalize(slot, backItem);
    if (slot == "cloth") return normalize(slot, cloth);
    if (slot == "hair") return normalize(slot, hair);
    return normalize(slot, accessory);
  };
  // Slots are counted, not items: a set with one weapon and two alternative cloths has a total of
  // 2, and wearing either cloth adds 1 to worn.
  int worn = 0, total = 0;
  for (std::string_view slot : DISPLAY_SLOTS) {
    bool inSet = false, matched = false;
    std::string wornId = wornIn(slot);
    for (const auto& m : members) {
      if (m.slot != slot) continue;
      inSet = true;
      if (normalize(slot, m.itemId) == wornId) matched = true;
    }
    total += inSet;
    worn += matched;
  }

  std::string out = "\n\n" + getSetName(*setId) + " (" + std::to_string(worn) + "/" + std::to_string(total) + ")\n";
  const std::string digit = std::to_string(genderDigit());
  for (const auto& m : members) {
    std::string formed = m.itemId;
    // The digit is filled in only for display and the library lookup; matching uses normalised
    // ids.
    if (size_t p = formed.find("%s"); p != std::string::npos) formed.replace(p, 2, digit);
    std::string name = formed;
    if (Library::constructed()) {
      auto item = Library::getItemInfo(formed);
      const Field& itemName = item->item_name;
      // An unknown item yields a default record, so a name that is absent, null or the text "null"
      // is passed over and the id is shown instead.
      if (itemName.present() && !itemName.isNull() && itemName.toString() != "null") name = itemName.toString();
    }
    bool matched = normalize(m.slot, m.itemId) == wornIn(m.slot);
    if (!matched) out += kGrey;
    out += "• ";
    out += name;
    if (!matched) out += "</font>";
    out += "\n";
  }

  std::string tiers;
  TapeView row = setRow(*setId);
  // The row is sure to exist here, since its members were read above.
  TapeView tierTable = row.member("tiers");
  // Tiers start at 2 pieces and stop at the number of slots the set fills, so a higher tier in the
  // data is not shown.
  for (int n = 2; n <= total; ++n) {
    std::string text = tierTable && tierTable.isObject() ? tierText(tierTable.member(std::to_string(n))) : "";
    if (text.empty()) continue;
    std::string line = "(" + std::to_string(n) + ") " + text;
    // With 2 of 3 worn, tier 2 is plain and tier 3 is grey.
    tiers += worn < n ? std::string(kGrey) + line + "</font>" : line;
    tiers += "\n";
  }
  // The heading is written only when at least one tier produced text.
  if (!tiers.empty()) out += "\nSet Effects:\n" + tiers;
  return out;
}

// Passing an empty function brings back the character's own gender.
void SetBuffs::setGenderSource(std::function<int()> source) { state().gender = std::move(source); }

size_t SetBuffs::size() { return state().sets.size(); }

// An estimate, with a flat 64 per map entry. Index strings of up to 15 characters add nothing
// beyond it.
size_t SetBuffs::bytes() {
  State& s = state();
  size_t n = s.store ? s.store->bytes() : 0;
  for (const auto& [id, f] : s.sets) n += 64 + id.capacity() + sizeof(Field);
  for (const auto& [key, id] : s.index)
    n += 64 + (key.size() > 15 ? key.capacity() + 1 : 0) + (id.size() > 15 ? id.capacity() + 1 : 0);
  return n;
}

void SetBuffs::reset() {
  State& s = state();
  // The rows are cleared before the store they were created against is let go.
  s.sets.clear();
  s.index.clear();
  s.store = TapePtr();
  s.gender = nullptr;
  s.constructed = false;
  // A reset counts as a change too, so results kept under an older generation no longer match.
  ++builds;
}

}  // namespace dw
