/*
 * Pairs a record list with a Pager that knows only its length. The choice is kept as an id and
 * looked up again on each chosen() call, so records may be edited in place.
 */
#include "components/MemberPager.h"

#include <cmath>
#include <optional>

#include "net/ServiceReply.h"

namespace dw {

void MemberPager::reset(platform::Value list) {
  // Anything but an array counts as an empty list.
  m_list = list.is_array() ? std::move(list) : platform::Value::array();
  m_pager.show(m_list.size());
  clear();
}

std::string MemberPager::label(std::string_view between) const {
  return std::to_string(page()) + std::string(between) + std::to_string(pages());
}

const platform::Value* MemberPager::at(int row) const {
  const std::optional<size_t> index = m_pager.row(row);
  return index ? &m_list[*index] : nullptr;
}

bool MemberPager::choose(int row) {
  const platform::Value* record = at(row);
  if (!record) return false;
  m_chosen = platform::at(*record, "char_id");
  return true;
}

int64_t MemberPager::chosenNumber() const {
  if (m_chosen.is_null()) return -1;
  const double n = platform::toNumber(m_chosen);
  // Casting NaN or infinity to an integer is undefined, so such ids give -1.
  return std::isfinite(n) ? static_cast<int64_t>(n) : -1;
}

const platform::Value* MemberPager::chosen() const {
  for (const platform::Value& m : m_list)
    if (service::sameId(platform::at(m, "char_id"), m_chosen)) return &m;
  return nullptr;
}

}  // namespace dw
