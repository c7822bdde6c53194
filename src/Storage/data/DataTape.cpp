#include "Storage/data/DataTape.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include <simdjson.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dw {

TapePtr::TapePtr(DataTape* tape) : tape_(tape) {
  if (tape_) tape_->refs.fetch_add(1, std::memory_order_relaxed);
}

TapePtr::TapePtr(const TapePtr& other) : tape_(other.tape_) {
  if (tape_) tape_->refs.fetch_add(1, std::memory_order_relaxed);
}

TapePtr::~TapePtr() {
  if (tape_ && tape_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete tape_;
}

namespace {
std::atomic<uint64_t> g_serials { 0 };
}

DataTape::DataTape() : serial_(++g_serials) {}

// --- building ------------------------------------------------------------------------------------------------------

uint32_t DataTape::push(Tag tag, uint32_t count, uint32_t payload) {
  cells_.push_back(Cell { (count << 4) | tag, payload });
  return static_cast<uint32_t>(cells_.size() - 1);
}

namespace {
uint64_t load64(const char* at) {
  uint64_t w;
  std::memcpy(&w, at, 8);
  return w;
}
uint64_t load32(const char* at) {
  uint32_t w;
  std::memcpy(&w, at, 4);
  return w;
}

// A hash of a short text, eight bytes at a step; the last few bytes are read as overlapping words.
uint32_t hashText(std::string_view text) {
  const char* p = text.data();
  const size_t size = text.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  size_t n = size;
  for (; n > 8; p += 8, n -= 8) {
    h = (h ^ load64(p)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t tail;
  if (size >= 8)
    tail = load64(p + n - 8);
  else if (n >= 4)
    tail = load32(p) | (load32(p + n - 4) << 32);
  else if (n > 0)
    tail = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
  else
    tail = 0;
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h >> 32);
}

// Whether size bytes at a and b are equal. Texts of 1 to 16 bytes (most member names) are compared as two
// overlapping words each (or their first, middle and last bytes), without a call.
[[gnu::always_inline]] inline bool sameText(const char* a, const char* b, size_t size) {
  if (size >= 8 && size <= 16) return load64(a) == load64(b) && load64(a + size - 8) == load64(b + size - 8);
  if (size >= 4 && size < 8) return load32(a) == load32(b) && load32(a + size - 4) == load32(b + size - 4);
  if (size > 0 && size < 4) return a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1];
  // Empty texts are equal without a look (an arena that holds only empty texts has no storage to point at).
  return size == 0 || std::memcmp(a, b, size) == 0;
}
// Moves the entries of an open-addressing table of texts (free slots have the length UINT32_MAX) into one of size
// slots, a power of two.
template <class Entry>
void regrow(std::vector<Entry>& table, size_t size) {
  Entry free {};
  free.length = UINT32_MAX;
  std::vector<Entry> grown(size, free);
  for (const Entry& e : table) {
    if (e.length == UINT32_MAX) continue;
    size_t i = e.hash & (size - 1);
    while (grown[i].length != UINT32_MAX) i = (i + 1) & (size - 1);
    grown[i] = e;
  }
  table.swap(grown);
}
}  // namespace

void DataTape::appendChars(std::string_view text) {
  const size_t at = chars_.size();
  chars_.resize(at + text.size());  // grows by doubling, and fills nothing
  if (!text.empty()) std::memcpy(chars_.data() + at, text.data(), text.size());
}

uint32_t DataTape::intern(std::string_view text) {
  uint32_t hash = hashText(text);
  if (interned_.empty() || (internedCount_ + 1) * 2 > interned_.size()) {
    regrow(interned_, std::max<size_t>(64, interned_.size() * 2));
  }
  size_t mask = interned_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Interned& e = interned_[i];
    if (e.length == UINT32_MAX) {  // a free slot
      e = { static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(text.size()), hash };
      appendChars(text);
      ++internedCount_;
      return e.offset;
    }
    if (e.hash == hash && e.length == text.size() && sameText(chars_.data() + e.offset, text.data(), text.size()))
      return e.offset;
  }
}

uint32_t DataTape::placeText(std::string_view text, bool intern) {
  if (intern && text.size() <= 64) return this->intern(text);
  const auto offset = static_cast<uint32_t>(chars_.size());
  appendChars(text);
  return offset;
}

uint32_t DataTape::pushString(std::string_view text, bool intern) {
  return push(Str, static_cast<uint32_t>(text.size()), placeText(text, intern));
}

uint32_t DataTape::pushNumber(double figure) {
  nums_.push_back(figure);
  return push(Num, 0, static_cast<uint32_t>(nums_.size() - 1));
}

uint32_t DataTape::pushInteger(int64_t figure) {
  if (figure >= INT32_MIN && figure <= INT32_MAX)
    return push(Int, 0, static_cast<uint32_t>(static_cast<int32_t>(figure)));
  bigs_.push_back(figure);
  return push(Big, 0, static_cast<uint32_t>(bigs_.size() - 1));
}

// A value takes as many cells here as in the tape it comes from, so that its cells are copied as one block, lists'
// and objects with their sizes as they are; a second pass gives the texts and the figures kept in side lists their
// places in this tape.
uint32_t DataTape::append(const DataTape& from, uint32_t index) {
  const uint32_t n = from.span(index), at = size();
  cells_.resize(size_t(at) + n);  // grows by doubling, and fills nothing
  std::memcpy(cells_.data() + at, from.cells_.data() + index, size_t(n) * sizeof(Cell));
  for (Cell *c = cells_.data() + at, *end = c + n; c != end; ++c) {
    switch (c->tag()) {
      case Str: c->payload = copyString(from, *c); break;
      case Num:
        nums_.push_back(from.nums_[c->payload]);
        c->payload = static_cast<uint32_t>(nums_.size() - 1);
        break;
      case Big: {
        const int64_t figure = from.bigs_[c->payload];
        if (figure >= INT32_MIN && figure <= INT32_MAX) {
          *c = Cell { Int, static_cast<uint32_t>(static_cast<int32_t>(figure)) };
        } else {
          bigs_.push_back(figure);
          c->payload = static_cast<uint32_t>(bigs_.size() - 1);
        }
        break;
      }
      default: break;
    }
  }
  return at;
}

uint32_t DataTape::copyString(const DataTape& from, const Cell& c) {
  constexpr size_t kSlots = 256;
  if (copiedFrom_ != from.serial_ || copiedNames_.empty()) {
    copiedNames_.assign(kSlots, CopiedName());
    copiedFrom_ = from.serial_;
  }
  // Equal place and length in the same tape: the same text.
  CopiedName& slot = copiedNames_[((c.payload * 0x9E3779B1u) >> 24) % kSlots];
  if (slot.fromOffset == c.payload && slot.length == c.count()) return slot.offset;
  const uint32_t offset = placeText(std::string_view(from.chars_.data() + c.payload, c.count()), true);
  slot = { c.payload, c.count(), offset };
  return offset;
}

uint32_t DataTape::appendValue(const platform::Value& v) {
  using T = platform::Value::value_t;
  switch (v.type()) {
    case T::boolean: return push(v.get<bool>() ? True : False, 0, 0);
    case T::number_integer: return pushInteger(v.get<int64_t>());
    case T::number_unsigned: {
      auto u = v.get<uint64_t>();
      return u <= static_cast<uint64_t>(INT64_MAX) ? pushInteger(static_cast<int64_t>(u))
                                                   : pushNumber(static_cast<double>(u));
    }
    case T::number_float: return std::isfinite(v.get<double>()) ? pushNumber(v.get<double>()) : push(Null, 0, 0);
    case T::string: return pushString(v.get_ref<const std::string&>(), true);
    case T::array: {
      uint32_t at = push(Arr, 0, 0);
      uint32_t n = 0;
      for (const auto& e : v) {
        if (e.is_discarded() || e.is_binary()) continue;
        appendValue(e);
        ++n;
      }
      cells_[at] = Cell { (n << 4) | Arr, static_cast<uint32_t>(cells_.size()) - at - 1 };
      return at;
    }
    case T::object: {
      uint32_t at = push(Obj, 0, 0);
      uint32_t n = 0;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->is_discarded() || it->is_binary()) continue;
        pushString(it.key(), true);
        appendValue(*it);
        ++n;
      }
      cells_[at] = Cell { (n << 4) | Obj, static_cast<uint32_t>(cells_.size()) - at - 1 };
      return at;
    }
    default: return push(Null, 0, 0);
  }
}

void DataTape::shrink() {
  cells_.shrink_to_fit();
  chars_.shrink_to_fit();
  nums_.shrink_to_fit();
  bigs_.shrink_to_fit();
  std::vector<Interned>().swap(interned_);
  internedCount_ = 0;
  std::vector<CopiedName>().swap(copiedNames_);
  copiedFrom_ = 0;
}

namespace {
// Memory kept from one document to the next for whichever thread reads next. The decoder's workers take the files in
// turn, so memory kept by each thread for itself would sit idle on one while another grows its own from fresh pages
// (which the kernel has to find and clear first). A set serves one reader at a time; a reader takes the set that
// fits its document best: the smallest that holds it, else the largest, which then grows the least.
template <class T>
class KeptSets {
 public:
  explicit KeptSets(size_t most) : most_(most) {}

  // room(set): the size of document it holds without growing.
  template <class Room>
  std::unique_ptr<T> take(size_t need, Room room) {
    std::lock_guard lock(mutex_);
    if (sets_.empty()) return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < sets_.size(); ++i) {
      const size_t r = room(*sets_[i]), b = room(*sets_[best]);
      const bool fits = r >= need, bestFits = b >= need;
      if (fits != bestFits ? fits : (fits ? r < b : r > b)) best = i;
    }
    std::unique_ptr<T> out = std::move(sets_[best]);
    sets_.erase(sets_.begin() + static_cast<std::ptrdiff_t>(best));
    return out;
  }
  // Keeps a set; past the most kept, the smallest goes.
  template <class Room>
  void give(std::unique_ptr<T> set, Room room) {
    std::unique_ptr<T> dropped;  // freed once the lock is released
    std::lock_guard lock(mutex_);
    sets_.push_back(std::move(set));
    if (sets_.size() <= most_) return;
    auto smallest =
        std::min_element(sets_.begin(), sets_.end(), [&](const auto& a, const auto& b) { return room(*a) < room(*b); });
    dropped = std::move(*smallest);
    sets_.erase(smallest);
  }
  void clear() {
    std::vector<std::unique_ptr<T>> dropped;  // freed once the lock is released
    std::lock_guard lock(mutex_);
    dropped.swap(sets_);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<T>> sets_;
  const size_t most_;
};

// As many sets as documents are read at once: the decoder's workers, and a document now and then on the game thread.
constexpr size_t kKeptSets = 5;
// The buffers of a document are kept up to this size (the largest game-data file takes about 5 MB).
constexpr size_t kKeptBytes = size_t(16) << 20;
}  // namespace

// The buffers of documents handed back, emptied.
struct DataTape::SpareBuffers {
  decltype(DataTape::cells_) cells;
  decltype(DataTape::chars_) chars;
  std::vector<double> nums;
  std::vector<int64_t> bigs;
  static size_t room(const SpareBuffers& spare) { return spare.chars.capacity(); }
  static KeptSets<SpareBuffers>& kept() {
    static auto* sets = new KeptSets<SpareBuffers>(kKeptSets);  // never destroyed: worker threads outlive statics
    return *sets;
  }
};

void DataTape::takeSpareBuffers(size_t textSize) {
  std::unique_ptr<SpareBuffers> spare = SpareBuffers::kept().take(textSize, SpareBuffers::room);
  if (!spare) return;
  cells_.swap(spare->cells);
  chars_.swap(spare->chars);
  nums_.swap(spare->nums);
  bigs_.swap(spare->bigs);
}

void DataTape::recycle(TapePtr tape) {
  DataTape* t = tape.get();
  // Another reference (a field of a catalogue pointing into the document) still reads it.
  if (!t || t->refs.load(std::memory_order_acquire) != 1 || t->bytes() > kKeptBytes) return;
  auto spare = std::make_unique<SpareBuffers>();
  t->cells_.clear();
  t->chars_.clear();
  t->nums_.clear();
  t->bigs_.clear();
  spare->cells.swap(t->cells_);
  spare->chars.swap(t->chars_);
  spare->nums.swap(t->nums_);
  spare->bigs.swap(t->bigs_);
  SpareBuffers::kept().give(std::move(spare), SpareBuffers::room);
}

TapePtr DataTape::fromValue(const platform::Value& value) {
  TapePtr tape(new DataTape);
  tape->appendValue(value);
  tape->shrink();
  return tape;
}

// --- reading -------------------------------------------------------------------------------------------------------

double DataTape::number(uint32_t index) const {
  const Cell& c = cells_[index];
  switch (c.tag()) {
    case Int: return static_cast<int32_t>(c.payload);
    case Num: return nums_[c.payload];
    case Big: return static_cast<double>(bigs_[c.payload]);
    case True: return 1;
    case False:
    case Null: return 0;
    case Str: return platform::parseNumber(string(index));
    default: return NAN;
  }
}

bool DataTape::isIntegral(uint32_t index) const {
  Tag t = cells_[index].tag();
  return t == Int || t == Big;
}

int64_t DataTape::integer(uint32_t index) const {
  const Cell& c = cells_[index];
  if (c.tag() == Int) return static_cast<int32_t>(c.payload);
  if (c.tag() == Big) return bigs_[c.payload];
  return static_cast<int64_t>(number(index));
}

platform::Value DataTape::toValue(uint32_t index) const {
  const Cell& c = cells_[index];
  switch (c.tag()) {
    case Null: return nullptr;
    case False: return false;
    case True: return true;
    case Int: return static_cast<int64_t>(static_cast<int32_t>(c.payload));
    case Num: return nums_[c.payload];
    case Big: return bigs_[c.payload];
    case Str: return std::string(string(index));
    case Arr: {
      platform::Value out = platform::Value::array();
      auto& list = out.get_ref<platform::Value::array_t&>();
      list.reserve(c.count());
      uint32_t i = index + 1, end = index + 1 + c.payload;
      while (i < end) {
        list.push_back(toValue(i));
        i += span(i);
      }
      return out;
    }
    case Obj: {
      platform::Value out = platform::Value::object();
      auto& map = out.get_ref<platform::Value::object_t&>();
      uint32_t i = index + 1, end = index + 1 + c.payload;
      while (i < end) {
        // A repeated key keeps its last value, as JSON readers do.
        map.insert_or_assign(std::string(string(i)), toValue(i + 1));
        i += 1 + span(i + 1);
      }
      return out;
    }
  }
  return nullptr;
}

size_t DataTape::bytes() const {
  return cells_.capacity() * sizeof(Cell) + chars_.capacity() + nums_.capacity() * sizeof(double) +
         bigs_.capacity() * sizeof(int64_t) + sizeof(*this);
}

TapeView TapeView::member(std::string_view key) const {
  TapeView found;
  forEachMember([&](std::string_view k, TapeView v) {
    if (k == key) found = v;
  });
  return found;
}

// --- parsing -------------------------------------------------------------------------------------------------------

namespace {

constexpr size_t kMaxDepth = 512;
static_assert(DataTape::kPadding >= simdjson::SIMDJSON_PADDING);

using JsonReader = simdjson::internal::dom_parser_implementation;

// The JSON readers, kept: simdjson's structural indexer for this CPU, whose index grows to the largest document it
// has read and is then reused without allocating.
KeptSets<JsonReader>& keptReaders() {
  static auto* readers = new KeptSets<JsonReader>(kKeptSets);  // never destroyed, as the spare buffers
  return *readers;
}
size_t readerRoom(const JsonReader& reader) { return reader.capacity(); }

// A kept reader for one document (a new one when none is free), handed back when done.
class Reader {
 public:
  explicit Reader(size_t textSize) : reader_(keptReaders().take(textSize, readerRoom)) {
    if (reader_) return;
    // Its first document sets the size; only the depth is fixed here.
    if (simdjson::get_active_implementation()->create_dom_parser_implementation(64 * 1024, kMaxDepth, reader_))
      reader_.reset();
  }
  ~Reader() {
    if (reader_) keptReaders().give(std::move(reader_), readerRoom);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  // Null if none could be made.
  JsonReader* get() { return reader_.get(); }

 private:
  std::unique_ptr<JsonReader> reader_;
};

}  // namespace

void DataTape::releaseKept() {
  SpareBuffers::kept().clear();
  keptReaders().clear();
}

namespace {

std::string describe(simdjson::error_code error) {
  switch (error) {
    case simdjson::DEPTH_ERROR: return "nesting too deep (more than " + std::to_string(kMaxDepth) + " levels)";
    case simdjson::UTF8_ERROR: return "invalid UTF-8";
    case simdjson::NUMBER_ERROR: return "invalid number";
    case simdjson::STRING_ERROR: return "invalid string";
    case simdjson::UNCLOSED_STRING: return "unterminated string";
    case simdjson::UNESCAPED_CHARS: return "control character in string";
    case simdjson::EMPTY: return "unexpected end of text";
    default: return simdjson::error_message(error);
  }
}

// A figure simdjson's number reader found.
struct Figure {
  enum Kind { Signed, Unsigned, Double } kind = Signed;
  int64_t s = 0;
  uint64_t u = 0;
  double d = 0;
};
// What that reader writes figures through; it copies its writer on its slow path, so the writer only points.
struct FigureWriter {
  Figure* to;
  void append_s64(int64_t v) { to->kind = Figure::Signed, to->s = v; }
  void append_u64(uint64_t v) { to->kind = Figure::Unsigned, to->u = v; }
  void append_double(double v) { to->kind = Figure::Double, to->d = v; }
  void skip_double() {}
};

}  // namespace

class TapeParser {
 public:
  explicit TapeParser(DataTape& out) : out_(out) {}

  // Reads the document straight from the reader's structural index (the place of every bracket, brace, colon, comma
  // and the first byte of every scalar, the text already checked for valid UTF-8, closed strings and no control
  // characters in them), checking its grammar as it goes: each value is written as a cell, each string unescaped
  // straight into the tape's characters. Member names are interned (a document stores each once). Every cell takes
  // at least one structural and the strings decode to no more bytes than the text has, so both buffers are sized
  // once and written in place, then cut to what was written. Returns an error code with a reason in error().
  simdjson::error_code build(const JsonReader& reader, const uint8_t* text, size_t size) {
    using Cell = DataTape::Cell;
    reader_ = &reader;
    text_ = text;
    size_ = size;
    const uint32_t* index = index_ = reader.structural_indexes.get();
    const uint32_t n = reader.n_structural_indexes;
    if (n == 0) return simdjson::EMPTY;
    out_.cells_.resize(n);
    out_.chars_.resize(size + kCharsSlack);
    cells_ = out_.cells_.data();
    chars_ = out_.chars_.data();
    // The byte at a structural, or 0 past the last one.
    auto at = [&](uint32_t i) -> uint8_t { return i < n ? text[index[i]] : 0; };

    const uint8_t first = text[index[0]];
    if (first != '{' && first != '[') {
      SIMDJSON_TRY(root());
      if (n != 1) return simdjson::TAPE_ERROR;  // more than one value at the root
      return finish();
    }
    // A document that opens an array or object closes one: its brackets are matched as they are read.
    if (at(n - 1) != (first == '{' ? '}' : ']')) return simdjson::TAPE_ERROR;

    std::vector<Open>& open = open_;
    open.clear();
    uint32_t count = 0;  // values so far in the innermost open array or object
    bool inObject = false;  // the innermost open value is an object
    uint32_t i = 0;  // the next structural

    // Each pass reads one value (a member: its name, colon and value) and what follows it.
    for (;;) {
      // The value at structural i, in an array or object or at the root.
      uint8_t c = at(i);
      if (c == '{' || c == '[') {
        const bool object = c == '{';
        if (at(i + 1) == (object ? '}' : ']')) {  // empty
          cells_[n_++] = Cell { object ? DataTape::Obj : DataTape::Arr, 0 };
          i += 2;
        } else {
          // The root counts as one level; an empty array or object as none.
          if (open.size() + 1 >= kMaxDepth) return simdjson::DEPTH_ERROR;
          open.push_back({ n_++, count, inObject });
          count = 0;
          inObject = object;
          ++i;
          if (object) {
            if (at(i) != '"') return simdjson::TAPE_ERROR;  // a member starts with its name
            SIMDJSON_TRY(name(i));
            if (at(i + 1) != ':') return simdjson::TAPE_ERROR;
            i += 2;
          }
          continue;
        }
      } else {
        SIMDJSON_TRY(scalar(c, i));
        ++i;
      }
      // After a value: a comma and the next one, or the end of one or more arrays and objects.
      for (;;) {
        if (open.empty()) {
          if (i != n) return simdjson::TAPE_ERROR;  // more than one value at the root
          return finish();
        }
        ++count;
        c = at(i);
        if (c == ',') {
          ++i;
          if (inObject) {
            if (at(i) != '"') return simdjson::TAPE_ERROR;
            SIMDJSON_TRY(name(i));
            if (at(i + 1) != ':') return simdjson::TAPE_ERROR;
            i += 2;
          }
          break;
        }
        if (c != (inObject ? '}' : ']')) return simdjson::TAPE_ERROR;
        // A document has fewer values than 2^32, so the count cannot wrap before this check.
        if (count > DataTape::kMaxCount) return fail(inObject ? "object too large" : "array too large");
        const Open done = open.back();
        open.pop_back();
        cells_[done.at] = Cell { (count << 4) | (inObject ? DataTape::Obj : DataTape::Arr), n_ - done.at - 1 };
        count = done.outerCount;
        inObject = done.outerObject;
        ++i;
      }
    }
  }

  const std::string& error() const { return error_; }

 private:
  // Room past the characters: simdjson's unescaping writes whole blocks, the last one past a string's end, and
  // texts of up to kCopyStep bytes are copied as one block of that size.
  static constexpr size_t kCharsSlack = simdjson::SIMDJSON_PADDING;
  static constexpr size_t kCopyStep = 32;
  static_assert(kCharsSlack >= kCopyStep && DataTape::kPadding >= kCopyStep);
  static constexpr uint32_t kInternedLength = 64;

  simdjson::error_code fail(const char* what) {
    error_ = what;
    return simdjson::TAPE_ERROR;
  }

  simdjson::error_code finish() {
    out_.cells_.resize(n_);
    out_.chars_.resize(used_);
    return simdjson::SUCCESS;
  }

  // Reads the string whose opening quote is at structural i into the characters after those written; text points
  // there. Nothing is counted as written yet.
  [[gnu::always_inline]] simdjson::error_code readString(uint32_t i, const char*& text, uint32_t& length) {
    const uint8_t* from = text_ + index_[i] + 1;
    auto* into = reinterpret_cast<uint8_t*>(chars_ + used_);
    const uint8_t* end = copyPlain(from, into);
    // One with an escape is unescaped by simdjson's own code for this CPU.
    if (!end) end = reader_->parse_string(from, into);
    if (!end) return simdjson::STRING_ERROR;
    if (static_cast<size_t>(end - into) > DataTape::kMaxCount) return fail("string too long");
    text = chars_ + used_;
    length = static_cast<uint32_t>(end - into);
    return simdjson::SUCCESS;
  }

  // Copies a string without escapes (most of them) from after its opening quote, a block of bytes at a step; the end
  // of the copy, or null if a backslash comes before the closing quote. Stage 1 has checked that the string is
  // closed, so the blocks end in the text's padding, and the characters have room for the last one.
  [[gnu::always_inline]] static uint8_t* copyPlain(const uint8_t* from, uint8_t* into) {
#if defined(__SSE2__)
    static_assert(kCharsSlack >= 16 && DataTape::kPadding >= 16);
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    for (size_t at = 0;; at += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), block);
      const auto quotes = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
      const auto backslashes = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, backslash)));
      // A quote before the first backslash (or with none in the block) closes the string.
      if (((backslashes - 1) & quotes) != 0) return into + at + std::countr_zero(quotes);
      if (backslashes != 0) return nullptr;
    }
#else
    (void)from;
    (void)into;
    return nullptr;
#endif
  }

  // Writes a text after the characters written (unless it was unescaped there); its offset.
  [[gnu::always_inline]] uint32_t placeText(const char* text, uint32_t length) {
    char* to = chars_ + used_;
    if (text != to) {
      // Short texts are copied as one block: the padded text and the characters both have room past any text.
      if (length <= kCopyStep)
        std::memcpy(to, text, kCopyStep);
      else
        std::memcpy(to, text, length);
    }
    const auto offset = static_cast<uint32_t>(used_);
    used_ += length;
    return offset;
  }

  [[gnu::always_inline]] void pushString(const char* text, uint32_t length) {
    const uint32_t offset = placeText(text, length);
    cells_[n_++] = DataTape::Cell { (length << 4) | DataTape::Str, offset };
  }

  // The scalar at structural i, whose first byte is c.
  [[gnu::always_inline]] simdjson::error_code scalar(uint8_t c, uint32_t i) {
    using Cell = DataTape::Cell;
    namespace sj = simdjson::fallback;
    const uint8_t* at = text_ + index_[i];
    switch (c) {
      case '"': {
        const char* text;
        uint32_t length;
        SIMDJSON_TRY(readString(i, text, length));
        pushString(text, length);
        return simdjson::SUCCESS;
      }
      case 't':
        if (!sj::atomparsing::is_valid_true_atom(at)) return simdjson::T_ATOM_ERROR;
        cells_[n_++] = Cell { DataTape::True, 0 };
        return simdjson::SUCCESS;
      case 'f':
        if (!sj::atomparsing::is_valid_false_atom(at)) return simdjson::F_ATOM_ERROR;
        cells_[n_++] = Cell { DataTape::False, 0 };
        return simdjson::SUCCESS;
      case 'n':
        if (!sj::atomparsing::is_valid_null_atom(at)) return simdjson::N_ATOM_ERROR;
        cells_[n_++] = Cell { DataTape::Null, 0 };
        return simdjson::SUCCESS;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': {
        // Most figures are small integers: up to eight digits, no fraction or exponent, then a structural or a
        // space. Their digits are counted and read eight bytes at once, without a branch per digit.
        {
          const uint8_t* digits = at + (c == '-');
          uint64_t word;
          std::memcpy(&word, digits, sizeof word);  // the text is padded
          const uint64_t values = word - 0x3030303030303030ull;
          // A byte that is not a digit: below '0' (its value wrapped past 0x80) or above '9' (past 9).
          const uint64_t notDigit = (values | (values + 0x7676767676767676ull)) & 0x8080808080808080ull;
          const int count = notDigit ? std::countr_zero(notDigit) / 8 : 8;
          if (count > 0 && count < 8 && (digits[0] != '0' || count == 1) &&
              !sj::jsoncharutils::is_not_structural_or_whitespace(digits[count])) {
            // The digits to the top bytes, then pairs, fours and the eight added up by multiplying.
            uint64_t v = values << (8 * (8 - count));
            v = (v * 10) + (v >> 8);
            v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
                 (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
                32;
            const auto whole = static_cast<int32_t>(v);
            cells_[n_++] = Cell { DataTape::Int, static_cast<uint32_t>(c == '-' ? -whole : whole) };
            return simdjson::SUCCESS;
          }
        }
        // Any other is read by simdjson's own number reader (the portable one, the same in every build of the
        // library), which expects a structural or a space after the figure: inside an array or object one follows.
        Figure figure;
        FigureWriter writer { &figure };
        SIMDJSON_TRY(sj::numberparsing::parse_number(at, writer));
        pushFigure(figure);
        return simdjson::SUCCESS;
      }
      default: return simdjson::TAPE_ERROR;  // not the start of a value
    }
  }

  // A document that is one scalar: the text ends with it, and bytes past the end are not the text's, so atoms are
  // read within the length and numbers from a copy followed by a space.
  simdjson::error_code root() {
    using Cell = DataTape::Cell;
    namespace sj = simdjson::fallback;
    const uint32_t offset = index_[0];
    const uint8_t* at = text_ + offset;
    const size_t rest = offset < size_ ? size_ - offset : 0;
    switch (*at) {
      case 't':
        if (!sj::atomparsing::is_valid_true_atom(at, rest)) return simdjson::T_ATOM_ERROR;
        cells_[n_++] = Cell { DataTape::True, 0 };
        return simdjson::SUCCESS;
      case 'f':
        if (!sj::atomparsing::is_valid_false_atom(at, rest)) return simdjson::F_ATOM_ERROR;
        cells_[n_++] = Cell { DataTape::False, 0 };
        return simdjson::SUCCESS;
      case 'n':
        if (!sj::atomparsing::is_valid_null_atom(at, rest)) return simdjson::N_ATOM_ERROR;
        cells_[n_++] = Cell { DataTape::Null, 0 };
        return simdjson::SUCCESS;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': {
        std::vector<uint8_t> copy(at, at + rest);
        copy.resize(rest + simdjson::SIMDJSON_PADDING, ' ');
        Figure figure;
        FigureWriter writer { &figure };
        SIMDJSON_TRY(sj::numberparsing::parse_number(copy.data(), writer));
        pushFigure(figure);
        return simdjson::SUCCESS;
      }
      default: break;
    }
    return scalar(*at, 0);
  }

  [[gnu::always_inline]] void pushFigure(const Figure& figure) {
    using Cell = DataTape::Cell;
    switch (figure.kind) {
      case Figure::Signed:
        if (figure.s >= INT32_MIN && figure.s <= INT32_MAX) {
          cells_[n_++] = Cell { DataTape::Int, static_cast<uint32_t>(static_cast<int32_t>(figure.s)) };
        } else {
          out_.bigs_.push_back(figure.s);
          cells_[n_++] = Cell { DataTape::Big, static_cast<uint32_t>(out_.bigs_.size() - 1) };
        }
        return;
      // Beyond the 64-bit integers: a figure, as any JSON reader of doubles reads it.
      case Figure::Unsigned: pushNumber(static_cast<double>(figure.u)); return;
      case Figure::Double: pushNumber(figure.d); return;
    }
  }

  void pushNumber(double figure) {
    out_.nums_.push_back(figure);
    cells_[n_++] = DataTape::Cell { DataTape::Num, static_cast<uint32_t>(out_.nums_.size() - 1) };
  }

  // Reads and interns the member name at structural i. The rows of a document name their members in the same
  // order, so the names that followed the previous name before are tried first: a comparison or two instead of a
  // hash and a look-up. A name met before is read where the next text goes and then left to be written over.
  [[gnu::always_inline]] simdjson::error_code name(uint32_t i) {
    using Cell = DataTape::Cell;
#if defined(__SSE2__)
    // The likely names are first compared where the name stands in the document, before it is copied: the same bytes
    // as that name (a short one without quotes or backslashes), then the closing quote.
    {
      Follows& guesses = follows_[previous_];
      const __m128i read = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + index_[i] + 1));
      const auto quotes = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(read, _mm_set1_epi8('"'))));
      for (int k = 0; k < 2; ++k) {
        const Follow guess = guesses.way[k];
        if (!guess.plain) continue;
        const __m128i known = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars_ + guess.offset));
        const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(read, known)));
        const uint32_t within = (1u << guess.length) - 1;
        if ((equal & within) == within && ((quotes >> guess.length) & 1)) {
          if (k == 1) std::swap(guesses.way[0], guesses.way[1]);  // the last one met is tried first
          cells_[n_++] = Cell { (guess.length << 4) | DataTape::Str, guess.offset };
          previous_ = guess.next;
          return simdjson::SUCCESS;
        }
      }
    }
#endif
    const char* text;
    uint32_t length;
    SIMDJSON_TRY(readString(i, text, length));
    if (length > kInternedLength) {
      pushString(text, length);
      previous_ = 0;
      return simdjson::SUCCESS;
    }
    Follows& guesses = follows_[previous_];
    for (int k = 0; k < 2; ++k) {
      const Follow guess = guesses.way[k];
      if (guess.length == length && sameText(chars_ + guess.offset, text, length)) {
        if (k == 1) std::swap(guesses.way[0], guesses.way[1]);  // the last one met is tried first
        cells_[n_++] = Cell { (length << 4) | DataTape::Str, guess.offset };
        previous_ = guess.next;
        return simdjson::SUCCESS;
      }
    }
    const Name& found = intern(text, length);
    guesses.way[1] = guesses.way[0];
    guesses.way[0] = { found.offset, length, found.ordinal + 1, plainName(text, length) };
    previous_ = found.ordinal + 1;
    if (follows_.size() <= previous_) follows_.resize(previous_ + 1);
    cells_[n_++] = Cell { (length << 4) | DataTape::Str, found.offset };
    return simdjson::SUCCESS;
  }

  struct Name {
    uint32_t offset, length, hash, ordinal;
  };
  // The interned name of a text, stored at its first coming (open addressing over the strings written).
  const Name& intern(const char* text, uint32_t length) {
    const uint32_t hash = hashText({ text, length });
    if ((names_ + 1) * 2 > table_.size()) regrow(table_, table_.size() * 2);
    const size_t mask = table_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Name& e = table_[i];
      if (e.length == UINT32_MAX) {
        e = { placeText(text, length), length, hash, names_++ };
        return e;
      }
      if (e.hash == hash && e.length == length && sameText(chars_ + e.offset, text, length)) return e;
    }
  }

  DataTape& out_;
  std::string error_;
  const JsonReader* reader_ = nullptr;
  const uint8_t* text_ = nullptr;
  size_t size_ = 0;
  const uint32_t* index_ = nullptr;  // the structurals' places in the text
  DataTape::Cell* cells_ = nullptr;
  char* chars_ = nullptr;
  uint32_t n_ = 0;  // cells written
  size_t used_ = 0;  // string bytes written
  // The open arrays and objects, each with what stood before it was opened: the count of the array or object it
  // stands in, and whether that is an object.
  struct Open {
    uint32_t at;
    uint32_t outerCount;
    bool outerObject;
  };
  std::vector<Open> open_;
  std::vector<Name> table_ = std::vector<Name>(64, Name { 0, UINT32_MAX, 0, 0 });
  uint32_t names_ = 0;
  // By the previous name's ordinal plus one (0: none yet, or one that was not interned), the last two names that came
  // next (rows with and without an optional member).
  struct Follow {
    uint32_t offset = 0, length = UINT32_MAX, next = 0;
    bool plain = false;  // shorter than 16 bytes, without quotes or backslashes: compared in the document
  };
  static bool plainName(const char* text, uint32_t length) {
    const char* end = text + length;
    return length < 16 && std::find_if(text, end, [](char c) { return c == '"' || c == '\\'; }) == end;
  }
  struct Follows {
    Follow way[2];
  };
  std::vector<Follows> follows_ = std::vector<Follows>(64);
  uint32_t previous_ = 0;
};

DataTape::ParseResult DataTape::parse(std::string_view text, bool padded) {
  ParseResult result;
  simdjson::padded_string copy;
  if (!padded) {
    copy = simdjson::padded_string(text);
    text = std::string_view(copy.data(), copy.size());
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  Reader kept(text.size());
  JsonReader* reader = kept.get();
  simdjson::error_code error = reader ? simdjson::SUCCESS : simdjson::MEMALLOC;
  if (!error && text.size() > reader->capacity()) error = reader->set_capacity(text.size());
  if (!error && text.empty()) error = simdjson::EMPTY;
  if (!error) error = reader->stage1(bytes, text.size(), simdjson::stage1_mode::regular);
  TapePtr tape;
  std::string reason;
  if (!error) {
    tape = TapePtr(new DataTape);
    tape->takeSpareBuffers(text.size());
    TapeParser parser(*tape.get());
    error = parser.build(*reader, bytes, text.size());
    reason = parser.error();
  }
  if (error) {
    // Integers past 64 bits are the one thing that reader refuses and JSON allows: those documents go through the
    // second reader, which reads such integers as figures.
    if (error == simdjson::NUMBER_ERROR) {
      platform::Value doc = platform::parseJson(text);
      if (!doc.is_discarded()) {
        result.tape = fromValue(doc);
        return result;
      }
    }
    result.error = reason.empty() ? describe(error) : reason;
    return result;
  }
  // Not shrunk: a parsed document lives only while its catalogue is built, and the catalogue copies what it keeps.
  result.tape = std::move(tape);
  return result;
}

}  // namespace dw
