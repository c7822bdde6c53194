#pragma once
// The two calls back of a defence setup request. The preset skill page asks the auto-battle setup screen to edit
// the defence of a Shadow War preset: it writes the request's data to Character::defense_setup_request
// (`preset_id`, `name`, `skills`, and `cfg`, the preset's setup, when it has one) and its calls back here. The setup
// screen takes both when it opens (and clears them, so that a later opening from the skill set screen edits the
// player's own set), calls onSaved with each setup the player saves and onClose once when it closes.
#include <functional>

#include "platform/value/Value.h"

namespace dw {

struct DefenseSetupRequest {
  static inline std::function<void(const platform::Value& setup)> onSaved;
  static inline std::function<void()> onClose;
};

}  // namespace dw
