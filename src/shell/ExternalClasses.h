#pragma once
// The exported classes of the movie an external screen came from. A controller is given its movie's root only;
// a screen that makes more clips of its own movie's classes (the icons of a reward list) asks here, with its root.
// The shell remembers each external movie beside the root it made of it, for as long as that root lives.
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace platform::movie {
class Movie;
}

namespace dw::externalclasses {

// Remembers the movie the root was made of (the shell calls it before it builds the controller).
void remember(const platform::display::DisplayObjectPtr& root, std::shared_ptr<const platform::movie::Movie> movie);
// A new instance of the class of the root's movie; null when the root came from no remembered movie or the movie
// exports no class of that name.
platform::display::DisplayObjectPtr make(const platform::display::DisplayObject& root, std::string_view className);

}  // namespace dw::externalclasses
