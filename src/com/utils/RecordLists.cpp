/*
 * Copies string ids out of a reply's list; after a refusal the ids already gathered are still
 * returned, not an empty vector.
 */
#include "com/utils/RecordLists.h"

namespace dw::recordlists {

std::vector<std::string> ids(Figures& f, std::string_view key, size_t most, std::string_view notId) {
  std::vector<std::string> out;
  for (const platform::Value& id : f.list(key, most)) {
    if (!id.is_string()) {
      f.refuse(notId);
      break;
    }
    out.push_back(id.get<std::string>());
  }
  return out;
}

}  // namespace dw::recordlists
