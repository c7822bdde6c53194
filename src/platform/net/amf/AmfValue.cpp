/*
 * Builds, looks up and compares AMF values, and translates them to and from the game's Value. The
 * two directions are separate recursive walks: Converter goes down an AmfValue and writes into
 * slots of the result, while fromValue builds new AMF containers from the bottom up. A container
 * used twice in the AMF graph is copied out at each use, which is why Converter carries a node
 * budget and throws when it runs out; toValue turns that exception into a false return. The text
 * and number rules sit in the detail namespace, so that the decoder which skips the AmfValue tree
 * can apply the same ones.
 */
#include "platform/net/amf/AmfValue.h"

#include <cmath>
#include <cstring>

#include "platform/net/amf/DecodeSupport.h"

namespace platform::amf {

// The address is taken from whichever alternative has a get() member, which in this variant means
// the shared pointers. A container alternative that was not held by smart pointer would silently
// report no identity here. Two values with the same address share one container, so a change
// through one shows in the other.
const void* AmfValue::identity() const {
  return std::visit(
      [](const auto& v) -> const void* {
        using T = std::decay_t<decltype(v)>;
        if constexpr (requires { v.get(); }) {
          static_assert(std::is_pointer_v<decltype(v.get())>);
          return v.get();
        } else {
          (void)sizeof(T);
          return nullptr;
        }
      },
      m_v);
}

std::shared_ptr<Array> makeArray(std::vector<AmfValue> dense) {
  auto a = std::make_shared<Array>();
  a->dense = std::move(dense);
  return a;
}

// Each call makes its own Traits, so two objects of one class built here have equal but separate
// class descriptions.
std::shared_ptr<Object> makeObject(std::vector<std::pair<std::string, AmfValue>> members, std::string className) {
  auto traits = std::make_shared<Traits>();
  traits->className = std::move(className);
  traits->dynamic = true;
  auto o = std::make_shared<Object>();
  o->traits = std::move(traits);
  o->dynamicMembers = std::move(members);
  return o;
}

std::shared_ptr<Object> makeSealedObject(std::string className, std::vector<std::pair<std::string, AmfValue>> members) {
  auto traits = std::make_shared<Traits>();
  traits->className = std::move(className);
  traits->dynamic = false;
  auto o = std::make_shared<Object>();
  // Name and value are pushed together, so sealed[i] always names sealedValues[i]. The traits are
  // filled before they are handed over because Object holds them as const.
  for (auto& [name, value] : members) {
    traits->sealed.push_back(name);
    o->sealedValues.push_back(std::move(value));
  }
  o->traits = std::move(traits);
  return o;
}

std::shared_ptr<ByteArray> makeByteArray(std::vector<uint8_t> bytes) {
  auto b = std::make_shared<ByteArray>();
  b->bytes = std::move(bytes);
  return b;
}

// The result points into the object and is valid only while its member lists stay unchanged. If a
// name occurs twice the first match wins, which differs from toValue, where the last one written
// stays.
const AmfValue* member(const Object& object, std::string_view name) {
  if (object.traits) {
    // Both sizes bound the loop, so a hand-built object with fewer values than names is searched
    // only as far as both lists reach.
    for (size_t i = 0; i < object.traits->sealed.size() && i < object.sealedValues.size(); ++i) {
      if (object.traits->sealed[i] == name) return &object.sealedValues[i];
    }
  }
  for (const auto& [key, value] : object.dynamicMembers) {
    if (key == name) return &value;
  }
  return nullptr;
}

namespace {

// Order counts: members a, b and members b, a are unequal even when the values agree.
bool equalMembers(const std::vector<std::pair<std::string, AmfValue>>& a,
                  const std::vector<std::pair<std::string, AmfValue>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].first != b[i].first || !equal(a[i].second, b[i].second)) return false;
  }
  return true;
}

bool equalList(const std::vector<AmfValue>& a, const std::vector<AmfValue>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!equal(a[i], b[i])) return false;
  }
  return true;
}

// NaN counts as equal to NaN, unlike with ==, so that a value always equals its own copy. Zero and
// minus zero are equal too.
bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

bool equal(const AmfValue& a, const AmfValue& b) {
  // There is no numeric conversion between types: integer 1 and double 1.0 are unequal.
  if (a.type() != b.type()) return false;
  // One shared container equals itself without a walk. The deep comparison would give the same
  // answer, since sameDouble accepts NaN against NaN.
  if (a.identity() && a.identity() == b.identity()) return true;
  switch (a.type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return *a.get<bool>() == *b.get<bool>();
    case Type::Integer: return *a.get<int32_t>() == *b.get<int32_t>();
    case Type::Double: return sameDouble(*a.get<double>(), *b.get<double>());
    case Type::String: return *a.get<std::string>() == *b.get<std::string>();
    case Type::Date: return sameDouble(a.get<Date>()->ms, b.get<Date>()->ms);
    case Type::Xml: return *a.get<Xml>() == *b.get<Xml>();
    case Type::Array: {
      const auto& x = **a.get<std::shared_ptr<Array>>();
      const auto& y = **b.get<std::shared_ptr<Array>>();
      return equalList(x.dense, y.dense) && equalMembers(x.assoc, y.assoc);
    }
    case Type::Object: {
      const auto& x = **a.get<std::shared_ptr<Object>>();
      const auto& y = **b.get<std::shared_ptr<Object>>();
      // Missing traits compare like default ones: no class name, no sealed names, dynamic. An
      // object without traits therefore equals one from makeObject with the same members and no
      // class name.
      const Traits empty;
      const Traits& tx = x.traits ? *x.traits : empty;
      const Traits& ty = y.traits ? *y.traits : empty;
      return tx.className == ty.className && tx.sealed == ty.sealed && tx.dynamic == ty.dynamic &&
             tx.externalizable == ty.externalizable && equalList(x.sealedValues, y.sealedValues) &&
             equalMembers(x.dynamicMembers, y.dynamicMembers);
    }
    case Type::ByteArray:
      return (*a.get<std::shared_ptr<ByteArray>>())->bytes == (*b.get<std::shared_ptr<ByteArray>>())->bytes;
    case Type::IntVector: {
      const auto& x = **a.get<std::shared_ptr<IntVector>>();
      const auto& y = **b.get<std::shared_ptr<IntVector>>();
      return x.fixed == y.fixed && x.items == y.items;
    }
    case Type::UintVector: {
      const auto& x = **a.get<std::shared_ptr<UintVector>>();
      const auto& y = **b.get<std::shared_ptr<UintVector>>();
      return x.fixed == y.fixed && x.items == y.items;
    }
    case Type::DoubleVector: {
      const auto& x = **a.get<std::shared_ptr<DoubleVector>>();
      const auto& y = **b.get<std::shared_ptr<DoubleVector>>();
      if (x.fixed != y.fixed || x.items.size() != y.items.size()) return false;
      for (size_t i = 0; i < x.items.size(); ++i) {
        if (!sameDouble(x.items[i], y.items[i])) return false;
      }
      return true;
    }
    case Type::ObjectVector: {
      const auto& x = **a.get<std::shared_ptr<ObjectVector>>();
      const auto& y = **b.get<std::shared_ptr<ObjectVector>>();
      return x.fixed == y.fixed && x.typeName == y.typeName && equalList(x.items, y.items);
    }
    case Type::Dictionary: {
      const auto& x = **a.get<std::shared_ptr<Dictionary>>();
      const auto& y = **b.get<std::shared_ptr<Dictionary>>();
      if (x.weakKeys != y.weakKeys || x.entries.size() != y.entries.size()) return false;
      for (size_t i = 0; i < x.entries.size(); ++i) {
        if (!equal(x.entries[i].first, y.entries[i].first) || !equal(x.entries[i].second, y.entries[i].second)) {
          return false;
        }
      }
      return true;
    }
  }
  return false;
}

namespace detail {

namespace {

constexpr double MAX_SAFE_WHOLE = 9007199254740992.0;  // 2^53

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8Sequence(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // The high bits of the first byte give the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4.
  // A stray continuation byte such as 0x80 fits none of them and gives 0.
  size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text is refused here, before its missing bytes would be
  // read.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // The first byte gives its low bits and each following byte six more. For C3 A9 that is 3, then
  // 3 * 64 + 0x29 = 0xE9. C0 80 would give 0, which fits in one byte, so it is refused below as
  // overlong.
  uint32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;  // overlong forms and surrogates are not text
  }
  return n;
}

// Length of the longest start of s that is valid UTF-8.
size_t validTextPrefix(std::string_view s) {
  // Plain ASCII, the common case, eight bytes at a step; the rest byte by byte from the first non-ASCII word.
  size_t i = 0;
  // The mask tests the top bit of all eight bytes at once, so byte order does not matter, and
  // memcpy allows any alignment. A word with a non-ASCII byte is left unread; everything before it
  // was ASCII, so the byte loop starts at a character boundary.
  for (uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size()) {
    size_t n = utf8Sequence(s, i);
    if (n == 0) break;
    i += n;
  }
  return i;
}

}  // namespace

bool isValidText(std::string_view s) { return validTextPrefix(s) == s.size(); }

std::string valueText(std::string_view s) {
  size_t i = validTextPrefix(s);
  // Valid text is copied whole; the repair loop below runs only when a bad byte was found.
  if (i == s.size()) return std::string(s);
  std::string out(s.substr(0, i));
  while (i < s.size()) {
    size_t n = utf8Sequence(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character right after a broken one survives: 61 C3 28
      // becomes a, U+FFFD, (. A three-byte character cut after two bytes gives two replacements.
      i += 1;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

Value valueNumber(double d) {
  // The bound on the size keeps the cast to int64_t defined. Minus zero stays a float because an
  // integer would lose its sign: 3.0 becomes 3, while -0.0 and 3.5 remain floats.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= MAX_SAFE_WHOLE && !(d == 0 && std::signbit(d))) {
    return Value(static_cast<int64_t>(d));
  }
  return Value(d);
}

}  // namespace detail

namespace {

using detail::valueNumber;
using detail::valueText;

// One conversion with one budget for the whole result. A shared container is paid for at each use:
// an array holding ten references to the same array of ten numbers costs 1 + 10 * (1 + 10) = 111
// nodes.
class Converter {
 public:
  explicit Converter(const ConvertLimits& limits) : m_left(limits.maxNodes) {}

  void convert(const AmfValue& in, Value& out) {
    // Paid on entry, so empty containers and nulls count as well.
    spend();
    switch (in.type()) {
      case Type::Undefined:
      case Type::Null: out = nullptr; return;
      case Type::Boolean: out = *in.get<bool>(); return;
      case Type::Integer: out = *in.get<int32_t>(); return;
      case Type::Double: out = valueNumber(*in.get<double>()); return;
      case Type::String: out = valueText(*in.get<std::string>()); return;
      case Type::Date: out = valueNumber(in.get<Date>()->ms); return;
      case Type::Xml: out = valueText(in.get<Xml>()->text); return;
      case Type::Array: {
        const auto& a = **in.get<std::shared_ptr<Array>>();
        if (a.assoc.empty()) {
          out = Value::array();
          auto& arr = out.get_ref<Value::array_t&>();
          // The array gets its full size first, so the slots handed to the recursive calls do not
          // move while they are being filled.
          arr.resize(a.dense.size());
          for (size_t i = 0; i < a.dense.size(); ++i) convert(a.dense[i], arr[i]);
        } else {
          out = Value::object();
          // Dense items 5 and 6 with a named member n = 7 become "0": 5, "1": 6, "n": 7. The named
          // members come second, so one called "0" replaces the dense item.
          for (size_t i = 0; i < a.dense.size(); ++i) convert(a.dense[i], out[std::to_string(i)]);
          for (const auto& [k, v] : a.assoc) convert(v, out[valueText(k)]);
        }
        return;
      }
      case Type::Object: {
        const auto& o = **in.get<std::shared_ptr<Object>>();
        out = Value::object();
        if (o.traits) {
          // Sealed members go first, so a dynamic member of the same name overwrites the sealed
          // one. Names that differ only in bytes replaced by valueText also end up in one slot.
          for (size_t i = 0; i < o.traits->sealed.size() && i < o.sealedValues.size(); ++i) {
            convert(o.sealedValues[i], out[valueText(o.traits->sealed[i])]);
          }
        }
        for (const auto& [k, v] : o.dynamicMembers) convert(v, out[valueText(k)]);
        return;
      }
      case Type::ByteArray: {
        const auto& b = **in.get<std::shared_ptr<ByteArray>>();
        // Bytes are far cheaper than nodes, so 64 of them count as one: 6400 bytes cost 100 on top
        // of the node itself, and fewer than 64 cost nothing extra.
        spend(b.bytes.size() / 64);
        out = Value::binary(b.bytes);
        return;
      }
      case Type::IntVector: numbers((*in.get<std::shared_ptr<IntVector>>())->items, out); return;
      case Type::UintVector: numbers((*in.get<std::shared_ptr<UintVector>>())->items, out); return;
      case Type::DoubleVector: {
        const auto& items = (*in.get<std::shared_ptr<DoubleVector>>())->items;
        spend(items.size());
        out = Value::array();
        for (double d : items) out.push_back(valueNumber(d));
        return;
      }
      case Type::ObjectVector: {
        const auto& items = (*in.get<std::shared_ptr<ObjectVector>>())->items;
        out = Value::array();
        auto& arr = out.get_ref<Value::array_t&>();
        arr.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) convert(items[i], arr[i]);
        return;
      }
      case Type::Dictionary: {
        const auto& d = **in.get<std::shared_ptr<Dictionary>>();
        out = Value::object();
        for (const auto& [k, v] : d.entries) {
          Value key;
          // The key is converted like any other value and pays for its nodes, so an entry costs at
          // least two. Keys that give the same text share a slot and the later entry wins.
          convert(k, key);
          convert(v, out[platform::toString(key)]);
        }
        return;
      }
    }
  }

 private:
  template <class T>
  void numbers(const std::vector<T>& items, Value& out) {
    // The whole list is paid for before the output array grows.
    spend(items.size());
    out = Value::array();
    for (T x : items) out.push_back(x);
  }
  void spend(size_t n = 1) {
    // Checked before subtracting, because m_left is unsigned and would wrap to a huge budget.
    // Using up exactly what is left is allowed.
    if (n > m_left) throw std::length_error("value too large to convert (node budget exceeded)");
    m_left -= n;
  }
  size_t m_left;
};

}  // namespace

bool toValue(const AmfValue& in, Value& out, std::string* error, const ConvertLimits& limits) {
  try {
    Converter(limits).convert(in, out);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    // A half-filled result is replaced, so the caller never sees part of a tree.
    out = Value(Value::value_t::discarded);
    return false;
  }
}

Value toValue(const AmfValue& in) {
  Value out;
  toValue(in, out);
  return out;
}

AmfValue fromValue(const Value& v) {
  switch (v.type()) {
    case Value::value_t::null: return AmfValue::null();
    case Value::value_t::boolean: return AmfValue(v.get<bool>());
    case Value::value_t::number_integer: {
      int64_t i = v.get<int64_t>();
      // 268435455 is the largest value kept as an integer; 268435456 becomes a double. Beyond 2^53
      // the double may round.
      if (i >= AMF3_INT_MIN && i <= AMF3_INT_MAX) return AmfValue(static_cast<int32_t>(i));
      return AmfValue(static_cast<double>(i));
    }
    case Value::value_t::number_unsigned: {
      uint64_t u = v.get<uint64_t>();
      // Compared as unsigned, so a value above the int64_t range cannot turn negative and pass as
      // small.
      if (u <= static_cast<uint64_t>(AMF3_INT_MAX)) return AmfValue(static_cast<int32_t>(u));
      return AmfValue(static_cast<double>(u));
    }
    case Value::value_t::number_float: return AmfValue(v.get<double>());
    case Value::value_t::string: return AmfValue(v.get<std::string>());
    case Value::value_t::array: {
      auto a = std::make_shared<Array>();
      a->dense.reserve(v.size());
      for (const auto& item : v) a->dense.push_back(fromValue(item));
      return AmfValue(std::move(a));
    }
    case Value::value_t::object: {
      std::vector<std::pair<std::string, AmfValue>> members;
      members.reserve(v.size());
      for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(it.key(), fromValue(it.value()));
      return AmfValue(makeObject(std::move(members)));
    }
    case Value::value_t::binary: {
      const auto& bin = v.get_binary();
      return AmfValue(makeByteArray(std::vector<uint8_t>(bin.begin(), bin.end())));
    }
    case Value::value_t::discarded: return AmfValue();
  }
  return AmfValue();
}

}  // namespace platform::amf
