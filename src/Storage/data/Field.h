#pragma once
// One field of a catalogue record, in 16 bytes: absent (an optional field the row did not have), null, a boolean, a
// number, a text (short texts inline), or a JSON value that the catalogue hands on. Such values stay in the
// catalogue's compact tape until a caller asks to change one (`value()`), which turns that field alone into a
// platform::Value.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Storage/data/DataTape.h"
#include "platform/value/Value.h"

namespace dw {

class Field {
 public:
  enum class Kind : uint8_t { Absent, Null, False, True, Int, Num, Text, EmptyArray, EmptyObject, Tape, Json };

  Field() : m_kind(Kind::Absent) {}
  static Field absent() { return Field(); }
  static Field null() { return Field(Kind::Null); }
  Field(std::nullptr_t) : Field(Kind::Null) {}
  Field(bool b) : Field(b ? Kind::True : Kind::False) {}
  Field(int v) : Field(static_cast<int64_t>(v)) {}
  Field(int64_t v) : m_kind(Kind::Int) { std::memcpy(m_bytes + 8, &v, 8); }
  Field(double v) : m_kind(Kind::Num) { std::memcpy(m_bytes + 8, &v, 8); }
  Field(std::string_view text) : m_kind(Kind::Text) {
    if (text.size() > kInline) {
      placeOnHeap(text);
    } else {
      m_bytes[1] = static_cast<unsigned char>(text.size());
      std::memcpy(m_bytes + 2, text.data(), text.size());
    }
  }
  Field(const char* text) : Field(std::string_view(text)) {}
  Field(const std::string& text) : Field(std::string_view(text)) {}
  static Field emptyArray() { return Field(Kind::EmptyArray); }
  static Field emptyObject() { return Field(Kind::EmptyObject); }
  // A value of a tape: scalars are copied in; arrays and objects are copied into `store` (the catalogue's tape)
  // unless `store` is null, in which case the field points into the source tape itself. A long text goes into
  // `store` too when the store takes texts (a catalogue's build), else on the heap.
  static Field fromTape(TapeView v, DataTape* store) {
    const DataTape& t = *v.tape();
    const DataTape::Cell& c = t.cell(v.index());
    switch (c.tag()) {
      case DataTape::Null: return Field(Kind::Null);
      case DataTape::False: return Field(Kind::False);
      case DataTape::True: return Field(Kind::True);
      case DataTape::Int: return Field(static_cast<int64_t>(static_cast<int32_t>(c.payload)));
      case DataTape::Str: {
        const std::string_view text = t.string(v.index());
        if (text.size() > kInline && store && store->takesTexts() && text.size() <= kMaxKeptText)
          return keptText(text, store);
        return Field(text);
      }
      default: return fromTapeRest(v, store);
    }
  }
  static Field fromValue(const platform::Value& v);

  // A field that owns nothing outside itself is copied as its 16 bytes; only long texts, tape references and JSON
  // values take the general path.
  Field(const Field& other) {
    if (other.owns())
      copyFrom(other);
    else
      std::memcpy(m_bytes, other.m_bytes, 16);
  }
  Field(Field&& other) noexcept { stealFrom(other); }
  Field& operator=(const Field& other) {
    if (this == &other) return *this;
    if (other.owns()) return assignOwned(other);
    if (owns()) release();
    std::memcpy(m_bytes, other.m_bytes, 16);
    return *this;
  }
  Field& operator=(Field&& other) noexcept {
    if (this != &other) {
      if (owns()) release();
      stealFrom(other);
    }
    return *this;
  }
  ~Field() {
    if (owns()) release();
  }

  Kind kind() const { return m_kind; }
  bool present() const { return m_kind != Kind::Absent; }
  bool isNull() const { return m_kind == Kind::Null; }
  bool isString() const;
  bool isNumber() const {
    return m_kind == Kind::Int || m_kind == Kind::Num || (m_kind == Kind::Json && json()->is_number());
  }
  bool isBool() const {
    return m_kind == Kind::True || m_kind == Kind::False || (m_kind == Kind::Json && json()->is_boolean());
  }
  bool isArray() const;
  bool isObject() const;
  // Exactly true (not a truthy text or number).
  bool isTrue() const {
    return m_kind == Kind::True || (m_kind == Kind::Json && json()->is_boolean() && json()->get<bool>());
  }

  // The text of a text field; empty for anything else.
  std::string_view text() const;
  // Coercions of the Conventions: a figure (null 0, booleans 0/1, decimal text, else NaN; absent NaN), a whole
  // number (cut and wrapped at 32 bits), truthiness and the text form (platform::toString; absent "undefined").
  double number() const;
  int32_t toInt() const { return platform::toInt(number()); }
  bool toBoolean() const;
  std::string toString() const;
  // Same value, the way the game compares ids and types: text "1" equals number 1.
  bool sameAs(std::string_view text) const { return present() && !isArray() && !isObject() && toString() == text; }

  // A new JSON value of the field (absent gives a discarded value).
  platform::Value toValue() const;
  // The field as a modifiable JSON value, made so in place on first use (an absent field becomes null).
  platform::Value& value();
  // Read-only view of an array or object still held in a tape; empty otherwise.
  TapeView tapeView() const;
  // Copy as a JSON write and read-back would give it: numbers that JSON cannot hold become null, values that
  // hold nothing are dropped from objects and arrays.
  Field jsonCopy() const;

  size_t heapBytes() const;  // bytes this field owns outside itself (shared tapes not counted)

  friend bool operator==(const Field& a, const Field& b) { return a.toValue() == b.toValue(); }

 private:
  explicit Field(Kind k) : m_kind(k) {}
  // Whether the field holds something outside itself (a long text, a tape reference, a JSON value).
  bool owns() const { return m_kind == Kind::Text ? m_bytes[1] >= kKeptText : m_kind >= Kind::Tape; }
  void release();
  void copyFrom(const Field& other);
  void placeOnHeap(std::string_view text);
  static Field fromTapeRest(TapeView v, DataTape* store);
  static Field keptText(std::string_view text, DataTape* store);
  Field& assignOwned(const Field& other);
  void stealFrom(Field& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, 16);
    other.m_kind = Kind::Absent;
  }

  static constexpr size_t kInline = 14;
  static constexpr unsigned char kHeapText = 255;  // text length byte of a text on the heap
  static constexpr unsigned char kKeptText = 254;  // text length byte of a text in a catalogue's tape
  static constexpr size_t kMaxKeptText = 0xFFFF;  // longer texts go on the heap
  const platform::Value* json() const { return ptr<platform::Value>(); }
  template <class T>
  T* ptr() const {
    T* p;
    std::memcpy(&p, m_bytes + 8, sizeof p);  // NOLINT(bugprone-sizeof-expression): the pointer's own bytes
    return p;
  }
  template <class T>
  void setPtr(T* p) {
    std::memcpy(m_bytes + 8, &p, sizeof p);  // NOLINT(bugprone-sizeof-expression): the pointer's own bytes
  }
  uint16_t u16() const {
    uint16_t v;
    std::memcpy(&v, m_bytes + 2, 2);
    return v;
  }
  uint32_t u32() const {
    uint32_t v;
    std::memcpy(&v, m_bytes + 4, 4);
    return v;
  }
  void setU32(uint32_t v) { std::memcpy(m_bytes + 4, &v, 4); }
  void setU16(uint16_t v) { std::memcpy(m_bytes + 2, &v, 2); }

  // byte 0: kind; Text: byte 1 is the inline length (255: on the heap, length at 4, pointer at 8; 254: in a tape,
  // length at 2, arena offset at 4, tape at 8), chars from 2;
  // Int/Num: 8-byte figure at 8; Tape: cell index at 4, tape at 8; Json: value pointer at 8.
  union {
    Kind m_kind;
    alignas(8) unsigned char m_bytes[16];
  };
};
static_assert(sizeof(Field) == 16);

// Copy of a JSON value as the JSON round trip gives it: non-finite figures become null, discarded and binary
// values are dropped.
platform::Value jsonCopy(const platform::Value& v);
// Whether `copy` is what jsonCopy makes of `v` (the same values of the same types), without making the copy; members
// named `skip` of the top object are left aside on both sides.
bool readsAsJsonCopy(const platform::Value& v, const platform::Value& copy, std::string_view skip = {});

}  // namespace dw
