// The tournament panel's life with the lobby, the state it keeps and the flow between its views and popups.
#include "pvp/TournamentPanel.h"

#include "Managers/OutfitManager.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/Png.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPReplayPlayer.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/main.h"

namespace dw {

using platform::SocketIoEvent;
using platform::display::BitmapData;
namespace tn = pvp::tournament;

namespace {

constexpr const char* ADDED = "Tournament.added";
// The largest image of the folder is a full-stage frame.
constexpr size_t MAX_PIXELS = 1920 * 1080;

std::shared_ptr<Sprite> layerNamed(const char* name) {
  auto s = std::make_shared<Sprite>();
  s->setName(name);
  return s;
}

}  // namespace

// --- life with the lobby -------------------------------------------------------------------------------------------

TournamentPanel::TournamentPanel(PvP& lobby)
    : Screen(&lobby.getMain(), NAME, layerNamed("tournamentPanel")),
      m_lobby(&lobby),
      m_socket(PvPSocket::getInstance()) {
  // The cast holds because the constructor passed Screen a Sprite made by layerNamed.
  m_root = std::static_pointer_cast<Sprite>(art());
  m_scene = layerNamed("scene");
  m_overlay = layerNamed("overlay");
  m_toast = layerNamed("toast");
  for (const auto& l : { m_scene, m_overlay, m_toast }) m_root->addChild(l);
  setVisible(false);

  m_subscriptions.push_back(
      m_socket->on(pvp::event::TOURNAMENT_STATE, guard([this](const SocketIoEvent& e) { onState(e.arg(0)); })));
  m_subscriptions.push_back(m_socket->on(ADDED, guard([this](const SocketIoEvent& e) { onAdded(e.arg(0)); })));
  // The listener runs for the panel's whole life, but while the panel is hidden no text is
  // rewritten; each tick works from the current time, so nothing has to be caught up afterwards.
  m_frameListener = shell().runtime().addFrameListener(guard([this] {
    if (visible()) tick();
  }));
  if (auto button = lobby.part("btn_tournament")) wire(button, [this] { openHome(); });

  auto* assets = shell().platformServices().assets;
  // Without an asset service the constructor ends here with m_artReady false: records are still
  // received and stored, but openHome returns at once.
  if (!assets) return;
  m_queue = assets->createUniqueQueue(CONNECTIONS, "tournament");
  m_queue->addListener(platform::LoaderEventKind::Complete,
                       guard([this](const platform::LoaderEvent&) { imagesArrived(); }));
  // The image name doubles as the queue key, and imagesArrived looks the items up by that same
  // key.
  for (const char* name : IMAGES) m_queue->add(std::string(FOLDER) + name + ".png", { .key = name, .maxTries = 2 });
  m_queue->start();
}

TournamentPanel::~TournamentPanel() = default;

// All or nothing: the first image that is missing or cannot be decoded empties m_images and leaves
// m_artReady false. On success the queue is released, so the null check turns a second call away.
void TournamentPanel::imagesArrived() {
  if (!m_queue) return;
  for (const char* name : IMAGES) {
    auto item = m_queue->get(name);
    if (!item || !item->loaded()) {
      // Without every image the panel is never shown and the lobby's button does nothing.
      platform::Log::warning("tournaments: the image " + std::string(name) + " did not load");
      m_images.clear();
      return;
    }
    // decodePng gets a bare pointer and length, so the string must stay alive in a local until the
    // call is over.
    const std::string bytes = m_queue->takeContent(name);
    auto png = platform::movie::decodePng({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, MAX_PIXELS);
    if (!png.bitmap) {
      platform::Log::warning("tournaments: the image " + std::string(name) + " is no picture");
      m_images.clear();
      return;
    }
    m_images[name] = png.bitmap;
  }
  // Red buttons are the green one with its red and green swapped.
  const auto& green = m_images["green_button"];
  // A deep copy, because m_images shares its bitmap by pointer and swapping in place would turn
  // the green button red too.
  m_redButton = std::make_shared<BitmapData>(*green);
  for (int y = 0; y < m_redButton->height(); ++y)
    for (int x = 0; x < m_redButton->width(); ++x) {
      // Pixels are ARGB. The first mask keeps alpha and blue, then red moves down 8 bits and green
      // up 8: 0xFF20C040 becomes 0xFFC02040.
      const uint32_t p = m_redButton->getPixel32(x, y);
      m_redButton->setPixel32(x, y, (p & 0xFF0000FF) | ((p & 0x00FF0000) >> 8) | ((p & 0x0000FF00) << 8));
    }
  m_artReady = true;
  platform::Log::info("tournaments: the panel's images are in");
  m_queue->clear();
  m_queue.reset();
  // The panel gets its parent here, after the art is ready, which is why shown() tests the parent
  // as well as visibility.
  m_lobby->addChild(as<platform::display::DisplayObject>());
}

void TournamentPanel::onConnected() {
  if (destroyed()) return;
  // The next record that holds a tournament counts as the first again, so onState may open the
  // panel by itself for a player. onLobby asks for the same record without this reset, so coming
  // back to the lobby does not bring that about.
  m_seenFirstState = false;
  emit(pvp::event::TOURNAMENT_STATE);
}

void TournamentPanel::onLobby() {
  if (destroyed()) return;
  emit(pvp::event::TOURNAMENT_STATE);
}

void TournamentPanel::hideAll() {
  if (destroyed()) return;
  closeView();
}

bool TournamentPanel::shown() const { return visible() && parent() != nullptr; }

void TournamentPanel::emit(const char* event, Value payload) {
  if (destroyed()) return;
  // The socket takes a list of arguments: no payload gives an empty list, anything else a list of
  // one.
  m_socket->emit(event, payload.is_null() ? Value::array() : Value::array({ std::move(payload) }));
}

int64_t TournamentPanel::me() const { return m_lobby->character ? m_lobby->character->getID() : 0; }

void TournamentPanel::teardown() {
  // Listeners and the download go first, so that nothing calls back into the panel while its heads
  // and layers are taken apart.
  for (auto id : m_subscriptions) m_socket->off(id);
  m_subscriptions.clear();
  shell().runtime().removeFrameListener(m_frameListener);
  m_frameListener = 0;
  // The id is zeroed before the cancel runs. Both download callbacks zero it too, so a value other
  // than 0 means a download is still under way.
  if (m_replayDownload) PvPReplayPlayer::cancelDownload(std::exchange(m_replayDownload, 0));
  if (m_queue) m_queue->clear();
  m_queue.reset();
  for (auto& [key, head] : m_headCache)
    if (head.outfit) head.outfit->destroy();
  m_headCache.clear();
  for (auto& outfit : m_popupHeads) outfit->destroy();
  m_popupHeads.clear();
  m_scene->removeChildren();
  m_overlay->removeChildren();
  m_toast->removeChildren();
}

// --- a state record ------------------------------------------------------------------------------------------------

void TournamentPanel::onState(const Value& record) {
  if (destroyed() || record.is_null()) return;
  const Typed<tn::State> got = tn::readState(record);
  if (!got) {
    // A record the panel cannot use changes nothing.
    shell().showMessage(got.refusal());
    return;
  }
  const bool enabled = !got->disabled;
  // The button is touched just when the server's setting changes. The member starts as true, so a
  // first record that is not disabled leaves the button as it is.
  if (enabled != m_enabledByServer) {
    m_enabledByServer = enabled;
    if (auto button = m_lobby->part("btn_tournament")) button->setVisible(enabled && m_lobby->inLobby());
  }
  // The old state is kept for the status comparison at the end. The move leaves m_state engaged
  // but hollow, so the new value must be assigned before anything reads it.
  const std::optional<tn::State> previous = std::move(m_state);
  m_state = *got;
  // The record's times are relative to its arrival; tick counts on from this moment on the
  // runtime's clock.
  m_receivedAt = shell().runtime().now();
  const tn::State& s = *m_state;

  if (s.none) {
    // The join screen and the create form need no tournament and stay open. Closing comes before
    // the toasts below because closeView wipes the toast layer.
    if (m_view == "players" || m_view == "prize" || m_view == "bracket") closeView();
    if (s.cancelled) {
      std::string text = "\"" + *s.cancelled + "\" was cancelled";
      if (s.note) text += " - " + *s.note;
      flash(text);
    }
    if (s.removed) flash("You were removed from \"" + *s.removed + "\"");
    // Returning before m_seenFirstState is set means a player who connects without a tournament
    // and is added later still has the panel opened by that first real record.
    return;
  }

  const bool first = !m_seenFirstState;
  m_seenFirstState = true;
  if (!m_artReady || !m_lobby->inLobby()) return;

  if (m_view == "join" || m_view == "create") {
    // Read before setView overwrites m_view. A tournament arriving while one of these two screens
    // is open ends it, and the code popup follows just for the creator coming from the form.
    const bool fromCreate = m_view == "create";
    m_form.reset();
    m_tab = "players";
    setView("players");
    if (fromCreate && s.isCreator) codePopup();
    return;
  }
  if (m_view == "players" || m_view == "prize" || m_view == "bracket")
    scheduleRedraw();
  else if (m_view.empty() && first && s.isPlayer)
    openHome();

  // An open match popup is rebuilt from the new record, as its match may have changed; if the
  // match is no longer in the record, the popup closes.
  if (m_popup == Popup::Match) {
    const tn::Match* m = s.match(m_popupMatch);
    if (m)
      matchPopup(*m);
    else
      closePopup();
  }
  checkReady();

  // Toasts mark a change between two records: open then running announces the start, while running
  // then running says nothing.
  if (previous && !previous->none) {
    if (previous->status == "open" && s.status == "running" && s.isPlayer) flash(STARTED);
    if (previous->status == "running" && s.status == "finished")
      flash("The tournament is over! " + s.nameOf(s.championId()) + " is the champion.");
  }
}

void TournamentPanel::onAdded(const Value& payload) {
  if (destroyed()) return;
  const std::string name = platform::getString(payload, "name");
  const Value& by = platform::at(payload, "by");
  const std::string adder = by.is_object() ? platform::getString(by, "name") : std::string("the host");
  flash("You were added to \"" + name + "\" by " + adder);
  // The payload feeds just the toast; the tournament itself comes with the record asked for here.
  emit(pvp::event::TOURNAMENT_STATE);
}

// --- views ---------------------------------------------------------------------------------------------------------

void TournamentPanel::openHome() {
  if (destroyed() || !m_artReady || !m_lobby->inLobby()) return;
  if (m_state && !m_state->none) {
    m_tab = "players";
    setView("players");
    // A player whose match is due lands on its ready popup, even after dismissing it, since
    // goToMatch drops the dismissal.
    if (const tn::Match* due = tn::myDueMatch(*m_state, me())) goToMatch(due->id);
    return;
  }
  setView("join");
}

void TournamentPanel::setView(const std::string& view) {
  m_view = view;
  // The bracket is no tab of its own here, so going from prize to bracket leaves m_tab at "prize".
  if (view == "players" || view == "prize") m_tab = view;
  setVisible(true);
  redraw();
}

void TournamentPanel::redraw() {
  // Flag and time are set before drawing, so a direct redraw, as from setView, also counts for the
  // throttle in scheduleRedraw.
  m_redrawPending = false;
  m_lastRedraw = shell().runtime().now();
  if (destroyed()) return;
  if (m_view == "join")
    joinView();
  else if (m_view == "create")
    createView();
  else if ((m_view == "players" || m_view == "prize") && m_state && !m_state->none)
    panelView();
  else if (m_view == "bracket" && m_state && !m_state->none)
    bracketView();
  else
    return;
  ++m_redraws;
}

// Limits redraws caused by records to one per REDRAW_MS. With the last redraw at 10000, a record
// at 10300 starts a 700 ms timer, one at 10600 finds it pending and returns, and the redraw at
// 11000 draws the newest state.
void TournamentPanel::scheduleRedraw() {
  auto& runtime = shell().runtime();
  const int64_t now = runtime.now();
  if (now - m_lastRedraw >= REDRAW_MS) {
    stopTimer(m_redrawTimer);
    redraw();
    return;
  }
  if (m_redrawPending) return;
  m_redrawPending = true;
  m_redrawTimer = after(m_lastRedraw + REDRAW_MS - now, [this] {
    m_redrawTimer = 0;
    // The view may have changed while the timer ran. When no redraw follows, the flag has to be
    // cleared here, or later records would take a timer to be pending still.
    if (m_view == "players" || m_view == "prize" || m_view == "bracket")
      redraw();
    else
      m_redrawPending = false;
  });
}

// m_state survives closing, so openHome can show the tournament again without waiting for the
// server.
void TournamentPanel::closeView() {
  clearScene();
  clearOverlay();
  m_view.clear();
  m_toast->removeChildren();
  m_toastField.reset();
  m_toastShowing = false;
  setVisible(false);
}

void TournamentPanel::closePopup() {
  clearOverlay();
  afterHide();
}

void TournamentPanel::afterHide() {
  // A popup or a toast can be up with no view behind it, so the panel hides once all three are
  // gone.
  if (m_view.empty() && m_popup == Popup::None && !m_toastShowing) setVisible(false);
}

// --- the ready check -----------------------------------------------------------------------------------------------

void TournamentPanel::checkReady() {
  if (!m_state || m_state->none) return;
  const tn::Match* due = tn::myDueMatch(*m_state, me());
  // A ready popup for match 12 closes when nothing is due any more or when match 15 is due
  // instead; the next line can then open the one for 15. A match popup is not interrupted.
  if (m_popup == Popup::Ready && (!due || due->id != m_readyShown)) closePopup();
  if (due && m_popup != Popup::Match && m_lobby->inLobby() && !m_dismissedReady.count(due->id)) readyView(*due);
}

void TournamentPanel::goToMatch(int64_t matchId) {
  if (!m_state) return;
  const tn::Match* m = m_state->match(matchId);
  if (!m) return;
  // Without this, checkReady would go on holding back the popup of a match the player has now
  // asked for.
  m_dismissedReady.erase(matchId);
  readyView(*m);
}

void TournamentPanel::openMatch(int64_t matchId) {
  if (!m_state) return;
  const tn::Match* due = tn::myDueMatch(*m_state, me());
  // The player's own due match opens the ready popup; any other match gets the plain match popup.
  if (due && due->id == matchId) return goToMatch(matchId);
  if (const tn::Match* m = m_state->match(matchId)) matchPopup(*m);
}

// --- replays -------------------------------------------------------------------------------------------------------

void TournamentPanel::playReplay(int64_t battleId) {
  if (!m_lobby->replayBaseUrl()) return;
  const auto url = PvPReplayPlayer::replayUrl(*m_lobby->replayBaseUrl(), std::to_string(battleId));
  flash(LOADING_REPLAY);
  if (!url) {
    flash(NO_REPLAY);
    return;
  }
  // One download at a time: asking for another replay drops the one before it.
  if (m_replayDownload) PvPReplayPlayer::cancelDownload(std::exchange(m_replayDownload, 0));
  m_replayDownload = PvPReplayPlayer::download(*url, guard([this](platform::Bytes bytes) {
    m_replayDownload = 0;
    Typed<PvPReplayPlayer::Record> record = PvPReplayPlayer::decode(std::move(bytes));
    if (!record) return flash(record.refusal());
    // The view closes after the record has decoded, so a refused replay leaves the player where
    // they were, with a toast.
    closeView();
    m_lobby->startReplay(*record);
  }),
                                               guard([this] {
                                                 m_replayDownload = 0;
                                                 flash(NO_REPLAY);
                                               }));
}

// --- the per-frame tick --------------------------------------------------------------------------------------------

void TournamentPanel::tick() {
  if (destroyed()) return;
  const int64_t now = shell().runtime().now();
  // x is the wanted centre and the width changes with the text, so this must follow setText:
  // centre 960 and width 100 put the field at 910.
  auto recentre = [](const TextFieldPtr& field, double x) {
    if (field) field->setX(x - field->width() / 2);
  };
  if (m_serverClock) {
    const auto server = m_state ? tn::parseServerNow(m_state->serverNow) : std::nullopt;
    // The server's time moves on by the time since arrival: received at 5000 and now 8000 adds
    // 3000 ms. Without a readable server time the device's clock stands in, which is why this
    // block comes before the m_state check.
    const int64_t base = server ? *server + (now - m_receivedAt) : tn::deviceNowMs();
    m_serverClock->setText(tn::timeLabel(base));
    recentre(m_serverClock, m_serverClockX);
  }
  if (!m_state) return;
  if (m_startsInText && !m_state->none) {
    m_startsInText->setText(tn::startsInText(tn::secondsLeft(m_state->startsIn, m_receivedAt, now)));
    recentre(m_startsInText, m_startsInX);
  }
  if (m_readyCountdown) {
    const int64_t left = tn::secondsLeft(m_readyFrom, m_receivedAt, now);
    m_readyCountdown->setText(tn::clock(left));
    // The colour changes below a full minute: 60 seconds left is still white, 59 is not.
    m_readyCountdown->setTextColor(left < 60 ? LATE : WHITE);
    recentre(m_readyCountdown, m_readyX);
  }
  if (m_champ) champTick();
}

}  // namespace dw
