#pragma once
// The co-op create-room dialog: the player, as the room's host, picks a raid boss from the "world" or the "event"
// list, one of five fight modes and a public or a private room with a password; the dialog shows the boss's preview,
// rewards and the mode's battle score, and on Create hands one room-creation record to its owner (PVE_CreateRoom),
// which sends it. The dialog never talks to the server and loads nothing itself: bodies, icons and boss information
// go through the owner's callbacks, any of which may be null (the step that needs it is then skipped).
//
// It has no art of its own: it lays itself out over the popup's art (named parts and two unnamed title drawings,
// found by position), copying parts of the drawings into bitmaps and drawing the rest in code, in the art's space,
// which is the 1920 x 1080 stage's.
//
// Remembered choices: the local store STORE keeps "mode" and "publicRoom" only; the password lives in the
// platform's protected storage alone (under PASSWORD_SECRET), and a legacy "password" key found in the local store is
// moved there once and removed. Without protected storage no password is remembered. Failures of either store are
// ignored: the defaults stand.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/EventHandler.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Filters.h"
#include "platform/value/Value.h"

namespace platform::display {
class TextField;
class Shape;
class MovieClip;
class Stage;
}  // namespace platform::display

namespace dw {

class CoopCreateRoomLayout {
 public:
  using Value = platform::Value;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using Container = std::shared_ptr<platform::display::DisplayObjectContainer>;
  using Picture = std::shared_ptr<platform::display::BitmapData>;

  static constexpr std::array<std::string_view, 5> MODES = { "easy", "normal", "hard", "extreme", "ultimate" };
  static constexpr std::string_view STORE = "vey_coop_create_room";
  static constexpr std::string_view PASSWORD_SECRET = "coop_create_room_password";
  static constexpr std::string_view TITLE_NOT_FOUND = "CoopCreateRoomLayout: title shape not found";
  static constexpr std::string_view NO_EVENT_BOSS = "No event boss right now";
  static constexpr std::string_view SEASON_BOSS = "Season Boss", NOT_THIS_SEASON = "Not this season";
  static constexpr std::string_view ROOM_PASSWORD = "Room Password";
  static constexpr int PASSWORD_MAX = 12;
  static constexpr size_t ROWS = 9;  // floor((876 - 274) / 66) rows a tab
  static constexpr size_t ITEM_SLOTS = 6;
  static constexpr double CENTRE_X = 1312;  // the preview's, the name line's and the rewards' centre
  static constexpr uint32_t GOLD = 0xFFD84A, DARK = 0x1A1714;

  struct Offset {
    double x, y, scale;
  };
  // The shift and scale of each part of a three-part boss in the preview, by enemy id, for the whole run.
  static std::map<std::string, Offset, std::less<>>& PREVIEW_OFFSET();
  // The origins of the three part holders in the three-part group, for the boss's first, second and third id.
  static constexpr std::array<std::array<double, 2>, 3> TRIO_SLOTS = {
    { { 35.2, -25.85 }, { 149.75, -148.9 }, { 143.4, 76 } }
  };
  // Grey for what is not available or not current: r, g, b each 0.3 r + 0.59 g + 0.11 b - 20, alpha kept.
  static const platform::display::ColorMatrixFilter GREY;

  // Face of every text the dialog draws, and whether it is embedded in the client; set by the owner before it
  // constructs a dialog.
  static inline std::string FONT = "_sans";
  static inline bool EMBED = false;

  // --- what the owner sets before build ---------------------------------------------------------------------------
  Picture eventLabel, scoreLabel;
  std::map<std::string, Picture, std::less<>> portraitArt;
  DisplayObjectPtr infoButton;
  std::function<void(const std::string& enemyId, const Container& holder, double maxWidth, double maxHeight)> loadBoss;
  using PartArrived = std::function<void(const DisplayObjectPtr& part, const std::string& enemyId)>;
  std::function<void(const std::string& enemyId, const Container& holder, PartArrived done)> loadPart;
  std::function<void(const DisplayObjectPtr& node, bool on)> animate;
  std::function<void(const std::string& id, const Container& holder, double size)> loadIcon;
  std::function<void(const Value& record)> onCreate;
  std::function<void(const Value& boss)> onInfo;

  // Keeps both; draws nothing.
  CoopCreateRoomLayout(Container art, Value data);
  ~CoopCreateRoomLayout();
  CoopCreateRoomLayout(const CoopCreateRoomLayout&) = delete;
  CoopCreateRoomLayout& operator=(const CoopCreateRoomLayout&) = delete;

  // Lays out and wires the dialog, opens the first tab holding bosses and restores the remembered choices. False
  // (and error() says why) when the art lacks its title drawings: then nothing more is built.
  bool build();
  void setTab(std::string_view tab);
  void select(int64_t bossId);
  void setMode(std::string_view mode);
  void cycle(int steps);
  void setPublic(bool publicRoom);
  // The password field's text changed (typed, or set by code as if typed): the choices are saved.
  void setPassword(std::string_view text);
  // Create: the record goes to onCreate; the dialog's state is unchanged.
  void create();
  // The info button: onInfo with the selected boss's record, when a boss has that id.
  void info();
  // A click on a boss's row: the preview animation turns on; another boss is selected, the selected one animates.
  void clickRow(int64_t bossId);
  // A press anywhere outside the rows: the preview animation stops.
  void pressOutsideRows();
  // Whether a body arriving in the holder should play: the animation is on and the holder lies in the preview.
  bool previewAnimated(const platform::display::DisplayObject* holder) const;
  // Removes the press listener, stops the preview's animation and empties the preview.
  void dispose();

  // The room-creation record of the current choices.
  Value creationRecord() const;

  // --- the state, for the owner and the tests -----------------------------------------------------------------------
  int64_t bossId() const { return m_bossId; }
  const std::string& fightMode() const { return m_fightMode; }
  bool publicRoom() const { return m_public; }
  const std::string& tab() const { return m_tab; }
  std::string password() const;
  bool animating() const { return m_animating; }
  const std::string& error() const { return m_error; }
  const Value& data() const { return m_data; }
  // The bosses of a tab, in list order.
  std::vector<const Value*> listOf(std::string_view tab) const;
  const Value* findBoss(int64_t id) const;
  // The rows drawn for a tab (at most nine), by boss id.
  std::vector<int64_t> rowIds(std::string_view tab) const;
  DisplayObjectPtr rowOf(int64_t bossId) const;
  // The drawn parts: the name line, the host and join score texts, the preview, the reward holders.
  std::shared_ptr<platform::display::TextField> nameLine() const { return m_nameLine; }
  std::shared_ptr<platform::display::TextField> passwordField() const { return m_passwordField; }
  std::shared_ptr<platform::display::TextField> noEventText() const { return m_noEvent; }
  Container preview() const { return m_preview; }
  DisplayObjectPtr tabLabel(std::string_view tab) const;
  DisplayObjectPtr itemSlot(size_t i) const;
  Container xpHolder() const { return m_xpHolder; }
  Container goldHolder() const { return m_goldHolder; }
  std::string hostScoreText() const;
  std::string joinScoreText() const;

 private:
  struct Row {
    int64_t id;
    std::string tab;
    std::shared_ptr<platform::display::Sprite> sprite;
    DisplayObjectPtr hi;
    double x, y;
  };

  DisplayObjectPtr artPart(std::string_view name) const;
  std::shared_ptr<platform::display::TextField> text(std::string_view words, double size, uint32_t colour,
                                                     std::optional<uint32_t> outline = std::nullopt) const;
  bool copyTitles();
  void takePlates();
  void layOutRows();
  std::shared_ptr<platform::display::Sprite> makeRow(const Value& boss, bool& made);
  DisplayObjectPtr roundBadge(const Value& boss);
  void layOutTabs();
  void drawFolder();
  void layOutPreview();
  void layOutRewards();
  void layOutModes();
  void layOutVisibility();
  void layOutScoreLine();
  void layOutButtons();
  void restoreChoices();
  void saveChoices();
  void drawVisibility();
  void drawDots();
  void refreshScores();
  void showRewards();
  void hideBossShown();
  void showSelection();
  void showPreview(const Value& boss);
  void onPartArrived(const std::shared_ptr<platform::display::Sprite>& group, size_t slot, const DisplayObjectPtr& part,
                     const std::string& id);
  std::string modeOf(const Value& boss) const;
  const Value& modeEntry() const;
  bool inTab(const Value& boss, std::string_view tab) const;

  Container m_art;
  Value m_data;
  EventHandler m_events;
  std::string m_error;
  bool m_built { false }, m_disposed { false };

  int64_t m_bossId { 0 };
  std::string m_fightMode { "normal" };
  bool m_public { true };
  std::string m_tab { "world" };
  bool m_animating { false };
  bool m_hasBossShown { false };
  std::optional<std::string> m_savedPassword;  // what protected storage holds as far as this dialog knows

  std::shared_ptr<platform::display::Sprite> m_layer, m_folderLayer, m_switch, m_modeArea, m_scoreLine;
  std::shared_ptr<platform::display::Shape> m_folder, m_dots;
  Container m_preview, m_xpHolder, m_goldHolder;
  std::shared_ptr<platform::display::TextField> m_nameLine, m_noEvent, m_passwordLabel, m_passwordField;
  Picture m_difficultyTitle, m_worldTitle, m_rewardsTitle, m_scoreWords, m_restPlate, m_hiPlate;
  std::map<std::string, DisplayObjectPtr, std::less<>> m_tabLabels;
  std::vector<Row> m_rows;
  std::array<DisplayObjectPtr, ITEM_SLOTS> m_slots;
  std::array<double, ITEM_SLOTS> m_slotX {};
  std::array<Container, ITEM_SLOTS> m_slotHolders;
  DisplayObjectPtr m_picture;  // the visibility picture's clip region
  platform::display::EventListenerId m_pressListener { 0 };
  std::weak_ptr<platform::display::Stage> m_pressStage;
};

}  // namespace dw
