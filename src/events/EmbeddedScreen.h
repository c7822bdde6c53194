#pragma once
// A screen built on a clip of a host screen's art (the festival hub's lucky draw and slot screen): the screen takes
// the clip as its art, so it is put where the clip stood among its parent's children, and the clip shows where the
// host placed it. At its close a hosted screen gives the clip back to that place, where the next opening finds it.
#include <memory>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "shell/Screen.h"

namespace dw {

template <class T, class... Args>
std::shared_ptr<T> embedScreen(const std::shared_ptr<platform::display::DisplayObjectContainer>& clip, Args&&... args) {
  platform::display::DisplayObjectContainer* holder = clip ? clip->parent() : nullptr;
  const int at = holder ? holder->getChildIndex(clip.get()) : 0;
  auto screen = std::make_shared<T>(std::forward<Args>(args)...);
  if (holder) holder->addChildAt(screen, at);
  return screen;
}

inline void giveArtBack(Screen& screen) {
  platform::display::DisplayObjectContainer* holder = screen.parent();
  if (holder && screen.art()) holder->addChildAt(screen.art(), holder->getChildIndex(&screen));
}

}  // namespace dw
