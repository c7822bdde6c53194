/*
 * Reads loosely typed JSON values as numbers, integers, text and booleans, and parses JSON text
 * under a nesting limit. The getters taking a key and a fallback look the member up first, then
 * convert it, giving the fallback where the member is missing or null. Failed look-ups all share
 * one null value, so at() can return a reference in every case. Numeric text goes through
 * parseNumber, where NaN marks text that is no number; the callers decide whether that becomes a
 * fallback, a zero or stays NaN.
 */
#include "platform/value/Value.h"
#include "platform/value/ValueText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

const Value& nullValue() {
  static const Value null;
  return null;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Blank text is 0 and text of any other shape is NaN, so the whole text must match: "12px" is NaN
// here, while parseInt reads 12 from it. The sign is taken off first, because from_chars takes no
// plus, and is put back at the end.
double parseNumber(std::string_view text) {
  text = trim(text);
  if (text.empty()) return 0;
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::string_view body = text;
  bool negative = false;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") return negative ? -INFINITY : INFINITY;
  if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    // Hexadecimal takes no sign: "0x10" is 16 but "-0x10" is NaN.
    if (text.front() == '+' || text.front() == '-') return nan;
    double result = 0;
    for (char c : body.substr(2)) {
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return nan;
      result = result * 16 + digit;
    }
    return result;
  }
  // Only plain decimal forms: digits, one point, an exponent. from_chars would also take "inf" and "nan".
  bool digits = false;
  // The scan checks the shape before anything is converted. A digit on either side of the point is
  // enough, so "5." and ".5" pass while "." alone does not.
  size_t i = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
    ++i;
    digits = true;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
      ++i;
      digits = true;
    }
  }
  if (!digits) return nan;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    size_t j = i + 1;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    size_t start = j;
    while (j < body.size() && body[j] >= '0' && body[j] <= '9') ++j;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused.
    if (j == start) return nan;
    i = j;
  }
  if (i != body.size()) return nan;
  double result = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), result);
  if (ec == std::errc::result_out_of_range) {
    // Overflow gives infinity, underflow zero, as a reader of decimal text expects.
    result = std::strtod(std::string(body).c_str(), nullptr);
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return nan;
  }
  return negative ? -result : result;
}

double toNumber(const Value& v) {
  switch (v.type()) {
    case Value::value_t::number_integer: return static_cast<double>(v.get<int64_t>());
    case Value::value_t::number_unsigned: return static_cast<double>(v.get<uint64_t>());
    case Value::value_t::number_float: return v.get<double>();
    case Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
    case Value::value_t::null: return 0;
    case Value::value_t::string: return parseNumber(v.get_ref<const std::string&>());
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

// Keeps the low 32 bits of the whole part, read as signed: 3000000000 becomes 3000000000 -
// 4294967296 = -1294967296.
int32_t toInt(double figure) {
  // A figure within 32 bits is cut toward zero as it is; only the others wrap.
  if (figure > -2147483649.0 && figure < 2147483648.0) return static_cast<int32_t>(figure);
  // NaN fails both comparisons above and so arrives here with the infinities. They must stop here,
  // since fmod would give NaN for them and casting that to an integer is undefined.
  if (!std::isfinite(figure)) return 0;
  double truncated = std::trunc(figure);
  double wrapped = std::fmod(truncated, 4294967296.0);
  // fmod keeps the sign of its first argument, and a negative figure may not be cast to an
  // unsigned type. For -3000000000 the sum is 1294967296.
  if (wrapped < 0) wrapped += 4294967296.0;
  auto bits = static_cast<uint32_t>(wrapped);
  return static_cast<int32_t>(bits);
}

int32_t toInt(const Value& v) {
  // Stored integers skip the double, which would round those past 2^53: 9007199254740993 gives 1
  // here, but would give 0 by way of a double.
  if (v.is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(v.get<int64_t>()));
  return toInt(toNumber(v));
}

uint32_t toUint(double figure) { return static_cast<uint32_t>(toInt(figure)); }

// Reads the leading decimal digits and ignores what follows; without any digit the result is 0, so
// "0x10" is 0 as well.
int32_t parseInt(std::string_view text) {
  text = trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Summed as a double so that a long run of digits cannot overflow an integer; toInt then wraps
  // the sum, or gives 0 if it grew to infinity.
  double result = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    result = result * 10 + (text[i] - '0');
    any = true;
  }
  if (!any) return 0;
  return toInt(negative ? -result : result);
}

// Halves go toward positive infinity: 2.5 becomes 3 and -2.5 becomes -2, where std::round would
// give -3.
double roundHalfUp(double figure) {
  if (!std::isfinite(figure)) return figure;
  return std::floor(figure + 0.5);
}

double cut(double figure) { return std::trunc(figure); }

std::string numberToString(double figure) {
  if (std::isnan(figure)) return "NaN";
  if (std::isinf(figure)) return figure > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal to 0 too, so it is written without a sign.
  if (figure == 0) return "0";
  // Shortest digits that read back to the same figure, then laid out as ECMAScript's Number::toString does.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(figure), std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::stoi(sci.substr(e + 1));
  int k = static_cast<int>(digits.size());
  // n is where the point falls, counted from the first digit, and k is how many digits there are.
  // For 1234.5 the scientific form is 1.2345e+03, so digits is 12345, k is 5, n is 4, and the
  // second branch writes 1234.5.
  int n = exponent + 1;
  std::string out = figure < 0 ? "-" : "";
  // Whole figures are padded with zeros up to 21 digits: 1e20 has n = 21 and is written out, 1e21
  // has n = 22 and falls through to the exponent form.
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    // Small figures get -n zeros after the point: 0.000001 has n = -5, hence five zeros and the 1.
    // At 1e-7, n is -6 and the exponent form takes over.
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += "e";
    out += (n - 1 >= 0) ? "+" : "-";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string toString(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string: return v.get<std::string>();
    case Value::value_t::number_integer: return std::to_string(v.get<int64_t>());
    case Value::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
    case Value::value_t::number_float: return numberToString(v.get<double>());
    case Value::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Value::value_t::null: return "null";
    default: return v.dump();
  }
}

// Any text but the empty one is true, "false" and "0" included, and so are arrays and objects,
// even empty ones.
bool toBoolean(const Value& v) {
  switch (v.type()) {
    case Value::value_t::boolean: return v.get<bool>();
    case Value::value_t::null: return false;
    case Value::value_t::string: return !v.get_ref<const std::string&>().empty();
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float: {
      double d = toNumber(v);
      return d != 0 && !std::isnan(d);
    }
    case Value::value_t::discarded: return false;
    default: return true;
  }
}

namespace {

// A key looked up in an object's member tree. The tree orders its keys as std::string compares them (bytes as
// unsigned chars, then the shorter first); the probe compares the same way, inline, so that a look-up walks the tree
// without a library call per node. Most member names differ in their first bytes.
struct KeyProbe {
  std::string_view text;
};

// Bytes read as a big-endian figure, so that figures compare as the bytes do (as unsigned chars, first byte first).
template <class T>
inline T bigEndian(const char* at) {
  // Copied with memcpy because the bytes may start at any address, where reading through a cast
  // pointer would be undefined.
  T v;
  std::memcpy(&v, at, sizeof v);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof v == 8)
      v = __builtin_bswap64(v);
    else
      v = __builtin_bswap32(v);
  }
  return v;
}

// Compares the first n bytes a word at a time: whole words from the front, then the last word, which overlaps what
// was found equal and so holds the first difference if there is one. Only bytes below n are read.
inline int compareKeys(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  const char *x = a.data(), *y = b.data();
  if (n >= 8) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
      const auto u = bigEndian<uint64_t>(x + i), v = bigEndian<uint64_t>(y + i);
      if (u != v) return u < v ? -1 : 1;
    }
    // With n = 11 the loop has compared bytes 0 to 7, and this word covers bytes 3 to 10.
    const auto u = bigEndian<uint64_t>(x + n - 8), v = bigEndian<uint64_t>(y + n - 8);
    if (u != v) return u < v ? -1 : 1;
  } else if (n >= 4) {
    auto u = bigEndian<uint32_t>(x), v = bigEndian<uint32_t>(y);
    if (u == v) {
      u = bigEndian<uint32_t>(x + n - 4);
      v = bigEndian<uint32_t>(y + n - 4);
    }
    if (u != v) return u < v ? -1 : 1;
  } else {
    for (size_t i = 0; i < n; ++i) {
      const auto p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
      if (p != q) return p < q ? -1 : 1;
    }
  }
  // One key is now a prefix of the other, or they are equal: "ab" comes before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The tree's find needs both directions: member before key to descend, then key before member to
// confirm the match.
[[maybe_unused]] inline bool operator<(const std::string& member, KeyProbe key) {
  return compareKeys(member, key.text) < 0;
}
[[maybe_unused]] inline bool operator<(KeyProbe key, const std::string& member) {
  return compareKeys(key.text, member) < 0;
}

// The member under key of an object, or null when v is not an object or lacks it.
inline const Value* memberOf(const Value& v, std::string_view key) {
  const auto* members = v.get_ptr<const Value::object_t*>();
  if (!members) return nullptr;
  const auto it = members->find(KeyProbe { key });
  return it == members->end() ? nullptr : &it->second;
}

}  // namespace

// A missing member and one that holds null look the same here; has() tells them apart. The
// reference to a found member lasts only as long as v keeps that member.
const Value& at(const Value& v, std::string_view key) {
  const Value* member = memberOf(v, key);
  return member ? *member : nullValue();
}

const Value& at(const Value& v, size_t index) {
  if (!v.is_array() || index >= v.size()) return nullValue();
  return v[index];
}

bool has(const Value& v, std::string_view key) { return memberOf(v, key) != nullptr; }

// Text that is no number, arrays and objects turn into NaN and so give the fallback, but blank
// text counts as 0.
double getNumber(const Value& v, std::string_view key, double fallback) {
  const Value& m = at(v, key);
  if (m.is_null()) return fallback;
  double d = toNumber(m);
  return std::isnan(d) ? fallback : d;
}

int32_t getInt(const Value& v, std::string_view key, int32_t fallback) {
  const Value& m = at(v, key);
  if (m.is_null()) return fallback;
  if (m.is_number() || m.is_boolean()) return toInt(m);
  if (m.is_string()) {
    // NaN is tested before toInt, which would turn it into 0 and hide the fallback.
    double d = toNumber(m);
    return std::isnan(d) ? fallback : toInt(d);
  }
  return fallback;
}

std::string getString(const Value& v, std::string_view key, std::string_view fallback) {
  const Value& m = at(v, key);
  if (m.is_null()) return std::string(fallback);
  if (m.is_string() || m.is_number() || m.is_boolean()) return toString(m);
  return std::string(fallback);
}

// Answers as comparing getString's result with text would, but without copying a member that is
// already a string.
bool textIs(const Value& v, std::string_view key, std::string_view text, std::string_view fallback) {
  const Value* member = memberOf(v, key);
  if (!member) return fallback == text;
  if (member->is_string()) return member->get_ref<const std::string&>() == text;
  if (member->is_number() || member->is_boolean()) return toString(*member) == text;
  return fallback == text;
}

bool getBool(const Value& v, std::string_view key, bool fallback) {
  const Value& m = at(v, key);
  if (m.is_null()) return fallback;
  return toBoolean(m);
}

namespace {
constexpr size_t kMaxJsonDepth = 512;
}  // namespace

namespace {

constexpr size_t kEmptiedLevels = 64;

// Clears children before their parent, so a container being cleared holds only emptied containers
// and plain values. The level bound limits the recursion: containers at level 64 and below are
// left to the ordinary destruction set off by clearing the one above. The value passed in keeps
// its type, as an empty object or array.
void emptyInnermostFirst(Value& v, size_t level) {
  if (level >= kEmptiedLevels) return;
  if (v.is_object()) {
    auto& members = v.get_ref<Value::object_t&>();
    for (auto& member : members) emptyInnermostFirst(member.second, level + 1);
    members.clear();
  } else if (v.is_array()) {
    auto& items = v.get_ref<Value::array_t&>();
    for (Value& item : items) emptyInnermostFirst(item, level + 1);
    items.clear();
  }
}

}  // namespace

void emptyInnermostFirst(Value& v) { emptyInnermostFirst(v, 0); }

// Counts open brackets without checking that they pair up or that the text is valid, which is left
// to the parser. Brackets inside strings do not count, an escaped quote does not end a string, and
// a stray closing bracket at depth 0 is ignored so that the unsigned count cannot wrap.
bool jsonNestsDeeperThan(std::string_view text, size_t maxDepth) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Failure comes back as a discarded value, not as an exception; error may be null and is left
// untouched on success.
Value parseJson(std::string_view text, std::string* error) {
  // Checked before parsing, so that a text nested too deeply is never built: 512 open brackets
  // pass, the next one is refused.
  if (jsonNestsDeeperThan(text, kMaxJsonDepth)) {
    if (error) *error = "nesting deeper than " + std::to_string(kMaxJsonDepth);
    return Value(Value::value_t::discarded);
  }
  Value result = Value::parse(text.begin(), text.end(), nullptr, false);
  if (result.is_discarded() && error) {
    // The parse above runs without exceptions and so gives no reason. The text is parsed once more
    // with them, only to obtain the message, and only when the caller asked for one.
    try {
      Value again = Value::parse(text.begin(), text.end());
      (void)again;
    } catch (const std::exception& e) { *error = e.what(); }
  }
  return result;
}

}  // namespace platform
