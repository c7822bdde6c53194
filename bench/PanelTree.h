#pragma once
// The display tree the frame benchmarks measure: rows of panels (sprites) under a parent, each holding its children
// on a 3-pixel grid, every child either a playing clip of 10 empty frames or a 10 by 10 filled square.
#include <functional>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Timeline.h"

namespace bench {

// `isClip(c)` is asked before child c of a panel is made; `made` sees every object once it is in the tree, a panel
// before its children.
inline void buildPanels(platform::display::DisplayObjectContainer& parent, int panels, int children,
                        const std::function<bool(int child)>& isClip,
                        const std::function<void(platform::display::DisplayObject&)>& made = {}) {
  using namespace platform::display;
  auto timeline = std::make_shared<Timeline>();
  timeline->frames.resize(10);
  timeline->states.resize(1);
  timeline->scenes.push_back({ "Scene 1", 0, 10, {} });
  for (int p = 0; p < panels; ++p) {
    auto panel = std::make_shared<Sprite>();
    parent.addChild(panel);
    if (made) made(*panel);
    for (int c = 0; c < children; ++c) {
      std::shared_ptr<DisplayObject> child;
      if (isClip(c)) {
        child = std::make_shared<MovieClip>(timeline, nullptr);
      } else {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x336699);
        s->graphics().drawRect(0, 0, 10, 10);
        child = s;
      }
      child->setPosition(c * 3, p * 3);
      panel->addChild(child);
      if (made) made(*child);
    }
  }
}

}  // namespace bench
