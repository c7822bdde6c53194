/*
 * Routes an Escape press from a single stage listener through a stack of managers to at most one
 * close callback. Constructing a manager pushes it on a shared list, and the stage events of its
 * art then install the key handler or destroy the manager. On a press, onKeyDown asks the managers
 * from newest to oldest until one reports the press as handled. Owner, clips and stage are held by
 * weak pointers, so these records alone keep no art alive.
 */
#include "shell/EscapeKeyManager.h"
#include "com/utils/DisplayNames.h"

#include <algorithm>

namespace dw {

using platform::display::KeyboardEvent;
using platform::display::Stage;

namespace {

struct Shared {
  std::weak_ptr<Stage> source;
  platform::display::EventListenerId keyListener { 0 };
  std::vector<EscapeKeyManager*> managers;  // oldest first
};

Shared& shared() {
  static Shared s;
  return s;
}

// Both fields are reset even if the stage has already died, so hasKeySource turns false and the
// next setDispatcher attaches afresh.
void detachKeyHandler() {
  auto& s = shared();
  if (auto stage = s.source.lock()) stage->removeEventListener(s.keyListener);
  s.source.reset();
  s.keyListener = 0;
}

}  // namespace

EscapeKeyManager::EscapeKeyManager(DisplayObjectPtr owner) : m_owner(owner) {
  shared().managers.push_back(this);
  if (!owner) return;
  // Attached to the art directly, not through a registry, so that the art's own listeners of these types cannot
  // keep the manager from following it on and off the stage.
  m_ownerListeners.push_back(owner->addEventListener(Event::REMOVED_FROM_STAGE, [this](Event& e) {
    // The target is compared because only the owner's own removal counts, not one reported for
    // another object.
    if (e.targetObject() == m_owner.lock().get()) destroy();
  }));
  if (owner->stage()) {
    setDispatcher(std::static_pointer_cast<Stage>(owner->stage()->shared_from_this()));
    focusOwner();
  } else {
    m_ownerListeners.push_back(owner->addEventListener(Event::ADDED_TO_STAGE, [this](Event& e) {
      auto o = m_owner.lock();
      if (!o || e.targetObject() != o.get() || !o->stage()) return;
      setDispatcher(std::static_pointer_cast<Stage>(o->stage()->shared_from_this()));
      focusOwner();
    }));
  }
}

EscapeKeyManager::~EscapeKeyManager() { destroy(); }

void EscapeKeyManager::addListener(const DisplayObjectPtr& clip, Callback callback, const void* key) {
  if (!clip || !callback) return;
  removeListener(clip.get(), key);
  m_listeners.push_back({ clip, key, std::move(callback) });
  focusOwner();
}

void EscapeKeyManager::removeListener(const DisplayObject* clip) {
  // An entry whose clip has died locks to null, so a real clip never matches it; it stays in the
  // list until cleared, and handleEscape passes over it.
  std::erase_if(m_listeners, [clip](const Entry& e) { return e.clip.lock().get() == clip; });
}

void EscapeKeyManager::removeListener(const DisplayObject* clip, const void* key) {
  std::erase_if(m_listeners, [clip, key](const Entry& e) { return e.key == key && e.clip.lock().get() == clip; });
}

void EscapeKeyManager::removeAllListeners() { m_listeners.clear(); }

void EscapeKeyManager::setDispatcher(const std::shared_ptr<Stage>& source) {
  if (!source) return;
  auto& s = shared();
  // Managers on the same stage share the listener already there; adding another would make one
  // press close several things.
  if (s.source.lock() != source) {
    detachKeyHandler();
    s.source = source;
    s.keyListener = source->addEventListener(KeyboardEvent::KEY_DOWN, &EscapeKeyManager::onKeyDown);
  }
}

void EscapeKeyManager::onKeyDown(Event& event) {
  auto* key = dynamic_cast<KeyboardEvent*>(&event);
  if (!key || key->keyCode != ESCAPE) return;
  // A callback may destroy managers (its own included), so walk a copy and skip those that left meanwhile.
  auto managers = shared().managers;
  for (auto it = managers.rbegin(); it != managers.rend(); ++it) {
    auto& live = shared().managers;
    if (std::find(live.begin(), live.end(), *it) == live.end()) continue;
    if ((*it)->handleEscape()) return;
  }
}

bool EscapeKeyManager::closable(const DisplayObject& clip) {
  if (!clip.stage()) return false;
  for (const DisplayObject* o = &clip; o; o = o->parent()) {
    if (!o->visible()) return false;
  }
  return true;
}

bool EscapeKeyManager::covered(const DisplayObject& clip) {
  // Climbs from the clip to the root, checking at each level only the siblings above. For a clip
  // at index 1 of 4 children, indexes 2 and 3 are checked, then the later siblings of its parent,
  // and so on.
  for (const DisplayObject* o = &clip; o->parent(); o = o->parent()) {
    const auto* parent = o->parent();
    for (int i = parent->getChildIndex(o) + 1; i < parent->numChildren(); ++i) {
      auto later = parent->getChildAt(i);
      if (later && later->visible() && later->hasProperty(SCREEN_MARK)) return true;
    }
  }
  return false;
}

bool EscapeKeyManager::handleEscape() {
  auto owner = m_owner.lock();
  if (!owner || !owner->stage()) return false;
  for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it) {
    auto clip = it->clip.lock();
    // Hidden or off-stage parts are skipped rather than ending the search, so an older visible
    // part can still take the press.
    if (!clip || !closable(*clip)) continue;
    // A screen opened later lies over it: the press is that screen's, and nothing beneath closes.
    if (covered(*clip)) return true;
    Callback callback = it->callback;  // the callback may forget its own entry
    callback();
    return true;
  }
  return false;
}

void EscapeKeyManager::focusOwner() const {
  auto owner = m_owner.lock();
  if (!owner || !owner->stage() || !owner->isInteractive()) return;
  owner->stage()->setFocus(owner);
}

void EscapeKeyManager::stopListeningToOwner() {
  if (auto owner = m_owner.lock()) {
    for (auto id : m_ownerListeners) owner->removeEventListener(id);
  }
  m_ownerListeners.clear();
}

void EscapeKeyManager::destroy() {
  auto& s = shared();
  // Leaving the list comes first: an empty list then means this was the last manager, and the
  // focus search below cannot pick this one.
  std::erase(s.managers, this);
  m_listeners.clear();
  stopListeningToOwner();
  if (s.managers.empty()) {
    if (s.keyListener) detachKeyHandler();
  } else {
    // Keyboard focus goes to the newest remaining manager whose art is on a stage.
    for (auto it = s.managers.rbegin(); it != s.managers.rend(); ++it) {
      auto o = (*it)->m_owner.lock();
      if (o && o->stage()) {
        (*it)->focusOwner();
        break;
      }
    }
  }
  m_owner.reset();
}

size_t EscapeKeyManager::managerCount() { return shared().managers.size(); }

bool EscapeKeyManager::hasKeySource() { return shared().keyListener != 0; }

}  // namespace dw
