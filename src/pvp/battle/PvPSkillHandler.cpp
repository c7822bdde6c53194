/*
 * Translates the frames of a skill clip into calls to the battle. Hits and the end go out through
 * callbacks, while flying objects and full-screen effects are placed using the two weakly held
 * display objects the battle sets after create.
 */
#include "pvp/battle/PvPSkillHandler.h"

namespace dw::multiplayer {

std::shared_ptr<PvPSkillHandler> PvPSkillHandler::create(MovieClipPtr clip, std::string team, platform::Value record) {
  return SkillHandlerBase::create<PvPSkillHandler>(std::move(clip), std::move(team), int32_t { 0 }, std::move(record));
}

PvPSkillHandler::PvPSkillHandler(MovieClipPtr clip, std::string team, int32_t slot, platform::Value record)
    : SkillHandlerBase(std::move(clip), std::move(team), slot, std::move(record), SCALE) {}

void PvPSkillHandler::handleHitAnimation() {
  if (onHit) onHit();
}

void PvPSkillHandler::handleEndAnimation() {
  SkillHandlerBase::handleEndAnimation();
  // The flag lets onEnd run once, even if the end frame comes round again.
  if (std::exchange(m_ended, true)) return;
  // Last: the battle lets this handler go from here.
  if (auto end = onEnd) end();
}

void PvPSkillHandler::handleFlyingObject(const DisplayObjectPtr& object, std::string_view type) {
  // Cleared first, so that an earlier flight's aim cannot remain beside the new one. With the
  // holder at 300,200 the aim is 425,800.
  startPoint = targetPoint = point = std::nullopt;
  auto holder = targetHolder.lock();
  if (!holder || !holder->stage()) return;
  const Point at = holder->localToGlobal({ 0, 0 });
  const Point aim { at.x + FLIGHT_AIM_DX, at.y + FLIGHT_AIM_DY };
  if (type == "target")
    targetPoint = aim;
  else
    point = aim;
  playFlyingObject(object);
}

void PvPSkillHandler::addFullScreen() {
  SkillHandlerBase::addFullScreen();
  if (skillId() == CENTRED_FULL_SCREEN_SKILL) return;
  holdFullScreen(fullScreenLayer.lock());
}

void PvPSkillHandler::removeFullScreen() {
  if (skillId() == CENTRED_FULL_SCREEN_SKILL) return;
  releaseFullScreen();
}

void PvPSkillHandler::destroy() {
  // Dropped before the base is torn down, so nothing in there can call the battle back.
  onHit = nullptr;
  onEnd = nullptr;
  SkillHandlerBase::destroy();
}

}  // namespace dw::multiplayer
