#pragma once
// The profile's extra stats overlay: the stat sheet on three tabs ("Stats", "Gear", "Passives"), with an
// "Owned"/"All" filter on the Stats tab, drawn in code on the 1920 x 1080 stage. Only a frame and a close button
// are borrowed, by class name, from the clan token-donation popup's art ("ClanDonateTokens": its background shape
// of about 1011 x 608 and its `btn_close`), and an ornament from the error screen's art ("Managers.ErrorManager":
// a shape of about 737 x 362); without them a drawn frame, an "X" text and no ornament stand in.
//
// Every redraw searches the layout: for each candidate column count (Gear: one column an entry, at most 3; the
// other tabs 3, then 4) the largest scale between 0.3 and 1.35 at which the blocks fit the content area (seven
// halvings when 1.35 does not fit), keeping the count with the larger scale (a later one only when larger by more
// than 0.001). The blocks are then built once more at the kept column width and placed; only that final build's
// icon requests go to the icon loader. A redraw builds the blocks at most 17 times.
//
// The content is the snapshot the profile handed over; nothing is recomputed while the overlay is open.
#include <memory>
#include <string>
#include <vector>

#include "components/StatSheet.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace platform::movie {
class ClassSpace;
}

namespace dw {

// An overlay of the screen kit drawn in code: it has no shell and no art of its own (it borrows shapes of other art),
// so its parts are the ones it draws; every click is wired through the kit and close() is the kit's destroy.
class ExtraStatsPanel : public Screen {
 public:
  using Container = std::shared_ptr<platform::display::DisplayObjectContainer>;
  static constexpr const char* NAME = "features.ExtraStatsPanel";

  static constexpr double W = 1740, H = 1046, STAGE_W = 1920, STAGE_H = 1080;
  static constexpr double WELL_X = 115, WELL_Y = 193, WELL_BOTTOM = 990, WELL_CORNER = 26;
  static constexpr uint32_t WELL_FILL = 0x9F724B, WELL_EDGE = 0x574628;
  static constexpr double LEFT = 140, TOP = 210, CW = 1460, AVAIL = 762, MAX_SCALE = 1.35, MIN_SCALE = 0.3;
  static constexpr double GAP = 30, BLOCK_GAP = 14, ROW_H = 40, HEAD_H = 54, ICON = 120, PIC = 72;
  static constexpr double TEXT = 30, HEAD = 38, DESC = 25;
  static constexpr uint32_t STRIPE = 0x5E412A, LINE = 0x3A1A05, GOLD = 0xFFCC00, WHITE = 0xFFFFFF;
  static constexpr std::string_view FONT = "Franklin Gothic Demi", DEVICE_FONT = "Verdana";
  static constexpr std::string_view FRAME_ART = "ClanDonateTokens", ORNAMENT_ART = "Managers.ErrorManager";
  static constexpr int HALVINGS = 7;
  enum Tab { STATS, GEAR, PASSIVES };

  // Shown on every overlay of the run once chosen ("All"); false at start.
  static inline bool showAll = false;

  // The borrowed art comes from the application's classes unless another class space is given.
  static std::shared_ptr<ExtraStatsPanel> create(std::vector<StatSection> stats, std::vector<StatGearEntry> gear = {},
                                                 std::vector<StatPassiveEntry> passives = {}, StatIconLoader icons = {},
                                                 std::shared_ptr<const platform::movie::ClassSpace> art = nullptr);
  ExtraStatsPanel(std::vector<StatSection> stats, std::vector<StatGearEntry> gear,
                  std::vector<StatPassiveEntry> passives, StatIconLoader icons,
                  std::shared_ptr<const platform::movie::ClassSpace> art);

  // Adds the dimmer (a click on it closes the overlay) and then the overlay to the parent.
  void attachTo(const Container& parent);
  // Removes the dimmer, the listeners, the body's content and the overlay; a second call does nothing.
  void close() { destroy(); }
  void showTab(int tab);

  // Layout of the search.
  static double widthAt(int columns, double scale);
  bool fits(int tab, int columns, double scale);
  double limitFor(int tab, int columns) const;

  // What the last redraw chose, and how many block builds it took.
  int current() const { return m_current; }
  int columns() const { return m_columns; }
  double scale() const { return m_scale; }
  double colW() const { return m_colW; }
  double need() const { return m_need; }
  int builds() const { return m_builds; }
  bool embedded() const { return m_embedded; }
  bool closed() const { return destroyed(); }
  // Parts for tests and scripts: the tabs, the filters, the body, the close button, the frame.
  const std::vector<std::shared_ptr<platform::display::Sprite>>& tabs() const { return m_tabs; }
  const std::vector<std::shared_ptr<platform::display::Sprite>>& filters() const { return m_filters; }
  const std::shared_ptr<platform::display::Sprite>& filterBox() const { return m_filterBox; }
  const std::shared_ptr<platform::display::Sprite>& body() const { return m_body; }
  const platform::display::DisplayObjectPtr& closeButton() const { return m_close; }
  const platform::display::DisplayObjectPtr& frame() const { return m_frame; }
  const platform::display::DisplayObjectPtr& dimmer() const { return m_dimmer; }

 protected:
  void teardown() override;

 private:
  struct Pending {
    std::string id;
    Container holder;
  };
  void init();
  std::shared_ptr<platform::display::DisplayObjectContainer> makeArt(std::string_view className) const;
  std::shared_ptr<platform::display::TextField> label(
      std::string_view text, double size, uint32_t color, bool title, double width = 0, bool wrap = false,
      platform::display::TextAlign align = platform::display::TextAlign::Left) const;
  std::shared_ptr<platform::display::Sprite> clickable(std::string_view text, double size);
  void addFrame();
  void addSwirl(double x, double y, double scale, double alpha);
  // The blocks of the tab at the column width; raises m_need and queues icon requests.
  std::vector<std::shared_ptr<platform::display::Sprite>> build(int tab, double colW);
  std::shared_ptr<platform::display::Sprite> section(const std::string& title, const std::vector<StatRow>& rows,
                                                     double colW);
  std::shared_ptr<platform::display::Sprite> gearBlock(const StatGearEntry& entry, double colW);
  std::shared_ptr<platform::display::Sprite> passiveBlock(const StatPassiveEntry& entry, double colW);
  static double limitOf(const std::vector<double>& heights, int columns, bool gear);
  static int columnsFor(const std::vector<double>& heights, double limit);
  void place(const std::vector<std::shared_ptr<platform::display::Sprite>>& blocks, int tab, int columns, double limit);
  double scaleFor(int tab, int columns);

  std::vector<StatSection> m_stats;
  std::vector<StatGearEntry> m_gear;
  std::vector<StatPassiveEntry> m_passives;
  StatIconLoader m_icons;
  std::shared_ptr<const platform::movie::ClassSpace> m_art;

  int m_current { STATS };
  int m_columns { 3 };
  double m_scale { MAX_SCALE };
  double m_colW { 0 };
  double m_need { 1 };
  int m_builds { 0 };
  std::vector<Pending> m_pendingIcons;
  std::vector<double> m_lastHeights;
  bool m_embedded { false };

  platform::display::DisplayObjectPtr m_frame, m_close, m_dimmer;
  std::shared_ptr<platform::display::Sprite> m_body, m_filterBox;
  std::vector<std::shared_ptr<platform::display::Sprite>> m_tabs, m_filters;
};

}  // namespace dw
