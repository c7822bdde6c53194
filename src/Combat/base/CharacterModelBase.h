#pragma once
// The body of a character in battle, shared by the PvE unit (Combat/CharacterModel) and the PvP battle client: a
// clip of the body timeline ("CharacterBody" of the art library, fixtures/art/CharacterBody.cpp), its fixed table of
// frame indexes bound to overridable operations (weapon hits and ends, the ends of dodge, hit, charge, item, smoke,
// dead and match end, the standby and run loops), the character's animation set, the frame label of each animation,
// and the place the body stands for a weapon attack.
//
// What a subclass may rely on:
//   - setModelFramescript() installs every entry of FRAME_TABLE on the body's timeline; each entry calls the virtual
//     operation of its role, so an override runs from the timeline. The scripts hold a token that destroy() revokes:
//     a timeline that runs on after destroy() calls nothing.
//   - The animation set always holds the eight keys; an id whose catalogue row has no label gives "" (no move).
//   - The body is the holder's "body slot" child in the PvE battle; positions are in that slot's coordinates.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/ListenerList.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class CharacterModelBase {
 public:
  enum class FrameRole {
    Standby,
    Run,
    HitFrame,
    WeaponFinished,
    DodgeFinished,
    HitFinished,
    DeadFinished,
    DeadLoop,
    MatchEnd,
    MatchEndLoop,
    SmokeFinished,
    ChargeFinished,
    ItemFinished,
    StopAfterMatchEnd
  };
  struct FrameEntry {
    int index;  // counted from 0
    FrameRole role;
  };
  // Fifteen weapon attacks (hit, end), six dodge ends, five standby loops and one end each of the other roles.
  static const std::vector<FrameEntry>& frameTable();
  // The index where the body art stops after the match-end animation.
  static constexpr int STOP_AFTER_MATCH_END = 339;
  static constexpr const char* BODY_CLASS = "CharacterBody";
  static constexpr const char* ANIMATION_KEYS[8] = {
    "dodge", "standby", "win", "dead", "charge", "hit", "run", "attack"
  };
  // The named body parts that the outfit builder fills and destroy() empties.
  static const std::vector<std::string>& bodyParts();

  explicit CharacterModelBase(std::string team = "player", int32_t slot = 0);
  virtual ~CharacterModelBase();
  CharacterModelBase(const CharacterModelBase&) = delete;
  CharacterModelBase& operator=(const CharacterModelBase&) = delete;

  std::string player_team;
  int32_t player_number { 0 };
  std::string holder_prefix;
  double start_x { 0 }, start_y { 0 };
  // The animation set: catalogue animation ids by key.
  std::map<std::string, std::string, std::less<>> characterAnimations;

  // The body clip (made from BODY_CLASS by the subclass or given by a test).
  const std::shared_ptr<platform::display::MovieClip>& body() const { return m_body; }
  void setBody(std::shared_ptr<platform::display::MovieClip> body) { m_body = std::move(body); }

  void handlePlayerParentObjects();
  void setModelFramescript();
  // Each of the eight keys the record's anims has (not null), else its default; then the weapon row's anims.
  void setAnimations(const platform::Value& anims, std::string_view weaponId);
  // The seven keys other than `attack` that the object has with a value that is not null replace the set's.
  void overrideAnimations(const platform::Value& anims);
  virtual void setScalingAndSaveStartingPosition();

  virtual void gotoStandby();
  void gotoRun();
  virtual void playWin();
  virtual void playRun();
  // Releases the gear clips and plays the label of the name.
  virtual void playAnimation(std::string_view name);

  // The label of the weapon attack: the set's `attack` animation when the body has that label, else the weapon's
  // attack_type, else "attack_01".
  std::string weaponAttackLabel(const platform::Value& weaponRow) const;
  struct Point {
    double x { 0 }, y { 0 };
    bool operator==(const Point&) const = default;
  };
  Point calculateAttackPosition(int32_t targetSlot, std::string_view label,
                                const std::vector<std::string>& inPlaceLabels = {}) const;
  // Every whole number from min to max in a random order; min above max throws std::invalid_argument.
  static std::vector<int32_t> getRandomSequence(int32_t min, int32_t max);

  // End operations of the frame table.
  virtual void dodgeAnimationFinished() { gotoStandby(); }
  virtual void hitAnimationFinished() { gotoStandby(); }
  virtual void chargeAnimationFinished() { gotoStandby(); }
  virtual void itemAnimationFinished() { gotoStandby(); }
  virtual void weaponAttackFinished() { gotoStandby(); }
  virtual void smokeAnimationFinished();
  virtual void matchEndAnimationFinished();
  virtual void matchEndAnimationFinishedLoop();
  virtual void deadAnimationFinished();
  virtual void deadAnimationFinishedLoop();
  virtual void handleHitFrame() {}

  void setGearFxFrozen(bool frozen);
  bool gearFrozen() const { return m_frozenGear.has_value(); }

  virtual std::string getPlayerTeam() const { return player_team; }
  virtual int32_t getPlayerNumber() const { return player_number; }
  virtual bool isCharacter() const { return true; }
  virtual bool isPet() const { return false; }
  virtual bool isEnemy() const { return false; }
  virtual bool isNpc() const { return false; }

  // Empties the body parts, removes the frame scripts and drops the table, the set and the place.
  virtual void destroy();

 protected:
  // The catalogue label of a set key ("standby", "hit", ...); any other name is its own label.
  std::string getFrameLabel(std::string_view name) const;
  bool idleAnimationOn() const;
  void goHome();
  // Whether destroy() has run: it revokes the body's frame scripts.
  bool destroyed() const { return m_life.expired(); }

 private:
  void runRole(FrameRole role);

  std::shared_ptr<platform::display::MovieClip> m_body;
  std::optional<std::vector<std::shared_ptr<platform::display::MovieClip>>> m_frozenGear;
  // The frame scripts run through the guards, which destroy() and the model's end revoke.
  ListenerList m_guards;
  std::weak_ptr<const int> m_life = m_guards.lifeToken();
};

}  // namespace dw
