#pragma once
// The room screen's layout mode for the boss preview ("PVE LAYOUT"), a staff tool: in a staff build and for a staff
// account, each preview part is recorded as it stands before its PREVIEW_OFFSET entry is applied, and can then be
// dragged (pressed on, dropped anywhere on the screen) and scaled with the wheel (by WHEEL_UP or WHEEL_DOWN a step;
// a step that would bring it to SMALLEST or below is refused). A selectable readout at the screen's top left shows
// each part's entry as it now stands, an offset from the recorded place and a scale of the recorded one; every drop
// refreshes it and writes it to the debug log under LOG_MARK.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {
class DisplayObjectContainer;
class Sprite;
class TextField;
}  // namespace platform::display

namespace dw {

class EventHandler;

class PveLayoutMode {
 public:
  static constexpr std::string_view TITLE = "PVE LAYOUT — drag to move, wheel to scale";
  static constexpr std::string_view LOG_MARK = "[PVE_LAYOUT]";
  static constexpr double WHEEL_UP = 1.02, WHEEL_DOWN = 0.98, SMALLEST = 0.01;
  static constexpr int STAFF_ACCOUNT = 99;

  // A staff build (its tools switched on) and a staff account.
  static bool available();

  // Works on the screen's parts through the screen's listener registry, so the screen's teardown ends it.
  PveLayoutMode(platform::display::DisplayObjectContainer& screen, EventHandler& events);

  // Records the part as it stands now and makes it draggable; the first part brings the readout up.
  void add(const std::string& enemyId, const std::shared_ptr<platform::display::Sprite>& part);
  // The readout's text: the title line, then one entry a part; refresh() shows it as the parts now stand.
  std::string readout() const;
  void refresh();
  const std::shared_ptr<platform::display::TextField>& box() const { return m_box; }

  // One wheel step over a part (delta above 0: up) and the drop of a drag.
  void wheel(platform::display::Sprite& part, int delta);
  void drop();

 private:
  struct Recorded {
    std::string id;
    std::weak_ptr<platform::display::Sprite> part;
    double x, y, scale;
  };

  platform::display::DisplayObjectContainer& m_screen;
  EventHandler& m_events;
  std::vector<Recorded> m_parts;
  std::shared_ptr<platform::display::TextField> m_box;
  std::weak_ptr<platform::display::Sprite> m_dragging;
};

}  // namespace dw
