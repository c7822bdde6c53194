#pragma once
// Kept room for the effect records a unit stores: a battle stores a copy of most effects that land and lets it go
// when the effect runs out. A record let go is kept, with its members, by the thread that let it go, and a new
// copy is written into it member by member (a text into a text's own room); members that a copy drops are kept
// for the next record or refresh that needs one. A record made so holds exactly what a plain copy would, and a
// steady battle makes no new blocks for its records.
//
// What a caller may rely on: the records are plain shared records (any thread may read, hold and let go of one); a
// thread keeps a bounded number of records and members, and hands the rest, and everything at its end, back to
// the heap.
#include <cstddef>
#include <string_view>

#include "Combat/EffectsManager.h"

namespace dw {

// A new record holding a copy of the value.
EffectRecord keptRecordCopy(const platform::Value& value);
// A new record holding the value handed over (written into kept room where there is some, else moved).
EffectRecord keptRecordOf(platform::Value&& value);
// `record[key] = value` on a record: a member already there takes a text into its own room and a figure or flag in
// place, and a new one is a kept member where there is one.
void putRecordMember(platform::Value& record, std::string_view key, const platform::Value& value);
// The same with a text, written into the room of a text member already there.
void putRecordText(platform::Value& record, std::string_view key, std::string_view text);
// Members of a record read in ascending key order (each key after the one before): one walk of the record for all.
class RecordMemberReader {
 public:
  explicit RecordMemberReader(const platform::Value& record);
  // The member under key, or null.
  const platform::Value* find(std::string_view key);

 private:
  const platform::Value::object_t* m_members { nullptr };
  platform::Value::object_t::const_iterator m_at;
};

// Members of a record written and erased in ascending key order, as putRecordMember writes them; erased members are
// kept for the next record that needs one. The record must be an object.
class RecordMemberWriter {
 public:
  explicit RecordMemberWriter(platform::Value& record);
  void put(std::string_view key, const platform::Value& value);
  void erase(std::string_view key);

 private:
  // Moves to the member under key (true) or to the first greater one.
  bool seek(std::string_view key);
  platform::Value::object_t& m_members;
  platform::Value::object_t::iterator m_at;
};

// Adds room for that many records of the usual shape (the thread's room stays bounded): taken while a battle
// loads, so that its first landings find it.
void keepRecordRoom(size_t records);

}  // namespace dw
