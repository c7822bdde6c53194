#pragma once
// A sprite with a timeline. Playback rules:
// - A new clip shows frame 1 and is playing. Frame 1's action runs on the first frame tick (or on the first
//   goto), and playing clips advance one frame per tick after that, looping from the last frame to the first.
// - Entering a frame builds that frame's children, then runs the frame's action: the one set by addFrameScript
//   for the frame, or else the movie's own declarative actions. A goto inside an action takes effect at once;
//   the new frame's action runs when the current one returns.
// - Going to the frame the clip already shows changes only whether it plays; its action does not run again.
// - A missing label or scene leaves the clip as it is, logs a warning and returns false.
// Only clips on a stage advance; the stage ticks them before it dispatches "enterFrame".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/KeptBlocks.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

struct Timeline;
struct Scene;
struct FrameLabel;
struct Placement;
class SymbolMaker;

class MovieClip : public Sprite {
 public:
  // An empty clip of one frame.
  MovieClip();
  MovieClip(std::shared_ptr<const Timeline> timeline, std::shared_ptr<const SymbolMaker> maker);
  ~MovieClip() override;

  // 1-based, in the current scene.
  int currentFrame() const;
  // All frames of all scenes.
  int totalFrames() const;
  // The label of the current frame or the nearest one before it in the scene; empty when none.
  std::string currentLabel() const;
  // The label on the current frame itself; empty when none.
  std::string currentFrameLabel() const;
  const std::vector<FrameLabel>& currentLabels() const;
  const Scene& currentScene() const;
  const std::vector<Scene>& scenes() const;
  bool isPlaying() const { return m_playing; }

  void play() {
    m_playing = true;
    updateActive();
  }
  void stop() {
    m_playing = false;
    updateActive();
  }
  // Frame numbers are clamped into the scene. A label is looked for in the current scene, then as a scene's name,
  // then in the other scenes.
  bool gotoAndStop(int frame, std::string_view scene = {});
  bool gotoAndStop(std::string_view label, std::string_view scene = {});
  bool gotoAndPlay(int frame, std::string_view scene = {});
  bool gotoAndPlay(std::string_view label, std::string_view scene = {});
  void nextFrame();
  void prevFrame();
  void nextScene();
  void prevScene();

  // Sets the action of a frame by its 0-based index over the whole timeline, replacing what the frame had (the
  // movie's own actions included). A null script leaves the frame without any action.
  void addFrameScript(int frameIndex, std::function<void()> script);
  bool hasFrameScript(int frameIndex) const;
  // Makes, now, the room of the scripts of up to `scripts` frames, which addFrameScript then takes before it makes
  // any: for a clip made ahead of the moment it is set up.
  void keepScriptRoom(size_t scripts);
  // Drops every script set by addFrameScript; the movie's own actions come back.
  void clearFrameScripts() { m_scripts.clear(); }
  // Runs the movie's own declarative actions of a frame (0-based), as entering it would without a script: for a
  // script that adds to what the art does on its frame instead of replacing it.
  void runMovieActions(int frameIndex);

  // One frame tick (called by the stage).
  void advanceFrame();

  // Makes room in the clip's lists for the most children a frame of its timeline shows, so that no frame it goes to
  // has to grow them (a clip kept for reuse keeps the room).
  void reserveFrameRoom();

  // The sound manager starts the sounds frames name.
  using FrameSoundHandler = std::function<void(MovieClip&, const std::string& sound)>;
  static void setFrameSoundHandler(FrameSoundHandler handler);

  const std::shared_ptr<const Timeline>& timeline() const { return m_timeline; }

 protected:
  void childRemoved(DisplayObject* child) override;
  void resetForReuse() override;

 private:
  friend class InstancePool;
  // A clip put back for reuse shows its first frame again, with children the maker makes, as a new one does.
  void restart(std::shared_ptr<const SymbolMaker> maker);
  // A child the timeline placed. The object is a child of this clip for as long as it is listed: childRemoved
  // drops it from the list (and from the lists of a frame being built) as it leaves.
  struct TimelineChild {
    int depth;
    int symbol;
    DisplayObject* object;
    const Placement* applied;
  };
  // The children of the frame shown before the one being built, while it is built (a chain: a frame built from inside
  // another one, by a listener of the children added).
  struct FrameInBuild {
    std::vector<TimelineChild>& before;
    FrameInBuild* outer;
  };
  // A frame's script as set by addFrameScript: set without a script leaves the frame without any action. Shared, so
  // that a script that replaces itself runs to its end without the script being copied at every frame it runs on.
  struct FrameScript {
    bool set { false };
    std::shared_ptr<std::function<void()>> script;
  };
  // Goes to a 0-based frame of the whole timeline.
  void goTo(int index, bool playing);
  bool goToLabel(std::string_view label, std::string_view scene, bool playing);
  bool goToNumber(int frame, std::string_view scene, bool playing);
  int sceneIndexOf(int frameIndex) const;
  void buildFrame();
  // Whether the children the timeline placed are, depth by depth, those the placements ask for.
  bool holdsTheSameChildren(const std::vector<Placement>& wanted) const;
  void runPendingActions();
  void runActions(int frameIndex);
  // Whether entering the frame runs anything: a sound, a script, or the movie's own actions.
  bool frameActs(int frameIndex) const;
  // Whether the next frame tick can do anything for this clip.
  void updateActive() { setClipActive(m_pending || (m_playing && totalFrames() > 1)); }

  std::shared_ptr<const Timeline> m_timeline;
  std::shared_ptr<const SymbolMaker> m_maker;
  int m_frame { 0 };
  bool m_playing { true };
  bool m_pending { true };
  bool m_inAction { false };
  uint32_t m_builtState { 0xFFFFFFFF };
  // The lists take blocks kept by the thread (platform/core/KeptBlocks.h): clips are made and let go all the time.
  std::vector<TimelineChild, KeptBlocks<TimelineChild>> m_timelineChildren;  // by depth
  FrameInBuild* m_building { nullptr };
  std::vector<FrameScript, KeptBlocks<FrameScript>> m_scripts;  // by frame index; empty until a script is set
  std::vector<std::shared_ptr<std::function<void()>>> m_scriptRoom;  // made by keepScriptRoom, taken by addFrameScript
};

}  // namespace platform::display
