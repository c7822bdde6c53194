/*
 * Runs one battle unit whose body is a loaded timeline movie, driven by a data record of its
 * attacks. Loading builds the body, hangs callbacks on its frames, fills the health values and
 * places the unit, and only then schedules the loading of the next slot. On a turn getAttack picks
 * a ready attack, stores its outcome in attack_result and starts its animation. From there the
 * frame scripts carry control: hit frames report to the battle, and the closing frame, or a
 * watchdog timer if that comes first, ends the attack and hands the turn back. Callbacks hold the
 * unit weakly or through a guard, so destroying it midway silences them.
 */
#include "Combat/NpcModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthManager.h"
#include "Storage/NpcInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/Timeline.h"
#include "shell/Tolvenhart.h"

namespace dw {

namespace {

// The attacks ready at a turn, in kept room: sized for the unit's attacks when it loads.
std::vector<int32_t>& readyRoom() {
  // The room is shared by the units of one thread and keeps its capacity between turns, so filling
  // it normally asks the heap for nothing.
  thread_local std::vector<int32_t> spare;
  return spare;
}

}  // namespace

// Creation takes two steps because start() calls weak_from_this(), which gives an empty pointer
// until a shared_ptr owns the unit. Calling it from the constructor would leave the load callback
// with nothing to lock.
std::shared_ptr<NpcModel> NpcModel::create(std::string team, int32_t slot, std::string identifier) {
  std::shared_ptr<NpcModel> unit(new NpcModel(std::move(team), slot, std::move(identifier)));
  unit->start();
  return unit;
}

NpcModel::NpcModel(std::string team, int32_t slot, std::string identifier)
    : player_team(std::move(team)), player_number(slot) {
  player_identification = std::move(identifier);
}

NpcModel::~NpcModel() = default;

std::shared_ptr<Battle> NpcModel::battle() const { return BattleManager::getBattle(); }

void NpcModel::start() {
  knowledge_of_time = {};
  npc_holder_prefix = player_team == "player" ? "charMc_" : "enemyMc_";
  m_bodySlot = std::make_shared<Sprite>();
  m_bodySlot->setName("charMc");
  m_bodySlot->setScaleX(player_team == "player" ? -1 : 1);
  health_manager = std::make_shared<HealthManager>(player_team, player_number);
  effects_manager = std::make_shared<EffectsManager>(player_team, player_number);
  std::weak_ptr<Combatant> weak = weak_from_this();
  // The load may finish after the unit is gone or destroyed, so the callback locks a weak
  // reference and checks m_destroyed before touching any member. A missing movie is reported to
  // the battle, and the unit then stays without a body.
  m_load = std::make_unique<UnitMovieLoad>(
      FOLDER, player_identification,
      [weak](std::shared_ptr<const platform::movie::Movie> movie, const std::string& why) {
        auto self = std::static_pointer_cast<NpcModel>(weak.lock());
        if (!self || self->m_destroyed) return;
        if (!movie) {
          if (auto b = self->battle()) b->unitLoadFailed(self->player_identification, "(an NPC movie) " + why);
          return;
        }
        self->onNpcLoaded(movie);
      });
}

void NpcModel::onNpcLoaded(const std::shared_ptr<const platform::movie::Movie>& movie) {
  m_load.reset();
  npc_info = NpcInfo::getCopy(player_identification).toValue();
  m_keptEffects.prepare(platform::at(npc_info, "attacks"));
  // Grows the shared room only when this unit has more attacks than it already holds, so that
  // getAttack can push every index without reallocating.
  if (const Value& attacks = platform::at(npc_info, "attacks");
      attacks.is_array() && readyRoom().capacity() < attacks.size())
    readyRoom().reserve(attacks.size());
  // All counters start at zero, so every attack is ready on the first turn.
  curr_skill_cooldowns.assign(COOLDOWN_SLOTS, 0);
  m_body = std::dynamic_pointer_cast<MovieClip>(movie ? movie->make(player_identification) : nullptr);
  auto b = battle();
  if (!m_body) {
    if (b) b->unitLoadFailed(player_identification, "(an NPC movie) has no body");
    return;
  }
  object_mc = m_body;
  GF::stopAll(m_body.get());
  m_body->gotoAndStop(1);
  // The movie can be used unchecked here: a null one would have left m_body null and returned
  // above.
  object_head = movie->make("npc_head");
  setFrameScript();
  m_body->setScaleX(platform::getNumber(npc_info, "size_x", 1) * BattleVars::NPC_SCALE);
  m_body->setScaleY(platform::getNumber(npc_info, "size_y", 1) * BattleVars::NPC_SCALE);
  health_manager->fillHealth(npc_info);
  // The health values are filled even without a live battle, but placing the unit and loading the
  // next slot need one.
  if (!b || b->destroyed()) return;
  m_bodySlot->addChild(m_body);
  b->placeUnit(player_team, player_number, shared_from_this(), m_bodySlot);
  // The next slot is requested only once this unit stands in its place, so a load that failed
  // above does not get this far.
  const int32_t next = player_number + 1;
  b->scheduleTimeout(NEXT_SLOT_DELAY_MS, [next] { BattleManager::loadPlayerTeam(next); });
}

// --- frame scripts ----------------------------------------------------------------------------------------------

void NpcModel::setFrameScript() {
  // Hangs the unit's callbacks on the body's timeline. Script indexes count from 0 while label
  // frames count from 1, hence the subtractions below. Needs npc_info and m_body to be set, and
  // finishes by putting the body in its idle pose.
  if (!m_body) return;
  const int total = m_body->totalFrames();
  std::weak_ptr<Combatant> weak = weak_from_this();
  // Indexes outside the timeline are dropped quietly, which is also how a missing label, given as
  // -1, is skipped. Each installed index is remembered so that clearFrameScript can take it off
  // again.
  auto install = [&](int index, void (NpcModel::*callback)()) {
    if (index < 0 || index >= total) return;
    m_body->addFrameScript(index, [weak, callback] {
      if (auto self = std::static_pointer_cast<NpcModel>(weak.lock()); self && !self->m_destroyed)
        ((*self).*callback)();
    });
    m_scriptFrames.push_back(index);
  };
  const Value& attacks = platform::at(npc_info, "attacks");
  if (attacks.is_array()) {
    const auto& labels = m_body->currentLabels();
    for (const Value& attack : attacks) {
      for (const Value& hit : platform::at(platform::at(attack, "anims"), "hit"))
        install(platform::toInt(hit), &NpcModel::attackHit);
      auto range = Tolvenhart::getLabelFrames(m_body.get(), platform::getString(attack, "animation"));
      if (!range) continue;
      // An attack ends on the frame before the next label. With the following label at frame 41,
      // the script goes to index 39, which is frame 40. When no later label lies before the last
      // frame, next stays at the total, so in a movie of 120 frames the script sits at index 118,
      // frame 119.
      int next = total;
      for (const auto& label : labels)
        if (label.frame > range->start && label.frame < total) {
          next = label.frame;
          break;
        }
      install(next - 2, &NpcModel::attackFinish);
    }
  }
  auto lastFrame = [&](std::string_view label) {
    auto range = Tolvenhart::getLabelFrames(m_body.get(), label);
    return range ? range->end - 1 : -1;
  };
  install(lastFrame("standby"), &NpcModel::standByFrameEnd);
  install(lastFrame("dodge"), &NpcModel::dodgeFrame);
  install(lastFrame("hit"), &NpcModel::attackedFrame);
  install(lastFrame("dead"), &NpcModel::deadFrame);
  idle();
}

// Must run while m_body is still set, since without it the scripts could not be reached and the
// recorded indexes would stay.
void NpcModel::clearFrameScript() {
  if (!m_body) return;
  for (int index : m_scriptFrames) m_body->addFrameScript(index, nullptr);
  m_scriptFrames.clear();
  GF::stopAll(m_body.get());
}

void NpcModel::idle() {
  if (!m_body) return;
  if (!BattleVars::IDLE_ANIM_NPCS)
    m_body->gotoAndStop("standby");
  else
    m_body->gotoAndPlay("standby");
}

void NpcModel::playAnimation(std::string_view label) {
  if (!m_body) return;
  // Standby goes through idle() so that the setting for animated or still idling is respected here
  // too.
  if (label == "standby")
    idle();
  else
    m_body->gotoAndPlay(label);
}

void NpcModel::standByFrameEnd() {
  if (!m_body) return;
  setBuffRetarget(false);
  // The position goes back to the origin first because applyBattleOffset adds to the current one;
  // without the reset the body would drift further with each standby loop.
  m_body->setX(0);
  m_body->setY(0);
  applyBattleOffset("standby");
  idle();
}

// Adds a layout offset to the body's current position: the one for this label when a label is
// given, otherwise the general one of the identifier. Without an entry the body stays where it is.
void NpcModel::applyBattleOffset(std::string_view label) {
  if (!m_body || player_identification.empty()) return;
  EnemyModel::noteLayout("npc", player_number, label);
  const EnemyModel::Offset* offset = nullptr;
  if (!label.empty()) {
    offset = EnemyModel::labelOffset(player_identification, label);
  } else if (const auto found = EnemyModel::BATTLE_OFFSET.find(player_identification);
             found != EnemyModel::BATTLE_OFFSET.end()) {
    offset = &found->second;
  }
  if (!offset) return;
  m_body->setX(m_body->x() + offset->x);
  m_body->setY(m_body->y() + offset->y);
}

// --- stats ------------------------------------------------------------------------------------------------------

int32_t NpcModel::chanceStat(std::string_view field, std::string_view stat) const {
  return EnemyModel::statWith(effects_manager.get(), stat, platform::getNumber(npc_info, field), stat);
}

void NpcModel::handleChaos() { BattleManager::startRun(); }

// --- the attack -------------------------------------------------------------------------------------------------

int32_t NpcModel::levelFactor(int32_t level) {
  // Grows faster than the level: level 1 gives 20.53, rounded to 21; level 10 gives 20 + 5 * 1.6 =
  // 28; level 50 gives 20 + 25 * 4 = 120.
  return platform::toInt(platform::roundHalfUp(20 + level / 2.0 * (1 + 0.06 * level)));
}

// Chooses and starts this turn's attack, returning its record or a null value when the turn is
// passed. The reference points into npc_info, so it holds only until destroy() clears that record.
const Value& NpcModel::getAttack(bool countDown) {
  static const Value passed;
  if (m_destroyed || !m_body) {
    BattleManager::startRun();
    return passed;
  }
  // Counting down comes before the choice. An attack with cooldown 2 drops to 1 on the next
  // counted turn and is still held back, then reaches 0 and is ready on the one after; cooldown 1
  // is ready again at once.
  if (countDown)
    for (int32_t& counter : curr_skill_cooldowns)
      if (counter > 0) --counter;
  const Value& attacks = platform::at(npc_info, "attacks");
  // The ready attacks in kept room, taken out for this call.
  std::vector<int32_t>& spareReady = readyRoom();
  // Taking the vector out leaves an empty one behind, so a nested use of the room could not
  // disturb this list. It is handed back as soon as the index is drawn, before any path that
  // returns.
  std::vector<int32_t> ready = std::exchange(spareReady, {});
  ready.clear();
  if (attacks.is_array())
    for (size_t i = 0; i < attacks.size(); ++i)
      if (i >= curr_skill_cooldowns.size() || curr_skill_cooldowns[i] <= 0) ready.push_back(static_cast<int32_t>(i));
  auto pass = [this] {
    attack_result = {};
    BattleManager::startRun();
  };
  const int32_t index =
      ready.empty() ? -1 : ready[static_cast<size_t>(BattleVars::randomInt(0, static_cast<int32_t>(ready.size()) - 1))];
  spareReady = std::move(ready);
  if (index < 0) {
    pass();
    return passed;
  }
  const Value& attack = attacks[static_cast<size_t>(index)];
  if (player_team == "player") BattleVars::getRandomPlayerTarget();
  // The counters may be fewer than the attacks; an index past their end counts as ready above and
  // gets its counter here.
  if (static_cast<size_t>(index) >= curr_skill_cooldowns.size())
    curr_skill_cooldowns.resize(static_cast<size_t>(index) + 1, 0);
  curr_skill_cooldowns[static_cast<size_t>(index)] = platform::getInt(attack, "cooldown");

  auto b = battle();
  if (!b) return passed;
  const int32_t target = BattleVars::PLAYER_TARGET;
  b->setDefender("enemy", target);
  const double dmg = platform::getNumber(attack, "dmg");
  int32_t level = 1;
  if (auto defender = b->defender_model) level = defender->getLevel();
  // Static damage is used as given. Otherwise it scales with the defender's level, or with level 1
  // when there is no defender: dmg 1.5 against level 10 gives floor(1.5 * 28) = 42.
  const int32_t damage = platform::getBool(attack, "is_static") ? platform::toInt(std::floor(dmg))
                                                                : platform::toInt(std::floor(dmg * levelFactor(level)));
  const bool multiHit = platform::getBool(attack, "multi_hit");
  const AttackEffects& kept = m_keptEffects.of(static_cast<size_t>(index), platform::at(attack, "effects"));
  const Value& effects = Battle::checkForDisperse(kept);
  // An attack without damage is treated as aimed at the unit's own side, so a sleeping target does
  // not make it pass. A damaging attack passes there, with its cooldown already set.
  const bool selfTarget = dmg == 0;
  if (targetIsSleeping() && !selfTarget) {
    pass();
    return passed;
  }
  gotoAttackPos(attack, target, multiHit);
  attack_result = {};
  attack_result.damage = damage;
  attack_result.effects = kept;
  attack_result.multi_hit = multiHit;
  attack_result.self_target = selfTarget;
  m_attackFinished = false;
  // The token ties the timer to this attack. A callback left from an earlier one sees a different
  // number and does nothing, so it cannot cut a later animation short.
  const uint64_t token = ++m_watchdogToken;
  if (m_watchdog) b->clearTimeout(m_watchdog);
  // The guard holds the unit for the call and turns a destroyed one away: the callback needs no reference of its
  // own, and fits in the callback's own room.
  constexpr auto standing = [](const void* self, platform::TimerId) {
    return !static_cast<const NpcModel*>(static_cast<const Combatant*>(self))->m_destroyed;
  };
  m_watchdog = b->scheduleTimeout(
      ATTACK_WATCHDOG_MS,
      [self = this, token] {
        if (token != self->m_watchdogToken || self->m_attackFinished || !self->m_body) return;
        self->m_watchdog = 0;
        self->attackFinish();
      },
      platform::TimerGuard { weak_from_this(), standing });
  bool buffsMaster = false;
  for (const Value& effect : effects) buffsMaster = buffsMaster || platform::getString(effect, "target") == "master";
  if (buffsMaster) setBuffRetarget(true);
  // Playback starts last, because the frame scripts depend on what was set above: with
  // m_attackFinished still true from the previous attack, attackFinish would return without ending
  // the turn.
  m_body->gotoAndPlay(platform::getString(attack, "animation"));
  return attack;
}

// Moves the body to where the attack is played from. An unknown posType keeps the current x, and
// the row shift is added to the current y, so both count on standby having reset the position. A
// multi-hit attack ignores the slots and uses y 0.
void NpcModel::gotoAttackPos(const Value& attack, int32_t targetSlot, bool multiHit) {
  if (!m_body) return;
  const std::string pos = platform::getString(attack, "posType");
  const std::string label = platform::getString(attack, "animation");
  if (pos == BattleVars::Position_START) {
    m_body->setX(0);
    m_body->setY(0);
    applyBattleOffset(label);
    return;
  }
  static const std::pair<std::string_view, double> xs[] = {
    { "melee_1", -470 }, { "melee_2", -420 }, { "melee_3", -370 },
    { "range_1", -220 }, { "range_2", -120 }, { "range_3", 20 },
  };
  double x = m_body->x();
  for (const auto& [name, value] : xs)
    if (pos == name) x = value;
  // The two steps add up: slot 1 striking target slot 2 with melee_1 stands at -470 - 130 - 130 =
  // -730, and its y moves by 160.
  if (player_number > 0 && !multiHit) x -= 130;
  if (targetSlot > 0 && !multiHit) x -= 130;
  double y = m_body->y();
  static const struct {
    int own, target;
    double dy;
  } shifts[] = { { 1, 0, 80 }, { 2, 0, -80 }, { 0, 1, -80 }, { 0, 2, 80 }, { 1, 2, 160 }, { 2, 1, -160 } };
  for (const auto& s : shifts)
    if (s.own == player_number && s.target == targetSlot) y += s.dy;
  if (multiHit) y = 0;
  m_body->setX(x);
  m_body->setY(y);
  applyBattleOffset(label);
}

// --- buff retargeting -------------------------------------------------------------------------------------------

NpcModel::Trim NpcModel::buffFxTrim(std::string_view identifier) {
  if (identifier == "npc_3") return { -17, 75, true };
  if (identifier == "npc_5") return { -17, 129, true };
  if (identifier == "npc_6") return { 0, -60, true };
  return {};
}

// Switches the per-frame repositioning of effect children on or off. Repeating the current state
// does nothing, so at most one listener is attached. Switching off needs m_body, so it has to
// happen before the body is released.
void NpcModel::setBuffRetarget(bool on) {
  if (on == m_retarget || !m_body) return;
  m_retarget = on;
  if (!on) {
    m_body->removeEventListener(m_retargetListener);
    m_retargetListener = 0;
    return;
  }
  // Remembered heights belong to one attack; the next one measures its children afresh.
  m_rememberedY.clear();
  std::weak_ptr<Combatant> weak = weak_from_this();
  m_retargetListener =
      m_body->addEventListener(platform::display::Event::ENTER_FRAME, [weak](platform::display::Event&) {
        if (auto self = std::static_pointer_cast<NpcModel>(weak.lock()); self && !self->m_destroyed)
          self->retargetBuffFx();
      });
}

// Runs on every frame while retargeting is on and shifts the body's effect children over the
// master's unit. The aim is worked out in stage coordinates, then converted into the body's own.
void NpcModel::retargetBuffFx() {
  auto b = battle();
  auto* stage = m_body ? m_body->stage() : nullptr;
  if (!stage || !b || !b->master_model) return;
  const auto& master = b->master_model;
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(b->getObjectHolder(
      master->isPet() ? master->getPlayerTeam() + "_pet" : master->getPlayerTeam(), master->getPlayerNumber()));
  if (!holder) return;
  platform::display::DisplayObjectPtr aim = holder->getChildByName("charMc");
  if (!aim) aim = holder;
  const auto aimBounds = aim->getBounds(stage);
  const Trim trim = buffFxTrim(player_identification);
  // An aim with nothing drawn has no usable centre, so the holder's origin stands in for it.
  const double wanted =
      (aimBounds.width > 0 ? aimBounds.x + aimBounds.width / 2 : holder->localToGlobal({ 0, 0 }).x) + trim.x;
  const auto origin = m_body->localToGlobal({ 0, 0 });
  // Stage distance covered by one local unit, sign included, so scaling and mirroring are both
  // undone by the division. With sx = -2, an effect centred at 300 and wanted at 500 moves by 200
  // / -2 = -100 in local x.
  const double sx = m_body->localToGlobal({ 1, 0 }).x - origin.x;
  const double sy = m_body->localToGlobal({ 0, 1 }).y - origin.y;
  for (const auto& child : m_body->children()) {
    const std::string& name = child->name();
    if (name.rfind("effect", 0) != 0 || name.find("Mc", 1) == std::string::npos) continue;
    const auto bounds = child->getBounds(stage);
    // A child with no width on this frame has no centre to align, so it is left alone until it
    // shows something.
    if (!(bounds.width > 0)) continue;
    if (sx != 0) child->setX(child->x() + (wanted - (bounds.x + bounds.width / 2)) / sx);
    if (trim.hasY) {
      // The first y seen is kept and the trim is applied to that, not to the current y; otherwise
      // the child would climb or sink a little more on every frame.
      auto [it, fresh] = m_rememberedY.try_emplace(name, child->y());
      (void)fresh;
      if (sy != 0) child->setY(it->second + trim.y / sy);
    }
  }
}

void NpcModel::attackHit() {
  if (auto b = battle(); b && !b->destroyed()) b->hitEnemyNpc();
}

void NpcModel::attackFinish() {
  // Both the closing frame and the watchdog can arrive here. The flag lets the first one through,
  // so npcAttacked is reported once per attack.
  if (m_attackFinished) return;
  m_attackFinished = true;
  setBuffRetarget(false);
  // The body is put back in place before the battle is told, since npcAttacked may lead straight
  // into further turns.
  standByFrameEnd();
  if (auto b = battle(); b && !b->destroyed()) b->npcAttacked();
}

void NpcModel::deadFrame() {
  // Holds the body one frame before the end: frame 39 of 40, and frame 1 for a movie of a single
  // frame.
  if (m_body) m_body->gotoAndStop(std::max(1, m_body->totalFrames() - 1));
}

// --- cooldown effects -------------------------------------------------------------------------------------------

void NpcModel::showText(std::string_view text) {
  if (auto b = battle(); b && !b->destroyed())
    b->floatingTexts().showEffectInfo(player_team, player_number, text, false);
}

void NpcModel::viceRapidCooldown(int32_t turns, std::string_view text) {
  attackCounters::delayAllButFirst(curr_skill_cooldowns, turns);
  showText(text);
}

void NpcModel::randomOblivion(int32_t turns, std::string_view text, int32_t tries) {
  // With no counters there is nothing to delay, and the floating text is left out as well.
  if (curr_skill_cooldowns.empty()) return;
  attackCounters::delayRandomReady(curr_skill_cooldowns, turns, tries);
  showText(text);
}

// --- teardown ---------------------------------------------------------------------------------------------------

void NpcModel::destroy() {
  // Teardown can be asked for more than once; only the first call acts. The order matters: the
  // listener, the children and the frame scripts are all reached through m_body, so it is released
  // after them, and the base class is torn down last.
  if (m_destroyed) return;
  setBuffRetarget(false);
  m_destroyed = true;
  m_load.reset();
  auto b = battle();
  if (b && m_watchdog) b->clearTimeout(m_watchdog);
  m_watchdog = 0;
  if (m_body && b) {
    if (m_body->parent() == m_bodySlot.get()) m_bodySlot->removeChild(m_body.get());
    GF::removeAllChild(m_bodySlot.get());
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(b->getObjectHolder(player_team, player_number)))
      if (auto skills = holder->getChildByName("skillMc")) GF::removeAllChild(skills.get());
  }
  clearFrameScript();
  if (object_head) GF::removeAllChild(object_head.get());
  if (m_body) GF::removeAllChild(m_body.get());
  m_body = nullptr;
  attack_result = {};
  npc_info = nullptr;
  curr_skill_cooldowns.clear();
  Combatant::destroy();
}

}  // namespace dw
