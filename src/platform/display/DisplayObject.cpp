#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <utility>

#include "platform/core/KeptBlocks.h"
#include "platform/display/ChildSnapshot.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/log/Log.h"

namespace platform::display {

namespace {
constexpr size_t FIRST_ROOM = 4;
constexpr const char* BLEND_NAMES[] = { "normal", "layer",    "multiply", "screen", "lighten", "darken",  "difference",
                                        "add",    "subtract", "invert",   "alpha",  "erase",   "overlay", "hardlight" };
}  // namespace

BlendMode blendModeFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(BLEND_NAMES); ++i)
    if (name == BLEND_NAMES[i]) return static_cast<BlendMode>(i);
  return BlendMode::Normal;
}

const char* blendModeName(BlendMode mode) { return BLEND_NAMES[static_cast<size_t>(mode)]; }

struct DisplayObject::Property {
  Property* next;
  std::string name;
  std::any value;
};

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
  if (m_watchIndex >= 0 && m_stage) m_stage->unwatch(this);
  if (m_mask) m_mask->m_maskOf = nullptr;
  if (m_maskOf) m_maskOf->m_mask.reset();
  dropProperties();
}

void DisplayObject::resetForReuse() {
  dropAllListeners();
  m_parent = nullptr;
  m_stage = nullptr;
  m_clipActive = false;
  m_ticked = false;
  m_tickedBelow = 0;
  m_joinedTick = 0;
  m_name.clear();  // the room of the strings and lists stays for the next use
  m_x = m_y = 0;
  m_scaleX = m_scaleY = 1;
  m_rotation = 0;
  m_skewed.reset();
  m_alpha = 1;
  m_visible = true;
  m_mouseEnabled = true;
  m_cacheAsBitmap = false;
  m_cacheAsBitmapMatrix.reset();
  m_enterFrameListeners = false;
  m_blendMode = BlendMode::Normal;
  m_colorTransform = ColorTransform {};
  m_filters.clear();
  if (DisplayObjectPtr mask = std::move(m_mask)) mask->m_maskOf = nullptr;
  if (m_maskOf) m_maskOf->m_mask.reset();
  m_maskOf = nullptr;
  m_hitAreaOf = nullptr;
  dropProperties();
  m_scrollRect.reset();
  m_changedSelf = true;
  m_changedBelow = false;
  m_markedIn = 0;
  m_drawn = {};
  m_watchIndex = -1;
}

namespace {
// Objects may be made on the loaders' threads too: the counters are shared.
std::atomic<uint64_t> g_lookVersions { 0 };
std::atomic<uint64_t> g_markRound { 1 };  // never an object's m_markedIn before it is first marked (0)

uint64_t markRound() { return g_markRound.load(std::memory_order_relaxed); }
void newMarkRound() { g_markRound.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

void DisplayObject::renewLook() const {
  m_lookStale = false;
  m_lookVersion = g_lookVersions.fetch_add(1, std::memory_order_relaxed) + 1;
  // Its version is no longer stale: a change below has to come up through it again.
  if (m_markedIn == markRound()) newMarkRound();
}

void DisplayObject::clearChangeMarks() const {
  // An object a change went up through this round that loses its marks, or whose mask did (which marks this object
  // as it goes up), has to be marked again.
  const uint64_t round = markRound();
  if (m_markedIn == round || (m_mask && m_mask->m_markedIn == round)) newMarkRound();
  m_changedSelf = m_changedBelow = false;
}

void DisplayObject::markChanged(bool ownLook) {
  m_changedSelf = true;
  if (ownLook) m_lookStale = true;
  if (m_maskOf && !m_maskOf->m_changedSelf) m_maskOf->markChanged();
  // All the way up (a mask anywhere above changes the look of what it masks), or to where a change already went
  // up this round. The object itself is done apart, so that each step up only marks.
  const uint64_t round = markRound();
  for (DisplayObject* o = m_parent; o && o->m_markedIn != round; o = o->m_parent) {
    o->m_markedIn = round;
    o->m_lookStale = true;
    o->m_changedBelow = true;
    if (o->m_maskOf && !o->m_maskOf->m_changedSelf) o->m_maskOf->markChanged();
  }
}

void DisplayObject::markBelowChanged() {
  // As a change of a child would: the look versions advance and the marks lead here, but this object's own bounds
  // are not damage (what left it leaves its own, Stage::damageDrawn).
  const bool self = m_changedSelf;
  markChanged(true);
  if (!self && m_mask && m_mask->m_markedIn == markRound()) newMarkRound();  // its mask's mark on it, taken back
  m_changedSelf = self;
  m_changedBelow = true;
}

void DisplayObject::watchPixels() {
  if (m_stage && m_watchIndex < 0 && pixelsVersion() != 0) m_stage->watch(this);
}

void DisplayObject::dropProperties() {
  // Unlinked first: a value's end may reach back into this object.
  Property* p = std::exchange(m_properties, nullptr);
  while (p) {
    Property* next = p->next;
    p->~Property();
    KeptBlocks<Property> {}.deallocate(p, 1);
    p = next;
  }
}

void DisplayObject::setProperty(const std::string& name, std::any value) {
  if (std::any* kept = findProperty(name)) {
    *kept = std::move(value);
    return;
  }
  Property* p = KeptBlocks<Property> {}.allocate(1);
  try {
    new (p) Property { m_properties, name, std::move(value) };
  } catch (...) {
    KeptBlocks<Property> {}.deallocate(p, 1);
    throw;
  }
  m_properties = p;
}

void DisplayObject::deleteProperty(std::string_view name) {
  for (Property** at = &m_properties; *at; at = &(*at)->next) {
    if ((*at)->name != name) continue;
    Property* p = *at;
    *at = p->next;
    p->~Property();
    KeptBlocks<Property> {}.deallocate(p, 1);
    return;
  }
}

std::any* DisplayObject::findProperty(std::string_view name) const {
  for (Property* p = m_properties; p; p = p->next)
    if (p->name == name) return &p->value;
  return nullptr;
}

const DisplayObject* DisplayObject::root() const {
  const DisplayObject* o = this;
  while (o->m_parent) o = o->m_parent;
  return o;
}

void DisplayObject::removeFromParent() {
  if (m_parent) m_parent->removeChild(this);
}

void DisplayObject::setRotation(double degrees) {
  if (!std::isfinite(degrees)) return;
  double r = std::fmod(degrees, 360.0);
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  if (r == m_rotation) return;
  markMoved();
  if (m_skewed) {
    double t = (r - m_rotation) * M_PI / 180.0, cs = std::cos(t), sn = std::sin(t);
    auto& [a, b, c, d] = *m_skewed;
    double na = a * cs - b * sn, nb = a * sn + b * cs, nc = c * cs - d * sn, nd = c * sn + d * cs;
    *m_skewed = { na, nb, nc, nd };
  }
  m_rotation = r;
}

void DisplayObject::setScaleX(double v) {
  if (v == m_scaleX) return;
  markMoved();
  if (m_skewed) {
    if (m_scaleX == 0) {
      m_skewed.reset();
    } else {
      (*m_skewed)[0] *= v / m_scaleX;
      (*m_skewed)[1] *= v / m_scaleX;
    }
  }
  m_scaleX = v;
}

void DisplayObject::setScaleY(double v) {
  if (v == m_scaleY) return;
  markMoved();
  if (m_skewed) {
    if (m_scaleY == 0) {
      m_skewed.reset();
    } else {
      (*m_skewed)[2] *= v / m_scaleY;
      (*m_skewed)[3] *= v / m_scaleY;
    }
  }
  m_scaleY = v;
}

Matrix DisplayObject::matrix() const {
  if (m_skewed) return { (*m_skewed)[0], (*m_skewed)[1], (*m_skewed)[2], (*m_skewed)[3], m_x, m_y };
  return Matrix::compose(m_x, m_y, m_scaleX, m_scaleY, m_rotation);
}

void DisplayObject::setMatrix(const Matrix& m) { setTransform(Transform::of(m)); }

void DisplayObject::setTransform(const Transform& t) {
  // Taken whole even when it compares equal: a zero keeps the sign it came with.
  const bool moved = t.x != m_x || t.y != m_y || t.scaleX != m_scaleX || t.scaleY != m_scaleY ||
                     t.rotation != m_rotation || t.skewed != m_skewed;
  m_x = t.x;
  m_y = t.y;
  m_scaleX = t.scaleX;
  m_scaleY = t.scaleY;
  m_rotation = t.rotation;
  m_skewed = t.skewed;
  if (moved) markMoved();
}

Matrix DisplayObject::renderMatrix() const {
  Matrix m = matrix();
  if (m_scrollRect) return Matrix::translation(-m_scrollRect->x, -m_scrollRect->y).concat(m);
  return m;
}

double DisplayObject::width() const { return boundsThrough(renderMatrix(), true).width; }
double DisplayObject::height() const { return boundsThrough(renderMatrix(), true).height; }

// The transform with one axis's scale taken out (axis 0: x, 1: y), to measure the size that scale multiplies.
static Matrix withoutScale(const DisplayObject& o, int axis, const std::optional<Rectangle>& scrollRect) {
  Matrix m = o.matrix();
  m.tx = m.ty = 0;
  double s = axis == 0 ? o.scaleX() : o.scaleY();
  if (s != 0) {
    (axis == 0 ? m.a : m.c) /= s;
    (axis == 0 ? m.b : m.d) /= s;
  } else {
    m = axis == 0 ? Matrix::compose(0, 0, 1, o.scaleY(), o.rotation())
                  : Matrix::compose(0, 0, o.scaleX(), 1, o.rotation());
  }
  if (scrollRect) m = Matrix::translation(-scrollRect->x, -scrollRect->y).concat(m);
  return m;
}

void DisplayObject::setWidth(double w) {
  double base = boundsThrough(withoutScale(*this, 0, m_scrollRect), true).width;
  if (base > 0 && std::isfinite(w)) setScaleX(w / base);
}

void DisplayObject::setHeight(double h) {
  double base = boundsThrough(withoutScale(*this, 1, m_scrollRect), true).height;
  if (base > 0 && std::isfinite(h)) setScaleY(h / base);
}

void DisplayObject::setMask(DisplayObjectPtr mask) {
  if (mask.get() == this || mask == m_mask) return;
  // The old mask is drawn again as itself, the new one no longer.
  if (m_mask) m_mask->markChanged();
  if (mask) mask->markChanged();
  markChanged();
  if (m_mask) m_mask->m_maskOf = nullptr;
  if (mask) {
    if (mask->m_maskOf) mask->m_maskOf->m_mask.reset();
    mask->m_maskOf = this;
  }
  m_mask = std::move(mask);
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = renderMatrix();
  for (const DisplayObject* p = m_parent; p; p = p->m_parent) m = m.concat(p->renderMatrix());
  return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

Matrix DisplayObject::transformTo(const DisplayObject* targetSpace) const {
  // An object's own space is its own also when it has no parent (it is then its own root), and needs no trip
  // through the stage: a zero scale would leave no inverse to come back by.
  if (targetSpace == this) return Matrix {};
  Matrix m = concatenatedMatrix();
  if (targetSpace && targetSpace != root()) m = m.concat(targetSpace->concatenatedMatrix().inverted());
  return m;
}

SpaceOf::SpaceOf(const DisplayObject* target) : m_target(target) {
  if (target) m_inverse = target->concatenatedMatrix().inverted();
}

Matrix SpaceOf::transformOf(const DisplayObject& object) const {
  // As transformTo, with the inverse it would work out for each object.
  if (m_target == &object) return Matrix {};
  Matrix m = object.concatenatedMatrix();
  if (m_target && m_target != object.root()) m = m.concat(m_inverse);
  return m;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  return boundsThrough(transformTo(targetSpace), true);
}

Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
  return boundsThrough(transformTo(targetSpace), false);
}

Rectangle DisplayObject::boundsThrough(const Matrix& m, bool withStrokes) const {
  if (m_scrollRect) return m.transformRect(*m_scrollRect);
  Rectangle own = ownBounds(withStrokes);
  return own.isNull() ? Rectangle { m.tx, m.ty, 0, 0 } : m.transformRect(own);
}

bool DisplayObject::passesClip(Point local) const {
  if (m_scrollRect && !m_scrollRect->contains(local.x, local.y)) return false;
  if (m_mask) {
    Point g = concatenatedMatrix().apply(local);
    Point ml = m_mask->globalToLocal(g);
    if (!m_mask->hitsContent(ml, true)) return false;
  }
  return true;
}

bool DisplayObject::hitsContent(Point local, bool forMask) const {
  if (!forMask && !m_visible) return false;
  if (!passesClip(local)) return false;
  return hitOwnContent(local);
}

bool DisplayObject::hitTestPoint(double gx, double gy, bool shapeFlag) const {
  if (!shapeFlag) return getBounds(nullptr).contains(gx, gy);
  return hitsContent(globalToLocal({ gx, gy }));
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
  return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

double DisplayObject::mouseX() const {
  return m_stage ? globalToLocal({ m_stage->stageMouseX(), m_stage->stageMouseY() }).x : 0;
}

double DisplayObject::mouseY() const {
  return m_stage ? globalToLocal({ m_stage->stageMouseX(), m_stage->stageMouseY() }).y : 0;
}

void DisplayObject::listenersChanged(std::string_view type) {
  if (type != Event::ENTER_FRAME) return;
  m_enterFrameListeners = hasEventListener(Event::ENTER_FRAME);
  refreshTick();
}

void DisplayObject::addTickedBelow(int delta) {
  for (DisplayObject* o = this; o; o = o->m_parent) o->m_tickedBelow += delta;
  if (m_stage) m_stage->m_tickListStale = true;
}

void DisplayObject::refreshTick() {
  const bool ticked = m_enterFrameListeners || m_clipActive;
  if (ticked == m_ticked) return;
  m_ticked = ticked;
  addTickedBelow(ticked ? 1 : -1);
  if (ticked && m_isClip && m_stage) m_stage->clipWokeDuringTick(this);
}

void DisplayObject::propagationPath(std::vector<EventDispatcher*>& path) const {
  size_t depth = 0;
  for (const DisplayObject* p = m_parent; p; p = p->m_parent) ++depth;
  path.resize(depth);
  size_t i = depth;
  for (DisplayObject* p = m_parent; p; p = p->m_parent) path[--i] = p;
}

std::shared_ptr<void> DisplayObject::keepAlive() { return weak_from_this().lock(); }

bool DisplayObject::willTrigger(std::string_view type) const {
  for (const DisplayObject* o = this; o; o = o->m_parent)
    if (o->hasEventListener(type)) return true;
  return false;
}

void DisplayObject::setStage(Stage* stage) {
  if (stage == m_stage) return;
  if (m_stage) {
    // The event is made only for a listener that will hear it (its type's name does not fit a short string).
    if (willTrigger(Event::REMOVED_FROM_STAGE)) {
      Event e { std::string(Event::REMOVED_FROM_STAGE) };
      dispatchEvent(e);
    }
    Stage* old = m_stage;
    old->unwatch(this);
    m_stage = nullptr;
    // A tick under way lists what stood on its stage by plain pointers: whatever leaves it, with its parent or by
    // itself, lives until that tick ends, even if it is let go later in the same tick.
    if (auto self = weak_from_this().lock()) old->keepUntilTickEnds(std::move(self));
    old->objectLeft(this);
  }
  m_stage = stage;
  if (m_stage) {
    if (pixelsVersion() != 0) m_stage->watch(this);
    m_joinedTick = m_stage->m_ticks;
    Event e { std::string(Event::ADDED_TO_STAGE) };
    dispatchEvent(e);
  }
}

// --- container ---------------------------------------------------------------------------------------------------

DisplayObjectContainer::DisplayObjectContainer() { m_isContainer = true; }

DisplayObjectContainer::~DisplayObjectContainer() {
  for (auto& c : m_children) c->m_parent = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
  int index = numChildren();
  if (child && child->m_parent == this) --index;
  return addChildAt(std::move(child), index);
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
  if (!child) return nullptr;
  if (child->m_stage == child.get()) {  // only a stage stands on itself
    Log::error("display: the stage cannot be a child");
    return child;
  }
  for (const DisplayObject* p = this; p; p = p->m_parent) {
    if (p == child.get()) {
      Log::error("display: a container cannot hold itself or one of its ancestors");
      return child;
    }
  }
  if (child->m_parent == this) {
    setChildIndex(child.get(), index);
    return child;
  }
  if (child->m_parent) child->m_parent->removeChild(child.get());
  index = std::clamp(index, 0, numChildren());
  insertChild(child, index);
  return child;
}

void DisplayObjectContainer::reserveChildren(size_t count) { m_children.reserve(std::max(count, FIRST_ROOM)); }

void DisplayObjectContainer::releaseChildren() {
  std::vector<DisplayObjectPtr> children;
  children.swap(m_children);
  for (auto& c : children) {
    c->m_parent = nullptr;
    childRemoved(c.get());
  }
}

void DisplayObjectContainer::insertChild(DisplayObjectPtr child, int index) {
  index = std::clamp(index, 0, numChildren());
  // A container that holds one child mostly comes to hold a few: room for them at once.
  if (m_children.capacity() == 0) m_children.reserve(FIRST_ROOM);
  m_children.insert(m_children.begin() + index, child);
  child->m_parent = this;
  child->markChanged();
  if (child->m_tickedBelow) addTickedBelow(child->m_tickedBelow);
  Event added { std::string(Event::ADDED), true };
  child->dispatchEvent(added);
  if (m_stage && child->m_parent == this) child->setStage(m_stage);
}

void DisplayObjectContainer::detach(size_t index) {
  DisplayObjectPtr child = m_children[index];
  if (m_stage) m_stage->keepUntilTickEnds(child);
  Event removed { std::string(Event::REMOVED), true };
  child->dispatchEvent(removed);
  if (child->m_parent != this) return;  // a listener moved it already
  // What it covered on the stage's picture is drawn again without it; this container looks different now.
  if (m_stage) m_stage->damageDrawn(*child, this, getChildIndex(child.get()));
  markBelowChanged();
  if (child->m_stage) child->setStage(nullptr);
  if (child->m_parent != this) return;
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it != m_children.end()) m_children.erase(it);
  if (child->m_tickedBelow) addTickedBelow(-child->m_tickedBelow);
  child->m_parent = nullptr;
  childRemoved(child.get());
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObject* child) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  DisplayObjectPtr keep = m_children[static_cast<size_t>(i)];
  detach(static_cast<size_t>(i));
  return keep;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  DisplayObjectPtr keep = m_children[static_cast<size_t>(index)];
  detach(static_cast<size_t>(index));
  return keep;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
  begin = std::max(begin, 0);
  end = std::min(end, numChildren() - 1);
  if (begin > end) return;
  const ChildSnapshot doomed(*this);  // as they stood: a listener of one may reshape the list
  for (int i = begin; i <= end; ++i) removeChild(doomed.children()[static_cast<size_t>(i)].get());
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const auto& c : m_children)
    if (c->name() == name) return c;
  return nullptr;
}

DisplayObjectPtr DisplayObjectContainer::getChildByPath(std::string_view path) const {
  const DisplayObjectContainer* at = this;
  DisplayObjectPtr found;
  while (true) {
    size_t dot = path.find('.');
    std::string_view step = path.substr(0, dot);
    if (!at) return nullptr;
    found = at->getChildByName(step);
    if (!found || dot == std::string_view::npos) return found;
    at = dynamic_cast<const DisplayObjectContainer*>(found.get());
    path.remove_prefix(dot + 1);
  }
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  if (!child || child->m_parent != this) return -1;
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i].get() == child) return static_cast<int>(i);
  return -1;
}

bool DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
  int from = getChildIndex(child);
  if (from < 0) return false;
  index = std::clamp(index, 0, numChildren() - 1);
  if (from == index) return true;
  if (m_stage && child->m_tickedBelow) m_stage->m_tickListStale = true;
  // What it overlaps now shows in another order.
  m_children[static_cast<size_t>(from)]->markChanged();
  DisplayObjectPtr keep = m_children[static_cast<size_t>(from)];
  m_children.erase(m_children.begin() + from);
  m_children.insert(m_children.begin() + index, std::move(keep));
  return true;
}

bool DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
  int i = getChildIndex(a), j = getChildIndex(b);
  if (i < 0 || j < 0) return false;
  return swapChildrenAt(i, j);
}

bool DisplayObjectContainer::swapChildrenAt(int i, int j) {
  if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren()) return false;
  if (m_stage &&
      (m_children[static_cast<size_t>(i)]->m_tickedBelow || m_children[static_cast<size_t>(j)]->m_tickedBelow))
    m_stage->m_tickListStale = true;
  if (i != j) {
    m_children[static_cast<size_t>(i)]->markChanged();
    m_children[static_cast<size_t>(j)]->markChanged();
  }
  std::swap(m_children[static_cast<size_t>(i)], m_children[static_cast<size_t>(j)]);
  return true;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
  for (const DisplayObject* o = object; o; o = o->m_parent)
    if (o == this) return true;
  return false;
}

Rectangle DisplayObjectContainer::boundsThrough(const Matrix& m, bool withStrokes) const {
  if (scrollRect()) return m.transformRect(*scrollRect());
  Rectangle r = ownBounds(withStrokes);
  r = r.isNull() ? Rectangle {} : m.transformRect(r);
  bool any = !r.isNull();
  for (const auto& c : m_children) {
    if (c->isMask()) continue;
    Rectangle cb = c->boundsThrough(c->renderMatrix().concat(m), withStrokes);
    if (cb.isNull()) continue;
    r = r.united(cb);
    any = true;
  }
  return any ? r : Rectangle { m.tx, m.ty, 0, 0 };
}

bool DisplayObjectContainer::hitsContent(Point local, bool forMask) const {
  if (!forMask && !visible()) return false;
  if (!passesClip(local)) return false;
  if (hitOwnContent(local)) return true;
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    const DisplayObject& c = **it;
    if (c.isMask()) continue;
    // A child scaled to nothing covers no point (its inverse would take every point to its origin).
    const Matrix m = c.renderMatrix();
    if (std::abs(m.a * m.d - m.b * m.c) <= 1e-12) continue;
    if (c.hitsContent(m.inverted().apply(local), forMask)) return true;
  }
  return false;
}

void DisplayObjectContainer::setStage(Stage* stage) {
  if (stage == m_stage) return;
  // Parents hear "addedToStage" before their children, and "removedFromStage" too.
  DisplayObject::setStage(stage);
  if (m_stage != stage) return;
  if (m_children.empty()) return;
  const ChildSnapshot snapshot(*this);  // as they stood: a listener may reshape the tree
  for (auto& c : snapshot.children())
    if (c->m_parent == this) c->setStage(stage);
}

void DisplayObjectContainer::resetForReuse() {
  // The children go as they would with the container's end: let go without events.
  for (auto& c : m_children) c->m_parent = nullptr;
  m_children.clear();
  m_mouseChildren = true;
  DisplayObject::resetForReuse();
}

// --- sprite ------------------------------------------------------------------------------------------------------

Sprite::Sprite() = default;

void Sprite::resetForReuse() {
  if (std::shared_ptr<Sprite> area = std::move(m_hitArea)) area->m_hitAreaOf = nullptr;
  m_graphics.reset();
  m_buttonMode = false;
  m_useHandCursor = true;
  m_soundVolume = 1;
  DisplayObjectContainer::resetForReuse();
}

Sprite::~Sprite() {
  if (m_hitArea) m_hitArea->m_hitAreaOf = nullptr;
}

void Sprite::setHitArea(std::shared_ptr<Sprite> area) {
  if (area.get() == this) return;
  if (m_hitArea) m_hitArea->m_hitAreaOf = nullptr;
  if (area) {
    if (auto* old = dynamic_cast<Sprite*>(area->m_hitAreaOf)) old->m_hitArea.reset();
    area->m_hitAreaOf = this;
  }
  m_hitArea = std::move(area);
}

Graphics& Sprite::graphics() {
  if (!m_graphics) {
    m_graphics = std::make_unique<Graphics>();
    m_graphics->setOwner(this);
  }
  return *m_graphics;
}

uint64_t Sprite::pixelsVersion() const { return m_graphics ? m_graphics->pixelsVersion() : 0; }

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
  if (!stage()) return;
  Point offset { 0, 0 };
  if (!lockCenter && parent()) {
    Point mouse = parent()->globalToLocal({ stage()->stageMouseX(), stage()->stageMouseY() });
    offset = { x() - mouse.x, y() - mouse.y };
  }
  stage()->beginDrag(std::static_pointer_cast<Sprite>(shared_from_this()), offset, bounds);
}

void Sprite::stopDrag() {
  if (stage()) stage()->endDrag(this);
}

Rectangle Sprite::ownBounds(bool withStrokes) const {
  return m_graphics ? m_graphics->bounds(withStrokes) : Rectangle {};
}

bool Sprite::hitOwnContent(Point local) const { return m_graphics && m_graphics->hitTest(local); }

}  // namespace platform::display
