#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/display/TextMeasurer.h"
#include "platform/runtime/Runtime.h"

namespace platform::display {

namespace {

// The interactive target under a point given in obj's content space; nullptr when nothing takes the pointer.
// `content` reports a hit on non-interactive content (a shape or bitmap), which belongs to the container above.
DisplayObject* findTarget(DisplayObject& obj, Point local, bool& content) {
  content = false;
  if (!obj.visible() || obj.isMask() || obj.isHitArea()) return nullptr;
  // An object scaled to nothing covers no point: its inverse would take every point to its origin.
  const Matrix m = obj.renderMatrix();
  if (std::abs(m.a * m.d - m.b * m.c) <= 1e-12) return nullptr;
  if (obj.scrollRect() && !obj.scrollRect()->contains(local.x, local.y)) return nullptr;
  if (obj.mask()) {
    Point g = obj.concatenatedMatrix().apply(local);
    if (!obj.mask()->hitsContent(obj.mask()->globalToLocal(g), true)) return nullptr;
  }
  auto* container = dynamic_cast<DisplayObjectContainer*>(&obj);
  // A sprite with a hit area takes the pointer inside that area only; a child under the point may still take it.
  const Sprite* sprite = dynamic_cast<const Sprite*>(&obj);
  if (sprite && sprite->hitArea()) {
    const Sprite& area = *sprite->hitArea();
    Point g = obj.concatenatedMatrix().apply(local);
    if (!area.hitsContent(area.globalToLocal(g), true)) return nullptr;
    if (container->mouseChildren()) {
      const auto& kids = container->children();
      for (size_t i = kids.size(); i-- > 0;) {
        DisplayObject& c = *kids[i];
        bool childContent = false;
        if (DisplayObject* t = findTarget(c, c.renderMatrix().inverted().apply(local), childContent)) return t;
      }
    }
    return obj.mouseEnabled() ? &obj : nullptr;
  }
  if (container) {
    const auto& kids = container->children();
    for (size_t i = kids.size(); i-- > 0;) {
      DisplayObject& c = *kids[i];
      bool childContent = false;
      DisplayObject* t = findTarget(c, c.renderMatrix().inverted().apply(local), childContent);
      if (t) {
        if (!container->mouseChildren()) return obj.mouseEnabled() ? &obj : nullptr;
        return t;
      }
      if (childContent && obj.mouseEnabled()) return &obj;
    }
  }
  if (obj.hitOwnContent(local)) {
    if (!obj.isInteractive()) {
      content = true;
      return nullptr;
    }
    return obj.mouseEnabled() ? &obj : nullptr;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Stage> Stage::create(Runtime* runtime) { return std::make_shared<Stage>(runtime); }

Stage::Stage(Runtime* runtime) : m_runtime(runtime) {
  // The paths that order two objects: deeper than any tree a screen builds, so that no order asks for a block.
  m_pathA.reserve(64);
  m_pathB.reserve(64);
  m_stage = this;
  if (m_runtime) m_frameListener = m_runtime->addFrameListener([this] { tick(); });
}

Stage::~Stage() {
  if (m_runtime) m_runtime->removeFrameListener(m_frameListener);
  // The children outlive the stage only when someone else holds them; they are then off any stage.
  std::vector<DisplayObject*> stack;
  for (const auto& c : children()) stack.push_back(c.get());
  while (!stack.empty()) {
    DisplayObject* o = stack.back();
    stack.pop_back();
    o->m_stage = nullptr;
    o->m_watchIndex = -1;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
      for (const auto& child : c->children()) stack.push_back(child.get());
  }
}

DisplayObjectPtr Stage::self() { return weak_from_this().lock(); }

void Stage::collect(DisplayObject* o) {
  if (o->m_ticked) m_tickList.push_back(o);
  if (o->m_isContainer)
    for (const auto& child : static_cast<DisplayObjectContainer&>(*o).children())
      if (child->m_tickedBelow) collect(child.get());
}

void Stage::tick() {
  if (m_ticking) return;  // a listener that ticks again would see a half-done frame
  auto keep = weak_from_this().lock();
  m_ticking = true;
  ++m_ticks;
  // A change during the tick (an object leaving, a clip set going) marks the list stale again.
  if (m_tickListStale) {
    m_tickListStale = false;
    m_tickList.clear();
    for (const auto& child : children())
      if (child->m_tickedBelow) collect(child.get());
  }
  // Every object in the list is owned by its container or, once taken off during the tick, by m_keptForTick.
  for (m_tickNext = 0; m_tickNext < m_tickList.size();) {
    DisplayObject* o = m_tickList[m_tickNext++];
    if (o->m_isClip && o->m_stage == this) static_cast<MovieClip&>(*o).advanceFrame();
  }
  m_tickNext = 0;
  Event enterFrame { std::string(Event::ENTER_FRAME) };
  if (m_enterFrameListeners) dispatchAtTarget(enterFrame);
  for (m_tickNext = 0; m_tickNext < m_tickList.size();) {
    DisplayObject* o = m_tickList[m_tickNext++];
    if (o->m_enterFrameListeners && o->m_stage == this) o->dispatchAtTarget(enterFrame);
  }
  m_ticking = false;
  refreshHover();
  std::vector<DisplayObjectPtr> released;
  released.swap(m_keptForTick);
  released.clear();
  // The list's room serves the next tick, unless letting the objects go kept new ones.
  if (m_keptForTick.empty()) m_keptForTick.swap(released);
}

void Stage::clipWokeDuringTick(DisplayObject* clip) {
  // Clips that came onto the stage during the tick wait for the next one, as they would have if always listed.
  if (!m_ticking || clip->m_joinedTick >= m_ticks) return;
  if (std::find(m_tickList.begin(), m_tickList.end(), clip) != m_tickList.end()) return;
  size_t at = 0;
  while (at < m_tickList.size() && !(m_tickList[at]->m_stage == this && before(clip, m_tickList[at]))) ++at;
  m_tickList.insert(m_tickList.begin() + static_cast<std::ptrdiff_t>(at), clip);
  m_tickListStale = true;
  if (at < m_tickNext) ++m_tickNext;  // it stands before the object being ticked: this pass has gone by it
}

bool Stage::before(const DisplayObject* a, const DisplayObject* b) {
  auto path = [](const DisplayObject* o, std::vector<const DisplayObject*>& out) {
    out.clear();
    for (; o; o = o->m_parent) out.push_back(o);
  };
  path(a, m_pathA);
  path(b, m_pathB);
  // From the top down to where the two lines part.
  auto ia = m_pathA.rbegin(), ib = m_pathB.rbegin();
  while (ia != m_pathA.rend() && ib != m_pathB.rend() && *ia == *ib) {
    ++ia;
    ++ib;
  }
  if (ia == m_pathA.rend()) return ib != m_pathB.rend();  // a holds b: a comes first
  if (ib == m_pathB.rend()) return false;  // b holds a
  if (ia == m_pathA.rbegin()) return false;  // not in one tree
  const auto* parent = static_cast<const DisplayObjectContainer*>(*std::prev(ia));
  return parent->getChildIndex(*ia) < parent->getChildIndex(*ib);
}

void Stage::setFocus(const DisplayObjectPtr& object) {
  DisplayObjectPtr old = m_focus.lock();
  if (old == object) return;
  if (object && object->stage() != this) return;
  m_focus = object;
  // A focused input field shows its caret and selection.
  if (old) old->markChanged();
  if (object) object->markChanged();
  if (old) {
    FocusEvent out { std::string(FocusEvent::FOCUS_OUT) };
    out.relatedObject = object;
    old->dispatchEvent(out);
  }
  if (object && m_focus.lock() == object) {
    FocusEvent in { std::string(FocusEvent::FOCUS_IN) };
    in.relatedObject = old;
    object->dispatchEvent(in);
  }
}

void Stage::damageDrawn(const DisplayObject& object, const DisplayObject* parent, int index) {
  DisplayObject::Drawn& d = object.drawn();
  if (d.generation != 0 && d.generation == m_damage.generation && !d.bounds.isEmpty()) {
    const Rectangle& b = d.bounds;
    m_damage.left.push_back(
        { { b.x - d.spread, b.y - d.spread, b.width + 2 * d.spread, b.height + 2 * d.spread }, d.look, parent, index });
  }
  d.generation = 0;
}

void Stage::watch(DisplayObject* object) {
  if (object->m_watchIndex >= 0) return;
  object->m_watchIndex = static_cast<int>(m_watched.size());
  m_watched.push_back({ object, object->pixelsVersion() });
}

void Stage::unwatch(DisplayObject* object) {
  const int i = object->m_watchIndex;
  if (i < 0 || i >= static_cast<int>(m_watched.size()) || m_watched[size_t(i)].object != object) return;
  m_watched[size_t(i)] = m_watched.back();
  m_watched[size_t(i)].object->m_watchIndex = i;
  m_watched.pop_back();
  object->m_watchIndex = -1;
}

void Stage::objectLeft(DisplayObject* object) {
  if (auto f = m_focus.lock(); f.get() == object) m_focus.reset();
  if (auto d = m_dragged.lock(); d.get() == object) m_dragged.reset();
}

void Stage::beginDrag(std::shared_ptr<Sprite> sprite, Point offset, std::optional<Rectangle> bounds) {
  m_dragged = sprite;
  m_dragOffset = offset;
  m_dragBounds = bounds;
  moveDragged();
}

void Stage::endDrag(const Sprite* sprite) {
  if (m_dragged.lock().get() == sprite) m_dragged.reset();
}

void Stage::moveDragged() {
  auto s = m_dragged.lock();
  if (!s || !s->parent()) return;
  Point p = s->parent()->globalToLocal({ m_mouseX, m_mouseY });
  double nx = p.x + m_dragOffset.x, ny = p.y + m_dragOffset.y;
  if (m_dragBounds) {
    nx = std::clamp(nx, m_dragBounds->x, std::max(m_dragBounds->x, m_dragBounds->right()));
    ny = std::clamp(ny, m_dragBounds->y, std::max(m_dragBounds->y, m_dragBounds->bottom()));
  }
  s->setPosition(nx, ny);
}

DisplayObjectPtr Stage::hitTarget(double x, double y) {
  bool content = false;
  DisplayObject* t = nullptr;
  const auto& kids = children();
  for (size_t i = kids.size(); i-- > 0 && !t;) {
    DisplayObject& c = *kids[i];
    t = findTarget(c, c.renderMatrix().inverted().apply({ x, y }), content);
  }
  if (!t) return self();
  if (!mouseChildren()) return self();
  return t->shared_from_this();
}

bool Stage::wantsHandCursor() const {
  for (auto o = m_hover.lock(); o; o = o->parent() ? o->parent()->shared_from_this() : nullptr) {
    if (auto* s = dynamic_cast<Sprite*>(o.get()); s && s->buttonMode()) return s->useHandCursor();
    if (o.get() == this) break;
  }
  return false;
}

void Stage::dispatchMouse(const DisplayObjectPtr& target, std::string_view type, double x, double y, Modifiers mods,
                          int delta, const DisplayObjectPtr& related, bool bubbles) {
  DisplayObject* t = target ? target.get() : this;
  MouseEvent e { std::string(type), bubbles };
  Point local = t->globalToLocal({ x, y });
  e.localX = local.x;
  e.localY = local.y;
  e.stageX = x;
  e.stageY = y;
  e.buttonDown = m_buttonDown;
  e.ctrlKey = mods.ctrl;
  e.altKey = mods.alt;
  e.shiftKey = mods.shift;
  e.delta = delta;
  e.relatedObject = related;
  t->dispatchEvent(e);
}

void Stage::updateHover(const DisplayObjectPtr& target, double x, double y, Modifiers mods) {
  DisplayObjectPtr old = m_hover.lock();
  if (old == target) return;
  m_hover = target;
  auto chain = [](const DisplayObjectPtr& o) {
    std::vector<DisplayObjectPtr> c;  // from the object up to the top
    for (DisplayObject* p = o.get(); p; p = p->parent()) {
      auto sp = p->weak_from_this().lock();
      if (sp) c.push_back(sp);
    }
    return c;
  };
  // The containers the pointer was in are the ones it entered, even where the old object has since been taken off
  // them: each still on the stage hears the pointer leave.
  std::vector<DisplayObjectPtr> oldChain;
  for (const auto& weak : m_hoverChain)
    if (auto o = weak.lock()) oldChain.push_back(std::move(o));
  std::vector<DisplayObjectPtr> newChain = target ? chain(target) : std::vector<DisplayObjectPtr> {};
  m_hoverChain.assign(newChain.begin(), newChain.end());
  auto inChain = [](const std::vector<DisplayObjectPtr>& c, const DisplayObjectPtr& o) {
    return std::find(c.begin(), c.end(), o) != c.end();
  };
  if (old && old->stage() == this) dispatchMouse(old, MouseEvent::MOUSE_OUT, x, y, mods, 0, target);
  for (const auto& o : oldChain)
    if (!inChain(newChain, o) && o->stage() == this)
      dispatchMouse(o, MouseEvent::ROLL_OUT, x, y, mods, 0, target, false);
  if (target && m_hover.lock() == target) {
    dispatchMouse(target, MouseEvent::MOUSE_OVER, x, y, mods, 0, old);
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
      if (!inChain(oldChain, *it) && (*it)->stage() == this)
        dispatchMouse(*it, MouseEvent::ROLL_OVER, x, y, mods, 0, old, false);
  }
}

void Stage::refreshHover() {
  if (!m_pointerSeen) return;
  const DisplayObjectPtr old = m_hover.lock();
  if (!old) return;
  const DisplayObjectPtr now = hitTarget(m_mouseX, m_mouseY);
  // Still over what it entered, or over a part inside it: nothing to tell, and nothing allocated on every frame.
  for (const DisplayObject* p = now.get(); p; p = p->parent())
    if (p == old.get()) return;
  std::vector<DisplayObject*> under;  // what the pointer is over now, from the object up to the stage
  for (DisplayObject* p = now.get(); p; p = p->parent()) under.push_back(p);
  const auto isUnder = [&](const DisplayObjectPtr& o) {
    return std::find(under.begin(), under.end(), o.get()) != under.end();
  };
  // The pointer stays in the deepest of the objects it entered that is still under it; it has left the others.
  std::vector<DisplayObjectPtr> entered;
  for (const auto& weak : m_hoverChain)
    if (auto o = weak.lock()) entered.push_back(std::move(o));
  DisplayObjectPtr still;
  for (const auto& o : entered)
    if (isUnder(o)) {
      still = o;
      break;
    }
  if (still == old) return;
  m_hover = still;
  m_hoverChain.clear();
  for (DisplayObject* p = still.get(); p; p = p->parent())
    if (auto sp = p->weak_from_this().lock()) m_hoverChain.push_back(sp);
  if (old->stage() == this) dispatchMouse(old, MouseEvent::MOUSE_OUT, m_mouseX, m_mouseY, m_mods, 0, still);
  for (const auto& o : entered)
    if (!isUnder(o) && o->stage() == this)
      dispatchMouse(o, MouseEvent::ROLL_OUT, m_mouseX, m_mouseY, m_mods, 0, still, false);
}

DisplayObjectPtr Stage::pointerAt(double x, double y, Modifiers mods) {
  m_pointerSeen = true;
  m_mods = mods;
  m_mouseX = x;
  m_mouseY = y;
  moveDragged();
  DisplayObjectPtr t = hitTarget(x, y);
  updateHover(t, x, y, mods);
  return t;
}

void Stage::handleMouseMove(double x, double y, Modifiers mods) {
  dispatchMouse(pointerAt(x, y, mods), MouseEvent::MOUSE_MOVE, x, y, mods);
}

void Stage::handleMouseDown(double x, double y, Modifiers mods) {
  m_buttonDown = true;
  DisplayObjectPtr t = pointerAt(x, y, mods);
  m_pressed = t;
  auto* field = dynamic_cast<TextField*>(t.get());
  if (field && (field->type() == TextField::Type::Input || field->selectable()))
    setFocus(t);
  else if (focus() && dynamic_cast<TextField*>(focus().get()))
    setFocus(nullptr);
  dispatchMouse(t, MouseEvent::MOUSE_DOWN, x, y, mods);
}

void Stage::handleMouseUp(double x, double y, Modifiers mods) {
  m_buttonDown = false;
  DisplayObjectPtr t = pointerAt(x, y, mods);
  dispatchMouse(t, MouseEvent::MOUSE_UP, x, y, mods);
  DisplayObjectPtr pressed = m_pressed.lock();
  m_pressed.reset();
  if (!pressed) return;
  if (pressed == t) {
    if (t->stage() == this || t.get() == this) dispatchMouse(t, MouseEvent::CLICK, x, y, mods);
    // A click on a link of the form "event:name" announces the name; other addresses are for the page bridge.
    if (auto* field = dynamic_cast<TextField*>(t.get()); field && field->stage() == this) {
      Point local = field->globalToLocal({ x, y });
      std::string url = field->linkAt(local.x, local.y);
      if (url.rfind("event:", 0) == 0) {
        TextEvent link { std::string(TextEvent::LINK), url.substr(6), true, false };
        field->dispatchEvent(link);
      }
    }
  } else if (pressed->stage() == this) {
    dispatchMouse(pressed, MouseEvent::RELEASE_OUTSIDE, x, y, mods);
  }
}

void Stage::handleMouseWheel(double x, double y, int delta, Modifiers mods) {
  DisplayObjectPtr t = pointerAt(x, y, mods);
  dispatchMouse(t, MouseEvent::MOUSE_WHEEL, x, y, mods, delta);
  // A text field under the pointer scrolls its lines (wheel up, positive delta, shows earlier lines).
  if (auto* field = dynamic_cast<TextField*>(t.get()); field && field->mouseWheelEnabled())
    field->setScrollV(field->scrollV() - delta);
}

bool Stage::dispatchKey(std::string_view type, uint32_t keyCode, uint32_t charCode, Modifiers mods,
                        DisplayObjectPtr& target) {
  DisplayObjectPtr f = focus();
  target = f && f->stage() == this ? f : nullptr;
  KeyboardEvent e { std::string(type), keyCode, charCode };
  e.ctrlKey = mods.ctrl;
  e.altKey = mods.alt;
  e.shiftKey = mods.shift;
  return (target ? target.get() : static_cast<DisplayObject*>(this))->dispatchEvent(e);
}

void Stage::handleKeyDown(uint32_t keyCode, uint32_t charCode, Modifiers mods) {
  DisplayObjectPtr target;
  if (!dispatchKey(KeyboardEvent::KEY_DOWN, keyCode, charCode, mods, target) || !target) return;
  if (auto* field = dynamic_cast<TextField*>(target.get())) {
    field->typeKey(keyCode);
  } else if (auto* sprite = dynamic_cast<Sprite*>(target.get());
             sprite && sprite->buttonMode() && (keyCode == Keyboard::ENTER || keyCode == Keyboard::SPACE)) {
    dispatchMouse(target, MouseEvent::CLICK, m_mouseX, m_mouseY, mods);
  }
}

void Stage::handleKeyUp(uint32_t keyCode, uint32_t charCode, Modifiers mods) {
  DisplayObjectPtr target;
  dispatchKey(KeyboardEvent::KEY_UP, keyCode, charCode, mods, target);
}

void Stage::handleTextInput(std::string_view utf8) {
  DisplayObjectPtr f = focus();
  auto* field = dynamic_cast<TextField*>(f.get());
  if (field && field->type() == TextField::Type::Input && field->stage() == this) field->typeText(utf8);
}

const TextMeasurer& textMeasurerOf(const DisplayObject& object) {
  if (const Stage* stage = object.stage(); stage && stage->textMeasurer()) return *stage->textMeasurer();
  return TextMeasurer::current();
}

}  // namespace platform::display
