#pragma once
// The text lists in which the player record keeps what a character owns, as the server sends them:
//   counted list   "material_790:2,material_12:1"   (id ":" count)
//   plain list     "hair_3_%s,hair_1_0"              (ids)
//   levelled list  "skill_1003:2,skill_1010:1"      (skill id ":" level)
// "" is the empty list; entries are joined by "," with no space. New entries go to the front, existing ones keep
// their places. An entry belongs to an id when the text before its first ":" is exactly the id: "ani_2" is not
// "ani_20", and "wpn_1" does not match "wpn_11:3".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw::OwnedList {

// The entries of a list; "" gives none (an entry that is itself empty, as in "a,,b", is kept).
std::vector<std::string> split(std::string_view list);
std::string join(const std::vector<std::string>& entries);

// The id of an entry: its text before the first ":" (the whole entry when it has none).
std::string_view entryId(std::string_view entry);
// The count of an entry: its text between the first and the second ":" read as a whole number; an entry without a
// count, or with one that is not a number, counts 0.
int32_t entryCount(std::string_view entry);

// Whether some entry belongs to the id (plain entries and counted entries alike).
bool has(std::string_view list, std::string_view id);
// The count of the id's first entry; 0 when the list has none.
int32_t countOf(std::string_view list, std::string_view id);

// Counted lists. addCount grows the id's first entry by n, or puts "id:n" at the front; setCount makes the count n.
// Neither ever drops an entry, whatever n is.
void addCount(std::string& list, std::string_view id, int32_t n);
void setCount(std::string& list, std::string_view id, int32_t n);
// Lowers the id's first entry by n and then drops every entry whose count is 0 or below (or missing). A list
// without an entry for the id is left as it is.
void removeCount(std::string& list, std::string_view id, int32_t n);

// Plain lists. addFront puts the id at the front unless an entry equals it; removeAll drops every entry equal to it.
void addFront(std::string& list, std::string_view id);
void removeAll(std::string& list, std::string_view id);
// Drops the empty entries.
void dropEmpty(std::string& list);

// Replaces the first "%s" of an id with the gender digit.
std::string withGender(std::string_view id, int32_t genderDigit);

}  // namespace dw::OwnedList
