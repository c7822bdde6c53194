// What the call layer, the start-up tasks and the asset resolver ask of the shell.
#include "com/utils/Log.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<platform::display::Stage> main::stage() {
  platform::display::Stage* st = MovieClip::stage();
  return st ? std::static_pointer_cast<platform::display::Stage>(st->shared_from_this()) : nullptr;
}

std::shared_ptr<platform::display::DisplayObjectContainer> main::makeArt(std::string_view className) {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
      platform::movie::ClassSpace::applicationSpace()->make(className));
}

AmfManager* main::amf() {
  // The initialisation task makes it; when a step before it failed, the screens still need their calls.
  if (!amf_manager) {
    platform::Log::warning("the start-up made no call layer; making one now");
    amf_manager = std::make_shared<AmfManager>();
  }
  return amf_manager.get();
}

}  // namespace dw
