#pragma once
// A podium head of the leaderboards: the "CharHead" art dressed from a board row's `sets` (hair_style, face,
// hair_color, skin_color), scaled and placed as the boards show it, added to `holder`. The outfit that dresses it is
// returned for the caller to destroy with the page; null when the art or the holder is missing.
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"

namespace dw {

class main;
class OutfitManager;

std::shared_ptr<OutfitManager> addPodiumHead(main& shell, const platform::Value& sets,
                                             const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);

}  // namespace dw
