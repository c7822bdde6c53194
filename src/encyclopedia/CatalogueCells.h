#pragma once
// What the item and the skill browsers keep of their page of cells: the pager and the search over the shown list,
// the selected entry, and each cell's id, tooltip, status text and catalogue row; and what tests and the staff tools
// read of it.
#include <array>
#include <string>
#include <vector>

#include "components/Pager.h"
#include "encyclopedia/SearchBox.h"
#include "platform/value/Value.h"

namespace dw {

template <int Cells>
class CatalogueCells {
 public:
  static constexpr int CELLS = Cells;

  std::string encyTagId() const { return m_selected; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  const std::vector<std::string>& shownList() const { return m_search.shown(); }
  bool isDescription() const { return m_search.description(); }
  // The id in a cell, "" for a hidden cell; the cell's status text ("Loading...", "No artwork"), "" once it shows
  // its icon or nothing; the tooltip it has shown.
  std::string cellId(int cell) const { return inRange(cell) ? m_cellIds[static_cast<size_t>(cell)] : ""; }
  std::string cellStatus(int cell) const { return inRange(cell) ? m_status[static_cast<size_t>(cell)] : ""; }
  std::string cellTooltip(int cell) const { return m_tooltips[static_cast<size_t>(cell)]; }

 protected:
  static bool inRange(int cell) { return cell >= 0 && cell < Cells; }

  Pager m_pager { Cells };
  SearchBox m_search { m_pager };
  std::string m_selected;
  std::array<std::string, Cells> m_cellIds, m_tooltips, m_status;
  std::array<platform::Value, Cells> m_rows;
};

}  // namespace dw
