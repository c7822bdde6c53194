#pragma once
// Growing a vector shape on a nine-slice grid, so that a board's corners and rims keep their size as it grows.
#include "platform/display/Shape.h"

namespace platform::display {

// Grows a vector shape in height on a nine-slice grid inset by `inset` from each side of its own bounds: whatever
// lies above the grid's top line or below its bottom line keeps its size (the board's corners and rims), the band
// between stretches by `growth`. The drawing is replayed with every y mapped so; rounded corners keep their radii.
void growNineSlice(Shape& shape, double inset, double growth);

}  // namespace platform::display
