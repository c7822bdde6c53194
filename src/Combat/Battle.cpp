#include "Combat/Battle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Combat/ActionsManager.h"
#include "Combat/AgilityBarManager.h"
#include "Combat/BattleLoader.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleUnitLink.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/Effects.h"
#include "Combat/EffectsManager.h"
#include "Combat/EnemyModel.h"
#include "Combat/HealthDisplay.h"
#include "Combat/HealthManager.h"
#include "Combat/TurnTrace.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextMeasurer.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Battle::NAME, Battle);

using platform::display::Shape;

namespace {

// Whether a text is the given name: of a known length, so the compare is made in place instead of by a call.
template <size_t N>
bool isText(std::string_view text, const char (&name)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), name, N - 1) == 0;
}

// The side of a unit holder's team name, in the order "player", "enemy", "player_pet", "enemy_pet"; -1 for another
// name. Asked on every unit look-up: each name compared in place.
[[gnu::always_inline]] inline int holderSide(std::string_view team) {
  if (isText(team, "player")) return 0;
  if (isText(team, "enemy")) return 1;
  if (isText(team, "player_pet")) return 2;
  if (isText(team, "enemy_pet")) return 3;
  return -1;
}

std::string holderName(std::string_view team, int slot) {
  std::string prefix;
  if (team == "player")
    prefix = "charMc_";
  else if (team == "enemy")
    prefix = "enemyMc_";
  else if (team == "player_pet")
    prefix = "charPetMc_";
  else if (team == "enemy_pet")
    prefix = "enemyPetMc_";
  else
    return "";
  return prefix + std::to_string(slot);
}

void raiseToTop(DisplayObjectContainer* parent, const platform::display::DisplayObjectPtr& child) {
  if (!parent || !child || child->parent() != parent) return;
  parent->setChildIndex(child.get(), static_cast<int>(parent->numChildren()) - 1);
}

}  // namespace

constexpr Screen::Part PARTS[] = {
  { "charMc_0", Screen::Holder },
  { "charMc_1", Screen::Holder },
  { "charMc_2", Screen::Holder },
  { "enemyMc_0", Screen::Holder },
  { "enemyMc_1", Screen::Holder },
  { "enemyMc_2", Screen::Holder },
  { "charPetMc_0", Screen::Holder },
  { "charPetMc_1", Screen::Holder },
  { "charPetMc_2", Screen::Holder },
  { "enemyPetMc_0", Screen::Holder },
  { "enemyPetMc_1", Screen::Holder },
  { "enemyPetMc_2", Screen::Holder },
  { "enemyMc_0.targetArrow", Screen::Clip },
  { "enemyMc_1.targetArrow", Screen::Clip },
  { "enemyMc_2.targetArrow", Screen::Clip },
  { "scrollDisplayMc_0" },
  { "scrollDisplayMc_1" },
  { "scrollDisplayMc_2" },
  { "actionBar", Screen::Holder },
  { "actionBar1", Screen::Holder },
  { "actionBar2", Screen::Holder },
  { "actionBar.enemyMcInfo_0" },
  { "actionBar.enemyMcInfo_1" },
  { "actionBar.enemyMcInfo_2" },
  { "actionBar.btn_senjutsu" },
  { "actionBar.btn_ninjutsu" },
  { "atbBar", Screen::Holder },
  { "atbBar.holder", Screen::Holder },
  { "char_hpcp", Screen::Holder },
  { "char_hpcp.btn_activate_senjutsu" },
  { "char_hpcp.txt_sp" },
  { "char_hpcp.spBar" },
  { "char_hpcp.spBarBg" },
  { "char_hpcp.spIcon" },
  { "char_hpcp.black_bg" },
  { "atk_turnTimerTxt" },
  { "atk_turnTimerTxt.txt", Screen::Text },
  { "bgHolder", Screen::Holder },
  { "btn_UI_Gear" },
  { "btnOption" },
  { "btn_WorldChat" },
  { "btn_AutoBattle", Screen::Object, Screen::OPTIONAL },
  { "logo" },
  { "dh_hint" },
  { "dh_hint.captureBtn" },
  { "dh_hint.dragonIconMc", Screen::Clip },
  { "dh_hint.catchableTxt", Screen::Text },
  { "dh_hint.redHpBarMc" },
  { "dh_hint.greenHpBarMc" },
  { "sushiMc" },
  { "sushiMc.txt_hp", Screen::Text },
  { "sushiMc.txt_hp_prc", Screen::Text },
  { "sushiMc.btnClose" },
  { "totalDamageHint" },
  { "totalDamageHint.descTxt", Screen::Text },
  { "totalDamageHint.turnTxt", Screen::Text },
  { "totalDamageHint.dmgTxt", Screen::Text },
  { "senjutsuTransition" },
  { "teamMc" },
  { "teamTxt", Screen::Text },
  { "rekrut", Screen::Text },
  { "versionTxt", Screen::Text },
  { "woodFrame" },
};
DW_REGISTER_PARTS(Battle::NAME, PARTS);

Battle::Battle(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // Room for the art's parts and what their walks find: a battle's texts keep their walks without a heap block.
  for (KeptWalks* walks : { &m_walks, &m_walksNow }) {
    walks->parts.reserve(KEPT_WALKED_PARTS);
    walks->rects.reserve(KEPT_WALKED_RECTS);
  }
}

Battle::~Battle() = default;

std::weak_ptr<Battle> Battle::weakSelf() { return std::static_pointer_cast<Battle>(shared_from_this()); }

platform::Runtime& Battle::runtime() const { return shell().runtime(); }

// --- set-up -----------------------------------------------------------------------------------------------------

void Battle::linkUnits() {
  if (destroyed() || (m_unitLink && UnitBattle::current() == m_unitLink)) return;
  m_unitLink = std::make_shared<BattleUnitLink>(weakSelf());
  UnitBattle::setCurrent(m_unitLink);
}

void Battle::setupView() {
  linkUnits();
  registerSkillOperations();
  floatingTexts().init();
  BattleManager::loadBackground();
  BattleManager::hideEverything();
  BattleManager::loadPlayerTeam();
  BattleManager::playBgm();
}

void Battle::setupAgilityBar() {
  if (destroyed() || m_agilityBarSetUp) return;
  m_agilityBarSetUp = true;
  TurnTrace::begin();
  wire("logo", [this] { hideUI(); });
  wireControls();
  showTargetArrow();
  agility_bar_manager = std::make_shared<AgilityBarManager>();
  agility_bar_manager->start();
  primeEffectsTooltipButtons();
  primeEnemyIdleAnimations();
  primeCharacterPartCache();
  scheduleTimeout(CACHE_RETRY_MS, [this] { primeCharacterPartCache(); });
  EnemyModel::applyBattleLayers();
  EnemyModel::primeLowQualityForBattle();
  setupBattleEffectTooltips();
  if (BattleVars::IS_ONLINE_PVE) setupCoopChat();
}

bool Battle::isAutoBattleAllowedForMode(std::string_view mode) {
  return mode != BattleVars::ARENA_MATCH && mode != BattleVars::SHADOWWAR_MATCH && mode != BattleVars::CLAN_MATCH;
}

bool Battle::isAutoBattleAllowed() const {
  if (BattleVars::IS_ONLINE_PVE) return false;
  return isAutoBattleAllowedForMode(BattleManager::BATTLE_VARS ? BattleManager::BATTLE_VARS->BATTLE_MODE : "");
}

// --- units ------------------------------------------------------------------------------------------------------

Battle::DisplayObjectPtr Battle::getObjectHolder(std::string_view team, int slot) const {
  // The same names as holderName writes (none for another team), read from the kept ones.
  if (holderSide(team) < 0) return nullptr;
  std::string scratch;
  return part(HealthDisplay::unitHolderName(team, slot, scratch));
}

void Battle::placeUnit(std::string_view team, int slot, const UnitPtr& unit, const DisplayObjectPtr& body) {
  if (destroyed()) return;
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(getObjectHolder(team, slot));
  if (!holder) {
    Log::warning(this, "placeUnit", "no holder for " + std::string(team) + " " + std::to_string(slot));
    return;
  }
  if (auto old = holder->getChildByName("charMc")) holder->removeChild(old.get());
  DisplayObjectPtr placed = body ? body : std::make_shared<Sprite>();
  placed->setName("charMc");
  holder->addChildAt(placed, 0);
  holder->setVisible(true);
  m_holderUnits[holder->name()] = unit;
  ++m_holderUnitsVersion;
}

namespace {

// The holder slots of the four sides, named once at the first look-up.
template <class Slots>
[[gnu::noinline]] void nameHolderSlots(Slots& slots) {
  constexpr auto& TEAMS = UnitBattle::SIDES;
  constexpr int32_t SIZE = BattleVars::TEAM_SIZE;
  slots.resize(std::size(TEAMS) * SIZE);
  for (size_t s = 0; s < std::size(TEAMS); ++s)
    for (int32_t k = 0; k < SIZE; ++k) slots[s * SIZE + size_t(k)].name = holderName(TEAMS[s], k);
}

}  // namespace

// Asked on every unit look-up: kept small enough to be read in place.
inline Battle::HolderSlot* Battle::holderSlot(int side, int32_t slot) {
  constexpr int32_t SIZE = BattleVars::TEAM_SIZE;
  if (side < 0 || side >= static_cast<int>(std::size(UnitBattle::SIDES)) || slot < 0 || slot >= SIZE) return nullptr;
  if (m_holderSlots.empty()) nameHolderSlots(m_holderSlots);
  return &m_holderSlots[size_t(side) * SIZE + size_t(slot)];
}

inline Battle::HolderSlot* Battle::holderSlot(std::string_view team, int32_t slot) {
  return holderSlot(holderSide(team), slot);
}

namespace {

// A holder whose body was taken away no longer carries its unit. The body is put in at the bottom, where the
// first look finds it; any other order is searched.
bool carriesBody(const DisplayObjectContainer* holder) {
  if (!holder) return false;
  const auto& children = holder->children();
  return (!children.empty() && isText(children.front()->name(), "charMc")) || holder->getChildByName("charMc");
}

}  // namespace

// Asked for on every step of a hit: the holder's name and the holder itself are looked up once.
Battle::UnitPtr Battle::unitIn(HolderSlot& known) {
  if (known.unitsSeen != m_holderUnitsVersion) {
    auto it = m_holderUnits.find(std::string_view(known.name));
    known.unit = it == m_holderUnits.end() ? nullptr : &it->second;
    known.unitsSeen = m_holderUnitsVersion;
  }
  if (!known.unit) return nullptr;
  if (!known.found) {
    known.holder = dynamic_cast<DisplayObjectContainer*>(part(known.name).get());
    known.found = true;
  }
  return carriesBody(known.holder) ? *known.unit : nullptr;
}

Battle::UnitPtr Battle::getUnit(std::string_view team, int32_t slot) {
  if (HolderSlot* known = holderSlot(team, slot)) return unitIn(*known);
  // A name outside the four sides and their slots: looked up by its name at each call.
  const std::string name = holderName(team, slot);
  const auto it = m_holderUnits.find(std::string_view(name));
  if (it == m_holderUnits.end()) return nullptr;
  const auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(part(name));
  return carriesBody(holder.get()) ? it->second : nullptr;
}

Battle::UnitPtr Battle::getUnitOnSide(int side, int32_t slot) {
  if (HolderSlot* known = holderSlot(side, slot)) return unitIn(*known);
  // A slot outside the side (or a side outside the four) is looked up by its name, as getUnit does.
  const bool named = side >= 0 && side < static_cast<int>(std::size(UnitBattle::SIDES));
  return getUnit(named ? UnitBattle::SIDES[side] : std::string_view(), slot);
}

void Battle::unitLoadFailed(const std::string& identifier, std::string_view why) {
  abortLoad("The battle could not be loaded: " + identifier + " " + std::string(why) + ".");
}

void Battle::abortLoad(std::string_view notice) {
  if (destroyed() || m_loadAborted) return;
  m_loadAborted = true;
  TurnTrace::fail("LOAD", "battle load", notice);
  Log::warning(this, "abortLoad", std::string(notice));
  BattleVars::MATCH_RUNNING = false;
  BattleManager::loading(false);
  // The notice goes up once the village is back: entering the village empties the screen host.
  scheduleTimeout(0, [this, text = std::string(notice)] {
    main& m = shell();
    runAfterAbort();
    m.getNotice(text);
  });
}

void Battle::runAfterAbort() {
  main& m = shell();
  auto self = shared_from_this();
  if (m.combat == self) m.combat = nullptr;
  const bool tutorial = BattleVars::IS_TUTORIAL;
  destroy();
  if (tutorial) {
    // A tutorial that cannot be fought leaves the new character in the village; the tutorial stays due for the
    // next entry instead of starting over at once.
    BattleVars::IS_TUTORIAL = false;
    m.loadPanel("Panels.Village");
    m.loadPanel("Panels.HUD");
    return;
  }
  m.loadVillageAndHUD();
}

// --- timers -----------------------------------------------------------------------------------------------------

namespace {
// The battle's word on one of its timeouts when it comes due: none on a destroyed screen; otherwise the timeout
// leaves the pending list and runs.
bool admitTimeout(const void* battle, platform::TimerId id) {
  auto& self = *const_cast<Battle*>(static_cast<const Battle*>(battle));
  if (self.destroyed()) return false;
  std::erase(self.pendingTimeouts, id);
  return true;
}
}  // namespace

platform::TimerId Battle::scheduleTimeout(int64_t delayMs, std::function<void()> callback) {
  if (destroyed()) return 0;
  // The runtime holds the battle for the call, so the callback needs no wrapper of its own.
  const platform::TimerId id =
      runtime().setTimeout(delayMs, std::move(callback), platform::TimerGuard { weakSelf(), &admitTimeout });
  pendingTimeouts.push_back(id);
  return id;
}

platform::TimerId Battle::scheduleTimeout(int64_t delayMs, std::function<void()> callback, platform::TimerGuard owner) {
  if (destroyed()) return 0;
  const platform::TimerId id = runtime().setTimeout(
      delayMs, std::move(callback), platform::TimerGuard { weakSelf(), &admitTimeout }, std::move(owner));
  pendingTimeouts.push_back(id);
  return id;
}

void Battle::clearTimeout(platform::TimerId id) {
  if (!id) return;
  runtime().clearTimer(id);
  std::erase(pendingTimeouts, id);
}

// --- teardown ---------------------------------------------------------------------------------------------------

void Battle::teardown() {
  TurnTrace::end();
  teardownSkillCast();
  // Skill clips still playing in a holder stop where they are, silent.
  for (std::string_view team : { "player", "enemy", "player_pet", "enemy_pet" })
    for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot)
      if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(getObjectHolder(team, slot)))
        if (auto skill = holder->getChildByName("skillMc")) GF::freezeArt(skill.get());
  for (platform::TimerId id : pendingTimeouts) runtime().clearTimer(id);
  pendingTimeouts.clear();
  closeScreensOverBattle();
  // A clan result's transition clip plays on to its end alone.
  animationRemoved();
  removeTutorialTooltip();
  EffectTooltipView::hide();
  clearBattleEffectTooltips();
  try {
    shell().restoreLoaderChildrenAfterBattle();
  } catch (const std::exception& e) {
    Log::warning(this, "teardown", std::string("showing the hidden screens again: ") + e.what());
  }
  if (m_texts) m_texts->destroy();
  if (agility_bar_manager) agility_bar_manager->destroy();
  agility_bar_manager = nullptr;
  clearDebugTargetBox();
  clearDebugTargetAnchor();
  if (coopChat) coopChat->removeFromParent();
  coopChat = nullptr;
  coopChatIn = coopChatOut = nullptr;
  coopChatLog.clear();
  for (auto* side : { &character_team_players, &enemy_team_players })
    for (const UnitPtr& unit : *side)
      if (unit) unit->destroy();
  character_team_players.clear();
  enemy_team_players.clear();
  m_holderUnits.clear();
  ++m_holderUnitsVersion;
  attacker_model = defender_model = master_model = _blockHolder = nullptr;
  attacker_models.clear();
  defender_models.clear();
  reset_new_amount_objects.clear();
  deathTrigger.reset();
  // The follow-ups' movies and clips kept since the load go with the battle, not with the object.
  kept_follow_up_movies.clear();
  if (m_unitLink && UnitBattle::current() == m_unitLink) UnitBattle::setCurrent(nullptr);
  m_unitLink = nullptr;
  BattleTimer::destroy();
  if (BattleManager::getBattle().get() == this) BattleManager::destroyCombat();
}

// --- debug drawing aids -----------------------------------------------------------------------------------------

void Battle::showDebugTargetBox(const DisplayObjectPtr& clip) {
  clearDebugTargetBox();
  if (!clip) return;
  const auto bounds = clip->getBounds(this);
  auto box = std::make_shared<Shape>();
  box->setName(DEBUG_TARGET_BOX_NAME);
  box->setMouseEnabled(false);
  box->graphics().lineStyle(3, 0x00FF00, 1);
  box->graphics().drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
  addChild(box);
}

void Battle::clearDebugTargetBox() {
  if (auto box = getChildByName(DEBUG_TARGET_BOX_NAME)) box->removeFromParent();
}

void Battle::showDebugTargetAnchor(double x, double y) {
  clearDebugTargetAnchor();
  auto dot = std::make_shared<Shape>();
  dot->setName(DEBUG_TARGET_ANCHOR_NAME);
  dot->setMouseEnabled(false);
  dot->graphics().beginFill(0x00FF00, 1);
  dot->graphics().drawCircle(x, y, 8);
  dot->graphics().endFill();
  addChild(dot);
}

void Battle::clearDebugTargetAnchor() {
  if (auto dot = getChildByName(DEBUG_TARGET_ANCHOR_NAME)) dot->removeFromParent();
}

// --- target arrows ----------------------------------------------------------------------------------------------

namespace {

// The arrow parts of the enemy holders, as the parts table declares them.
constexpr std::string_view TARGET_ARROWS[] = { "enemyMc_0.targetArrow", "enemyMc_1.targetArrow",
                                               "enemyMc_2.targetArrow" };
static_assert(std::size(TARGET_ARROWS) == BattleVars::TEAM_SIZE);

std::shared_ptr<MovieClip> targetArrow(const Battle& battle, int slot) {
  if (slot >= 0 && slot < BattleVars::TEAM_SIZE)
    return battle.part<MovieClip>(TARGET_ARROWS[static_cast<size_t>(slot)]);
  return battle.part<MovieClip>(holderName("enemy", slot) + ".targetArrow");
}

}  // namespace

void Battle::showTargetArrow(int slot) {
  const int target = slot < 0 ? BattleVars::PLAYER_TARGET : slot;
  if (target < 0) return;
  auto holder = getObjectHolder("enemy", target);
  if (!holder) return;
  if (auto arrow = targetArrow(*this, target)) arrow->gotoAndPlay("show");
  if (auto* parent = holder->parent(); parent && parent->numChildren() >= 2) {
    parent->setChildIndex(holder.get(), static_cast<int>(parent->numChildren()) - 2);
    EnemyModel::applyBattleLayers();
  }
}

void Battle::resetTargetArrows() {
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i)
    if (auto arrow = targetArrow(*this, i)) arrow->gotoAndStop("idle");
}

void Battle::targetEnemy(int32_t slot) {
  BattleVars::PLAYER_TARGET = slot;
  BattleVars::MASTER_PLAYER_TARGET = slot;
  resetTargetArrows();
  showTargetArrow(slot);
}

void Battle::showEffectInfo(std::string_view team, int slot, const std::string& text) {
  floatingTexts().showEffectInfo(std::string(team), slot, text);
}

// --- floating texts ---------------------------------------------------------------------------------------------

FloatingTexts& Battle::floatingTexts() {
  if (!m_texts) m_texts = FloatingTexts::create(std::static_pointer_cast<Battle>(shared_from_this()), &runtime());
  return *m_texts;
}

std::string Battle::attackerType() const { return BattleVars::ATTACKER_TYPE; }

Battle::DisplayObjectPtr Battle::makeTextClip(std::string_view className) { return shell().makeArt(className); }

platform::display::DisplayObjectContainer* Battle::textLayer() {
  if (!m_textLayer) {
    m_textLayer = std::make_shared<platform::display::Sprite>();
    m_textLayer->setName("floatingTexts");
    m_textLayer->setMouseEnabled(false);
    m_textLayer->setMouseChildren(false);
  }
  // Right above the art: the units' bodies, which the screen raises in turn as they act, stay under the texts, and
  // what the screen adds later over its art stays over them.
  if (m_textLayer->parent() != this) {
    const Art& own = art();
    addChildAt(m_textLayer, own && own->parent() == this ? getChildIndex(own.get()) + 1 : numChildren());
  }
  return m_textLayer.get();
}

namespace {

// The interface a rising text keeps clear of while shown, each part whole.
// The interface a rising text keeps clear of, each part whole: the parts that come and go with the turns wherever
// they stand, shown or not (a text rises on into the next turn), the others while shown.
constexpr std::string_view TURN_INTERFACE[] = { "char_hpcp",  "atbBar",        "atk_turnTimerTxt", "btn_UI_Gear",
                                                "btnOption",  "btn_WorldChat", "btn_AutoBattle",   "actionBar",
                                                "actionBar1", "actionBar2" };
constexpr std::string_view SHOWN_INTERFACE[] = { "teamMc", "dh_hint", "sushiMc", "totalDamageHint" };
static_assert(std::size(TURN_INTERFACE) + std::size(SHOWN_INTERFACE) + 1 <= Battle::KEPT_INTERFACE_PARTS,
              "each part and the chat box keep their bounds");

bool shown(const DisplayObject& object) { return object.visible() && object.alpha() >= 0.05; }

// "btn..." or "...Btn"; read at each of the few hundred objects a text's place is worked out from.
bool isButtonName(std::string_view name) {
  const size_t n = name.size();
  return n >= 3 && ((name[0] == 'b' && name[1] == 't' && name[2] == 'n') ||
                    (name[n - 3] == 'B' && name[n - 2] == 't' && name[n - 1] == 'n'));
}

}  // namespace

std::optional<platform::display::Rectangle> Battle::textRoom() {
  // The stage inside the art's wooden frame, in the layer's space.
  const platform::display::Rectangle whole { TEXT_FRAME_PX, TEXT_FRAME_PX, main::STAGE_WIDTH - 2 * TEXT_FRAME_PX,
                                             main::STAGE_HEIGHT - 2 * TEXT_FRAME_PX };
  if (!m_textLayer) return whole;
  // The layer's way from the stage, inverted once for both corners (as globalToLocal takes it).
  const platform::display::Matrix fromStage = m_textLayer->concatenatedMatrix().inverted();
  const platform::display::Point from = fromStage.apply({ whole.x, whole.y });
  const platform::display::Point to = fromStage.apply({ whole.right(), whole.bottom() });
  return platform::display::Rectangle { from.x, from.y, to.x - from.x, to.y - from.y };
}

void Battle::textObstacles(std::vector<platform::display::Rectangle>& out) {
  out.clear();
  const Art& own = art();
  if (!m_textLayer || !own || !shown(*own)) return;
  // The layer's own way from the stage is inverted once for all the objects taken into its space.
  const platform::display::Matrix layerPlace = m_textLayer->concatenatedMatrix();
  const platform::display::SpaceOf layer(m_textLayer.get(), layerPlace);
  const DisplayObject* const top = own->root();
  KeptWalks& now = m_walksNow;
  now.parts.clear();
  now.rects.clear();
  // `place`: the object's concatenated matrix, which the walk works out from its parent's.
  auto add = [&](const DisplayObject& object, const platform::display::Matrix& place) {
    const platform::display::Rectangle r = &object == m_textLayer.get() ? object.boundsThrough({}, true)
                                           : platform::display::displayCast<DisplayObjectContainer>(&object)
                                               ? m_walkedButtons.getBounds(object, layer.transformFrom(place, top))
                                               : object.boundsThrough(layer.transformFrom(place, top), true);
    if (!r.isEmpty()) now.rects.push_back(r);
  };
  // A part taken whole is measured again only when it changed. `above`: its parent's concatenated matrix, for a part
  // of the art.
  auto addPart = [&](const DisplayObject& object, const platform::display::Matrix* above) {
    const platform::display::Rectangle r =
        above && &object != m_textLayer.get()
            ? m_interfaceBounds.getBounds(object, layer.transformFrom(object.renderMatrix().concat(*above), top))
            : m_interfaceBounds.getBounds(object, layer);
    if (!r.isEmpty()) out.push_back(r);
  };
  // Every text the art shows (the units' names and ranks, a background's title), each button of what is shown, shown
  // or not (a unit's information buttons come with a choice of target), and the interface parts whole.
  // Each object's place is worked out from its parent's on the way down: from the top for each object that is taken,
  // it was a fifth of a text's cost.
  const auto walk = [&](const auto& self, const DisplayObject& object, const platform::display::Matrix& above) -> void {
    const bool button = isButtonName(object.name());
    if (!button && !shown(object)) return;
    const auto* field = platform::display::displayCast<platform::display::TextField>(&object);
    const auto* container = platform::display::displayCast<DisplayObjectContainer>(&object);
    if (!button && (field ? field->text().empty() : !container || container->children().empty())) return;
    const platform::display::Matrix place = object.renderMatrix().concat(above);
    // Read from the objects' kinds: a search of the class hierarchy at each of the few hundred objects of the units'
    // bodies was a third of a text's cost.
    if (button || field) return add(object, place);
    for (const auto& child : container->children())
      if (child) self(self, *child, place);
  };
  const platform::display::Matrix ownPlace = own->concatenatedMatrix();
  // What a part's rectangles follow from besides the part itself: the art's place and the layer's, the top of their
  // tree and the measurer its texts are laid out by (as KeptBounds keys on).
  now.own = ownPlace;
  now.layer = layerPlace;
  now.top = top;
  now.measurer = &platform::display::textMeasurerOf(*own);
  const bool sameWay = now.own == m_walks.own && now.layer == m_walks.layer && now.top == m_walks.top &&
                       now.measurer == m_walks.measurer;
  // A part walked at the last text and unchanged since (its look version advances with every change below it, its
  // own place is compared) gives the same rectangles, in the same order: the units not acting and the background
  // mostly stay as they were between two texts. A part's own name is read at every text; a name given inside a part,
  // which changes nothing of its look, is read at the part's next change. A part is known by its address and look
  // version: one that took the place of a gone one has a version of its own from its insertion, later than any kept.
  const auto walkPart = [&](const DisplayObject& part) {
    const size_t from = now.rects.size();
    if (isButtonName(part.name())) {
      walk(walk, part, ownPlace);
      out.insert(out.end(), now.rects.begin() + static_cast<std::ptrdiff_t>(from), now.rects.end());
      return;
    }
    const uint64_t look = part.lookVersion();
    const platform::display::Matrix place = part.renderMatrix();
    const size_t at = now.parts.size();
    const auto samePart = [&](const KeptWalk& k) { return k.object == &part; };
    auto kept = at < m_walks.parts.size() && samePart(m_walks.parts[at])
                    ? m_walks.parts.begin() + static_cast<std::ptrdiff_t>(at)
                    : std::find_if(m_walks.parts.begin(), m_walks.parts.end(), samePart);
    if (sameWay && kept != m_walks.parts.end() && kept->look == look && kept->place == place) {
      const auto first = m_walks.rects.begin() + static_cast<std::ptrdiff_t>(kept->from);
      now.rects.insert(now.rects.end(), first, first + static_cast<std::ptrdiff_t>(kept->count));
    } else {
      walk(walk, part, ownPlace);
    }
    now.parts.push_back({ &part, look, place, from, now.rects.size() - from });
    out.insert(out.end(), now.rects.begin() + static_cast<std::ptrdiff_t>(from), now.rects.end());
  };
  const auto among = [](const auto& names, const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
  };
  for (const auto& child : own->children()) {
    if (!child) continue;
    if (among(TURN_INTERFACE, child->name()))
      addPart(*child, &ownPlace);
    else if (shown(*child))
      among(SHOWN_INTERFACE, child->name()) ? addPart(*child, &ownPlace) : walkPart(*child);
  }
  if (coopChat && shown(*coopChat)) addPart(*coopChat, nullptr);
  std::swap(m_walks, m_walksNow);
}

// --- turn start -------------------------------------------------------------------------------------------------

std::string Battle::getActionBarName(int slot) {
  if (slot == 1) return "actionBar1";
  if (slot == 2) return "actionBar2";
  return "actionBar";
}

void Battle::hideActionBars() {
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i)
    if (auto bar = part(getActionBarName(i))) bar->setVisible(false);
}

void Battle::handleObjectLayers(const UnitPtr& unit) {
  if (!unit) return;
  auto holder =
      getObjectHolder(unit->isPet() ? unit->getPlayerTeam() + "_pet" : unit->getPlayerTeam(), unit->getPlayerNumber());
  if (!holder) return;
  // The unit raised for the last turn goes back among the others first: the units stand from the back row to the
  // front (the higher a unit's feet, the further back), so that none's body lies over the name plate of one standing
  // in front of it, and only the acting unit draws over the rest.
  if (DisplayObjectContainer* parent = holder->parent()) {
    // On every turn: kept on the stack.
    constexpr const char* SIDES[] = { "charMc_", "enemyMc_", "charPetMc_", "enemyPetMc_" };
    std::array<DisplayObject*, std::size(SIDES) * BattleVars::TEAM_SIZE> units {};
    std::array<int, units.size()> places {};
    size_t n = 0;
    for (const char* side : SIDES)
      for (int i = 0; i < BattleVars::TEAM_SIZE; ++i)
        if (auto other = part(side + std::to_string(i)); other && other->parent() == parent) {
          units[n] = other.get();
          places[n++] = parent->getChildIndex(other.get());
        }
    std::sort(places.begin(), places.begin() + n);
    // Stable, from the back row to the front, without the buffer std::stable_sort takes.
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && units[j]->y() < units[j - 1]->y(); --j) std::swap(units[j], units[j - 1]);
    for (size_t i = 0; i < n; ++i) parent->setChildIndex(units[i], places[i]);
  }
  raiseToTop(holder->parent(), holder);
}

bool Battle::isMainPlayerOrControllable(std::string_view team, int slot) const {
  if (team != "player") return false;
  if (BattleVars::IS_ONLINE_PVE) return slot == BattleVars::IS_ONLINE_SLOT;
  if (slot == 0) return true;
  if (!Character::teammate_controllable) return false;
  auto it = m_holderUnits.find(holderName(team, slot));
  return it != m_holderUnits.end() && it->second && it->second->isCharacter();
}

bool Battle::isUnderSkipTurnEffect(const UnitPtr& unit) {
  if (!unit || !unit->effects_manager || !unit->effects_manager->hadEffect("skip_turn")) return false;
  EffectRecord record = unit->effects_manager->getEffect("skip_turn");
  const double chance = platform::getNumber(*record, "chance");
  if (!(chance >= BattleVars::roll())) return false;
  Value& duration = (*record)["duration"];
  duration = platform::getNumber(*record, "duration") - 1;
  return true;
}

void Battle::setupViewForAmbush(const std::string& team, int slot) {
  if (destroyed()) return;
  BattleVars::SKILL_USED_ID.clear();
  BattleVars::ATTACK_TYPE.clear();
  BattleVars::IS_SELF_SKILL = false;
  BattleVars::IS_CRITICAL = false;
  BattleVars::GENJUTSU_REBOUND = false;
  _pendingHostStartRun = false;
  // A guest's own results of the last action give way to the host's.
  if (BattleVars::IS_ONLINE_PVE && !BattleVars::IS_ONLINE_HOST && _lastHpSnapshot) _applyHpSnapshot(*_lastHpSnapshot);

  attacker_model = getUnit(team, slot);
  const UnitPtr unit = attacker_model;
  if (!unit || !unit->effects_manager) {
    BattleManager::startRun();
    return;
  }
  EffectsManager& effects = *unit->effects_manager;
  effects.checkForSnakeShadow(unit);
  BattleVars::checkPurify(*unit);
  unit->debuff_resist = false;
  effects.resetKnowledgeOfTime();
  effects.getCriticalAndAccuracyWhenHPBelow();
  effects.getAccuracyBelowHP();
  unit->IS_CHAOS = false;

  const bool serverDriven = BattleVars::IS_ONLINE_PVE && BattleVars::SERVER_ENEMY_TURNS && !unit->isCharacter();
  if (serverDriven) {
    if (!_serverEnemySkipped.is_null()) {
      _serverEnemySkipped = nullptr;
      _serverEnemyActions = nullptr;
      effects.showActiveEffects();
      effects.deductDurationOfEffects();
      BattleManager::startRun();
      return;
    }
  } else if (isUnderSkipTurnEffect(unit)) {
    _serverEnemyActions = nullptr;
    BattleManager::startRun();
    return;
  }

  std::string word = effects.showActiveEffects();
  effects.deductDurationOfEffects();
  handleBlockDamage();
  BattleVars::checkCombustion(*unit);
  effects.resetHasAddedHpCpEffects();
  resetVarsForNextTurn(team, slot);
  if (unit->health_manager) unit->health_manager->addSP("turn");

  const size_t before = effects.buffs().size() + effects.debuffs().size();
  effects.checkPurifyOnRoundStart();
  if (effects.buffs().size() + effects.debuffs().size() != before) word = effects.skipStatusStillActive(word);
  effects.checkPassiveEffects();
  effects.checkMeridianCutOffFinish();
  effects.checkDecreaseMaxCPFinish();
  effects.checkIncreaseMaxHPCPFinish();
  effects.checkDeferFinish();

  const bool hasServerAction = BattleVars::IS_ONLINE_PVE && !_serverEnemyActions.is_null();
  if (!unit->isCharacter() && unit->isDead() && !hasServerAction) {
    BattleManager::startRun();
    return;
  }
  if (unit->health_manager &&
      (unit->health_manager->checkActivateUnyielding() || unit->health_manager->checkReviveEOM()))
    return;
  if (unit->isCharacter() && unit->isDead()) {
    BattleManager::startRun();
    return;
  }
  if (unit->isCharacter() && unit->actions_manager) {
    unit->actions_manager->updateSkillsCooldownDisplay();
    unit->actions_manager->updateTalentSkillsCooldownDisplay();
    unit->actions_manager->updateSenjutsuSkillsCooldownDisplay();
  }
  effects.checkBackgroundChangeFinish();

  if (serverDriven || word.empty()) {
    setActionsAvailable(team, slot);
  } else {
    _serverEnemyActions = nullptr;
    handleSkipTurns(word, team, slot);
  }
}

void Battle::resetVarsForNextTurn(const std::string& team, int slot) {
  resetNewAmountOnNextTurn(team, slot);
  BattleVars::resetVarsForNextTurn();
  total_damage = 0;
  copyExchanges = 0;
  follow_up_target.reset();
  hideActionBars();
  handleObjectLayers(attacker_model);
}

void Battle::addToResetNewAmountOnNextTurn(const std::shared_ptr<Value>& record, const std::string& team, int slot) {
  if (record) reset_new_amount_objects.push_back({ record, team, slot });
}

void Battle::resetNewAmountOnNextTurn(const std::string& team, int slot) {
  std::erase_if(reset_new_amount_objects, [&](const NewAmountEntry& entry) {
    if (entry.team != team || entry.slot != slot) return false;
    if (entry.record && entry.record->is_object()) entry.record->erase("new_amount");
    return true;
  });
}

void Battle::handleBlockDamage() {
  const UnitPtr attacker = attacker_model;
  const UnitPtr target = defender_model;
  if (!attacker || !target) return;
  if (_blockHolder != target) {
    if (_blockHolder) _blockHolder->IS_BLOCK_DAMAGE = false;
    _blockHolder = target;
    _parryStunDone = false;
  }
  if (BattleVars::IS_ONLINE_PVE && !attacker->isCharacter()) {
    target->IS_BLOCK_DAMAGE = false;
    return;
  }
  int32_t block = target->checkBlockDamage();
  if (attacker->isCharacter()) block -= attacker->checkIgnoreBlockDamage();
  const int32_t roll = BattleVars::roll();
  if (block > 0 && block > roll) {
    showEffectInfo(target->isPet() ? target->getPlayerTeam() + "_pet" : target->getPlayerTeam(),
                   target->getPlayerNumber(), "Parry");
    target->IS_BLOCK_DAMAGE = true;
  } else {
    target->IS_BLOCK_DAMAGE = false;
  }
}

void Battle::stunOnParry(const UnitPtr& defender) {
  if (_parryStunDone || !defender || !attacker_model || defender == attacker_model) return;
  _parryStunDone = true;
  const int32_t turns = defender->effects_manager ? defender->effects_manager->getParryStunTurns() : 0;
  if (turns <= 0 || !attacker_model->effects_manager) return;
  attacker_model->effects_manager->addDebuff(Value { { "effect", "stun" },
                                                     { "effect_name", "Stun" },
                                                     { "amount", 0 },
                                                     { "calc_type", "number" },
                                                     { "duration", turns },
                                                     { "chance", 100 } },
                                             attacker_model);
}

void Battle::setActionsAvailable(const std::string& team, int slot, std::string_view kind) {
  TurnTrace::actor(team, slot);
  if (team == "player") ensureLivingTarget();
  const UnitPtr unit = getUnit(team, slot);
  if (!isMainPlayerOrControllable(team, slot)) {
    if (BattleVars::IS_ONLINE_PVE)
      setCoopActionsAvailable(unit);
    else
      handleNonControllableAttacker(unit);
    return;
  }
  if (auto bar = part(getActionBarName(slot))) {
    bar->setVisible(true);
    raiseToTop(bar->parent(), bar);
  }
  BattleTimer::startTurnTimer();
  if (auto gearButton = part("btn_UI_Gear")) gearButton->setVisible(showGUI);
  if (auto sage = part("char_hpcp.btn_activate_senjutsu"))
    sage->setVisible(unit && platform::toInt(platform::getNumber(unit->character_info, "character_rank")) > 7);
  if (auto capture = part("dh_hint.captureBtn"))
    capture->setVisible(
        (BattleManager::BATTLE_VARS && BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::DRAGON_HUNT_MATCH) ||
        Character::is_cny_event);
  ActionsManager* bar = unit ? unit->actions_manager.get() : nullptr;
  if (kind == "Exceptional Skill") {
    if (auto gearButton = part("btn_UI_Gear"); gearButton && showGUI) gearButton->setVisible(false);
    if (auto capture = part("dh_hint.captureBtn")) capture->setVisible(false);
    if (bar) bar->disableAllButClassSkill();
  }
  const std::string mode = BattleManager::BATTLE_VARS ? BattleManager::BATTLE_VARS->BATTLE_MODE : "";
  if (bar && mode == BattleVars::SHADOWWAR_MATCH && !bar->shadow_war_effect_applied) bar->checkEffectForShadowWar();
  bool scouting = false;
  if (bar) {
    scouting = bar->checkUseIntelligenceClass();
    bar->reduceCooldownToHeavyAttackClass();
  }
  handlePlayerTurn(unit);
  if (BattleVars::IS_TUTORIAL && _tutorialStep == 0) _tutorialStep = 1;
  if (BattleVars::IS_TUTORIAL && _tutorialStep < 5) _setupTutorialStep();
  if (BattleVars::AUTO_BATTLE && mode != BattleVars::ARENA_MATCH && !scouting && bar) bar->autoSelectAction();
  if (onPlayerTurn) onPlayerTurn(unit, kind);
}

void Battle::handlePlayerTurn(const UnitPtr& unit) {
  BattleVars::PLAYER_TARGET = BattleVars::MASTER_PLAYER_TARGET;
  resetTargetArrows();
  showTargetArrow(BattleVars::PLAYER_TARGET);
  showDragonHuntHint();
  showTotalDamageHint();
  if (unit && unit->actions_manager) unit->actions_manager->enableKeyboardShortcuts();
  if (Character::is_jounin_stage_4) {
    ++current_round;
    if (current_round > 1) {
      current_round = 0;
      setRandomStage();
    }
  }
}

void Battle::handleNonControllableAttacker(const UnitPtr& unit) {
  if (!unit) {
    BattleManager::startRun();
    return;
  }
  BattleVars::ATTACKER_TYPE = std::string(attackerTypeOf(*unit));
  if (unit->isPet() || unit->isNpc()) master_model = getUnit("player", unit->getPlayerNumber());
  if (onPlayerTurn) onPlayerTurn(unit, "");
  unit->getAttack();
}

void Battle::handleSkipTurns(std::string_view word, const std::string& team, int slot) {
  const UnitPtr unit = getUnit(team, slot);
  if (!unit) {
    BattleManager::startRun();
    return;
  }
  const bool skip = word == "stun" || Effects::doesEffectSkipTurns(word);
  const bool chaos = word == "barrier" || word == "chaos" || word == "pet_chaos";
  if ((skip || chaos) && unit->isCharacter() && unit->actions_manager &&
      unit->actions_manager->canUseExceptionalSkill(unit)) {
    unit->IS_CHAOS = word == "chaos" || word == "pet_chaos";
    setActionsAvailable(team, slot, "Exceptional Skill");
    return;
  }
  // Only an enemy-side character carries a defence script (the record's is dropped on the player side), and the
  // sensor's class skill aims at a random unit of the player side: the rule is the enemy side's.
  if ((skip || chaos) && unit->isCharacter() && team != "player" && unit->defenseSensorTurn()) return;
  if (skip) {
    BattleManager::startRun();
  } else if (chaos) {
    unit->handleChaos();
  } else if (word == "tease") {
    if (unit->isCharacter())
      unit->handleTease();
    else
      BattleManager::startRun();
  } else if ((word == "restriction" || word == "pet_restriction" || word == "meridian_seal") && unit->isCharacter()) {
    setActionsAvailable(team, slot);
  } else {
    BattleManager::startRun();
  }
}

namespace {

bool removable(const EffectRecord& record, std::string_view mode) {
  if (!record || platform::getBool(*record, "no_disperse")) return false;
  const std::string id = platform::getString(*record, "effect");
  if (mode == "disperse_all") return id != "unyielding";
  return mode == "disperse" ? !Effects::doesEffectCannotDisperse(id) : !Effects::doesEffectCannotPurified(id);
}

bool chanceHolds(const Value& record) {
  return !platform::has(record, "chance") || BattleVars::chance(platform::getNumber(record, "chance"));
}

}  // namespace

void Battle::removeOneRandomEffect(EffectList& effects, std::string_view mode) {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < effects.size(); ++i)
    if (removable(effects[i], mode == "disperse" ? "disperse" : "purify")) candidates.push_back(i);
  if (candidates.empty()) return;
  const auto pick = static_cast<size_t>(std::floor(BattleVars::random() * static_cast<double>(candidates.size())));
  effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(candidates[std::min(pick, candidates.size() - 1)]));
}

bool Battle::handleDisperse(const Value& effects, const UnitPtr& target) {
  if (!target || !target->effects_manager || !effects.is_array()) return false;
  EffectsManager& manager = *target->effects_manager;
  const std::string team = target->isPet() ? target->getPlayerTeam() + "_pet" : target->getPlayerTeam();
  for (const Value& record : effects) {
    // Compared in place: only a text id can name one of the disperses.
    const Value& effect = platform::at(record, "effect");
    const std::string_view id =
        effect.is_string() ? std::string_view(effect.get_ref<const std::string&>()) : std::string_view();
    if ((id == "disperse" || id == "disperse_all") && chanceHolds(record)) {
      const size_t before = manager.buffs().size();
      manager.editBuffs([&](EffectList& buffs) {
        std::erase_if(buffs, [&](const EffectRecord& buff) { return removable(buff, id); });
      });
      const bool resisted = before > 0 && manager.buffs().size() == before;
      showEffectInfo(team, target->getPlayerNumber(),
                     resisted               ? "Resisted"
                     : id == "disperse_all" ? "Disperse All"
                                            : "Disperse");
      manager.refreshBuffDebuffIcons();
    } else if (id == "single_disperse_all" && chanceHolds(record)) {
      manager.editBuffs([&](EffectList& buffs) { removeOneRandomEffect(buffs, "disperse"); });
      manager.editDebuffs([&](EffectList& debuffs) { removeOneRandomEffect(debuffs, "purify"); });
      showEffectInfo(team, target->getPlayerNumber(), "Single Disperse All");
      manager.refreshBuffDebuffIcons();
    }
  }
  return false;
}

void Battle::ensureLivingTarget() {
  auto living = [this](int slot) {
    UnitPtr unit = getUnit("enemy", slot);
    return unit && unit->health_manager && !unit->isDead();
  };
  if (BattleVars::PLAYER_TARGET >= 0 && living(BattleVars::PLAYER_TARGET)) return;
  for (int i = 0; i < BattleVars::TEAM_SIZE; ++i) {
    if (!living(i)) continue;
    targetEnemy(i);
    return;
  }
}

// --- co-op room chat --------------------------------------------------------------------------------------------

void Battle::setupCoopChat() {
  if (coopChat) return;
  auto box = shell().makeArt("Combat.CoopChatBox");
  if (!box) {
    Log::warning(this, "setupCoopChat", "no art for the co-op chat box");
    return;
  }
  coopChat = box;
  box->setName("coopChatBox");
  coopChatIn = std::dynamic_pointer_cast<platform::display::TextField>(box->getChildByName("chatInputMc"));
  coopChatOut = std::dynamic_pointer_cast<platform::display::TextField>(box->getChildByName("pvp_match_chat_outputMC"));
  box->setPosition(COOP_CHAT_X, COOP_CHAT_Y);
  box->setMouseEnabled(false);
  if (coopChatOut) coopChatOut->setMouseEnabled(false);
  auto host = shell().loader();
  if (host && parent() == host.get()) {
    // Shown where it would stand inside the screen, but above the screen in the host.
    box->setMatrix(box->matrix().concat(matrix()));
    host->addChild(box);
  } else {
    addChild(box);
  }
  events().addListener(box, platform::display::KeyboardEvent::KEY_UP, [this](platform::display::Event& event) {
    if (auto* key = dynamic_cast<platform::display::KeyboardEvent*>(&event)) onCoopChatKey(key->charCode);
  });
  events().addListener(box, platform::display::Event::ENTER_FRAME,
                       [this](platform::display::Event&) { keepCoopChatOnTop(); });
}

void Battle::keepCoopChatOnTop() {
  if (!coopChat || !coopChat->parent()) return;
  if (!BattleVars::MATCH_RUNNING) {
    coopChat->setVisible(false);
    return;
  }
  if (gear || option || world_chat) return;
  raiseToTop(coopChat->parent(), coopChat);
}

void Battle::onCoopChatKey(uint32_t charCode) {
  if (charCode != ENTER_CHAR || !coopChatIn || coopChatIn->text().empty()) return;
  const int64_t now = runtime().now();
  if (coopChatLastSend && now - *coopChatLastSend < COOP_CHAT_GAP_MS) {
    shell().showMessage("Wait at least 3 seconds before sending another message.");
    return;
  }
  coopChatLastSend = now;
  if (coopSend)
    coopSend({ { "action", "pveManager" }, { "function", "sendRoomMessage" }, { "message", coopChatIn->text() } });
  coopChatIn->setText("");
}

void Battle::onCoopRoomMessage(std::string_view text) {
  if (coopChatOut) coopChatLog.add(std::string(text));
}

void Battle::drawCoopChat(const std::deque<std::string>& lines) {
  if (!coopChatOut) return;
  coopChatOut->setHtmlText(ChatLog::joined("", lines));
  coopChatOut->setScrollV(coopChatOut->maxScrollV());
}

}  // namespace dw
