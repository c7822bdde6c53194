#pragma once
// The art of the shell's feedback surfaces (toast, small message, notice, update popup, promotion banner,
// confirmation, loading overlay). Each surface first asks the shell's art library for its clip by class name;
// until the library declares these clips, the clip is drawn here in code: PLACEHOLDER ART, plain shapes and texts
// that carry exactly the named parts, frames and labels the surfaces' code relies on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace dw::placeholder {

using platform::display::MovieClip;

// The clip of the class from the art library when it has one, else the placeholder drawn here (nullptr for a
// class this file does not know).
std::shared_ptr<MovieClip> art(std::string_view className);

// The placeholder only, for the classes: "Popups.Messages", "Popup_msg", "Panels.GetNotice", "Panels.Update",
// "Panels.GetPromotion", "Confirmation", "LoadingMC".
std::shared_ptr<MovieClip> drawn(std::string_view className);

// A clip of that many empty frames with labels (name, 1-based frame), for art drawn in code.
std::shared_ptr<MovieClip> framesClip(int frames, const std::vector<std::pair<std::string, int>>& labels = {});
// A two-frame clip button (frame 1 idle, frame 2 lit) with its label in the text part `txt`.
std::shared_ptr<MovieClip> button(const std::string& label, double w, double h, uint32_t color = 0x8a3b1f);
std::shared_ptr<platform::display::TextField> textPart(const std::string& name, const std::string& text, double w,
                                                      double h, double size = 26, uint32_t color = 0xFFFFFF);

}  // namespace dw::placeholder
