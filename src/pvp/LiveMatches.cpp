/*
 * Lists the server's live matches a page at a time and lets the player ask to spectate one.
 * activate registers the socket handler before it sends the request; the answer reaches onList,
 * which checks it, replaces m_matches and has fillRows copy the page on show into m_rows. A click
 * on a row reads m_rows and ends either in watch or in the lobby's join panel. setContext has to
 * come before activate, because messages and watch requests go through m_lobby and are dropped
 * while it is null.
 */
#include "pvp/LiveMatches.h"

#include <algorithm>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/tween/DisplayTween.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "pvp/RoomPanels.h"
#include "shell/main.h"

namespace dw {

using platform::SocketIoEvent;

namespace {

constexpr Range TROPHIES { "trophies", 0, 1e9 };
constexpr Range SPECTATORS { "spectators", 0, 1e6 };
// More matches than any server lists at once.
constexpr size_t MOST_MATCHES = 10000;

std::string textOf(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

}  // namespace

LiveMatches::LiveMatches(Screen& lobby, std::shared_ptr<DisplayObjectContainer> art, platform::Tweener* tweener)
    : LobbyListPanel(lobby, std::move(art), PAGE), m_tweener(tweener) {
  if (m_art) m_art->setVisible(false);
}

LiveMatches::~LiveMatches() { destroy(); }

// --- opening -------------------------------------------------------------------------------------------------------

void LiveMatches::activate() {
  if (!m_art) return;
  m_art->setVisible(true);
  for (int s = 0; s < PAGE; ++s)
    if (auto row = at("matchMC" + std::to_string(s))) row->setVisible(false);
  // Opening the panel again while it is open would otherwise leave two handlers on the socket, of
  // which only the newer id could still be taken off.
  stopListening();
  listen();
  requestLiveMatches();
  // wireClick adds a listener and replaces none, so a second opening without a close would make
  // one click turn two pages.
  for (const char* name : { "btn_prev", "btn_next", "btn_refresh" })
    if (auto b = at(name)) events().removeListener(b.get(), EventHandler::CLICK);
  wireClick("btn_prev", [this] { changePage("btn_prev"); });
  wireClick("btn_next", [this] { changePage("btn_next"); });
  wireClick("btn_refresh", [this] { refreshList(); });
  wireClick("btn_close", [this] { closePanel(); });

  // Slides in from below the stage to its place.
  if (auto close = at("btn_close")) close->setPosition(686, 0);
  const double stageHeight = m_art->stage() ? m_art->stage()->stageHeight() : 1080;
  m_art->setY(stageHeight);
  if (m_tweener) {
    // A slide still running from an earlier opening would go on moving the same y as the new one.
    if (m_slide) m_tweener->kill(m_slide);
    m_slide = platform::tweenTo(*m_tweener, m_art, SLIDE_SECONDS, { { "y", TOP } });
  } else {
    m_art->setY(TOP);
  }
}

void LiveMatches::listen() {
  m_listId = PvPSocket::getInstance()->on(pvp::event::LIST_LIVE_MATCHES,
                                          guard([this](const SocketIoEvent& e) { onList(e.arg(0)); }));
}

void LiveMatches::stopListening() {
  // The id is zeroed as it is handed over, so a second call does nothing and listening() turns
  // false.
  if (m_listId) PvPSocket::getInstance()->off(std::exchange(m_listId, 0));
}

void LiveMatches::requestLiveMatches() { PvPSocket::getInstance()->emit(pvp::event::LIST_LIVE_MATCHES); }

// --- the list ------------------------------------------------------------------------------------------------------

void LiveMatches::onList(const Value& payload) {
  // A null (or false) payload is no list: the shown one stays.
  if (payload.is_null() || payload == false) return;
  // Filled apart from m_matches, so that a refused list leaves the shown one as it was. An empty
  // array skips the reading and clears the list.
  std::vector<pvp::LiveMatch> read;
  if (payload.is_array() && !payload.empty()) {
    const Value record { { "matches", payload } };
    auto got = Reply(record).read([&](Figures& f) {
      std::vector<pvp::LiveMatch> out;
      for (const Value& m : f.list("matches", MOST_MATCHES)) {
        pvp::LiveMatch match;
        if (!m.is_object()) {
          // An entry that is no object still takes its place in the list, as a blank match.
          out.push_back(match);
          continue;
        }
        Figures r = f.in(m);
        const Value& id = platform::at(m, "id");
        // The id falls back to roomId, and to "" when both are null.
        match.id = !id.is_null() ? id : platform::at(m, "roomId");
        if (match.id.is_null()) match.id = "";
        match.requirePassword = platform::at(m, "requirePassword") == true;
        match.mode = platform::getString(m, "mode");
        if (match.mode.empty()) match.mode = platform::getString(m, "matchType");
        match.spectators = r.get("spectators", SPECTATORS, 0);
        const Value& players = platform::at(m, "players");
        if (players.is_array())
          for (const Value& p : players) {
            Figures pf = f.in(p);
            match.players.push_back(
                { pf.get("id", range::id, 0), platform::getString(p, "name"), pf.get("trophy", TROPHIES, 0) });
          }
        out.push_back(std::move(match));
      }
      return out;
    });
    if (!got) {
      if (m_lobby) m_lobby->getMain().showMessage(got.refusal());
      return;
    }
    read = *got;
  }
  m_matches = std::move(read);
  // A shorter list than the page shown: its last page.
  countPages(m_matches.size());
  // Comes after the page count, because indexOf answers for the page on show. From page 3 of nine
  // matches, a new list of five lands on page 2, and slot 0 draws match 4.
  fillRows();
}

void LiveMatches::fillRows() {
  for (int s = 0; s < PAGE; ++s)
    if (auto watch = at("matchMC" + std::to_string(s) + ".btn_watch"))
      events().removeListener(watch.get(), EventHandler::CLICK);
  for (int s = 0; s < PAGE; ++s) {
    const std::string row = "matchMC" + std::to_string(s);
    auto clip = at(row);
    // Emptied before the early exits below, so that watchClicked finds nothing in a slot that is
    // not drawn.
    m_rows[static_cast<size_t>(s)].reset();
    if (!clip) continue;
    clip->setVisible(false);
    const std::optional<size_t> index = indexOf(s);
    if (!index) continue;
    const pvp::LiveMatch& m = m_matches[*index];
    clip->setVisible(true);
    // The slot keeps its own copy, so a click acts on the match that was drawn there.
    m_rows[static_cast<size_t>(s)] = m;
    wireClick(row + ".btn_watch", [this, s] { watchClicked(s); });
    setText(row + ".matchTypeTxt", m.mode);
    setText(row + ".txt", std::to_string(m.spectators) + "/10");
    // Only the first two players are drawn, the first on the player side and the second on the
    // enemy side.
    for (size_t p = 0; p < 2 && p < m.players.size(); ++p) {
      const auto& who = m.players[p];
      const std::string side = p == 0 ? ".player" : ".enemy";
      if (auto name = std::dynamic_pointer_cast<TextField>(at(row + side + "NameTxt")))
        name->setHtmlText(Character::colorifyText(who.id, who.name, name));
      setText(row + side + "TrophyTxt", std::to_string(who.trophy));
    }
  }
}

// --- watching ------------------------------------------------------------------------------------------------------

void LiveMatches::watchClicked(int slot) {
  const auto& match = m_rows[static_cast<size_t>(slot)];
  if (!match || !m_lobby) return;
  if (!match->requirePassword) return watch(match->id);
  m_lobby->getMain().showMessage(NEEDS_PASSWORD);
  m_lobby->joinPanel().prefillForSpectating(textOf(match->id));
}

void LiveMatches::watch(const Value& roomId, const std::optional<std::string>& password) {
  if (!m_lobby) return;
  // The wait starts before the request goes out, because the lobby tells an awaited spectator
  // start by its running timer.
  m_lobby->awaitSpectating();
  PvPSocket::getInstance()->emit(
      pvp::event::SPECTATOR_JOIN,
      { Value { { "roomId", roomId }, { "password", password ? Value(*password) : Value() } } });
  if (m_lobby->joinPanel().passwordTyped()) m_lobby->joinPanel().closePanel();
}

// --- closing -------------------------------------------------------------------------------------------------------

void LiveMatches::closePanel() {
  if (m_tweener && m_slide) m_tweener->kill(std::exchange(m_slide, 0));
  stopListening();
  // Takes the row and button clicks off together; activate and fillRows wire them again at the
  // next opening.
  events().removeAllEventListeners();
  if (m_art) m_art->setVisible(false);
  resetPages();
  m_matches.clear();
  m_rows = {};
}

void LiveMatches::deactivate() { closePanel(); }

void LiveMatches::teardown() {
  if (m_tweener && m_slide) m_tweener->kill(std::exchange(m_slide, 0));
  stopListening();
  m_matches.clear();
  m_rows = {};
  // With the lobby gone, watchClicked and watch return at once.
  m_lobby = nullptr;
}

}  // namespace dw
