#pragma once
// The body of a pet in battle, shared by the PvE pet (Combat/PetModel) and the PvP battle client: the pet's body
// clip from its movie, its team and slot, its catalogue row, the frame scripts wired from the row's attacks (hit
// frames, full-screen frames, the ends of the attack labels) and from the labels "standby", "dodge", "hit" and
// "dead", the attack position and the playing of labels. Frame numbers of the data count from 0; one frame holds at
// most one callback (a later one replaces it). The scripts hold a token that destroy() revokes.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class PetModelBase {
 public:
  explicit PetModelBase(std::string team = "player", int32_t slot = 0);
  virtual ~PetModelBase();
  PetModelBase(const PetModelBase&) = delete;
  PetModelBase& operator=(const PetModelBase&) = delete;

  std::string pet_team;
  int32_t pet_number { 0 };
  double start_x { 0 }, start_y { 0 };
  std::string pet_swf;
  platform::Value pet_info = platform::Value::object();
  std::set<int> fullscreen_remove_frames;

  const std::shared_ptr<platform::display::MovieClip>& petBody() const { return m_body; }
  void setPetBody(std::shared_ptr<platform::display::MovieClip> body) { m_body = std::move(body); }

  void setScalingAndSaveStartingPosition();
  void setFrameScript();
  void clearFrameScript();
  // The index of the label's last frame on the body timeline, or -1.
  int labelEnd(std::string_view label) const;
  void hookLabelEnd(std::string_view label, void (PetModelBase::*callback)());
  void gotoAttackPos(int32_t targetSlot, std::string_view position = "");
  virtual void playAnimation(std::string_view label);
  virtual std::string getPlayerTeam() const { return pet_team; }
  virtual int32_t getPlayerNumber() const { return pet_number; }
  virtual bool isPet() const { return true; }
  virtual bool isCharacter() const { return false; }

  // Frame callbacks, overridden by the pet kinds.
  virtual void standByFrameEnd();
  virtual void attackHit() {}
  virtual void attackFinish() { standByFrameEnd(); }
  virtual void dodgeFrame() { standByFrameEnd(); }
  virtual void attackedFrame() { standByFrameEnd(); }
  virtual void deadFrame();
  virtual void addFullScreen();
  virtual void removeFullScreen() {}
  void removeFullScreenThenFinish();

  virtual void destroy();

 private:
  void hook(int index, void (PetModelBase::*callback)());

  std::shared_ptr<platform::display::MovieClip> m_body;
  std::set<int> m_wired;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dw
