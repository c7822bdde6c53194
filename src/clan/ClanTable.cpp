/*
 * Keeps a paged clan list and turns rows into entries and back, without drawing a screen or
 * sending a request itself. Replies pass through read() before show() puts them up from page 1, so
 * a refused reply leaves the old list standing. The first search result sets the full list aside,
 * and restore() brings it back.
 */
#include "clan/ClanTable.h"

#include <cmath>

#include "shell/Screen.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr Range MEMBERS { "member count", 0, 1000000 };
constexpr Range REPUTATION { "reputation", -range::EXACT, range::EXACT };

}  // namespace

// Adding rows - 1 rounds the division up: 13 entries at 6 rows give 18 / 6 = 3 pages, and none
// give 5 / 6 = 0.
int ClanTable::pageCount(size_t entries, int rows) {
  return rows > 0 ? static_cast<int>((entries + static_cast<size_t>(rows) - 1) / static_cast<size_t>(rows)) : 0;
}

// "12.9" becomes 12, and text that is no number becomes 0, which is then searched like any other
// id.
int64_t ClanTable::searchNumber(std::string_view text) {
  const double n = platform::toNumber(platform::Value(std::string(text)));
  return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0;
}

Typed<platform::Value> ClanTable::read(const Value& reply) {
  return service::readEntries(reply, "clans", MOST, [](Figures& e) {
    e.get("id", range::id);
    e.get("reputation", REPUTATION, 0);
    e.get("members", MEMBERS, 0);
    e.get("max_members", MEMBERS, 0);
  });
}

void ClanTable::fillRow(const platform::display::DisplayObjectPtr& row, const Value& entry) {
  auto whole = [&](std::string_view key) {
    const double n = platform::toNumber(platform::at(entry, key));
    return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0);
  };
  Screen::text(row, "clan_id", whole("id"));
  Screen::text(row, "clan_name", platform::getString(entry, "name"));
  Screen::text(row, "clan_reputation", whole("reputation"));
  Screen::text(row, "clan_members", whole("members") + " / " + whole("max_members"));
}

void ClanTable::show(Value clans) {
  m_clans = clans.is_array() ? std::move(clans) : Value::array();
  m_page = 1;
  m_pages = pageCount(m_clans.size(), m_rows);
}

bool ClanTable::take(main& shell, const service::Result& result) {
  const Typed<Value> clans = read(*result);
  if (!clans) {
    shell.showMessage(clans.refusal());
    return false;
  }
  show(*clans);
  return true;
}

void ClanTable::takeFound(main& shell, const service::Result& result, const std::function<void()>& draw) {
  // This must come before take(), which replaces the list that is to be kept.
  setAsideOnce();
  if (!take(shell, result)) return;
  draw();
  if (empty()) shell.getNotice(NOT_FOUND);
}

Screen::Serve ClanTable::request(bool cover) {
  return { .cover = cover, .prefix = "Server Error: ", .needs = "clans" };
}

std::string ClanTable::pageText() const { return std::to_string(m_page) + " / " + std::to_string(m_pages); }

bool ClanTable::next() {
  if (m_page >= m_pages) return false;
  ++m_page;
  return true;
}

bool ClanTable::prev() {
  if (m_page <= 1) return false;
  --m_page;
  return true;
}

// Row 3 of page 2 at 6 rows is index 3 + 6 = 9; with just 9 entries that is past the end and gives
// -1.
int ClanTable::entryAt(int row) const {
  if (row < 0 || row >= m_rows || m_page < 1) return -1;
  const size_t index = static_cast<size_t>(row) + static_cast<size_t>(m_page - 1) * static_cast<size_t>(m_rows);
  return index < m_clans.size() ? static_cast<int>(index) : -1;
}

int ClanTable::find(int64_t id) const {
  for (size_t i = 0; i < m_clans.size(); ++i) {
    const double entryId = platform::toNumber(platform::at(m_clans[i], "id"));
    // The last test keeps a fractional id such as 7.5 from matching 7.
    if (std::isfinite(entryId) && static_cast<int64_t>(entryId) == id && entryId == std::trunc(entryId))
      return static_cast<int>(i);
  }
  return -1;
}

void ClanTable::setAsideOnce() {
  if (!m_firstSearch) return;
  m_firstSearch = false;
  m_setAside = m_clans;
}

bool ClanTable::restore() {
  if (!m_setAside.is_array()) return false;
  // show() gets a copy, so the list can be restored again after later searches.
  show(m_setAside);
  return true;
}

void ClanTable::setFlag(size_t index, std::string_view key, bool value) {
  if (index < m_clans.size() && m_clans[index].is_object()) m_clans[index][std::string(key)] = value;
}

// The page numbers stay, but entryAt() gives -1 for every row once the list is empty.
void ClanTable::clear() {
  m_clans = Value::array();
  m_setAside = nullptr;
}

}  // namespace dw
