/*
 * Lists players the host can invite, ten to a page, and sends the invitation for the row clicked.
 * ask() sends the current query; onLobbyList() takes the answer, replaces m_rows and calls
 * drawPage(), which fills the row clips and requests the presence of the players on them.
 * onPresence() stores those statuses and redraws only the marks and buttons. m_visible links the
 * two halves: it records which entry of m_rows each clip shows, and drawState() and invite() both
 * read it.
 */
#include "pvp/InvitePopup.h"

#include <algorithm>
#include <cctype>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "pvp/BattleRoom.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "shell/main.h"

namespace dw {

namespace {

// A text of the answer: "" for none, the text of a figure otherwise.
std::string textOf(const Value& v) { return v.is_null() ? std::string() : platform::toString(v); }

// A head field, or its default when missing or empty.
std::string headField(const Value& sets, const char* key, const char* fallback) {
  const std::string v = textOf(platform::at(sets, key));
  return v.empty() ? fallback : v;
}

}  // namespace

InvitePopup::InvitePopup(Screen& lobby, std::shared_ptr<DisplayObjectContainer> art, BattleRoom* owner)
    : View(lobby), m_art(std::move(art)), m_owner(owner), m_visible(ROWS_PER_PAGE, -1) {
  if (m_art) m_art->setVisible(false);
  // Clicks only: the popup's buttons keep the cursor the art gives them.
  auto wire = [this](const std::string& path, std::function<void()> f) {
    if (auto target = at(path))
      events().addListener(target, EventHandler::CLICK, guard([f = std::move(f)](Event&) { f(); }));
  };
  wire("btn_close", [this] { close(); });
  wire("btn_prev", [this] { page(-1); });
  wire("btn_next", [this] { page(1); });
  wire("btn_search", [this] { search(); });
  wire("btn_clearSearch", [this] { clearSearch(); });
  wire("btn_refresh", [this] { ask(); });
  for (int r = 0; r < ROWS_PER_PAGE; ++r) {
    // The handler is bound to the row number, not to a player; invite() looks up at click time who
    // stands in that row.
    wire(rowPath(r, "btn_invite"), [this, r] { invite(r); });
    if (auto row = at(rowPath(r))) row->setVisible(false);
  }
}

InvitePopup::~InvitePopup() { destroy(); }

DisplayObjectPtr InvitePopup::at(std::string_view path) const { return m_art ? m_art->getChildByPath(path) : nullptr; }

std::string InvitePopup::rowPath(int row, std::string_view part) const {
  std::string path = "friend_" + std::to_string(row);
  if (!part.empty()) path += "." + std::string(part);
  return path;
}

bool InvitePopup::isOpen() const { return !destroyed() && m_art && m_art->visible(); }

// A player no answer has mentioned yet counts as offline, so the row shows neither a mark nor an
// invite button.
std::string InvitePopup::statusOf(int64_t id) const {
  auto it = m_presence.find(id);
  return it == m_presence.end() ? std::string("offline") : it->second;
}

// Trimming comes first, so leading blanks do not use up the limit. For "  Ann " begin stops at 2
// and end at 5, which gives "Ann"; blanks alone give "", which search() turns down.
std::string InvitePopup::queryOf(std::string_view typed) {
  size_t begin = 0, end = typed.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(typed[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(typed[end - 1]))) --end;
  return std::string(typed.substr(begin, std::min(end - begin, QUERY_LIMIT)));
}

// --- asking --------------------------------------------------------------------------------------------------------

void InvitePopup::open() {
  if (destroyed() || !m_art) return;
  // Shown before asking, because drawPage() does nothing while the popup is hidden.
  m_art->setVisible(true);
  if (auto field = std::dynamic_pointer_cast<TextField>(at("txt_search"))) field->setText("");
  m_query.clear();
  ask();
}

void InvitePopup::close() {
  if (m_art) m_art->setVisible(false);
}

// Sends m_query, not the text in the field, so the refresh button repeats the search in force and
// ignores words typed but not yet searched for.
void InvitePopup::ask() {
  if (destroyed()) return;
  PvPSocket::getInstance()->emit(pvp::event::ROOM_LOBBY_LIST, { Value { { "query", m_query } } });
}

void InvitePopup::search() {
  auto field = std::dynamic_pointer_cast<TextField>(at("txt_search"));
  const std::string query = queryOf(field ? field->text() : "");
  // An empty search leaves m_query and the list on show as they were.
  if (query.empty()) return shell().showMessage(EMPTY_SEARCH);
  // Stored before the request goes out, since onLobbyList() compares the answer's query with it.
  m_query = query;
  ask();
}

void InvitePopup::clearSearch() {
  if (auto field = std::dynamic_pointer_cast<TextField>(at("txt_search"))) field->setText("");
  m_query.clear();
  ask();
}

// --- answers -------------------------------------------------------------------------------------------------------

void InvitePopup::onLobbyList(const Value& payload) {
  if (destroyed() || !payload.is_object()) return;
  // After a search for "ann" and then "bob", a late answer for "ann" stops here. A missing query
  // reads as "", which matches the unfiltered list, and a numeric one is compared as text.
  if (textOf(platform::at(payload, "query")) != m_query) return;
  const Value& players = platform::at(payload, "players");
  Figures f(payload);
  // Rows and statuses gather in locals until every figure has been read, so a refused answer
  // leaves the old list and presence whole.
  std::vector<Row> rows;
  std::vector<std::pair<int64_t, std::string>> statuses;
  if (players.is_array())
    for (const Value& entry : players) {
      const Value& id = platform::at(entry, "id");
      // An entry without an id is passed over and does not cause the whole answer to be refused.
      if (id.is_null()) continue;
      Row row;
      row.id = f.of(id, "player id", range::id);
      row.name = textOf(platform::at(entry, "name"));
      if (!platform::at(entry, "level").is_null())
        row.level = f.of(platform::at(entry, "level"), "level", range::level);
      const Value& sets = platform::at(entry, "sets");
      // Looks without a hairstyle are not kept, and drawHead() then leaves the holder empty.
      if (sets.is_object() && !platform::at(sets, "hairstyle").is_null()) row.sets = sets;
      statuses.emplace_back(row.id, textOf(platform::at(entry, "status")));
      rows.push_back(std::move(row));
    }
  if (!f.ok()) return shell().showMessage(f.refusal());
  // Merged into the map, so statuses of players outside this answer stay known.
  for (auto& [id, status] : statuses) m_presence[id] = status;
  // An empty list is reported only after a search; without a query it is simply drawn empty.
  if (rows.empty() && !m_query.empty()) shell().showMessage(NOBODY);
  m_rows = std::move(rows);
  m_pager.show(m_rows.size());
  drawPage();
}

void InvitePopup::onPresence(const Value& payload) {
  if (destroyed() || !payload.is_object()) return;
  const Value& presence = platform::at(payload, "presence");
  if (!presence.is_array()) return;
  Figures f(payload);
  std::vector<std::pair<int64_t, std::string>> statuses;
  for (const Value& entry : presence) {
    const Value& id = platform::at(entry, "id");
    if (id.is_null()) continue;
    statuses.emplace_back(f.of(id, "player id", range::id), textOf(platform::at(entry, "status")));
  }
  if (!f.ok()) return shell().showMessage(f.refusal());
  for (auto& [id, status] : statuses) m_presence[id] = status;
  // Uses refresh() and not drawPage(), which would request presence again and so start an endless
  // round of requests and answers.
  refresh();
}

// --- drawing -------------------------------------------------------------------------------------------------------

void InvitePopup::drawPage() {
  if (!isOpen()) return;
  // The outfits belong to the heads of the page before and are released before new ones are made.
  for (auto& outfit : m_rowOutfits) outfit->destroy();
  m_rowOutfits.clear();
  std::vector<int64_t> ids;
  for (int r = 0; r < ROWS_PER_PAGE; ++r) {
    const std::optional<size_t> index = m_pager.row(r);
    auto row = at(rowPath(r));
    if (!index) {
      if (row) row->setVisible(false);
      drawHead(r, nullptr);
      // -1 makes drawState() and invite() pass over this row.
      m_visible[static_cast<size_t>(r)] = -1;
      continue;
    }
    const Row& data = m_rows[*index];
    if (row) row->setVisible(true);
    if (auto name = std::dynamic_pointer_cast<TextField>(at(rowPath(r, "txt_name"))))
      name->setHtmlText(Character::colorifyText(Value(data.id), data.name, name));
    if (auto level = std::dynamic_pointer_cast<TextField>(at(rowPath(r, "txt_lvl")))) {
      level->setVisible(data.level.has_value());
      if (data.level) level->setText("Lv. " + std::to_string(*data.level));
    }
    drawHead(r, &data);
    // Must be set before drawState(), which finds the row's player through it.
    m_visible[static_cast<size_t>(r)] = static_cast<int>(*index);
    drawState(r);
    // A player listed twice is asked about once.
    if (std::find(ids.begin(), ids.end(), data.id) == ids.end()) ids.push_back(data.id);
  }
  if (auto text = std::dynamic_pointer_cast<TextField>(at("txt_page"))) text->setText(m_pager.label());
  if (ids.empty()) return;
  Value list = Value::array();
  for (int64_t id : ids) list.push_back(id);
  PvPSocket::getInstance()->emit(pvp::event::ROOM_PRESENCE, { Value { { "character_ids", list } } });
}

void InvitePopup::drawHead(int row, const Row* data) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at(rowPath(row, "holder")));
  if (!holder) return;
  // The old head goes first, so redrawing a page never stacks heads; HEAD_NAME, set below, is how
  // the next call finds this one.
  if (auto old = holder->getChildByName(HEAD_NAME)) holder->removeChild(old);
  if (!data || !data->sets) return;
  auto head = shell().makeArt("CharHead");
  if (!head) return;
  head->setName(std::string(HEAD_NAME));
  head->setScaleX(HEAD_SCALE);
  head->setScaleY(HEAD_SCALE);
  head->setX(HEAD_X);
  head->setY(HEAD_Y);
  head->setMouseEnabled(false);
  head->setMouseChildren(false);
  holder->addChild(head);
  auto outfit = OutfitManager::create();
  const Value& sets = *data->sets;
  outfit->fillHead(head, headField(sets, "hairstyle", ""), headField(sets, "face", "face_01_0"),
                   headField(sets, "hair_color", "0|0"), headField(sets, "skin_color", "0|0"));
  // Kept so that the next drawPage() or teardown() can destroy it.
  m_rowOutfits.push_back(outfit);
}

// "online" shows frame 1, "in_battle" shows frame 2 without an invite button, and any other status
// hides both.
void InvitePopup::drawState(int row) {
  const int index = m_visible[static_cast<size_t>(row)];
  if (index < 0) return;
  const Row& data = m_rows[static_cast<size_t>(index)];
  const std::string status = statusOf(data.id);
  if (auto mark = std::dynamic_pointer_cast<MovieClip>(at(rowPath(row, "statusMC")))) {
    mark->setVisible(status == "online" || status == "in_battle");
    if (mark->visible()) mark->gotoAndStop(status == "online" ? 1 : 2);
  }
  // Compared as text, because char_id is a Value and the row id an integer.
  const bool mine = !Character::char_id.is_null() && platform::toString(Character::char_id) == std::to_string(data.id);
  if (auto button = at(rowPath(row, "btn_invite")))
    button->setVisible(status == "online" && !mine && m_owner && m_owner->canInvite());
}

void InvitePopup::refresh() {
  if (!isOpen()) return;
  for (int r = 0; r < ROWS_PER_PAGE; ++r) drawState(r);
}

void InvitePopup::page(int step) {
  // drawPage() also sends a presence request, so a step the pager turns down costs no traffic.
  if (m_pager.step(step > 0)) drawPage();
}

void InvitePopup::invite(int row) {
  if (row < 0 || row >= ROWS_PER_PAGE) return;
  const int index = m_visible[static_cast<size_t>(row)];
  if (index < 0) return;
  PvPSocket::getInstance()->emit(pvp::event::ROOM_INVITE,
                                 { Value { { "character_id", m_rows[static_cast<size_t>(index)].id } } });
}

// Works through m_art, which stays set, to take the heads out of the lobby's art, so a later popup
// on the same art starts with empty holders.
void InvitePopup::teardown() {
  for (auto& outfit : m_rowOutfits) outfit->destroy();
  m_rowOutfits.clear();
  for (int r = 0; r < ROWS_PER_PAGE; ++r) drawHead(r, nullptr);
  if (m_art) m_art->setVisible(false);
  // A shell that is going away itself (the client closing) has no overlay left to hide.
  if (shell().weak_from_this().lock()) shell().loading(false);
  m_owner = nullptr;
  m_rows.clear();
  m_visible.assign(ROWS_PER_PAGE, -1);
  m_presence.clear();
}

}  // namespace dw
