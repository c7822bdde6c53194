#pragma once
// The animated preview of one skill in a screen's pane `preview` (`skillMc`, `exitBtn`, `replayBtn`), shared by the
// skill set screen, the academy and the preset skill page. The skill's movie comes through the shell's battle skill
// loader; its clip (the export named by the skill id, else the root's child of that name) is mirrored, fitted and
// dressed in the player's outfit by a PreviewManager and played from frame 2 in `skillMc`. `replayBtn` plays it from
// frame 2 again; `exitBtn` ends it and hides the pane.
//
// - The loading overlay is up from play() until the movie has come or failed, or the preview is closed; it never
//   stays up, and a movie that comes after the close shows nothing.
// - A movie that does not come, or one without a clip of two frames or more, shows no preview and says
//   "Preview unavailable".
// - Of two previews asked for, only the later one shows, whichever movie arrives first.
// - The owner passes its own listener registry, so nothing of a load arrives after the owner has ended.
// - An event screen's pane (ownQueue) loads its movies through a queue of its own (a uniquely named queue of the
//   asset loader, 12 connections, made with the pane and emptied when it goes) and raises no loading overlay: the
//   pane shows at once, empty until the movie comes, so its close button works while a movie hangs, and its replay
//   does nothing until then.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "shell/PreviewManager.h"
#include "shell/main.h"

namespace dw {

class EventHandler;

class SkillPreviewPane {
 public:
  static constexpr std::string_view UNAVAILABLE = "Preview unavailable";

  // The pane may be null (art without one): then nothing is shown and play() does nothing. Its close and replay
  // buttons are the pane's children of those names.
  SkillPreviewPane(main& shell, EventHandler& events, std::shared_ptr<platform::display::DisplayObjectContainer> pane,
                   std::string_view closeButton = "exitBtn", std::string_view replayButton = "replayBtn",
                   bool ownQueue = false);
  ~SkillPreviewPane();
  SkillPreviewPane(const SkillPreviewPane&) = delete;
  SkillPreviewPane& operator=(const SkillPreviewPane&) = delete;

  // The figure wears the outfit when one is given, else the player's own.
  void play(const std::string& skillId, std::optional<PreviewManager::Outfit> outfit = std::nullopt);
  void replay();
  // Ends the preview and hides the pane.
  void close();
  // Ends the preview, the pane left as it is.
  void reset();

  const std::shared_ptr<platform::display::DisplayObjectContainer>& pane() const { return m_pane; }
  const std::shared_ptr<platform::display::MovieClip>& clip() const { return m_clip; }
  const std::shared_ptr<PreviewManager>& player() const { return m_player; }
  // A movie asked for has neither come nor failed yet (the loading overlay is up for it, but on a pane's own queue).
  bool waiting() const { return m_waiting; }
  // The pane's own queue; null for a pane that loads through the shell's.
  const main::LoaderQueuePtr& queue() const { return m_queue; }

 private:
  void complete(const std::string& id, const main::MovieLoad& load);
  std::shared_ptr<platform::display::DisplayObjectContainer> skillHolder() const;

  main& m_shell;
  EventHandler& m_events;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_pane;
  std::shared_ptr<platform::display::MovieClip> m_clip;
  std::shared_ptr<PreviewManager> m_player;
  uint64_t m_serial { 0 };
  bool m_waiting { false };
  std::optional<PreviewManager::Outfit> m_outfit;
  main::LoaderQueuePtr m_queue;
};

}  // namespace dw
