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
  TapePtr(TapePtr&& other) noexcept : tape_(other.tape_) { other.tape_ = nullptr; }
  TapePtr& operator=(TapePtr other) noexcept {
    std::swap(tape_, other.tape_);
    return *this;
  }
  ~TapePtr();
  DataTape* get() const { return tape_; }
  DataTape* operator->() const { return tape_; }
  const DataTape& operator*() const { return *tape_; }
  explicit operator bool() const { return tape_ != nullptr; }

 private:
  DataTape* tape_ = nullptr;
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
  const Cell& cell(uint32_t index) const { return cells_[index]; }
  // Number of cells taken by the value at index, itself included.
  uint32_t span(uint32_t index) const {
    const Cell& c = cells_[index];
    return (c.tag() == Arr || c.tag() == Obj) ? c.payload + 1 : 1;
  }
  std::string_view string(uint32_t index) const {
    const Cell& c = cells_[index];
    return { chars_.data() + c.payload, c.count() };
  }
  double number(uint32_t index) const;
  bool isIntegral(uint32_t index) const;  // written without a fraction or exponent
  int64_t integer(uint32_t index) const;  // for integral cells

  platform::Value toValue(uint32_t index) const;
  size_t bytes() const;  // heap bytes held

  // Appending (the parser and the catalogues' stores); the finished tape is read only.
  uint32_t size() const { return static_cast<uint32_t>(cells_.size()); }
  // Copies the value at index of another tape to the end of this one; returns its index here.
  uint32_t append(const DataTape& from, uint32_t index);
  uint32_t appendValue(const platform::Value& value);
  void shrink();
  // Whether the tape holds nothing at all (no cells, no texts).
  bool empty() const { return cells_.empty() && chars_.empty(); }

  // Texts of the fields of a catalogue's records (see Field::fromTape). While a catalogue builds into its tape, the
  // long texts of its rows go into the tape's arena, a repeated one once, instead of a heap block each. Such a tape
  // is not appended to after its build (later rows go to another tape), so that the texts stay where they are for
  // as long as a field points at them.
  void takeTexts(bool take) { takesTexts_ = take; }
  bool takesTexts() const { return takesTexts_; }
  // Places a text in the arena, stored once however often it is kept; returns its offset.
  uint32_t keepText(std::string_view text) { return intern(text); }
  const char* textAt(uint32_t offset) const { return chars_.data() + offset; }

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
  std::vector<Cell, Unfilled<Cell>> cells_;
  std::vector<char, Unfilled<char>> chars_;
  std::vector<double> nums_;
  std::vector<int64_t> bigs_;
  // Interned strings while building: open addressing over the arena, so that a look-up allocates nothing.
  struct Interned {
    uint32_t offset, length, hash;
  };
  std::vector<Interned> interned_;
  uint32_t internedCount_ = 0;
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
  std::vector<CopiedName> copiedNames_;
  uint64_t copiedFrom_ = 0;  // serial of the tape copiedNames_ is about
  bool takesTexts_ = false;
  const uint64_t serial_;  // tells tapes apart even when one is made where another was
  // Where a text cell of that tape goes in this one.
  uint32_t copyString(const DataTape& from, const Cell& c);
};

// Read-only view of one value in a tape.
class TapeView {
 public:
  TapeView() = default;
  TapeView(const DataTape* tape, uint32_t index) : tape_(tape), index_(index) {}
  explicit operator bool() const { return tape_ != nullptr; }
  const DataTape* tape() const { return tape_; }
  uint32_t index() const { return index_; }

  DataTape::Tag tag() const { return tape_->cell(index_).tag(); }
  bool isNull() const { return tag() == DataTape::Null; }
  bool isBool() const { return tag() == DataTape::False || tag() == DataTape::True; }
  bool isTrue() const { return tag() == DataTape::True; }
  bool isNumber() const { return tag() == DataTape::Int || tag() == DataTape::Num || tag() == DataTape::Big; }
  bool isString() const { return tag() == DataTape::Str; }
  bool isArray() const { return tag() == DataTape::Arr; }
  bool isObject() const { return tag() == DataTape::Obj; }
  // Elements of an array or members of an object.
  uint32_t size() const { return (isArray() || isObject()) ? tape_->cell(index_).count() : 0; }
  std::string_view string() const { return isString() ? tape_->string(index_) : std::string_view(); }
  double number() const { return tape_->number(index_); }

  // Member of an object (the last one when the key repeats), or an empty view.
  TapeView member(std::string_view key) const;
  // Calls fn(key, value) for each member of an object, in file order.
  template <class Fn>
  void forEachMember(Fn&& fn) const {
    if (!isObject()) return;
    uint32_t i = index_ + 1;
    for (uint32_t n = size(); n > 0; --n) {
      std::string_view key = tape_->string(i);
      fn(key, TapeView(tape_, i + 1));
      i += 1 + tape_->span(i + 1);
    }
  }
  // Calls fn(value) for each element of an array, or each member value of an object.
  template <class Fn>
  void forEachValue(Fn&& fn) const {
    if (isArray()) {
      uint32_t i = index_ + 1;
      for (uint32_t n = size(); n > 0; --n) {
        fn(TapeView(tape_, i));
        i += tape_->span(i);
      }
    } else if (isObject()) {
      forEachMember([&](std::string_view, TapeView v) { fn(v); });
    }
  }
  platform::Value toValue() const { return tape_->toValue(index_); }

 private:
  const DataTape* tape_ = nullptr;
  uint32_t index_ = 0;
};

}  // namespace dw
