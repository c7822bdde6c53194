#include "Storage/data/DataTape.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <mutex>

#include <simdjson.h>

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
std::atomic<uint64_t> g_serials{0};
}

DataTape::DataTape() : serial_(++g_serials) {}

// --- building ------------------------------------------------------------------------------------------------------

uint32_t DataTape::push(Tag tag, uint32_t count, uint32_t payload) {
  cells_.push_back(Cell{(count << 4) | tag, payload});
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
  if (size >= 8) tail = load64(p + n - 8);
  else if (n >= 4) tail = load32(p) | (load32(p + n - 4) << 32);
  else if (n > 0) tail = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
  else tail = 0;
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
  return std::memcmp(a, b, size) == 0;
}
// Moves the entries of an open-addressing table of texts (free slots have the length UINT32_MAX) into one of size
// slots, a power of two.
template <class Entry>
void regrow(std::vector<Entry>& table, size_t size) {
  Entry free{};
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
      e = {static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(text.size()), hash};
      appendChars(text);
      ++internedCount_;
      return e.offset;
    }
    if (e.hash == hash && e.length == text.size() && sameText(chars_.data() + e.offset, text.data(), text.size()))
      return e.offset;
  }
}

uint32_t DataTape::pushString(std::string_view text, bool intern) {
  uint32_t offset;
  if (intern && text.size() <= 64) {
    offset = this->intern(text);
  } else {
    offset = static_cast<uint32_t>(chars_.size());
    appendChars(text);
  }
  return push(Str, static_cast<uint32_t>(text.size()), offset);
}

uint32_t DataTape::pushNumber(double figure) {
  nums_.push_back(figure);
  return push(Num, 0, static_cast<uint32_t>(nums_.size() - 1));
}

uint32_t DataTape::pushInteger(int64_t figure) {
  if (figure >= INT32_MIN && figure <= INT32_MAX) return push(Int, 0, static_cast<uint32_t>(static_cast<int32_t>(figure)));
  bigs_.push_back(figure);
  return push(Big, 0, static_cast<uint32_t>(bigs_.size() - 1));
}

uint32_t DataTape::append(const DataTape& from, uint32_t index) {
  const Cell& c = from.cell(index);
  switch (c.tag()) {
    case Null:
    case False:
    case True:
    case Int: return push(c.tag(), 0, c.payload);
    case Num: return pushNumber(from.nums_[c.payload]);
    case Big: return pushInteger(from.bigs_[c.payload]);
    case Str: return pushString(from.string(index), true);
    case Arr:
    case Obj: {
      uint32_t at = push(c.tag(), c.count(), 0);
      uint32_t i = index + 1, end = index + 1 + c.payload;
      while (i < end) {
        if (c.tag() == Obj) appendName(from, i++);
        append(from, i);
        i += from.span(i);
      }
      cells_[at].payload = static_cast<uint32_t>(cells_.size()) - at - 1;
      return at;
    }
  }
  return push(Null, 0, 0);
}

uint32_t DataTape::appendName(const DataTape& from, uint32_t index) {
  constexpr size_t kSlots = 256;
  const Cell& c = from.cells_[index];
  if (copiedFrom_ != from.serial_ || copiedNames_.empty()) {
    copiedNames_.assign(kSlots, CopiedName());
    copiedFrom_ = from.serial_;
  }
  // Equal place and length in the same tape: the same text.
  CopiedName& slot = copiedNames_[((c.payload * 0x9E3779B1u) >> 24) % kSlots];
  if (slot.fromOffset == c.payload && slot.length == c.count()) return push(Str, c.count(), slot.offset);
  uint32_t at = pushString(from.string(index), true);
  slot = {c.payload, c.count(), cells_[at].payload};
  return at;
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
      cells_[at] = Cell{(n << 4) | Arr, static_cast<uint32_t>(cells_.size()) - at - 1};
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
      cells_[at] = Cell{(n << 4) | Obj, static_cast<uint32_t>(cells_.size()) - at - 1};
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
    auto smallest = std::min_element(sets_.begin(), sets_.end(), [&](const auto& a, const auto& b) {
      return room(*a) < room(*b);
    });
    dropped = std::move(*smallest);
    sets_.erase(smallest);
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

// The JSON readers, kept: a reader grows to the largest document it has read and then parses without allocating.
// Each is made in place and never moves (a reader refers into itself).
KeptSets<simdjson::dom::parser>& keptReaders() {
  static auto* readers = new KeptSets<simdjson::dom::parser>(kKeptSets);  // never destroyed, as the spare buffers
  return *readers;
}
size_t readerRoom(const simdjson::dom::parser& reader) { return reader.capacity(); }

// A kept reader for one document (a new one when none is free), handed back when done.
class Reader {
 public:
  explicit Reader(size_t textSize) : reader_(keptReaders().take(textSize, readerRoom)) {
    if (reader_) return;
    reader_ = std::make_unique<simdjson::dom::parser>();
    // Its first document sets the size; only the depth is fixed here. A reader without room refuses the document.
    auto sized = reader_->allocate(64 * 1024, kMaxDepth);
    (void)sized;
  }
  ~Reader() { keptReaders().give(std::move(reader_), readerRoom); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  simdjson::dom::parser& operator*() { return *reader_; }

 private:
  std::unique_ptr<simdjson::dom::parser> reader_;
};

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

}  // namespace

class TapeParser {
 public:
  explicit TapeParser(DataTape& out) : out_(out) {}

  // Copies a parsed document into the tape in one pass over the reader's own tape, which lays a document out in
  // file order the way ours does: a word per value (numbers take a second word), a word opening and one closing
  // each array and object, strings in a buffer of their own behind a 32-bit
  // length. Member names are interned (a document stores each once); other strings are copied as they come. Every
  // cell takes at least one word of that tape and the strings decode to no more bytes than the text has, so both
  // buffers are sized once and written in place, then cut to what was written.
  bool build(const simdjson::dom::document& doc, size_t textSize) {
    using Cell = DataTape::Cell;
    const uint64_t* tape = doc.tape.get();
    const uint8_t* strings = doc.string_buf.get();
    // The first word is the root's, giving the tape's length; the last one closes the root.
    const uint32_t end = static_cast<uint32_t>(tape[0] & simdjson::internal::JSON_VALUE_MASK) - 1;
    out_.cells_.resize(end);
    out_.chars_.resize(textSize + kCopyStep);
    cells_ = out_.cells_.data();
    chars_ = out_.chars_.data();
    // The open arrays and objects, each with what stood before it was opened: the count of the array or object it
    // stands in, and whether that is an object.
    struct Open {
      uint32_t at;
      uint32_t outerCount;
      bool outerObject;
    };
    std::vector<Open> open;
    open.reserve(64);
    uint32_t count = 0;     // values so far in the innermost open array or object
    bool inObject = false;  // the innermost open value is an object
    bool name = false;      // the next string is a member name
    for (uint32_t i = 1; i < end; ++i) {
      const uint64_t word = tape[i];
      const char type = static_cast<char>(word >> 56);
      const uint64_t payload = word & simdjson::internal::JSON_VALUE_MASK;
      switch (type) {
        case '"': {
          uint32_t length;
          std::memcpy(&length, strings + payload, sizeof length);
          if (length > DataTape::kMaxCount) return fail("string too long");
          const char* text = reinterpret_cast<const char*>(strings + payload + sizeof length);
          if (name) {
            pushName(text, length);
            name = false;
            continue;
          }
          cells_[n_++] = Cell{(length << 4) | DataTape::Str, pushText(text, length)};
          break;
        }
        case 'l': {
          const auto figure = static_cast<int64_t>(tape[++i]);
          if (figure >= INT32_MIN && figure <= INT32_MAX) {
            cells_[n_++] = Cell{DataTape::Int, static_cast<uint32_t>(static_cast<int32_t>(figure))};
          } else {
            out_.bigs_.push_back(figure);
            cells_[n_++] = Cell{DataTape::Big, static_cast<uint32_t>(out_.bigs_.size() - 1)};
          }
          break;
        }
        // Beyond the 64-bit integers: a figure, as any JSON reader of doubles reads it.
        case 'u': pushFigure(static_cast<double>(tape[++i])); break;
        case 'd': {
          double figure;
          std::memcpy(&figure, &tape[++i], sizeof figure);
          pushFigure(figure);
          break;
        }
        case 't': cells_[n_++] = Cell{DataTape::True, 0}; break;
        case 'f': cells_[n_++] = Cell{DataTape::False, 0}; break;
        case 'n': cells_[n_++] = Cell{DataTape::Null, 0}; break;
        case '{':
        case '[':
          open.push_back({n_++, count + 1, inObject});
          count = 0;
          name = inObject = type == '{';
          continue;
        case '}':
        case ']': {
          // A document has fewer values than 2^32, so the count cannot wrap before this check.
          if (count > DataTape::kMaxCount) return fail(inObject ? "object too large" : "array too large");
          const Open done = open.back();
          open.pop_back();
          const DataTape::Tag tag = inObject ? DataTape::Obj : DataTape::Arr;
          cells_[done.at] = Cell{(count << 4) | tag, n_ - done.at - 1};
          count = done.outerCount;
          name = inObject = done.outerObject;
          continue;
        }
        default: return fail("unknown value");
      }
      ++count;
      name = inObject;
    }
    out_.cells_.resize(n_);
    out_.chars_.resize(used_);
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Texts of up to this many bytes are copied as one block of this size: both the reader's string buffer and ours
  // have at least that much room past any text.
  static constexpr size_t kCopyStep = 32;
  static_assert(simdjson::SIMDJSON_PADDING >= kCopyStep);
  static constexpr uint32_t kInternedLength = 64;

  bool fail(const char* what) {
    error_ = what;
    return false;
  }

  uint32_t pushText(const char* text, uint32_t length) {
    const auto offset = static_cast<uint32_t>(used_);
    if (length <= kCopyStep) std::memcpy(chars_ + used_, text, kCopyStep);
    else std::memcpy(chars_ + used_, text, length);
    used_ += length;
    return offset;
  }

  void pushFigure(double figure) {
    out_.nums_.push_back(figure);
    cells_[n_++] = DataTape::Cell{DataTape::Num, static_cast<uint32_t>(out_.nums_.size() - 1)};
  }

  // Interns a member name. The rows of a document name their members in the same order, so the name that followed
  // the previous name last time is tried first: one comparison instead of a hash and a look-up.
  void pushName(const char* text, uint32_t length) {
    if (length > kInternedLength) {
      cells_[n_++] = DataTape::Cell{(length << 4) | DataTape::Str, pushText(text, length)};
      previous_ = 0;
      return;
    }
    Follow& guess = follows_[previous_];
    if (guess.length == length && sameText(chars_ + guess.offset, text, length)) {
      cells_[n_++] = DataTape::Cell{(length << 4) | DataTape::Str, guess.offset};
      previous_ = guess.next;
      return;
    }
    const Name& found = intern(text, length);
    guess = {found.offset, length, found.ordinal + 1};
    previous_ = found.ordinal + 1;
    if (follows_.size() <= previous_) follows_.resize(previous_ + 1);
    cells_[n_++] = DataTape::Cell{(length << 4) | DataTape::Str, found.offset};
  }

  struct Name {
    uint32_t offset, length, hash, ordinal;
  };
  // The interned name of that text, stored at its first coming (open addressing over the strings written).
  const Name& intern(const char* text, uint32_t length) {
    const uint32_t hash = hashText({text, length});
    if ((names_ + 1) * 2 > table_.size()) regrow(table_, table_.size() * 2);
    const size_t mask = table_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Name& e = table_[i];
      if (e.length == UINT32_MAX) {
        e = {pushText(text, length), length, hash, names_++};
        return e;
      }
      if (e.hash == hash && e.length == length && sameText(chars_ + e.offset, text, length)) return e;
    }
  }

  DataTape& out_;
  std::string error_;
  DataTape::Cell* cells_ = nullptr;
  char* chars_ = nullptr;
  uint32_t n_ = 0;    // cells written
  size_t used_ = 0;  // string bytes written
  std::vector<Name> table_ = std::vector<Name>(64, Name{0, UINT32_MAX, 0, 0});
  uint32_t names_ = 0;
  // By the previous name's ordinal plus one (0: none yet, or one that was not interned), the name that came next.
  struct Follow {
    uint32_t offset = 0, length = UINT32_MAX, next = 0;
  };
  std::vector<Follow> follows_ = std::vector<Follow>(64);
  uint32_t previous_ = 0;
};

DataTape::ParseResult DataTape::parse(std::string_view text, bool padded) {
  ParseResult result;
  simdjson::padded_string copy;
  if (!padded) {
    copy = simdjson::padded_string(text);
    text = std::string_view(copy.data(), copy.size());
  }
  Reader kept(text.size());
  simdjson::dom::parser& reader = *kept;
  simdjson::dom::element root;
  if (auto error = reader.parse(text.data(), text.size(), false).get(root)) {
    // Integers past 64 bits are the one thing that reader refuses and JSON allows: those documents go through the
    // second reader, which reads such integers as figures.
    if (error == simdjson::NUMBER_ERROR) {
      std::string second;
      platform::Value doc = platform::parseJson(text, &second);
      if (!doc.is_discarded()) {
        result.tape = fromValue(doc);
        return result;
      }
    }
    result.error = describe(error);
    return result;
  }
  TapePtr tape(new DataTape);
  tape->takeSpareBuffers(text.size());
  TapeParser parser(*tape.get());
  if (!parser.build(reader.doc, text.size())) {
    result.error = parser.error();
    return result;
  }
  // Not shrunk: a parsed document lives only while its catalogue is built, and the catalogue copies what it keeps.
  result.tape = std::move(tape);
  return result;
}

}  // namespace dw
