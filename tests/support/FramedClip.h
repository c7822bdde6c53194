#pragma once
// A clip of empty frames, named, with frame labels when given; it plays from its first frame, as a clip of a movie
// does.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"

namespace dw::test {

inline std::shared_ptr<platform::display::MovieClip> framedClip(
    const std::string& name, int frames, std::vector<platform::display::FrameLabel> labels = {}) {
  auto timeline = std::make_shared<platform::display::Timeline>();
  timeline->frames.resize(static_cast<size_t>(frames));
  timeline->states.resize(1);
  timeline->scenes.push_back({ "Scene 1", 0, frames, std::move(labels) });
  auto clip = std::make_shared<platform::display::MovieClip>(timeline, nullptr);
  clip->setName(name);
  return clip;
}

}  // namespace dw::test
