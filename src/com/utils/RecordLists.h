#pragma once
// The lists of a reply that hold one kind of entry each, read through the reply reader (com/amf/Reply.h): a list of
// records and a list of ids. The first entry of another kind refuses the whole reply with the reader's own words
// and ends the list there.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"

namespace dw::recordlists {

// The list `key` of at most `most` records, each read by `read(Figures& in, const Value& record)` into a T;
// `notRecord` is the refusal for an entry that is no record.
template <class T, class Read>
std::vector<T> records(Figures& f, std::string_view key, size_t most, std::string_view notRecord, Read read) {
  std::vector<T> out;
  for (const platform::Value& raw : f.list(key, most)) {
    if (!raw.is_object()) {
      f.refuse(notRecord);
      break;
    }
    Figures in = f.in(raw);
    out.push_back(read(in, raw));
  }
  return out;
}

// The list `key` of at most `most` ids (strings); `notId` is the refusal for an entry that is no string.
std::vector<std::string> ids(Figures& f, std::string_view key, size_t most, std::string_view notId);

}  // namespace dw::recordlists
