/*
 * Turns a decoded AMF value into JSON that can be compared with what the peer reports. The
 * one-argument of() starts an empty identity map and hands it down through the recursive of() and
 * members(), which share it by reference, so the numbering of complex values runs across the whole
 * tree. The order in which children are visited is therefore part of the format. num() and unnum()
 * carry doubles that JSON cannot hold, and hex() and unhex() carry raw bytes.
 */
#pragma once
// The tagged JSON form of an AMF value that the node peer speaks (tests/peers/amf/tagged.js): every value says its
// kind, numbers are "num" (JavaScript has one number type), and a complex value met again is {"t":"same","n":k},
// k counting complex values in the order they first appear.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/net/amf/AmfValue.h"

namespace tagged {

using platform::Value;
using namespace platform::amf;

// NaN and the infinities travel as strings because JSON has no literals for them. A whole number
// below 9e15, which is under 2^53, is stored as an integer without loss, so 5.0 is written as 5
// and 2.5 stays a double.
inline Value num(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
  return d;
}

// Reverses num(). A string other than "NaN" or "Infinity" is read as negative infinity, so pass
// only strings that num() produced.
inline double unnum(const Value& v) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    return s == "NaN" ? NAN : s == "Infinity" ? INFINITY : -INFINITY;
  }
  return v.get<double>();
}

inline std::string hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Two hex digits and the terminating NUL that snprintf writes.
  char b[3];
  for (uint8_t x : bytes) {
    std::snprintf(b, sizeof b, "%02x", x);
    out += b;
  }
  return out;
}

inline std::string hex(std::string_view bytes) { return hex(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

// Takes the digits in pairs and drops an odd last one, so "abc" gives the single byte 0xab.
// std::stoi throws when a pair does not begin with a hex digit.
inline std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// Declared ahead because of() and members() call each other.
inline Value members(const std::vector<std::pair<std::string, AmfValue>>& list, std::map<const void*, int>& seen);

inline Value of(const AmfValue& v, std::map<const void*, int>& seen) {
  switch (v.type()) {
    case Type::Undefined: return { { "t", "undefined" } };
    case Type::Null: return { { "t", "null" } };
    case Type::Boolean: return { { "t", "bool" }, { "v", *v.get<bool>() } };
    case Type::Integer: return { { "t", "num" }, { "v", *v.get<int32_t>() } };
    case Type::Double: return { { "t", "num" }, { "v", num(*v.get<double>()) } };
    case Type::String: return { { "t", "str" }, { "v", *v.get<std::string>() } };
    case Type::Date: return { { "t", "date" }, { "v", num(v.get<Date>()->ms) } };
    case Type::Xml: return { { "t", "xml" }, { "v", v.get<Xml>()->text }, { "doc", v.get<Xml>()->document } };
    default: break;
  }
  // Scalars have already returned above, so they use up no number, and two equal strings are both
  // written out in full.
  if (auto it = seen.find(v.identity()); it != seen.end()) return { { "t", "same" }, { "n", it->second } };
  // The value gets its number before its children are visited. An array that holds itself is
  // entered as 0 and its inner reference comes out as "same" with n 0; numbering it afterwards
  // would recurse without end.
  seen.emplace(v.identity(), static_cast<int>(seen.size()));
  switch (v.type()) {
    case Type::Array: {
      const auto& a = **v.get<std::shared_ptr<Array>>();
      Value dense = Value::array();
      // The dense part is walked before the associative part, which fixes the numbers of complex
      // values found in both.
      for (const auto& x : a.dense) dense.push_back(of(x, seen));
      return { { "t", "array" }, { "dense", dense }, { "assoc", members(a.assoc, seen) } };
    }
    case Type::Object: {
      const auto& o = **v.get<std::shared_ptr<Object>>();
      Value list = Value::array();
      // An object without traits has no sealed members. Otherwise sealedValues runs parallel to
      // the sealed names and must be at least as long.
      for (size_t i = 0; o.traits && i < o.traits->sealed.size(); ++i) {
        list.push_back(Value::array({ o.traits->sealed[i], of(o.sealedValues[i], seen) }));
      }
      // Dynamic members follow the sealed ones in the same list, so the output does not tell the
      // two kinds apart.
      for (const auto& m : members(o.dynamicMembers, seen)) list.push_back(m);
      return { { "t", "obj" }, { "class", o.traits ? o.traits->className : "" }, { "members", list } };
    }
    case Type::ByteArray: return { { "t", "bytes" }, { "hex", hex((*v.get<std::shared_ptr<ByteArray>>())->bytes) } };
    case Type::IntVector: {
      const auto& x = **v.get<std::shared_ptr<IntVector>>();
      return { { "t", "vint" }, { "v", x.items }, { "fixed", x.fixed } };
    }
    case Type::UintVector: {
      const auto& x = **v.get<std::shared_ptr<UintVector>>();
      return { { "t", "vuint" }, { "v", x.items }, { "fixed", x.fixed } };
    }
    case Type::DoubleVector: {
      const auto& x = **v.get<std::shared_ptr<DoubleVector>>();
      Value items = Value::array();
      for (double d : x.items) items.push_back(num(d));
      return { { "t", "vdouble" }, { "v", items }, { "fixed", x.fixed } };
    }
    case Type::ObjectVector: {
      const auto& x = **v.get<std::shared_ptr<ObjectVector>>();
      Value items = Value::array();
      for (const auto& i : x.items) items.push_back(of(i, seen));
      return { { "t", "vobj" }, { "type", x.typeName }, { "v", items }, { "fixed", x.fixed } };
    }
    case Type::Dictionary: {
      const auto& d = **v.get<std::shared_ptr<Dictionary>>();
      Value entries = Value::array();
      // A braced list is evaluated from left to right, so a complex key is numbered before its
      // value.
      for (const auto& [k, x] : d.entries) entries.push_back(Value::array({ of(k, seen), of(x, seen) }));
      return { { "t", "dict" }, { "entries", entries } };
    }
    default: return nullptr;
  }
}

inline Value members(const std::vector<std::pair<std::string, AmfValue>>& list, std::map<const void*, int>& seen) {
  Value out = Value::array();
  for (const auto& [k, x] : list) out.push_back(Value::array({ k, of(x, seen) }));
  return out;
}

inline Value of(const AmfValue& v) {
  std::map<const void*, int> seen;
  return of(v, seen);
}

}  // namespace tagged
