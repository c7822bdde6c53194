#include "Storage/data/DataTape.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>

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
// A hash of a short text, eight bytes at a step; the last few bytes are read as overlapping words.
uint32_t hashText(std::string_view text) {
  const char* p = text.data();
  const size_t size = text.size();
  auto load64 = [](const char* at) {
    uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  };
  auto load32 = [](const char* at) {
    uint32_t w;
    std::memcpy(&w, at, 4);
    return uint64_t(w);
  };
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
}  // namespace

uint32_t DataTape::intern(std::string_view text) {
  uint32_t hash = hashText(text);
  if (interned_.empty() || (internedCount_ + 1) * 2 > interned_.size()) {
    constexpr Interned kFree{0, UINT32_MAX, 0};
    std::vector<Interned> grown(std::max<size_t>(64, interned_.size() * 2), kFree);
    for (const auto& e : interned_) {
      if (e.length == UINT32_MAX) continue;
      size_t i = e.hash & (grown.size() - 1);
      while (grown[i].length != UINT32_MAX) i = (i + 1) & (grown.size() - 1);
      grown[i] = e;
    }
    interned_.swap(grown);
  }
  size_t mask = interned_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Interned& e = interned_[i];
    if (e.length == UINT32_MAX) {  // a free slot
      e = {static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(text.size()), hash};
      chars_.append(text);
      ++internedCount_;
      return e.offset;
    }
    if (e.hash == hash && e.length == text.size() && std::memcmp(chars_.data() + e.offset, text.data(), text.size()) == 0)
      return e.offset;
  }
}

uint32_t DataTape::pushString(std::string_view text, bool intern) {
  uint32_t offset;
  if (intern && text.size() <= 64) {
    offset = this->intern(text);
  } else {
    offset = static_cast<uint32_t>(chars_.size());
    chars_.append(text);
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

class TapeParser {
 public:
  TapeParser(std::string_view text, DataTape& out) : p_(text.data()), end_(text.data() + text.size()), begin_(p_), out_(out) {}

  bool run() {
    skipBlanks();
    if (!value(0)) return false;
    skipBlanks();
    if (p_ != end_) return fail("unexpected text after the document");
    return true;
  }
  std::string error() const { return error_ + " at offset " + std::to_string(errorAt_); }

 private:
  static constexpr int kMaxDepth = 512;

  bool fail(const char* what) {
    if (error_.empty()) {
      error_ = what;
      errorAt_ = static_cast<size_t>(p_ - begin_);
    }
    return false;
  }
  void skipBlanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool literal(const char* word, size_t n) {
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return fail("invalid literal");
    p_ += n;
    return true;
  }

  bool value(int depth) {
    if (p_ == end_) return fail("unexpected end of text");
    switch (*p_) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': {
        ++p_;
        std::string_view text;
        if (!string(text)) return false;
        if (text.size() > DataTape::kMaxCount) return fail("string too long");
        out_.pushString(text, false);
        return true;
      }
      case 't': if (!literal("true", 4)) return false; out_.push(DataTape::True, 0, 0); return true;
      case 'f': if (!literal("false", 5)) return false; out_.push(DataTape::False, 0, 0); return true;
      case 'n': if (!literal("null", 4)) return false; out_.push(DataTape::Null, 0, 0); return true;
      default: return number();
    }
  }

  bool object(int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    ++p_;
    uint32_t at = out_.push(DataTape::Obj, 0, 0);
    uint32_t n = 0;
    skipBlanks();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        skipBlanks();
        if (p_ == end_ || *p_ != '"') return fail("expected a member name");
        ++p_;
        std::string_view name;
        if (!string(name)) return false;
        out_.pushString(name, true);
        skipBlanks();
        if (p_ == end_ || *p_ != ':') return fail("expected ':'");
        ++p_;
        skipBlanks();
        if (!value(depth)) return false;
        ++n;
        skipBlanks();
        if (p_ < end_ && *p_ == ',') { ++p_; continue; }
        if (p_ < end_ && *p_ == '}') { ++p_; break; }
        return fail("expected ',' or '}'");
      }
    }
    if (n > DataTape::kMaxCount) return fail("object too large");
    out_.cells_[at] = DataTape::Cell{(n << 4) | DataTape::Obj, out_.size() - at - 1};
    return true;
  }

  bool array(int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    ++p_;
    uint32_t at = out_.push(DataTape::Arr, 0, 0);
    uint32_t n = 0;
    skipBlanks();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
    } else {
      for (;;) {
        skipBlanks();
        if (!value(depth)) return false;
        ++n;
        skipBlanks();
        if (p_ < end_ && *p_ == ',') { ++p_; continue; }
        if (p_ < end_ && *p_ == ']') { ++p_; break; }
        return fail("expected ',' or ']'");
      }
    }
    if (n > DataTape::kMaxCount) return fail("array too large");
    out_.cells_[at] = DataTape::Cell{(n << 4) | DataTape::Arr, out_.size() - at - 1};
    return true;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool hex4(uint32_t& out) {
    if (end_ - p_ < 4) return fail("short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex(p_[i]);
      if (h < 0) return fail("bad \\u escape");
      out = out * 16 + static_cast<uint32_t>(h);
    }
    p_ += 4;
    return true;
  }
  void utf8(uint32_t cp) {
    if (cp < 0x80) {
      scratch_ += static_cast<char>(cp);
    } else if (cp < 0x800) {
      scratch_ += static_cast<char>(0xC0 | (cp >> 6));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      scratch_ += static_cast<char>(0xE0 | (cp >> 12));
      scratch_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      scratch_ += static_cast<char>(0xF0 | (cp >> 18));
      scratch_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      scratch_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      scratch_ += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // One UTF-8 sequence starting at p_ (a byte of 0x80 or more); steps over it when valid.
  bool utf8Sequence() {
    auto b0 = static_cast<unsigned char>(*p_);
    int n;
    uint32_t cp, min;
    if (b0 >= 0xC2 && b0 <= 0xDF) { n = 1; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 2; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 3; cp = b0 & 0x07; min = 0x10000; }
    else return fail("invalid UTF-8");
    if (end_ - p_ <= n) return fail("invalid UTF-8");
    for (int i = 1; i <= n; ++i) {
      auto b = static_cast<unsigned char>(p_[i]);
      if ((b & 0xC0) != 0x80) return fail("invalid UTF-8");
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("invalid UTF-8");
    p_ += n + 1;
    return true;
  }

  // Steps over bytes that a string holds as they are: not a quote, a backslash, a control character or the start of
  // a multi-byte sequence. Eight bytes at a time: a byte is flagged by the usual has-zero-byte test on the word (the
  // lowest flag is exact, which is the one used).
  void skipPlain() {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    while (end_ - p_ >= 8) {
      uint64_t v;
      std::memcpy(&v, p_, 8);
      uint64_t flagged = zeroByte(v ^ (kOnes * '"')) | zeroByte(v ^ (kOnes * '\\')) |
                         ((v - kOnes * 0x20) & ~v & kHighs) | (v & kHighs);
      if (flagged) {
        p_ += std::countr_zero(flagged) / 8;
        return;
      }
      p_ += 8;
    }
    while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
           static_cast<unsigned char>(*p_) < 0x80)
      ++p_;
  }

  // Reads a string body after its opening quote. `text` is the body as it stands in the input when it has no escape,
  // else the decoded body in scratch_; either stays valid until the next string is read.
  bool string(std::string_view& text) {
    const char* start = p_;
    bool escaped = false;  // from the first escape on, the body so far is in scratch_
    for (;;) {
      const char* run = p_;
      skipPlain();
      if (escaped) scratch_.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return fail("unterminated string");
      char c = *p_;
      if (c == '"') {
        text = escaped ? std::string_view(scratch_) : std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
      if (static_cast<unsigned char>(c) >= 0x80) {
        const char* sequence = p_;
        if (!utf8Sequence()) return false;
        if (escaped) scratch_.append(sequence, static_cast<size_t>(p_ - sequence));
        continue;
      }
      if (!escaped) {
        scratch_.assign(start, static_cast<size_t>(p_ - start));
        escaped = true;
      }
      ++p_;  // backslash
      if (p_ == end_) return fail("unterminated string");
      switch (*p_++) {
        case '"': scratch_ += '"'; break;
        case '\\': scratch_ += '\\'; break;
        case '/': scratch_ += '/'; break;
        case 'b': scratch_ += '\b'; break;
        case 'f': scratch_ += '\f'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone surrogate");
            p_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("lone surrogate");
          }
          utf8(cp);
          break;
        }
        default: --p_; return fail("bad escape");
      }
    }
  }

  bool number() {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ == end_) return fail("invalid number");
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      return fail("invalid value");
    }
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      ++p_;
      const char* digits = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      if (p_ == digits) return fail("invalid number");
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      const char* digits = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      if (p_ == digits) return fail("invalid number");
    }
    if (integral) {
      int64_t v;
      auto [ptr, ec] = std::from_chars(start, p_, v);
      if (ec == std::errc() && ptr == p_) {
        out_.pushInteger(v);
        return true;
      }
    }
    double d;
    auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ec == std::errc::result_out_of_range) {
      d = std::strtod(std::string(start, p_).c_str(), nullptr);
      if (!std::isfinite(d)) return fail("number out of range");
    } else if (ec != std::errc() || ptr != p_) {
      return fail("invalid number");
    }
    out_.pushNumber(d);
    return true;
  }

  const char* p_;
  const char* end_;
  const char* begin_;
  DataTape& out_;
  std::string scratch_;
  std::string error_;
  size_t errorAt_ = 0;
};

DataTape::ParseResult DataTape::parse(std::string_view text) {
  ParseResult result;
  TapePtr tape(new DataTape);
  // A row of game data takes about one cell per 12 bytes of text.
  tape->cells_.reserve(text.size() / 12 + 16);
  tape->chars_.reserve(text.size() / 3 + 16);
  TapeParser parser(text, *tape.get());
  if (!parser.run()) {
    result.error = parser.error();
    return result;
  }
  tape->shrink();
  result.tape = std::move(tape);
  return result;
}

}  // namespace dw
