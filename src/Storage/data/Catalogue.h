#pragma once
// The pattern every game-data catalogue follows: a record type with fixed fields (each with its row key and its
// default) and optional fields, a table from id to a shared record, built once from a game-data document, a fresh
// default record for an id that is not in it, and deep copies that behave like a JSON write and read-back.
#include <algorithm>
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
  Fixed,     // always present: the member's value (also null) when the row has it, else the default
  Optional,  // present only when the row has the member
  TrueOnly,  // present, as true, only when the member is exactly true
};

template <class R>
struct FieldSpec {
  std::string_view name;  // field name in the record's JSON form
  std::string_view key;   // row member it is taken from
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
      if (fields_[i].mode == FieldMode::Fixed) fixed_.push_back({fields_[i].member, fields_[i].fallback});
      if (fields_[i].key.empty()) continue;
      auto [it, added] = byKey_.try_emplace(std::string(fields_[i].key), static_cast<int32_t>(lists.size()));
      if (added) lists.emplace_back();
      lists[it->second].push_back(static_cast<uint16_t>(i));
    }
    for (const auto& list : lists) {
      takes_.push_back({static_cast<uint16_t>(taken_.size()), static_cast<uint16_t>(list.size())});
      for (uint16_t i : list) taken_.push_back({fields_[i].member, fields_[i].mode == FieldMode::TrueOnly});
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
      for (const Taken* f = taken_.data() + take.first, *end = f + take.count; f != end; ++f) {
        if (f->trueOnly) r.*(f->member) = v.isTrue() ? Field(true) : Field();
        else r.*(f->member) = Field::fromTape(v, store);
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
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  int32_t find(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? -1 : it->second;
  }
  int32_t find(std::string_view key, NameCache& names) const {
    auto at = reinterpret_cast<uintptr_t>(key.data());
    auto& slot = names.slots_[((at ^ (at >> 9)) + key.size()) % NameCache::kSlots];
    if (slot.data != key.data() || slot.size != key.size()) slot = {key.data(), key.size(), find(key)};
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
  if constexpr (requires { R::kRowKey; }) return R::kRowKey;
  else return "id";
}

// Table of records of one catalogue. R provides `static const RecordSpec<R>& spec()`.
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
    rows_.clear();
    partStores_.clear();
    store_ = TapePtr(new DataTape);
    if (doc && parts > 1 && doc.size() > 1) {
      constructInParts(doc, parts);
    } else if (doc) {
      rows_.reserve(doc.size());
      Names names;
      doc.forEachValue([&](TapeView row) {
        if (!row.isObject()) return;
        TapeView idv = row.member(kKey);
        if (!idv || idv.isNull()) return;
        rows_.insert_or_assign(idText(idv), make(row, store_.get(), &names));
      });
    }
    store_->shrink();
    constructed_ = true;
  }
  // Adds the rows whose id is not yet in the table; returns how many it added.
  int merge(TapeView doc) {
    int added = 0;
    if (!doc) return 0;
    if (!store_) store_ = TapePtr(new DataTape);
    Names names;
    doc.forEachValue([&](TapeView row) {
      if (!row.isObject()) return;
      TapeView idv = row.member(kKey);
      if (!idv || idv.isNull()) return;
      std::string id = idText(idv);
      if (rows_.count(id)) return;
      rows_.emplace(std::move(id), make(row, store_.get(), &names));
      ++added;
    });
    return added;
  }
  // Stores every row that has an id, replacing what is there; returns how many it stored.
  int replace(TapeView doc) {
    int stored = 0;
    if (!doc) return 0;
    if (!store_) store_ = TapePtr(new DataTape);
    Names names;
    doc.forEachValue([&](TapeView row) {
      TapeView idv = row.member(kKey);
      if (!row.isObject() || !idv || idv.isNull()) return;
      rows_.insert_or_assign(idText(idv), make(row, store_.get(), &names));
      ++stored;
    });
    return stored;
  }

  // Stores the record of one row under the given id (replacing what is there) and returns it.
  Ptr put(std::string id, TapeView row) {
    if (!store_) store_ = TapePtr(new DataTape);
    Ptr p = make(row, store_.get());
    rows_.insert_or_assign(std::move(id), p);
    return p;
  }

  // The stored record (shared), or null.
  Ptr find(std::string_view id) const {
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : it->second;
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
  bool has(std::string_view id) const { return rows_.find(id) != rows_.end(); }
  bool constructed() const { return constructed_; }
  size_t size() const { return rows_.size(); }
  // Tapes the records' lists and objects are kept in: one, and one more for each further part of a build in parts
  // that had any to keep.
  size_t stores() const { return (store_ ? 1 : 0) + partStores_.size(); }

  // Ids of the records that pass a test, by id number.
  template <class Pred>
  std::vector<std::string> ids(Pred&& keep) const {
    std::vector<std::string> out;
    for (const auto& [id, rec] : rows_)
      if (keep(*rec)) out.push_back(id);
    sortByIdNumber(out);
    return out;
  }
  template <class Fn>
  void forEach(Fn&& fn) const {
    for (const auto& [id, rec] : rows_) fn(id, *rec);
  }

  void reset() {
    rows_.clear();
    store_ = TapePtr();
    partStores_.clear();
    constructed_ = false;
  }

  // Heap bytes held by the table (an estimate of the allocator's figure, for reports).
  size_t bytes() const {
    size_t n = rows_.bucket_count() * sizeof(void*) + (store_ ? store_->bytes() : 0);
    for (const auto& store : partStores_) n += store->bytes();
    for (const auto& [id, rec] : rows_)
      n += 32 + sizeof(std::pair<const std::string, Ptr>) + sizeof(R) + 16 + (id.size() > 15 ? id.size() + 1 : 0) +
           R::spec().heapBytes(*rec);
    return n;
  }

 private:
  using Names = typename RecordSpec<R>::NameCache;
  static Ptr make(TapeView row, DataTape* store, Names* names = nullptr) {
    auto p = std::make_shared<R>();
    R::spec().build(*p, row, store, names);
    if constexpr (requires { R::afterBuild(*p, row, store); }) R::afterBuild(*p, row, store);
    return p;
  }
  // Each part builds its rows, a run of the document's values of about the same number of cells, into a store of
  // its own with a name cache of its own, and touches nothing else; the calling thread takes the parts' records in
  // document order, so that a later row with the same id replaces an earlier one as in a single pass. Part 0
  // builds into store_, so that merge and put go on appending there.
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
      starts[p] = static_cast<size_t>(std::lower_bound(values.begin(), values.end(), at,
                                                       [](TapeView v, uint64_t i) { return v.index() < i; }) -
                                      values.begin());
    }
    std::vector<TapePtr> stores(parts);
    std::vector<std::vector<std::pair<std::string, Ptr>>> built(parts);
    stores[0] = store_;
    rows_.reserve(doc.size());
    buildParts::run(
        parts,
        [&](size_t p) {
          if (!stores[p]) stores[p] = TapePtr(new DataTape);
          Names names;
          auto& out = built[p];
          out.reserve(starts[p + 1] - starts[p]);
          for (size_t i = starts[p]; i < starts[p + 1]; ++i) {
            TapeView row = values[i];
            if (!row.isObject()) continue;
            TapeView idv = row.member(kKey);
            if (!idv || idv.isNull()) continue;
            out.emplace_back(idText(idv), make(row, stores[p].get(), &names));
          }
          stores[p]->shrink();
        },
        [&](size_t p) {
          for (auto& [id, record] : built[p]) rows_.insert_or_assign(std::move(id), std::move(record));
          std::vector<std::pair<std::string, Ptr>>().swap(built[p]);
          if (p > 0 && stores[p]->size() > 0) partStores_.push_back(std::move(stores[p]));
        });
  }
  struct SvHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Ptr, SvHash, std::equal_to<>> rows_;
  TapePtr store_;
  std::vector<TapePtr> partStores_;  // the stores of a build's further parts
  bool constructed_ = false;
};

}  // namespace dw
