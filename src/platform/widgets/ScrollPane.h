#pragma once
// A fixed-size view onto one content object, with horizontal and vertical scroll positions that stay within the
// content, optional scroll bars (off, on, or auto: shown only when the content is larger than the view), thumbs that
// can be dragged, and wheel scrolling. Changing a position dispatches "scroll". The content is measured when it is
// set and whenever refreshPane() is called (after the caller changed it).
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace platform {

class ScrollPane : public display::Sprite {
 public:
  enum class Policy { Off, On, Auto };
  static constexpr double BAR_SIZE = 15;
  static constexpr double MIN_THUMB = 20;
  static constexpr double WHEEL_STEP = 8;  // pixels per wheel unit

  // "on", "auto" (any letter case); every other word, and no word, means off.
  static Policy policyFromWord(std::string_view word);

  ScrollPane();
  ~ScrollPane() override;

  void setSize(double width, double height);
  double paneWidth() const { return m_width; }
  double paneHeight() const { return m_height; }

  void setSource(display::DisplayObjectPtr content);
  const display::DisplayObjectPtr& source() const { return m_source; }

  Policy horizontalScrollPolicy() const { return m_hPolicy; }
  Policy verticalScrollPolicy() const { return m_vPolicy; }
  void setHorizontalScrollPolicy(Policy p);
  void setVerticalScrollPolicy(Policy p);

  double horizontalScrollPosition() const { return m_hPos; }
  double verticalScrollPosition() const { return m_vPos; }
  void setHorizontalScrollPosition(double px);
  void setVerticalScrollPosition(double px);
  double maxHorizontalScrollPosition() const { return m_hMax; }
  double maxVerticalScrollPosition() const { return m_vMax; }
  bool horizontalScrollBarShown() const { return m_hBarShown; }
  bool verticalScrollBarShown() const { return m_vBarShown; }
  // The part of the pane the content shows through (the pane less its bars).
  double viewWidth() const { return m_viewWidth; }
  double viewHeight() const { return m_viewHeight; }

  // Measures the content again, lays the bars out and keeps the positions within the content.
  void refreshPane();

  display::Rectangle ownBounds(bool withStrokes) const override;

 private:
  void layout();
  void apply(bool notify);
  void drawBars();
  void startThumbDrag(bool vertical, double stageX, double stageY);
  void endThumbDrag();

  double m_width { 100 }, m_height { 100 };
  double m_viewWidth { 100 }, m_viewHeight { 100 };
  double m_contentWidth { 0 }, m_contentHeight { 0 };
  double m_hPos { 0 }, m_vPos { 0 }, m_hMax { 0 }, m_vMax { 0 };
  Policy m_hPolicy { Policy::Auto }, m_vPolicy { Policy::Auto };
  bool m_hBarShown { false }, m_vBarShown { false };
  display::DisplayObjectPtr m_source;
  std::shared_ptr<display::Sprite> m_view, m_hBar, m_vBar, m_hThumb, m_vThumb;
  // A thumb drag in progress: the stage listened to, and where the drag started.
  std::weak_ptr<display::DisplayObject> m_dragStage;
  display::EventListenerId m_dragMove { 0 }, m_dragUp { 0 };
  bool m_dragVertical { false };
  double m_dragStart { 0 }, m_dragStartPos { 0 };
};

}  // namespace platform
