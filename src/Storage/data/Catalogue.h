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
    NameCache() : slots_(kSlots) {}

   private:
    friend class RecordSpec;
    static constexpr size_t kSlots = 256;
    struct Slot {
      const char* data = nullptr;
      size_t size = 0;
      int32_t list = -1;  // index of the name's field list, -1 for a name the record does not take
    };
    std::vector<Slot> slots_;
  };

  RecordSpec(std::initializer_list<FieldSpec<R>> fields) : fields_(fields) {
    if (fields_.size() > kMaxFields) throw std::length_error("a record has at most 256 fields");
    // A field without a key is derived by its catalogue, never read from a row.
    std::vector<std::vector<uint16_t>> lists;
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].mode == FieldMode::Fixed) fixed_.push_back({ fields_[i].member, fields_[i].fallback });
      if (fields_[i].key.empty()) continue;
      auto [it, added] = byKey_.try_emplace(std::string(fields_[i].key), static_cast<int32_t>(lists.size()));
      if (added) lists.emplace_back();
      lists[it->second].push_back(static_cast<uint16_t>(i));
    }
    for (const auto& list : lists) {
      takes_.push_back({ static_cast<uint16_t>(taken_.size()), static_cast<uint16_t>(list.size()) });
      for (uint16_t i : list) taken_.push_back({ fields_[i].member, fields_[i].mode == FieldMode::TrueOnly });
    }
  }

  void setDefaults(R& r) const {
    for (const auto& f : fields_) r.*(f.member) = f.mode == FieldMode::Fixed ? f.fallback : Field();
  }
  // Fills a fresh record (every field absent) from a row object; members the record does not name are dropped.
  // Arrays and objects go into `store`, the catalogue's tape. A field the row does not set keeps its default: the
  // defaults go in first and the row's members over them.
  void build(R& r, TapeView row, DataTape* store, NameCache* names = nullptr) const {
    for (const auto& d : fixed_) r.*(d.member) = d.fallback;
    row.forEachMember([&](std::string_view key, TapeView v) {
      int32_t list = names ? find(key, *names) : find(key);
      if (list < 0) return;
      const Take take = takes_[static_cast<size_t>(list)];
      for (const Taken *f = taken_.data() + take.first, *end = f + take.count; f != end; ++f) {
        if (f->trueOnly)
          r.*(f->member) = v.isTrue() ? Field(true) : Field();
        else
          r.*(f->member) = Field::fromTape(v, store);
      }
    });
  }
  platform::Value toValue(const R& r) const {
    platform::Value out = platform::Value::object();
    for (const auto& f : fields_) {
      const Field& field = r.*(f.member);
      if (field.present()) out[std::string(f.name)] = field.toValue();
    }
    return out;
  }
  void jsonCopy(const R& from, R& to) const {
    for (const auto& f : fields_) to.*(f.member) = (from.*(f.member)).jsonCopy();
  }
  size_t heapBytes(const R& r) const {
    size_t n = 0;
    for (const auto& f : fields_) n += (r.*(f.member)).heapBytes();
    return n;
  }
  const std::vector<FieldSpec<R>>& fields() const { return fields_; }

 private:
  struct SvHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
  };
  int32_t find(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? -1 : it->second;
  }
  int32_t find(std::string_view key, NameCache& names) const {
    auto at = reinterpret_cast<uintptr_t>(key.data());
    auto& slot = names.slots_[((at ^ (at >> 9)) + key.size()) % NameCache::kSlots];
    if (slot.data != key.data() || slot.size != key.size()) slot = { key.data(), key.size(), find(key) };
    return slot.list;
  }
  std::vector<FieldSpec<R>> fields_;
  struct Default {
    Field R::*member;
    Field fallback;
  };
  std::vector<Default> fixed_;  // the fixed fields and their defaults
  // The fields taken from each row member name: taken_[first] to taken_[first + count - 1].
  struct Take {
    uint16_t first, count;
  };
  struct Taken {
    Field R::*member;
    bool trueOnly;
  };
  std::vector<Take> takes_;
  std::vector<Taken> taken_;
  std::unordered_map<std::string, int32_t, SvHash, std::equal_to<>> byKey_;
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
    partStores_.clear();
    later_ = TapePtr();
    store_ = buildStore();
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
        store(idText(idv), make(block, row, store_.get(), &names));
      });
    }
    finish(store_.get());
    ids_.shrink_to_fit();
    constructed_ = true;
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
    return Ptr(holder_, r);
  }

  // The stored record (shared), or null.
  Ptr find(std::string_view id) const {
    const Entry* e = entry(id);
    return e ? Ptr(holder_, e->record) : nullptr;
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
  bool constructed() const { return constructed_; }
  size_t size() const { return entries_.size(); }
  // Tapes the records' lists, objects and long texts are kept in: one, one more for each further part of a build in
  // parts that had any to keep, and one for the rows added after the build.
  size_t stores() const { return (store_ ? 1 : 0) + partStores_.size() + (later_ ? 1 : 0); }

  // Ids of the records that pass a test, by id number.
  template <class Pred>
  std::vector<std::string> ids(Pred&& keep) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
      if (keep(*e.record)) out.emplace_back(idOf(e));
    sortByIdNumber(out);
    return out;
  }
  // Calls fn(id, record) for each record, in the order the ids were first stored; the id is a view of the table's
  // own text, good while the table is not changed.
  template <class Fn>
  void forEach(Fn&& fn) const {
    for (const Entry& e : entries_) fn(idOf(e), *e.record);
  }

  void reset() {
    clearRows();
    store_ = TapePtr();
    partStores_.clear();
    later_ = TapePtr();
    constructed_ = false;
  }

  // Heap bytes held by the table (an estimate of the allocator's figure, for reports).
  size_t bytes() const {
    size_t n = entries_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(uint64_t) + ids_.capacity() +
               (store_ ? store_->bytes() : 0) + (later_ ? later_->bytes() : 0);
    for (const auto& store : partStores_) n += store->bytes();
    if (holder_)
      for (const Block& b : holder_->blocks) n += 16 + b.capacity * sizeof(R);
    for (const Entry& e : entries_) n += R::spec().heapBytes(*e.record);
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
    uint32_t offset, length;  // the id's text in ids_
  };
  std::string_view idOf(const Entry& e) const { return { ids_.data() + e.offset, e.length }; }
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
    if (!later_) later_ = TapePtr(new DataTape);
    return later_.get();
  }

  void clearRows() {
    holder_ = std::make_shared<Holder>();
    std::vector<Entry>().swap(entries_);
    std::vector<uint64_t>().swap(index_);
    std::string().swap(ids_);
  }
  Block& newBlock(size_t n) {
    if (!holder_) holder_ = std::make_shared<Holder>();
    return holder_->blocks.emplace_back(std::max<size_t>(n, 1));
  }
  Block& spareBlock() {
    if (holder_ && !holder_->blocks.empty()) {
      Block& last = holder_->blocks.back();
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
    if (index_.empty()) return nullptr;
    const uint64_t h = hashOf(id), mask = index_.size() - 1, tag = h >> 32;
    for (uint64_t at = h & mask;; at = (at + 1) & mask) {
      const uint64_t slot = index_[at];
      if (slot == 0) return nullptr;
      if ((slot >> 32) == tag) {
        const Entry& e = entries_[(slot & 0xffffffffu) - 1];
        if (idOf(e) == id) return &e;
      }
    }
  }
  void reserve(size_t rows) {
    entries_.reserve(rows);
    size_t want = 16;
    while (want < rows + rows / 2) want *= 2;
    if (want > index_.size()) rehash(want);
  }
  void rehash(size_t slots) {
    std::vector<uint64_t>(slots, 0).swap(index_);
    const uint64_t mask = slots - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const uint64_t h = hashOf(idOf(entries_[i]));
      uint64_t at = h & mask;
      while (index_[at] != 0) at = (at + 1) & mask;
      index_[at] = ((h >> 32) << 32) | (i + 1);
    }
  }
  // Puts a record under an id: a new entry at the end, or the entry of that id pointed at the new record.
  void store(std::string_view id, R* record) {
    if ((entries_.size() + 1) * 3 > index_.size() * 2) rehash(std::max<size_t>(16, index_.size() * 2));
    const uint64_t h = hashOf(id), mask = index_.size() - 1, tag = h >> 32;
    uint64_t at = h & mask;
    for (;; at = (at + 1) & mask) {
      const uint64_t slot = index_[at];
      if (slot == 0) break;
      if ((slot >> 32) == tag) {
        Entry& e = entries_[(slot & 0xffffffffu) - 1];
        if (idOf(e) == id) {
          e.record = record;
          return;
        }
      }
    }
    entries_.push_back({ record, static_cast<uint32_t>(ids_.size()), static_cast<uint32_t>(id.size()) });
    ids_.append(id);
    index_[at] = (tag << 32) | entries_.size();
  }

  // Each part builds its rows, a run of the document's values of about the same number of cells, into a block and
  // a store of its own with a name cache of its own, and touches nothing else; the calling thread takes the parts'
  // records in document order, so that a later row with the same id replaces an earlier one as in a single pass.
  // Part 0 builds into store_.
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
    stores[0] = store_;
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
          if (p > 0 && !stores[p]->empty()) partStores_.push_back(std::move(stores[p]));
        });
  }
  std::shared_ptr<Holder> holder_;
  std::vector<Entry> entries_;
  std::vector<uint64_t> index_;
  std::string ids_;
  TapePtr store_;
  std::vector<TapePtr> partStores_;  // the stores of a build's further parts
  TapePtr later_;  // the store of rows added after the build
  bool constructed_ = false;
};

}  // namespace dw
