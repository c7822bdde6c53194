/*
 * Holds the item catalogue as parsed records and, in the web build, also as rows of raw JSON text
 * that are parsed when first needed. Lookups try the records first and then the text; a row that
 * parses moves from one to the other. The id lists walk both and use small side tables, so that
 * most conditions can be tested without parsing. Building replaces everything, while merging adds
 * just the ids that neither form holds yet.
 */
#include "Storage/Library.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "Storage/CatalogueStages.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

// With std::equal_to<>, `is_transparent` lets the tables be searched by string_view without making
// a std::string first.
struct SvHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
};
template <class T>
using TextMap = std::unordered_map<std::string, T, SvHash, std::equal_to<>>;

// An id is in `records` or in `text`, not in both; size() and forEachId depend on it. The side
// tables keep their entries after a row is parsed, but the record is then asked first.
struct State {
  Catalogue<ItemRecord> records;
  // Web build: rows still held as JSON text, and what the lists need of them without parsing.
  TextMap<std::string> text;
  std::unordered_set<std::string, SvHash, std::equal_to<>> notAvailable;
  TextMap<double> mp;
  TextMap<std::string> category;
  // Not touched by clear(): the builders set it after clearing, and reset() takes it back.
  bool constructed = false;

  void clear() {
    records.reset();
    text.clear();
    notAvailable.clear();
    mp.clear();
    category.clear();
  }
};

State& state() {
  static State s;
  return s;
}

// Parses a web row into its record; a row that does not parse is logged and answered with the default record.
Library::Ptr parseWebRow(const std::string& id) {
  // The id must be in `text`, as the iterator is used unchecked. A row that fails to parse stays
  // there, so each later request tries and logs again.
  State& s = state();
  auto it = s.text.find(id);
  auto parsed = DataTape::parse(it->second);
  Library::Ptr record;
  if (parsed.error.empty() && TapeView(parsed.tape.get(), 0).isObject()) {
    record = s.records.put(id, TapeView(parsed.tape.get(), 0));
    s.text.erase(it);
  } else {
    platform::Log::error("Item row " + id + " unreadable: " + (parsed.error.empty() ? "not an object" : parsed.error));
    record = Catalogue<ItemRecord>::fresh();
  }
  return record;
}

bool hidden(const std::string& id) {
  State& s = state();
  if (auto r = s.records.find(id)) return r->catalog_hidden.isTrue();
  auto it = s.text.find(id);
  // A plain text search spares the parse: a row that doesn't mention the key can't be hidden. One
  // that does is parsed for the real value and from then on is a record.
  if (it == s.text.end() || it->second.find("\"catalog_hidden\"") == std::string::npos) return false;
  return parseWebRow(id)->catalog_hidden.isTrue();
}

bool notAvailable(const std::string& id) {
  State& s = state();
  // Once parsed, the record decides, and the flag from the web line is no longer read.
  if (auto r = s.records.find(id)) return r->item_na.isTrue();
  return s.notAvailable.count(id) > 0;
}

std::string categoryOf(const std::string& id) {
  State& s = state();
  if (auto r = s.records.find(id)) return std::string(r->category.text());
  auto it = s.category.find(id);
  return it == s.category.end() ? std::string() : it->second;
}

double mpOf(const std::string& id) {
  State& s = state();
  double v = 0;
  if (auto r = s.records.find(id)) {
    v = r->item_mp.number();
  } else if (auto it = s.mp.find(id); it != s.mp.end()) {
    v = it->second;
  }
  // NaN compares unequal to 0, so without this getFoodIds would list items whose value is not a
  // number.
  return std::isnan(v) ? 0 : v;
}

// Every id of the table, parsed or not.
template <class Fn>
void forEachId(Fn&& fn) {
  State& s = state();
  s.records.forEach([&](std::string_view id, const ItemRecord&) { fn(std::string(id)); });
  // A test may parse rows while the ids are walked, so walk a snapshot.
  std::vector<std::string> unparsed;
  // Taken after the walk over the records, so a row that fn parses is still visited once: it was
  // not yet a record then, and is in this list now. Parsing erases from `text`, which would break
  // a direct walk.
  unparsed.reserve(s.text.size());
  for (const auto& [id, json] : s.text) unparsed.push_back(id);
  for (const auto& id : unparsed) fn(id);
}

}  // namespace

const RecordSpec<ItemRecord>& ItemRecord::spec() {
  using R = ItemRecord;
  using M = FieldMode;
  // Each line pairs a field of the record with its key in a row, such as `item_level` with
  // "level", and most give the value used when the key is missing.
  static const RecordSpec<R> s {
    { "item_id", "id", &R::item_id, M::Fixed, "null" },
    { "item_type", "type", &R::item_type, M::Fixed, "null" },
    { "item_name", "name", &R::item_name, M::Fixed, "null" },
    { "item_level", "level", &R::item_level, M::Fixed, 0 },
    { "item_description", "description", &R::item_description, M::Fixed, "" },
    { "item_damage", "damage", &R::item_damage, M::Fixed, 0 },
    { "item_premium", "premium", &R::item_premium, M::Fixed, false },
    { "item_buyable", "buyable", &R::item_buyable, M::Fixed, false },
    { "item_sellable", "sellable", &R::item_sellable, M::Fixed, true },
    { "item_buyable_clan", "buyable_clan", &R::item_buyable_clan, M::Fixed, false },
    { "item_price_gold", "price_gold", &R::item_price_gold, M::Fixed, 0 },
    { "item_price_tokens", "price_tokens", &R::item_price_tokens, M::Fixed, 0 },
    { "item_price_prestige", "price_prestige", &R::item_price_prestige, M::Fixed, 0 },
    { "item_price_pvp", "price_pvp", &R::item_price_pvp, M::Fixed, 0 },
    { "item_price_merit", "price_merit", &R::item_price_merit, M::Fixed, 0 },
    { "item_price_coop", "price_coop", &R::item_price_coop, M::Fixed, 0 },
    { "item_sell_price", "sell_price", &R::item_sell_price, M::Fixed, 0 },
    { "item_mp", "mp", &R::item_mp, M::Fixed, 0 },
    { "category", "category", &R::category, M::Fixed, "" },
    { "anims", "anims", &R::anims, M::Fixed, nullptr },
    { "catalog_hidden", "catalog_hidden", &R::catalog_hidden, M::TrueOnly },
    { "item_na", "na", &R::item_na, M::Optional },
    { "item_usable", "usable", &R::item_usable, M::Optional },
    { "effect", "effect", &R::effect, M::Optional },
    { "attack_type", "attack_type", &R::attack_type, M::Optional },
  };
  return s;
}

void Library::constructData(TapeView doc) {
  State& s = state();
  s.clear();
  s.records.construct(doc);
  s.constructed = true;
}
void Library::constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }
PublishStep stages::library(TapeView doc) {
  // Built without touching the catalogue in use. It sits in a shared_ptr because a std::function
  // needs a copyable target. The step moves the rows out, so it must run once: a second run would
  // clear the catalogue and put the emptied one in its place.
  auto built = std::make_shared<Catalogue<ItemRecord>>();
  built->construct(doc);
  return [built] {
    State& s = state();
    s.clear();
    s.records = std::move(*built);
    s.constructed = true;
  };
}

// Each line is id, unavailable flag, mp, category and JSON, separated by tabs. Example: in
// "item_5", "1", "30", "food", "{}" the tabs are at 6, 8, 11 and 16, so mp is the two characters
// from 9 and the JSON starts at 17.
void Library::constructWeb(std::string_view text) {
  State& s = state();
  s.clear();
  s.records.construct(TapeView());
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t tabs[4];
    size_t found = 0, from = 0;
    // Stops at the fourth tab, so any further tab belongs to the JSON.
    while (found < 4) {
      size_t t = line.find('\t', from);
      if (t == std::string_view::npos) break;
      tabs[found++] = t;
      from = t + 1;
    }
    // Drops blank lines, lines with too few columns and lines without an id.
    if (found < 4 || tabs[0] == 0) continue;
    std::string id(line.substr(0, tabs[0]));
    std::string_view na = line.substr(tabs[0] + 1, tabs[1] - tabs[0] - 1);
    std::string_view mp = line.substr(tabs[1] + 1, tabs[2] - tabs[1] - 1);
    std::string_view category = line.substr(tabs[2] + 1, tabs[3] - tabs[2] - 1);
    // A later line replaces an earlier one, side tables included.
    s.notAvailable.erase(id);
    s.mp.erase(id);
    s.category.erase(id);
    if (!na.empty() && na.front() == '1') s.notAvailable.insert(id);
    // An empty column leaves no entry, which mpOf reads as 0.
    if (!mp.empty()) s.mp.insert_or_assign(id, platform::parseNumber(mp));
    if (!category.empty()) s.category.insert_or_assign(id, std::string(category));
    // The id is moved here, so this must stay the last use of it.
    s.text.insert_or_assign(std::move(id), std::string(line.substr(tabs[3] + 1)));
    if (end == text.size()) break;
  }
  s.constructed = true;
}

int Library::mergeData(TapeView doc) {
  State& s = state();
  int added = 0;
  if (!doc) return 0;
  doc.forEachValue([&](TapeView row) {
    if (!row.isObject()) return;
    TapeView idv = row.member("id");
    if (!idv || idv.isNull()) return;
    std::string id = rowId(row);
    // Existing items win over merged ones, whether parsed or still text. Of two new rows with the
    // same id the first is kept, since it is in the records by the time the second is read.
    if (s.records.has(id) || s.text.count(id)) return;
    s.records.put(std::move(id), row);
    ++added;
  });
  return added;
}
int Library::mergeData(const platform::Value& doc) { return mergeData(DocTape(doc).view()); }
bool Library::constructed() { return state().constructed; }

Library::Ptr Library::getItemInfo(std::string_view id) {
  State& s = state();
  // Records come first, then text, which is parsed on the way. An unknown id gets a default record
  // that is not stored, so it stays unknown and is logged again next time.
  if (auto r = s.records.find(id)) return r;
  if (s.text.find(id) != s.text.end()) return parseWebRow(std::string(id));
  platform::Log::debug("[LIBRARY_MISSING] " + std::string(id));
  return Catalogue<ItemRecord>::fresh();
}

std::vector<std::string> Library::getItemIds(std::string_view type, int gender, std::string_view category,
                                             bool includeNa) {
  const std::string typed = std::string(type) + "_";
  const bool gendered = type == "set" || type == "hair";
  const char digit = static_cast<char>('0' + gender);
  std::vector<std::string> out;
  forEachId([&](const std::string& id) {
    // Comes first because it is cheap and leaves out most rows before hidden() might parse them.
    // It also ensures that the id is not empty for back() below.
    if (id.find(typed) == std::string::npos) return;
    if (hidden(id)) return;
    // Sets and hair end in the gender digit: gender 1 keeps "set_12_1" and drops "set_12_0". A
    // gender outside 0 to 9 has no single digit and lists nothing for these types.
    if (gendered && (gender < 0 || gender > 9 || id.back() != digit)) return;
    if (!includeNa && notAvailable(id)) return;
    // "default" means no filter. Otherwise part of the category is enough, so "sword" also finds
    // "longsword".
    if (category != "default" && categoryOf(id).find(category) == std::string::npos) return;
    out.push_back(id);
  });
  // The hash tables have no useful order, so the list gets its order here.
  sortByIdNumber(out);
  return out;
}

std::vector<std::string> Library::getEncyItemIds(std::string_view type, int gender, std::string_view category) {
  // Includes unavailable items, while hidden ones are still left out.
  return getItemIds(type, gender, category, true);
}

std::vector<std::string> Library::getFoodIds() {
  std::vector<std::string> out;
  forEachId([&](const std::string& id) {
    if (mpOf(id) != 0) out.push_back(id);
  });
  sortByIdNumber(out);
  return out;
}

std::vector<std::string> Library::getConsumableIds() {
  std::vector<std::string> out;
  State& s = state();
  forEachId([&](const std::string& id) {
    auto r = s.records.find(id);
    // The view points into the record, which `r` keeps alive until the test is done. A parsed row
    // is judged by its own `item_id`, an unparsed one by its key, but the key is what gets listed.
    std::string_view itemId = r ? r->item_id.text() : std::string_view(id);
    if (itemId.find("item_") != std::string_view::npos) out.push_back(id);
  });
  sortByIdNumber(out);
  return out;
}

// The sum counts no item twice, since parsing a row takes it out of the text.
size_t Library::size() { return state().records.size() + state().text.size(); }
size_t Library::unparsedRows() { return state().text.size(); }

size_t Library::bytes() {
  State& s = state();
  size_t n = s.records.bytes();
  // Adds a flat 64 per row to the text's own size, so the result is an estimate.
  for (const auto& [id, json] : s.text) n += 64 + id.size() + json.capacity();
  return n;
}

void Library::reset() {
  state().clear();
  state().constructed = false;
}

}  // namespace dw
