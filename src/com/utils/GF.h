#pragma once
// General display helpers that nearly every screen uses: tearing a screen's children down, stopping and muting
// art, clearing lists, finding parts of loaded movies, jumping to frame labels safely, tinting and opening the
// top-up page. None of them keeps state; they ignore a null object or list and swallow what the display tree
// reports, as screens expect.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ClassSpace.h"
#include "platform/value/Value.h"

namespace dw {

// Something with a destroy(): screens, popups and widgets release their listeners, children and loaders there.
// removeAllChild and destroyArray call it on the objects that have it.
class Destroyable {
 public:
  virtual ~Destroyable() = default;
  virtual void destroy() = 0;
};

class GF {
 public:
  GF() = delete;

  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;

  // The top-up page: the deployment's web host with the path "/donate" unless set here.
  static inline std::string TOPUP_URL;
  // How deep resumeArt and stopArt walk below the container they are given (depth 0).
  static constexpr int ART_DEPTH_LIMIT = 8;

  // Stops all animation in the clip, turns bitmap caching off on it and on its parent, then destroys (when they
  // have a destroy) and removes its children, from the first, each once even when its destroy removes it itself.
  static void removeAllChild(DisplayObject* clip);
  // Stops the clip and every clip nested in it.
  static void stopAll(DisplayObject* clip);
  // The clip goes to its frame 1 and stops, every nested clip stops, and its sound is muted.
  static void freezeArt(DisplayObject* clip);
  // Plays (or stops) every clip of more than one frame inside the container, walking nested containers down to
  // ART_DEPTH_LIMIT; an object that is not a container is left alone.
  static void resumeArt(DisplayObject* container, int depth = 0);
  static void stopArt(DisplayObject* container, int depth = 0);
  // Sound volume of a sprite or clip to 0, or back to 1; other objects are ignored.
  static void muteArt(DisplayObject* object);
  static void unmuteArt(DisplayObject* object);
  // Each entry: all its animation stops, its bitmap caching goes off, and the entry becomes null; its children stay.
  static void removeAllChildArray(std::vector<DisplayObjectPtr>& list);
  // Every entry becomes null (or empty); the length stays.
  template <class T>
  static void clearArray(std::vector<T>& list) {
    for (auto& entry : list) entry = T {};
  }
  // Every entry that has a destroy is destroyed and, when it is a display container, emptied afterwards; then
  // every entry becomes null.
  template <class T>
  static void destroyArray(std::vector<std::shared_ptr<T>>& list) {
    for (auto& entry : list) {
      if (auto* d = dynamic_cast<Destroyable*>(entry.get())) {
        d->destroy();
        if (auto* object = dynamic_cast<DisplayObject*>(entry.get())) removeAllChild(object);
      }
    }
    clearArray(list);
  }
  // The object held destroyed, while the pointer still holds it (its destroy may reach it through its owner), then
  // let go; a null pointer is left as it is.
  template <class Pointer>  // a shared or unique pointer
  static void destroyAndRelease(Pointer& held) {
    if (held) held->destroy();
    held.reset();
  }

  // Loaded content comes with the class space its movie was loaded into (classes may be null).
  using ClassSpace = platform::movie::ClassSpace;
  // Whether the content has a child of that name, or its movie defines a class of that name.
  static bool hasPart(const DisplayObject* content, std::string_view name, const ClassSpace* classes = nullptr);
  // A named part of loaded content: its child of that name; else a new instance of the clip class of that name
  // that its movie defines; else, when it is a clip with exactly one child that is a clip, that child. Parts named
  // "icon" are placed at 0, 0 and their bitmaps drawn smoothed.
  static DisplayObjectPtr getContentChild(const DisplayObject* content, std::string_view name,
                                          const ClassSpace* classes = nullptr);
  // The number of the clip's frame labels that begin with "attack_", at most the maximum.
  static int attackLabelCount(const DisplayObject* clip, int maximum = 6);
  // Goes to the label and stops there (true); otherwise to the fallback frame (a frame number or a label) when one
  // is given, and false.
  static bool gotoLabelSafe(DisplayObject* clip, std::string_view label,
                            const platform::Value& fallbackFrame = nullptr);
  // Tints the whole clip with the colour (0xRRGGBB); alpha stays.
  static void changeColor(DisplayObject* clip, uint32_t color);
  static void removeParent(DisplayObject* clip);
  static void openTopUp();
};

}  // namespace dw
