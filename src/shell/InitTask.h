#pragma once
// The first start-up task: sets up the stage (scale mode, quality, frame rate, render size), applies the settings
// saved in `tolven_hart`, and makes what every later screen takes for granted: the seven loader queues, the
// remote-call and stat managers, the grey-out filter, the shared tooltip and the icon hub, and the click sound. It
// reports before start() returns. A step that fails ends the task with ERROR and its text; the steps after it do not
// run.
#include <memory>
#include <string>

#include "tasks/ITask.h"

namespace platform {
class Renderer;
class SoundManager;
class Window;
namespace display {
class Stage;
}
namespace store {
class NamedStore;
}
}  // namespace platform

namespace dw {

class main;

class InitTask : public ITask, public std::enable_shared_from_this<InitTask> {
 public:
  // The fraction of the screen resolution the native render surface is fixed at (1 or more, or 0 or less: native).
  static inline double RENDER_SCALE = 0.5;
  // On: start-up shows the frame-rate overlay, before the stored settings apply (off in every build).
  static inline bool FORCE_FPS_OVERLAY = false;
  static constexpr const char* SETTINGS_STORE = "tolven_hart";
  static constexpr const char* CLICK_SOUND = "sfx:click";

  // The parts of the program the task sets up beside the shell; each may be missing (headless runs, tests).
  struct Services {
    platform::SoundManager* sounds { nullptr };
    platform::Renderer* renderer { nullptr };
  };

  static std::shared_ptr<InitTask> create(main& shell, platform::display::Stage& stage, Services services);
  static std::shared_ptr<InitTask> create(main& shell, platform::display::Stage& stage) {
    return create(shell, stage, Services());
  }

  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;
  void error(const std::string& description);

  // The render surface size for a screen: the larger of 320 and the resolution x RENDER_SCALE, rounded.
  static std::pair<int, int> renderSize(int screenWidth, int screenHeight);

 private:
  InitTask(main& shell, platform::display::Stage& stage, Services services)
      : m_main(&shell), m_stage(&stage), m_services(services) {}
  void initSO();
  void applyRenderScale();
  void applySettings();
  void initMain();
  void initSounds();
  void drop();

  main* m_main;
  platform::display::Stage* m_stage;
  Services m_services;
  std::shared_ptr<ProgressSink> m_splash;
  bool m_reported { false };
};

}  // namespace dw
