/*
 * Drives the PvP lobby's character card, chat box and energy bar on a PvP screen it reaches
 * through m_lobby. While active it subscribes to the socket: a character record is read, stored on
 * the screen as its current character and drawn as the card, while chat history and new messages
 * pass through m_chat as formatted lines. Typed chat goes the other way, from the Enter key to the
 * socket. The screen owns the character and the outfits, so each new record must release the
 * previous ones before drawing. Most entry points return at once when m_lobby is null, the state
 * destroy leaves behind.
 */
#include "pvp/PvPLobby.h"

#include <algorithm>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

using platform::SocketIoEvent;
using platform::display::KeyboardEvent;

namespace {

// A frame by label, else frame 1 (also for a label the clip lacks, "" and "null").
void frameOrFirst(const std::shared_ptr<MovieClip>& clip, const std::string& label) {
  if (!clip) return;
  // The test order matters: gotoLabelSafe runs only for a usable label and moves the clip itself
  // when it succeeds, so frame 1 is chosen only after it reports failure.
  if (label.empty() || label == "null" || !GF::gotoLabelSafe(clip.get(), label)) clip->gotoAndStop(1);
}

std::string whole(double figure) { return platform::numberToString(platform::cut(figure)); }

}  // namespace

PvPLobby::PvPLobby() = default;
// Destruction runs the same teardown as an explicit close; a second run finds m_lobby null and
// skips the socket part.
PvPLobby::~PvPLobby() { destroy(); }

std::string PvPLobby::formatLobbyMessage(const Value& record) { return pvp::formatLobbyMessage(record); }

// --- subscriptions -------------------------------------------------------------------------------------------------

void PvPLobby::activate() {
  // The old socket subscriptions are dropped before new ones are made, so activating twice in a
  // row does not leave two handlers for one event.
  if (!m_lobby) return;
  auto socket = PvPSocket::getInstance();
  socket->off(m_characterInfo);
  unsubscribeChat();
  m_characterInfo = socket->on(pvp::event::CHARACTER_INFO,
                               m_events.guard([this](const SocketIoEvent& e) { onCharacterInfo(e.arg(0)); }));
  m_history =
      socket->on(pvp::event::LOBBY_HISTORY, m_events.guard([this](const SocketIoEvent& e) { onHistory(e.arg(0)); }));
  m_message =
      socket->on(pvp::event::LOBBY_MESSAGE, m_events.guard([this](const SocketIoEvent& e) { onMessage(e.arg(0)); }));
  // The key listener's id doubles as a flag: while it is non-zero no second listener is added, and
  // deactivate sets it back to 0 so that the next activation adds one again.
  if (!m_keyListener)
    m_keyListener =
        m_events.addListener(m_lobby->part("chatBoxMc"), KeyboardEvent::KEY_UP, m_events.guard([this](Event& e) {
          // An event that is not a keyboard event is passed on as character code 0.
          auto* key = dynamic_cast<KeyboardEvent*>(&e);
          onKey(key ? key->charCode : 0);
        }));
  m_events.addListener(m_lobby->part("btn_refill"), EventHandler::CLICK, m_events.guard([this](Event&) { refill(); }));
  m_chat.redraw();
}

// Stops the card updates and the key handling but leaves the chat subscriptions on, so history and
// messages still reach m_chat. They end in unsubscribeChat, called by activate and destroy.
void PvPLobby::deactivate() {
  PvPSocket::getInstance()->off(m_characterInfo);
  m_characterInfo = 0;
  if (m_lobby && m_keyListener)
    m_events.removeListener(m_lobby->part("chatBoxMc").get(), KeyboardEvent::KEY_UP, false, m_keyListener);
  m_keyListener = 0;
}

void PvPLobby::unsubscribeChat() {
  auto socket = PvPSocket::getInstance();
  socket->off(m_history);
  socket->off(m_message);
  // Clearing the ids keeps a later call from passing off an id that was already released.
  m_history = m_message = 0;
}

// --- the card ------------------------------------------------------------------------------------------------------

void PvPLobby::onCharacterInfo(const Value& payload) {
  if (!m_lobby || !platform::has(payload, "character")) return;
  // The record is checked before anything on the screen is touched: a refused one shows its reason
  // and leaves the previous character and card in place.
  const Typed<pvp::Fighter> got = pvp::readFighter(payload["character"]);
  if (!got) {
    m_lobby->getMain().showMessage(got.refusal());
    return;
  }
  PvP& lobby = *m_lobby;
  if (lobby.character) {
    // Outfits made for the previous record are destroyed and the list emptied, since drawCard
    // appends a new one for each non-stickman card.
    for (auto& outfit : lobby.outfits) outfit->destroy();
    lobby.outfits.clear();
    // The body is the lobby's own art part, only lent to the record: destroying the record must not take it off
    // the card (the server sends a new record after every reconnect).
    lobby.character->setModel(nullptr);
    lobby.character->destroy();
  }
  // The new character must be stored and given its model before drawCard, which reads the fighter
  // and its stats back through lobby.character.
  lobby.character = std::make_shared<multiplayer::CharacterManager>(*got);
  lobby.character->setModel(lobby.part("char_mc"));
  drawCard();
}

// Fills the card from lobby.character. It checks neither that nor m_lobby, so both must be set, as
// onCharacterInfo ensures.
void PvPLobby::drawCard() {
  PvP& lobby = *m_lobby;
  const multiplayer::CharacterManager& c = *lobby.character;
  const pvp::Fighter& f = c.fighter();
  for (const char* button : { "btn_create", "btn_join", "btn_live" })
    if (auto b = lobby.part(button)) b->setVisible(true);
  if (auto rank = lobby.part<MovieClip>("rankMC")) rank->gotoAndStop(static_cast<int>(f.rank));
  lobby.part<TextField>("nameTxt")->setText(f.name);
  lobby.part("emblemMC")->setVisible(false);
  frameOrFirst(lobby.part<MovieClip>("classMC"), f.specialClass);
  frameOrFirst(lobby.part<MovieClip>("senjutsuMC"), f.senjutsu);
  lobby.part<TextField>("txt_lvl")->setText(std::to_string(f.level));
  // Both halves are the maximum: the lobby shows a fighter at full health, so a maximum of 500
  // reads "500/500". CP below follows the same pattern.
  lobby.part<TextField>("txt_hp")->setText(whole(c.getMaxHP()) + "/" + whole(c.getMaxHP()));
  lobby.part<TextField>("txt_cp")->setText(whole(c.getMaxCP()) + "/" + whole(c.getMaxCP()));

  auto body = lobby.part<DisplayObjectContainer>("char_mc");
  // Stickman characters skip the head and the outfit and keep the body art as it is.
  if (!Character::is_stickman) {
    if (auto holder = lobby.part<DisplayObjectContainer>("headMc.headHolder")) {
      // The holder is emptied first, so repeated records do not stack heads on top of each other.
      holder->removeChildren();
      if (auto head = lobby.getMain().getPlayerHead()) {
        head->setScaleX(2);
        head->setScaleY(2);
        holder->addChild(head);
      }
    }
    auto outfit = OutfitManager::create(false);
    outfit->fillOutfit(body, f.set.weapon, f.set.back_item, f.set.clothing, f.set.hairstyle, f.set.face,
                       f.set.hair_color);
    // The screen keeps the outfit so that onCharacterInfo can destroy it when the next record
    // arrives.
    lobby.outfits.push_back(outfit);
    GF::stopAll(body.get());
  }
  // These pieces are stopped for stickman bodies too; a path that is missing or is not a MovieClip
  // is skipped by the cast.
  for (const char* piece : { "weapon", "back", "skirt", "head.hair", "head.back_hair" })
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(body->getChildByPath(piece))) clip->stop();

  for (size_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    // Elements count from 0 but frames from 1: element 0 shows frame 1, and the highest accepted
    // element, 10, shows frame 11.
    if (auto element = lobby.part<MovieClip>("element_" + n)) element->gotoAndStop(static_cast<int>(f.elements[i]) + 1);
    const std::string& talent = f.talents[i];
    auto slot = lobby.part<MovieClip>("talent_" + n);
    if (!slot || talent.empty()) continue;
    // A rendered logo takes precedence; only when renderInto gives none does the slot fall back to
    // the frame labelled with the talent, or to frame 1.
    if (auto logo = TalentLogoFix::renderInto(slot, talent, std::string(CARD_TABLE))) {
      TalentLogoLab::attach(logo, talent, std::string(CARD_TABLE));
      continue;
    }
    frameOrFirst(slot, talent);
  }
  lobby.getMain().loading(false);
  lobby.playIdleAnimation();
  updateTitleMC();
  // The same figure for both arguments draws the bar full.
  showEnergy(ENERGY, ENERGY);
}

void PvPLobby::updateTitleMC() {
  if (!m_lobby) return;
  if (auto title = m_lobby->part<MovieClip>("titleMC")) GF::gotoLabelSafe(title.get(), "beta");
}

// --- the chat ------------------------------------------------------------------------------------------------------

void PvPLobby::showChatBox() {
  if (!m_lobby) return;
  PvP& lobby = *m_lobby;
  lobby.part("chatBoxMc.chatBg")->setVisible(true);
  lobby.part("chatBoxMc.chatBoxTxt")->setVisible(true);
  lobby.part("chatBoxMc.clickmask")->setVisible(false);
  lobby.part("chatBoxMc.placeholderTxt")->setVisible(false);
  lobby.part("chatBoxMc.bg_close")->setVisible(true);
  lobby.part<TextField>("chatBoxMc.chatInputTxt")->setText("");
  // closeChatBox empties the text field but not m_chat, so the lines kept there can be drawn again
  // when the box opens.
  m_chat.redraw();
}

// Mirrors showChatBox part by part, so a part added to one needs its opposite in the other. Any
// unsent input is discarded.
void PvPLobby::closeChatBox() {
  if (!m_lobby) return;
  PvP& lobby = *m_lobby;
  lobby.part<TextField>("chatBoxMc.chatBoxTxt")->setText("");
  lobby.part<TextField>("chatBoxMc.chatInputTxt")->setText("");
  lobby.part("chatBoxMc.chatBg")->setVisible(false);
  lobby.part("chatBoxMc.chatBoxTxt")->setVisible(false);
  lobby.part("chatBoxMc.clickmask")->setVisible(true);
  lobby.part("chatBoxMc.placeholderTxt")->setVisible(true);
  lobby.part("chatBoxMc.bg_close")->setVisible(false);
}

void PvPLobby::onKey(uint32_t charCode) {
  auto socket = PvPSocket::getInstance();
  // Without a connected socket the key press is ignored and the typed text stays in the field,
  // ready to be sent later.
  if (!m_lobby || !socket->socket() || !socket->socket()->connected() || charCode != ENTER) return;
  auto input = m_lobby->part<TextField>("chatBoxMc.chatInputTxt");
  if (!input || input->text().empty()) return;
  // The text is sent before the field is cleared. Nothing is added to m_chat here; lines enter it
  // through onHistory and onMessage.
  socket->emit(pvp::event::LOBBY_SEND, { input->text() });
  input->setText("");
}

void PvPLobby::onHistory(const Value& payload) {
  // History replaces the log instead of extending it, so receiving it again does not repeat lines.
  // A payload that is not an array leaves the log empty.
  m_chat.clear();
  if (payload.is_array())
    for (const Value& record : payload) m_chat.add(formatLobbyMessage(record));
  // An empty history empties the chat at once.
  if (!m_chat.waiting()) m_chat.redraw();
}

void PvPLobby::onMessage(const Value& record) { m_chat.add(formatLobbyMessage(record)); }

void PvPLobby::drawLines(const std::deque<std::string>& lines) {
  if (!m_lobby) return;
  auto field = m_lobby->part<TextField>("chatBoxMc.chatBoxTxt");
  if (!field) return;
  // Plain text: a message's markup is shown as typed.
  field->setText(ChatLog::joined("", lines));
  // The scroll limit is read after the new text is set, so it counts the added lines and the view
  // ends at the newest one.
  field->setScrollV(field->maxScrollV());
}

// --- energy --------------------------------------------------------------------------------------------------------

void PvPLobby::showEnergy(int current, int maximum) {
  if (!m_lobby) return;
  m_lobby->part<TextField>("energyTxt")->setText(std::to_string(current) + "/" + std::to_string(maximum));
  if (auto bar = m_lobby->part<DisplayObjectContainer>("energyBar"))
    if (auto fill = bar->getChildByName("bar"))
      fill->setScaleX(maximum > 0 ? std::clamp(double(current) / maximum, 0.0, 1.0) : 0.0);
}

void PvPLobby::refill() {
  if (!m_lobby) return;
  // The answer's callback captures the screen pointer itself, so it does not read m_lobby at the
  // time of the answer.
  PvP* lobby = m_lobby;
  // The popup closes itself on either answer.
  lobby->getMain().showConfirmation(REFILL_QUESTION,
                                    m_events.guard([lobby] { lobby->showNotice(REFILL_UNAVAILABLE); }));
}

// --- closing -------------------------------------------------------------------------------------------------------

void PvPLobby::destroy() {
  // m_lobby tells whether there are subscriptions to release, so it is cleared last; after that
  // the methods that check it do nothing.
  if (m_lobby) {
    auto socket = PvPSocket::getInstance();
    socket->off(m_characterInfo);
    unsubscribeChat();
  }
  m_characterInfo = 0;
  m_keyListener = 0;
  m_events.removeAllEventListeners();
  m_chat.clear();
  m_lobby = nullptr;
}

}  // namespace dw
