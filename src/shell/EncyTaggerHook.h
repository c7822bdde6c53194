#pragma once
// How the encyclopedia browsers reach the staff tagger (staff/EncyTagger.h) without knowing it: a staff build's
// program sets these when it installs its staff tools; a release program leaves them empty, and attaching then does
// nothing, so the browsers behave as if the tagger did not exist.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace dw {

class main;

struct EncyTaggerHook {
  // The browser's selected entry, "" for none.
  using IdFunction = std::function<std::string()>;
  static inline std::function<void(main&, const std::shared_ptr<platform::display::DisplayObjectContainer>& screen,
                                   const std::string& category, IdFunction id)>
      attach;
  static inline std::function<void()> detach;
};

}  // namespace dw
