#pragma once
// The data of a movie clip's timeline, shared by every clip made from the same symbol: frames, labels, scenes, the
// children each frame shows and the declarative action of each frame. Frames are numbered from 1 inside their
// scene; internally the timeline is one run of frames with the scenes as consecutive stretches of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Filters.h"
#include "platform/display/Geometry.h"

namespace platform::display {

class DisplayObject;

// A child shown by a frame. A child at the same depth made from the same symbol in the next frame is the same
// object; the timeline sets its transform again only where the placement changes between the two frames, so a
// screen's own changes to a resting child stay.
struct Placement {
  int depth { 0 };
  int symbol { -1 };
  std::string name;
  Matrix matrix;
  ColorTransform colorTransform;
  FilterList filters;
  BlendMode blendMode { BlendMode::Normal };
  bool visible { true };
  // Worked out once the timeline is whole (Timeline::prepare), for the frames that enter it again and again: the
  // matrix as the child's transform reads it, and a number that placements of one depth in consecutive states share
  // when they place alike (0: none given), so that a child placed alike is found so without comparing each field.
  std::optional<Transform> transform;
  uint32_t same { 0 };
  bool operator==(const Placement&) const = default;
};

struct FrameAction {
  enum class Op { Stop, Play, GotoAndStop, GotoAndPlay, Dispatch };
  Op op { Op::Stop };
  int frame { 0 };  // target frame (1-based, in the scene) when no label is given
  std::string label;  // target label, or the event type of Dispatch
  std::string scene;  // target scene, empty for the current one
  bool bubbles { true };
};

struct FrameLabel {
  std::string name;
  int frame { 1 };  // 1-based
};

struct Scene {
  std::string name;
  int firstFrame { 0 };  // 0-based index into the timeline's frames
  int numFrames { 1 };
  std::vector<FrameLabel> labels;  // frames relative to the scene, 1-based
};

struct TimelineFrame {
  uint32_t state { 0 };  // index into Timeline::states (consecutive frames often share one)
  std::vector<FrameAction> actions;  // run in order when the frame is entered
  std::string sound;  // a sound to start when the frame is entered
};

struct Timeline {
  std::vector<TimelineFrame> frames;
  std::vector<std::vector<Placement>> states;  // each sorted by depth
  std::vector<Scene> scenes;  // cover the frames in order; at least one

  int totalFrames() const { return static_cast<int>(frames.size()); }
  // Fills in what the placements keep for the frames (Placement::transform and same); for a loader, once the states
  // are final. A timeline left without it works the same, comparing and reading the placements as it enters them.
  void prepare();
  // A one-frame timeline with one empty scene.
  static std::shared_ptr<Timeline> single();
};

// Makes the children a timeline places (a loaded movie makes its symbols).
class SymbolMaker {
 public:
  virtual ~SymbolMaker() = default;
  virtual std::shared_ptr<DisplayObject> makeSymbol(int symbol) const = 0;
};

}  // namespace platform::display
