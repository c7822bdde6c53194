/*
 * Runs a chat panel over a Socket.IO connection. init() builds the scroll pane and controls, then
 * opens the socket, whose named events become message rows, the online list, nickname colours and
 * pop-up announcements; typed text goes back through chatInputHandler() and emit(). m_rows holds
 * the displayed rows in order, and m_nicknameColors colours both rows and online list.
 * m_manualClosePanel marks a kept panel: closing it merely takes it off the display, and a lost
 * connection is retried up to maxReconnect times.
 */
#include "components/RealtimeChat.h"

#include "Storage/Character.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "com/utils/Log.h"
#include "platform/browser/Browser.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/gesture/PanGesture.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

constexpr Screen::Part PARTS[] = {
  { "chatBoxMc", Screen::Holder, Screen::REQUIRED },
  { "chatBoxMc.onlineMc.onlineTxt", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.onlineMc.offlineIcon", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.listOnlineUsers", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.chatInputDesktop", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.chatInputDesktop.chatInputMc", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.chatInputDesktop.send_msg", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.chatInputAndroid", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.scrollPaneHolder", Screen::Holder, Screen::REQUIRED },
  { "closeChat", Screen::Object, Screen::REQUIRED },
  { "btn_back", Screen::Object, Screen::REQUIRED },
  { "btn_clancht", Screen::Object, Screen::REQUIRED },
  { "btn_globalcht", Screen::Object, Screen::REQUIRED },
  { "facebookPage", Screen::Object, Screen::REQUIRED },
  { "facebookGroup", Screen::Object, Screen::REQUIRED },
  { "discordChannel", Screen::Object, Screen::REQUIRED },
};

constexpr std::string_view INPUT = "chatBoxMc.chatInputDesktop.chatInputMc";
constexpr uint32_t ENTER = 13;

using HtmlText::escape;

// A colour as the table keeps it: six hexadecimal digits, no "#".
bool sixHexDigits(std::string_view text) { return HtmlText::isColorText("#" + std::string(text)); }

// std::stoul throws on text that does not start with a number, so pass a colour from colorOf(),
// whose stored entries were checked on arrival. "FF8000" gives 0xFF8000.
uint32_t colorValue(std::string_view hex) { return static_cast<uint32_t>(std::stoul(std::string(hex), nullptr, 16)); }

// Ids are compared and looked up as text, because the keys of the nickname colour record are
// strings.
std::string idText(const Value& id) { return platform::toString(id); }

}  // namespace

std::span<const Screen::Part> RealtimeChat::parts() { return PARTS; }

RealtimeChat::RealtimeChat(main& shell, std::string_view artName) : Screen(shell, artName, PARTS) {}

RealtimeChat::~RealtimeChat() = default;

// Builds HTML text, so the content is escaped: a "<" in a player's name shows as a character
// instead of opening a tag. A colour that is not six hexadecimal digits is replaced by the
// default.
std::string RealtimeChat::colorText(std::string_view text, std::string_view color) {
  const std::string_view c = sixHexDigits(color) ? color : DEFAULT_COLOR;
  return "<font color=\"#" + std::string(c) + "\">" + escape(text) + "</font>";
}

platform::SocketIoOptions RealtimeChat::getSocketOptions() const {
  platform::SocketIoOptions options;
  options.engineVersion = 3;
  // Gives this socket a connection of its own instead of sharing one with other sockets to the
  // same address.
  options.multiplex = false;
  // A kept panel reconnects by its own rule.
  options.reconnection = false;
  options.timeoutMs = CONNECT_TIMEOUT_MS;
  return options;
}

// --- life ----------------------------------------------------------------------------------------------------------

void RealtimeChat::init() {
  // The pane has to exist before the first message: ensureHolder() attaches the row holder to it
  // just once, when the holder is made.
  if (destroyed()) return;
  initChatBox();
  initSocket();
}

void RealtimeChat::initChatBox() {
  // An existing pane means the controls are already wired; a second pass would add their listeners
  // again.
  if (m_pane) return;
  m_pane = std::make_shared<platform::ScrollPane>();
  m_pane->setSize(PANE_WIDTH, PANE_HEIGHT);
  m_pane->setHorizontalScrollPolicy(platform::ScrollPane::Policy::Off);
  part<DisplayObjectContainer>("chatBoxMc.scrollPaneHolder")->addChild(m_pane);
  m_pan = std::make_unique<platform::PanGesture>(m_pane);
  m_pan->setDirection(platform::PanGesture::Direction::Vertical);
  // Dragging down lowers the scroll position, so the rows follow the pointer: from position 100,
  // an offset of 20 gives 80.
  m_pan->onChanged = guard([this](platform::PanGesture& pan) {
    m_pane->setVerticalScrollPosition(m_pane->verticalScrollPosition() - pan.offsetY());
    checkAtBottom();
  });
  wire(
      m_pane, [this] { checkAtBottom(); }, Event::SCROLL);

  for (const char* p : { "btn_clancht", "chatBoxMc.onlineMc.offlineIcon", "chatBoxMc.chatInputAndroid" })
    part(p)->setVisible(false);
  part("chatBoxMc.chatInputDesktop")->setVisible(true);
  wire("chatBoxMc.chatInputDesktop.send_msg", [this] { chatInputHandler(std::nullopt); });
  // An event that is no KeyboardEvent passes 0, which is neither Enter nor the empty value that
  // stands for the send button, so it sends nothing.
  events().addListener(part(INPUT), KeyboardEvent::KEY_DOWN, guard([this](Event& e) {
                         auto* key = dynamic_cast<KeyboardEvent*>(&e);
                         chatInputHandler(key ? key->charCode : 0);
                       }));
  wire("closeChat", [this] { closeChatPanel(); });
  wire("btn_back", [this] { closeChatPanel(); });
  wire("facebookPage", [this] { openSocial("/"); });
  wire("facebookGroup", [this] { openSocial("/"); });
  wire("discordChannel", [this] { openSocial("/discord"); });
}

void RealtimeChat::initSocket() {
  // Also reached from the reconnect timer, which builds a whole new socket for each try.
  if (destroyed()) return;
  const std::string address = getSocketAddress();
  m_socket = platform::SocketIo::socket(shell().runtime(), address, getSocketOptions());
  m_socket->onConnect = guard([this] { onSocketConnected(); });
  m_socket->onDisconnect = guard([this](const std::string& reason) { onDisconnect(reason); });
  m_socket->onError = guard([this](const std::string& description) { onSocketError(description); });
  m_socket->on("history", guard([this](const platform::SocketIoEvent& e) { onHistoryChatUpdate(e.arg(0)); }));
  m_socket->on("message", guard([this](const platform::SocketIoEvent& e) { onNewMessage(e.arg(0)); }));
  m_socket->on("announcement", guard([this](const platform::SocketIoEvent& e) { onAnnouncement(e.arg(0)); }));
  m_socket->on("online-users", guard([this](const platform::SocketIoEvent& e) { onTotalOnlineChange(e.arg(0)); }));
  m_socket->on("nickname-colors", guard([this](const platform::SocketIoEvent& e) { onNicknameColors(e.arg(0)); }));
  // Connecting comes last, so that the handlers above are set before the first event can arrive.
  m_socket->connect();
}

void RealtimeChat::dropSocket() {
  // Moving the pointer out leaves m_socket empty before the disconnect, so emit() finds no socket
  // from then on, while the local pointer keeps the object alive until the call returns.
  if (auto socket = std::move(m_socket)) socket->disconnectQuietly();
}

void RealtimeChat::show() {
  if (destroyed()) return;
  // shared_from_this() needs the panel to be owned by a shared_ptr already, so this cannot be
  // called from a constructor.
  if (auto host = shell().loader()) host->addChild(shared_from_this());
}

void RealtimeChat::closeChatPanel() {
  if (destroyed()) return;
  // A kept panel leaves the display with its socket, rows and colours intact, and show() puts it
  // back.
  if (m_manualClosePanel) {
    removeFromParent();
    return;
  }
  destroy();
}

void RealtimeChat::teardown() {
  m_onlineTimer = m_timeOutTimer = m_reconnectTimer = 0;
  m_messages = Value::array();
  m_nicknameColors.clear();
  m_pendingOnlineData.reset();
  // Loops over a copy because removeRow() erases from m_rows, which would invalidate the
  // iterators.
  for (const auto& row : std::deque(m_rows)) removeRow(row);
  m_holder = nullptr;
  m_pan.reset();
  if (m_pane) {
    m_pane->setSource(nullptr);
    m_pane->removeFromParent();
    m_pane = nullptr;
  }
  // The text part has to be reached before removeAllChild() takes the art apart.
  part<TextField>("chatBoxMc.listOnlineUsers")->setText("");
  dropSocket();
  GF::removeAllChild(this);
}

// --- socket events -------------------------------------------------------------------------------------------------

void RealtimeChat::onSocketConnected() {
  // A successful connection restores the full number of tries for the next loss.
  m_reconnectTries = 0;
  part("chatBoxMc.onlineMc.offlineIcon")->setVisible(false);
  // The character is identified first, then the chat is opened; both go out on the connection just
  // made.
  emit("auth",
       Value::array({ Value { { "character_id", Character::char_id }, { "session_key", Character::sessionkey } } }));
  emit("open-chatbox");
}

void RealtimeChat::onDisconnect(const std::string& reason) {
  part("chatBoxMc.onlineMc.offlineIcon")->setVisible(true);
  Log::info("RealtimeChat", "disconnected: " + reason);
  // A kept panel retries without troubling the player; the message appears once the tries are used
  // up, or at once for a panel that is not kept.
  if (m_manualClosePanel && m_reconnectTries < maxReconnect) return reconnect();
  if (m_manualClosePanel) Log::info("RealtimeChat", "Couldnot connect to server: Reconnect tries exceeded");
  shell().showMessage(DISCONNECTED_TEXT);
}

void RealtimeChat::onSocketError(const std::string& description) {
  part("chatBoxMc.onlineMc.offlineIcon")->setVisible(true);
  Log::warning("RealtimeChat", "connection error: " + description);
  // A kept panel lives in the background (the clan village's chat): it tries again as after a lost connection.
  if (m_manualClosePanel && m_reconnectTries < maxReconnect) return reconnect();
  shell().showMessage(ERROR_TEXT);
}

void RealtimeChat::reconnect() {
  if (m_reconnectTries >= maxReconnect) {
    Log::info("RealtimeChat", "Couldnot connect to server: Reconnect tries exceeded");
    return;
  }
  // The old socket is dropped before the wait, so emit() sends nothing until a new one has
  // connected.
  dropSocket();
  ++m_reconnectTries;
  // Keeps a single retry pending when several failures are reported close together.
  stopTimer(m_reconnectTimer);
  m_reconnectTimer = after(RECONNECT_DELAY_MS, [this] {
    m_reconnectTimer = 0;
    initSocket();
  });
}

void RealtimeChat::onAnnouncement(const Value& text) {
  // A value that is not a string becomes empty text and shows nothing.
  const std::string message = text.is_string() ? text.get<std::string>() : "";
  if (!message.empty()) shell().showMessage(message);
}

void RealtimeChat::onNicknameColors(const Value& record) {
  if (!record.is_object()) return;
  // Entries are merged into the table: ids missing from this record keep their earlier colour.
  // Rows already drawn are not recoloured.
  for (const auto& [id, colour] : record.items()) {
    if (!colour.is_string()) continue;
    const std::string text = colour.get<std::string>();
    // "#" and six hexadecimal digits; anything else is not a colour and is left out.
    if (!HtmlText::isColorText(text)) continue;
    // Stored without the "#", the form colorText() and colorValue() expect: "#FF8000" is kept as
    // "FF8000".
    m_nicknameColors[id] = text.substr(1);
  }
}

std::string RealtimeChat::colorOf(const Value& characterId) const {
  auto it = m_nicknameColors.find(idText(characterId));
  return it == m_nicknameColors.end() ? std::string(DEFAULT_COLOR) : it->second;
}

// --- rows ----------------------------------------------------------------------------------------------------------

void RealtimeChat::ensureHolder() {
  if (m_holder) return;
  m_holder = shell().makeArt("iconMCHolder");
  if (!m_holder) m_holder = std::make_shared<Sprite>();
  if (m_pane) m_pane->setSource(m_holder);
}

void RealtimeChat::onHistoryChatUpdate(const Value& list) {
  // The history keeps what the chat keeps: its last maxMessages messages.
  m_messages = Value::array();
  // A list that is too long is entered part-way: with a limit of 50, a list of 70 would start at
  // index 20. A value that is not an array leaves the chat empty.
  if (list.is_array())
    for (size_t i = list.size() > maxMessages ? list.size() - maxMessages : 0; i < list.size(); ++i)
      m_messages.push_back(list[i]);
  renderHistoryMessages();
}

void RealtimeChat::renderHistoryMessages() {
  ensureHolder();
  // The copy is needed because removeRow() changes m_rows during the loop.
  for (const auto& row : std::deque(m_rows)) removeRow(row);
  size_t index = 0;
  for (const Value& record : m_messages) {
    auto row = buildRow(index++, record);
    m_holder->addChild(row);
    m_rows.push_back(row);
  }
  m_isUserAtBottom = true;
  // The pane is refreshed before scrolling, because the furthest scroll position depends on the
  // height of the new content.
  if (m_pane) m_pane->refreshPane();
  scrollToBottom();
}

void RealtimeChat::onNewMessage(const Value& record) {
  // Measured before the row is added: the new row moves the bottom further down, and a reader who
  // was there would no longer count as being at it.
  checkAtBottom();
  const bool atBottom = m_isUserAtBottom;
  ensureHolder();
  size_t removed = 0;
  // Makes room first, so that the row added below brings the count to maxMessages at most.
  while (m_rows.size() >= maxMessages) {
    removeRow(m_rows.front());
    ++removed;
  }
  // The remaining rows move up by the height of those removed, which closes the gap at the top and
  // keeps a row's place in step with its index in m_rows.
  if (removed > 0)
    for (const auto& row : m_rows) row->setY(row->y() - MESSAGE_ROW_HEIGHT * static_cast<double>(removed));
  auto row = buildRow(m_rows.size(), record);
  m_holder->addChild(row);
  m_rows.push_back(row);
  if (!m_pane) return;
  const double before = m_pane->verticalScrollPosition();
  m_pane->refreshPane();
  if (atBottom) {
    scrollToBottom();
  } else if (removed > 0) {
    // Keeps the same messages in view for someone reading further up. With rows 20 high and one
    // removed, position 100 becomes 80; the result stops at 0 when the messages being read were
    // themselves removed.
    m_pane->setVerticalScrollPosition(std::max(0.0, before - MESSAGE_ROW_HEIGHT * static_cast<double>(removed)));
  }
}

std::shared_ptr<DisplayObjectContainer> RealtimeChat::buildRow(size_t index, const Value& record) {
  // Without the art a plain Sprite stands in; the named children below are then not found and
  // their steps are skipped.
  auto row = shell().makeArt("ChatDisplay");
  if (!row) row = std::make_shared<Sprite>();
  row->setName("chatMC" + std::to_string(index + 1));
  const Value& character = platform::at(record, "character");
  const Value& id = platform::at(character, "id");
  const std::string colour = colorOf(id);

  if (auto bg = row->getChild<DisplayObjectContainer>("bgMC")) {
    auto band = std::make_shared<Shape>();
    Graphics& g = band->graphics();
    g.lineStyle(0.5, colorValue(colour), 0.3);
    g.beginFill(colorValue(colour), 0.15);
    g.drawRoundRect(5, 0.25, 120, 13.45, 4);
    g.endFill();
    bg->addChild(band);
  }
  if (auto name = row->getChild<TextField>("txt_name"))
    name->setHtmlText(colorText("[ID " + idText(id) + "] " + platform::getString(character, "name"), colour));
  if (auto lvl = row->getChild<TextField>("txt_lvl")) {
    lvl->setText("Lv. " + idText(platform::at(character, "level")));
    TextFormat format = lvl->defaultTextFormat();
    // Shrinks the font a point at a time until the level fits or the size is down to 8. The 4
    // allows for the text field's inner margin of 2 on either side. The default format alone would
    // affect later text, so setTextFormat() is needed for the text already there.
    while (lvl->textWidth() + 4 > lvl->width() && format.size && *format.size > 8) {
      format.size = *format.size - 1;
      lvl->setDefaultTextFormat(format);
      lvl->setTextFormat(format);
    }
  }
  if (auto contents = row->getChild<TextField>("chatContents"))
    contents->setText(platform::getString(record, "message"));
  if (auto rankMc = row->getChild<MovieClip>("rankMC")) rankMc->gotoAndStop(platform::getInt(character, "rank", 1));
  // Frames count from 1, so premium 0 shows frame 1 and premium 1 shows frame 2.
  if (auto emblem = row->getChild<MovieClip>("emblemMC"))
    emblem->gotoAndStop(platform::getInt(character, "premium") + 1);
  // Added to the art's own y: the row at index 3 sits three row heights below the first.
  row->setY(row->y() + static_cast<double>(index) * MESSAGE_ROW_HEIGHT);

  if (auto friendButton = row->getChildByName("btn_AddFriend")) {
    const bool own = idText(id) == idText(Character::char_id);
    friendButton->setVisible(!own);
    if (!own) {
      // The lambda captures a copy of the id, since the reference points into a record that may be
      // gone by the time of the click.
      wire(friendButton, [this, id] { checkProfile(id); });
      m_profileButtons[row.get()] = friendButton;
    }
  }
  return row;
}

// Removes the row's click listener along with the row; m_profileButtons is keyed by the raw row
// pointer, so its entry must not outlive the row. The argument may be a reference to the front
// element of m_rows itself, as in onNewMessage(), so it must not be used after pop_front().
void RealtimeChat::removeRow(const std::shared_ptr<DisplayObjectContainer>& row) {
  if (auto it = m_profileButtons.find(row.get()); it != m_profileButtons.end()) {
    events().removeListener(it->second.get(), EventHandler::CLICK);
    m_profileButtons.erase(it);
  }
  row->removeFromParent();
  if (!m_rows.empty() && m_rows.front() == row)
    m_rows.pop_front();
  else
    std::erase(m_rows, row);
}

void RealtimeChat::checkAtBottom() {
  // Without a pane there is nothing to scroll, which counts as being at the bottom.
  if (!m_pane) {
    m_isUserAtBottom = true;
    return;
  }
  // A small gap still counts as the bottom: at position 290 of 300 the gap is 10, which passes if
  // scrollThreshold is at least 10.
  m_isUserAtBottom = m_pane->maxVerticalScrollPosition() - m_pane->verticalScrollPosition() <= scrollThreshold;
}

void RealtimeChat::scrollToBottom() {
  if (m_pane) m_pane->setVerticalScrollPosition(m_pane->maxVerticalScrollPosition());
}

void RealtimeChat::checkProfile(const Value& characterId) {
  if (!ScreenRegistry::instance().has(FRIEND_PROFILE)) {
    Log::warning("RealtimeChat", "no screen " + std::string(FRIEND_PROFILE));
    return;
  }
  auto profile =
      ScreenRegistry::instance().make(FRIEND_PROFILE, shell(), Value { { "char_id", characterId }, { "is_sw", true } });
  if (!profile) return;
  profile->setName(std::string(FRIEND_PROFILE));
  shell().loader()->addChild(profile);
}

// --- online players ------------------------------------------------------------------------------------------------

void RealtimeChat::onTotalOnlineChange(const Value& record) {
  // The total is updated at once; the list of names is redrawn no more often than
  // onlineUpdateDelay allows.
  part<TextField>("chatBoxMc.onlineMc.onlineTxt")->setText(idText(platform::at(record, "total")) + " Players Online");
  m_pendingOnlineData = record;
  const int64_t now = shell().runtime().now();
  if (now - m_lastOnlineUpdateTime >= onlineUpdateDelay) {
    redrawOnlineList(record);
    m_lastOnlineUpdateTime = now;
    m_pendingOnlineData.reset();
    return;
  }
  // A newer record replaces the waiting one and restarts the timer with the time that remains, so
  // frequent updates do not put the redraw off. With a delay of 5000 ms and a last redraw 2000 ms
  // ago, the wait is 3000 ms.
  stopTimer(m_onlineTimer);
  m_onlineTimer = after(onlineUpdateDelay - (now - m_lastOnlineUpdateTime), [this] {
    m_onlineTimer = 0;
    if (!m_pendingOnlineData) return;
    redrawOnlineList(*m_pendingOnlineData);
    m_lastOnlineUpdateTime = shell().runtime().now();
    m_pendingOnlineData.reset();
  });
}

void RealtimeChat::redrawOnlineList(const Value& record) {
  std::string lines;
  const Value& users = platform::at(record, "users");
  // If "users" is not an array the list is cleared.
  if (users.is_array()) {
    for (const Value& user : users) {
      if (!lines.empty()) lines += "<br>";
      const Value& id = platform::at(user, "id");
      lines += "[" + escape(idText(id)) + "] " + colorText(platform::getString(user, "name"), colorOf(id));
    }
  }
  part<TextField>("chatBoxMc.listOnlineUsers")->setHtmlText(lines);
}

// --- sending -------------------------------------------------------------------------------------------------------

void RealtimeChat::chatInputHandler(std::optional<uint32_t> charCode) {
  auto field = part<TextField>(INPUT);
  // While the lock lasts, a key press or a click on send shows the cooldown text and makes the
  // field read-only until timeoutChat() restores it.
  if (m_timeOut) {
    field->setText(COOLDOWN_TEXT);
    field->setType(TextField::Type::Dynamic);
    return;
  }
  // No character code means the send button was used; from the keyboard, Enter alone sends.
  const bool send = !charCode || *charCode == ENTER;
  if (!send || field->text().empty()) return;
  emit("sendMessage", Value::array({ field->text() }));
  field->setText("");
  m_timeOut = true;
  m_timeOutTimer = after(SEND_LOCK_MS, [this] { timeoutChat(); });
}

void RealtimeChat::emit(const std::string& event, Value args) {
  // Without a connected socket the event is dropped, not kept for later.
  if (m_socket && m_socket->connected()) m_socket->emit(event, std::move(args));
}

void RealtimeChat::timeoutChat() {
  m_timeOutTimer = 0;
  m_timeOut = false;
  auto field = part<TextField>(INPUT);
  // Clears the cooldown text together with whatever was typed during the lock, then makes the
  // field editable again.
  field->setText("");
  field->setType(TextField::Type::Input);
}

void RealtimeChat::openSocial(std::string_view path) {
  // The path is resolved by the deployment's settings; a page that cannot be opened is logged and
  // the player sees no message.
  const std::string page = Deployment::webAddress(path);
  if (!platform::Browser::current().open(page)) Log::warning("RealtimeChat", "page not opened: " + page);
}

}  // namespace dw
