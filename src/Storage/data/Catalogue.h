#pragma once
// The pattern every game-data catalogue follows: a record type with fixed fields (each with its row key and its
// default) and optional fields, a table from id to a shared record, built once from a game-data document, a fresh
// default record for an id that is not in it, and deep copies that behave like a JSON write and read-back.
#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Storage/data/BuildParts.h"
#include "Storage/data/DataTape.h"
#include "Storage/data/Field.h"

namespace dw {

// How a row member turns into a record field.
enum class FieldMode {
  Fixed,  // always present: the member's value (also null) when the row has it, else the default
  Optional,  // present only when the row has the member
  TrueOnly,  // present, as true, only when the member is exactly true
};

template <class R>
struct FieldSpec {
  std::string_view name;  // field name in the record's JSON form
  std::string_view key;  // row member it is taken from
  Field R::*member;
  FieldMode mode = FieldMode::Fixed;
  Field fallback = Field::null();
};

template <class R>
class RecordSpec {
 public:
  static constexpr size_t kMaxFields = 256;

  // Where a row member's name is stored. A parsed document keeps each member name once, so that the rows of one
  // document name their members at the same few addresses: a build of many rows finds a name's fields by its
  // address, and hashes its text only the first time.
  class NameCache {
   public:
    NameCache() : m_slots(kSlots) {}

   private:
    friend class RecordSpec;
    static constexpr size_t kSlots = 256;
    struct Slot {
      const char* data = nullptr;
      size_t size = 0;
      int32_t list = -1;  // index of the name's field list, -1 for a name the record does not take
    };
    std::vector<Slot> m_slots;
  };

  RecordSpec(std::initializer_list<FieldSpec<R>> fields) : m_fields(fields) {
    if (m_fields.size() > kMaxFields) throw std::length_error("a record has at most 256 fields");
    // A field without a key is derived by its catalogue, never read from a row.
    std::vector<std::vector<uint16_t>> lists;
    for (size_t i = 0; i < m_fields.size(); ++i) {
      if (m_fields[i].mode == FieldMode::Fixed) m_fixed.push_back({ m_fields[i].member, m_fields[i].fallback });
      if (m_fields[i].key.empty()) continue;
      auto [it, added] = m_byKey.try_emplace(std::string(m_fields[i].key), static_cast<int32_t>(lists.size()));
      if (added) lists.emplace_back();
      lists[it->second].push_back(static_cast<uint16_t>(i));
    }
    for (const auto& list : lists) {
      m_takes.push_back({ static_cast<uint16_t>(m_taken.size()), static_cast<uint16_t>(list.size()) });
      for (uint16_t i : list) m_taken.push_back({ m_fields[i].member, m_fields[i].mode == FieldMode::TrueOnly });
    }
  }

  void setDefaults(R& r) const {
    for (const auto& f : m_fields) r.*(f.member) = f.mode == FieldMode::Fixed ? f.fallback : Field();
  }
  // Fills a fresh record (every field absent) from a row object; members the record does not name are dropped.
  // Arrays and objects go into `store`, the catalogue's tape. A field the row does not set keeps its default: the
  // defaults go in first and the row's members over them.
  void build(R& r, TapeView row, DataTape* store, NameCache* names = nullptr) const {
    for (const auto& d : m_fixed) r.*(d.member) = d.fallback;
    row.forEachMember([&](std::string_view key, TapeView v) {
      int32_t list = names ? find(key, *names) : find(key);
      if (list < 0) return;
      const Take take = m_takes[static_cast<size_t>(list)];
      for (const Taken *f = m_taken.data() + take.first, *end = f + take.count; f != end; ++f) {
        if (f->trueOnly)
          r.*(f->member) = v.isTrue() ? Field(true) : Field();
        else
          r.*(f->member) = Field::fromTape(v, store);
      }
    });
  }
  platform::Value toValue(const R& r) const {
    platform::Value out = platform::Value::object();
    for (const auto& f : m_fields) {
      const Field& field = r.*(f.member);
      if (field.present()) out[std::string(f.name)] = field.toValue();
    }
    return out;
  }
  void jsonCopy(const R& from, R& to) const {
    for (const auto& f : m_fields) to.*(f.member) = (from.*(f.member)).jsonCopy();
  }
  size_t heapBytes(const R& r) const {
    size_t n = 0;
    for (const auto& f : m_fields) n += (r.*(f.member)).heapBytes();
    return n;
  }
  const std::vector<FieldSpec<R>>& fields() const { return m_fields; }

 private:
  struct SvHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
  };
  int32_t find(std::string_view key) const {
    auto it = m_byKey.find(key);
    return it == m_byKey.end() ? -1 : it->second;
  }
  int32_t find(std::string_view key, NameCache& names) const {
    auto at = reinterpret_cast<uintptr_t>(key.data());
    auto& slot = names.m_slots[((at ^ (at >> 9)) + key.size()) % NameCache::kSlots];
    if (slot.data != key.data() || slot.size != key.size()) slot = { key.data(), key.size(), find(key) };
    return slot.list;
  }
  std::vector<FieldSpec<R>> m_fields;
  struct Default {
    Field R::*member;
    Field fallback;
  };
  std::vector<Default> m_fixed;  // the fixed fields and their defaults
  // The fields taken from each row member name: m_taken[first] to m_taken[first + count - 1].
  struct Take {
    uint16_t first, count;
  };
  struct Taken {
    Field R::*member;
    bool trueOnly;
  };
  std::vector<Take> m_takes;
  std::vector<Taken> m_taken;
  std::unordered_map<std::string, int32_t, SvHash, std::equal_to<>> m_byKey;
};

// Number of an id for sorting: the integer value of its second part when split at "_" (a part that is not a
// number, or a missing one, counts as 0).
int32_t idNumber(std::string_view id);
// A computed figure as a field: whole figures as integers (so that their JSON form has no fraction).
Field figure(double value);
// A document given as a DOM, as a tape (for tests and for the second JSON reader's result).
struct DocTape {
  explicit DocTape(const platform::Value& doc) : tape(DataTape::fromValue(doc)), isNull(doc.is_null()) {}
  TapeView view() const { return isNull ? TapeView() : TapeView(tape.get(), 0); }
  TapePtr tape;
  bool isNull;
};
// Sorts ids ascending by idNumber (ties by text, so that lists are stable from run to run).
void sortByIdNumber(std::vector<std::string>& ids);
// Text of a row's `id` member: its text form for texts and numbers; empty when it is missing or null.
std::string rowId(TapeView row, std::string_view key = "id");
// The same for the id member itself.
std::string idText(TapeView id);

// Row member that keys a record: `id`, unless the record names another (`static constexpr ... kRowKey`).
template <class R>
constexpr std::string_view rowKeyOf() {
  if constexpr (requires { R::kRowKey; })
    return R::kRowKey;
  else
    return "id";
}

// Table of records of one catalogue. R provides `static const RecordSpec<R>& spec()`.
//
// Layout: the records of a build lie side by side in blocks that never move (one block per build part, and small
// ones for rows added later), all owned by one holder that every record handed out shares; the ids' texts lie in
// one character arena, and a list in insertion order holds each id's place there and its record's address, found
// through an open-addressed index of that list. The lists, objects and long texts of a build's rows lie in the
// build's tapes (a repeated text once), which nothing is added to after the build. A record
// handed out stays valid after its row is replaced or the table is rebuilt or reset: it keeps its holder (and so
// the records built with it) alive until it is let go.
template <class R>
class Catalogue {
 public:
  static constexpr std::string_view kKey = rowKeyOf<R>();

  using Ptr = std::shared_ptr<R>;

  // Replaces the table with the rows of a document (its top-level values in turn; a later row with the same id
  // replaces an earlier one). Values that are not objects, and rows without an id, are skipped. A document of
  // thousands of rows is built in parts on several threads when the process has CPUs for them
  // (buildParts::partsFor); the table is the same either way.
  void construct(TapeView doc) { construct(doc, doc ? buildParts::partsFor(doc.size()) : 1); }
  // The same in at most `parts` parts (1: in one pass on the calling thread).
  void construct(TapeView doc, size_t parts) {
    clearRows();
    m_partStores.clear();
    m_later = TapePtr();
    m_store = buildStore();
    if (doc && parts > 1 && doc.size() > 1) {
      constructInParts(doc, parts);
    } else if (doc) {
      reserve(doc.size());
      Block& block = newBlock(doc.size());
      Names names;
      doc.forEachValue([&](TapeView row) {
        if (!row.isObject()) return;
        TapeView idv = row.member(kKey);
        if (!idv || idv.isNull()) return;
        store(idText(idv), make(block, row, m_store.get(), &names));
      });
    }
    finish(m_store.get());
    m_ids.shrink_to_fit();
    m_constructed = true;
  }
  // Adds the rows whose id is not yet in the table; returns how many it added.
  int merge(TapeView doc) {
    int added = 0;
    if (!doc) return 0;
    DataTape* later = laterStore();
    Names names;
    doc.forEachValue([&](TapeView row) {
      if (!row.isObject()) return;
      TapeView idv = row.member(kKey);
      if (!idv || idv.isNull()) return;
      std::string id = idText(idv);
      if (has(id)) return;
      store(id, make(spareBlock(), row, later, &names));
      ++added;
    });
    return added;
  }
  // Stores every row that has an id, replacing what is there; returns how many it stored.
  int replace(TapeView doc) {
    int stored = 0;
    if (!doc) return 0;
    DataTape* later = laterStore();
    Names names;
    doc.forEachValue([&](TapeView row) {
      TapeView idv = row.member(kKey);
      if (!row.isObject() || !idv || idv.isNull()) return;
      store(idText(idv), make(spareBlock(), row, later, &names));
      ++stored;
    });
    return stored;
  }

  // Stores the record of one row under the given id (replacing what is there) and returns it.
  Ptr put(std::string id, TapeView row) {
    R* r = make(spareBlock(), row, laterStore());
    store(id, r);
    return Ptr(m_holder, r);
  }

  // The stored record (shared), or null.
  Ptr find(std::string_view id) const {
    const Entry* e = entry(id);
    return e ? Ptr(m_holder, e->record) : nullptr;
  }
  // The stored record, or a fresh default record that is not stored.
  Ptr lookup(std::string_view id) const {
    if (auto p = find(id)) return p;
    return fresh();
  }
  static Ptr fresh() {
    auto p = std::make_shared<R>();
    R::spec().setDefaults(*p);
    return p;
  }
  static R copyOf(const R& r) {
    R out;
    R::spec().jsonCopy(r, out);
    return out;
  }
  bool has(std::string_view id) const { return entry(id) != nullptr; }
  bool constructed() const { return m_constructed; }
  size_t size() const { return m_entries.size(); }
  // Tapes the records' lists, objects and long texts are kept in: one, one more for each further part of a build in
  // parts that had any to keep, and one for the rows added after the build.
  size_t stores() const { return (m_store ? 1 : 0) + m_partStores.size() + (m_later ? 1 : 0); }

  // Ids of the records that pass a test, by id number.
  template <class Pred>
  std::vector<std::string> ids(Pred&& keep) const {
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
      if (keep(*e.record)) out.emplace_back(idOf(e));
    sortByIdNumber(out);
    return out;
  }
  // Calls fn(id, record) for each record, in the order the ids were first stored; the id is a view of the table's
  // own text, good while the table is not changed.
  template <class Fn>
  void forEach(Fn&& fn) const {
    for (const Entry& e : m_entries) fn(idOf(e), *e.record);
  }

  void reset() {
    clearRows();
    m_store = TapePtr();
    m_partStores.clear();
    m_later = TapePtr();
    m_constructed = false;
  }

  // Heap bytes held by the table (an estimate of the allocator's figure, for reports).
  size_t bytes() const {
    size_t n = m_entries.capacity() * sizeof(Entry) + m_index.capacity() * sizeof(uint64_t) + m_ids.capacity() +
               (m_store ? m_store->bytes() : 0) + (m_later ? m_later->bytes() : 0);
    for (const auto& store : m_partStores) n += store->bytes();
    if (m_holder)
      for (const Block& b : m_holder->blocks) n += 16 + b.capacity * sizeof(R);
    for (const Entry& e : m_entries) n += R::spec().heapBytes(*e.record);
    return n;
  }

 private:
  using Names = typename RecordSpec<R>::NameCache;
  // Records side by side; a block is filled once and never grows, so its records never move.
  struct Block {
    explicit Block(size_t n) : records(new R[n]), capacity(n) {}
    std::unique_ptr<R[]> records;
    size_t capacity, used = 0;
  };
  struct Holder {
    std::deque<Block> blocks;  // a block added leaves the others where they are
  };
  struct Entry {
    R* record;
    uint32_t offset, length;  // the id's text in m_ids
  };
  std::string_view idOf(const Entry& e) const { return { m_ids.data() + e.offset, e.length }; }
  static constexpr size_t kSpareBlock = 16;  // records in a block for rows added after a build

  // A build's tapes take its rows' long texts; once the build has ended nothing is added to them, so that those
  // texts never move. Rows added later keep their lists and objects in a tape of their own, their texts on the heap.
  static TapePtr buildStore() {
    TapePtr tape(new DataTape);
    tape->takeTexts(true);
    return tape;
  }
  static void finish(DataTape* store) {
    store->shrink();
    store->takeTexts(false);
  }
  DataTape* laterStore() {
    if (!m_later) m_later = TapePtr(new DataTape);
    return m_later.get();
  }

  void clearRows() {
    m_holder = std::make_shared<Holder>();
    std::vector<Entry>().swap(m_entries);
    std::vector<uint64_t>().swap(m_index);
    std::string().swap(m_ids);
  }
  Block& newBlock(size_t n) {
    if (!m_holder) m_holder = std::make_shared<Holder>();
    return m_holder->blocks.emplace_back(std::max<size_t>(n, 1));
  }
  Block& spareBlock() {
    if (m_holder && !m_holder->blocks.empty()) {
      Block& last = m_holder->blocks.back();
      if (last.used < last.capacity) return last;
    }
    return newBlock(kSpareBlock);
  }
  static R* make(Block& block, TapeView row, DataTape* store, Names* names = nullptr) {
    R* p = &block.records[block.used++];
    R::spec().build(*p, row, store, names);
    if constexpr (requires { R::afterBuild(*p, row, store); }) R::afterBuild(*p, row, store);
    return p;
  }

  // The index: a power-of-two list of slots, each 0 (free) or the entry's place + 1 in the low half and the id's
  // hash in the high half, so that a probe compares ids only when their hashes agree.
  static uint64_t hashOf(std::string_view id) { return std::hash<std::string_view> {}(id); }
  const Entry* entry(std::string_view id) const {
    if (m_index.empty()) return nullptr;
    const uint64_t h = hashOf(id), mask = m_index.size() - 1, tag = h >> 32;
    for (uint64_t at = h & mask;; at = (at + 1) & mask) {
      const uint64_t slot = m_index[at];
      if (slot == 0) return nullptr;
      if ((slot >> 32) == tag) {
        const Entry& e = m_entries[(slot & 0xffffffffu) - 1];
        if (idOf(e) == id) return &e;
      }
    }
  }
  void reserve(size_t rows) {
    m_entries.reserve(rows);
    size_t want = 16;
    while (want < rows + rows / 2) want *= 2;
    if (want > m_index.size()) rehash(want);
  }
  void rehash(size_t slots) {
    std::vector<uint64_t>(slots, 0).swap(m_index);
    const uint64_t mask = slots - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const uint64_t h = hashOf(idOf(m_entries[i]));
      uint64_t at = h & mask;
      while (m_index[at] != 0) at = (at + 1) & mask;
      m_index[at] = ((h >> 32) << 32) | (i + 1);
    }
  }
  // Puts a record under an id: a new entry at the end, or the entry of that id pointed at the new record.
  void store(std::string_view id, R* record) {
    if ((m_entries.size() + 1) * 3 > m_index.size() * 2) rehash(std::max<size_t>(16, m_index.size() * 2));
    const uint64_t h = hashOf(id), mask = m_index.size() - 1, tag = h >> 32;
    uint64_t at = h & mask;
    for (;; at = (at + 1) & mask) {
      const uint64_t slot = m_index[at];
      if (slot == 0) break;
      if ((slot >> 32) == tag) {
        Entry& e = m_entries[(slot & 0xffffffffu) - 1];
        if (idOf(e) == id) {
          e.record = record;
          return;
        }
      }
    }
    m_entries.push_back({ record, static_cast<uint32_t>(m_ids.size()), static_cast<uint32_t>(id.size()) });
    m_ids.append(id);
    m_index[at] = (tag << 32) | m_entries.size();
  }

  // Each part builds its rows, a run of the document's values of about the same number of cells, into a block and
  // a store of its own with a name cache of its own, and touches nothing else; the calling thread takes the parts'
  // records in document order, so that a later row with the same id replaces an earlier one as in a single pass.
  // Part 0 builds into m_store.
  void constructInParts(TapeView doc, size_t parts) {
    std::vector<TapeView> values;
    values.reserve(doc.size());
    doc.forEachValue([&](TapeView v) { values.push_back(v); });
    parts = std::min(parts, values.size());
    // Values lie one after another in the tape, so a value's cell index tells how much of the document lies before
    // it; part p starts at the first value past p / parts of the document's cells.
    const uint64_t first = values.front().index(), cells = doc.tape()->span(doc.index()) - (first - doc.index());
    std::vector<size_t> starts(parts + 1, values.size());
    for (size_t p = 0; p < parts; ++p) {
      const uint64_t at = first + cells * p / parts;
      starts[p] = static_cast<size_t>(
          std::lower_bound(values.begin(), values.end(), at, [](TapeView v, uint64_t i) { return v.index() < i; }) -
          values.begin());
    }
    std::vector<TapePtr> stores(parts);
    std::vector<std::vector<std::pair<std::string, R*>>> built(parts);
    stores[0] = m_store;
    reserve(doc.size());
    // The blocks are made here, so that the parts touch only their own.
    std::vector<Block*> blocks(parts, nullptr);
    for (size_t p = 0; p < parts; ++p)
      if (starts[p + 1] > starts[p]) blocks[p] = &newBlock(starts[p + 1] - starts[p]);
    buildParts::run(
        parts,
        [&](size_t p) {
          if (!stores[p]) stores[p] = buildStore();
          if (!blocks[p]) return;
          Names names;
          auto& out = built[p];
          out.reserve(starts[p + 1] - starts[p]);
          for (size_t i = starts[p]; i < starts[p + 1]; ++i) {
            TapeView row = values[i];
            if (!row.isObject()) continue;
            TapeView idv = row.member(kKey);
            if (!idv || idv.isNull()) continue;
            out.emplace_back(idText(idv), make(*blocks[p], row, stores[p].get(), &names));
          }
          finish(stores[p].get());
        },
        [&](size_t p) {
          for (auto& [id, record] : built[p]) store(id, record);
          std::vector<std::pair<std::string, R*>>().swap(built[p]);
          if (p > 0 && !stores[p]->empty()) m_partStores.push_back(std::move(stores[p]));
        });
  }
  std::shared_ptr<Holder> m_holder;
  std::vector<Entry> m_entries;
  std::vector<uint64_t> m_index;
  std::string m_ids;
  TapePtr m_store;
  std::vector<TapePtr> m_partStores;  // the stores of a build's further parts
  TapePtr m_later;  // the store of rows added after the build
  bool m_constructed = false;
};

}  // namespace dw
