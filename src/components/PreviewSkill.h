#pragma once
// The skill preview ("Popups.PreviewSkill"): loads the skill's movie on a queue of its own and plays its animation
// once, mirrored, fitted and dressed in the player's outfit by a PreviewManager, with a replay button. A movie that
// does not arrive within 15 s, fails to load or holds no clip of two frames or more shows "Preview unavailable";
// the popup stays until closed. A completion after the time-out or after the close finds its queue gone.
//
// Art (fixtures/art/Previews.cpp): `btn_close`, `btn_replay` and the stage `skillMc` (an empty clip, the origin in
// the middle of the preview).
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class PreviewManager;

class PreviewSkill : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.PreviewSkill";
  static constexpr int64_t TIMEOUT_MS = 15000;
  static constexpr double PREVIEW_SCALE = 1.6;
  static constexpr double RECENTRE_THRESHOLD = 150, RECENTRE_Y = -50, RECENTRE_LIMIT = 1600;
  static constexpr std::string_view LOADING = "Loading preview...";
  static constexpr std::string_view UNAVAILABLE = "Preview unavailable";

  // The argument is the skill's identifier.
  PreviewSkill(main& shell, const platform::Value& skillId);

  void replay();
  void onAnimationEnd();

  const std::string& skillId() const { return m_skillId; }
  // The status text while it shows ("artStatus" in skillMc), else null.
  std::shared_ptr<platform::display::TextField> status() const;
  const std::shared_ptr<platform::display::MovieClip>& skillClip() const { return m_clip; }
  const std::shared_ptr<platform::display::Sprite>& centringHolder() const { return m_centre; }
  const std::shared_ptr<PreviewManager>& player() const { return m_player; }
  const std::shared_ptr<platform::display::Sprite>& effectHolder() const { return m_effectHolder; }
  bool loading() const { return m_queue != nullptr; }

 private:
  void load();
  void onLoaded(const std::string& bytes);
  void fail();
  std::shared_ptr<platform::display::MovieClip> findClip(const std::shared_ptr<const platform::movie::Movie>& movie,
                                                         const std::shared_ptr<platform::display::MovieClip>& root);
  void bindHelpers();
  void recentre();
  void stopTimeout();
  void dropQueue();
  void teardown() override;

  std::string m_skillId;
  std::shared_ptr<platform::display::TextField> m_status;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  uint64_t m_timeout { 0 };
  std::shared_ptr<platform::display::MovieClip> m_root, m_clip;
  std::shared_ptr<platform::display::Sprite> m_centre, m_effectHolder;
  std::shared_ptr<PreviewManager> m_player;
};

}  // namespace dw
