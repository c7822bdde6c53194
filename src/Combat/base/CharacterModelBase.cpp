/*
 * Drives a battle character's body clip: it picks the frame label for each action and reacts when
 * the playhead reaches certain frames. setModelFramescript hangs a role on each frame of a table,
 * and runRole turns a reached role into the matching handler, which stops, loops or returns the
 * body to its place. Labels come from characterAnimations, where defaults are overlaid by the
 * character's set and then the weapon's, and getFrameLabel resolves an entry against the animation
 * catalogue and the body. The starting position must be saved before handlers such as gotoStandby
 * send the body home.
 */
#include "Combat/base/CharacterModelBase.h"

#include <algorithm>

#include "Combat/BattleVars.h"
#include "Storage/AnimationLibrary.h"
#include "Storage/Library.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Timeline.h"
#include "shell/Tolvenhart.h"

namespace dw {

namespace {

// "attack" is deliberately empty: weaponAttackLabel reads that as no chosen attack animation and
// falls back on the weapon's own attack type.
const std::map<std::string, std::string, std::less<>>& defaultAnimations() {
  static const std::map<std::string, std::string, std::less<>> set = {
    { "dodge", "ani_1" },  { "standby", "ani_5" }, { "win", "ani_7" },  { "dead", "ani_3" },
    { "charge", "ani_9" }, { "hit", "ani_10" },    { "run", "ani_11" }, { "attack", "" },
  };
  return set;
}

// A missing clip or an empty label counts as not found, so callers can pass either without a check
// of their own.
bool hasLabel(const MovieClip* clip, std::string_view label) {
  if (!clip || label.empty()) return false;
  for (const auto& l : clip->currentLabels())
    if (l.name == label) return true;
  return false;
}

// Every clip in the part's tree (the part included) that has more than one frame and is playing.
void collectPlaying(DisplayObject* object, std::vector<std::shared_ptr<MovieClip>>& out) {
  // The clip test and the container test are separate: a clip is collected for its own playback,
  // and its children are still searched whether or not it was playing.
  auto* container = dynamic_cast<DisplayObjectContainer*>(object);
  if (auto* clip = dynamic_cast<MovieClip*>(object); clip && clip->totalFrames() > 1 && clip->isPlaying())
    out.push_back(std::static_pointer_cast<MovieClip>(clip->shared_from_this()));
  if (!container) return;
  for (const auto& child : container->children()) collectPlaying(child.get(), out);
}

}  // namespace

// The indices belong to the body movie's timeline, so a change to that timeline needs the same
// change here. Each HitFrame entry is followed by the WeaponFinished of the same attack, for
// example 50 and 77. setModelFramescript and destroy both walk this table, so what is installed is
// also what is removed.
const std::vector<CharacterModelBase::FrameEntry>& CharacterModelBase::frameTable() {
  using R = FrameRole;
  static const std::vector<FrameEntry> table = {
    { 32, R::Standby },         { 45, R::Run },
    { 50, R::HitFrame },        { 77, R::WeaponFinished },
    { 79, R::HitFrame },        { 112, R::WeaponFinished },
    { 114, R::HitFrame },       { 142, R::WeaponFinished },
    { 144, R::HitFrame },       { 171, R::WeaponFinished },
    { 173, R::HitFrame },       { 203, R::WeaponFinished },
    { 215, R::HitFrame },       { 231, R::WeaponFinished },
    { 233, R::HitFrame },       { 259, R::WeaponFinished },
    { 283, R::DodgeFinished },  { 299, R::HitFinished },
    { 319, R::DeadFinished },   { 338, R::MatchEnd },
    { 365, R::SmokeFinished },  { 396, R::ChargeFinished },
    { 425, R::ItemFinished },   { 453, R::Standby },
    { 481, R::DeadLoop },       { 502, R::HitFrame },
    { 518, R::WeaponFinished }, { 578, R::MatchEndLoop },
    { 598, R::DodgeFinished },  { 643, R::DodgeFinished },
    { 693, R::DodgeFinished },  { 717, R::DodgeFinished },
    { 780, R::HitFrame },       { 795, R::WeaponFinished },
    { 831, R::Standby },        { 861, R::DodgeFinished },
    { 880, R::Standby },        { 893, R::HitFrame },
    { 909, R::WeaponFinished }, { 934, R::Standby },
    { 946, R::HitFrame },       { 952, R::WeaponFinished },
    { 994, R::HitFrame },       { 1006, R::WeaponFinished },
    { 1031, R::HitFrame },      { 1057, R::WeaponFinished },
    { 1065, R::HitFrame },      { 1071, R::WeaponFinished },
    { 1090, R::HitFrame },      { 1136, R::WeaponFinished },
  };
  return table;
}

const std::vector<std::string>& CharacterModelBase::bodyParts() {
  static const std::vector<std::string> parts = {
    "back",           "back_hair",       "head",
    "hitAreaMc",      "holderMc",        "left_hand",
    "left_lower_arm", "left_lower_leg",  "left_shoe",
    "left_upper_arm", "left_upper_leg",  "lower_body",
    "right_hand",     "right_lower_arm", "right_lower_leg",
    "right_shoe",     "right_upper_arm", "right_upper_leg",
    "skirt",          "upper_body",      "weapon",
  };
  return parts;
}

CharacterModelBase::CharacterModelBase(std::string team, int32_t slot)
    : player_team(std::move(team)), player_number(slot) {}

CharacterModelBase::~CharacterModelBase() = default;

// Only the exact name "player" gets the first prefix; any other team name gets "enemyMc_".
void CharacterModelBase::handlePlayerParentObjects() {
  holder_prefix = player_team == "player" ? "charMc_" : "enemyMc_";
}

// This resets characterAnimations to the defaults, so it has to run before setAnimations; run
// afterwards, it would discard the character's and the weapon's choices.
void CharacterModelBase::setModelFramescript() {
  characterAnimations = defaultAnimations();
  if (!m_body) return;
  for (const FrameEntry& entry : frameTable()) {
    const FrameRole role = entry.role;
    // The script captures this, while the body is shared and may outlive the model. It is
    // therefore wrapped by m_guards, which destroy clears first.
    m_body->addFrameScript(entry.index, m_guards.guard([this, role] { runRole(role); }));
  }
  // The script is stored in the body itself, so a strong reference here would make the body keep
  // itself alive.
  std::weak_ptr<MovieClip> body = m_body;
  m_body->addFrameScript(STOP_AFTER_MATCH_END, [body] {
    if (auto b = body.lock()) b->stop();
  });
}

void CharacterModelBase::runRole(FrameRole role) {
  switch (role) {
    case FrameRole::Standby: gotoStandby(); break;
    case FrameRole::Run: gotoRun(); break;
    case FrameRole::HitFrame: handleHitFrame(); break;
    case FrameRole::WeaponFinished: weaponAttackFinished(); break;
    case FrameRole::DodgeFinished: dodgeAnimationFinished(); break;
    case FrameRole::HitFinished: hitAnimationFinished(); break;
    case FrameRole::DeadFinished: deadAnimationFinished(); break;
    case FrameRole::DeadLoop: deadAnimationFinishedLoop(); break;
    case FrameRole::MatchEnd: matchEndAnimationFinished(); break;
    case FrameRole::MatchEndLoop: matchEndAnimationFinishedLoop(); break;
    case FrameRole::SmokeFinished: smokeAnimationFinished(); break;
    case FrameRole::ChargeFinished: chargeAnimationFinished(); break;
    case FrameRole::ItemFinished: itemAnimationFinished(); break;
    case FrameRole::StopAfterMatchEnd:
      if (m_body) m_body->stop();
      break;
  }
}

// Starts again from the defaults, so nothing of an earlier set or weapon remains. Later layers
// win: with "hit" as "ani_10" by default, "ani_20" in the character's set and "ani_30" in the
// weapon's, "ani_30" plays. A missing or null entry leaves the layer below in force.
void CharacterModelBase::setAnimations(const Value& anims, std::string_view weaponId) {
  characterAnimations = defaultAnimations();
  if (anims.is_object())
    for (const char* key : ANIMATION_KEYS)
      if (platform::has(anims, key) && !platform::at(anims, key).is_null())
        characterAnimations[key] = platform::toString(platform::at(anims, key));
  if (!weaponId.empty()) overrideAnimations(Library::getItemInfo(weaponId)->toValue()["anims"]);
}

void CharacterModelBase::overrideAnimations(const Value& anims) {
  if (!anims.is_object()) return;
  for (const char* key : ANIMATION_KEYS) {
    // A weapon's "attack" entry is passed over here, so the character's own choice stays; the
    // weapon has its say through attack_type in weaponAttackLabel.
    if (std::string_view(key) == "attack") continue;
    if (platform::has(anims, key) && !platform::at(anims, key).is_null())
      characterAnimations[key] = platform::toString(platform::at(anims, key));
  }
}

// Call this while the body stands at its home place: goHome returns to whatever position was
// current here, so a call in the middle of a move would make that spot the new home.
void CharacterModelBase::setScalingAndSaveStartingPosition() {
  if (!m_body) return;
  start_x = m_body->x();
  start_y = m_body->y();
  m_body->setScaleX(BattleVars::CHAR_SCALE);
  m_body->setScaleY(BattleVars::CHAR_SCALE);
}

// Names outside SET_KEYS, "attack" among them, are taken as frame labels and returned unchanged.
// Otherwise the name leads to an animation id and that to a catalogue label: by default "hit"
// gives "ani_10" and then that record's label. If the body lacks this label but has one called
// "hit", "hit" is returned; if it has neither, the catalogue's label is.
std::string CharacterModelBase::getFrameLabel(std::string_view name) const {
  static constexpr std::string_view SET_KEYS[] = { "dodge", "dead", "standby", "win", "hit", "run", "charge" };
  if (std::find(std::begin(SET_KEYS), std::end(SET_KEYS), name) == std::end(SET_KEYS)) return std::string(name);
  auto it = characterAnimations.find(name);
  const std::string id = it == characterAnimations.end() ? "" : it->second;
  // The one field read from the stored record in place: a unit changes animation many times a turn.
  const AnimationLibrary::Ptr animation = AnimationLibrary::getAnimation(id);
  const Field& stored = animation->label;
  // A label that is not a plain value becomes "", which hasLabel never finds, so the body's own
  // label is tried next.
  const std::string label =
      stored.isString() || stored.isNumber() || stored.isBool() ? stored.toString() : std::string();
  // A catalogue label the body does not have would never reach the end frame that ends the animation: the body's
  // own label of that name plays instead.
  if (m_body && !hasLabel(m_body.get(), label) && hasLabel(m_body.get(), name)) return std::string(name);
  return label;
}

bool CharacterModelBase::idleAnimationOn() const {
  return player_team == "player" ? BattleVars::IDLE_ANIM_PLAYERS : BattleVars::IDLE_ANIM_ENEMIES;
}

void CharacterModelBase::goHome() {
  if (!m_body) return;
  m_body->setX(start_x);
  m_body->setY(start_y);
}

// Always returns home first, because an attack may have moved the body. With idle animation off,
// the gear is frozen only after the jump, so that clips playing on the standby frame are the ones
// collected; with it on, the gear is released before the body plays.
void CharacterModelBase::gotoStandby() {
  if (!m_body) return;
  goHome();
  const std::string label = getFrameLabel("standby");
  if (!idleAnimationOn()) {
    m_body->gotoAndStop(label);
    setGearFxFrozen(true);
  } else {
    setGearFxFrozen(false);
    m_body->gotoAndPlay(label);
  }
}

// Plays the body's own "run" label, whereas playRun goes through the chosen animation set.
void CharacterModelBase::gotoRun() {
  if (m_body) m_body->gotoAndPlay("run");
}

void CharacterModelBase::playWin() {
  if (m_body) m_body->gotoAndPlay(getFrameLabel("win"));
}

void CharacterModelBase::playRun() {
  if (m_body) m_body->gotoAndPlay(getFrameLabel("run"));
}

// Gear effects that a still standby froze are released first, so that they move along with the
// action.
void CharacterModelBase::playAnimation(std::string_view name) {
  if (!m_body) return;
  setGearFxFrozen(false);
  m_body->gotoAndPlay(getFrameLabel(name));
}

// Holds the frame where the body is, without the return home that the match-end and death handlers
// make.
void CharacterModelBase::smokeAnimationFinished() {
  if (m_body) m_body->stop();
}

void CharacterModelBase::matchEndAnimationFinished() {
  goHome();
  if (m_body) m_body->stop();
}

// The body stays on this last frame; deadAnimationFinishedLoop is the variant that starts the
// animation over.
void CharacterModelBase::deadAnimationFinished() {
  goHome();
  if (m_body) m_body->stop();
}

// The label is resolved again on each pass, so a change to characterAnimations takes effect at the
// next repeat.
void CharacterModelBase::matchEndAnimationFinishedLoop() {
  goHome();
  if (m_body) m_body->gotoAndPlay(getFrameLabel("win"));
}

void CharacterModelBase::deadAnimationFinishedLoop() {
  goHome();
  if (m_body) m_body->gotoAndPlay(getFrameLabel("dead"));
}

// Freezing remembers exactly the clips it stopped, so releasing does not start gear that was
// already at rest. A second freeze returns early; otherwise it would find nothing playing and
// overwrite the list with an empty one. The list holds strong references, so a clip taken off the
// body in the meantime can still be told to play.
void CharacterModelBase::setGearFxFrozen(bool frozen) {
  if (frozen) {
    if (m_frozenGear || !m_body) return;
    std::vector<std::shared_ptr<MovieClip>> clips;
    for (const char* part : { "weapon", "back" })
      if (auto child = m_body->getChildByName(part)) collectPlaying(child.get(), clips);
    for (const auto& clip : clips) clip->stop();
    m_frozenGear = std::move(clips);
    return;
  }
  if (!m_frozenGear) return;
  for (const auto& clip : *m_frozenGear) clip->play();
  m_frozenGear.reset();
}

// Chooses in three steps: "attack_01", replaced by the weapon row's attack_type if there is one,
// replaced by the character's "attack" animation if its label exists on the body. Only that last
// label is checked; the fallback is returned even if the body does not have it. Without a body the
// fallback is also the answer.
std::string CharacterModelBase::weaponAttackLabel(const Value& weaponRow) const {
  std::string fallback = "attack_01";
  if (weaponRow.is_object() && platform::has(weaponRow, "attack_type") &&
      !platform::at(weaponRow, "attack_type").is_null())
    fallback = platform::getString(weaponRow, "attack_type");
  auto it = characterAnimations.find("attack");
  if (it == characterAnimations.end() || it->second.empty()) return fallback;
  const std::string label = platform::getString(AnimationLibrary::getAnimation(it->second)->toValue(), "label");
  if (label.empty()) return fallback;
  return hasLabel(m_body.get(), label) ? label : fallback;
}

// Works out an offset from the two slots. Target slot 1 and own slot 2 give x = -400 - 125 - 125 -
// 50 = -700 and y = -170. A label listed in inPlaceLabels starts from 0 instead of -400 but still
// takes the slot shifts, so the same pair gives x = -300.
CharacterModelBase::Point CharacterModelBase::calculateAttackPosition(
    int32_t targetSlot, std::string_view label, const std::vector<std::string>& inPlaceLabels) const {
  Point p { -400, 0 };
  if (std::find(inPlaceLabels.begin(), inPlaceLabels.end(), label) != inPlaceLabels.end()) p.x = 0;
  if (targetSlot > 0) p.x -= 125;
  if (player_number > 0) p.x -= 125;
  if (targetSlot > 0 && player_number > 0) p.x -= 50;
  // The target's slot comes first in the key, and swapping the two flips the sign: "2_0" is 70,
  // "0_2" is -70. Equal slots have no entry and keep y at 0.
  const std::string key = std::to_string(targetSlot) + "_" + std::to_string(player_number);
  static const std::map<std::string, double, std::less<>> shifts = {
    { "1_0", -100 }, { "2_0", 70 }, { "0_1", 100 }, { "0_2", -70 }, { "2_1", 170 }, { "1_2", -170 },
  };
  if (auto it = shifts.find(key); it != shifts.end()) p.y = it->second;
  return p;
}

// Returns every value from min to max, both included, exactly once in random order, by drawing
// from a shrinking list. For 0 to 2, drawing index 1 gives 1 and leaves 0 and 2; index 1 again
// gives 2, and 0 comes last. A single value is returned without using a random number, and min
// above max throws.
std::vector<int32_t> CharacterModelBase::getRandomSequence(int32_t min, int32_t max) {
  if (min > max) throw std::invalid_argument("Max value should be greater than Min value!");
  if (min == max) return { min };
  std::vector<int32_t> left;
  for (int32_t v = min; v <= max; ++v) left.push_back(v);
  std::vector<int32_t> out;
  while (!left.empty()) {
    const auto pick = static_cast<size_t>(BattleVars::randomInt(0, static_cast<int32_t>(left.size()) - 1));
    out.push_back(left[pick]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return out;
}

// The guards go first, so that the frame scripts are cut off before the state they use is emptied.
// The scripts are then taken off the body, which may live on elsewhere. The body pointer itself is
// not reset here, and the cleared team name makes idleAnimationOn answer with the enemies' setting
// from now on.
void CharacterModelBase::destroy() {
  m_guards.clear();
  if (m_body) {
    for (const std::string& name : bodyParts())
      if (auto part = m_body->getChildByName(name)) GF::removeAllChild(part.get());
    for (const FrameEntry& entry : frameTable()) m_body->addFrameScript(entry.index, nullptr);
    m_body->addFrameScript(STOP_AFTER_MATCH_END, nullptr);
  }
  m_frozenGear.reset();
  characterAnimations.clear();
  holder_prefix.clear();
  player_team.clear();
  player_number = 0;
  start_x = start_y = 0;
}

}  // namespace dw
