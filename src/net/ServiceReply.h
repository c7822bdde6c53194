#pragma once
// What the clan and crew clients share in reading their services' replies: the reply as a callback gets it, its
// fields, the refusal it carries, and records read with their ranges before they are kept whole.
//
// The services answer with a decoded JSON body (a record, or a text such as "ok"), the body as text when it is not
// JSON, or nothing with the failure. A record is kept as received once the figures a screen reads stand, so that the
// fields it does not read travel on unchanged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"

namespace dw::service {

using Value = platform::Value;
// A service reply as the callback gets it: the decoded body, or none with the failure.
using Result = std::optional<Value>;
using Error = std::optional<std::string>;
// The ranges of the figures both services' records hold.
namespace range {
// The names the clan and crew screens have always read these by.
// NOLINTBEGIN(readability-identifier-naming)
inline constexpr Range buildingLevel { "building level", 0, 3 };
inline constexpr Range stamina { "stamina", 0, 1000000 };
// Seconds left of a season or a boost: 0 or less means over.
inline constexpr Range seconds { "time", -dw::range::EXACT, dw::range::EXACT };
// NOLINTEND(readability-identifier-naming)
}  // namespace range

// Reads the figures of one record into the reading.
using FigureList = std::function<void(Figures&)>;

bool has(const Result& result, std::string_view key);
const Value& field(const Result& result, std::string_view key);
// The reply is the text (the service's "ok").
bool isText(const Result& result, std::string_view text);
// A notice text of a refusal: errorMessage, else "Error Code: " and statusCode; empty when the reply is neither.
std::string refusal(const Result& result);

// The records of a reply's list under key (missing or null: none; entries that are no record are passed over), each
// kept whole once its figures, read by figures, stand; the refusal of the first one that does not.
Typed<Value> readEntries(const Value& reply, std::string_view key, size_t most, const FigureList& figures);

// One record kept whole once its figures stand; no record is refused with an empty reason.
Typed<Value> readRecord(const Value& record, const FigureList& figures);

// The two records of a reply such as {clan, char} or {crew, char}, each read by its figures. A reply without both
// records is refused with an empty reason (the caller's "other reply" path), one whose figures do not stand with the
// reason.
struct RecordPair {
  Value first, second;
};
Typed<RecordPair> readPair(const Result& result, std::string_view first, const FigureList& firstFigures,
                           std::string_view second, const FigureList& secondFigures);

// Whether two ids name the same one: a number equals its decimal text; null or an empty text names none.
bool sameId(const Value& a, const Value& b);

}  // namespace dw::service
