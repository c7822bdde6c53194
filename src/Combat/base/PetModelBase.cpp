/*
 * Wires a pet's body clip to callbacks and moves the body between its home place and an attack
 * place. The body and pet_info must be set first; setScalingAndSaveStartingPosition then records
 * home, and setFrameScript hooks the frames named by the row's attacks and starts standby. From
 * there the timeline drives control: a hooked frame calls a virtual callback, and the default end
 * callbacks, except the one for death, lead to standByFrameEnd, which goes home and plays standby
 * again.
 */
#include "Combat/base/PetModelBase.h"

#include "Combat/BattleVars.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "shell/Tolvenhart.h"

namespace dw {

PetModelBase::PetModelBase(std::string team, int32_t slot) : pet_team(std::move(team)), pet_number(slot) {}

PetModelBase::~PetModelBase() { *m_alive = false; }

void PetModelBase::setScalingAndSaveStartingPosition() {
  if (!m_body) return;
  start_x = m_body->x();
  start_y = m_body->y();
  // Both sizes must be present; with just one of them the body gets the plain PET_SCALE on both
  // axes.
  const bool sized = platform::has(pet_info, "size_x") && platform::has(pet_info, "size_y");
  m_body->setScaleX(sized ? platform::getNumber(pet_info, "size_x") * BattleVars::PET_SCALE : BattleVars::PET_SCALE);
  m_body->setScaleY(sized ? platform::getNumber(pet_info, "size_y") * BattleVars::PET_SCALE : BattleVars::PET_SCALE);
}

int PetModelBase::labelEnd(std::string_view label) const {
  if (label.empty() || !m_body) return -1;
  auto range = Tolvenhart::getLabelFrames(m_body.get(), label);
  // The end of the range is exclusive: a label whose range ends at 40 has its last frame at index
  // 39.
  return range ? range->end - 1 : -1;
}

void PetModelBase::hook(int index, void (PetModelBase::*callback)()) {
  if (!m_body || index < 0) return;
  std::weak_ptr<bool> alive = m_alive;
  m_body->addFrameScript(index, [this, alive, callback] {
    if (!alive.expired()) (this->*callback)();
  });
  // Remembered so that clearFrameScript takes off just the scripts installed here.
  m_wired.insert(index);
}

void PetModelBase::hookLabelEnd(std::string_view label, void (PetModelBase::*callback)()) {
  const int index = labelEnd(label);
  if (index >= 0) hook(index, callback);
}

void PetModelBase::setFrameScript() {
  const Value& attacks = platform::at(pet_info, "attacks");
  if (!m_body || !attacks.is_array()) return;
  for (const Value& attack : attacks) {
    const Value& anims = platform::at(attack, "anims");
    for (const Value& frame : platform::at(anims, "hit")) hook(platform::toInt(frame), &PetModelBase::attackHit);
    const Value& full = platform::at(anims, "fullscreen");
    if (full.is_object()) {
      hook(platform::getInt(full, "add"), &PetModelBase::addFullScreen);
      const int remove = platform::getInt(full, "remove");
      hook(remove, &PetModelBase::removeFullScreen);
      fullscreen_remove_frames.insert(remove);
    }
    const int end = labelEnd(platform::getString(attack, "animation"));
    // An attack may end on a frame where a full-screen effect is removed. Hooking plain
    // attackFinish there would replace the removal, so the combined callback is used, which is why
    // the remove frames are collected before this test.
    if (end >= 0)
      hook(end, fullscreen_remove_frames.count(end) ? &PetModelBase::removeFullScreenThenFinish
                                                    : &PetModelBase::attackFinish);
  }
  // These come after the attacks, so on a shared frame the label's callback replaces the attack's.
  hookLabelEnd("standby", &PetModelBase::standByFrameEnd);
  hookLabelEnd("dodge", &PetModelBase::dodgeFrame);
  hookLabelEnd("hit", &PetModelBase::attackedFrame);
  hookLabelEnd("dead", &PetModelBase::deadFrame);
  playAnimation("standby");
}

void PetModelBase::clearFrameScript() {
  fullscreen_remove_frames.clear();
  if (!m_body) return;
  for (int index : m_wired) m_body->addFrameScript(index, nullptr);
  m_wired.clear();
  GF::stopAll(m_body.get());
}

void PetModelBase::gotoAttackPos(int32_t targetSlot, std::string_view position) {
  if (position == "startpos" || !m_body || !pet_info.is_object() || pet_info.empty()) return;
  static const std::pair<std::string_view, double> xs[] = {
    { "melee_1", -540 }, { "melee_2", -440 }, { "melee_3", -410 }, { "melee_4", -325 }, { "melee_5", -665 },
    { "range_1", -240 }, { "range_2", -140 }, { "range_3", 20 },   { "range_4", 185 },
  };
  // An unlisted position keeps the current x as its base, and the slot shifts below still apply to
  // it.
  double x = m_body->x();
  for (const auto& [name, value] : xs)
    if (position == name) x = value;
  const bool hasNum = platform::has(pet_info, "num") && !platform::at(pet_info, "num").is_null();
  const int32_t num = platform::getInt(pet_info, "num");
  // For melee_1 with num 1 and target slot 2, x is -540 - 140 - 140 = -820, and the table below
  // adds 160 to y.
  if (num > 0) x -= 140;
  if (targetSlot > 0) x -= 140;
  double y = m_body->y();
  static const struct {
    int own, target;
    double dy;
  } shifts[] = { { 1, 0, 80 }, { 2, 0, -80 }, { 0, 1, -80 }, { 0, 2, 80 }, { 1, 2, 160 }, { 2, 1, -160 } };
  if (hasNum)
    for (const auto& s : shifts)
      if (s.own == num && s.target == targetSlot) y += s.dy;
  m_body->setX(x);
  m_body->setY(y);
}

void PetModelBase::playAnimation(std::string_view label) {
  if (!m_body) return;
  const Value& attacks = platform::at(pet_info, "attacks");
  if (label.rfind("attack_", 0) == 0 && attacks.is_array()) {
    // "attack_2" gives index 1 of the row's attacks. The body is placed before the label plays, as
    // if the target were slot 0.
    const int n = platform::toInt(Value(std::string(label.substr(7)))) - 1;
    if (n >= 0 && static_cast<size_t>(n) < attacks.size())
      gotoAttackPos(0, platform::getString(attacks[static_cast<size_t>(n)], "posType"));
  }
  const bool idleOn = pet_team == "player" ? BattleVars::IDLE_ANIM_PLAYERS : BattleVars::IDLE_ANIM_ENEMIES;
  if (label == "standby" && !idleOn) {
    m_body->gotoAndStop("standby");
    return;
  }
  // A missing label must not leave the battle waiting for an end frame that never comes, so the
  // pet returns to standby at once. A missing "standby" does nothing here, because standByFrameEnd
  // would call back into this method without end.
  if (!Tolvenhart::getLabelFrames(m_body.get(), label)) {
    if (label == "dead")
      m_body->stop();
    else if (label != "standby")
      standByFrameEnd();
    return;
  }
  m_body->gotoAndPlay(label);
}

void PetModelBase::standByFrameEnd() {
  if (!m_body) return;
  m_body->setX(start_x);
  m_body->setY(start_y);
  playAnimation("standby");
}

void PetModelBase::deadFrame() {
  if (m_body) m_body->stop();
}

void PetModelBase::addFullScreen() {
  if (!m_body) return;
  if (auto effect = m_body->getChildByName("fullScreenEffect")) {
    effect->setX(0);
    effect->setY(0);
    effect->setScaleX(2);
    effect->setScaleY(2);
  }
}

void PetModelBase::removeFullScreenThenFinish() {
  removeFullScreen();
  attackFinish();
}

void PetModelBase::destroy() {
  // Needs the body to find its scripts, so it runs before m_body is dropped.
  clearFrameScript();
  *m_alive = false;
  if (m_body) GF::removeAllChild(m_body.get());
  m_body = nullptr;
  pet_info = Value::object();
  pet_team.clear();
  pet_number = 0;
  pet_swf.clear();
  start_x = start_y = 0;
}

}  // namespace dw
