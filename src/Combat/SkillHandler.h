#pragma once
// The PvE skill clip driver: the shared driver (SkillHandlerBase) with what its frames mean in a PvE battle. The
// action bar makes one for each skill movie it loads and keeps it for the battle; the battle makes one for each
// follow-up cast it plays itself. Made with SkillHandler::create(clip, team, slot, skill record).
//
// What a caller may rely on:
//   - The clip is scaled BattleVars::SKILL_SCALE, mirrored for team "player", and rests on frame 0 until the battle
//     plays it (Battle::playTheSkillAnimation).
//   - Each hit frame calls the battle operation named by the skill type (getActionType "hit") with the caster's team,
//     slot and skill id; the last frame calls the finish operation once, after releasing a pending death trigger's
//     damage when this skill is the death-trigger animation (BattleVars::DEATH_TRIGGER_ANIM_ID, cleared first).
//     They reach the battle in progress (BattleManager::getBattle()) at the moment of the frame: a clip playing
//     after its battle has gone calls nothing.
//   - The cooldown starts on frame 1 (the skill record's skill_cooldown, lowered for a lightning jutsu by the
//     caster's "reduce_cd_lightning" gear, never below 1) and is counted down by the action bar.
//   - Made during a battle, the clip has its effect layer from then on (Battle::prepareSkillClip).
//   - A record whose lock_position is true keeps a clip that accepts target anchors where its position frame put
//     it, until the last frame.
#include <memory>
#include <string>

#include "Combat/base/SkillHandlerBase.h"

namespace dw {

class SkillHandler : public SkillHandlerBase {
 public:
  static std::shared_ptr<SkillHandler> create(MovieClipPtr clip, std::string team, int32_t slot,
                                              platform::Value record);

  void handlePosition() override;
  void handleHitAnimation() override;
  void handleEndAnimation() override;
  void handleBunshin(const DisplayObjectPtr& clone) override;
  void handleFlyingObject(const DisplayObjectPtr& object, std::string_view type) override;
  void handleCooldown() override;
  void addFullScreen() override;
  void removeFullScreen() override;
  void destroy() override;

  // The turns a lightning jutsu's cooldown is shortened by the caster's gear (0 for other skills or on any doubt).
  int32_t lightningCooldownBonus() const;
  bool isPositionLocked() const { return m_positionLocked; }
  // Whether a cast takes the clip's full-screen wash onto the screen and holds it there (addFullScreen).
  bool holdsFullScreen() const;

  // Where a flying object aims: the target holder's position plus this offset, on the stage.
  static constexpr double FLIGHT_AIM_DX = 125, FLIGHT_AIM_DY = 600;

 protected:
  SkillHandler(MovieClipPtr clip, std::string team, int32_t slot, platform::Value record);
  friend class SkillHandlerBase;
  int32_t getTarget() const override;

 private:
  void stopPositionLock();

  bool m_positionLocked { false };
  double m_lockX { 0 }, m_lockY { 0 };
  platform::display::EventListenerId m_lockListener { 0 };
};

}  // namespace dw
