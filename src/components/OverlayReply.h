#pragma once
// The reply of a call a screen made under the loading overlay: the overlay comes down whenever the reply (or the
// fault) arrives, also when the screen has closed meanwhile; the screen's own handling, guarded by the screen, runs
// only while it is open.
#include <functional>
#include <memory>
#include <utility>

#include "platform/value/Value.h"
#include "shell/main.h"

namespace dw {

inline std::function<void(const platform::Value&)> overlayReply(main& shell,
                                                                std::function<void(const platform::Value&)> guarded) {
  std::weak_ptr<platform::display::DisplayObject> host = shell.shared_from_this();
  return [host, guarded = std::move(guarded)](const platform::Value& reply) {
    if (auto m = std::static_pointer_cast<main>(host.lock())) m->loading(false);
    guarded(reply);
  };
}

}  // namespace dw
