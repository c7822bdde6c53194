/*
 * Edits the comma-separated ownership lists as plain text. The functions that look up or change
 * entries split the text into entries, work on those, and join them back only when an existing
 * entry changed; a new id is put directly before the old text. No state is kept between calls, so
 * the caller's string is the only copy of the list.
 */
#include "Storage/OwnedList.h"

#include <algorithm>

#include "platform/value/Value.h"

namespace dw::OwnedList {

std::vector<std::string> split(std::string_view list) {
  std::vector<std::string> entries;
  // Without this test the loop would return one empty entry for an empty list.
  if (list.empty()) return entries;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    entries.emplace_back(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // The break comes after the piece is stored, so a trailing comma yields a last empty entry:
    // "a," gives "a" and "".
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return entries;
}

std::string join(const std::vector<std::string>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ',';
    out += entries[i];
  }
  return out;
}

// With no colon, find returns npos and substr takes the whole entry. The result points into the
// argument's text and must not outlive it.
std::string_view entryId(std::string_view entry) { return entry.substr(0, entry.find(':')); }

int32_t entryCount(std::string_view entry) {
  size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return 0;
  std::string_view rest = entry.substr(colon + 1);
  // Text after a second colon is ignored: "x:2:9" counts 2.
  return platform::toInt(platform::parseNumber(rest.substr(0, rest.find(':'))));
}

namespace {

std::string counted(std::string_view id, int32_t n) { return std::string(id) + ":" + std::to_string(n); }

// Index of the id's first entry, or -1.
int firstEntry(const std::vector<std::string>& entries, std::string_view id) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entryId(entries[i]) == id) return static_cast<int>(i);
  }
  return -1;
}

// An empty list takes the entry alone, since a comma here would leave an empty entry behind.
void putFront(std::string& list, std::string entry) { list = list.empty() ? std::move(entry) : entry + "," + list; }

}  // namespace

bool has(std::string_view list, std::string_view id) { return firstEntry(split(list), id) >= 0; }

int32_t countOf(std::string_view list, std::string_view id) {
  auto entries = split(list);
  int i = firstEntry(entries, id);
  return i < 0 ? 0 : entryCount(entries[i]);
}

// The entry is rebuilt from id and count, so anything after a second colon is lost: adding 3 to
// "x:2:9" gives "x:5".
void addCount(std::string& list, std::string_view id, int32_t n) {
  auto entries = split(list);
  int i = firstEntry(entries, id);
  if (i < 0) return putFront(list, counted(id, n));
  // Sums wrap at 32 bits like every whole number of the record.
  entries[i] = counted(id, platform::toInt(static_cast<double>(entryCount(entries[i])) + n));
  list = join(entries);
}

void setCount(std::string& list, std::string_view id, int32_t n) {
  auto entries = split(list);
  int i = firstEntry(entries, id);
  if (i < 0) return putFront(list, counted(id, n));
  entries[i] = counted(id, n);
  list = join(entries);
}

void removeCount(std::string& list, std::string_view id, int32_t n) {
  auto entries = split(list);
  int i = firstEntry(entries, id);
  if (i < 0) return;
  // The difference is taken in double, where two 32-bit values subtract exactly, so no int
  // overflow occurs before toInt.
  entries[i] = counted(id, platform::toInt(static_cast<double>(entryCount(entries[i])) - n));
  // The sweep covers the whole list, not just this id: taking 1 of a from "a:3,b,c:0" leaves
  // "a:2", because b has no count. Plain lists therefore must not be passed here.
  std::erase_if(entries, [](const std::string& e) { return entryCount(e) <= 0; });
  list = join(entries);
}

void addFront(std::string& list, std::string_view id) {
  auto entries = split(list);
  // Whole entries are compared here, not ids, so "x:2" does not stop "x" from being added.
  if (std::find(entries.begin(), entries.end(), id) != entries.end()) return;
  putFront(list, std::string(id));
}

void removeAll(std::string& list, std::string_view id) {
  auto entries = split(list);
  if (std::erase(entries, id) > 0) list = join(entries);
}

void dropEmpty(std::string& list) {
  auto entries = split(list);
  if (std::erase(entries, std::string()) > 0) list = join(entries);
}

std::string withGender(std::string_view id, int32_t genderDigit) {
  std::string out(id);
  size_t at = out.find("%s");
  // The npos test is needed because replace throws on a position past the end. "hair_3_%s" with
  // digit 1 becomes "hair_3_1".
  if (at != std::string::npos) out.replace(at, 2, std::to_string(genderDigit));
  return out;
}

}  // namespace dw::OwnedList
