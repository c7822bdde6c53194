/*
 * Packs one value into 16 bytes, with the kind in byte 0 deciding how the other bytes are read.
 * Values come in from a tape or a platform::Value and go out through the coercions, toValue() or
 * value(). Long texts and JSON values belong to a single field, while tapes are shared by a
 * reference count. release() and copyFrom() must therefore agree on what each kind holds: a new
 * owning kind needs a case in both, and a place in owns().
 */
#include "Storage/data/Field.h"

#include <cmath>
#include <cstdlib>

namespace dw {

namespace {
// fetch_sub returns the count before the drop, so 1 means this was the last reference. The
// acquire-release order makes what other holders did with the tape visible before it is deleted.
void releaseTape(DataTape* tape) {
  if (tape->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete tape;
}
}  // namespace

// Byte 1 holds the marker instead of a length, so the length moves to bytes 4-7. No terminator is
// stored, and readers must go by u32(). The constructor sends texts of 15 bytes or more here.
void Field::placeOnHeap(std::string_view text) {
  m_bytes[1] = kHeapText;
  char* p = static_cast<char*>(std::malloc(text.size()));
  std::memcpy(p, text.data(), text.size());
  setU32(static_cast<uint32_t>(text.size()));
  setPtr(p);
}

// The length is cut to 16 bits, so the caller must hold to kMaxKeptText: 65535 still fits, while
// 65536 would read back as 0. The arena offset is stored rather than an address, and text()
// resolves it through the tape.
Field Field::keptText(std::string_view text, DataTape* store) {
  Field f(Kind::Text);
  f.m_bytes[1] = kKeptText;
  f.setU16(static_cast<uint16_t>(text.size()));
  f.setU32(store->keepText(text));
  store->refs.fetch_add(1, std::memory_order_relaxed);
  f.setPtr(store);
  return f;
}

// The values fromTape does not make in place: figures kept in the tape's side lists, lists and objects.
Field Field::fromTapeRest(TapeView v, DataTape* store) {
  const DataTape& t = *v.tape();
  uint32_t i = v.index();
  switch (t.cell(i).tag()) {
    case DataTape::Big: return Field(t.integer(i));
    case DataTape::Num: return Field(t.number(i));
    case DataTape::Arr:
    case DataTape::Obj: {
      // Empty lists and objects are told by their kind alone, so they hold no tape and need no
      // counting.
      if (t.cell(i).count() == 0) return Field(t.cell(i).tag() == DataTape::Arr ? Kind::EmptyArray : Kind::EmptyObject);
      Field f(Kind::Tape);
      // The reference is counted on the tape the field will point to. With a store, that is the
      // store and the index append() returned; without one, it is the source tape and the index
      // stays as it was.
      DataTape* target = store ? store : const_cast<DataTape*>(&t);
      uint32_t at = store ? store->append(t, i) : i;
      target->refs.fetch_add(1, std::memory_order_relaxed);
      f.setU32(at);
      f.setPtr(target);
      return f;
    }
    default: return Field(Kind::Null);
  }
}

// Unsigned figures are kept as doubles, so above 2^53 they may be rounded: 9007199254740993
// becomes 9007199254740992. Lists and objects get a platform::Value of their own.
Field Field::fromValue(const platform::Value& v) {
  using T = platform::Value::value_t;
  switch (v.type()) {
    case T::null: return Field(Kind::Null);
    case T::boolean: return Field(v.get<bool>());
    case T::number_integer: return Field(v.get<int64_t>());
    case T::number_unsigned: return Field(static_cast<double>(v.get<uint64_t>()));
    case T::number_float: return Field(v.get<double>());
    case T::string: return Field(std::string_view(v.get_ref<const std::string&>()));
    case T::array:
    case T::object: {
      Field f(Kind::Json);
      f.setPtr(new platform::Value(v));
      return f;
    }
    // Discarded and binary values end here and become absent.
    default: return Field();
  }
}

// Setting the kind to Absent at the end makes owns() false, so a later assignment or the
// destructor does not give the same thing back twice.
void Field::release() {
  switch (m_kind) {
    case Kind::Text:
      if (m_bytes[1] == kHeapText)
        std::free(ptr<char>());
      else if (m_bytes[1] == kKeptText)
        releaseTape(ptr<DataTape>());
      break;
    case Kind::Tape: releaseTape(ptr<DataTape>()); break;
    case Kind::Json: delete ptr<platform::Value>(); break;
    default: break;
  }
  m_kind = Kind::Absent;
}

// Overwrites this field without releasing it, so it must own nothing on entry. The raw copy brings
// the kind and lengths along with the other field's pointer; heap texts and JSON values then get a
// pointer of their own, and tapes one more reference.
void Field::copyFrom(const Field& other) {
  std::memcpy(m_bytes, other.m_bytes, 16);
  switch (m_kind) {
    case Kind::Text:
      if (m_bytes[1] == kHeapText) {
        char* p = static_cast<char*>(std::malloc(other.u32()));
        std::memcpy(p, other.ptr<char>(), other.u32());
        setPtr(p);
      } else {  // a text in a tape shares the tape
        ptr<DataTape>()->refs.fetch_add(1, std::memory_order_relaxed);
      }
      break;
    case Kind::Tape: ptr<DataTape>()->refs.fetch_add(1, std::memory_order_relaxed); break;
    case Kind::Json: setPtr(new platform::Value(*other.json())); break;
    default: break;
  }
}

// stealFrom() leaves the temporary absent, so its destructor frees nothing that this field has
// taken over.
Field& Field::assignOwned(const Field& other) {
  Field copy(other);  // first, as other may live in what this field owns
  if (owns()) release();
  stealFrom(copy);
  return *this;
}

bool Field::isString() const { return m_kind == Kind::Text || (m_kind == Kind::Json && json()->is_string()); }

bool Field::isArray() const {
  if (m_kind == Kind::EmptyArray) return true;
  if (m_kind == Kind::Tape) return tapeView().isArray();
  return m_kind == Kind::Json && json()->is_array();
}

bool Field::isObject() const {
  if (m_kind == Kind::EmptyObject) return true;
  if (m_kind == Kind::Tape) return tapeView().isObject();
  return m_kind == Kind::Json && json()->is_object();
}

// An inline text is a view into the field's own bytes, so it must not be used after the field is
// moved, changed or destroyed.
std::string_view Field::text() const {
  if (m_kind == Kind::Text) {
    if (m_bytes[1] == kHeapText) return { ptr<char>(), u32() };
    if (m_bytes[1] == kKeptText) return { ptr<DataTape>()->textAt(u32()), u16() };
    return { reinterpret_cast<const char*>(m_bytes + 2), m_bytes[1] };
  }
  if (m_kind == Kind::Json && json()->is_string()) return json()->get_ref<const std::string&>();
  return {};
}

double Field::number() const {
  switch (m_kind) {
    case Kind::Null:
    case Kind::False: return 0;
    case Kind::True: return 1;
    case Kind::Int: {
      int64_t v;
      std::memcpy(&v, m_bytes + 8, 8);
      return static_cast<double>(v);
    }
    case Kind::Num: {
      double v;
      std::memcpy(&v, m_bytes + 8, 8);
      return v;
    }
    case Kind::Text: return platform::parseNumber(text());
    case Kind::Json: return platform::toNumber(*json());
    case Kind::EmptyArray: return 0;  // as in JavaScript, an empty list reads as 0
    // Absent fields, empty objects and values held in a tape have no figure.
    default: return NAN;
  }
}

bool Field::toBoolean() const {
  switch (m_kind) {
    case Kind::Absent:
    case Kind::Null:
    case Kind::False: return false;
    case Kind::True: return true;
    case Kind::Int:
    case Kind::Num: {
      double d = number();
      // NaN differs from 0, so it needs its own test to read as false.
      return d != 0 && !std::isnan(d);
    }
    case Kind::Text: return !text().empty();
    case Kind::Json: return platform::toBoolean(*json());
    default: return true;
  }
}

std::string Field::toString() const {
  switch (m_kind) {
    case Kind::Absent: return "undefined";
    case Kind::Null: return "null";
    case Kind::False: return "false";
    case Kind::True: return "true";
    // Read as an integer rather than through number(), since a double would lose the last digit of
    // 9007199254740993.
    case Kind::Int: {
      int64_t v;
      std::memcpy(&v, m_bytes + 8, 8);
      return std::to_string(v);
    }
    case Kind::Num: return platform::numberToString(number());
    case Kind::Text: return std::string(text());
    default: return platform::toString(toValue());
  }
}

// Builds a new value on each call; for a tape that means the array or object at the stored cell.
// operator== goes through here on both sides, so comparing large fields costs two such copies.
platform::Value Field::toValue() const {
  switch (m_kind) {
    case Kind::Absent: return platform::Value(platform::Value::value_t::discarded);
    case Kind::Null: return nullptr;
    case Kind::False: return false;
    case Kind::True: return true;
    case Kind::Int: {
      int64_t v;
      std::memcpy(&v, m_bytes + 8, 8);
      return v;
    }
    case Kind::Num: return number();
    case Kind::Text: return std::string(text());
    case Kind::EmptyArray: return platform::Value::array();
    case Kind::EmptyObject: return platform::Value::object();
    case Kind::Tape: return ptr<DataTape>()->toValue(u32());
    case Kind::Json: return *json();
  }
  return nullptr;
}

platform::Value& Field::value() {
  if (m_kind != Kind::Json) {
    // Taken before release(), which may drop the last reference to the tape the value is read
    // from.
    platform::Value v = m_kind == Kind::Absent ? platform::Value() : toValue();
    release();
    m_kind = Kind::Json;
    setPtr(new platform::Value(std::move(v)));
  }
  return *ptr<platform::Value>();
}

TapeView Field::tapeView() const {
  // An EmptyArray or EmptyObject also gets the empty view, although isArray() or isObject() is
  // true for it.
  if (m_kind != Kind::Tape) return {};
  return TapeView(ptr<DataTape>(), u32());
}

Field Field::jsonCopy() const {
  if (m_kind == Kind::Num && !std::isfinite(number())) return Field(Kind::Null);
  if (m_kind == Kind::Json) {
    Field f(Kind::Json);
    f.setPtr(new platform::Value(dw::jsonCopy(*json())));
    return f;
  }
  // Tapes hold only JSON values and are never changed, so a copy may share one.
  return *this;
}

size_t Field::heapBytes() const {
  if (m_kind == Kind::Text && m_bytes[1] == kHeapText) return u32();
  if (m_kind == Kind::Json) return sizeof(platform::Value);
  return 0;
}

// Holes keep their place in a list but lose their member in an object: [1, NaN, hole] becomes [1,
// null, null], and {"a": hole, "b": NaN} becomes {"b": null}.
platform::Value jsonCopy(const platform::Value& v) {
  using T = platform::Value::value_t;
  switch (v.type()) {
    case T::number_float: return std::isfinite(v.get<double>()) ? v : platform::Value();
    case T::array: {
      platform::Value out = platform::Value::array();
      auto& list = out.get_ref<platform::Value::array_t&>();
      list.reserve(v.size());
      // JSON writes a hole of a list as null.
      for (const auto& e : v) list.push_back(e.is_discarded() || e.is_binary() ? platform::Value() : jsonCopy(e));
      return out;
    }
    case T::object: {
      platform::Value out = platform::Value::object();
      auto& map = out.get_ref<platform::Value::object_t&>();
      for (auto it = v.begin(); it != v.end(); ++it)
        if (!it->is_discarded() && !it->is_binary()) map.emplace_hint(map.end(), it.key(), jsonCopy(*it));
      return out;
    }
    case T::binary:
    case T::discarded: return platform::Value();
    default: return v;
  }
}

// Must follow the same rules as jsonCopy(), so a change to one needs the other. The recursive
// calls leave `skip` at its empty default, which is what limits it to the top object.
bool readsAsJsonCopy(const platform::Value& v, const platform::Value& copy, std::string_view skip) {
  using T = platform::Value::value_t;
  const auto skipped = [skip](const auto& it) { return !skip.empty() && it.key() == skip; };
  switch (v.type()) {
    case T::number_float:
      if (!std::isfinite(v.get<double>())) return copy.is_null();
      // The type counts too: a copy holding the integer 1 does not match the float 1.0.
      return copy.is_number_float() && copy.get<double>() == v.get<double>();
    case T::array: {
      if (!copy.is_array() || copy.size() != v.size()) return false;
      for (size_t i = 0; i < v.size(); ++i) {
        const platform::Value& e = v[i];
        if (e.is_discarded() || e.is_binary() ? !copy[i].is_null() : !readsAsJsonCopy(e, copy[i])) return false;
      }
      return true;
    }
    case T::object: {
      if (!copy.is_object()) return false;
      // Two cursors walk the members in step, and `c` advances past a match or a skipped name.
      // With skip "t", {a: 1, b: hole, t: 5} matches {a: 1, t: 9}: a pairs up, b is dropped and t
      // is passed over on both sides.
      auto c = copy.begin();
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->is_discarded() || it->is_binary() || skipped(it)) continue;
        while (c != copy.end() && skipped(c)) ++c;
        if (c == copy.end() || c.key() != it.key() || !readsAsJsonCopy(*it, *c)) return false;
        ++c;
      }
      while (c != copy.end() && skipped(c)) ++c;
      // A member left over in the copy has no source, so the two differ.
      return c == copy.end();
    }
    case T::binary:
    case T::discarded: return copy.is_null();
    default: return copy.type() == v.type() && copy == v;
  }
}

}  // namespace dw
