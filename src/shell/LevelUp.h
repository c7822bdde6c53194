#pragma once
// The level-up popup ("Popups.LevelUp"): an animation that fills in the new level and the figures it brings as it
// reaches them, then stops and waits for its confirm button. The shell opens it with main::levelUp, on top of the
// screen host.
//
// Art (fixtures/art/LevelUp.cpp): LAST_FRAME frames; `txt_lvl`, `txt_hp`, `txt_cp`, `txt_agility` (empty until their
// frames) and `btn_confirm`.
#include <memory>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class StatManager;

class LevelUp : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.LevelUp";
  // The frames (1-based) at which the texts are filled in, and the one where the animation stops.
  static constexpr int LEVEL_FRAME = 57, HP_FRAME = 73, CP_FRAME = 95, AGILITY_FRAME = 118, LAST_FRAME = 135;

  LevelUp(main& shell, const platform::Value& argument = nullptr);
  ~LevelUp() override;

  // True once the animation has stopped and the confirm button answers.
  bool confirmable() const { return m_confirmable; }

 private:
  void onFrame(int frame);
  void teardown() override;

  std::shared_ptr<platform::display::MovieClip> m_clip;
  std::unique_ptr<StatManager> m_stats;
  bool m_confirmable { false };
};

}  // namespace dw
