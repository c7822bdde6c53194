#pragma once
// The values that AMF0 and AMF3 carry. The game reads replies as platform::Value (see toValue); this richer form keeps
// what JSON cannot: dates, byte arrays, typed objects with their traits, vectors, dictionaries and shared references.
//
// Complex values (arrays, objects, byte arrays, vectors, dictionaries) are held by shared pointer, so a value that a
// packet references twice is decoded once and shared, and the encoder writes the second use as a reference. Decoded
// graphs never contain cycles: the decoder refuses a reference to a value that is still being read.
//
// Mapping to platform::Value (toValue):
//   undefined, null        -> null
//   boolean                -> boolean
//   integer                -> integer
//   double                 -> integer when it is whole and within +-2^53, otherwise a float (NaN and infinities too)
//   string, XML, XML doc   -> string (bytes that are not UTF-8 become U+FFFD, in member names too)
//   date                   -> integer (or float) milliseconds since 1970, UTC
//   array                  -> array when it has no named members; otherwise an object of the dense items under "0",
//                             "1", ... followed by the named members
//   object (any traits)    -> object of its sealed members, then its dynamic members; the class name is dropped
//   byte array             -> binary (Value::binary_t)
//   vectors                -> array
//   dictionary             -> object, each key turned into text (platform::toString of its mapped value)
// and back (fromValue): null -> null, booleans, integers within the AMF3 integer range -> integer, other numbers ->
// double, strings, arrays -> dense array, objects -> anonymous dynamic object, binary -> byte array.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/value/Value.h"

namespace platform::amf {

class AmfValue;

struct Undefined {
  bool operator==(const Undefined&) const = default;
};
struct Null {
  bool operator==(const Null&) const = default;
};
struct Date {
  double ms = 0;  // milliseconds since 1970, UTC
  bool operator==(const Date&) const = default;
};
struct Xml {
  std::string text;
  bool document = false;  // the older XML document type rather than the newer XML type
  bool operator==(const Xml&) const = default;
};

// Class description shared by every object of one class in a packet.
struct Traits {
  std::string className;  // empty: anonymous object
  std::vector<std::string> sealed;  // names of the sealed members, in order
  bool dynamic = true;
  bool externalizable = false;
};

struct Object {
  std::shared_ptr<const Traits> traits;
  std::vector<AmfValue> sealedValues;  // one per traits->sealed name
  std::vector<std::pair<std::string, AmfValue>> dynamicMembers;
};

struct Array {
  std::vector<AmfValue> dense;
  std::vector<std::pair<std::string, AmfValue>> assoc;
};

struct ByteArray {
  std::vector<uint8_t> bytes;
};

template <class T>
struct TypedVector {
  std::vector<T> items;
  bool fixed = false;
};
using IntVector = TypedVector<int32_t>;
using UintVector = TypedVector<uint32_t>;
using DoubleVector = TypedVector<double>;
struct ObjectVector {
  std::string typeName;  // element class name, "" or "*" for any
  std::vector<AmfValue> items;
  bool fixed = false;
};

struct Dictionary {
  std::vector<std::pair<AmfValue, AmfValue>> entries;
  bool weakKeys = false;
};

enum class Type {
  Undefined,
  Null,
  Boolean,
  Integer,
  Double,
  String,
  Date,
  Xml,
  Array,
  Object,
  ByteArray,
  IntVector,
  UintVector,
  DoubleVector,
  ObjectVector,
  Dictionary
};

// AMF3 integers are 29-bit signed.
constexpr int32_t AMF3_INT_MIN = -(1 << 28);
constexpr int32_t AMF3_INT_MAX = (1 << 28) - 1;

class AmfValue {
 public:
  using Storage = std::variant<Undefined, Null, bool, int32_t, double, std::string, Date, Xml, std::shared_ptr<Array>,
                               std::shared_ptr<Object>, std::shared_ptr<ByteArray>, std::shared_ptr<IntVector>,
                               std::shared_ptr<UintVector>, std::shared_ptr<DoubleVector>,
                               std::shared_ptr<ObjectVector>, std::shared_ptr<Dictionary>>;

  AmfValue() = default;  // undefined
  AmfValue(Null) : m_v(Null {}) {}
  AmfValue(bool b) : m_v(b) {}
  AmfValue(int32_t i) : m_v(i) {}
  AmfValue(double d) : m_v(d) {}
  AmfValue(std::string s) : m_v(std::move(s)) {}
  AmfValue(const char* s) : m_v(std::string(s)) {}
  AmfValue(Date d) : m_v(d) {}
  AmfValue(Xml x) : m_v(std::move(x)) {}
  AmfValue(std::shared_ptr<Array> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<Object> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<ByteArray> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<IntVector> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<UintVector> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<DoubleVector> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<ObjectVector> p) : m_v(std::move(p)) {}
  AmfValue(std::shared_ptr<Dictionary> p) : m_v(std::move(p)) {}

  static AmfValue null() { return AmfValue(Null {}); }

  Type type() const { return static_cast<Type>(m_v.index()); }
  bool is(Type t) const { return type() == t; }
  const Storage& storage() const { return m_v; }

  template <class T>
  const T* get() const {
    return std::get_if<T>(&m_v);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&m_v);
  }

  // The shared object behind a complex value (for reference tables), or nullptr for a plain value.
  const void* identity() const;

 private:
  Storage m_v;
};

// Builders for the common shapes.
std::shared_ptr<Array> makeArray(std::vector<AmfValue> dense = {});
// An object of the given class (empty: anonymous) whose members are all dynamic, in the given order.
std::shared_ptr<Object> makeObject(std::vector<std::pair<std::string, AmfValue>> members, std::string className = "");
// An object whose members are sealed under the given class name, in the given order.
std::shared_ptr<Object> makeSealedObject(std::string className, std::vector<std::pair<std::string, AmfValue>> members);
std::shared_ptr<ByteArray> makeByteArray(std::vector<uint8_t> bytes);

// Member of an object by name (sealed first, then dynamic), or nullptr.
const AmfValue* member(const Object& object, std::string_view name);

// Deep, structural equality (references compared by content).
bool equal(const AmfValue& a, const AmfValue& b);

struct ConvertLimits {
  // Nodes of the resulting Value at most: shared references expand when copied into JSON, so a small hostile
  // packet could otherwise grow without bound.
  size_t maxNodes = size_t(1) << 21;
};

// To the game's value; fails (returns false, with the reason in error) when the node budget runs out.
bool toValue(const AmfValue& in, Value& out, std::string* error = nullptr, const ConvertLimits& limits = {});
// Convenience: a discarded value on failure.
Value toValue(const AmfValue& in);
AmfValue fromValue(const Value& v);

}  // namespace platform::amf
