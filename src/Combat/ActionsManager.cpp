// The action bar's life outside the skills: construction, the basic buttons (weapon, dodge, charge, run), the two
// rows, showing and hiding the bar, and the teardown. The loading chain is in ActionsManagerLoad.cpp, the use of
// skills in ActionsManagerUse.cpp.
#include "Combat/ActionsManager.h"

#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleTooltip.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Combat/SkillHandler.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/tween/Tweener.h"
#include "shell/Screen.h"
#include "shell/main.h"

namespace dw {

namespace {

// The run confirmation: the question is the art's own.
constexpr std::string_view RUN_CONFIRMATION = "Popups.Confirmation";
// Both buttons are marked required because onRun looks them up by these names to attach its
// handlers.
constexpr Screen::Part RUN_CONFIRMATION_PARTS[] = {
  { "btn_confirm", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(RUN_CONFIRMATION, RUN_CONFIRMATION_PARTS);

class RunConfirmation : public Screen {
 public:
  explicit RunConfirmation(main& shell) : Screen(shell, RUN_CONFIRMATION, RUN_CONFIRMATION_PARTS) {}
};

}  // namespace

ActionsManager::ActionsManager(std::string team, int32_t slot, const std::shared_ptr<Combatant>& unit)
    : player_team(std::move(team)), player_number(slot), player_model(unit) {}

// The stage can outlive this object, so the keyboard listener is taken off it here. The stage is
// held weakly and may already be gone, in which case there is nothing to remove.
ActionsManager::~ActionsManager() {
  if (!keyboard_enabled) return;
  if (auto stage = keyboard_stage.lock()) stage->removeEventListener(keyboard_listener);
}

// --- small helpers ------------------------------------------------------------------------------------------------

std::shared_ptr<Battle> ActionsManager::battle() const {
  // The bar's own battle comes first, and the manager's current one serves only when that has
  // expired. An own battle that is destroyed but still in memory gives null, not the fallback, so
  // callers need only test for null.
  auto b = m_battle.lock();
  if (!b) b = BattleManager::getBattle();
  return b && !b->destroyed() ? b : nullptr;
}

// Gives null when there is no bar, when the bar is no container, or when the part is missing or no
// container itself. Callers rely on this to skip whatever a bar's art lacks.
std::shared_ptr<DisplayObjectContainer> ActionsManager::barPart(std::string_view name) const {
  auto bar = platform::display::displayCast<DisplayObjectContainer>(action_bar);
  if (!bar) return nullptr;
  return platform::display::displayCast<DisplayObjectContainer>(bar->getChildByName(name));
}

ActionsManager::DisplayObjectPtr ActionsManager::screenPart(std::string_view name) const {
  auto b = battle();
  if (!b) return nullptr;
  return b->part(name);
}

// Online, only the local slot of the player team answers to this client, and the teammate setting
// is not consulted. Offline, that setting opens every slot of the team.
bool ActionsManager::isControllable() const {
  if (player_team != "player") return false;
  if (BattleVars::IS_ONLINE_PVE) return player_number == BattleVars::IS_ONLINE_SLOT;
  return player_number == BattleVars::localPlayerSlot() || Character::teammate_controllable;
}

// A missing unit or effects manager counts as not having the effect, so the checks built on this
// allow the action in that case.
bool ActionsManager::unitHas(std::string_view effect) const {
  auto unit = playerModel();
  return unit && unit->effects_manager && unit->effects_manager->hadEffect(effect);
}

bool ActionsManager::unitUnderChaos() const {
  auto unit = playerModel();
  return unit && unit->IS_CHAOS;
}

void ActionsManager::stopTurnTimer() { BattleTimer::stopTurnTimer(); }

void ActionsManager::message(std::string_view text) { BattleManager::showMessage(text); }

void ActionsManager::sendSubmitAction(std::string_view type, std::string_view skillId, int32_t target) {
  // Only the bar of the local slot reports its actions. Bars of other slots run through the same
  // handlers here but send nothing.
  if (!BattleVars::IS_ONLINE_PVE || player_number != BattleVars::IS_ONLINE_SLOT || !Battle::coopSend) return;
  Battle::coopSend({ { "action", "pveManager" },
                     { "function", "submitAction" },
                     { "actionType", std::string(type) },
                     { "skillId", std::string(skillId) },
                     { "target", target } });
}

int32_t ActionsManager::getTarget() const {
  return player_team == "player" ? BattleVars::PLAYER_TARGET : BattleVars::ENEMY_TARGET;
}

std::string ActionsManager::getEnemyTeam() const { return player_team == "player" ? "enemy" : "player"; }

void ActionsManager::reloadInfo() {
  if (auto unit = playerModel()) unit->reloadInfo();
}

// --- showing and hiding -------------------------------------------------------------------------------------------

void ActionsManager::setActionBarVisible(bool visible) {
  // The gear is hidden whether the bar is being shown or hidden.
  if (auto gear = screenPart("btn_UI_Gear")) gear->setVisible(false);
  // The bar follows the flag only when the battle screen has this button; without it, the bar's
  // visibility is left as it was.
  if (auto sage = screenPart("char_hpcp.btn_activate_senjutsu")) {
    sage->setVisible(visible);
    if (action_bar) action_bar->setVisible(visible);
  }
  // Hiding the bar also switches its keys off. Showing it does not switch them on again here.
  if (!visible) disableKeyboardShortcuts();
}

// --- rows ---------------------------------------------------------------------------------------------------------

bool ActionsManager::isSenjutsuRowOpen() const {
  // No flag is kept for the open row: it is read from whether the first jutsu slot is hidden. Code
  // that hides skill_0 for another reason would therefore make the senjutsu row count as open.
  auto first = barPart("skill_0");
  return first && !first->visible();
}

void ActionsManager::hideSenjutsu() {
  if (!action_bar) return;
  // The row's buttons stand only on the bar of a character in sage mode: the set-up hides both for the others, and
  // going back to the jutsu row must not offer a character without sage mode the button that opens a row it lacks.
  auto open = barPart("btn_senjutsu"), back = barPart("btn_ninjutsu");
  const bool offered = (open && open->visible()) || (back && back->visible());
  if (open) open->setVisible(offered);
  if (back) back->setVisible(false);
  for (int i = 0; i < JUTSU_SLOTS; ++i) {
    if (auto s = barPart(numbered("senjutsu_", i))) {
      // A turn started by showSenjutsu may still be running and would go on writing the scale
      // after it is set to 1 below, so it is stopped first.
      if (auto* tweens = platform::Tweener::shared()) tweens->killTweensOf(s.get());
      s->setScaleX(1);
      s->setVisible(false);
    }
    if (auto j = barPart(numbered("skill_", i))) j->setVisible(true);
  }
}

void ActionsManager::showSenjutsu() {
  if (!action_bar) return;
  if (auto b = barPart("btn_senjutsu")) b->setVisible(false);
  if (auto b = barPart("btn_ninjutsu")) b->setVisible(true);
  if (auto transition = screenPart("senjutsuTransition")) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(transition);
    if (clip && Character::senjutsu_animation) clip->gotoAndPlay(2);
    // The transition is raised above its siblings even when its animation is switched off.
    if (auto* parent = transition->parent()) parent->setChildIndex(transition.get(), parent->numChildren() - 1);
  }
  for (int i = 0; i < JUTSU_SLOTS; ++i) {
    if (auto j = barPart(numbered("skill_", i))) j->setVisible(false);
    auto s = barPart(numbered("senjutsu_", i));
    if (!s) continue;
    s->setVisible(true);
    // Turned about its vertical axis: the horizontal scale follows the cosine of the angle, 180 degrees to 0.
    s->setScaleX(-1);
    if (auto* tweens = platform::Tweener::shared()) {
      tweens->killTweensOf(s.get());
      std::weak_ptr<DisplayObject> weak = s;
      // The getter and the setter outlive this call, so they share the angle on the heap. The
      // setter turns it into a scale: 180 gives -1, 90 gives 0, 60 gives 0.5 and 0 gives 1.
      auto angle = std::make_shared<double>(180);
      platform::TweenOptions options;
      options.target = s.get();
      options.owner = s;
      tweens->to(1.0,
                 { { "rotationY", [angle] { return *angle; },
                     [angle, weak](double v) {
                       *angle = v;
                       if (auto slot = weak.lock()) slot->setScaleX(std::cos(v * M_PI / 180));
                     },
                     0 } },
                 options);
    } else {
      // Without a tweener nothing would bring the slot back from -1, and it would stay mirrored.
      s->setScaleX(1);
    }
  }
}

void ActionsManager::toggleSenjutsu(const Click*) {
  // When senjutsu_1 is missing, this goes to showSenjutsu, which returns at once if there is no
  // bar.
  auto second = barPart("senjutsu_1");
  if (second && second->visible())
    hideSenjutsu();
  else
    showSenjutsu();
}

// --- basic actions ------------------------------------------------------------------------------------------------

void ActionsManager::addClick(const DisplayObjectPtr& target, std::function<void(const Click&)> onClick) {
  // Null is accepted, so the result of a part look-up can be passed straight in.
  if (!target) return;
  // The callers' lambdas hold a bare this. They may do so because the listener runs them only
  // while it has locked the manager and the manager is not marked destroyed. Registering such a
  // lambda by another route would lose that guard.
  std::weak_ptr<ActionsManager> weak = weakSelf();
  if (auto* button = dynamic_cast<platform::display::Sprite*>(target.get())) button->setButtonMode(true);
  m_events.addListener(target, EventHandler::CLICK, [weak, onClick = std::move(onClick)](Click& event) {
    if (auto self = weak.lock(); self && !self->m_destroyed) onClick(event);
  });
}

void ActionsManager::addTooltipHover(const DisplayObjectPtr& slot) {
  if (!slot) return;
  // The slot is held weakly, so that a listener attached to it does not keep it alive.
  std::weak_ptr<DisplayObject> weakSlot = slot;
  m_events.addListener(slot, platform::display::MouseEvent::ROLL_OVER, [weakSlot](platform::display::Event&) {
    if (auto s = weakSlot.lock()) BattleTooltip::showTooltip(*s);
  });
  m_events.addListener(slot, platform::display::MouseEvent::ROLL_OUT,
                       [](platform::display::Event&) { BattleTooltip::hideTooltip(); });
}

void ActionsManager::addButtonListeners() {
  // The handlers receive the address of the click, while calls by code pass null. That difference
  // decides whether a refusal shows a message or falls back to another action, and whether the
  // handler stops the turn timer.
  addClick(barPart("btnAttack"), [this](const Click& c) { onWeaponAttack(&c); });
  addClick(barPart("btnDodge"), [this](const Click& c) { onDodgeTurn(&c); });
  addClick(barPart("btnCharge"), [this](const Click& c) { onChargeUsed(&c); });
  if (auto run = barPart("btnRun")) addClick(run, [this](const Click& c) { onRun(&c); });
}

bool ActionsManager::isAbleToUseWeaponAttack() const {
  return !unitHas("barrier") && !unitHas("dismantle") && !unitHas("pet_dismantle");
}

bool ActionsManager::isAbleToUseCharge() const {
  return !unitHas("charge_disable") && !unitHas("pet_charge_disable") && !unitHas("meridian_seal") &&
         !unitHas("domain_expansion");
}

// A refused click shows a message and leaves the turn open. A refused call by code tries a charge
// with both flags set, and if that is refused too, the turn ends as a dodge. The fallback flag
// marks a call that already comes from the other action's refusal, so the two cannot call each
// other for ever.
void ActionsManager::onWeaponAttack(const Click* click, bool forced, bool fallback) {
  if (!isAbleToUseWeaponAttack()) {
    if (fallback)
      onDodgeTurn();
    else if (forced || !isClick(click))
      onChargeUsed(nullptr, true, true);
    else
      message("You can not attack with weapon.");
    return;
  }
  // handleChaos may come back to this method, but with a null click, so this branch is not taken a
  // second time.
  if (isClick(click) && unitUnderChaos()) {
    handleChaos();
    return;
  }
  // Only a click stops the timer and closes the senjutsu row here; handleChaos stops the timer
  // itself before calling.
  if (isClick(click)) {
    stopTurnTimer();
    hideSenjutsu();
  }
  sendSubmitAction("weapon", "", getTarget());
  if (auto unit = playerModel()) unit->attackWithWeapon();
  setActionBarVisible(false);
  advanceTutorial("weapon");
}

// The end of the fallback chain: it has no check that could refuse, so a forced turn always comes
// to an end here.
void ActionsManager::onDodgeTurn(const Click* click) {
  if (isClick(click)) {
    stopTurnTimer();
    hideSenjutsu();
  }
  sendSubmitAction("dodge", "", 0);
  BattleManager::startRun();
  setActionBarVisible(false);
}

void ActionsManager::onChargeUsed(const Click* click, bool forced, bool fallback) {
  // A refused click leaves the turn open, so its timer keeps running: the timer stops only once the charge goes
  // ahead.
  if (!isAbleToUseCharge()) {
    // The order of these tests matters, since a call from a refused weapon attack carries both
    // flags and must end in a dodge. For example, a chaos charge under meridian_seal tries the
    // weapon, and with barrier active as well it ends here as a dodge. An unforced call by code
    // dodges without trying the weapon.
    if (fallback)
      onDodgeTurn();
    else if (forced)
      onWeaponAttack(nullptr, true, true);
    else if (isClick(click))
      message("You can not charge.");
    else
      onDodgeTurn();
    return;
  }
  if (isClick(click)) {
    auto button = barPart("btnCharge");
    // The property look-up gives a pointer, null when the button has no such property. Only an
    // explicit false refuses the click; a missing button or property counts as enabled.
    const bool* enabled = button ? button->property<bool>("enabled") : nullptr;
    if (enabled && !*enabled) {
      if (unitUnderChaos())
        handleChaos();
      else
        message("You can not charge.");
      return;
    }
    stopTurnTimer();
    hideSenjutsu();
  }
  setActionBarVisible(false);
  sendSubmitAction("charge", "", 0);
  if (auto unit = playerModel()) unit->chargePlayer();
  advanceTutorial("charge");
}

void ActionsManager::handleChaos() {
  // A draw of 0.3 gives 0 and a weapon attack; 0.7 gives 1 and a charge. Both are forced, so an
  // action that is barred falls back to the other.
  const int r = static_cast<int>(std::floor(BattleVars::random() * 2));
  // The handlers get no click and so would leave the timer running; it has to be stopped here.
  stopTurnTimer();
  if (r == 0)
    onWeaponAttack(nullptr, true);
  else
    onChargeUsed(nullptr, true);
}

// Being forced, this still ends the turn when the weapon is barred, by a charge or else a dodge.
void ActionsManager::handleTease() { onWeaponAttack(nullptr, true); }

void ActionsManager::advanceTutorial(std::string_view step) {
  if (!BattleVars::IS_TUTORIAL) return;
  if (auto b = battle()) b->advanceTutorialStep(step);
}

// --- running away -------------------------------------------------------------------------------------------------

void ActionsManager::onRun(const Click*) {
  auto b = battle();
  auto shell = BattleManager::getMain();
  if (!b || !shell) return;
  // A popup still open from an earlier press is closed first, so that confirmations do not pile
  // up.
  onRunClose();
  auto popup = std::make_shared<RunConfirmation>(*shell);
  b->addChild(popup);
  confirmation_mc = popup;
  addClick(popup->part("btn_confirm"), [this](const Click&) { onRunConfirm(); });
  addClick(popup->part("btn_close"), [this](const Click&) { onRunClose(); });
}

void ActionsManager::onRunClose() {
  if (!confirmation_mc) return;
  // The member is emptied before destroy runs, so a call coming back here finds nothing to close.
  // The local pointer keeps the popup alive until destroy has returned, even when the popup's own
  // button led here.
  auto popup = std::move(confirmation_mc);
  confirmation_mc = nullptr;
  popup->destroy();
}

void ActionsManager::playRunAnimation() {
  auto b = battle();
  if (!b) return;
  for (const auto& unit : b->character_team_players)
    if (unit && !unit->isDead()) unit->playRun();
}

void ActionsManager::onRunConfirm() {
  BattleVars::MATCH_RUNNING = false;
  playRunAnimation();
  onRunClose();
  stopTurnTimer();
  // Online, the run is only reported as a lost battle; neither endBattle nor the rewards are
  // called from here.
  if (BattleVars::IS_ONLINE_PVE) {
    if (Battle::coopSend)
      Battle::coopSend({ { "action", "pveManager" },
                         { "function", "battleEnd" },
                         { "data", Value { { "won", false }, { "reason", "run" } } } });
    return;
  }
  // This mode ends through the battle itself, as a loss, and must return before the game modes are
  // reset and the rewards called below.
  if (BattleManager::BATTLE_VARS && BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::SHADOWWAR_MATCH) {
    if (auto b = battle()) b->endBattle(false);
    return;
  }
  if (auto b = battle()) b->resetGameModes();
  if (auto shell = BattleManager::getMain()) shell->battleRewards("0", "0", "Run", false);
}

// --- computer control ---------------------------------------------------------------------------------------------

bool ActionsManager::shouldAiUseClassSkill() const {
  auto unit = playerModel();
  if (!can_use_class_skill || !class_skill || !unit) return false;
  // This skill is worth using only while a debuff with time left is on the unit; an entry with
  // duration 0 does not count.
  if (class_skill_id == "skill_4001") {
    if (!unit->effects_manager) return false;
    for (const auto& debuff : unit->effects_manager->debuffs())
      if (debuff && platform::getNumber(*debuff, "duration") > 0) return true;
    return false;
  }
  if (class_skill_id == "skill_4000") {
    if (!unit->health_manager) return false;
    // Multiplying both sides avoids a division that would drop the fraction, and 64 bits keep the
    // products from overflowing. If the bound were 40, 399 of 1000 would pass (39900 < 40000) and
    // 400 would not.
    return static_cast<int64_t>(unit->health_manager->current_hp) * 100 <
           static_cast<int64_t>(unit->health_manager->max_hp) * AI_CLASS_HEAL_HP_PCT;
  }
  // Any other class skill is used whenever it is allowed.
  return true;
}

namespace {

// Computer control through the bar: the lists by index, the class skill and the basic actions, each as a call by
// code, so that the bar refuses silently and falls back where it would for a click.
class BarControls : public CharacterActions {
 public:
  // The bar is held weakly, so these controls may outlive it. Each call locks it anew, and once it
  // is gone the answers are 0, false or empty and the actions do nothing.
  explicit BarControls(std::weak_ptr<ActionsManager> bar) : m_bar(std::move(bar)) {}

  int32_t count(Group group) const override {
    auto bar = m_bar.lock();
    return bar ? static_cast<int32_t>(list(*bar, group).size()) : 0;
  }
  bool exists(Group group, int32_t index) const override { return handler(group, index) != nullptr; }
  std::string skillId(Group group, int32_t index) const override {
    auto h = handler(group, index);
    return h ? platform::getString(h->skill_info, "skill_id") : "";
  }
  int32_t cooldown(Group group, int32_t index) const override {
    auto h = handler(group, index);
    // A missing handler also reads as 0, so 0 alone does not mean a skill can be used; ready
    // checks for the handler as well.
    return h ? h->getCurrentCooldown() : 0;
  }
  bool ready(Group group, int32_t index) const override {
    auto h = handler(group, index);
    return h && h->getCurrentCooldown() == 0;
  }
  bool use(Group group, int32_t index, bool selfOnly) override {
    auto bar = m_bar.lock();
    if (!bar) return false;
    switch (group) {
      case Group::Skill: return bar->onUseSkill(index, selfOnly);
      case Group::Talent: return bar->useTalentSkill(index, selfOnly);
      case Group::Senjutsu: return bar->useSenjutsuSkill(index, selfOnly);
    }
    return false;
  }
  bool hasClassSkill() const override {
    auto bar = m_bar.lock();
    return bar && bar->class_skill;
  }
  std::string classSkillId() const override {
    auto bar = m_bar.lock();
    return bar ? bar->class_skill_id : "";
  }
  bool classSkillReady() const override {
    auto bar = m_bar.lock();
    return bar && bar->class_skill && bar->class_skill->getCurrentCooldown() == 0;
  }
  bool canUseClassSkill() const override {
    auto bar = m_bar.lock();
    return bar && bar->can_use_class_skill;
  }
  bool shouldAiUseClassSkill() const override {
    auto bar = m_bar.lock();
    return bar && bar->shouldAiUseClassSkill();
  }
  bool useClassSkill() override {
    auto bar = m_bar.lock();
    return bar && bar->onUseClassSkill();
  }
  void weaponAttack() override {
    // With no click and no flags, a barred weapon falls back to a charge and then a dodge, while a
    // barred charge below goes straight to the dodge.
    if (auto bar = m_bar.lock()) bar->onWeaponAttack();
  }
  void charge() override {
    if (auto bar = m_bar.lock()) bar->onChargeUsed();
  }
  void skipTurn() override {
    if (auto bar = m_bar.lock()) bar->onDodgeTurn();
  }
  void chaos() override {
    if (auto bar = m_bar.lock()) bar->handleChaos();
  }
  void tease() override {
    if (auto bar = m_bar.lock()) bar->handleTease();
  }

 private:
  // The reference points into the bar, so the caller must keep its locked pointer for as long as
  // it uses the list.
  static const std::vector<ActionsManager::HandlerPtr>& list(const ActionsManager& bar, Group group) {
    switch (group) {
      case Group::Talent: return bar.character_talent_skills_mc;
      case Group::Senjutsu: return bar.character_senjutsu_skills_mc;
      case Group::Skill: break;
    }
    return bar.character_skills_mc;
  }
  ActionsManager::HandlerPtr handler(Group group, int32_t index) const {
    auto bar = m_bar.lock();
    // A bar that is gone, a negative index and one past the end all give null, which is why the
    // look-ups above need no range check of their own.
    if (!bar || index < 0) return nullptr;
    const auto& handlers = list(*bar, group);
    return static_cast<size_t>(index) < handlers.size() ? handlers[static_cast<size_t>(index)] : nullptr;
  }

  std::weak_ptr<ActionsManager> m_bar;
};

}  // namespace

std::unique_ptr<CharacterActions> ActionsManager::computerControls() {
  // The manager must already be owned by a shared pointer. Otherwise the weak pointer is empty and
  // the controls behave as if the bar were gone.
  return std::make_unique<BarControls>(weak_from_this());
}

}  // namespace dw
