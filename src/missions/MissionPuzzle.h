#pragma once
// The base of the mission board's puzzles (the rune seal, Chakra Flow): a screen on one clip of a mission movie, in
// the screen host while it runs, that ends by loading the village and the HUD again.
//
// - loadMovie: the movie's local copy first (Util::ensureLocal, fetched from the content host when missing), then
//   read on a loader queue of the puzzle's own; exactly one of its outcomes reaches the puzzle, unless it is left
//   first. A movie that does not load, or that the puzzle cannot use (`loaded` returns false), is told with the
//   puzzle's failure text and the puzzle leaves.
// - A puzzle is opened by a screen that goes at once (the mission board), and nothing else holds it until it puts
//   itself into the screen host: the load holds it until the outcome has reached it (a hold released by a teardown
//   during the load ends on the next tick, outside the teardown).
// - The loading cover is up while the movie loads (the kit drops it on teardown). later: the one timer of the puzzle.
// - leave: once; the puzzle goes, the village and the HUD come back. Teardown stops and empties the shown clip.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"

namespace platform {
class LoaderQueue;
namespace movie {
class Movie;
}
}  // namespace platform

namespace dw {

class MissionPuzzle : public Screen {
 public:
  bool left() const { return destroyed(); }
  ~MissionPuzzle() override;

 protected:
  using Loaded = std::function<bool(const std::shared_ptr<platform::movie::Movie>&)>;

  MissionPuzzle(main& shell, std::string_view name, std::string_view loadFailed);

  // `file` is the movie's path below the content folder, with its extension ("mission/mission_251.dwm").
  void loadMovie(std::string_view file, Loaded loaded);
  // Runs f once after ms (replacing a timer still waiting), unless the puzzle is gone by then.
  void later(int64_t ms, std::function<void()> f);
  // The clip the puzzle shows, stopped and emptied on teardown.
  void show(const std::shared_ptr<platform::display::MovieClip>& clip) { m_shown = clip; }
  void leave();
  // What the puzzle releases beyond the base's own.
  virtual void release() {}

 private:
  struct Load;
  void onMovie(const std::shared_ptr<platform::movie::Movie>& movie, const std::string& why);
  void teardown() final;

  std::string m_tag, m_loadFailed;
  Loaded m_loaded;
  std::shared_ptr<Load> m_load;
  std::shared_ptr<platform::display::MovieClip> m_shown;
  uint64_t m_timer { 0 };
};

}  // namespace dw
