/*
 * Converts AmfValue trees to and from the AMF0 and AMF3 wire formats. The entry points at the end
 * set up a byte reader or writer and run one recursive reader or writer over it; a failed decode
 * comes back as error text, while a failed encode throws. AMF3 numbers strings, objects and class
 * traits in order of first appearance, AMF0 only arrays and objects, and a repeat is sent as an
 * index. Both sides must therefore add to their tables at exactly the same points. AMF0 passes the
 * types it has no form for to the AMF3 code behind a marker.
 */
#include "platform/net/amf/AmfCodec.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/net/amf/DecodeSupport.h"

namespace platform::amf {

using namespace detail;

namespace {

constexpr uint32_t U29_MAX = (1u << 29) - 1;
constexpr uint32_t AMF3_LENGTH_MAX = (1u << 28) - 1;

// Lengths and counts share their 29-bit integer with a low flag bit, which leaves 28 bits for the
// number itself. A longer one would lose its top bits in the shift and mask, so it throws instead.
uint32_t lengthOf(size_t n, const char* what) {
  if (n > AMF3_LENGTH_MAX) throw std::length_error(std::string(what) + " too long for AMF3");
  return static_cast<uint32_t>(n);
}

}  // namespace

// --- bytes ---------------------------------------------------------------------------------------------------------

void ByteReader::fail(std::string message) const { throw DecodeError { std::move(message), offset() }; }

// Like every failure in the readers this ends in fail, which throws DecodeError with the current
// offset. decodeWith catches it, so the read methods have no error results to pass up.
void ByteReader::failPastEnd(const char* what) const { fail(std::string(what) + " runs past the end of the data"); }

uint16_t ByteReader::u16() {
  need(2, "16-bit value");
  // Multi-byte values are big-endian in both formats: the bytes 01 2C give 300.
  uint16_t v = static_cast<uint16_t>((m_p[0] << 8) | m_p[1]);
  m_p += 2;
  return v;
}

uint32_t ByteReader::u32() {
  need(4, "32-bit value");
  uint32_t v = (uint32_t(m_p[0]) << 24) | (uint32_t(m_p[1]) << 16) | (uint32_t(m_p[2]) << 8) | uint32_t(m_p[3]);
  m_p += 4;
  return v;
}

double ByteReader::f64() {
  need(8, "double");
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | m_p[i];
  m_p += 8;
  return std::bit_cast<double>(v);
}

void ByteWriter::u16(uint16_t v) {
  u8(static_cast<uint8_t>(v >> 8));
  u8(static_cast<uint8_t>(v));
}

void ByteWriter::u32(uint32_t v) {
  char b[4] = { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
  m_out.append(b, 4);
}

void ByteWriter::f64(double d) {
  uint64_t v = std::bit_cast<uint64_t>(d);
  char b[8];
  // Filled from the back, since the lowest byte of v is taken first and belongs last on the wire.
  for (int i = 7; i >= 0; --i, v >>= 8) b[i] = static_cast<char>(v & 0xFF);
  m_out.append(b, 8);
}

// --- AMF3 reading --------------------------------------------------------------------------------------------------

uint32_t Amf3Reader::u29() { return readU29(m_in); }

// The low bit of the header tells an inline string from a repeated one. Header 0x0B is odd, so 5
// bytes of text follow; header 0x04 is even and means entry 2 of the string table.
std::string Amf3Reader::readString() {
  uint32_t h = u29();
  if (!(h & 1)) {
    uint32_t index = h >> 1;
    if (index >= m_strings.size()) m_in.fail("string reference #" + std::to_string(index) + " out of range");
    return std::string(m_strings[index]);
  }
  uint32_t length = h >> 1;
  // The empty string takes no table entry. Amf3Writer::string leaves it out as well; entering it
  // on one side only would shift all later string indexes.
  if (length == 0) return {};
  std::string_view s = m_in.bytes(length, "string");
  // The table holds views rather than copies, so the input bytes must outlive the reader.
  m_strings.push_back(s);
  return std::string(s);
}

// Takes the next object number before the value is known. Callers keep the index, not a reference
// to the element, because nested reads add more entries while the value is being filled. The entry
// counts as incomplete until its reader sets m_complete.
size_t Amf3Reader::reserveSlot() {
  m_objects.emplace_back();
  m_complete.push_back(false);
  return m_objects.size() - 1;
}

// Objects, arrays, dates, XML, byte arrays, vectors and dictionaries all share this one numbering.
// An entry that is still being read is refused: its shared pointer would end up inside the very
// value it points to, and such a ring is never freed.
AmfValue Amf3Reader::reference(uint32_t index) {
  if (index >= m_objects.size()) m_in.fail("object reference #" + std::to_string(index) + " out of range");
  if (!m_complete[index]) m_in.fail("reference loop: object #" + std::to_string(index) + " refers to itself");
  return m_objects[index];
}

// Lets the AMF0 reader start an AMF3 value at its own nesting level, so that levels already
// entered count toward the same limit.
AmfValue Amf3Reader::readAt(size_t depth) {
  m_depth = depth;
  return read();
}

AmfValue Amf3Reader::read() {
  uint8_t marker = m_in.u8();
  switch (marker) {
    case A3_UNDEFINED: return AmfValue();
    case A3_NULL: return AmfValue::null();
    case A3_FALSE: return AmfValue(false);
    case A3_TRUE: return AmfValue(true);
    case A3_INTEGER: {
      uint32_t v = u29();
      // Bit 28 is the sign of a 29-bit two's complement number, and subtracting 2^29 extends it:
      // 0x1FFFFFFF becomes -1, and 0x10000000 becomes -268435456.
      if (v & 0x10000000) return AmfValue(static_cast<int32_t>(v) - 0x20000000);
      return AmfValue(static_cast<int32_t>(v));
    }
    case A3_DOUBLE: return AmfValue(m_in.f64());
    case A3_STRING: return AmfValue(readString());
    case A3_XML_DOC:
    case A3_XML: {
      uint32_t h = u29();
      if (!(h & 1)) return reference(h >> 1);
      Xml xml { std::string(m_in.bytes(h >> 1, "XML text")), marker == A3_XML_DOC };
      size_t slot = reserveSlot();
      m_objects[slot] = AmfValue(xml);
      // XML, dates and byte arrays contain no further values, so their slots are complete as soon
      // as they are filled.
      m_complete[slot] = true;
      return m_objects[slot];
    }
    case A3_DATE: {
      uint32_t h = u29();
      if (!(h & 1)) return reference(h >> 1);
      AmfValue date(Date { m_in.f64() });
      size_t slot = reserveSlot();
      m_objects[slot] = date;
      m_complete[slot] = true;
      return date;
    }
    case A3_ARRAY: return readArray();
    case A3_OBJECT: return readObject();
    case A3_BYTE_ARRAY: {
      uint32_t h = u29();
      if (!(h & 1)) return reference(h >> 1);
      std::string_view b = m_in.bytes(h >> 1, "byte array");
      auto bytes = makeByteArray(std::vector<uint8_t>(b.begin(), b.end()));
      size_t slot = reserveSlot();
      m_objects[slot] = AmfValue(bytes);
      m_complete[slot] = true;
      return m_objects[slot];
    }
    case A3_VECTOR_INT:
    case A3_VECTOR_UINT:
    case A3_VECTOR_DOUBLE:
    case A3_VECTOR_OBJECT: return readVector(marker);
    case A3_DICTIONARY: return readDictionary();
    default: m_in.fail("unknown AMF3 type marker " + hex(marker));
  }
}

// Reads name and value pairs up to an empty name, which has no value after it. Order is kept, and
// a name that occurs twice yields two entries.
void Amf3Reader::readMembers(std::vector<std::pair<std::string, AmfValue>>& members) {
  for (;;) {
    std::string key = readString();
    if (key.empty()) return;
    AmfValue value = read();
    members.emplace_back(std::move(key), std::move(value));
  }
}

void Amf3Reader::readItems(std::vector<AmfValue>& items, uint32_t count, const char* what) {
  // Every item takes at least one byte, so a count beyond the bytes left is a lie and allocates nothing.
  m_in.need(count, what);
  items.reserve(count);
  for (uint32_t i = 0; i < count; ++i) items.push_back(read());
}

AmfValue Amf3Reader::readArray() {
  uint32_t h = u29();
  if (!(h & 1)) return reference(h >> 1);
  // Placed after the reference check, because a reference goes no deeper; the guard covers the
  // nested reads up to the end of the method.
  DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
  uint32_t count = h >> 1;
  auto array = std::make_shared<Array>();
  // Taken before the contents are read, so the array's number comes before those of the objects
  // inside it, the order in which Amf3Writer::reference hands them out.
  size_t slot = reserveSlot();
  m_objects[slot] = AmfValue(array);
  // On the wire the named members precede the dense items, although the count of the dense items
  // was already in the header.
  readMembers(array->assoc);
  readItems(array->dense, count, "array items");
  m_complete[slot] = true;
  return m_objects[slot];
}

// The header packs several flags, tested from the lowest bit: 1 for an inline object, 2 for inline
// traits, 4 for externalizable, 8 for dynamic, with the number of sealed names above them. 0x2B,
// for example, is an inline object with new dynamic traits and 2 sealed names. When bit 2 is
// clear, the bits above it are an index into the traits table instead.
AmfValue Amf3Reader::readObject() {
  uint32_t h = u29();
  if (!(h & 1)) return reference(h >> 1);
  DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
  std::shared_ptr<const Traits> traits;
  if (!(h & 2)) {
    uint32_t index = h >> 2;
    if (index >= m_traits.size()) m_in.fail("traits reference #" + std::to_string(index) + " out of range");
    traits = m_traits[index];
  } else if (h & 4) {
    auto t = std::make_shared<Traits>();
    t->externalizable = true;
    t->dynamic = false;
    t->className = readString();
    traits = t;
    m_traits.push_back(traits);
  } else {
    auto t = std::make_shared<Traits>();
    t->dynamic = (h & 8) != 0;
    uint32_t sealedCount = h >> 4;
    t->className = readString();
    // Each name takes at least one byte, so this bounds the count before memory is reserved for
    // it.
    m_in.need(sealedCount, "sealed member names");
    t->sealed.reserve(sealedCount);
    for (uint32_t i = 0; i < sealedCount; ++i) t->sealed.push_back(readString());
    traits = t;
    // The traits are numbered once their names are read and before any member value, so an object
    // nested in this one can already refer to them.
    m_traits.push_back(traits);
  }
  size_t slot = reserveSlot();
  // An externalizable class defines its own body format, so only wrapper classes, whose body is a
  // single AMF3 value, can be read. The wrapper dissolves into that value but still keeps its own
  // slot: with the wrapper at #3, an array inside it is #4, and both numbers then lead to the same
  // array.
  if (traits->externalizable) {
    if (!isWrapperClass(traits->className)) {
      m_in.fail("cannot read externalizable class \"" + traits->className + "\"");
    }
    AmfValue inner = read();
    m_objects[slot] = inner;
    m_complete[slot] = true;
    return inner;
  }
  auto object = std::make_shared<Object>();
  object->traits = traits;
  m_objects[slot] = AmfValue(object);
  // Checked again for each object, because traits may come from a reference: a header of a few
  // bytes can call up a long list of names, and each of them needs at least one byte of value.
  m_in.need(traits->sealed.size(), "sealed member values");
  object->sealedValues.reserve(traits->sealed.size());
  for (size_t i = 0; i < traits->sealed.size(); ++i) object->sealedValues.push_back(read());
  if (traits->dynamic) readMembers(object->dynamicMembers);
  m_complete[slot] = true;
  return m_objects[slot];
}

// The wire order is header, fixed flag, then the items; object vectors have a type name before the
// items. Numeric items have a constant width and hold no references, so their vector is stored in
// its slot only after filling.
AmfValue Amf3Reader::readVector(uint8_t marker) {
  uint32_t h = u29();
  if (!(h & 1)) return reference(h >> 1);
  uint32_t count = h >> 1;
  bool fixed = m_in.u8() != 0;
  size_t slot = reserveSlot();
  auto fill = [&](auto vec, size_t width, auto readOne) {
    vec->fixed = fixed;
    // Checks the exact size before reserving: 3 doubles need 24 bytes.
    m_in.need(size_t(count) * width, "vector items");
    vec->items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) vec->items.push_back(readOne());
    m_objects[slot] = AmfValue(vec);
  };
  switch (marker) {
    case A3_VECTOR_INT: fill(std::make_shared<IntVector>(), 4, [&] { return static_cast<int32_t>(m_in.u32()); }); break;
    case A3_VECTOR_UINT: fill(std::make_shared<UintVector>(), 4, [&] { return m_in.u32(); }); break;
    case A3_VECTOR_DOUBLE: fill(std::make_shared<DoubleVector>(), 8, [&] { return m_in.f64(); }); break;
    default: {
      // Only object vectors recurse into read, so only they count as a nesting level.
      DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
      auto vec = std::make_shared<ObjectVector>();
      vec->fixed = fixed;
      vec->typeName = readString();
      m_objects[slot] = AmfValue(vec);
      readItems(vec->items, count, "vector items");
    }
  }
  m_complete[slot] = true;
  return m_objects[slot];
}

AmfValue Amf3Reader::readDictionary() {
  uint32_t h = u29();
  if (!(h & 1)) return reference(h >> 1);
  DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
  uint32_t count = h >> 1;
  auto dict = std::make_shared<Dictionary>();
  dict->weakKeys = m_in.u8() != 0;
  size_t slot = reserveSlot();
  m_objects[slot] = AmfValue(dict);
  // A key and a value take at least one byte each, so a count of 10 needs 20 more bytes.
  m_in.need(size_t(count) * 2, "dictionary entries");
  dict->entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    AmfValue key = read();
    AmfValue value = read();
    dict->entries.emplace_back(std::move(key), std::move(value));
  }
  m_complete[slot] = true;
  return m_objects[slot];
}

// --- AMF3 writing --------------------------------------------------------------------------------------------------

void Amf3Writer::u29(uint32_t v) {
  // The mask cuts a negative integer to its 29-bit form: -1 becomes 0x1FFFFFFF, which
  // Amf3Reader::read turns back into -1. Bytes go out highest group first, 7 bits each, with 0x80
  // meaning that another byte follows: 300 is written as 82 2C.
  v &= U29_MAX;
  if (v < 0x80) {
    m_out.u8(static_cast<uint8_t>(v));
  } else if (v < 0x4000) {
    m_out.u8(static_cast<uint8_t>((v >> 7) | 0x80));
    m_out.u8(static_cast<uint8_t>(v & 0x7F));
  } else if (v < 0x200000) {
    m_out.u8(static_cast<uint8_t>((v >> 14) | 0x80));
    m_out.u8(static_cast<uint8_t>(((v >> 7) & 0x7F) | 0x80));
    m_out.u8(static_cast<uint8_t>(v & 0x7F));
  } else {
    // In the four-byte form the last byte carries 8 bits and no continuation flag, which makes 7 +
    // 7 + 7 + 8 = 29 bits. That is why these shifts are 22, 15 and 8 rather than multiples of 7.
    m_out.u8(static_cast<uint8_t>((v >> 22) | 0x80));
    m_out.u8(static_cast<uint8_t>(((v >> 15) & 0x7F) | 0x80));
    m_out.u8(static_cast<uint8_t>(((v >> 8) & 0x7F) | 0x80));
    m_out.u8(static_cast<uint8_t>(v & 0xFF));
  }
}

void Amf3Writer::string(std::string_view s) {
  if (s.empty()) {
    m_out.u8(0x01);
    return;
  }
  // The index offered is the table size before insertion, so new strings are numbered from 0. A
  // repeat leaves the table as it is and sends only the index with the low bit clear: entry 3 goes
  // out as 6.
  auto [it, added] = m_strings.try_emplace(s, static_cast<uint32_t>(m_strings.size()));
  if (!added) {
    u29(it->second << 1);
    return;
  }
  uint32_t length = lengthOf(s.size(), "string");
  u29((length << 1) | 1);
  m_out.bytes(s);
}

// Returns true if the value was written before and its index has now been sent; the caller must
// then write no body. Otherwise the value gets the next number and the caller goes on. Registering
// before the contents are written keeps the numbers in step with the reader's slots and stops the
// recursion when a value contains itself.
bool Amf3Writer::reference(const AmfValue& value) {
  const void* id = value.identity();
  auto it = m_objects.find(id);
  if (it != m_objects.end()) {
    u29(it->second << 1);
    return true;
  }
  m_objects.emplace(id, m_objectCount++);
  return false;
}

// Traits are matched by address, not by content, so objects share an entry only when they share
// the same Traits instance, and two equal instances are both written in full.
void Amf3Writer::traits(const Traits& t) {
  auto it = m_traits.find(&t);
  if (it != m_traits.end()) {
    // Bit 1 set and bit 2 clear mark an inline object with known traits: entry 2 goes out as 9.
    u29((it->second << 2) | 1);
    return;
  }
  m_traits.emplace(&t, static_cast<uint32_t>(m_traits.size()));
  uint32_t sealed = lengthOf(t.sealed.size(), "sealed member list");
  // Dynamic traits with 2 sealed names give 0x03 | 0x08 | 0x20 = 0x2B, the header that readObject
  // takes apart.
  u29(0x03 | (t.dynamic ? 0x08 : 0) | (sealed << 4));
  string(t.className);
  for (const auto& name : t.sealed) string(name);
}

void Amf3Writer::write(const AmfValue& value) {
  switch (value.type()) {
    case Type::Undefined: m_out.u8(A3_UNDEFINED); return;
    case Type::Null: m_out.u8(A3_NULL); return;
    case Type::Boolean: m_out.u8(*value.get<bool>() ? A3_TRUE : A3_FALSE); return;
    case Type::Integer: {
      int32_t i = *value.get<int32_t>();
      // A number outside this range goes out as a double, which holds every int32_t exactly. It
      // also comes back as a double, so the type changes but not the value.
      if (i >= AMF3_INT_MIN && i <= AMF3_INT_MAX) {
        m_out.u8(A3_INTEGER);
        u29(static_cast<uint32_t>(i));
      } else {
        m_out.u8(A3_DOUBLE);
        m_out.f64(i);
      }
      return;
    }
    case Type::Double:
      m_out.u8(A3_DOUBLE);
      m_out.f64(*value.get<double>());
      return;
    case Type::String:
      m_out.u8(A3_STRING);
      string(*value.get<std::string>());
      return;
    case Type::Date:
      m_out.u8(A3_DATE);
      u29(1);
      m_out.f64(value.get<Date>()->ms);
      // Dates and XML are written in full each time and never looked up, yet the reader gives each
      // of them a slot. Without this count, every later object reference would point too low.
      ++m_objectCount;
      return;
    case Type::Xml: {
      const Xml& xml = *value.get<Xml>();
      m_out.u8(xml.document ? A3_XML_DOC : A3_XML);
      u29((lengthOf(xml.text.size(), "XML text") << 1) | 1);
      m_out.bytes(xml.text);
      ++m_objectCount;
      return;
    }
    case Type::Array: {
      m_out.u8(A3_ARRAY);
      // The type marker comes before the reference check, because in AMF3 a reference follows the
      // marker of its type in place of the body.
      if (reference(value)) return;
      const Array& a = **value.get<std::shared_ptr<Array>>();
      u29((lengthOf(a.dense.size(), "array") << 1) | 1);
      for (const auto& [k, v] : a.assoc) {
        if (k.empty()) continue;  // an empty name ends the list on the wire
        string(k);
        write(v);
      }
      // 0x01 is the header of an empty string and ends the named members. It is needed even if
      // there were none, as the reader looks for it before the dense items.
      m_out.u8(0x01);
      for (const auto& v : a.dense) write(v);
      return;
    }
    case Type::Object: {
      m_out.u8(A3_OBJECT);
      if (reference(value)) return;
      const Object& o = **value.get<std::shared_ptr<Object>>();
      // Static so that its address stays the same: the traits table is keyed by address, so all
      // objects without traits in one message share a single entry.
      static const Traits anonymous;
      const Traits& t = o.traits ? *o.traits : anonymous;
      traits(t);
      // The string table keeps views of the strings it has written, so every value written must outlive the
      // writer: a missing sealed value is written from a lasting undefined, never from a temporary copy.
      static const AmfValue missing;
      // Exactly one value is written per sealed name, since the reader takes the count from the
      // traits. Missing values are filled in and surplus ones left out.
      for (size_t i = 0; i < t.sealed.size(); ++i) { write(i < o.sealedValues.size() ? o.sealedValues[i] : missing); }
      // The reader looks for named members and their end mark only if the traits are dynamic, so
      // both depend on the same flag here.
      if (t.dynamic) {
        for (const auto& [k, v] : o.dynamicMembers) {
          if (k.empty()) continue;
          string(k);
          write(v);
        }
        m_out.u8(0x01);
      }
      return;
    }
    case Type::ByteArray: {
      m_out.u8(A3_BYTE_ARRAY);
      if (reference(value)) return;
      const auto& bytes = (*value.get<std::shared_ptr<ByteArray>>())->bytes;
      u29((lengthOf(bytes.size(), "byte array") << 1) | 1);
      m_out.bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      return;
    }
    case Type::IntVector:
    case Type::UintVector: {
      m_out.u8(value.is(Type::IntVector) ? A3_VECTOR_INT : A3_VECTOR_UINT);
      if (reference(value)) return;
      auto put = [&](const auto& vec) {
        u29((lengthOf(vec.items.size(), "vector") << 1) | 1);
        m_out.u8(vec.fixed ? 1 : 0);
        // The cast keeps the bits, so -1 is written as FF FF FF FF and the reader's cast to
        // int32_t restores it.
        for (auto x : vec.items) m_out.u32(static_cast<uint32_t>(x));
      };
      if (value.is(Type::IntVector))
        put(**value.get<std::shared_ptr<IntVector>>());
      else
        put(**value.get<std::shared_ptr<UintVector>>());
      return;
    }
    case Type::DoubleVector: {
      m_out.u8(A3_VECTOR_DOUBLE);
      if (reference(value)) return;
      const auto& vec = **value.get<std::shared_ptr<DoubleVector>>();
      u29((lengthOf(vec.items.size(), "vector") << 1) | 1);
      m_out.u8(vec.fixed ? 1 : 0);
      for (double d : vec.items) m_out.f64(d);
      return;
    }
    case Type::ObjectVector: {
      m_out.u8(A3_VECTOR_OBJECT);
      if (reference(value)) return;
      const auto& vec = **value.get<std::shared_ptr<ObjectVector>>();
      u29((lengthOf(vec.items.size(), "vector") << 1) | 1);
      m_out.u8(vec.fixed ? 1 : 0);
      string(vec.typeName);
      for (const auto& v : vec.items) write(v);
      return;
    }
    case Type::Dictionary: {
      m_out.u8(A3_DICTIONARY);
      if (reference(value)) return;
      const auto& dict = **value.get<std::shared_ptr<Dictionary>>();
      u29((lengthOf(dict.entries.size(), "dictionary") << 1) | 1);
      m_out.u8(dict.weakKeys ? 1 : 0);
      for (const auto& [k, v] : dict.entries) {
        write(k);
        write(v);
      }
      return;
    }
  }
}

// --- AMF0 reading --------------------------------------------------------------------------------------------------

AmfValue Amf0Reader::read() {
  // Each call decodes a value of its own, so object numbers start again at 0 and no AMF3 tables
  // carry over from an earlier call.
  m_objects.clear();
  m_complete.clear();
  m_amf3.reset();
  return readValue(0);
}

std::string Amf0Reader::shortString() {
  uint16_t length = m_in.u16();
  return std::string(m_in.bytes(length, "string"));
}

// The list ends with an empty name followed by the end marker. Here depth is the level of the
// members, already one more than that of the object that holds them.
void Amf0Reader::readMembers(std::vector<std::pair<std::string, AmfValue>>& members, size_t depth) {
  for (;;) {
    std::string key = shortString();
    if (key.empty()) {
      uint8_t end = m_in.u8();
      if (end != A0_OBJECT_END) m_in.fail("object end marker missing after an empty member name");
      return;
    }
    AmfValue value = readValue(depth);
    members.emplace_back(std::move(key), std::move(value));
  }
}

AmfValue Amf0Reader::readValue(size_t depth) {
  uint8_t marker = m_in.u8();
  auto nest = [&] {
    // The top value is at depth 0. With a limit of 2, an array inside an array still passes (1 + 1
    // > 2 is false), and a third level fails.
    if (depth + 1 > m_limits.maxDepth) {
      m_in.fail("values nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
    }
  };
  // Numbers a container before its contents are read, like Amf3Reader::reserveSlot. Only objects
  // and arrays are numbered in AMF0; dates, XML and values in AMF3 form take no number, and
  // Amf0Writer does not count them either.
  auto slot = [&](AmfValue v) {
    m_objects.push_back(std::move(v));
    m_complete.push_back(false);
    return m_objects.size() - 1;
  };
  switch (marker) {
    case A0_NUMBER: return AmfValue(m_in.f64());
    case A0_BOOLEAN: return AmfValue(m_in.u8() != 0);
    case A0_STRING: return AmfValue(shortString());
    case A0_LONG_STRING: {
      uint32_t length = m_in.u32();
      return AmfValue(std::string(m_in.bytes(length, "long string")));
    }
    case A0_XML_DOC: {
      uint32_t length = m_in.u32();
      return AmfValue(Xml { std::string(m_in.bytes(length, "XML text")), true });
    }
    case A0_NULL: return AmfValue::null();
    case A0_UNDEFINED:
    case A0_UNSUPPORTED: return AmfValue();
    case A0_REFERENCE: {
      uint16_t index = m_in.u16();
      if (index >= m_objects.size()) m_in.fail("object reference #" + std::to_string(index) + " out of range");
      if (!m_complete[index]) m_in.fail("reference loop: object #" + std::to_string(index) + " refers to itself");
      return m_objects[index];
    }
    case A0_OBJECT:
    case A0_TYPED_OBJECT: {
      nest();
      std::string className = marker == A0_TYPED_OBJECT ? shortString() : std::string();
      auto object = makeObject({}, std::move(className));
      size_t s = slot(AmfValue(object));
      readMembers(object->dynamicMembers, depth + 1);
      m_complete[s] = true;
      return m_objects[s];
    }
    case A0_ECMA_ARRAY: {
      nest();
      m_in.u32();  // a count hint only: the list ends at the end marker
      auto array = std::make_shared<Array>();
      size_t s = slot(AmfValue(array));
      readMembers(array->assoc, depth + 1);
      // Members named "0", "1", ... in order are the array's items; the rest stay named.
      std::vector<std::pair<std::string, AmfValue>> named;
      // The size of dense is the next index expected. Names "0", "1", "3" give two items and leave
      // "3" named; with "1" before "0", the "1" stays named. The array is still marked incomplete,
      // so nothing else refers to it while its members move.
      for (auto& member : array->assoc) {
        if (member.first == std::to_string(array->dense.size()))
          array->dense.push_back(std::move(member.second));
        else
          named.push_back(std::move(member));
      }
      array->assoc = std::move(named);
      m_complete[s] = true;
      return m_objects[s];
    }
    case A0_STRICT_ARRAY: {
      nest();
      uint32_t count = m_in.u32();
      // An item takes at least one byte, so a count larger than the rest of the input fails before
      // the reserve.
      m_in.need(count, "array items");
      auto array = std::make_shared<Array>();
      size_t s = slot(AmfValue(array));
      array->dense.reserve(count);
      for (uint32_t i = 0; i < count; ++i) array->dense.push_back(readValue(depth + 1));
      m_complete[s] = true;
      return m_objects[s];
    }
    case A0_DATE: {
      double ms = m_in.f64();
      m_in.u16();  // time zone: unused, dates are UTC
      return AmfValue(Date { ms });
    }
    case A0_AVMPLUS: {
      if (!m_amf3) m_amf3 = std::make_unique<Amf3Reader>(m_in, m_limits);
      // The current depth goes along, so switching formats does not reset the nesting limit.
      return m_amf3->readAt(depth);
    }
    case A0_OBJECT_END: m_in.fail("unexpected object end marker");
    default: m_in.fail("unsupported AMF0 type marker " + hex(marker));
  }
}

// --- AMF0 writing --------------------------------------------------------------------------------------------------

void Amf0Writer::shortString(std::string_view s) {
  // The length field has 16 bits. A long string value has a marker of its own, but a member or
  // class name has no such way out and throws.
  if (s.size() > 0xFFFF) throw std::length_error("name too long for AMF0");
  m_out.u16(static_cast<uint16_t>(s.size()));
  m_out.bytes(s);
}

// Unlike its AMF3 counterpart this writes the marker too, since in AMF0 a reference is a type of
// its own. It therefore has to be settled before the marker of the array or object goes out.
bool Amf0Writer::reference(const AmfValue& value) {
  const void* id = value.identity();
  auto it = m_objects.find(id);
  if (it != m_objects.end()) {
    m_out.u8(A0_REFERENCE);
    m_out.u16(it->second);
    return true;
  }
  // Indexes on the wire have 16 bits. Containers from number 0xFFFF on are counted but not
  // entered, so a repeat of one is written in full again.
  if (m_objectCount < 0xFFFF) m_objects.emplace(id, static_cast<uint16_t>(m_objectCount));
  ++m_objectCount;
  return false;
}

void Amf0Writer::members(const std::vector<std::pair<std::string, AmfValue>>& list) {
  for (const auto& [k, v] : list) {
    // An empty name would be taken for the end of the list, so such a member is left out.
    if (k.empty()) continue;
    shortString(k);
    write(v);
  }
}

void Amf0Writer::writeAmf3(const AmfValue& value) {
  m_out.u8(A0_AVMPLUS);
  Amf3Writer(m_out).write(value);
}

void Amf0Writer::write(const AmfValue& value) {
  switch (value.type()) {
    case Type::Undefined: m_out.u8(A0_UNDEFINED); return;
    case Type::Null: m_out.u8(A0_NULL); return;
    case Type::Boolean:
      m_out.u8(A0_BOOLEAN);
      m_out.u8(*value.get<bool>() ? 1 : 0);
      return;
    case Type::Integer:
      m_out.u8(A0_NUMBER);
      m_out.f64(*value.get<int32_t>());
      return;
    case Type::Double:
      m_out.u8(A0_NUMBER);
      m_out.f64(*value.get<double>());
      return;
    case Type::String: {
      const std::string& s = *value.get<std::string>();
      // The short form holds up to 65535 bytes; one byte more needs the marker with the 32-bit
      // length.
      if (s.size() <= 0xFFFF) {
        m_out.u8(A0_STRING);
        shortString(s);
      } else {
        m_out.u8(A0_LONG_STRING);
        m_out.u32(static_cast<uint32_t>(s.size()));
        m_out.bytes(s);
      }
      return;
    }
    case Type::Date:
      m_out.u8(A0_DATE);
      m_out.f64(value.get<Date>()->ms);
      m_out.u16(0);
      return;
    case Type::Xml: {
      const Xml& xml = *value.get<Xml>();
      // AMF0 has a marker only for the document kind of XML; the other kind goes out in AMF3 form,
      // so the distinction survives.
      if (!xml.document) return writeAmf3(value);
      m_out.u8(A0_XML_DOC);
      m_out.u32(static_cast<uint32_t>(xml.text.size()));
      m_out.bytes(xml.text);
      return;
    }
    case Type::Array: {
      const Array& a = **value.get<std::shared_ptr<Array>>();
      // The lookup comes first because a repeat replaces the type marker. On the first visit
      // reference is called after the marker, writes nothing and only assigns the number, before
      // any item can refer back.
      if (m_objects.count(value.identity())) {
        reference(value);
        return;
      }
      // A strict array has no room for names, so one named member is enough to switch to the other
      // form, where items are named "0", "1" and so on. Amf0Reader turns these names back into
      // items.
      if (a.assoc.empty()) {
        m_out.u8(A0_STRICT_ARRAY);
        reference(value);
        m_out.u32(static_cast<uint32_t>(a.dense.size()));
        for (const auto& v : a.dense) write(v);
      } else {
        m_out.u8(A0_ECMA_ARRAY);
        reference(value);
        m_out.u32(static_cast<uint32_t>(a.dense.size() + a.assoc.size()));  // the number of entries that follow
        for (size_t i = 0; i < a.dense.size(); ++i) {
          shortString(std::to_string(i));
          write(a.dense[i]);
        }
        members(a.assoc);
        m_out.u16(0);
        m_out.u8(A0_OBJECT_END);
      }
      return;
    }
    case Type::Object: {
      if (m_objects.count(value.identity())) {
        reference(value);
        return;
      }
      const Object& o = **value.get<std::shared_ptr<Object>>();
      // The conditional produces a temporary string, and binding it to a const reference keeps it
      // alive to the end of this case.
      const std::string& className = o.traits ? o.traits->className : std::string();
      if (className.empty()) {
        m_out.u8(A0_OBJECT);
      } else {
        m_out.u8(A0_TYPED_OBJECT);
        shortString(className);
      }
      reference(value);
      if (o.traits) {
        // AMF0 does not separate sealed from dynamic members: both go out as one list of names,
        // and reading it back makes them all dynamic. A sealed name without a value is skipped.
        for (size_t i = 0; i < o.traits->sealed.size() && i < o.sealedValues.size(); ++i) {
          if (o.traits->sealed[i].empty()) continue;
          shortString(o.traits->sealed[i]);
          write(o.sealedValues[i]);
        }
      }
      members(o.dynamicMembers);
      // An empty name and the end marker close the list, the pair that Amf0Reader::readMembers
      // expects.
      m_out.u16(0);
      m_out.u8(A0_OBJECT_END);
      return;
    }
    case Type::ByteArray:
    case Type::IntVector:
    case Type::UintVector:
    case Type::DoubleVector:
    case Type::ObjectVector:
    case Type::Dictionary: writeAmf3(value); return;
  }
}

// --- entry points --------------------------------------------------------------------------------------------------

namespace {
// Runs either reader and turns its exceptions into a result, so that callers of the decode
// functions need no try block. The second handler covers failures not raised by the readers
// themselves, such as running out of memory.
template <class Reader>
DecodeResult decodeWith(std::string_view bytes, const DecodeLimits& limits) {
  DecodeResult result;
  ByteReader in(bytes);
  try {
    Reader reader(in, limits);
    result.value = reader.read();
    // Bytes after the first value are not an error; consumed tells the caller where that value
    // ended. After a failure it is not set.
    result.consumed = in.offset();
  } catch (const DecodeError& e) {
    result.error = e.message + " (at byte " + std::to_string(e.offset) + ")";
    result.value = AmfValue();
  } catch (const std::exception& e) {
    result.error = std::string("cannot decode: ") + e.what();
    result.value = AmfValue();
  }
  return result;
}
}  // namespace

DecodeResult decodeAmf3(std::string_view bytes, const DecodeLimits& limits) {
  return decodeWith<Amf3Reader>(bytes, limits);
}

DecodeResult decodeAmf0(std::string_view bytes, const DecodeLimits& limits) {
  return decodeWith<Amf0Reader>(bytes, limits);
}

// Nothing is caught here: a string or list too long for the format reaches the caller as
// std::length_error. The writer lives only for this statement, so value outlasts the views it
// keeps.
std::string encodeAmf3(const AmfValue& value) {
  ByteWriter out;
  Amf3Writer(out).write(value);
  return std::move(out.out());
}

std::string encodeAmf0(const AmfValue& value) {
  ByteWriter out;
  Amf0Writer(out).write(value);
  // Moves the finished buffer out of the local writer instead of copying it.
  return std::move(out.out());
}

}  // namespace platform::amf
