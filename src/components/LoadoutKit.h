#pragma once
// What the loadout editors (the preset screen, the preset wardrobe and the pet page) share: reaching into the
// named parts of a page clip, the brightness of a dimmed cell, and their calls with the loading overlay and the
// one way a failed reply is told to the player.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class main;
class Reply;

namespace loadout {

// A descendant of a part by path, of the type asked for; null when there is none.
template <class T = platform::display::DisplayObject>
std::shared_ptr<T> child(const platform::display::DisplayObjectPtr& parent, std::string_view path) {
  auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(parent.get());
  return container ? std::dynamic_pointer_cast<T>(container->getChildByPath(path)) : nullptr;
}
void show(const platform::display::DisplayObjectPtr& object, bool visible);
// -1 black, 0 as drawn.
void brightness(platform::display::DisplayObject& object, double amount);
std::string lower(std::string text);

// Sends the call with the loading overlay up until its reply; a call that brings no reply ends as a reply without
// a status (the error branch). onReply is the screen's guarded handler, which takes the overlay down.
void callWithOverlay(main& shell, std::string_view call, platform::Value args,
                     std::function<void(const platform::Value&)> onReply);
// A reply that is not a success: a status above 1 shows the server's `result`, any other opens the error screen.
void showFailure(main& shell, const Reply& reply);

}  // namespace loadout
}  // namespace dw
