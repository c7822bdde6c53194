/*
 * Helpers that give catalogues an id's text and sort number, and a computed figure its field form.
 */
#include "Storage/data/Catalogue.h"

#include <cmath>

namespace dw {

int32_t idNumber(std::string_view id) {
  size_t first = id.find('_');
  if (first == std::string_view::npos) return 0;
  // For "a_12_b" this leaves "12_b", and the cut at the next "_" leaves "12".
  std::string_view part = id.substr(first + 1);
  size_t second = part.find('_');
  if (second != std::string_view::npos) part = part.substr(0, second);
  return platform::parseInt(part);
}

Field figure(double value) {
  // The bound lies just below 2^53, so the cast fits and stays exact; NaN and infinities stay
  // doubles.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15)
    return Field(static_cast<int64_t>(value));
  return Field(value);
}

void sortByIdNumber(std::vector<std::string>& ids) {
  std::vector<std::pair<int32_t, std::string>> keyed;
  keyed.reserve(ids.size());
  // std::move is only a cast here, so idNumber still reads the whole text before the pair takes
  // it.
  for (auto& id : ids) keyed.emplace_back(idNumber(id), std::move(id));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = std::move(keyed[i].second);
}

std::string rowId(TapeView row, std::string_view key) { return idText(row.member(key)); }

std::string idText(TapeView id) {
  if (!id || id.isNull()) return {};
  if (id.isString()) return std::string(id.string());
  return Field::fromTape(id, nullptr).toString();
}

}  // namespace dw
