/*
 * Runs the PvP lobby screen: it owns the socket subscriptions and the sub-panels, and switches
 * between lobby, room and battle. Server events arrive through subscribe and end in a view change
 * such as goToRoom, battleStarted or goToLobby, while button clicks send requests and mostly wait
 * for those events. Three pieces of state steer it: m_inLobby tells whether the lobby view is on
 * show, m_matchMaking whether a search is running, and m_spectateTimer whether a spectator join is
 * still unanswered. Whoever changes a view has to keep them in step, since polling, invitations
 * and the loading overlay depend on them. teardown takes the handlers off before it closes the
 * connection.
 */
#include "pvp/PvP.h"

#include <cmath>

#include "Managers/OutfitManager.h"
#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/HtmlText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "pvp/BattleHistory.h"
#include "pvp/BattleRoom.h"
#include "pvp/InviteNotices.h"
#include "pvp/LiveMatches.h"
#include "pvp/PvPLobby.h"
#include "pvp/RoomPanels.h"
#include "pvp/TournamentPanel.h"
#include "pvp/battle/CharacterManager.h"
#include "shell/TextScrollPane.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::SocketIoEvent;

DW_REGISTER_SCREEN(PvP::NAME, PvP);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_quick", Screen::Object, Screen::REQUIRED },
  { "btn_news", Screen::Object, Screen::REQUIRED },
  { "btn_rules", Screen::Object, Screen::REQUIRED },
  { "btn_reportBug", Screen::Object, Screen::REQUIRED },
  { "btn_PvpShop", Screen::Object, Screen::REQUIRED },
  { "btn_Leaderboard", Screen::Object, Screen::REQUIRED },
  { "btn_PvpLeague", Screen::Object, Screen::REQUIRED },
  { "btn_PvpMilestoneRewards", Screen::Object, Screen::REQUIRED },
  { "btn_PvpHallOfFame", Screen::Object, Screen::REQUIRED },
  { "btn_PvpLeagueShop", Screen::Object, Screen::REQUIRED },
  { "btn_thropy", Screen::Object, Screen::OPTIONAL },
  { "connectionStatus", Screen::Clip, Screen::REQUIRED },
  { "connectionStatusTxt", Screen::Text, Screen::REQUIRED },
  { "activePlayerTxt", Screen::Text, Screen::REQUIRED },
  { "totalMatchesTxt", Screen::Text, Screen::REQUIRED },
  { "winTxt", Screen::Text, Screen::REQUIRED },
  { "loseTxt", Screen::Text, Screen::REQUIRED },
  { "pointTxt", Screen::Text, Screen::REQUIRED },
  { "disconnectTxt", Screen::Text, Screen::REQUIRED },
  { "winRateTxt", Screen::Text, Screen::REQUIRED },
  { "trophiesTxt", Screen::Text, Screen::REQUIRED },
  { "leagueMC", Screen::Clip, Screen::OPTIONAL },
  { "rankMC", Screen::Clip, Screen::REQUIRED },
  { "titleMC", Screen::Clip, Screen::REQUIRED },
  { "classMC", Screen::Clip, Screen::REQUIRED },
  { "char_mc", Screen::Holder, Screen::REQUIRED },
  { "headMc.headHolder", Screen::Holder, Screen::REQUIRED },
  { "nameTxt", Screen::Text, Screen::REQUIRED },
  { "senjutsuMC", Screen::Clip, Screen::REQUIRED },
  { "emblemMC", Screen::Object, Screen::REQUIRED },
  { "txt_lvl", Screen::Text, Screen::REQUIRED },
  { "txt_hp", Screen::Text, Screen::REQUIRED },
  { "txt_cp", Screen::Text, Screen::REQUIRED },
  { "element_1", Screen::Clip, Screen::REQUIRED },
  { "element_2", Screen::Clip, Screen::REQUIRED },
  { "element_3", Screen::Clip, Screen::REQUIRED },
  { "talent_1", Screen::Clip, Screen::REQUIRED },
  { "talent_2", Screen::Clip, Screen::REQUIRED },
  { "talent_3", Screen::Clip, Screen::REQUIRED },
  { "btn_refill", Screen::Object, Screen::REQUIRED },
  { "energyBar", Screen::Holder, Screen::REQUIRED },
  { "energyTxt", Screen::Text, Screen::REQUIRED },
  { "btn_create", Screen::Object, Screen::REQUIRED },
  { "btn_join", Screen::Object, Screen::REQUIRED },
  { "roomMC", Screen::Holder, Screen::REQUIRED },
  { "inviteFriendMC", Screen::Holder, Screen::REQUIRED },
  { "createRoomMC", Screen::Holder, Screen::REQUIRED },
  { "joinRoomMC", Screen::Holder, Screen::REQUIRED },
  { "btn_live", Screen::Object, Screen::OPTIONAL },
  { "btn_tournament", Screen::Object, Screen::OPTIONAL },
  { "liveMatchesMC", Screen::Holder, Screen::OPTIONAL },
  { "btn_battleHistory", Screen::Object, Screen::REQUIRED },
  { "battleHistoryMC", Screen::Holder, Screen::REQUIRED },
  { "chatBoxMc", Screen::Holder, Screen::REQUIRED },
  { "chatBoxMc.clickmask", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.chatInputTxt", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.placeholderTxt", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.chatBg", Screen::Object, Screen::REQUIRED },
  { "chatBoxMc.chatBoxTxt", Screen::Text, Screen::REQUIRED },
  { "chatBoxMc.bg_close", Screen::Object, Screen::REQUIRED },
  { "noticeMC", Screen::Holder, Screen::REQUIRED },
  { "noticeMC.desc_txt", Screen::Text, Screen::REQUIRED },
  { "noticeMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "noticeMC.btn_reconnect", Screen::Object, Screen::REQUIRED },
  { "noticeMC.btn_village", Screen::Object, Screen::REQUIRED },
  { "matchSelectMC", Screen::Holder, Screen::REQUIRED },
  { "matchSelectMC.btn_ranked", Screen::Object, Screen::REQUIRED },
  { "matchSelectMC.btn_casual", Screen::Object, Screen::REQUIRED },
  { "matchSelectMC.bg", Screen::Object, Screen::REQUIRED },
  { "matchMakingMC", Screen::Holder, Screen::REQUIRED },
  { "matchMakingMC.matchTypeTxt", Screen::Text, Screen::REQUIRED },
  { "matchMakingMC.txt_queue", Screen::Text, Screen::REQUIRED },
  { "matchMakingMC.btnCancel", Screen::Object, Screen::REQUIRED },
  { "announcementMC", Screen::Holder, Screen::REQUIRED },
  { "announcementMC.version_txt", Screen::Text, Screen::REQUIRED },
  { "announcementMC.txt", Screen::Text, Screen::REQUIRED },
  { "announcementMC.scrollBar", Screen::Object, Screen::REQUIRED },
  { "announcementMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "rulesMC", Screen::Holder, Screen::OPTIONAL },
  { "rulesMC.title_txt", Screen::Text, Screen::OPTIONAL },
  { "rulesMC.scrollPaneHolder", Screen::Holder, Screen::OPTIONAL },
  { "rulesMC.btn_close", Screen::Object, Screen::OPTIONAL },
  { "reportBugMC", Screen::Holder, Screen::REQUIRED },
  { "reportBugMC.title_txt", Screen::Text, Screen::REQUIRED },
  { "reportBugMC.desc_txt", Screen::Text, Screen::REQUIRED },
  { "reportBugMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "reportBugMC.btn_submit", Screen::Object, Screen::REQUIRED },
  { "invite_0", Screen::Holder, Screen::REQUIRED },
  { "invite_1", Screen::Holder, Screen::REQUIRED },
  { "invite_2", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(PvP::NAME, PARTS);

// The popups hidden together whenever the lobby changes view.
constexpr const char* POPUPS[] = { "noticeMC",       "reportBugMC",      "announcementMC",       "matchMakingMC",
                                   "matchSelectMC",  "chatBoxMc.chatBg", "chatBoxMc.chatBoxTxt", "chatBoxMc.bg_close",
                                   "battleHistoryMC" };

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

PvP::PvP(main& shell, const Value&) : Screen(shell, NAME, Options { .parts = PARTS, .hidesVillage = true }) {
  // These stand in until the server sends its own list with MAP_IDS.
  for (const char* id : DEFAULT_MISSIONS) m_missionIDs.emplace_back(id);
  for (const char* clip : { "rankMC", "titleMC", "classMC" }) part<MovieClip>(clip)->gotoAndStop(1);
  // The body stays hidden until connectedState or goToLobby shows it.
  part("char_mc")->setVisible(false);
  // Parts marked OPTIONAL in the table can be null and are checked before use; the REQUIRED ones
  // are used without a check.
  if (auto trophy = part("btn_thropy")) trophy->setVisible(false);

  askStatistics(true);
  // Runs before m_lobbyPart exists, which is why hidePopups checks it before closing the chat box.
  hidePopups();

  std::vector<InviteNotices::Panel> panels;
  for (const char* name : { "invite_0", "invite_1", "invite_2" }) panels.push_back(part<DisplayObjectContainer>(name));
  // The key handed back on acceptance is the room id that onInvited gave to show.
  m_invites = std::make_unique<InviteNotices>(*this, std::move(panels),
                                              guard([this](const Value& key) { acceptInvitation(key); }));

  m_socket = PvPSocket::getInstance();
  m_socket->connect(shell.runtime());
  // The placeholder is a label on the chat's hit area: a click on it goes through to the area, which opens the chat.
  part<TextField>("chatBoxMc.placeholderTxt")->setText(CHAT_PLACEHOLDER);
  part("chatBoxMc.placeholderTxt")->setMouseEnabled(false);
  subscribe();

  m_lobbyPart = std::make_unique<PvPLobby>();
  m_lobbyPart->setContext(this);
  m_lobbyPart->activate();
  m_room = std::make_unique<BattleRoom>(*this, part<DisplayObjectContainer>("roomMC"));
  m_create = std::make_unique<CreateRoom>(part<DisplayObjectContainer>("createRoomMC"));
  m_join = std::make_unique<JoinRoom>(part<DisplayObjectContainer>("joinRoomMC"));
  m_history = std::make_unique<BattleHistory>(*this, part<DisplayObjectContainer>("battleHistoryMC"));
  // Without this art there is no live panel, so m_live stays null and each later use has to check
  // it.
  if (auto live = part<DisplayObjectContainer>("liveMatchesMC")) m_live = std::make_unique<LiveMatches>(*this, live);
  // The tournament panel listens on the connection from the start and adds itself once its images are in.
  m_tournament = std::make_shared<TournamentPanel>(*this);
  // The panels know the lobby from the start, whether or not the statistics come.
  m_create->setContext(this);
  m_join->setContext(this);

  wire("btn_close", [this] { goToVillage(); });
  wire("chatBoxMc.clickmask", [this] { m_lobbyPart->showChatBox(); });
  wire("chatBoxMc.bg_close", [this] { m_lobbyPart->closeChatBox(); });
  wire("btn_news", [this] { showNews(); });
  wire("btn_rules", [this] { showRules(); });
  wire("btn_reportBug", [this] { showReportBug(); });
  wire("btn_PvpShop", [this] { openLocked("pvp_shop", [this] { getMain().loadPanel(std::string(PVP_SHOP)); }); });
  wire("btn_battleHistory", [this] {
    // The button may be drawn above the room, so a click outside the lobby view is ignored here as
    // well.
    if (!m_inLobby) return;
    m_history->setContext(this);
    m_history->activate();
  });
  if (m_live)
    wire("btn_live", [this] {
      if (!m_inLobby) return;
      // The live panel gets its lobby here and not in the constructor, so this has to run before
      // activate.
      m_live->setContext(this);
      m_live->activate();
    });
  wire("btn_Leaderboard",
       [this] { getMain().loadExternalSwfPanel(std::string(LEADERBOARD), std::string(LEADERBOARD)); });
  // The handlers below take this helper by copy, because the local itself is gone once the
  // constructor returns.
  auto external = [this](std::string_view name) {
    getMain().loadExternalSwfPanel(std::string(name), std::string(name));
  };
  wire("btn_PvpLeague", [external] { external(LEAGUE); });
  wire("btn_PvpHallOfFame", [external] { external(HALL_OF_FAME); });
  // The lock is looked up at the click and not when wiring, so it follows the latest statistics.
  wire("btn_PvpMilestoneRewards", [this, external] { openLocked("milestones", [external] { external(MILESTONES); }); });
  wire("btn_PvpLeagueShop", [this, external] { openLocked("pvp_league_shop", [external] { external(LEAGUE_SHOP); }); });
  wire("matchSelectMC.btn_ranked", [this] { showMatchMaking(true); });
  wire("matchSelectMC.btn_casual", [this] { showMatchMaking(false); });
  wire("matchSelectMC.bg", [this] { closeMatchSelection(); });
  wire("matchMakingMC.btnCancel", [this] { cancelMatchMaking(); });
  wire("noticeMC.btn_close", [this] { closeNotice(); });
  wire("announcementMC.btn_close", [this] { part("announcementMC")->setVisible(false); });
  wire("reportBugMC.btn_close", [this] { part("reportBugMC")->setVisible(false); });
  wire("reportBugMC.btn_submit", [this] { submitBugReport(); });
  wire("reportBugMC.title_txt", [this] { reportFieldFocus(true); });
  wire("reportBugMC.desc_txt", [this] { reportFieldFocus(false); });
  if (auto close = part("rulesMC.btn_close")) wire(close, [this] { part("rulesMC")->setVisible(false); });

  // The poll rests outside the lobby view and during a search; goToLobby asks once itself on the
  // way back.
  every(STATS_MS, [this] {
    if (m_inLobby && !m_matchMaking) askStatistics(false);
  });
}

// A lobby dropped without its destroy (the program ends with it open) still ends its connection, while the runtime
// the connection runs on is alive.
PvP::~PvP() {
  if (m_socket) m_socket->destroy();
}

void PvP::subscribe() {
  // Each handler gets only the event's first argument. The id is kept so that teardown can take
  // the handler off again.
  auto on = [this](const char* event, std::function<void(const Value&)> handler) {
    m_subscriptions.push_back(
        m_socket->on(event, guard([handler = std::move(handler)](const SocketIoEvent& e) { handler(e.arg(0)); })));
  };
  // The connection handlers go into the same list as the events, so one loop in teardown removes
  // them all.
  m_subscriptions.push_back(m_socket->onConnect(guard([this] { connectedState(); })));
  m_subscriptions.push_back(
      m_socket->onDisconnect(guard([this](const std::string& reason) { disconnectState(reason); })));
  on(pvp::event::MAP_IDS, [this](const Value& ids) {
    // Anything but an array leaves the current missions alone. An array replaces them, without its
    // entries that are not strings, so an empty array leaves no missions.
    if (!ids.is_array()) return;
    m_missionIDs.clear();
    for (const Value& id : ids)
      if (id.is_string()) m_missionIDs.push_back(id.get<std::string>());
  });
  on(pvp::event::ACTIVE_PLAYERS, [this](const Value& n) {
    // The bare number is wrapped in a record because the figure reader looks values up by name. A
    // count the reader does not accept is shown as 0.
    const Value record { { "n", n } };
    Figures f(record);
    const int64_t count = f.get("n", pvp::ranges::players, 0);
    part<TextField>("activePlayerTxt")->setText("Active Players: " + std::to_string(f.ok() ? count : 0));
  });
  on(pvp::event::POP_UP, [this](const Value& text) {
    getMain().loading(false);
    getMain().getNotice(platform::toString(text));
  });
  on(pvp::event::FLASH, [this](const Value& text) { getMain().showMessage(platform::toString(text)); });
  // Only remembered here: disconnectState shows it when the connection ends, and connectedState
  // clears it.
  on(pvp::event::DISCONNECT_REASON, [this](const Value& text) { m_disconnectReason = platform::toString(text); });
  on(pvp::event::QUEUE, [this](const Value& text) {
    part<TextField>("matchMakingMC.txt_queue")->setText(text.is_string() ? text.get<std::string>() : "");
  });
  on(pvp::event::STOP_MATCHMAKING, [this](const Value&) { stopMatchMaking(); });
  on(pvp::event::BATTLE_STARTED, [this](const Value& record) { battleStarted(record); });
  // Creating and joining a room end alike. The view changes on the server's answer and not on the
  // click that asked for it.
  on(pvp::event::ROOM_CREATED, [this](const Value& record) { goToRoom(record); });
  on(pvp::event::ROOM_JOINED, [this](const Value& record) { goToRoom(record); });
  on(pvp::event::SPECTATOR_JOIN_ERROR, [this](const Value& record) {
    // Stopped first, or the timeout could still come and report a missing answer after this
    // refusal.
    stopTimer(m_spectateTimer);
    getMain().loading(false);
    std::string text = platform::getString(record, "message");
    // The text is taken from "message", then from "error", then from the fixed SPECTATE_FAILED.
    if (text.empty()) text = platform::getString(record, "error");
    getMain().getNotice(text.empty() ? SPECTATE_FAILED : text);
  });
  on(pvp::event::CONFIG, [this](const Value& record) {
    // An empty or missing address clears the stored one, so the value follows the latest config
    // event.
    const std::string base = platform::getString(record, "replayBaseUrl");
    if (base.empty())
      m_replayBaseUrl.reset();
    else
      m_replayBaseUrl = base;
  });
  on(pvp::event::ROOM_INVITED, [this](const Value& record) { onInvited(record); });
}

// --- statistics ----------------------------------------------------------------------------------------------------

void PvP::askStatistics(bool first) {
  // The first ask says why it was refused, with the server's text or UNKNOWN_ERROR; the poll applies only successful
  // replies.
  call(
      "PvPService.getCharacterStats", nullptr, [this, first](const Reply& reply) { statisticsReply(reply, first); },
      Call { .cover = first, .refused = [this, first](const Reply& reply) {
              if (first) shell().showMessage(reply.has("result") ? reply.message() : std::string(UNKNOWN_ERROR));
            } });
}

// Serves both the opening request and the poll. Figures that cannot be read are reported, and the
// previous statistics stay in use.
void PvP::statisticsReply(const Reply& reply, bool first) {
  const Typed<pvp::Statistics> got = pvp::readStatistics(reply["data"]);
  if (!got) {
    getMain().showMessage(got.refusal());
    return;
  }
  // Kept beyond this call because openLocked reads its locks and showRules its season.
  m_statistics = *got;
  showStatistics(*got);
  // The announcement is filled, and perhaps opened, by the first reply alone; otherwise the poll
  // would bring it back up after the player had closed it.
  if (!first) return;
  part<TextField>("announcementMC.version_txt")->setText(got->pvp_version);
  // The news comes from the server and goes into an HTML field, so it passes through the markup
  // filter first.
  part<TextField>("announcementMC.txt")->setHtmlText(HtmlText::allowSimpleMarkup(got->pvp_news));
  if (got->show_news) showNews();
}

void PvP::showStatistics(const pvp::Statistics& s) {
  part<TextField>("totalMatchesTxt")->setText(std::to_string(s.played));
  part<TextField>("winTxt")->setText(std::to_string(s.won));
  part<TextField>("loseTxt")->setText(std::to_string(s.lost));
  part<TextField>("pointTxt")->setText(std::to_string(s.pvp_points));
  part<TextField>("disconnectTxt")->setText(std::to_string(s.disconnected));
  // The disconnect count is shown from 1 upwards; a 0 stays hidden.
  part("disconnectTxt")->setVisible(s.disconnected >= 1);
  part<TextField>("winRateTxt")->setText(s.winRate());
  part<TextField>("trophiesTxt")->setText(std::to_string(s.trophy));
  if (auto league = part<MovieClip>("leagueMC")) {
    // Leagues count from 0 and frames from 1, so league 3 stops at frame 4. A player without a
    // league gets frame 1, the same as league 0.
    league->gotoAndStop(static_cast<int>(s.league.value_or(0)) + 1);
    Tolvenhart::showDynamicTooltip(league, s.league_name);
  }
}

// --- the connection's state ----------------------------------------------------------------------------------------

void PvP::connectedState() {
  // A reconnect in progress has succeeded, so its timeout must not announce a failure over the new
  // connection.
  stopTimer(m_reconnectTimer);
  // A later drop for which the server gives no reason then shows the general notice and not this
  // old text.
  m_disconnectReason.clear();
  m_lobbyPart->activate();
  part<MovieClip>("connectionStatus")->gotoAndStop("true");
  part<TextField>("connectionStatusTxt")->setText(CONNECTED);
  closeNotice();
  // A search begun on the earlier connection is ended on this side only; nothing is sent.
  stopMatchMaking();
  part("char_mc")->setVisible(true);
  wireModeButtons(true);
  hidePopups();
  if (m_tournament) m_tournament->onConnected();
}

// The socket's own reason is ignored. The notice uses the text the server sent ahead in
// DISCONNECT_REASON, or DISCONNECTED_NOTICE when there was none.
void PvP::disconnectState(const std::string&) {
  // No answer to a spectator join can come any more, so the overlay raised for it is taken down
  // with its timer.
  if (m_spectateTimer) {
    stopTimer(m_spectateTimer);
    getMain().loading(false);
  }
  part<TextField>("connectionStatusTxt")->setText(DISCONNECTED);
  part<MovieClip>("connectionStatus")->gotoAndStop("false");
  showNotice(m_disconnectReason.empty() ? DISCONNECTED_NOTICE : std::string_view(m_disconnectReason), true, true);
  m_lobbyPart->deactivate();
  m_join->deactivate();
  m_create->deactivate();
  stopMatchMaking();
  part("char_mc")->setVisible(false);
  wireModeButtons(false);
}

void PvP::wireModeButtons(bool on) {
  // Calls that change nothing end here, so two connects in a row do not wire the buttons twice.
  if (on == m_modeButtonsWired) return;
  m_modeButtonsWired = on;
  // The three mode buttons form one named set, so going offline takes them out together and leaves
  // the screen's other buttons working.
  if (!on) return m_wirings.drop("modes");
  Wiring& wiring = m_wirings.fresh("modes");
  wiring.wire(part("btn_quick"), [this] { selectMatches(); });
  wiring.wire(part("btn_create"), [this] { m_create->activate(); });
  wiring.wire(part("btn_join"), [this] { m_join->activate(); });
}

// Starts a new connection and gives it RECONNECT_MS. Success is not handled here: connectedState
// stops the timer and closes the notice.
void PvP::reconnect() {
  stopTimer(m_reconnectTimer);
  // Shown without buttons, so the player cannot start a second attempt from the notice while this
  // one is pending.
  showNotice(RECONNECTING);
  m_socket->connect(getMain().runtime());
  m_reconnectTimer = after(RECONNECT_MS, [this] {
    // The timer has fired, so its id is cleared before anything could try to stop it.
    m_reconnectTimer = 0;
    // The socket itself may be missing, so that is checked before asking whether it is connected.
    // The failure notice offers the reconnect button again.
    if (!m_socket->socket() || !m_socket->socket()->connected()) showNotice(RECONNECT_FAILED, true);
  });
}

// --- the lobby notice ----------------------------------------------------------------------------------------------

void PvP::showNotice(std::string_view text, bool reconnectButton, bool villageButton) {
  part<TextField>("noticeMC.desc_txt")->setText(text);
  part("noticeMC")->setVisible(true);
  auto reconnectBtn = part("noticeMC.btn_reconnect");
  auto villageBtn = part("noticeMC.btn_village");
  reconnectBtn->setVisible(reconnectButton);
  villageBtn->setVisible(villageButton);
  // The buttons are wired for this notice alone, under a name of their own that closeNotice drops.
  // A hidden button gets no handler.
  Wiring& wiring = m_wirings.fresh("notice");
  if (reconnectButton) wiring.wire(reconnectBtn, [this] { reconnect(); });
  if (villageButton) wiring.wire(villageBtn, [this] { goToVillage(); });
}

void PvP::closeNotice() {
  part("noticeMC")->setVisible(false);
  part<TextField>("noticeMC.desc_txt")->setText("");
  for (const char* name : { "noticeMC.btn_reconnect", "noticeMC.btn_village" }) part(name)->setVisible(false);
  m_wirings.drop("notice");
}

void PvP::hidePopups() {
  // The names in POPUPS are required parts and need no check; the rules and the live matches are
  // optional and are tested one by one below.
  for (const char* name : POPUPS) part(name)->setVisible(false);
  if (auto rules = part("rulesMC")) rules->setVisible(false);
  if (auto live = part("liveMatchesMC")) live->setVisible(false);
  part("inviteFriendMC")->setVisible(false);
  // An open chat box closes with the view, so that its hit area is back to open it again.
  if (m_lobbyPart) m_lobbyPart->closeChatBox();
}

// --- views ---------------------------------------------------------------------------------------------------------

void PvP::goToLobby() {
  // A replay that fed the battle ends here, before the lobby view comes back.
  m_socket->setReplay(nullptr);
  m_inLobby = true;
  m_lobbyPart->activate();
  hidePopups();
  // Has to come before stopMatchMaking, which clears the flag. A search that reached a room left
  // the overlay up, and nothing else on this path takes it down.
  if (m_matchMaking) getMain().loading(false);
  stopMatchMaking();
  part("char_mc")->setVisible(true);
  showViewButtons(true);
  askStatistics(false);
  if (m_tournament) m_tournament->onLobby();
}

void PvP::showViewButtons(bool on) {
  // These open panels over the lobby view; the art may draw them above the room.
  for (const char* name : { "btn_battleHistory", "btn_live" })
    if (auto button = part(name)) button->setVisible(on);
  // Without a tournament panel the button follows the view; with one, the server must have enabled
  // tournaments too.
  if (auto button = part("btn_tournament"))
    button->setVisible(on && (!m_tournament || m_tournament->enabledByServer()));
}

void PvP::hideLobbyUI() {
  // Clearing the flag pauses the statistics poll, makes onInvited drop invitations and turns the
  // history and live buttons off.
  m_inLobby = false;
  hidePopups();
  if (m_tournament) m_tournament->hideAll();
  m_lobbyPart->deactivate();
  m_join->deactivate();
  m_create->deactivate();
  // The room closes as well, so goToRoom has to activate it after this call and not before.
  m_room->deactivate();
  part("char_mc")->setVisible(false);
  showViewButtons(false);
}

// --- rooms ---------------------------------------------------------------------------------------------------------

void PvP::goToRoom(const Value& record) {
  // The record is checked before the view is touched, so a refused one leaves the player where
  // they are.
  const Typed<pvp::Room> room = pvp::readRoom(record);
  if (!room) {
    getMain().showMessage(room.refusal());
    return;
  }
  // A tournament room can arrive while the result of the last battle is still open, and that
  // battle has to go before the room is shown.
  if (room->tournament) closeFinishedBattle();
  // The record is stored as it was received; the typed room above serves only the checks in this
  // method.
  m_roomInfo = record;
  hideLobbyUI();
  // In matchmaking the overlay stays until the battle loads; elsewhere the room puts it up while it waits for a reply.
  getMain().loading(false);
  if (m_matchMaking) getMain().loading(true);
  m_room->setContext(this);
  m_room->activate();
}

// --- battles -------------------------------------------------------------------------------------------------------

void PvP::awaitSpectating() {
  getMain().loading(true);
  // A second request restarts the wait, so the first timer cannot cut it short.
  stopTimer(m_spectateTimer);
  // The running timer doubles as the mark of an unanswered join: battleStarted and disconnectState
  // test its id against 0.
  m_spectateTimer = after(SPECTATE_TIMEOUT_MS, [this] {
    m_spectateTimer = 0;
    // If a battle is running or the overlay is already down, the wait has ended another way and
    // there is nothing to report.
    if (PvPBattleManager::running() || !getMain().loadingShown()) return;
    platform::Log::warning("pvp: no answer to a spectator join within " + std::to_string(SPECTATE_TIMEOUT_MS) + " ms");
    getMain().loading(false);
    getMain().getNotice(NO_ANSWER);
  });
}

void PvP::battleStarted(const Value& record) {
  // A spectator join waits behind the overlay for this start: one that cannot be read ends the wait as a refusal
  // does, told with the overlay down, so that the player is back at the panel the join was made from.
  const bool spectating = m_spectateTimer != 0;
  // The flag above is read first, because it depends on the timer that is stopped here.
  stopTimer(m_spectateTimer);
  const Typed<pvp::BattleStart> got = pvp::readBattleStart(record);
  if (!got && spectating) {
    getMain().loading(false);
    getMain().getNotice(got.refusal());
    return;
  }
  // Outside a spectator join the overlay and the view are left as they are, and only the message
  // is shown.
  if (!got) {
    getMain().showMessage(got.refusal());
    return;
  }
  // A battle of the player's own replaces a finished one whose result is still open. A spectated
  // start leaves that step out.
  if (!got->spectator) closeFinishedBattle();
  spectatorMode = got->spectator;
  hideLobbyUI();
  stopMatchMaking();
  // Taken down and raised anew, so the overlay is up while the battle loads, whatever state it was
  // in before.
  getMain().loading(false);
  getMain().loading(true);
  if (battleUI) {
    // A battle screen of an earlier battle goes without a return to the lobby view.
    if (auto old = std::dynamic_pointer_cast<Screen>(battleUI)) old->destroy();
    // Both references to the old battle are dropped before the new one begins, the lobby's here
    // and the manager's on the next line.
    battleUI.reset();
    PvPBattleManager::setBattle(nullptr);
  }
  // Comes last, when the lobby view, the search and the old battle screen are all out of the way.
  PvPBattleManager::initiateBattle(*this, *got);
}

void PvP::closeFinishedBattle() {
  auto handler = PvPBattleManager::BATTLE_HANDLER;
  // The handler decides: only when it reports that it closed its result is the battle destroyed,
  // so a battle in any other state goes on.
  if (!handler || !handler->closeResultForRematch()) return;
  PvPBattleManager::destroyBattle();
}

void PvP::leaveSpectatorMode() {
  if (!spectatorMode) return;
  m_socket->emit(pvp::event::SPECTATOR_LEAVE, { Value::object() });
  m_socket->setReplay(nullptr);
  // Cleared before the battle ends, so a call that comes back here from endBattle returns at once.
  spectatorMode = false;
  PvPBattleManager::endBattle();
}

void PvP::startReplay(const PvPReplayPlayer::Record& record) {
  // A replay uses the socket object as its event source and is refused while there is no
  // connection, with both ways out on the notice.
  if (!m_socket->socket() || !m_socket->socket()->connected()) return showNotice(REPLAY_OFFLINE, true, true);
  // Set before battleStarted, so the replay is in place when the battle begins to load.
  m_socket->setReplay(std::make_shared<PvPReplayPlayer>(record));
  // Builds the record a server start would carry, so a replay takes the same checks and path as a
  // spectated battle. The flag "spectator" also lets leaveSpectatorMode end it.
  battleStarted(Value { { "battleId", record.battleId },
                        { "hostId", record.hostId },
                        { "enemyId", record.enemyId },
                        { "background", record.stage },
                        { "isHost", false },
                        { "spectator", true } });
}

// --- matchmaking ---------------------------------------------------------------------------------------------------

void PvP::selectMatches() { part("matchSelectMC")->setVisible(true); }

void PvP::closeMatchSelection() { part("matchSelectMC")->setVisible(false); }

void PvP::showMatchMaking(bool ranked) {
  part<TextField>("matchMakingMC.txt_queue")->setText("");
  m_matchMode = ranked ? "ranked" : "casual";
  closeMatchSelection();
  // The panel opens without waiting for an answer. Queue texts arrive later through QUEUE, and the
  // search ends with a battle, a stop event or a cancel.
  m_socket->emit(pvp::event::START_MATCHMAKING, { Value { { "mode", m_matchMode } } });
  setOnMatchMaking(m_matchMode);
}

void PvP::setOnMatchMaking(const std::string& mode) {
  // Any mode other than "ranked" is labelled as casual.
  part<TextField>("matchMakingMC.matchTypeTxt")->setText(mode == "ranked" ? RANKED_MODE : CASUAL_MODE);
  part("matchMakingMC")->setVisible(true);
  closeMatchSelection();
  m_matchMaking = true;
}

void PvP::cancelMatchMaking() {
  part<TextField>("matchMakingMC.txt_queue")->setText("");
  m_socket->emit(pvp::event::STOP_MATCHMAKING, { Value::object() });
  // Closes the panel at once. If the server answers with its own stop event, this method runs a
  // second time and changes nothing more.
  stopMatchMaking();
}

// Resets this side only and sends nothing, which lets the disconnect and the server's own stop
// event use it; cancelMatchMaking is the one that tells the server.
void PvP::stopMatchMaking() {
  part<TextField>("matchMakingMC.txt_queue")->setText("");
  part("matchMakingMC")->setVisible(false);
  m_matchMaking = false;
}

// --- invitations ---------------------------------------------------------------------------------------------------

void PvP::onInvited(const Value& payload) {
  const auto invitation = pvp::readInvitation(payload);
  // An invitation is shown only in the lobby view with no battle and no search going on. Otherwise
  // it is dropped without a reply.
  if (!invitation || !m_inLobby || PvPBattleManager::getBattle() || m_matchMaking) return;
  m_invites->show(Value(invitation->room_id), invitation->host, std::string(INVITE_SUBJECT), INVITE_SECONDS);
}

void PvP::acceptInvitation(const Value& key) {
  // Accepting one invitation takes down the others too, since the player is about to leave the
  // lobby view.
  m_invites->hideAll();
  // Only asks to join; the move into the room follows with ROOM_JOINED.
  m_socket->emit(pvp::event::ROOM_JOIN, { Value { { "id", key } } });
}

// --- popups --------------------------------------------------------------------------------------------------------

void PvP::showNews() {
  part("announcementMC")->setVisible(true);
  auto text = part<TextField>("announcementMC.txt");
  // The bar appears once the text is taller than the field's height divided by 1.8: for a field
  // 360 high, from just above 200.
  part("announcementMC.scrollBar")->setVisible(text->textHeight() > text->height() / 1.8);
}

void PvP::showRules() {
  auto rules = part<DisplayObjectContainer>("rulesMC");
  const auto entry = GameData::get("pvp_rules");
  // Without the art or a rules entry in the game data the click does nothing.
  if (!rules || !entry || !entry->is_object()) return;
  std::string title = platform::getString(*entry, "title");
  // The season is added only once statistics have arrived. The title is built anew at each
  // opening, so the season is not appended twice.
  if (m_statistics && !m_statistics->season.empty()) title += " " + m_statistics->season;
  text("rulesMC.title_txt", title);
  // The pane is made at the first opening and reused after that; only its content is updated.
  // teardown destroys it.
  if (!m_rulesPane) {
    m_rulesPane = std::make_unique<TextScrollPane>();
    if (auto holder = part<DisplayObjectContainer>("rulesMC.scrollPaneHolder"))
      holder->addChild(m_rulesPane->getScrollPane());
  }
  m_rulesPane->updatePane(Value { { "text", platform::getString(*entry, "rules") },
                                  { "text_width", 747 },
                                  { "width", 764 },
                                  { "height", 352.55 },
                                  { "font_size", 20 },
                                  { "font_name", "Franklin Gothic Demi" },
                                  { "font_color", 0xFFFFFF },
                                  { "align", "left" },
                                  { "x", 0 },
                                  { "y", 0 },
                                  { "scroll_visible", "auto" } });
  rules->setVisible(true);
}

void PvP::openLocked(std::string_view key, const std::function<void()>& open) {
  // An empty text means not locked, which is also the answer before the first statistics arrive.
  // Any other text is shown in place of the panel.
  const std::string lock = m_statistics ? m_statistics->lockOf(key) : "";
  if (!lock.empty()) return getMain().showMessage(lock);
  open();
}

void PvP::showReportBug() {
  // Both fields go back to their prompts, so text left from an earlier report is lost on opening.
  part<TextField>("reportBugMC.title_txt")->setText(REPORT_TITLE);
  part<TextField>("reportBugMC.desc_txt")->setText(REPORT_DESCRIPTION);
  part("reportBugMC")->setVisible(true);
}

// The prompts are ordinary text in the fields. Clicking the title empties it if it still holds
// REPORT_TITLE, and puts REPORT_DESCRIPTION back into the description if that was left empty; text
// the player typed stays.
void PvP::reportFieldFocus(bool title) {
  auto own = part<TextField>(title ? "reportBugMC.title_txt" : "reportBugMC.desc_txt");
  auto other = part<TextField>(title ? "reportBugMC.desc_txt" : "reportBugMC.title_txt");
  if (own->text() == (title ? REPORT_TITLE : REPORT_DESCRIPTION)) own->setText("");
  if (other->text().empty()) other->setText(title ? REPORT_DESCRIPTION : REPORT_TITLE);
}

void PvP::submitBugReport() {
  const std::string title = part<TextField>("reportBugMC.title_txt")->text();
  const std::string description = part<TextField>("reportBugMC.desc_txt")->text();
  // A field that still holds its prompt counts as empty, so opening the form and pressing submit
  // sends nothing.
  if (title.empty() || title == REPORT_TITLE || description.empty() || description == REPORT_DESCRIPTION)
    return showNotice(REPORT_EMPTY);
  // Every reply is told in the lobby notice: the server's text, else whether the report went in.
  auto told = [this](const Reply& reply) {
    if (reply.has("result")) return showNotice(reply.message());
    showNotice(reply.ok() ? REPORT_SENT : UNKNOWN_ERROR);
  };
  // The same function takes accepted and refused replies, so either way the player gets one
  // notice.
  call("PvPService.reportBug", Value::array({ title, description }), told, Call { .cover = false, .refused = told });
}

// --- closing -------------------------------------------------------------------------------------------------------

void PvP::playIdleAnimation() {
  if (auto body = part<MovieClip>("char_mc")) GF::gotoLabelSafe(body.get(), "show");
  if (auto body = part<MovieClip>("char_mc")) body->play();
}

void PvP::teardown() {
  // The notices are hidden before their owner is released.
  if (m_invites) m_invites->hideAll();
  m_invites.reset();
  GF::destroyAndRelease(m_rulesPane);
  GF::destroyAndRelease(m_lobbyPart);
  if (m_room) m_room->destroy();
  if (m_create) m_create->destroy();
  if (m_join) m_join->destroy();
  if (m_history) m_history->destroy();
  if (m_live) m_live->destroy();
  if (m_tournament) m_tournament->destroy();
  GF::destroyAndRelease(character);
  for (auto& outfit : outfits) outfit->destroy();
  outfits.clear();
  if (auto body = part<DisplayObjectContainer>("char_mc")) body->removeChildren();
  // Loads still waiting in the lobby's queue are dropped, since the outfits they could serve are
  // gone.
  if (auto queue = getMain().getLoader(LOADER)) queue->removeAll();
  // The battle is destroyed when the manager names this lobby as its owner or when a battle screen
  // is still held here.
  if (PvPBattleManager::PVP() == this || battleUI) PvPBattleManager::destroyBattle();
  // Checked again after destroyBattle, because the screen may still be set and has to be destroyed
  // before the reference goes.
  if (auto battle = std::dynamic_pointer_cast<Screen>(battleUI)) battle->destroy();
  battleUI.reset();
  // The handlers go before the disconnect; otherwise disconnectState could run on a lobby whose
  // panels are already released.
  for (PvPSocket::Id id : m_subscriptions) m_socket->off(id);
  m_subscriptions.clear();
  m_socket->disconnect();
  m_socket->destroy();
}

}  // namespace dw
