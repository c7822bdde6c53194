#pragma once
// The lobby's own card and chat: the part of the PvP lobby (PvP.h) that shows the player's fighter card from the
// server's "Client.characterInfo", runs the lobby chat and shows the energy gauge. It has no art of its own; it works
// on the named parts of the lobby's art:
//
//   card     char_mc headMc.headHolder nameTxt rankMC titleMC ("beta") classMC senjutsuMC emblemMC txt_lvl txt_hp
//            txt_cp element_1..element_3 (frame element + 1) talent_1..talent_3
//   chat     chatBoxMc with placeholderTxt clickmask bg_close chatBg chatBoxTxt chatInputTxt
//   energy   btn_refill energyBar.bar energyTxt
//
// Chat lines are kept (at most LINES, oldest first) from the lobby's opening to its closing, also while the player is
// in a room, a battle or disconnected: deactivate keeps the two chat subscriptions. Lines are shown as plain text,
// exactly as typed, drawn once a frame however many come (ChatLog). A line is sent with Enter while connected; the server sends it back to everyone.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/EventHandler.h"
#include "components/ChatLog.h"
#include "platform/value/Value.h"
#include "pvp/PvPSocket.h"

namespace dw {

class PvP;

class PvPLobby {
 public:
  static constexpr size_t LINES = 60;
  static constexpr uint32_t ENTER = 13;
  static constexpr int ENERGY = 100;
  static constexpr std::string_view REFILL_QUESTION = "Are you sure to refill full energy for 50 tokens?";
  static constexpr std::string_view REFILL_UNAVAILABLE = "Energy refill is not available yet";
  static constexpr std::string_view CARD_TABLE = "PVPLOBBY";

  PvPLobby();
  ~PvPLobby();

  // The shared chat line (name [id]: message), as the room and battle chats print it too.
  static std::string formatLobbyMessage(const platform::Value& record);

  void setContext(PvP* lobby) { m_lobby = lobby; }
  void activate();
  void deactivate();
  void showChatBox();
  void closeChatBox();
  void updateTitleMC();
  void destroy();

  const std::deque<std::string>& lines() const { return m_chat.lines(); }
  const ChatLog& chat() const { return m_chat; }

 private:
  void onCharacterInfo(const platform::Value& payload);
  void drawCard();
  void onHistory(const platform::Value& payload);
  void onMessage(const platform::Value& record);
  void drawLines(const std::deque<std::string>& lines);
  void onKey(uint32_t charCode);
  void showEnergy(int current, int maximum);
  void refill();
  void unsubscribeChat();

  PvP* m_lobby { nullptr };
  EventHandler m_events;
  ChatLog m_chat { LINES, [this](const std::deque<std::string>& lines) { drawLines(lines); } };
  PvPSocket::Id m_characterInfo { 0 }, m_history { 0 }, m_message { 0 };
  platform::display::EventListenerId m_keyListener { 0 };
};

}  // namespace dw
