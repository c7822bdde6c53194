#pragma once
// A compact, read-only form of a JSON document. The game-data files are parsed straight into it (no DOM of
// nlohmann objects for a whole file), and the catalogues keep the parts of rows that they hand on untouched in
// tapes of their own. A tape is a flat list of 8-byte cells; strings live in one character arena (interned in the
// catalogues' tapes), numbers that do not fit a cell in side lists.
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class DataTape;

// Reference to a tape, counted; a tape lives as long as a field or view of a catalogue points into it.
class TapePtr {
 public:
  TapePtr() = default;
  explicit TapePtr(DataTape* tape);
  TapePtr(const TapePtr& other);
  TapePtr(TapePtr&& other) noexcept : m_tape(other.m_tape) { other.m_tape = nullptr; }
  TapePtr& operator=(TapePtr other) noexcept {
    std::swap(m_tape, other.m_tape);
    return *this;
  }
  ~TapePtr();
  DataTape* get() const { return m_tape; }
  DataTape* operator->() const { return m_tape; }
  const DataTape& operator*() const { return *m_tape; }
  explicit operator bool() const { return m_tape != nullptr; }

 private:
  DataTape* m_tape = nullptr;
};

class DataTape {
 public:
  enum Tag : uint32_t { Null = 0, False, True, Int, Num, Big, Str, Arr, Obj };
  struct Cell {
    uint32_t head;  // tag in the low 4 bits, length or count above
    uint32_t payload;  // int32, arena offset, side-list index or subtree size
    Tag tag() const { return static_cast<Tag>(head & 15u); }
    uint32_t count() const { return head >> 4; }
  };
  static constexpr uint32_t kMaxCount = (1u << 28) - 1;

  // Parses JSON text (RFC 8259; strict: no comments, no trailing commas, valid UTF-8, nesting up to 512) with
  // simdjson's structural indexer, the document read from its index straight into a tape. padded: the caller lets the
  // reader read kPadding bytes past the end of text (a buffer with room to spare), which saves a copy of the text.
  struct ParseResult {
    TapePtr tape;
    std::string error;  // empty on success
  };
  static constexpr size_t kPadding = 64;
  static ParseResult parse(std::string_view text, bool padded = false);
  // Hands a parsed document back once nothing points into it any more, so that a later parse, on whichever thread,
  // writes into the memory it held (already touched) instead of fresh pages. A tape that something else still
  // counts, or that holds more than a document's buffers are kept for, is only released.
  static void recycle(TapePtr tape);
  // Lets go of every kept buffer and JSON reader: once the game data is in, nothing parses a document that size
  // again, and what was kept for the next one would only hold the player's memory.
  static void releaseKept();
  // A tape of an already parsed value, for callers holding a DOM (tests, the second JSON reader).
  static TapePtr fromValue(const platform::Value& value);

  // Index of the root cell.
  static constexpr uint32_t root() { return 0; }
  const Cell& cell(uint32_t index) const { return m_cells[index]; }
  // Number of cells taken by the value at index, itself included.
  uint32_t span(uint32_t index) const {
    const Cell& c = m_cells[index];
    return (c.tag() == Arr || c.tag() == Obj) ? c.payload + 1 : 1;
  }
  std::string_view string(uint32_t index) const {
    const Cell& c = m_cells[index];
    return { m_chars.data() + c.payload, c.count() };
  }
  double number(uint32_t index) const;
  bool isIntegral(uint32_t index) const;  // written without a fraction or exponent
  int64_t integer(uint32_t index) const;  // for integral cells

  platform::Value toValue(uint32_t index) const;
  size_t bytes() const;  // heap bytes held

  // Appending (the parser and the catalogues' stores); the finished tape is read only.
  uint32_t size() const { return static_cast<uint32_t>(m_cells.size()); }
  // Copies the value at index of another tape to the end of this one; returns its index here.
  uint32_t append(const DataTape& from, uint32_t index);
  uint32_t appendValue(const platform::Value& value);
  void shrink();
  // Whether the tape holds nothing at all (no cells, no texts).
  bool empty() const { return m_cells.empty() && m_chars.empty(); }

  // Texts of the fields of a catalogue's records (see Field::fromTape). While a catalogue builds into its tape, the
  // long texts of its rows go into the tape's arena, a repeated one once, instead of a heap block each. Such a tape
  // is not appended to after its build (later rows go to another tape), so that the texts stay where they are for
  // as long as a field points at them.
  void takeTexts(bool take) { m_takesTexts = take; }
  bool takesTexts() const { return m_takesTexts; }
  // Places a text in the arena, stored once however often it is kept; returns its offset.
  uint32_t keepText(std::string_view text) { return intern(text); }
  const char* textAt(uint32_t offset) const { return m_chars.data() + offset; }

  DataTape();
  DataTape(const DataTape&) = delete;
  DataTape& operator=(const DataTape&) = delete;

  mutable std::atomic<uint32_t> refs { 0 };

 private:
  friend class TapeParser;
  uint32_t push(Tag tag, uint32_t count, uint32_t payload);
  uint32_t pushString(std::string_view text, bool intern);
  // Where a text goes in the arena (interned up to 64 bytes).
  uint32_t placeText(std::string_view text, bool intern);
  uint32_t pushNumber(double figure);
  uint32_t pushInteger(int64_t figure);

  // Growing either to a size leaves the new room unwritten: the parser sizes both for the whole document at once
  // and writes them in place.
  template <class T>
  struct Unfilled : std::allocator<T> {
    Unfilled() = default;
    template <class U>
    Unfilled(const Unfilled<U>&) noexcept {}
    template <class U>
    struct rebind {
      using other = Unfilled<U>;
    };
    template <class U>
    void construct(U* at) noexcept {
      ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  };
  std::vector<Cell, Unfilled<Cell>> m_cells;
  std::vector<char, Unfilled<char>> m_chars;
  std::vector<double> m_nums;
  std::vector<int64_t> m_bigs;
  // Interned strings while building: open addressing over the arena, so that a look-up allocates nothing.
  struct Interned {
    uint32_t offset, length, hash;
  };
  std::vector<Interned> m_interned;
  uint32_t m_internedCount = 0;
  uint32_t intern(std::string_view text);
  void appendChars(std::string_view text);
  // Takes the kept buffers of a document handed back (recycle) that fit a text of that size best, all empty.
  void takeSpareBuffers(size_t textSize);
  struct SpareBuffers;
  // While copying from another tape: where its texts went, by their place in that tape. A parsed document stores
  // each member name once, so the rows of a catalogue copy the same few names over and over; other texts pass through.
  struct CopiedName {
    uint32_t fromOffset = UINT32_MAX, length = 0, offset = 0;
  };
  std::vector<CopiedName> m_copiedNames;
  uint64_t m_copiedFrom = 0;  // serial of the tape m_copiedNames is about
  bool m_takesTexts = false;
  const uint64_t m_serial;  // tells tapes apart even when one is made where another was
  // Where a text cell of that tape goes in this one.
  uint32_t copyString(const DataTape& from, const Cell& c);
};

// Read-only view of one value in a tape.
class TapeView {
 public:
  TapeView() = default;
  TapeView(const DataTape* tape, uint32_t index) : m_tape(tape), m_index(index) {}
  explicit operator bool() const { return m_tape != nullptr; }
  const DataTape* tape() const { return m_tape; }
  uint32_t index() const { return m_index; }

  DataTape::Tag tag() const { return m_tape->cell(m_index).tag(); }
  bool isNull() const { return tag() == DataTape::Null; }
  bool isBool() const { return tag() == DataTape::False || tag() == DataTape::True; }
  bool isTrue() const { return tag() == DataTape::True; }
  bool isNumber() const { return tag() == DataTape::Int || tag() == DataTape::Num || tag() == DataTape::Big; }
  bool isString() const { return tag() == DataTape::Str; }
  bool isArray() const { return tag() == DataTape::Arr; }
  bool isObject() const { return tag() == DataTape::Obj; }
  // Elements of an array or members of an object.
  uint32_t size() const { return (isArray() || isObject()) ? m_tape->cell(m_index).count() : 0; }
  std::string_view string() const { return isString() ? m_tape->string(m_index) : std::string_view(); }
  double number() const { return m_tape->number(m_index); }

  // Member of an object (the last one when the key repeats), or an empty view.
  TapeView member(std::string_view key) const;
  // Calls fn(key, value) for each member of an object, in file order.
  template <class Fn>
  void forEachMember(Fn&& fn) const {
    if (!isObject()) return;
    uint32_t i = m_index + 1;
    for (uint32_t n = size(); n > 0; --n) {
      std::string_view key = m_tape->string(i);
      fn(key, TapeView(m_tape, i + 1));
      i += 1 + m_tape->span(i + 1);
    }
  }
  // Calls fn(value) for each element of an array, or each member value of an object.
  template <class Fn>
  void forEachValue(Fn&& fn) const {
    if (isArray()) {
      uint32_t i = m_index + 1;
      for (uint32_t n = size(); n > 0; --n) {
        fn(TapeView(m_tape, i));
        i += m_tape->span(i);
      }
    } else if (isObject()) {
      forEachMember([&](std::string_view, TapeView v) { fn(v); });
    }
  }
  platform::Value toValue() const { return m_tape->toValue(m_index); }

 private:
  const DataTape* m_tape = nullptr;
  uint32_t m_index = 0;
};

}  // namespace dw
