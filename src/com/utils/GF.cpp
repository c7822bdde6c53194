/*
 * Tears down, stops, mutes, tints and searches display trees for screens. Teardown builds on
 * stopAll: removeAllChild quiets the whole subtree before it destroys and detaches children, and
 * freezeArt stops the subtree before it mutes the clip. resumeArt and stopArt share one
 * depth-limited walk, which reads a snapshot of the children. Part lookup goes from the content's
 * own children to the classes of its movie, then to a lone unnamed clip.
 */
#include "com/utils/GF.h"

#include <functional>

#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "platform/browser/Browser.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ChildSnapshot.h"
#include "platform/display/Timeline.h"
#include "platform/log/Log.h"

namespace dw {

using platform::display::Bitmap;

namespace {

DisplayObjectContainer* asContainer(GF::DisplayObject* object) {
  return platform::display::displayCast<DisplayObjectContainer>(object);
}
const DisplayObjectContainer* asContainer(const GF::DisplayObject* object) {
  return platform::display::displayCast<DisplayObjectContainer>(object);
}

// Every object of the subtree, the top one first.
void eachInTree(GF::DisplayObject* object, const std::function<void(GF::DisplayObject&)>& visit) {
  if (!object) return;
  visit(*object);
  if (auto* container = asContainer(object)) {
    // As they stood: a visit may change the children.
    const platform::display::ChildSnapshot children(*container);
    for (const auto& child : children.children()) eachInTree(child.get(), visit);
  }
}

void walkArt(GF::DisplayObject* object, int depth, bool play) {
  auto* container = asContainer(object);
  // The limit counts containers: one at depth 8 still has its children played or stopped, while
  // one at depth 9 is left as it is.
  if (!container || depth > GF::ART_DEPTH_LIMIT) return;
  const platform::display::ChildSnapshot children(*container);
  for (const auto& child : children.children()) {
    // A clip of one frame has nothing to play, but it is still walked below, since longer clips
    // may be nested in it.
    if (auto* clip = platform::display::displayCast<MovieClip>(child.get()); clip && clip->totalFrames() > 1) {
      if (play)
        clip->play();
      else
        clip->stop();
    }
    if (asContainer(child.get())) walkArt(child.get(), depth + 1, play);
  }
}

void setVolume(GF::DisplayObject* object, double volume) {
  if (auto* sprite = dynamic_cast<Sprite*>(object)) sprite->setSoundVolume(volume);
}

}  // namespace

void GF::removeAllChild(DisplayObject* clip) {
  auto* container = asContainer(clip);
  if (!container) return;
  const int n = container->numChildren();
  stopAll(clip);
  clip->setCacheAsBitmap(false);
  if (auto* parent = clip->parent(); parent && parent->cacheAsBitmap()) parent->setCacheAsBitmap(false);
  // The count taken at the start bounds the passes, so children that a destroy adds cannot keep
  // the loop going. The live count ends it early when a destroy removes siblings as well.
  for (int i = 0; i < n && container->numChildren() > 0; ++i) {
    DisplayObjectPtr child = container->getChildAt(0);  // kept alive through its destroy
    if (auto* d = dynamic_cast<Destroyable*>(child.get())) d->destroy();
    child->setCacheAsBitmap(false);
    // The child's own destroy may have detached it already or moved it elsewhere, so it is removed
    // only while this container is still its parent.
    if (child->parent() == container) container->removeChild(child);
  }
}

void GF::stopAll(DisplayObject* clip) {
  if (!clip) return;
  if (auto* c = platform::display::displayCast<MovieClip>(clip)) c->stop();
  // Stopping a clip changes no list of children, so the walk reads them in place.
  if (auto* container = asContainer(clip))
    for (const auto& child : container->children()) stopAll(child.get());
}

void GF::freezeArt(DisplayObject* clip) {
  if (!clip) return;
  // The jump comes before stopAll, so that the walk stops the children as they stand after the
  // move to frame 1.
  if (auto* c = dynamic_cast<MovieClip*>(clip)) c->gotoAndStop(1);
  stopAll(clip);
  muteArt(clip);
}

void GF::resumeArt(DisplayObject* container, int depth) { walkArt(container, depth, true); }
void GF::stopArt(DisplayObject* container, int depth) { walkArt(container, depth, false); }

void GF::muteArt(DisplayObject* object) { setVolume(object, 0); }
void GF::unmuteArt(DisplayObject* object) { setVolume(object, 1); }

void GF::removeAllChildArray(std::vector<DisplayObjectPtr>& list) {
  for (auto& entry : list) {
    if (!entry) continue;
    stopAll(entry.get());
    entry->setCacheAsBitmap(false);
    // Only the list's reference is dropped. An object that still sits in a parent is not detached
    // here.
    entry = nullptr;
  }
}

bool GF::hasPart(const DisplayObject* content, std::string_view name, const ClassSpace* classes) {
  auto* container = asContainer(content);
  if (!container) return false;
  return container->getChildByName(name) != nullptr || (classes && classes->hasDefinition(name));
}

GF::DisplayObjectPtr GF::getContentChild(const DisplayObject* content, std::string_view name,
                                         const ClassSpace* classes) {
  auto* container = asContainer(content);
  if (!container) return nullptr;
  DisplayObjectPtr found = container->getChildByName(name);
  if (!found && classes) {
    // A class that makes something other than a clip gives no part here, although hasPart answers
    // true for its definition.
    if (auto made = std::dynamic_pointer_cast<MovieClip>(classes->make(name))) found = made;
  }
  // The guess is made only when there is a single child: with two or more, nothing would tell
  // which one was meant.
  if (!found && dynamic_cast<const MovieClip*>(content) && container->numChildren() == 1) {
    DisplayObjectPtr only = container->getChildAt(0);
    if (std::dynamic_pointer_cast<MovieClip>(only)) {
      platform::Log::debug("[GF] getContentChild('" + std::string(name) + "'): using unnamed first child fallback");
      found = only;
    }
  }
  if (found && name == "icon") {
    found->setPosition(0, 0);
    eachInTree(found.get(), [](DisplayObject& o) {
      if (auto* b = dynamic_cast<Bitmap*>(&o)) b->setSmoothing(true);
    });
  }
  return found;
}

int GF::attackLabelCount(const DisplayObject* clip, int maximum) {
  auto* c = dynamic_cast<const MovieClip*>(clip);
  if (!c) return 0;
  int count = 0;
  for (const auto& label : c->currentLabels()) {
    if (label.name.starts_with("attack_")) ++count;
  }
  // With eight matching labels and a maximum of 6 the answer is 6; with three it is 3.
  return std::min(count, maximum);
}

bool GF::gotoLabelSafe(DisplayObject* clip, std::string_view label, const platform::Value& fallbackFrame) {
  auto* c = dynamic_cast<MovieClip*>(clip);
  if (!c) return false;
  for (const auto& l : c->currentLabels()) {
    if (l.name == label) {
      c->gotoAndStop(label);
      return true;
    }
  }
  // The result tells whether the label was found, not whether the clip moved: a fallback still
  // gives false. A fallback label is not looked up first, and a value that is neither text nor
  // number leaves the clip on its current frame.
  if (fallbackFrame.is_string())
    c->gotoAndStop(std::string_view(fallbackFrame.get_ref<const std::string&>()));
  else if (fallbackFrame.is_number())
    c->gotoAndStop(platform::toInt(fallbackFrame));
  return false;
}

void GF::changeColor(DisplayObject* clip, uint32_t color) {
  if (!clip) return;
  // The present transform is changed and put back, rather than a new one built, so that the parts
  // setColor leaves alone are kept.
  auto transform = clip->colorTransform();
  transform.setColor(color);
  clip->setColorTransform(transform);
}

void GF::removeParent(DisplayObject* clip) {
  if (clip) clip->removeFromParent();
}

void GF::openTopUp() {
  platform::Browser::current().open(TOPUP_URL.empty() ? Deployment::webAddress("/donate") : TOPUP_URL);
}

}  // namespace dw
