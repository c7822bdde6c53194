/*
 * Lists clans by page and sends a join request for the chosen one. Replies go through m_table,
 * which holds the entries and the page; displayClans then draws the page it reports into the six
 * row clips. A click stores the row's id and a selection index, and onRequestReq needs both to be
 * non-negative. A search looks in the loaded entries first and asks the server only when the id is
 * not among them.
 */
#include "clan/ClanRequest.h"

#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(ClanRequest::NAME, ClanRequest);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "panel.clan_0", Screen::Clip, Screen::REQUIRED },
  { "panel.clan_1", Screen::Clip, Screen::REQUIRED },
  { "panel.clan_2", Screen::Clip, Screen::REQUIRED },
  { "panel.clan_3", Screen::Clip, Screen::REQUIRED },
  { "panel.clan_4", Screen::Clip, Screen::REQUIRED },
  { "panel.clan_5", Screen::Clip, Screen::REQUIRED },
  { "panel.txt_page", Screen::Text, Screen::REQUIRED },
  { "panel.txt_search", Screen::Text, Screen::REQUIRED },
  { "panel.btn_request", Screen::Object, Screen::REQUIRED },
  { "panel.btn_search", Screen::Object, Screen::REQUIRED },
  { "panel.btn_close", Screen::Object, Screen::REQUIRED },
  { "panel.btn_next", Screen::Object, Screen::REQUIRED },
  { "panel.btn_prev", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanRequest::NAME, PARTS);

}  // namespace

// The rows are hidden before the list is asked for, so no unfilled row shows while the reply is
// awaited; the page text reads "0 / 0" until then.
ClanRequest::ClanRequest(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  wire("panel.btn_search", [this] { onSearch(); });
  wire("panel.btn_next", [this] {
    if (m_table.next()) displayClans();
  });
  wire("panel.btn_prev", [this] {
    if (m_table.prev()) displayClans();
  });
  wire("panel.btn_request", [this] { onRequestReq(); });
  wire("panel.btn_close", [this] { close(); });
  for (int r = 0; r < ROWS; ++r) wire(row(r), [this, r] { onSelectClan(r); });
  hideRows();
  part<TextField>("panel.txt_page")->setText(m_table.pageText());
  getClanTable();
}

void ClanRequest::hideRows() {
  for (int r = 0; r < ROWS; ++r) {
    auto clip = part<MovieClip>(row(r));
    clip->setVisible(false);
    clip->gotoAndStop(1);
  }
}

void ClanRequest::getClanTable() {
  serve(
      Clan::request(&Clan::getClansForRequest),
      [this](const service::Result& r) {
        if (m_table.take(shell(), r)) displayClans();
      },
      ClanTable::request());
}

void ClanRequest::displayClans() {
  part<TextField>("panel.txt_page")->setText(m_table.pageText());
  hideRows();
  // m_selectedClanId keeps its old id here, so the -1 index alone stops a request for a row that
  // is no longer shown.
  m_selectedIndex = -1;
  for (int r = 0; r < ROWS; ++r) {
    const int entry = m_table.entryAt(r);
    if (entry < 0) continue;
    auto clip = part<MovieClip>(row(r));
    ClanTable::fillRow(clip, m_table.clans()[static_cast<size_t>(entry)]);
    clip->setVisible(true);
  }
}

// The id comes from the row's text, not from the table, so it also holds for a search hit drawn
// alone in row 0. The old slot goes back to frame 1 first, so clicking the same row twice leaves
// it on frame 2. Row 3 on page 2 gives index 3 + 1 * 6 = 9.
void ClanRequest::onSelectClan(int r) {
  if (m_selectedSlot >= 0) part<MovieClip>(row(m_selectedSlot))->gotoAndStop(1);
  auto clip = part<MovieClip>(row(r));
  auto id = clip->getChild<TextField>("clan_id");
  m_selectedClanId = id ? platform::parseInt(id->text()) : -1;
  m_selectedSlot = r;
  m_selectedIndex = r + (m_table.page() - 1) * ROWS;
  clip->gotoAndStop(2);
}

void ClanRequest::onSearch() {
  const std::string text = part<TextField>("panel.txt_search")->text();
  // With nothing set aside, restore() changes nothing and the current page is simply drawn again.
  if (text.empty()) {
    m_table.restore();
    return displayClans();
  }
  const int64_t id = ClanTable::searchNumber(text);
  const int found = m_table.find(id);
  // A loaded hit is drawn without touching the table, so an empty search brings the page back.
  if (found >= 0) {
    hideRows();
    m_selectedIndex = -1;
    part<TextField>("panel.txt_page")->setText("1 / 1");
    auto clip = part<MovieClip>(row(0));
    ClanTable::fillRow(clip, m_table.clans()[static_cast<size_t>(found)]);
    clip->setVisible(true);
    return;
  }
  m_table.firstPage();
  displayClans();
  shell().showMessage(ClanTable::SEARCHING);
  serve(
      Clan::request(&Clan::searchClansForRequest, std::to_string(id)),
      [this](const service::Result& r) { m_table.takeFound(shell(), r, [this] { displayClans(); }); },
      ClanTable::request(false));
}

void ClanRequest::onRequestReq() {
  if (m_selectedIndex < 0 || m_selectedClanId < 0) return shell().getNotice(ClanTable::SELECT_FIRST);
  serve(Clan::request(&Clan::sendRequestToClan, m_selectedClanId),
        [this](const service::Result& r) { onRequestToClanRes(r); },
        { .prefix = "Error: ", .needs = "result", .single = true });
}

void ClanRequest::onRequestToClanRes(const service::Result& result) {
  hideRows();
  getClanTable();
  shell().getNotice(platform::toString(service::field(result, "result")));
  m_selectedIndex = -1;
}

void ClanRequest::close() {
  // Keeps the screen alive until destroy() has run, even if loadPanel lets go of it.
  auto self = shared_from_this();
  m_table.clear();
  shell().loadPanel("Panels.ClanCreate");
  destroy();
}

void ClanRequest::teardown() { m_table.clear(); }

}  // namespace dw
