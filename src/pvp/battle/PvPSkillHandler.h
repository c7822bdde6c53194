#pragma once
// The PvP skill clip driver: the shared driver (SkillHandlerBase) with what its frames mean in a PvP battle. The battle
// screen makes one for each skill act it shows, on the clip of the skill's movie, and lets it go when the act ends.
//
// What the battle may rely on:
//   - The clip is scaled SCALE, mirrored on the "player" side, and rests on frame 0 until the battle plays it.
//   - Each hit frame calls onHit; the last frame runs the base end (the clip back on frame 0 at 0,0) and then onEnd,
//     once. The target is always the opponent's slot 0: a PvP side has one fighter.
//   - A full-screen effect is held in the layer given (the shell's screen host), except the centred one of
//     SkillHandlerBase::CENTRED_FULL_SCREEN_SKILL, and released at the end.
//   - A flying object aims at the target's holder plus the PvE battle's offset.
#include <functional>
#include <memory>
#include <string>

#include "Combat/base/SkillHandlerBase.h"

namespace dw::multiplayer {

class PvPSkillHandler : public SkillHandlerBase {
 public:
  static constexpr double SCALE = 0.42;
  static constexpr double FLIGHT_AIM_DX = 125, FLIGHT_AIM_DY = 600;

  static std::shared_ptr<PvPSkillHandler> create(MovieClipPtr clip, std::string team, platform::Value record);

  std::function<void()> onHit, onEnd;
  // Where the full-screen effect is held, and the target's holder a flying object aims at.
  std::weak_ptr<DisplayObjectContainer> fullScreenLayer;
  std::weak_ptr<DisplayObject> targetHolder;

  void handleHitAnimation() override;
  void handleEndAnimation() override;
  void handleFlyingObject(const DisplayObjectPtr& object, std::string_view type) override;
  void addFullScreen() override;
  void removeFullScreen() override;
  void destroy() override;

 protected:
  PvPSkillHandler(MovieClipPtr clip, std::string team, int32_t slot, platform::Value record);
  friend class SkillHandlerBase;

 private:
  bool m_ended { false };
};

}  // namespace dw::multiplayer
