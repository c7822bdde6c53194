// AMF3 straight into the game's value. It reads exactly as Amf3Reader does (same checks, same reference tables, same
// order of slots) and maps as toValue does, without the AmfValue tree in between: strings go from the input into
// the value once, and a shared reference is copied from the value it was decoded into.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "platform/net/amf/AmfCodec.h"
#include "platform/net/amf/DecodeSupport.h"

namespace platform::amf {

using namespace detail;

namespace {

using Array_t = Value::array_t;
using Object_t = Value::object_t;
using Binary_t = Value::binary_t;

constexpr uint32_t kNoString = UINT32_MAX;  // the empty string, which the string table never holds

// The member order of the last object read at a depth.
struct Shape {
  std::vector<uint32_t> names;  // string-table indices of its member names, in wire order
  std::vector<uint32_t> order;  // member positions in key order, one per name
  std::vector<uint32_t> replaced;  // positions of members a later one of the same name replaces
  Object_t nulls;  // its names, each with null
};

struct Traits {
  std::string className;
  std::vector<uint32_t> sealed;  // member names in the string table
  bool dynamic = true;
  bool externalizable = false;
};

struct TableString {
  std::string_view bytes;  // a view into the input, which outlives the reader
  int8_t valid = -1;  // whether the bytes are valid text: unknown, no, yes
};

struct Member {
  uint32_t key;  // its name in the string table
  Value value;
};

// What a reference to a complex value copies: the array, object or binary behind a decoded value (their storage
// stays put however the value holding them moves), or a copy of a plain one.
struct Slot {
  bool complete = false;
  Value::value_t kind = Value::value_t::null;
  const void* storage = nullptr;
  Value plain;
  size_t cost = 0;  // nodes a copy takes
};

// The tables and stacks of one decode. Each thread keeps one from decode to decode, so that reading a reply neither
// grows them anew nor asks the heap for large blocks before the small ones the value is made of; a decode that starts
// while its thread's one is in use gets one of its own.
struct Scratch {
  std::vector<TableString> strings;
  std::vector<Slot> slots;
  std::vector<Traits> traits;
  std::vector<Member> pending;  // members of the objects being read, innermost last
  std::vector<Value> items;  // items of the arrays being read, innermost last
  std::vector<Shape> shapes;  // by depth
  std::vector<Value> replaced;
  bool busy = false;

  // Empties everything for the next decode. A table that a large value grew past kKeepBytes is let go: one big
  // reply should not hold its memory for good.
  void release() {
    reset(strings);
    reset(slots);
    reset(traits);
    reset(pending);
    reset(items);
    reset(shapes);
    reset(replaced);
    busy = false;
  }

 private:
  static constexpr size_t kKeepBytes = 64 * 1024;
  template <class T>
  static void reset(std::vector<T>& v) {
    if (v.capacity() * sizeof(T) > kKeepBytes)
      std::vector<T>().swap(v);
    else
      v.clear();
  }
};

class ScratchLease {
 public:
  ScratchLease() : m_scratch(&threadScratch()) {
    if (m_scratch->busy) {
      m_own = std::make_unique<Scratch>();
      m_scratch = m_own.get();
    }
    m_scratch->busy = true;
  }
  ~ScratchLease() { m_scratch->release(); }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& operator*() const { return *m_scratch; }

 private:
  static Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
  }
  Scratch* m_scratch;
  std::unique_ptr<Scratch> m_own;
};

class ValueReader {
 public:
  ValueReader(ByteReader& in, const DecodeLimits& limits, const ConvertLimits& convert, Scratch& scratch)
      : m_in(in),
        m_limits(limits),
        m_left(convert.maxNodes),
        m_strings(scratch.strings),
        m_slots(scratch.slots),
        m_traits(scratch.traits),
        m_pending(scratch.pending),
        m_items(scratch.items),
        m_shapes(scratch.shapes),
        m_replaced(scratch.replaced) {}

  void read(Value& out) {
    spend(1);
    uint8_t marker = m_in.u8();
    switch (marker) {
      case A3_UNDEFINED:
      case A3_NULL: out = nullptr; return;
      case A3_FALSE: out = false; return;
      case A3_TRUE: out = true; return;
      case A3_INTEGER: {
        uint32_t v = readU29(m_in);
        out = (v & 0x10000000) ? static_cast<int32_t>(v) - 0x20000000 : static_cast<int32_t>(v);
        return;
      }
      case A3_DOUBLE: out = valueNumber(m_in.f64()); return;
      case A3_STRING: out = text(readStringIndex()); return;
      case A3_XML_DOC:
      case A3_XML: {
        uint32_t h = readU29(m_in);
        if (!(h & 1)) return reference(h >> 1, out);
        out = valueText(m_in.bytes(h >> 1, "XML text"));
        complete(reserveSlot(), out, 1);
        return;
      }
      case A3_DATE: {
        uint32_t h = readU29(m_in);
        if (!(h & 1)) return reference(h >> 1, out);
        out = valueNumber(m_in.f64());
        complete(reserveSlot(), out, 1);
        return;
      }
      case A3_ARRAY: return readArray(out);
      case A3_OBJECT: return readObject(out);
      case A3_BYTE_ARRAY: {
        uint32_t h = readU29(m_in);
        if (!(h & 1)) return reference(h >> 1, out);
        std::string_view b = m_in.bytes(h >> 1, "byte array");
        size_t cost = b.size() / 64;
        spend(cost);
        out = Value::binary(std::vector<uint8_t>(b.begin(), b.end()));
        complete(reserveSlot(), out, 1 + cost);
        return;
      }
      case A3_VECTOR_INT:
      case A3_VECTOR_UINT:
      case A3_VECTOR_DOUBLE:
      case A3_VECTOR_OBJECT: return readVector(marker, out);
      case A3_DICTIONARY: return readDictionary(out);
      default: m_in.fail("unknown AMF3 type marker " + hex(marker));
    }
  }

 private:
  // The index in the string table of the string at the input's position (a new one is added), or kNoString.
  uint32_t readStringIndex() {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) {
      uint32_t index = h >> 1;
      if (index >= m_strings.size()) m_in.fail("string reference #" + std::to_string(index) + " out of range");
      return index;
    }
    uint32_t length = h >> 1;
    if (length == 0) return kNoString;
    m_strings.push_back({ m_in.bytes(length, "string") });
    return static_cast<uint32_t>(m_strings.size() - 1);
  }

  std::string_view readString() {
    uint32_t index = readStringIndex();
    return index == kNoString ? std::string_view() : m_strings[index].bytes;
  }

  // The game's text of a table string. Whether its bytes are already valid text is learnt once: member names come
  // back as references hundreds of times in a list of records.
  std::string text(uint32_t index) {
    if (index == kNoString) return {};
    TableString& s = m_strings[index];
    if (s.valid < 0) s.valid = isValidText(s.bytes) ? 1 : 0;
    return s.valid ? std::string(s.bytes) : valueText(s.bytes);
  }

  size_t reserveSlot() {
    m_slots.emplace_back();
    return m_slots.size() - 1;
  }

  void complete(size_t index, const Value& value, size_t cost) {
    Slot& slot = m_slots[index];
    slot.complete = true;
    slot.cost = cost;
    slot.kind = value.type();
    switch (slot.kind) {
      case Value::value_t::array: slot.storage = &value.get_ref<const Array_t&>(); break;
      case Value::value_t::object: slot.storage = &value.get_ref<const Object_t&>(); break;
      case Value::value_t::binary: slot.storage = &value.get_binary(); break;
      default: slot.plain = value;
    }
  }

  void reference(uint32_t index, Value& out) {
    if (index >= m_slots.size()) m_in.fail("object reference #" + std::to_string(index) + " out of range");
    const Slot& slot = m_slots[index];
    if (!slot.complete) m_in.fail("reference loop: object #" + std::to_string(index) + " refers to itself");
    // The marker was paid for by read(); the copy pays for the rest.
    spend(slot.cost - 1);
    switch (slot.kind) {
      case Value::value_t::array:
        out = Value::array();
        out.get_ref<Array_t&>() = *static_cast<const Array_t*>(slot.storage);
        return;
      case Value::value_t::object:
        out = Value::object();
        out.get_ref<Object_t&>() = *static_cast<const Object_t*>(slot.storage);
        return;
      case Value::value_t::binary:
        out = Value::binary({});
        out.get_binary() = *static_cast<const Binary_t*>(slot.storage);
        return;
      default: out = slot.plain;
    }
  }

  // Sets key in object to value, later keys winning; a value it replaces is kept until the end, since a slot may
  // refer to storage inside it.
  void put(Object_t& object, std::string key, Value&& value) {
    auto [it, added] = object.try_emplace(std::move(key), std::move(value));
    if (added) return;
    m_replaced.push_back(std::move(it->second));
    it->second = std::move(value);
  }

  // Members up to the empty name, each as (name, value).
  void readMembers(std::vector<std::pair<std::string, Value>>& members) {
    for (;;) {
      std::string_view key = readString();
      if (key.empty()) return;
      Value value;
      read(value);
      members.emplace_back(valueText(key), std::move(value));
    }
  }

  void readArray(Value& out) {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1, out);
    DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
    size_t start = m_spent;
    uint32_t count = h >> 1;
    size_t slot = reserveSlot();
    std::vector<std::pair<std::string, Value>> named;
    readMembers(named);
    // Every item takes at least one byte, so a count beyond the bytes left is a lie and allocates nothing.
    m_in.need(count, "array items");
    if (named.empty()) {
      readItems(count, out);
    } else {
      // Items under "0", "1", ... with the named members over them.
      Value result = Value::object();
      auto& members = result.get_ref<Object_t&>();
      for (uint32_t i = 0; i < count; ++i) {
        Value item;
        read(item);
        put(members, std::to_string(i), std::move(item));
      }
      for (auto& [key, value] : named) put(members, std::move(key), std::move(value));
      out = std::move(result);
    }
    complete(slot, out, 1 + m_spent - start);
  }

  // Reads count items into out as an array. They wait on the item stack, and the array is allocated once they are all
  // read, at its size.
  void readItems(uint32_t count, Value& out) {
    size_t base = m_items.size();
    for (uint32_t i = 0; i < count; ++i) {
      Value item;
      read(item);
      m_items.push_back(std::move(item));
    }
    out = Value::array();
    out.get_ref<Array_t&>().assign(std::make_move_iterator(m_items.begin() + static_cast<ptrdiff_t>(base)),
                                   std::make_move_iterator(m_items.end()));
    m_items.resize(base);
  }

  void readObject(Value& out) {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1, out);
    DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
    size_t start = m_spent;
    // The traits by index: the table grows while the members are read.
    size_t traits;
    if (!(h & 2)) {
      traits = h >> 2;
      if (traits >= m_traits.size()) m_in.fail("traits reference #" + std::to_string(traits) + " out of range");
    } else if (h & 4) {
      Traits t;
      t.externalizable = true;
      t.dynamic = false;
      t.className = std::string(readString());
      traits = m_traits.size();
      m_traits.push_back(std::move(t));
    } else {
      Traits t;
      t.dynamic = (h & 8) != 0;
      uint32_t sealedCount = h >> 4;
      t.className = std::string(readString());
      m_in.need(sealedCount, "sealed member names");
      t.sealed.reserve(sealedCount);
      for (uint32_t i = 0; i < sealedCount; ++i) t.sealed.push_back(readStringIndex());
      traits = m_traits.size();
      m_traits.push_back(std::move(t));
    }
    size_t slot = reserveSlot();
    if (m_traits[traits].externalizable) {
      if (!isWrapperClass(m_traits[traits].className)) {
        m_in.fail("cannot read externalizable class \"" + m_traits[traits].className + "\"");
      }
      // The wrapper is its one value: it costs nothing of its own.
      m_spent -= 1;
      m_left += 1;
      start = m_spent;
      read(out);
      complete(slot, out, m_spent - start);
      return;
    }
    // Members wait on the pending stack in wire order, then go into the map in key order (see placeMembers).
    size_t base = m_pending.size();
    const size_t sealed = m_traits[traits].sealed.size();
    m_in.need(sealed, "sealed member values");
    // Each value is read before it is pushed: what it holds pushes and pops members of its own.
    for (size_t i = 0; i < sealed; ++i) {
      Value value;
      read(value);
      m_pending.push_back({ m_traits[traits].sealed[i], std::move(value) });
    }
    if (m_traits[traits].dynamic) {
      for (;;) {
        uint32_t key = readStringIndex();
        if (key == kNoString) break;
        Value value;
        read(value);
        m_pending.push_back({ key, std::move(value) });
      }
    }
    out = Value::object();
    placeMembers(base, out.get_ref<Object_t&>());
    complete(slot, out, 1 + m_spent - start);
  }

  // Moves the members pending from base into members, a later member of a name replacing an earlier one. The records
  // of a list name the same members in the same order, so the map is not built insert by insert: the names are
  // sorted once per shape (the names in wire order) into a map of nulls kept for the next object at the same depth,
  // and each object of that shape copies it (a copy neither compares nor rebalances) and moves its values in.
  void placeMembers(size_t base, Object_t& members) {
    const size_t count = m_pending.size() - base;
    if (m_shapes.size() <= m_depth) m_shapes.resize(m_depth + 1);
    Shape& shape = m_shapes[m_depth];
    bool same = shape.names.size() == count;
    for (size_t i = 0; same && i < count; ++i) same = shape.names[i] == m_pending[base + i].key;
    if (!same) learnShape(shape, base);
    members = shape.nulls;
    auto it = members.begin();
    for (uint32_t p : shape.order) (it++)->second = std::move(m_pending[base + p].value);
    for (uint32_t p : shape.replaced) m_replaced.push_back(std::move(m_pending[base + p].value));
    m_pending.resize(base);
  }

  void learnShape(Shape& shape, size_t base) {
    const size_t count = m_pending.size() - base;
    shape.names.clear();
    for (size_t i = 0; i < count; ++i) shape.names.push_back(m_pending[base + i].key);
    // Names compare as the game's text: bytes that differ can still become the same text.
    std::vector<std::string> keys;
    keys.reserve(count);
    for (uint32_t name : shape.names) keys.push_back(text(name));
    std::vector<uint32_t> byKey(count);
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::stable_sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    shape.order.clear();
    shape.replaced.clear();
    shape.nulls.clear();
    for (size_t i = 0; i < count; ++i) {
      bool replacedLater = i + 1 < count && keys[byKey[i]] == keys[byKey[i + 1]];
      if (replacedLater) {
        shape.replaced.push_back(byKey[i]);
      } else {
        shape.order.push_back(byKey[i]);
        shape.nulls.emplace_hint(shape.nulls.end(), std::move(keys[byKey[i]]), nullptr);
      }
    }
  }

  void readVector(uint8_t marker, Value& out) {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1, out);
    uint32_t count = h >> 1;
    m_in.u8();  // fixed length: nothing the game's value keeps
    size_t slot = reserveSlot();
    size_t start = m_spent;
    auto fill = [&](size_t width, auto readOne) {
      m_in.need(size_t(count) * width, "vector items");
      spend(count);
      out = Value::array();
      auto& items = out.get_ref<Array_t&>();
      items.reserve(count);
      for (uint32_t i = 0; i < count; ++i) items.emplace_back(readOne());
    };
    switch (marker) {
      case A3_VECTOR_INT: fill(4, [&] { return static_cast<int32_t>(m_in.u32()); }); break;
      case A3_VECTOR_UINT: fill(4, [&] { return m_in.u32(); }); break;
      case A3_VECTOR_DOUBLE: fill(8, [&] { return valueNumber(m_in.f64()); }); break;
      default: {
        DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
        readString();  // element class name
        m_in.need(count, "vector items");
        readItems(count, out);
      }
    }
    complete(slot, out, 1 + m_spent - start);
  }

  void readDictionary(Value& out) {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1, out);
    DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
    size_t start = m_spent;
    uint32_t count = h >> 1;
    m_in.u8();  // weak keys
    size_t slot = reserveSlot();
    m_in.need(size_t(count) * 2, "dictionary entries");
    Value result = Value::object();
    auto& members = result.get_ref<Object_t&>();
    for (uint32_t i = 0; i < count; ++i) {
      Value key, value;
      read(key);
      read(value);
      put(members, platform::toString(key), std::move(value));
      m_replaced.push_back(std::move(key));
    }
    out = std::move(result);
    complete(slot, out, 1 + m_spent - start);
  }

  void spend(size_t n) {
    if (n > m_left) throw TooLargeError { "value too large to convert (node budget exceeded)" };
    m_left -= n;
    m_spent += n;
  }

  ByteReader& m_in;
  const DecodeLimits& m_limits;
  size_t m_depth = 0;
  size_t m_left;
  size_t m_spent = 0;
  std::vector<TableString>& m_strings;
  std::vector<Slot>& m_slots;
  std::vector<Traits>& m_traits;
  std::vector<Member>& m_pending;
  std::vector<Value>& m_items;
  std::vector<Shape>& m_shapes;
  std::vector<Value>& m_replaced;
};

// The nodes a value will take, counted over the bytes alone before any of it is built: it reads as ValueReader does
// (same checks, same tables, same order of slots) and spends from the same budget as ValueReader spends, but keeps
// only each string's bytes, each traits' shape and each slot's cost. A reply over the budget is refused here, with
// no more memory in use than a small multiple of its own size.
class NodeCounter {
 public:
  NodeCounter(ByteReader in, const DecodeLimits& limits, size_t budget) : m_in(in), m_limits(limits), m_left(budget) {}

  void count() {
    spend(1);
    uint8_t marker = m_in.u8();
    switch (marker) {
      case A3_UNDEFINED:
      case A3_NULL:
      case A3_FALSE:
      case A3_TRUE: return;
      case A3_INTEGER: readU29(m_in); return;
      case A3_DOUBLE: m_in.f64(); return;
      case A3_STRING: readString(); return;
      case A3_XML_DOC:
      case A3_XML: {
        uint32_t h = readU29(m_in);
        if (!(h & 1)) return reference(h >> 1);
        m_in.bytes(h >> 1, "XML text");
        m_slots.push_back({ true, 1 });
        return;
      }
      case A3_DATE: {
        uint32_t h = readU29(m_in);
        if (!(h & 1)) return reference(h >> 1);
        m_in.f64();
        m_slots.push_back({ true, 1 });
        return;
      }
      case A3_ARRAY: return countArray();
      case A3_OBJECT: return countObject();
      case A3_BYTE_ARRAY: {
        uint32_t h = readU29(m_in);
        if (!(h & 1)) return reference(h >> 1);
        size_t cost = m_in.bytes(h >> 1, "byte array").size() / 64;
        spend(cost);
        m_slots.push_back({ true, 1 + cost });
        return;
      }
      case A3_VECTOR_INT:
      case A3_VECTOR_UINT:
      case A3_VECTOR_DOUBLE:
      case A3_VECTOR_OBJECT: return countVector(marker);
      case A3_DICTIONARY: return countDictionary();
      default: m_in.fail("unknown AMF3 type marker " + hex(marker));
    }
  }

 private:
  struct Slot {
    bool complete = false;
    size_t cost = 0;
  };
  struct Shape {
    uint32_t sealed = 0;
    bool dynamic = true;
    bool externalizable = false;
    bool wrapper = false;
    std::string_view className;
  };

  // The string's bytes (empty for the empty string); a new one joins the table.
  std::string_view readString() {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) {
      uint32_t index = h >> 1;
      if (index >= m_strings.size()) m_in.fail("string reference #" + std::to_string(index) + " out of range");
      return m_strings[index];
    }
    uint32_t length = h >> 1;
    if (length == 0) return {};
    m_strings.push_back(m_in.bytes(length, "string"));
    return m_strings.back();
  }

  size_t reserveSlot() {
    m_slots.emplace_back();
    return m_slots.size() - 1;
  }
  void complete(size_t slot, size_t start) {
    m_slots[slot].complete = true;
    m_slots[slot].cost = 1 + m_spent - start;
  }

  void reference(uint32_t index) {
    if (index >= m_slots.size()) m_in.fail("object reference #" + std::to_string(index) + " out of range");
    if (!m_slots[index].complete) m_in.fail("reference loop: object #" + std::to_string(index) + " refers to itself");
    spend(m_slots[index].cost - 1);
  }

  void countMembers() {
    while (!readString().empty()) count();
  }

  void countArray() {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1);
    DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
    size_t start = m_spent;
    uint32_t items = h >> 1;
    size_t slot = reserveSlot();
    countMembers();
    m_in.need(items, "array items");
    for (uint32_t i = 0; i < items; ++i) count();
    complete(slot, start);
  }

  void countObject() {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1);
    DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
    size_t start = m_spent;
    size_t traits;
    if (!(h & 2)) {
      traits = h >> 2;
      if (traits >= m_traits.size()) m_in.fail("traits reference #" + std::to_string(traits) + " out of range");
    } else if (h & 4) {
      Shape t;
      t.externalizable = true;
      t.dynamic = false;
      t.className = readString();
      t.wrapper = isWrapperClass(t.className);
      traits = m_traits.size();
      m_traits.push_back(t);
    } else {
      Shape t;
      t.dynamic = (h & 8) != 0;
      t.sealed = h >> 4;
      t.className = readString();
      m_in.need(t.sealed, "sealed member names");
      for (uint32_t i = 0; i < t.sealed; ++i) readString();
      traits = m_traits.size();
      m_traits.push_back(t);
    }
    size_t slot = reserveSlot();
    const Shape shape = m_traits[traits];
    if (shape.externalizable) {
      if (!shape.wrapper) m_in.fail("cannot read externalizable class \"" + std::string(shape.className) + "\"");
      m_spent -= 1;
      m_left += 1;
      start = m_spent;
      count();
      m_slots[slot].complete = true;
      m_slots[slot].cost = m_spent - start;
      return;
    }
    m_in.need(shape.sealed, "sealed member values");
    for (uint32_t i = 0; i < shape.sealed; ++i) count();
    if (shape.dynamic) countMembers();
    complete(slot, start);
  }

  void countVector(uint8_t marker) {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1);
    uint32_t items = h >> 1;
    m_in.u8();
    size_t slot = reserveSlot();
    size_t start = m_spent;
    if (marker == A3_VECTOR_OBJECT) {
      DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
      readString();
      m_in.need(items, "vector items");
      for (uint32_t i = 0; i < items; ++i) count();
    } else {
      const size_t width = marker == A3_VECTOR_DOUBLE ? 8 : 4;
      m_in.need(size_t(items) * width, "vector items");
      spend(items);
      m_in.skip(size_t(items) * width);
    }
    complete(slot, start);
  }

  void countDictionary() {
    uint32_t h = readU29(m_in);
    if (!(h & 1)) return reference(h >> 1);
    DepthGuard guard(m_depth, m_limits.maxDepth, m_in);
    size_t start = m_spent;
    uint32_t entries = h >> 1;
    m_in.u8();
    size_t slot = reserveSlot();
    m_in.need(size_t(entries) * 2, "dictionary entries");
    for (uint32_t i = 0; i < entries; ++i) {
      count();
      count();
    }
    complete(slot, start);
  }

  void spend(size_t n) {
    if (n > m_left) throw TooLargeError { "value too large to convert (node budget exceeded)" };
    m_left -= n;
    m_spent += n;
  }

  ByteReader m_in;  // a copy: counting does not move the caller's reader
  const DecodeLimits& m_limits;
  size_t m_depth = 0;
  size_t m_left;
  size_t m_spent = 0;
  std::vector<std::string_view> m_strings;
  std::vector<Shape> m_traits;
  std::vector<Slot> m_slots;
};

}  // namespace

Value readAmf3Value(ByteReader& in, const DecodeLimits& limits, const ConvertLimits& convert) {
  // Counted first, so that a value over the budget is refused before any of it is built.
  NodeCounter(in, limits, convert.maxNodes).count();
  Value out;
  ScratchLease scratch;
  ValueReader(in, limits, convert, *scratch).read(out);
  return out;
}

ValueResult decodeAmf3Value(std::string_view bytes, const DecodeLimits& limits, const ConvertLimits& convert) {
  ValueResult result;
  ByteReader in(bytes);
  try {
    result.value = readAmf3Value(in, limits, convert);
    result.consumed = in.offset();
  } catch (const DecodeError& e) {
    result.error = e.message + " (at byte " + std::to_string(e.offset) + ")";
  } catch (const TooLargeError& e) {
    result.error = e.message;
    result.tooLarge = true;
  } catch (const std::exception& e) { result.error = std::string("cannot decode: ") + e.what(); }
  if (!result.ok()) result.value = Value(Value::value_t::discarded);
  return result;
}

}  // namespace platform::amf
