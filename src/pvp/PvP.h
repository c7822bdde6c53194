#pragma once
// The PvP lobby, "yoq.duskwarden.pvp.PvP": the screen the village's PvP button opens once the server granted access
// (LinkMenu's "PvP" route). It hides the village and the HUD beneath it, opens the PvP connection (PvPSocket) and
// destroys it again when it closes, so one connection lives exactly as long as one visit. It shows the player's
// statistics (asked at once and every 15 s while the lobby view is shown and no search runs), the connection's
// state, the server's notices and the players online; it runs matchmaking, the invitations to rooms, the bug
// report, the announcement and the rules, and opens the PvP shop and the leaderboard.
//
// Connection: every connect shows "Connected", closes the lobby notice and wires quick match; every
// disconnect shows the notice with the server's last "Notification.disconnect" text (or "Disconnected from PvP
// server") and the reconnect and village buttons, and unwires quick match. The reconnect button reconnects and
// gives up after 10 s ("Failed to reconnect. Please try again.").
//
// The card and the lobby chat are its lobby part (PvPLobby.h), on the same art.
//
// Art: "yoq.duskwarden.pvp.PvP" (fixtures/art/PvP.cpp); its parts are the table in PvP.cpp. disconnectTxt shows
// from 1; leagueMC stands at the league + 1, with the league's name as its tooltip; connectionStatus has the frames
// "true" and "false". Of the league's four external screens, the milestones and the league shop open behind their
// lock messages "milestones" and "pvp_league_shop". The room, the history, the live matches and the invitations are
// sub-views of the lobby on its art (BattleRoom.h, BattleHistory.h, LiveMatches.h, InviteNotices.h); the create and
// join panels are its parts too (RoomPanels.h), and btn_tournament is the tournament panel's (TournamentPanel.h).
//
// Every figure of the statistics reply is read with its range (pvp/PvPEvents.h); a reply that does not stand
// changes nothing and says so.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "pvp/PvPEvents.h"
#include "pvp/PvPReplayPlayer.h"
#include "pvp/PvPSocket.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

namespace multiplayer {
class CharacterManager;
}
class InviteNotices;
class OutfitManager;
class BattleHistory;
class BattleRoom;
class CreateRoom;
class LiveMatches;
class JoinRoom;
class PvPLobby;
class TextScrollPane;
class TournamentPanel;

class PvP : public Screen {
 public:
  static constexpr std::string_view NAME = "yoq.duskwarden.pvp.PvP";
  static constexpr std::string_view LOADER = "pvp";
  static constexpr int64_t STATS_MS = 15'000;
  static constexpr int64_t RECONNECT_MS = 10'000;
  static constexpr double INVITE_SECONDS = 30;

  static constexpr std::string_view CONNECTED = "Connected";
  static constexpr std::string_view DISCONNECTED = "Disconnected";
  static constexpr std::string_view DISCONNECTED_NOTICE = "Disconnected from PvP server";
  static constexpr std::string_view RECONNECTING = "Reconnecting to PvP server...";
  static constexpr std::string_view RECONNECT_FAILED = "Failed to reconnect. Please try again.";
  static constexpr std::string_view RANKED_MODE = "Ranked Mode";
  static constexpr std::string_view CASUAL_MODE = "Casual Mode";
  static constexpr std::string_view CHAT_PLACEHOLDER = "PvP Chat";
  static constexpr std::string_view REPORT_TITLE = "Report Title";
  static constexpr std::string_view REPORT_DESCRIPTION = "Type Your Description/Bug/Suggestion Here";
  static constexpr std::string_view REPORT_EMPTY = "Please Input Report Title or Description";
  static constexpr std::string_view REPORT_SENT = "Bug report submitted successfully";
  static constexpr std::string_view REPLAY_OFFLINE = "Reconnect to PvP to watch replays.";
  static constexpr std::string_view SPECTATE_FAILED = "Failed to join as spectator";
  // A spectator join waits this long for its battle or its refusal behind the overlay, then says so.
  static constexpr int64_t SPECTATE_TIMEOUT_MS = 15'000;
  static constexpr std::string_view NO_ANSWER = "The PvP server did not answer. Please try again.";
  static constexpr std::string_view INVITE_SUBJECT = "a PvP Room\nJoin?";
  static constexpr std::string_view PVP_SHOP = "Panels.PvpShop";
  static constexpr std::string_view LEADERBOARD = "PvpLeaderboard";
  static constexpr std::string_view LEAGUE = "PvpLeague";
  static constexpr std::string_view MILESTONES = "PvpMilestoneRewards";
  static constexpr std::string_view HALL_OF_FAME = "PvpHallOfFame";
  static constexpr std::string_view LEAGUE_SHOP = "PvpLeagueShop";
  static constexpr const char* DEFAULT_MISSIONS[] = { "mission_1011", "mission_1055", "mission_1050",
                                                      "mission_1048", "mission_1039", "mission_1030" };

  PvP(main& shell, const platform::Value& ignored = nullptr);
  ~PvP() override;

  main& getMain() const { return shell(); }

  // The player's own fighter record from "Client.characterInfo" (the card makes it), and the card's outfits.
  std::shared_ptr<multiplayer::CharacterManager> character;
  std::vector<std::shared_ptr<OutfitManager>> outfits;
  PvPLobby& lobbyPart() { return *m_lobbyPart; }
  // The battle screen of the current battle, and whether it is watched (spectating or a replay) rather than fought.
  platform::display::DisplayObjectPtr battleUI;
  bool spectatorMode { false };
  const platform::Value& roomInfo() const { return m_roomInfo; }
  // The card's body plays from its label "show".
  void playIdleAnimation();

  // --- what the lobby's panels and the battle client ask of it -----------------------------------------------------
  void goToLobby();
  // "Room.created", "Room.joinedAsEnemy": the room opens on the record; one that does not stand changes nothing.
  void goToRoom(const platform::Value& record);
  BattleRoom& room() { return *m_room; }
  CreateRoom& createPanel() { return *m_create; }
  JoinRoom& joinPanel() { return *m_join; }
  BattleHistory& history() { return *m_history; }
  // The tournament panel, built with the lobby.
  TournamentPanel& tournament() { return *m_tournament; }
  // Null when the art has no live-match panel.
  LiveMatches* liveMatches() { return m_live.get(); }
  // "Battle.started": the battle client takes over (PvPBattleManager::initiateBattle); a record that does not stand
  // changes nothing and says so.
  void battleStarted(const platform::Value& record);
  // A rematch or a tournament's next game: the result panel of the battle before, when one is open, closes without a
  // return to the lobby, and that battle is torn down.
  void closeFinishedBattle();
  // Only while spectating: the server is told, the replay ends and the battle is torn down back to the lobby.
  void leaveSpectatorMode();
  // A decoded replay played as a spectated battle; without a live connection only the notice REPLAY_OFFLINE.
  void startReplay(const PvPReplayPlayer::Record& record);
  void hideLobbyUI();
  // The lobby view's History, Live and Tournament buttons (Tournament only while the server has tournaments on).
  void showViewButtons(bool on);
  bool inLobby() const { return m_inLobby; }
  bool isMatchMaking() const { return m_matchMaking; }
  void setMatchMaking(bool on) { m_matchMaking = on; }
  const std::string& matchMode() const { return m_matchMode; }
  const std::vector<std::string>& getMissionIDs() const { return m_missionIDs; }
  const std::optional<std::string>& replayBaseUrl() const { return m_replayBaseUrl; }
  const std::optional<pvp::Statistics>& statistics() const { return m_statistics; }
  const std::string& disconnectReason() const { return m_disconnectReason; }

  // A spectator join has gone out: the overlay is up until its battle starts or it is refused, SPECTATE_TIMEOUT_MS
  // at the most (then NO_ANSWER is told); a lost connection takes it down at once.
  void awaitSpectating();

  // --- the connection's state --------------------------------------------------------------------------------------
  void connectedState();
  void disconnectState(const std::string& reason);
  void reconnect();

  // --- the lobby notice --------------------------------------------------------------------------------------------
  void showNotice(std::string_view text, bool reconnectButton = false, bool villageButton = false);
  void closeNotice();

  // --- matchmaking -------------------------------------------------------------------------------------------------
  void selectMatches();
  void closeMatchSelection();
  void showMatchMaking(bool ranked);
  void setOnMatchMaking(const std::string& mode);
  void cancelMatchMaking();
  void stopMatchMaking();

  // --- popups ------------------------------------------------------------------------------------------------------
  void showNews();
  void showRules();
  void showReportBug();
  void submitBugReport();
  void goToVillage() { destroy(); }

  InviteNotices& inviteNotices() { return *m_invites; }

 private:
  void askStatistics(bool first);
  void statisticsReply(const Reply& reply, bool first);
  void showStatistics(const pvp::Statistics& s);
  void hidePopups();
  void wireModeButtons(bool on);
  void subscribe();
  void onInvited(const platform::Value& payload);
  void acceptInvitation(const platform::Value& key);
  void openLocked(std::string_view key, const std::function<void()>& open);
  void reportFieldFocus(bool title);
  void teardown() override;

  std::shared_ptr<PvPSocket> m_socket;
  std::vector<PvPSocket::Id> m_subscriptions;
  std::unique_ptr<InviteNotices> m_invites;
  std::unique_ptr<PvPLobby> m_lobbyPart;
  std::unique_ptr<BattleRoom> m_room;
  std::unique_ptr<CreateRoom> m_create;
  std::unique_ptr<JoinRoom> m_join;
  std::unique_ptr<BattleHistory> m_history;
  std::unique_ptr<LiveMatches> m_live;
  std::shared_ptr<TournamentPanel> m_tournament;
  std::unique_ptr<TextScrollPane> m_rulesPane;
  std::optional<pvp::Statistics> m_statistics;
  platform::Value m_roomInfo = platform::Value::object();
  std::vector<std::string> m_missionIDs;
  std::optional<std::string> m_replayBaseUrl;
  std::string m_matchMode { "casual" };
  std::string m_disconnectReason;
  bool m_matchMaking { false };
  bool m_inLobby { true };
  bool m_modeButtonsWired { false };
  uint64_t m_reconnectTimer { 0 };
  uint64_t m_spectateTimer { 0 };
  // The mode buttons while they answer, and the notice's buttons while it shows.
  Wirings m_wirings { *this };
};

}  // namespace dw
