#pragma once
// The dynamic value that server replies, game-data rows and socket payloads arrive as, with the coercions the game
// relies on everywhere. Look-ups are lenient: a missing key or a value of the wrong kind gives the default, never an
// exception.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Value = nlohmann::json;

// A shared null, returned by look-ups that find nothing.
const Value& nullValue();

// --- numbers -------------------------------------------------------------------------------------------------------

// Figure of a value: numbers as they are, booleans 0/1, null 0, text read as a decimal number (empty or blank text
// 0, anything else unreadable NaN), arrays and objects NaN.
double toNumber(const Value& v);
// Reads text as a figure the same way (leading and trailing blanks allowed, "0x" hexadecimal accepted).
double parseNumber(std::string_view text);

// Storing a figure in a whole number: the fraction is dropped toward zero and the result wraps at 32 bits
// (99999999999 becomes 1215752191); NaN and infinities give 0.
int32_t toInt(double figure);
int32_t toInt(const Value& v);
uint32_t toUint(double figure);

// Decimal text read as a whole number: empty or non-numeric text gives 0; "12abc" gives 12 (leading digits).
int32_t parseInt(std::string_view text);

// Rounding to the nearest whole figure with halves going up: 2.5 gives 3, -2.5 gives -2.
double roundHalfUp(double figure);
// Drops the fraction toward zero.
double cut(double figure);

// --- text ----------------------------------------------------------------------------------------------------------

// Text of a figure the way the game prints it: whole figures without a point ("3"), others in the shortest form
// that reads back the same ("0.1"), "NaN", "Infinity", exponent form from 1e21 up and below 1e-6.
std::string numberToString(double figure);
// Text of a value: strings as they are, numbers as above, booleans "true"/"false", null "null", otherwise its JSON.
std::string toString(const Value& v);
bool toBoolean(const Value& v);

// --- letting go ----------------------------------------------------------------------------------------------------

// Empties the arrays and objects of a value from the innermost out, leaving v an empty array or object (other values
// stay as they are). The JSON library lets go of a value that holds arrays or objects through a working list on the
// heap; a value emptied so needs none. Levels past the first 64 are left to the library's own way.
void emptyInnermostFirst(Value& v);

// --- lenient look-ups ----------------------------------------------------------------------------------------------

// The member under key, or null when v is not an object or lacks it.
const Value& at(const Value& v, std::string_view key);
// The element at index, or null.
const Value& at(const Value& v, size_t index);
bool has(const Value& v, std::string_view key);

double getNumber(const Value& v, std::string_view key, double fallback = 0);
int32_t getInt(const Value& v, std::string_view key, int32_t fallback = 0);
std::string getString(const Value& v, std::string_view key, std::string_view fallback = "");
bool getBool(const Value& v, std::string_view key, bool fallback = false);

// Parses JSON text without throwing; a parse error gives a discarded value (is_discarded()) and, if asked, the error.
// Text that nests arrays and objects deeper than 512 is refused the same way, before parsing (what reads a parsed
// value may recurse through it).
Value parseJson(std::string_view text, std::string* error = nullptr);

// Whether the arrays and objects of a JSON text nest deeper than maxDepth (strings are skipped; the text need not be
// valid): a reader of outside text asks before it parses.
bool jsonNestsDeeperThan(std::string_view text, size_t maxDepth);

}  // namespace platform
