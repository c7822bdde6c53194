/*
 * Drives two panels over art handed in from outside: one gathers the settings for a new room, the
 * other takes a room id and password to join or watch. Both send their request through the shared
 * PvPSocket, and the choices typed or clicked live in the art's text fields, read back only when a
 * request is built. The stage is the exception: the create panel keeps its id in m_selected.
 * activate shows a panel and wires it, deactivate hides it and drops the listeners, and destroy
 * also lets go of the lobby.
 */
#include "pvp/RoomPanels.h"

#include <algorithm>
#include <cctype>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Rectangle;

namespace {

// Null art or an unknown path gives null, which lets both panels work with art that lacks some
// parts.
DisplayObjectPtr pathIn(const std::shared_ptr<DisplayObjectContainer>& art, std::string_view path) {
  return art ? art->getChildByPath(path) : nullptr;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// --- create --------------------------------------------------------------------------------------------------------

CreateRoom::CreateRoom(std::shared_ptr<DisplayObjectContainer> art) : m_art(std::move(art)) {
  for (int k = 0; k < PAGE; ++k)
    if (auto content = std::dynamic_pointer_cast<MovieClip>(at("stageMC.bg_" + std::to_string(k) + ".bgContent")))
      content->gotoAndStop(1);
  emptyHolders();
  if (m_art) m_art->setVisible(false);
  setText("password", "");
  // The mode has no handlers here; roomSettings takes whatever txt_battle_mode reads.
  for (const char* arrow : { "btn_prev_mode", "btn_next_mode" })
    if (auto a = at(arrow)) a->setVisible(false);
}

CreateRoom::~CreateRoom() { destroy(); }

DisplayObjectPtr CreateRoom::at(std::string_view path) const { return pathIn(m_art, path); }

void CreateRoom::setText(std::string_view path, std::string_view text) {
  if (auto field = std::dynamic_pointer_cast<TextField>(at(path))) field->setText(text);
}

// A missing field reads as empty text, so a yes/no option without its field is sent as false.
std::string CreateRoom::textOf(std::string_view path) const {
  auto field = std::dynamic_pointer_cast<TextField>(at(path));
  return field ? field->text() : "";
}

void CreateRoom::emptyHolders() {
  for (int k = 0; k < PAGE; ++k)
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
            at("stageMC.bg_" + std::to_string(k) + ".bgContent.bgHolder")))
      holder->removeChildren();
}

void CreateRoom::activate() {
  if (!m_art) return;
  m_art->setVisible(true);
  auto wire = [this](const char* path, std::function<void()> f) {
    m_events.addListener(at(path), EventHandler::CLICK, m_events.guard([f = std::move(f)](Event&) { f(); }));
  };
  // The arrows set a fixed answer instead of toggling: previous is "No", next is "Yes", however
  // often they are clicked. The text itself is the stored setting.
  wire("btn_prev_scrolls", [this] { setText("txt_allow_scrolls", "No"); });
  wire("btn_next_scrolls", [this] { setText("txt_allow_scrolls", "Yes"); });
  wire("btn_prev_spectate", [this] { setText("txt_allow_spectate", "No"); });
  wire("btn_next_spectate", [this] { setText("txt_allow_spectate", "Yes"); });
  wire("stageMC.btn_prev_bg", [this] {
    if (m_pager.step(false)) showPage();
  });
  wire("stageMC.btn_next_bg", [this] {
    if (m_pager.step(true)) showPage();
  });
  wire("btn_close", [this] { hidePanel(); });
  wire("btn_create_room", [this] { create(); });
  setText("txt_allow_scrolls", "Yes");
  setText("txt_allow_spectate", "Yes");
  // Without a lobby the list is empty, so showPage hides every thumbnail and no stage can be
  // chosen.
  m_missionIDs = m_lobby ? m_lobby->getMissionIDs() : std::vector<std::string> {};
  m_pager.show(m_missionIDs.size());
  showPage();
  m_selected.clear();
}

// Redraws the thumbnails for the pager's current page. row(k) gives the index into m_missionIDs
// for slot k, or nothing past the end of the list, in which case the slot is hidden and keeps an
// empty id.
void CreateRoom::showPage() {
  setText("stageMC.txt_page_bg", m_pager.label());
  for (int k = 0; k < PAGE; ++k) {
    const std::string base = "stageMC.bg_" + std::to_string(k);
    auto thumb = at(base);
    if (!thumb) continue;
    if (auto content = std::dynamic_pointer_cast<MovieClip>(at(base + ".bgContent"))) content->gotoAndStop(1);
    const std::optional<size_t> shown = m_pager.row(k);
    m_slotIds[k].clear();
    // The old click handler goes before a new one is added below; otherwise each page turn would
    // leave one more on the thumbnail, and a hidden slot would keep its own.
    m_events.removeListener(thumb.get(), EventHandler::CLICK);
    if (!shown) {
      thumb->setVisible(false);
      continue;
    }
    const size_t i = *shown;
    thumb->setVisible(true);
    m_slotIds[k] = m_missionIDs[i];
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at(base + ".bgContent.bgHolder"))) {
      // The background's size is known when its picture arrives (at once from the cache, else later).
      holder->setScale(1);
      holder->removeChildren();
      // Listens before the load starts, because a cached picture is added during the call itself.
      // ADDED also bubbles up from nested pieces, hence the test that the picture is a direct
      // child of the holder.
      m_events.addListener(holder, Event::ADDED, [](Event& e) {
        auto* box = dynamic_cast<DisplayObjectContainer*>(e.currentTargetObject());
        DisplayObject* picture = e.targetObject();
        if (box && picture && picture->parent() == box) fitThumbnail(*box, *picture);
      });
      Tolvenhart::loadIconSWF("mission", m_missionIDs[i], holder, IconType("BattleBG"));
    }
    if (auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(thumb)) clip->setMouseChildren(false);
    // Captures the slot, not the mission: choose reads m_slotIds at the time of the click.
    m_events.addListener(thumb, EventHandler::CLICK, m_events.guard([this, k](Event&) { choose(k); }));
  }
}

// Moves the picture so that its drawn corner sits at the holder's origin, then scales the holder
// to the thumbnail size. Bounds starting at x -50 move the picture 50 to the right; a picture
// twice THUMB_WIDTH wide gives a scaleX of 0.5. Width and height scale separately, so proportions
// may change.
void CreateRoom::fitThumbnail(DisplayObjectContainer& holder, DisplayObject& picture) {
  const Rectangle drawn = picture.getBounds(&holder);
  // Written as a negated test so that NaN sizes are turned away along with zero ones, before the
  // divisions below.
  if (!(drawn.width > 0 && drawn.height > 0)) return;
  picture.setPosition(picture.x() - drawn.x, picture.y() - drawn.y);
  holder.setScaleX(THUMB_WIDTH / drawn.width);
  holder.setScaleY(THUMB_HEIGHT / drawn.height);
}

// Frame 2 marks the chosen thumbnail. Turning the page sets the frames back to 1 but leaves
// m_selected, so the choice holds until another click or the next activate.
void CreateRoom::choose(int slot) {
  for (int k = 0; k < PAGE; ++k)
    if (auto content = std::dynamic_pointer_cast<MovieClip>(at("stageMC.bg_" + std::to_string(k) + ".bgContent")))
      content->gotoAndStop(k == slot ? 2 : 1);
  m_selected = m_slotIds[slot];
}

Value CreateRoom::roomSettings() const {
  // "Unranked" holds "rank" too, and is the casual mode.
  const std::string mode = lower(textOf("txt_battle_mode"));
  const bool ranked = mode.find("rank") != std::string::npos && mode.find("unrank") == std::string::npos;
  return Value { { "settings",
                   { { "stage", m_selected },
                     { "mode", ranked ? "ranked" : "casual" },
                     { "allowPets", false },
                     { "allowScrolls", textOf("txt_allow_scrolls") == "Yes" },
                     { "allowSpectators", textOf("txt_allow_spectate") == "Yes" } } },
                 { "password", textOf("password") } };
}

void CreateRoom::create() {
  if (m_selected.empty()) {
    if (m_lobby) m_lobby->getMain().showMessage(NO_STAGE);
    return;
  }
  PvPSocket::getInstance()->emit(pvp::event::ROOM_CREATE, { roomSettings() });
}

// Only hides and empties the pictures; the listeners stay until deactivate or destroy.
void CreateRoom::hidePanel() {
  emptyHolders();
  if (m_art) m_art->setVisible(false);
}

void CreateRoom::deactivate() {
  hidePanel();
  m_events.removeAllEventListeners();
  if (m_art) Tolvenhart::clearLoader(*m_art);
}

// Can run more than once, as the destructor calls it too. With m_lobby null, the later lobby calls
// are skipped.
void CreateRoom::destroy() {
  m_events.removeAllEventListeners();
  m_missionIDs.clear();
  m_pager.show(0);
  m_lobby = nullptr;
}

// --- join ----------------------------------------------------------------------------------------------------------

JoinRoom::JoinRoom(std::shared_ptr<DisplayObjectContainer> art) : m_art(std::move(art)) {
  if (m_art) m_art->setVisible(false);
}

JoinRoom::~JoinRoom() { destroy(); }

DisplayObjectPtr JoinRoom::at(std::string_view path) const { return pathIn(m_art, path); }

std::string JoinRoom::textOf(std::string_view path) const {
  auto field = std::dynamic_pointer_cast<TextField>(at(path));
  return field ? field->text() : "";
}

void JoinRoom::activate() {
  if (m_art) m_art->setVisible(true);
  initUI();
}

// Shows the buttons again as well as wiring them, which brings back the join button that
// prefillForSpectating hides.
void JoinRoom::initUI() {
  auto wire = [this](const char* path, std::function<void()> f) {
    if (auto target = at(path)) {
      target->setVisible(true);
      m_events.addListener(target, EventHandler::CLICK, m_events.guard([f = std::move(f)](Event&) { f(); }));
    }
  };
  wire("btn_close", [this] { closePanel(); });
  wire("btn_join_room", [this] { join(); });
  wire("btn_spectate_room", [this] { spectate(); });
  for (const char* field : { "roomId", "password" })
    if (auto f = std::dynamic_pointer_cast<TextField>(at(field))) f->setText("");
}

void JoinRoom::join() {
  const std::string id = textOf("roomId");
  if (id.empty()) {
    if (m_lobby) m_lobby->getMain().showMessage(NO_ID);
    return;
  }
  PvPSocket::getInstance()->emit(pvp::event::ROOM_JOIN, { Value { { "id", id }, { "password", textOf("password") } } });
}

void JoinRoom::spectate() {
  const std::string id = textOf("roomId");
  if (id.empty()) {
    if (m_lobby) m_lobby->getMain().showMessage(NO_ID);
    return;
  }
  // The lobby is told before the request goes out, so it already expects to spectate when the
  // answer comes.
  if (m_lobby) m_lobby->awaitSpectating();
  // The room's key is "roomId" here but "id" in ROOM_JOIN.
  PvPSocket::getInstance()->emit(pvp::event::SPECTATOR_JOIN,
                                 { Value { { "roomId", id }, { "password", textOf("password") } } });
}

void JoinRoom::prefillForSpectating(const std::string& roomId) {
  // Has to run first: it empties the room id and shows the join button, so running it later would
  // undo the next two steps.
  initUI();
  if (auto join = at("btn_join_room")) join->setVisible(false);
  if (auto field = std::dynamic_pointer_cast<TextField>(at("roomId"))) field->setText(roomId);
  if (m_art) m_art->setVisible(true);
}

void JoinRoom::deactivate() {
  if (m_art) m_art->setVisible(false);
  m_events.removeAllEventListeners();
}

void JoinRoom::destroy() {
  m_events.removeAllEventListeners();
  m_lobby = nullptr;
}

}  // namespace dw
