#pragma once
// The display tree: every object has a transform (position, scale, rotation in degrees), alpha, visibility, a
// colour transform, filters and an optional mask; containers hold children in drawing order (index 0 at the back).
// Objects are shared (std::shared_ptr); a child's parent is a plain back pointer kept by its container, so a
// container's children live as long as it holds them and nothing more.
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Event.h"
#include "platform/display/Filters.h"
#include "platform/display/Geometry.h"

namespace platform::display {

class DisplayObject;
class DisplayObjectContainer;
class InstancePool;
class MovieClip;
class Stage;
class TextField;
class Graphics;

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// dynamic_cast for display objects: whether an object is a container, a movie clip or a text field (what walks of
// the tree mostly look for) is read from the object's own kind, without a search of its class hierarchy; any other
// class is looked up by dynamic_cast. nullptr in, nullptr out.
template <class T>
T* displayCast(DisplayObject* object);
template <class T>
const T* displayCast(const DisplayObject* object) {
  return displayCast<T>(const_cast<DisplayObject*>(object));
}
template <class T>
std::shared_ptr<T> displayCast(const DisplayObjectPtr& object);

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;

  const std::string& name() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  void setName(std::string&& name) { m_name = std::move(name); }

  DisplayObjectContainer* parent() const { return m_parent; }
  Stage* stage() const { return m_stage; }
  // The topmost ancestor (the stage when the object is on one; the object itself when it has no parent).
  const DisplayObject* root() const;
  // Takes the object off its parent; nothing when it has none.
  void removeFromParent();

  // --- transform ---------------------------------------------------------------------------------------------
  double x() const { return m_x; }
  double y() const { return m_y; }
  void setX(double v) {
    if (v != m_x) {
      m_x = v;
      markMoved();
    }
  }
  void setY(double v) {
    if (v != m_y) {
      m_y = v;
      markMoved();
    }
  }
  void setPosition(double px, double py) {
    if (px != m_x || py != m_y) {
      m_x = px;
      m_y = py;
      markMoved();
    }
  }
  double scaleX() const { return m_scaleX; }
  double scaleY() const { return m_scaleY; }
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v) {
    setScaleX(v);
    setScaleY(v);
  }
  // Degrees, kept in -180..180.
  double rotation() const { return m_rotation; }
  void setRotation(double degrees);
  // The transform from this object's space to its parent's.
  Matrix matrix() const;
  // Sets the transform from a matrix. Scale and rotation read from it (rotation of the x axis); a skewed matrix is
  // kept as it is, and later scale and rotation changes scale and turn it.
  void setMatrix(const Matrix& m);
  // The same from the matrix as read already (Transform::of), for a matrix set again and again.
  void setTransform(const Transform& t);
  // The transform from this object's content space to its parent's: matrix() after the scroll rectangle's offset.
  Matrix renderMatrix() const;

  double alpha() const { return m_alpha; }
  void setAlpha(double v) {
    if (v != m_alpha) {
      m_alpha = v;
      markMoved();
    }
  }
  bool visible() const { return m_visible; }
  void setVisible(bool v) {
    if (v != m_visible) {
      m_visible = v;
      markMoved();
    }
  }

  // Size in the parent's space, from the bounds. Setting one changes the scale (text fields resize their box).
  virtual double width() const;
  virtual double height() const;
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  const ColorTransform& colorTransform() const { return m_colorTransform; }
  void setColorTransform(const ColorTransform& ct) {
    if (!(ct == m_colorTransform)) {
      m_colorTransform = ct;
      markMoved();
    }
  }
  const FilterList& filters() const { return m_filters; }
  void setFilters(const FilterList& filters) {
    if (filters != m_filters) {
      m_filters = filters;
      markChanged();
    }
  }
  void setFilters(FilterList&& filters) {
    if (filters != m_filters) {
      m_filters = std::move(filters);
      markChanged();
    }
  }
  const DisplayObjectPtr& mask() const { return m_mask; }
  // The mask's shape (in its own place in the tree) clips this object; the mask itself is then not drawn.
  void setMask(DisplayObjectPtr mask);
  bool isMask() const { return m_maskOf != nullptr; }
  // The object this one is the mask of (nullptr when it is none's).
  DisplayObject* maskedObject() const { return m_maskOf; }
  // Clips to the rectangle (in this object's space) and shows it from its top-left corner.
  const std::optional<Rectangle>& scrollRect() const { return m_scrollRect; }
  void setScrollRect(std::optional<Rectangle> r) {
    if (r != m_scrollRect) {
      m_scrollRect = r;
      markChanged();
    }
  }
  bool cacheAsBitmap() const { return m_cacheAsBitmap; }
  void setCacheAsBitmap(bool v) { m_cacheAsBitmap = v; }
  // The transform the cached picture is drawn with; with one set, the picture is reused however the object moves,
  // turns or scales. None: the cache follows the object's own transform.
  const std::optional<Matrix>& cacheAsBitmapMatrix() const { return m_cacheAsBitmapMatrix; }
  void setCacheAsBitmapMatrix(std::optional<Matrix> m) { m_cacheAsBitmapMatrix = m; }
  BlendMode blendMode() const { return m_blendMode; }
  void setBlendMode(BlendMode m) {
    if (m != m_blendMode) {
      m_blendMode = m;
      markChanged();
    }
  }

  // --- input -------------------------------------------------------------------------------------------------
  // Shapes and bitmaps are not interactive: a pointer over them targets their container.
  virtual bool isInteractive() const { return true; }
  bool mouseEnabled() const { return m_mouseEnabled; }
  void setMouseEnabled(bool v) { m_mouseEnabled = v; }

  // --- coordinates -------------------------------------------------------------------------------------------
  // From this object's space to the space of the top of its tree (the stage's, when on a stage).
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // From this object's space to the space of targetSpace (nullptr: the top of the tree), as getBounds takes it.
  Matrix transformTo(const DisplayObject* targetSpace) const;
  // Bounds of this object and its children in the space of targetSpace (nullptr: the top of the tree), with
  // strokes; getRect leaves strokes out.
  Rectangle getBounds(const DisplayObject* targetSpace) const;
  Rectangle getRect(const DisplayObject* targetSpace) const;
  // Point in the top space. Without shapeFlag the bounds are tested, with it the drawn content (visible only).
  bool hitTestPoint(double gx, double gy, bool shapeFlag = false) const;
  bool hitTestObject(const DisplayObject& other) const;
  // The pointer's position in this object's space (0, 0 off stage).
  double mouseX() const;
  double mouseY() const;

  // --- for subclasses and the renderer ---------------------------------------------------------------------------
  // This object's own content (not its children) in its own space.
  virtual Rectangle ownBounds(bool withStrokes) const { return {}; }
  // Whether a point in this object's space touches its own content.
  virtual bool hitOwnContent(Point local) const { return ownBounds(true).contains(local.x, local.y); }
  // Bounds of own content and children through a transform.
  virtual Rectangle boundsThrough(const Matrix& m, bool withStrokes) const;
  // Whether a point in this object's space touches visible content of it or its children, masks and scroll
  // rectangles applied.
  // forMask: a mask counts its shape whether or not it is visible.
  virtual bool hitsContent(Point local, bool forMask = false) const;
  bool hasEnterFrameListener() const { return m_enterFrameListeners; }
  bool willTrigger(std::string_view type) const override;

  template <class T>
  std::shared_ptr<T> as() {
    return displayCast<T>(shared_from_this());
  }

  // --- change marks, kept for the renderer that keeps its stage's picture --------------------------------------
  // How this object or its subtree looks has changed (its transform, visibility, alpha, colour transform, filters,
  // mask, scroll rectangle, content, children): the places it was drawn at and will be drawn at are redrawn on the
  // next frame. Every setter that changes the look calls it; the objects above it learn that something below
  // changed, and the object an object in a mask's tree masks is marked too.
  void markChanged(bool ownLook = true);
  // The same for a change of its place only (transform, alpha, visibility, colour transform): its own look version
  // stays, its ancestors' advance.
  void markMoved() { markChanged(false); }
  // What this object holds changed (a child went) while its own bounds need not be drawn again: its look version
  // and those above advance, and the marks lead down to it.
  void markBelowChanged();
  bool changedSelf() const { return m_changedSelf; }
  bool changedBelow() const { return m_changedBelow; }
  // Advances with every change of how the subtree looks in its own space (its content, filters, mask or scroll
  // rectangle, anything below it), not with its own place: no two such looks of a subtree share one. A change only
  // marks the version stale; the next read takes a new one, so that the changes between two reads cost one.
  uint64_t lookVersion() const {
    if (m_lookStale) renewLook();
    return m_lookVersion;
  }
  void clearChangeMarks() const;
  // Where the stage's keeper (a renderer) last drew this subtree, in its target's pixels: `bounds` widened by
  // `spread` (the reach of the filters above it). Valid while `generation` is its stage's (Stage::Damage).
  // `look` sums up what the subtree drew there (its content versions, transforms, colour transforms; 0 when it
  // cannot be told, as for texts): an object put in the place of one that looked the same draws nothing new.
  struct Drawn {
    Rectangle bounds;
    double spread { 0 };
    uint64_t generation { 0 };
    uint64_t look { 0 };
  };
  Drawn& drawn() const { return m_drawn; }
  // The version of the pixels this object shows from bitmaps (its bitmap's, or its fills'), 0 when it shows none:
  // the stage watches such objects for pixels changed under them.
  virtual uint64_t pixelsVersion() const { return 0; }
  // To be called when pixelsVersion() may have become non-zero (a bitmap given, a bitmap fill drawn).
  void watchPixels();

  // --- named values a screen keeps on an object (the state art code keeps on its clips) ------------------------
  void setProperty(const std::string& name, std::any value);
  bool hasProperty(std::string_view name) const { return findProperty(name) != nullptr; }
  void deleteProperty(std::string_view name);
  // The value under the name when it holds a T, else nullptr.
  template <class T>
  T* property(std::string_view name) {
    std::any* v = findProperty(name);
    return v ? std::any_cast<T>(v) : nullptr;
  }

  // Whether this object serves as another sprite's hit area (it then takes no pointer events itself).
  bool isHitArea() const { return m_hitAreaOf != nullptr; }

 protected:
  friend class DisplayObjectContainer;
  friend class Stage;
  friend class InstancePool;
  template <class T>
  friend T* displayCast(DisplayObject* object);
  // Puts an object that nobody holds any more back as it was made: off any tree, no listeners, no properties, no
  // mask, the default transform and look; a container lets its children go. Every field a caller can change is
  // set back here, so that an instance handed out again cannot be told from a new one. The objects that an
  // InstancePool hands out come back through this.
  virtual void resetForReuse();
  void listenersChanged(std::string_view type) override;
  void propagationPath(std::vector<EventDispatcher*>& path) const override;
  std::shared_ptr<void> keepAlive() override;
  // Sets the stage of this object and its subtree, dispatching "addedToStage" or "removedFromStage" on each.
  virtual void setStage(Stage* stage);
  // Whether a point in this object's space passes its scroll rectangle and mask.
  bool passesClip(Point local) const;
  std::any* findProperty(std::string_view name) const;
  // Whether the frame tick has to reach this object now; keeps the counts of the containers above up to date.
  void refreshTick();
  void addTickedBelow(int delta);

  // A movie clip tells whether its next frame tick can do anything (a frame action waiting, or playing more than
  // one frame); a clip that cannot is left out of the stage's tick.
  void setClipActive(bool active) {
    if (active != m_clipActive) {
      m_clipActive = active;
      refreshTick();
    }
  }

  DisplayObjectContainer* m_parent { nullptr };
  Stage* m_stage { nullptr };
  bool m_isClip { false };  // a movie clip, ticked by the stage
  bool m_isContainer { false };  // saves a cast on every object of every frame tick
  bool m_isText { false };  // a text field
  // The frame tick visits only the subtrees that hold an object it has to reach: an active clip or an object
  // listening for "enterFrame" (m_ticked). m_tickedBelow counts such objects in the subtree, this one included.
  bool m_clipActive { false };
  bool m_ticked { false };
  int m_tickedBelow { 0 };
  uint64_t m_joinedTick { 0 };  // the stage's tick count when this object came onto it

 private:
  std::string m_name;
  double m_x { 0 };
  double m_y { 0 };
  double m_scaleX { 1 };
  double m_scaleY { 1 };
  double m_rotation { 0 };
  // The linear part (a, b, c, d) of a skewed matrix; unset when scale and rotation describe it.
  std::optional<std::array<double, 4>> m_skewed;
  double m_alpha { 1 };
  bool m_visible { true };
  bool m_mouseEnabled { true };
  bool m_cacheAsBitmap { false };
  std::optional<Matrix> m_cacheAsBitmapMatrix;
  bool m_enterFrameListeners { false };
  BlendMode m_blendMode { BlendMode::Normal };
  ColorTransform m_colorTransform;
  FilterList m_filters;
  DisplayObjectPtr m_mask;
  DisplayObject* m_maskOf { nullptr };
  DisplayObject* m_hitAreaOf { nullptr };
  friend class Sprite;
  // The named values, linked one to the next: a value stays where it is while others come and go, and the blocks of
  // the list are kept by the thread for the next objects (an object mostly holds a few).
  struct Property;
  Property* m_properties { nullptr };
  void dropProperties();
  std::optional<Rectangle> m_scrollRect;
  DisplayObject* m_nextKept { nullptr };  // the next object an InstancePool keeps for the same slot
  mutable bool m_changedSelf { true };
  mutable bool m_changedBelow { false };
  mutable bool m_lookStale { false };
  mutable uint64_t m_lookVersion { 0 };
  // The marks' round in which a change below last went up through this object. Within one round every object above
  // it has had the same (their versions stale, their marks set, the objects they mask marked), so a change below
  // that reaches it stops there: a tween's every write then marks its object and its parent only. Whatever could
  // leave one of them otherwise (its version read, its marks cleared, or those of the object it masks) starts a
  // new round.
  uint64_t m_markedIn { 0 };
  void renewLook() const;
  mutable Drawn m_drawn;
  int m_watchIndex { -1 };  // the place in its stage's list of watched objects
};

class DisplayObjectContainer : public DisplayObject {
 public:
  DisplayObjectContainer();
  ~DisplayObjectContainer() override;

  int numChildren() const { return static_cast<int>(m_children.size()); }
  const std::vector<DisplayObjectPtr>& children() const { return m_children; }

  // Adds on top (or at an index, clamped to 0..numChildren); a child of another container moves here. Adding an
  // ancestor of this container (or itself) is refused with a log line. Returns the child.
  DisplayObjectPtr addChild(DisplayObjectPtr child);
  DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
  // Returns the removed child, nullptr when it is not a child of this container.
  DisplayObjectPtr removeChild(const DisplayObject* child);
  DisplayObjectPtr removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }
  DisplayObjectPtr removeChildAt(int index);
  // Removes the children from begin to end inclusive (clamped).
  void removeChildren(int begin = 0, int end = 0x7fffffff);

  DisplayObjectPtr getChildAt(int index) const;
  // The first child of that name, nullptr when there is none.
  DisplayObjectPtr getChildByName(std::string_view name) const;
  template <class T>
  std::shared_ptr<T> getChild(std::string_view name) const {
    return displayCast<T>(getChildByName(name));
  }
  // A dotted path of child names ("txtMc.txt"), nullptr when a step is missing.
  DisplayObjectPtr getChildByPath(std::string_view path) const;
  int getChildIndex(const DisplayObject* child) const;
  // Moves a child to an index (clamped); false when it is not a child.
  bool setChildIndex(const DisplayObject* child, int index);
  bool swapChildren(const DisplayObject* a, const DisplayObject* b);
  bool swapChildrenAt(int i, int j);
  // Whether the object is this container or one of its descendants.
  bool contains(const DisplayObject* object) const;

  bool mouseChildren() const { return m_mouseChildren; }
  void setMouseChildren(bool v) { m_mouseChildren = v; }

  Rectangle boundsThrough(const Matrix& m, bool withStrokes) const override;
  bool hitsContent(Point local, bool forMask = false) const override;

 protected:
  void setStage(Stage* stage) override;
  void resetForReuse() override;
  // Hooks for subclasses that keep their own bookkeeping of children (the movie clip's timeline children).
  virtual void childRemoved(DisplayObject* child) {}
  // Inserts without the checks and events of addChildAt, for timeline children; dispatches the same events.
  void insertChild(DisplayObjectPtr child, int index);
  // Room for that many children (and no less than the first child gets), kept when the container is reused.
  void reserveChildren(size_t count);
  // Lets every child go now, without events, as the container's end would. A container whose children reach back
  // into it as they go (the shell, whose screens stop their timers through it) calls it first in its destructor,
  // while it is still whole: its own members are gone by the time its base's destructor lets the children go.
  void releaseChildren();

 private:
  void detach(size_t index);

  std::vector<DisplayObjectPtr> m_children;
  bool m_mouseChildren { true };
};

// A container with its own vector drawing and button behaviour.
class Sprite : public DisplayObjectContainer {
 public:
  Sprite();
  ~Sprite() override;

  // Created on first use.
  Graphics& graphics();
  const Graphics* graphicsIfAny() const { return m_graphics.get(); }

  // A button-mode sprite shows the hand cursor over it (when useHandCursor) and takes Enter and Space as clicks.
  bool buttonMode() const { return m_buttonMode; }
  void setButtonMode(bool v) { m_buttonMode = v; }
  bool useHandCursor() const { return m_useHandCursor; }
  void setUseHandCursor(bool v) { m_useHandCursor = v; }
  // The sprite follows the pointer until stopDrag (one sprite at a time per stage): by its origin when lockCenter,
  // else keeping the offset it had when the drag began; its position stays inside bounds (parent space) if given.
  // Another sprite whose drawn shape is this sprite's region for the pointer (instead of its own content); the
  // hit area itself then takes no pointer events. nullptr restores the sprite's own region.
  const std::shared_ptr<Sprite>& hitArea() const { return m_hitArea; }
  void setHitArea(std::shared_ptr<Sprite> area);
  void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
  void stopDrag();
  // Volume (0..1) of sounds started from this sprite's art, multiplied down the tree by the sound manager.
  double soundVolume() const { return m_soundVolume; }
  void setSoundVolume(double v) { m_soundVolume = v; }

  Rectangle ownBounds(bool withStrokes) const override;
  bool hitOwnContent(Point local) const override;
  uint64_t pixelsVersion() const override;

 protected:
  void resetForReuse() override;

 private:
  std::unique_ptr<Graphics> m_graphics;
  std::shared_ptr<Sprite> m_hitArea;
  bool m_buttonMode { false };
  bool m_useHandCursor { true };
  double m_soundVolume { 1 };
};

// A space that many objects' transforms are taken into (as getBounds' targetSpace), its own way from the top of the
// tree inverted once instead of for each object. nullptr: the top of each object's tree.
class SpaceOf {
 public:
  explicit SpaceOf(const DisplayObject* target);
  // The same from the target's concatenated matrix, worked out by the caller.
  SpaceOf(const DisplayObject* target, const Matrix& concatenated) : m_target(target) {
    if (target) m_inverse = concatenated.inverted();
  }
  const DisplayObject* target() const { return m_target; }
  // object.transformTo(target()), to the bit.
  Matrix transformOf(const DisplayObject& object) const;
  Rectangle boundsOf(const DisplayObject& object) const { return object.boundsThrough(transformOf(object), true); }
  // The same from the object's concatenated matrix, for a walk down a tree that works each object's out from its
  // parent's (one product per object instead of one per step up to the top): equal to transformOf within rounding,
  // as the products are taken in another order. `root` is the top of the object's tree.
  Matrix transformFrom(const Matrix& concatenated, const DisplayObject* root) const {
    return m_target && m_target != root ? concatenated.concat(m_inverse) : concatenated;
  }

 private:
  const DisplayObject* m_target;
  Matrix m_inverse;  // from the top of the target's tree into its space
};

template <class T>
T* displayCast(DisplayObject* object) {
  if constexpr (std::is_same_v<T, DisplayObjectContainer>) {
    return object && object->m_isContainer ? static_cast<T*>(object) : nullptr;
  } else if constexpr (std::is_same_v<T, MovieClip>) {
    return object && object->m_isClip ? static_cast<T*>(object) : nullptr;
  } else if constexpr (std::is_same_v<T, TextField>) {
    return object && object->m_isText ? static_cast<T*>(object) : nullptr;
  } else {
    return dynamic_cast<T*>(object);
  }
}

template <class T>
std::shared_ptr<T> displayCast(const DisplayObjectPtr& object) {
  T* cast = displayCast<T>(object.get());
  return cast ? std::shared_ptr<T>(object, cast) : nullptr;
}

}  // namespace platform::display
