#pragma once
// Clip classes of the program that art can name: a clip symbol exported under a name registered here is made as
// that class, over the symbol's own timeline, wherever a movie makes it (made by name, or placed as a child of
// another clip). This is how code gives behaviour to a clip that the art places: the class registers itself
//
//   DW_REGISTER_CLASS(platform::movie::ClipClasses, "RandomTiltSymbol", RandomTiltSymbol);
//
// and its constructor takes the timeline and the symbol maker, as MovieClip's does. A name nobody registered
// gives a plain clip.
#include <memory>

#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"
#include "platform/movie/ClassRegistry.h"

namespace platform::movie {

using ClipClasses = ClassRegistry<display::MovieClip, std::shared_ptr<const display::Timeline>,
                                  std::shared_ptr<const display::SymbolMaker>>;

}  // namespace platform::movie
