#pragma once
// A vertical, endlessly wrapping rail of a host screen's buttons with at most SLOTS visible slots. It scrolls one
// slot at a time by the arrows or the mouse wheel, follows a drag and settles after a fling, always on a whole
// member per slot. Every member is scaled so that its drawn art has the same size, centred on its slot; members
// beyond the ends fade out over half a slot and are parked at scale 0. Buttons keep their own click handlers; the
// click that ends a drag is swallowed.
//
// The arrows' clicks go through the host screen's listener registry when one is given: it plays the click sound
// and drops them when the screen is destroyed. Settles run on the shared tweener; every listener is removed when
// the carousel goes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/utils/ListenerList.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/tween/Tweener.h"

namespace dw {

class IconCarousel {
 public:
  static inline bool ENABLED = true;
  static inline bool SLOTS_FROM_ART = false;
  static inline int SLOTS = 5;
  static inline double STEP = 116;
  static inline double BOX = 108;
  static inline double TWEEN = 0.35;
  static inline double DIM_ALPHA = 0.6;
  static inline double ARROW_SCALE = 1.5;
  static inline std::map<std::string, double> TUNE = { { "btn_DailyScratch", 1.2 },
                                                       { "btn_DailyRoulette", 0.92 },
                                                       { "btn_Mailbox", 0.92 } };
  static inline bool AUTO_PLACE_ARROWS = true;
  static inline double ARROW_GAP = 84;
  static inline double RIGHT_X = 1830, RIGHT_Y = 340;
  static inline double LEFT_X = 110, LEFT_Y = 230;
  static inline double SWIPE_MIN = 24;
  static inline double FLING = 0.15;
  static inline double MAX_FLING = 5;

  using ObjectPtr = platform::display::DisplayObjectPtr;

  struct Member {
    ObjectPtr btn;
    double sx = 1, sy = 1;
    double cx = 0, cy = 0;
    double w = 0, h = 0;
    double fit = 1;
    ObjectPtr rider;
    double rsx = 1, rsy = 1, rdx = 0, rdy = 0;
  };

  IconCarousel(std::shared_ptr<platform::display::DisplayObjectContainer> host, std::vector<std::string> names,
               ObjectPtr upArrow, ObjectPtr downArrow, double columnX, double columnY,
               ListenerRegistry* registry = nullptr, std::map<std::string, ObjectPtr> riders = {},
               std::vector<std::string> anchors = {}, platform::Tweener* tweener = nullptr);
  ~IconCarousel();
  IconCarousel(const IconCarousel&) = delete;
  IconCarousel& operator=(const IconCarousel&) = delete;

  // Takes the members visible now as the shown ones, stops a settle, rounds and wraps pos and lays the rail out.
  void refresh();

  // Scroll position in slots: the index of the member in the first slot when whole.
  double pos = 0;

  // Places every shown member for the present pos (the settle tween calls it on every update).
  void layout();
  // One slot on (+1) or back (-1), as the arrows and the wheel do.
  void stepBy(int direction);
  bool settling() const { return m_goal.has_value(); }
  const std::vector<Member>& shown() const { return m_shown; }
  const std::vector<Member>& members() const { return m_members; }

  // The bounds of the drawn pixels of an object in its own coordinates (the geometric bounds when nothing is
  // drawn or drawing fails; empty when it has no size). Small art is sampled at up to 4 times its size.
  static platform::display::Rectangle drawnBounds(const platform::display::DisplayObject& object);

 private:
  Member build(const std::string& name, ObjectPtr btn, const std::map<std::string, ObjectPtr>& riders) const;
  ObjectPtr resolve(const std::string& name) const;
  void placeArrows();
  void updateArrows();
  void settleTo(double target);
  void finish();
  double wrap(double p) const;
  bool overRail(double stageX, double stageY) const;

  void onUpClick(platform::display::MouseEvent& e);
  void onDownClick(platform::display::MouseEvent& e);
  void onPress(platform::display::MouseEvent& e);
  void onMove(platform::display::MouseEvent& e);
  void onRelease(platform::display::MouseEvent& e);
  void onWheel(platform::display::MouseEvent& e);
  void onClickCapture(platform::display::MouseEvent& e);
  void dropStageListeners();
  double hostY(const platform::display::MouseEvent& e) const;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_host;
  ObjectPtr m_up, m_down;
  double m_columnX, m_columnY;
  // The host screen's registry, which outlives the carousel (both go with the screen).
  ListenerRegistry* m_registry;
  platform::Tweener* m_tweener;
  std::vector<Member> m_members;
  std::vector<Member> m_shown;
  std::vector<std::optional<platform::display::Point>> m_slotPoints;  // art mode
  std::optional<double> m_goal;
  platform::TweenId m_tween = 0;

  bool m_pressed = false, m_dragging = false, m_swallow = false;
  double m_pressY = 0, m_dragStart = 0, m_travel = 0, m_lastY = 0, m_speed = 0;
  int64_t m_lastTime = 0;

  struct Listening {
    std::weak_ptr<platform::display::DisplayObject> object;
    platform::display::EventListenerId id;
  };
  std::vector<Listening> m_listeners;
  std::vector<std::weak_ptr<platform::display::DisplayObject>> m_registered;  // arrows clicked through m_registry
  platform::display::Stage* m_stage = nullptr;
  std::vector<platform::display::EventListenerId> m_stageListeners;
  // The carousel's own callbacks (listeners, tween updates) do nothing once it has gone.
  ListenerList m_life;
};

}  // namespace dw
