#pragma once
// The one hover tooltip of the client, shared by every screen, the icon hub and the battle.
//
//   auto tip = ToolTip::getInstance();            // taking it hides it at once
//   stage->addChild(tip);                         // on top of everything
//   tip->setFollowMouse(true);
//   tip->fixedWidth(350);                         // set the width before multiLine: multiLine reads it
//   tip->multiLine(true);
//   tip->show("Kunai\n<font color='#ff0000'>Damage: 12</font>");
//   ...
//   ToolTip::getInstance()->hide();
//
// The hover of a screen's icon or button does those five steps at once: tip->showFollowing(stage, 350, text).
//
// What a caller may rely on:
// - Width, wrap mode and mouse following are settings of the one instance: they stay as the last screen left them.
// - In multi-line mode a label whose visible text (tags removed) has at most SHORT_LABEL characters shows on one line
//   at its natural width; longer labels wrap at the fixed width.
// - By default the tooltip sits above and to the right of its point (the pointer plus the offset given to show
//   while following the mouse, else the offset itself); it flips to the left where it would cross the stage's right
//   edge and below the point where it would cross the top edge. Where that place covers a text shown on the stage
//   when it was shown, it moves past the texts in its way (beside the point or beside a text, above or below) to the
//   nearest place that covers none, and keeps its own where there is none. Coordinates are whole pixels.
// - The tooltip never takes pointer events, so it never steals the hover of what it describes.
// - It fades in over showDelay and out over hideDelay seconds (0: at once); without a running tween library the
//   fades are immediate.
//
// Art: the class "ToolTip" of the client's art library (fixtures/art/Tooltip.cpp), with the text field `label_txt`
// and the background `bg_mc`; the background is stretched under the label. Without the library a plain box stands
// in, so hover texts still show.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweener.h"

namespace dw {

class ToolTip : public platform::display::Sprite {
  struct Key {};

 public:
  static constexpr std::string_view CLASS_NAME = "ToolTip";
  static constexpr size_t SHORT_LABEL = 15;
  static constexpr double MIN_FIXED_WIDTH = 50;

  // The instance, made on the first call. Every call re-initialises it: hidden, placed right and top, and waiting
  // to measure the stage it is added to.
  static std::shared_ptr<ToolTip> getInstance(bool pvp = false);

  // Only getInstance makes a tooltip (the key is private).
  explicit ToolTip(Key);
  ~ToolTip() override;

  double labelMargin { 10 };
  double showDelay { 0 };
  double hideDelay { 0 };
  bool _multiLine { false };

  void multiLine(bool on);
  // Stores the greater of the width and MIN_FIXED_WIDTH.
  void fixedWidth(double width) { m_fixedWidth = std::max(width, MIN_FIXED_WIDTH); }
  double fixedWidthValue() const { return m_fixedWidth; }
  std::optional<uint32_t> labelColor() const { return m_labelColor; }
  void setLabelColor(uint32_t color);
  bool followMouse() const { return m_followMouse; }
  void setFollowMouse(bool on) { m_followMouse = on; }

  void show(std::string_view label = "", double x = 0, double y = 0);
  // Added on top of `on` (nothing added without one), following the pointer, several lines wrapped at the width, and
  // shown with the label.
  void showFollowing(platform::display::DisplayObjectContainer* on, double width, std::string_view label);
  void hide();
  // Stops fades, following and stage listening; the instance stays the shared one.
  void destroy();

  // --- what it shows, for screens and tests ------------------------------------------------------------------------
  const std::string& label() const { return m_label; }
  const std::shared_ptr<platform::display::TextField>& labelField() const { return m_labelTxt; }
  bool following() const { return m_following; }
  bool pvp() const { return m_pvp; }
  bool placedLeft() const { return m_left; }
  bool placedBelow() const { return m_below; }
  double measuredStageWidth() const { return m_stageWidth; }
  double measuredStageHeight() const { return m_stageHeight; }

  // The label's visible text: every run from "<" to the next ">" taken out.
  static std::string stripTags(std::string_view html);

 private:
  void init(bool pvp);
  void onAddedToStage();
  void measureStage();
  void position();
  void startFollowing();
  void stopFollowing();
  void fade(double to, double seconds);
  void cancelFade();
  void fitBackground();
  // The texts shown on the stage, measured once a show, and the tooltip's place moved off them.
  void collectTexts();
  void avoidTexts(double px, double py, double& nx, double& ny);

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  std::shared_ptr<platform::display::TextField> m_labelTxt;
  platform::display::DisplayObjectPtr m_bg;
  std::string m_label;
  double m_fixedWidth { 1 };
  bool m_left { false };
  bool m_below { false };
  bool m_followMouse { false };
  bool m_following { false };
  double m_labelWidth { 0 };
  double m_labelHeight { 0 };
  double m_offsetX { 0 };
  double m_offsetY { 0 };
  double m_stageWidth { std::numeric_limits<double>::quiet_NaN() };
  double m_stageHeight { std::numeric_limits<double>::quiet_NaN() };
  std::optional<uint32_t> m_labelColor;
  std::vector<platform::display::Rectangle> m_texts;
  bool m_textsMeasured { false };
  bool m_pvp { false };
  platform::display::EventListenerId m_addedListener { 0 };
  platform::display::EventListenerId m_frameListener { 0 };
  platform::display::EventListenerId m_leftStageListener { 0 };
  platform::display::EventListenerId m_resizeListener { 0 };
  std::weak_ptr<platform::display::DisplayObject> m_resizeSource;
};

}  // namespace dw
