#include "components/MemberPager.h"

#include <cmath>

#include "net/ServiceReply.h"

namespace dw {

void MemberPager::reset(platform::Value list) {
  m_list = list.is_array() ? std::move(list) : platform::Value::array();
  m_page = 1;
  clear();
}

int MemberPager::pages() const {
  const size_t rows = static_cast<size_t>(m_rows);
  const size_t count = (m_list.size() + rows - 1) / rows;
  return count < 1 ? 1 : static_cast<int>(count);
}

std::string MemberPager::label(std::string_view between) const {
  return std::to_string(m_page) + std::string(between) + std::to_string(pages());
}

bool MemberPager::next() {
  if (m_page >= pages()) return false;
  ++m_page;
  return true;
}

bool MemberPager::previous() {
  if (m_page <= 1) return false;
  --m_page;
  return true;
}

const platform::Value* MemberPager::at(int row) const {
  if (row < 0 || row >= m_rows) return nullptr;
  const size_t index = static_cast<size_t>(m_page - 1) * static_cast<size_t>(m_rows) + static_cast<size_t>(row);
  return index < m_list.size() ? &m_list[index] : nullptr;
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
  return std::isfinite(n) ? static_cast<int64_t>(n) : -1;
}

const platform::Value* MemberPager::chosen() const {
  for (const platform::Value& m : m_list)
    if (service::sameId(platform::at(m, "char_id"), m_chosen)) return &m;
  return nullptr;
}

}  // namespace dw
