#include "Combat/EffectRecordShelf.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "Storage/EffectDefaults.h"
#include "com/utils/DisplayNames.h"
#include "platform/core/KeptBlocks.h"

namespace dw {

namespace {

using Members = Value::object_t;
using MemberBag = std::multimap<Members::key_type, Value, Members::key_compare, Members::allocator_type>;

struct RecordShelf {
  static constexpr size_t RECORDS = 64, MEMBERS = 512;
  std::array<Value*, RECORDS> records {};
  size_t count { 0 };
  MemberBag members;
  ~RecordShelf() {
    closed() = true;
    for (size_t i = 0; i < count; ++i) delete records[i];
  }
  // Set once the thread's shelf is gone: what is let go after that goes back to the heap.
  static bool& closed() {
    static thread_local bool gone = false;
    return gone;
  }
};

RecordShelf* recordShelf() {
  if (RecordShelf::closed()) return nullptr;
  static thread_local RecordShelf shelf;
  return &shelf;
}

// A kept member, the one of that key where there is one.
Members::node_type takeMember(std::string_view key) {
  RecordShelf* shelf = recordShelf();
  if (!shelf || shelf->members.empty()) return {};
  auto it = shelf->members.find(key);
  return shelf->members.extract(it != shelf->members.end() ? it : shelf->members.begin());
}

void keepMember(Members::node_type&& member) {
  RecordShelf* shelf = recordShelf();
  if (shelf && shelf->members.size() < RecordShelf::MEMBERS) shelf->members.insert(std::move(member));
}

void copyMembers(Members& to, const Members& from);
void assignValue(Value& to, const Value& from);

// A new member of `to` before `at` (the first greater key): a kept one where there is one.
void insertMember(Members& to, Members::iterator at, std::string_view key, const Value& value) {
  if (auto member = takeMember(key)) {
    if (member.key() != key) member.key() = key;
    assignValue(member.mapped(), value);
    to.insert(at, std::move(member));
  } else {
    to.emplace_hint(at, std::string(key), value);
  }
}

// `to = from`, keeping the room of a text written over a text and of an object written over an object.
void assignValue(Value& to, const Value& from) {
  if (from.is_string() && to.is_string()) {
    to.get_ref<std::string&>() = from.get_ref<const std::string&>();
  } else if (from.is_object() && to.is_object()) {
    copyMembers(to.get_ref<Members&>(), from.get_ref<const Members&>());
  } else {
    to = from;
  }
}

// Makes `to` hold the members of `from`: a member of a key both have is written over, one that `from` lacks is
// kept aside, and one that `to` lacks is a kept member (a new one only when none is kept). Both are in key order,
// so one walk does it.
void copyMembers(Members& to, const Members& from) {
  auto at = to.begin();
  auto shed = [&] {
    auto next = std::next(at);
    keepMember(to.extract(at));
    at = next;
  };
  for (const auto& [key, value] : from) {
    while (at != to.end() && at->first < key) shed();
    if (at != to.end() && at->first == key) {
      assignValue(at->second, value);
      ++at;
      continue;
    }
    insertMember(to, at, key, value);
  }
  while (at != to.end()) shed();
}

// A record let go: kept with its members while there is room.
struct ShelveRecord {
  void operator()(Value* record) const noexcept {
    RecordShelf* shelf = record->is_object() ? recordShelf() : nullptr;
    if (shelf && shelf->count < RecordShelf::RECORDS) {
      shelf->records[shelf->count++] = record;
      return;
    }
    delete record;
  }
};

// The records' counts have room of their own, which other shared objects do not take.
EffectRecord shared(Value* record) { return EffectRecord(record, ShelveRecord {}, platform::KeptBlocks<Value> {}); }

// A kept record for a copy of an object, or null.
Value* keptRecordFor(const Value& value) {
  RecordShelf* shelf = recordShelf();
  if (!shelf || shelf->count == 0 || !value.is_object()) return nullptr;
  return shelf->records[--shelf->count];
}

// The shape of a stored effect: the skill rows' defaults, the fields every row names, and those that storing and
// refreshing add.
const Value& usualRecord() {
  static const Value shape = [] {
    Value made { { "effect", "" },          { "effect_name", "" },   { "target", "" },         { "type", "" },
                 { "display_duration", 0 }, { "chaos_duration", 0 }, { "oil_increase", false } };
    applyEffectDefaults(made, gearEffectDefaults());
    return made;
  }();
  return shape;
}

}  // namespace

EffectRecord keptRecordCopy(const Value& value) {
  Value* record = keptRecordFor(value);
  if (!record) return shared(new Value(value));
  copyMembers(record->get_ref<Members&>(), value.get_ref<const Members&>());
  return shared(record);
}

EffectRecord keptRecordOf(Value&& value) {
  Value* record = keptRecordFor(value);
  if (!record) return shared(new Value(std::move(value)));
  copyMembers(record->get_ref<Members&>(), value.get_ref<const Members&>());
  return shared(record);
}

void putRecordMember(Value& record, std::string_view key, const Value& value) {
  if (record.is_object()) {
    auto& map = record.get_ref<Members&>();
    const auto it = map.lower_bound(key);
    if (it != map.end() && it->first == key) return assignValue(it->second, value);
    return insertMember(map, it, key, value);
  }
  record[std::string(key)] = value;
}

void putRecordText(Value& record, std::string_view key, std::string_view text) {
  if (record.is_object()) {
    auto& map = record.get_ref<Members&>();
    if (auto it = map.find(key); it != map.end() && it->second.is_string()) {
      it->second.get_ref<std::string&>() = text;
      return;
    }
  }
  putRecordMember(record, key, Value(text));
}

namespace {

// The order of the members' keys (std::string's), told by the first bytes where they differ there: a walk in key
// order compares every member it passes.
int keyOrder(const std::string& member, std::string_view key) {
  if (!member.empty() && !key.empty() && member[0] != key[0])
    return static_cast<unsigned char>(member[0]) < static_cast<unsigned char>(key[0]) ? -1 : 1;
  return std::string_view(member).compare(key);
}

}  // namespace

RecordMemberReader::RecordMemberReader(const Value& record) : m_members(record.get_ptr<const Members*>()) {
  if (m_members) m_at = m_members->begin();
}

const Value* RecordMemberReader::find(std::string_view key) {
  if (!m_members) return nullptr;
  for (; m_at != m_members->end(); ++m_at) {
    const int order = keyOrder(m_at->first, key);
    if (order == 0) return &m_at->second;
    if (order > 0) break;
  }
  return nullptr;
}

RecordMemberWriter::RecordMemberWriter(Value& record)
    : m_members(record.get_ref<Members&>()), m_at(m_members.begin()) {}

bool RecordMemberWriter::seek(std::string_view key) {
  for (; m_at != m_members.end(); ++m_at) {
    const int order = keyOrder(m_at->first, key);
    if (order == 0) return true;
    if (order > 0) break;
  }
  return false;
}

void RecordMemberWriter::put(std::string_view key, const Value& value) {
  if (seek(key)) {
    assignValue(m_at->second, value);
    ++m_at;
    return;
  }
  // A new member goes before the first greater key, where m_at stays.
  insertMember(m_members, m_at, key, value);
}

void RecordMemberWriter::erase(std::string_view key) {
  if (!seek(key)) return;
  auto next = std::next(m_at);
  keepMember(m_members.extract(m_at));
  m_at = next;
}

void keepRecordRoom(size_t records) {
  RecordShelf* shelf = recordShelf();
  if (!shelf) return;
  // The kept records and the new ones are held as stored records are and let go together, so that there is a
  // kept block for the count of each.
  std::array<EffectRecord, RecordShelf::RECORDS> held;
  const size_t wanted = std::min(RecordShelf::RECORDS, shelf->count + records);
  size_t n = 0;
  while (shelf->count > 0) held[n++] = shared(shelf->records[--shelf->count]);
  const size_t made = wanted - n;
  while (n < wanted) held[n++] = shared(new Value(usualRecord()));
  // And for each new record the members that its first refresh and its first showing add.
  for (size_t i = 0; i < made && shelf->members.size() < RecordShelf::MEMBERS; ++i) {
    Members added { { "chaos_duration", Value(0) },
                    { "display_duration", Value(0) },
                    { "oil_increase", Value(false) } };
    while (!added.empty()) keepMember(added.extract(added.begin()));
  }
}

}  // namespace dw
