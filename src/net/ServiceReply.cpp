/*
 * Looks into decoded service replies, words their refusals and checks records before they are
 * kept. The record readers run the caller's figure list over a record inside Reply::read and then
 * hand back the record itself, not the figures. has() and field() accept an empty result, so the
 * functions built on them need no test of their own.
 */
#include "net/ServiceReply.h"

#include <cmath>

namespace dw::service {

bool has(const Result& result, std::string_view key) { return result && platform::has(*result, key); }

// The reference points into the result or to the shared null value, so the result must outlive its
// use.
const Value& field(const Result& result, std::string_view key) {
  return result ? platform::at(*result, key) : platform::nullValue();
}

bool isText(const Result& result, std::string_view text) {
  return result && result->is_string() && result->get<std::string>() == text;
}

std::string refusal(const Result& result) {
  // errorMessage wins when both are there; a statusCode of 403 alone gives "Error Code: 403".
  if (has(result, "errorMessage")) return platform::toString(field(result, "errorMessage"));
  if (has(result, "statusCode")) return "Error Code: " + platform::toString(field(result, "statusCode"));
  return "";
}

Typed<Value> readEntries(const Value& reply, std::string_view key, size_t most, const FigureList& figures) {
  return Reply(reply).read([&](Figures& f) {
    Value out = Value::array();
    for (const Value& entry : f.list(key, most)) {
      if (!entry.is_object()) continue;
      Figures e = f.in(entry);
      figures(e);
      out.push_back(entry);
    }
    return out;
  });
}

Typed<Value> readRecord(const Value& record, const FigureList& figures) {
  if (!record.is_object()) return Typed<Value>::refused("");
  return Reply(record).read([&](Figures& f) {
    figures(f);
    return record;
  });
}

Typed<RecordPair> readPair(const Result& result, std::string_view first, const FigureList& firstFigures,
                           std::string_view second, const FigureList& secondFigures) {
  // This also catches an empty result, for which field() gives null, so *result below has a value.
  if (!field(result, first).is_object() || !field(result, second).is_object()) return Typed<RecordPair>::refused("");
  return Reply(*result).read([&](Figures& f) {
    const Value& a = field(result, first);
    const Value& b = field(result, second);
    Figures fa = f.in(a);
    firstFigures(fa);
    Figures fb = f.in(b);
    secondFigures(fb);
    return RecordPair { a, b };
  });
}

bool sameId(const Value& a, const Value& b) {
  auto none = [](const Value& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); };
  // Tested first, or two missing ids would match through their equal texts.
  if (none(a) || none(b)) return false;
  const double x = platform::toNumber(a), y = platform::toNumber(b);
  // 12 and "12" meet here as numbers; if either side is not a finite number, the texts decide.
  if (std::isfinite(x) && std::isfinite(y)) return x == y;
  return platform::toString(a) == platform::toString(b);
}

}  // namespace dw::service
