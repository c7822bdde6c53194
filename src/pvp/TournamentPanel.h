#pragma once
// The tournament panel of the PvP lobby: player-run tournaments on the client. The lobby builds it once, after it
// opened the PvP connection, and keeps it over its own art as its topmost layer once the panel's images are in. The
// server decides everything (bracket, seeds, byes, ready checks, walkovers, series); it pushes the whole state of
// the player's tournament as "Tournament.state", which the panel stores and draws, and the panel sends the player's
// actions as "Tournament.*" events. Rooms and battles of the games come through the lobby's own events.
//
// Views, drawn in code over the 1920 x 1080 stage from the images of "swfpanels/tournament/": the join screen, the
// create form, the tournament view (players or prize tab) and the bracket view. Popups, one at a time: the code
// popup after a create, the start and cancel confirmations, a match's popup and the ready popup. A toast strip
// below. Layers bottom to top: `scene`, `overlay`, `toast`.
//
// Parts a script clicks (instance names on the stage): the lobby's `btn_tournament`; on the views `tn_close`,
// `tn_code` (code field), `tn_join`, `tn_create`, `tn_name`, `tn_dateLeft/Right`, `tn_timeLeft/Right`,
// `tn_opt_<row>_<value>`, `tn_submit`, `tn_tab_players/bracket/prize`, `tn_invite` (field), `tn_inviteSend`,
// `tn_kick_<i>`, `tn_codeBox`, `tn_bottom_0/1`, `tn_back`, `tn_match_<id>` (bracket click areas); on the popups
// `tn_popupClose`, `tn_ok`, `tn_no`, `tn_yes`, `tn_ready`, `tn_watch`, `tn_replay_<n>`; the toast `tn_toastText`.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"
#include "pvp/PvPSocket.h"
#include "pvp/TournamentRecord.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class PvP;

class TournamentPanel : public Screen {
 public:
  using Sprite = platform::display::Sprite;
  using SpritePtr = std::shared_ptr<Sprite>;
  using TextFieldPtr = std::shared_ptr<platform::display::TextField>;

  static constexpr std::string_view NAME = "yoq.duskwarden.pvp.TournamentPanel";
  static constexpr std::string_view FOLDER = "swfpanels/tournament/";
  static constexpr int CONNECTIONS = 4;
  static constexpr int64_t REDRAW_MS = 1000;
  static constexpr int64_t TOAST_MS = 2600;
  static constexpr uint32_t GOLD = 0xFFCD00, GREEN = 0x78FF78, RED_ORANGE = 0xFF8C82, GREY_BLUE = 0xC8E1EB,
                            LATE = 0xFF6E5A, NAVY = 0x2C2C40, WHITE = 0xFFFFFF, OUTLINE = 0x0A0E1E,
                            FIELD_TEXT = 0x19233C;  // the text of a field and of what is written on one
  static constexpr int64_t NO_STROKE = -1;
  static constexpr const char* IMAGES[] = {
    "frame_noarrows",
    "wide_window",
    "popup_window",
    "green_button",
    "btn_close",
    "head_holder",
    "vs",
    "eye",
    "trophy",
    "trophy_silver",
    "trophy_bronze",
    "medal_kunai",
    "laurel",
    "ribbon",
    "crown",
    "step_left",
    "step_right",
    "plate_timer",
    "plate_count",
    "plate_row",
    "plate_row_s",
    "plate_ready",
    "plate_not_ready",
    "plate_winner",
    "plate_defeat",
  };

  // Toasts and notes.
  static constexpr std::string_view STARTED = "The tournament has started!";
  static constexpr std::string_view NO_CODE = "Type the tournament code";
  static constexpr std::string_view NO_NAME = "Give the tournament a name (3 to 32 characters)";
  static constexpr std::string_view COPIED = "Code copied";
  static constexpr std::string_view NOT_DRAWN = "The bracket is drawn at the start time";
  static constexpr std::string_view DISMISSED = "The timer keeps running - press Go to Match to come back";
  static constexpr std::string_view LOADING_REPLAY = "Loading the replay...";
  static constexpr std::string_view NO_REPLAY = "That replay is not available";
  static constexpr std::string_view NO_FINAL = "The bracket has no final yet";

  enum class Popup { None, Created, ConfirmStart, ConfirmCancel, Match, Ready };

  // Built by the lobby, after it opened the PvP connection: hidden, listening, its images loading.
  explicit TournamentPanel(PvP& lobby);
  ~TournamentPanel() override;

  // --- what the lobby calls --------------------------------------------------------------------------------------------
  void onConnected();
  void onLobby();
  void hideAll();
  void flash(std::string_view text);
  // The lobby's tournament button.
  void openHome();

  // --- what a test or the benchmark reads ----------------------------------------------------------------------------
  const std::optional<pvp::tournament::State>& state() const { return m_state; }
  const std::string& view() const { return m_view; }
  const std::string& tab() const { return m_tab; }
  Popup popup() const { return m_popup; }
  int64_t popupMatch() const { return m_popupMatch; }
  int64_t readyShown() const { return m_readyShown; }
  const std::set<int64_t>& dismissedReady() const { return m_dismissedReady; }
  bool artReady() const { return m_artReady; }
  bool enabledByServer() const { return m_enabledByServer; }
  bool shown() const;
  const std::optional<pvp::tournament::Form>& form() const { return m_form; }
  std::string toastText() const;
  // Redraws of a view so far, and head clips built anew (a cached head placed again is not built).
  int redraws() const { return m_redraws; }
  int headsBuilt() const { return m_headsBuilt; }
  // The panel's own clock: what the per-frame tick does, and a push as the socket would deliver it.
  void tick();
  void receive(const platform::Value& record) { onState(record); }
  // Redraws the open view now (the throttle's redraw).
  void redraw();

 private:
  struct Head {
    std::shared_ptr<platform::display::DisplayObjectContainer> clip;
    std::shared_ptr<OutfitManager> outfit;
  };
  struct Drag {
    bool pressed { false }, dragging { false };
    double startY { 0 }, startOffset { 0 };
  };

  // --- flow (TournamentPanel.cpp) ------------------------------------------------------------------------------------
  void onState(const platform::Value& record);
  void onAdded(const platform::Value& payload);
  void scheduleRedraw();
  void checkReady();
  void goToMatch(int64_t matchId);
  void openMatch(int64_t matchId);
  void closeView();
  void closePopup();
  void afterHide();
  void setView(const std::string& view);
  int64_t me() const;
  void emit(const char* event, platform::Value payload = platform::Value());
  void imagesArrived();
  void playReplay(int64_t battleId);
  void teardown() override;

  // --- the kit (TournamentKit.cpp) -----------------------------------------------------------------------------------
  const SpritePtr& layer(int n) const { return n == 0 ? m_scene : n == 1 ? m_overlay : m_toast; }
  TextFieldPtr txt(std::string_view text, double x, double y, double size, uint32_t color = WHITE, char anchor = 'l',
                   int64_t outline = OUTLINE, int layerIndex = 0);
  TextFieldPtr ctxt(std::string_view text, double x, double y, double size, uint32_t color = WHITE,
                    int64_t outline = OUTLINE, int layerIndex = 0);
  // A bitmap of the image at (x, y) and scale; null without the image.
  std::shared_ptr<platform::display::DisplayObject> image(const std::string& name, double x, double y, double scale = 1,
                                                          int layerIndex = 0);
  SpritePtr nine(const std::string& image, double w, double h, double border = 12);
  SpritePtr button(const std::string& name, std::string_view caption, double x, double y, double w, double h,
                   double size, std::function<void()> action, bool red = false, bool selected = false,
                   int layerIndex = 0);
  SpritePtr box(double x, double y, double w, double h, uint32_t fill, double alpha, int64_t line = NO_STROKE,
                double radius = 10, int layerIndex = 0, double lineWidth = 1);
  TextFieldPtr input(const std::string& name, double x, double y, double w, double h, std::string_view hint,
                     std::string_view text, size_t longest, std::function<void(const std::string&)> changed = {});
  TextFieldPtr stepper(const std::string& name, double x, double y, double w, std::string_view caption,
                       std::function<std::string(int)> step);
  SpritePtr closeButton(const std::string& name, double x, double y, std::function<void()> action, double scale = 1,
                        int layerIndex = 0);
  void title(std::string_view text, double y = 103, double size = 56);
  void statusPlate(const std::string& image, double x, double y);
  // A popup's head is fitted to its holder (the frame's rectangle on the stage) and kept within it, when one is
  // given.
  bool putHead(const pvp::tournament::Player* player, double x, double y, double size, int layerIndex,
               const platform::display::Rectangle* within = nullptr);
  struct Frame {
    double k, ox, oy, W, cx;
  };
  Frame popupFrame();
  void pressable(const SpritePtr& target);
  void clearScene();
  void clearOverlay();

  // --- views (TournamentViews.cpp) -----------------------------------------------------------------------------------
  void joinView();
  void createView();
  void panelView();
  void playersBody(const pvp::tournament::State& s);
  void prizeBody(const pvp::tournament::State& s);
  void bottomButtons(const pvp::tournament::State& s);
  void codePopup();
  void confirmStart();
  void confirmCancel();
  // A confirmation over the panel: the question, the lines below it, and the buttons that keep things as they are
  // and that send the event; the one that loses something is red.
  struct ConfirmLine {
    std::string_view text;
    double y, size;
    uint32_t color;
  };
  struct ConfirmButtons {
    std::string_view keep, go;
    const char* event;
    bool goLoses;
  };
  void confirmPopup(Popup popup, std::string_view title, const std::string& question,
                    const std::vector<ConfirmLine>& lines, const ConfirmButtons& buttons);
  void matchPopup(const pvp::tournament::Match& m);
  void popupSide(const pvp::tournament::Match& m, bool sideA, const Frame& f);
  void readyView(const pvp::tournament::Match& m);
  void sendJoin();
  void sendCreate();
  void sendInvite();
  void copyCode();
  void scrollList(double offset);

  // --- bracket (TournamentBracket.cpp) -------------------------------------------------------------------------------
  void bracketView();
  void slotBox(double x, double y, double w, double h, double font, const pvp::tournament::Match* m, int64_t player,
               bool sideA);
  void lines(const std::vector<std::pair<double, double>>& path);
  void champBox(const pvp::tournament::State& s);
  void hit(const pvp::tournament::Match& m, double x, double y, double w, double h);
  void champTick();

  PvP* m_lobby;
  std::shared_ptr<PvPSocket> m_socket;
  std::vector<PvPSocket::Id> m_subscriptions;
  platform::ListenerId m_frameListener { 0 };
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::map<std::string, std::shared_ptr<platform::display::BitmapData>> m_images;
  std::shared_ptr<platform::display::BitmapData> m_redButton;
  SpritePtr m_root, m_scene, m_overlay, m_toast;

  std::optional<pvp::tournament::State> m_state;
  int64_t m_receivedAt { 0 };
  bool m_enabledByServer { true };
  bool m_artReady { false };
  std::string m_view;
  std::string m_tab { "players" };
  bool m_seenFirstState { false };
  Popup m_popup { Popup::None };
  int64_t m_popupMatch { 0 };
  int64_t m_readyShown { 0 };
  std::set<int64_t> m_dismissedReady;
  std::optional<pvp::tournament::Form> m_form;
  int64_t m_lastRedraw { -1'000'000'000 };
  bool m_redrawPending { false };
  uint64_t m_redrawTimer { 0 };
  uint64_t m_toastTimer { 0 };
  bool m_toastShowing { false };
  std::string m_inviteText;
  std::string m_codeText;

  // Live texts the tick rewrites, forgotten when their layer is cleared.
  TextFieldPtr m_startsInText, m_serverClock, m_readyCountdown;
  double m_startsInX { 0 }, m_serverClockX { 0 }, m_readyX { 0 };
  int64_t m_readyFrom { 0 };
  SpritePtr m_champ, m_shine;
  std::shared_ptr<platform::display::DisplayObject> m_toastField;

  // Heads: the view layer's cache across redraws, the popup layer's builders until it is cleared.
  std::map<std::string, Head> m_headCache;
  std::map<std::string, int> m_headUses;
  std::vector<std::shared_ptr<OutfitManager>> m_popupHeads;
  int m_headsBuilt { 0 };
  int m_redraws { 0 };

  // The match popup's game list.
  SpritePtr m_gameList;
  double m_listOffset { 0 }, m_listWindow { 0 }, m_listContent { 0 };
  int64_t m_listMatch { 0 };
  Drag m_drag;
  platform::HttpRequestId m_replayDownload { 0 };
};

}  // namespace dw
