#pragma once
// A list of member records shown a page at a time (on a Pager), with one of them chosen. The choice is kept by the
// record's character id (`char_id`): paging keeps it, a fresh list clears it. Pages count from 1; an empty list has
// one page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/Pager.h"
#include "platform/value/Value.h"

namespace dw {

class MemberPager {
 public:
  static constexpr int ROWS = 12;
  explicit MemberPager(int rows = ROWS) : m_pager(rows) {}

  // A fresh list (an array of records): page 1, nothing chosen.
  void reset(platform::Value list);
  const platform::Value& list() const { return m_list; }
  // The records to change in place (a role that a reply changed); the list stays the same length.
  platform::Value& list() { return m_list; }
  size_t size() const { return m_list.size(); }

  int rows() const { return m_pager.slots(); }
  int page() const { return m_pager.page(); }
  int pages() const { return m_pager.pages(); }
  // The page on as "page" + between + "pages".
  std::string label(std::string_view between) const;
  // One page on or back; false (nothing moved) on the last or the first page.
  bool next() { return m_pager.step(true); }
  bool previous() { return m_pager.step(false); }

  // The record at a row (0 to rows - 1) of the page on show, null past the list's end.
  const platform::Value* at(int row) const;
  // Chooses the record at a row of the page on show; past the list's end nothing changes and it says false.
  bool choose(int row);
  void clear() { m_chosen = platform::Value(); }
  // The chosen character id, null without a choice; as a number, -1 without one.
  const platform::Value& chosenId() const { return m_chosen; }
  int64_t chosenNumber() const;
  // The chosen record while the list holds it, else null.
  const platform::Value* chosen() const;

 private:
  Pager m_pager;
  platform::Value m_list = platform::Value::array();
  platform::Value m_chosen;
};

}  // namespace dw
