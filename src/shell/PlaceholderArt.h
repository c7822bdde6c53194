#pragma once
// The art of the shell's feedback surfaces (toast, small message, notice, update popup, promotion banner,
// confirmation, loading overlay). Each surface asks the client's art library for its clip by class name (the
// library declares them: fixtures/art/Popups.cpp). The client runs without the library when it could not be loaded;
// then a bare clip stands in, with only the frames, labels and named parts the surface's code relies on and
// nothing drawn, so that the surfaces still work and end as they should.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"

namespace dw::placeholder {

// The clip of the class from the art library when it has one, else the bare stand-in (nullptr for a class this
// file does not know).
std::shared_ptr<MovieClip> art(std::string_view className);

// The stand-in only, for the classes "Popups.Messages", "Popup_msg", "Panels.GetNotice", "Panels.Update",
// "Panels.GetPromotion", "Confirmation" and "LoadingMC".
std::shared_ptr<MovieClip> bare(std::string_view className);

// A clip of that many empty frames with labels (name, 1-based frame).
std::shared_ptr<MovieClip> framesClip(int frames, const std::vector<std::pair<std::string, int>>& labels = {});

}  // namespace dw::placeholder
