#pragma once
// The paged list of clans that the join-request screen shows six to a page (and the clan battle target list seven):
// the list on show and the full list set aside by the first server search, the page and the page count, the entry
// of each row, the look-up of an id in the loaded list, and the rows' texts. The screen that owns it draws the rows
// and sends the requests.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "com/amf/Reply.h"
#include "net/ClanData.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;

class ClanTable {
 public:
  using Value = platform::Value;
  // The most entries a list reply may bring.
  static constexpr size_t MOST = 10000;
  // What the lists' screens tell: a search sent on to the server, one that found nothing, an action without a
  // chosen clan.
  static constexpr std::string_view SEARCHING = "Searching in unlisted clan...";
  static constexpr std::string_view NOT_FOUND = "No clan are found with this ID";
  static constexpr std::string_view SELECT_FIRST = "Please select a clan first!";

  explicit ClanTable(int rows) : m_rows(rows) {}

  // Pages of a list: the count divided by the rows, rounded up (0 for an empty list).
  static int pageCount(size_t entries, int rows);
  // A typed search as a clan id: the text read as a number and cut to an integer; text that is not a number is 0.
  static int64_t searchNumber(std::string_view text);
  // The entries of a list reply's `clans` (missing or null: none) with their figures read, or the refusal.
  static Typed<Value> read(const Value& reply);
  // Writes an entry into a row: clan_id, clan_name, clan_reputation, and clan_members as members " / " maximum.
  static void fillRow(const platform::display::DisplayObjectPtr& row, const Value& entry);

  int rows() const { return m_rows; }
  // A new list on show, from page 1.
  void show(Value clans);
  // A list or search reply holding clans: its clans on show from page 1 (true); otherwise the player is told which
  // figure does not stand, and the list stays.
  bool take(main& shell, const service::Result& result);
  // A search's reply: the list on show before the first search set aside, the clans found on show and drawn, and
  // the player told NOT_FOUND when there are none.
  void takeFound(main& shell, const service::Result& result, const std::function<void()>& draw);
  // How the list's requests go (a search's uncovered): a refusal is told as a server error, a reply without clans as
  // a failure.
  static Screen::Serve request(bool cover = true);
  const Value& clans() const { return m_clans; }
  bool empty() const { return m_clans.empty(); }
  int page() const { return m_page; }
  int pages() const { return m_pages; }
  // The page text: page " / " pages.
  std::string pageText() const;
  // One page on or back; false when there is none.
  bool next();
  bool prev();
  void firstPage() {
    if (m_page > 1) m_page = 1;
  }
  // The index of the entry row r shows on this page, -1 when none.
  int entryAt(int row) const;
  // The index of the first loaded entry with this id, -1 when none.
  int find(int64_t id) const;
  // The first server search of the table's life sets the full list aside.
  void setAsideOnce();
  // The set-aside list back on show from page 1; false when there is none.
  bool restore();
  // Sets a flag of a loaded entry (the bleed marks of the battle list).
  void setFlag(size_t index, std::string_view key, bool value);
  void clear();

 private:
  int m_rows;
  Value m_clans = Value::array();
  Value m_setAside;
  bool m_firstSearch { true };
  int m_page { 0 }, m_pages { 0 };
};

}  // namespace dw
