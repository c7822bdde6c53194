#pragma once
// The scene the client shows until the real start-up takes the stage: a few animated clips, text, a button with a
// tween, filters, a scroll pane with a pan gesture and a colour picker, so a look at the window shows that
// drawing, input and timing work.
#include <memory>

#include "platform/display/DisplayObject.h"

namespace dw::app {

class Application;

std::shared_ptr<platform::display::Sprite> makeTestMovie(Application& app);

}  // namespace dw::app
