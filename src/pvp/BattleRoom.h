#pragma once
// The PvP room, on the lobby's art part `roomMC`: where two players meet before a battle, whether they made the room,
// matchmaking made it or a tournament game opened it. One instance serves every room while the lobby lives: the lobby
// activates it on each room record ("Room.created", "Room.joinedAsEnemy") and deactivates it before the next one and
// when "Battle.started" arrives. The server decides everything; the room shows what it sends and sends the player's
// choices on the PvP connection.
//
// Sides: slot A (`teamA_0`) is always the host's fighter, slot B (`teamB_0`) the guest's; the other four slots stay
// hidden (every room is one against one). The opponent's card and body come from "CharacterService.getInfo".
// Kinds: a matchmaking room (the lobby is matchmaking) has no X, Ready or Start and starts on the server's countdown
// (the host's client sends "Battle.start" when it runs out); a custom room (`custom` exactly true, not matchmaking)
// adds the room gear and pet; a tournament room (`tournament`) shows the game line and its own ready.
//
// Art (fixtures/art/PvP.cpp): roomInfoMC (roomId, roomPassword, battle_mode, allow_scrolls, allow_spectators,
// startCountdown, btn_start, btn_ready, btn_roomDetail, chatBoxMc with chatInputMc and pvp_room_chat_outputMC.txt),
// roomSettingMC (its texts and btn_close), the slots (userInfoMc with char_name, charLevelMC.levelTxt, rankIcon,
// element_1..3, btn_kick; noPlayer; char_mc; readyTxt; readyMC), bgHolder, btn_close, btn_gear, btn_pet. A missing
// part is skipped.
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "components/ChatLog.h"
#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "pvp/InvitePopup.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPSocket.h"
#include "shell/ScreenView.h"

namespace dw {

class InvitePopup;
class OutfitManager;
class PvP;
class PvPWardrobe;
class SkillSelection;

class BattleRoom : public Screen::View {
 public:
  static constexpr size_t CHAT_LINES = 50;
  static constexpr int64_t COUNTDOWN_MS = 1000;
  static constexpr int64_t TOURNAMENT_TICK_MS = 500;
  // The details button's place in the information panel.
  static constexpr double DETAILS_X = 565, DETAILS_Y = 18, DETAILS_SCALE = 0.5477;
  // A matchmaking room whose battle has not started this long after its countdown ended lets the player leave.
  static constexpr int64_t BATTLE_WAIT_MS = 15'000;
  static constexpr uint32_t ENTER = 13;
  static constexpr std::string_view CHAT_HEADER = "Room Chat:\n";
  static constexpr std::string_view STARTING = "Starting match...";
  static constexpr std::string_view STARTING_IN = "Starting match in ";
  static constexpr std::string_view WAITING_MASTER = "Waiting room master...";
  static constexpr std::string_view NOT_READY = "Not ready!";
  static constexpr std::string_view READY = "Ready";
  static constexpr std::string_view ALL_READY = "Ready!";
  static constexpr std::string_view KICKED = "You have been kicked from the room";
  static constexpr std::string_view ROOM_CLOSED = "The room closed";
  static constexpr std::string_view NO_ENEMY = "Failed to get enemy info";
  static constexpr std::string_view ID_COPIED = "Room ID Copied!";
  static constexpr std::string_view PASSWORD_COPIED = "Room Password Copied!";
  static constexpr std::string_view GEAR_CUSTOM_ONLY = "Gear can only be changed in a custom room";
  static constexpr std::string_view PET_CUSTOM_ONLY = "Pets can only be changed in a custom room";
  static constexpr std::string_view LOADING_SKILLS = "Loading skills... Please try again later";
  static constexpr std::string_view NO_BATTLE = "The battle did not start. Press X to leave the room.";
  static constexpr std::string_view LEAVE_CONFIRM = "Leaving now loses this game. Press X again to leave.";
  static constexpr const char* GEAR_KEYS[] = { "weapon", "back_item", "set", "accessory", "hair", "pet" };

  // A view of the lobby screen on its art part.
  BattleRoom(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art);
  ~BattleRoom() override;

  void setContext(PvP* lobby) { m_lobby = lobby; }
  void activate();
  void deactivate();

  bool open() const { return m_lobby != nullptr; }
  bool matchmaking() const;
  bool custom() const;
  bool tournament() const { return m_room.tournament.has_value(); }
  bool host() const { return m_room.host; }
  bool canInvite() const { return custom() && host() && !m_roomFull; }
  int countdown() const { return m_count; }
  const std::deque<std::string>& messages() const { return m_chat.lines(); }
  const std::set<std::string>& prefetched() const { return m_prefetched; }
  const std::shared_ptr<platform::Value>& equippedGear() const { return m_equippedGear; }
  const std::optional<platform::Value>& opponentGear() const { return m_opponentGear; }

  // The room skill list ("Room.skills.list", dropped with the room) and the equipped room skills ("Room.skills.set",
  // kept from room to room), for the room's skill picker.
  platform::Value customSkills = platform::Value::array();
  platform::Value equippedSkills = platform::Value::array();
  // The open skill picker, or none; the matchmaking countdown writes into its txt_timer.
  std::shared_ptr<SkillSelection> skillSelection;
  // The invite popup, made at the first Invite press of a room.
  InvitePopup* invitePopup() const { return m_invitePopup.get(); }
  const std::shared_ptr<PvPWardrobe>& wardrobe() const { return m_wardrobe; }

  // Copies each of GEAR_KEYS present and not empty, as text, over the record.
  static void mergeGear(platform::Value& into, const platform::Value& from);
  void updateOwnOutfit();

  // The handlers of the server's room events.
  void getEnemyData(const platform::Value& payload);
  void enemyReady();
  void clearEnemyUI(bool leave = false);
  void onKicked(const platform::Value& payload);
  void onCountdown(const platform::Value& seconds);
  void closePanel(bool fromServer = false);

 private:
  platform::display::DisplayObjectPtr at(std::string_view path) const;
  void setText(std::string_view path, std::string_view text) const { Screen::text(m_art, path, text); }
  void show(std::string_view path, bool visible) const { Screen::show(m_art, path, visible); }
  std::string slotPath(bool hostSlot, std::string_view part = "") const;
  void setMark(bool hostSlot, int state);
  void wireControls();
  void listenRoomSet();
  void dropRoomSet();
  void setupRoomAsHost();
  void setupRoomAsEnemy();
  void askInfo(int64_t id, bool forHost);
  void infoReply(const platform::Value& reply, bool forHost, uint64_t visit);
  void drawOwnCard(bool hostSlot);
  void drawCard(bool hostSlot, const std::string& name, const std::string& level, int rank, const int elements[3]);
  void dressBody(bool hostSlot, const std::string& weapon, const std::string& back, const std::string& clothing,
                 const std::string& hair, const std::string& face, const std::string& hairColor,
                 const std::string& skinColor, int gender);
  void dressOpponent();
  void emptyBody(bool hostSlot);
  void startCountdown();
  void countdownTick();
  void battleNeverStarted();
  void loadBackground();
  void prefetchBattle();
  void ready();
  void start();
  void kick();
  void copy(std::string_view path, std::string_view message);
  void onChatKey(uint32_t charCode);
  void onChatMessage(const platform::Value& record);
  void drawChat(const std::deque<std::string>& lines);
  void openWardrobe(bool petTab);
  void openSkills();
  void openInvite();
  void drawInvite();
  void startTournament();
  void tournamentTick();
  void tournamentReady();
  void teardown() override;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  PvP* m_lobby { nullptr };
  pvp::Room m_room;
  uint64_t m_visit { 0 };
  // The battle files already asked for ahead of the battle, for the screen's whole life.
  std::set<std::string> m_prefetched;
  bool m_roomFull { false }, m_controlsWired { false };
  int m_count { 0 };
  uint64_t m_countTimer { 0 }, m_tournamentTimer { 0 }, m_stallTimer { 0 };
  bool m_stalled { false };  // the matchmaking battle never came: X leaves
  std::optional<platform::Value> m_opponentSets, m_opponentGear;
  int m_opponentGender { -1 };
  int64_t m_kickId { 0 };
  std::shared_ptr<platform::Value> m_equippedGear;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  ChatLog m_chat { CHAT_LINES, [this](const std::deque<std::string>& lines) { drawChat(lines); } };
  std::vector<PvPSocket::Id> m_roomSet;
  PvPSocket::Id m_gearListener { 0 }, m_chatListener { 0 }, m_opponentReadyListener { 0 };
  std::shared_ptr<PvPWardrobe> m_wardrobe;
  std::unique_ptr<InvitePopup> m_invitePopup;
  int64_t m_tournamentEnds { 0 };
  bool m_readyPressed { false }, m_leaveArmed { false };
  // A tournament opponent's ready event came (its mark turned), and the words of the guest's slot, which follow it.
  bool m_opponentReady { false };
  std::string_view guestWords() const;
  std::optional<double> m_countdownY;
};

}  // namespace dw
