#pragma once
// The top of the display tree: 1920 x 1080 at the runtime's frame rate, background 0x666666. The stage ticks the
// tree once per runtime frame (movie clips advance, then every object listening for "enterFrame" hears it) and
// turns the window's pointer and key input into display events: the pointer's target is the topmost interactive
// object under it (shapes and bitmaps count for their container; mouseEnabled false lets the pointer through,
// mouseChildren false makes a container take its children's hits). Keys go to the focused object, or the stage.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {
class Runtime;
}

namespace platform::display {

class TextMeasurer;

// Modifier keys held during an input event.
struct Modifiers {
  bool ctrl { false };
  bool alt { false };
  bool shift { false };
};

class Stage : public DisplayObjectContainer {
 public:
  static constexpr double DEFAULT_WIDTH = 1920;
  static constexpr double DEFAULT_HEIGHT = 1080;
  static constexpr uint32_t DEFAULT_COLOR = 0x666666;

  // Ticks with the runtime's frames while it lives (nullptr: ticked only by tick()).
  static std::shared_ptr<Stage> create(Runtime* runtime);
  explicit Stage(Runtime* runtime);
  ~Stage() override;

  double stageWidth() const { return m_width; }
  double stageHeight() const { return m_height; }
  void setStageSize(double w, double h) {
    if (w != m_width || h != m_height) m_damage.whole = true;
    m_width = w;
    m_height = h;
  }
  uint32_t color() const { return m_color; }
  void setColor(uint32_t c) {
    if ((c & 0xFFFFFF) != m_color) m_damage.whole = true;
    m_color = c & 0xFFFFFF;
  }
  Runtime* runtime() const { return m_runtime; }

  // One frame: clips on the stage advance, then "enterFrame" goes to every object on it that listens; last, what a
  // pointer standing still was over and the frame took from under it (a pane opened over the hovered button, the
  // button hidden or moved away) hears the pointer leave, as on a move. What the frame brought under it is entered
  // when the pointer next moves: a still pointer wakes no hover of its own.
  void tick();

  // Keyboard focus; nullptr for none. Focus changes dispatch "focusOut" and "focusIn".
  DisplayObjectPtr focus() const { return m_focus.lock(); }
  void setFocus(const DisplayObjectPtr& object);

  // Text measuring for the fields on this stage; nullptr falls back to the default measurer.
  const TextMeasurer* textMeasurer() const { return m_measurer.get(); }
  void setTextMeasurer(std::shared_ptr<const TextMeasurer> m) {
    if (m != m_measurer) m_damage.whole = true;
    m_measurer = std::move(m);
  }

  // --- what to draw again ----------------------------------------------------------------------------------------
  // The picture of the stage that one renderer keeps (its keeper) is drawn again only where something changed: the
  // objects mark themselves (DisplayObject::markChanged), the keeper finds the marks from the stage down, and what
  // it drew last of each object stands in the object's DisplayObject::Drawn, valid while its generation is this
  // one's. What leaves the stage leaves its drawn bounds here; `whole` asks for the whole picture.
  struct Damage {
    const void* keeper { nullptr };
    uint64_t generation { 0 };
    bool whole { true };
    // What objects taken off left: their drawn bounds (in the keeper's target pixels, their filters' reach above
    // included) and look (DisplayObject::Drawn::look), the container and place they left.
    struct Left {
      Rectangle bounds;
      uint64_t look;
      const DisplayObject* parent;
      int index;
    };
    std::vector<Left> left;
  };
  Damage& damage() const { return m_damage; }
  // Objects that show pixels of bitmaps (pixelsVersion() non-zero), with the version last seen of each.
  struct Watched {
    DisplayObject* object;
    uint64_t seen;
  };
  std::vector<Watched>& watched() const { return m_watched; }

  // --- input, in stage coordinates -----------------------------------------------------------------------------
  void handleMouseMove(double x, double y, Modifiers mods = {});
  void handleMouseDown(double x, double y, Modifiers mods = {});
  void handleMouseUp(double x, double y, Modifiers mods = {});
  void handleMouseWheel(double x, double y, int delta, Modifiers mods = {});
  void handleKeyDown(uint32_t keyCode, uint32_t charCode = 0, Modifiers mods = {});
  void handleKeyUp(uint32_t keyCode, uint32_t charCode = 0, Modifiers mods = {});
  // Text typed (after the input method); goes to the focused input field.
  void handleTextInput(std::string_view utf8);

  double stageMouseX() const { return m_mouseX; }
  double stageMouseY() const { return m_mouseY; }
  // The interactive object that would receive a pointer event at the point (the stage itself over nothing).
  DisplayObjectPtr hitTarget(double x, double y);
  // Whether the pointer is over a button-mode sprite that wants the hand cursor.
  bool wantsHandCursor() const;

  // Called as an object leaves this stage.
  void objectLeft(DisplayObject* object);
  // An object taken off its container on this stage: what it covered in the keeper's picture is drawn again.
  void damageDrawn(const DisplayObject& object, const DisplayObject* parent, int index);
  void watch(DisplayObject* object);
  void unwatch(DisplayObject* object);
  // Sprite::startDrag and stopDrag.
  void beginDrag(std::shared_ptr<Sprite> sprite, Point offset, std::optional<Rectangle> bounds);
  void endDrag(const Sprite* sprite);

 private:
  // Moves the pointer: its position, the object under it and the over/out events. Returns that object.
  DisplayObjectPtr pointerAt(double x, double y, Modifiers mods);
  void updateHover(const DisplayObjectPtr& target, double x, double y, Modifiers mods);
  // The pointer leaves what is no longer under it where it last stood, once it has come onto the stage.
  void refreshHover();
  void dispatchMouse(const DisplayObjectPtr& target, std::string_view type, double x, double y, Modifiers mods,
                     int delta = 0, const DisplayObjectPtr& related = nullptr, bool bubbles = true);
  // Dispatches a key event on the focus (or the stage); target is the focus it went to.
  bool dispatchKey(std::string_view type, uint32_t keyCode, uint32_t charCode, Modifiers mods,
                   DisplayObjectPtr& target);
  void collect(DisplayObject* o);
  // Whether a comes before b in display-list order (both on this stage).
  bool before(const DisplayObject* a, const DisplayObject* b);
  // While a tick runs, objects taken off this stage are kept here until it ends, so the tick's list of plain
  // pointers stays valid without counting references to every object of every frame.
  void keepUntilTickEnds(DisplayObjectPtr object) {
    if (m_ticking) m_keptForTick.push_back(std::move(object));
  }
  // A clip that was on this stage when the running tick began and could do nothing then (so the tick left it out)
  // has been set going: it takes its place in the tick, in display-list order, as if the tick had held it from the
  // start (a clip after the one being ticked still advances in this tick).
  void clipWokeDuringTick(DisplayObject* clip);
  friend class DisplayObject;
  friend class DisplayObjectContainer;
  DisplayObjectPtr self();

  Runtime* m_runtime;
  uint64_t m_frameListener { 0 };
  double m_width { DEFAULT_WIDTH };
  double m_height { DEFAULT_HEIGHT };
  uint32_t m_color { DEFAULT_COLOR };
  double m_mouseX { 0 };
  double m_mouseY { 0 };
  bool m_buttonDown { false };
  bool m_pointerSeen { false };
  Modifiers m_mods;
  std::weak_ptr<DisplayObject> m_focus;
  std::weak_ptr<DisplayObject> m_hover;
  std::vector<std::weak_ptr<DisplayObject>> m_hoverChain;  // m_hover and its containers as it was entered
  std::weak_ptr<DisplayObject> m_pressed;
  std::weak_ptr<Sprite> m_dragged;
  Point m_dragOffset;
  std::optional<Rectangle> m_dragBounds;
  void moveDragged();
  std::shared_ptr<const TextMeasurer> m_measurer;
  // The objects the tick reaches, in display-list order. Kept from tick to tick: it is made again only after the set
  // of ticked objects on this stage or their order changed (m_tickListStale).
  std::vector<DisplayObject*> m_tickList;
  bool m_tickListStale { true };
  size_t m_tickNext { 0 };  // the index in m_tickList of the next object the running pass of the tick reaches
  std::vector<DisplayObjectPtr> m_keptForTick;
  std::vector<const DisplayObject*> m_pathA, m_pathB;
  uint64_t m_ticks { 0 };
  bool m_ticking { false };
  mutable Damage m_damage;
  mutable std::vector<Watched> m_watched;
};

// The measurer the object's texts are laid out by: its stage's, else the default one. What a text's layout, and
// anything kept from one, follows besides the text.
const TextMeasurer& textMeasurerOf(const DisplayObject& object);

}  // namespace platform::display
