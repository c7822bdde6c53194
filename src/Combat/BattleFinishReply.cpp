// The answers to a battle's finish requests, and the plain ways out of a battle. Every handler first checks that
// the screen is still there: an answer that comes after the teardown is dropped.
//
// A failed finish never opens the result popup (which would show rewards the server did not grant): a refusal
// with a status above 1 shows the server's message and returns the player to the village; any other failure
// (status 0, no status, no reply) shows its message and the error screen.
#include "Combat/Battle.h"
#include "Combat/BattleFinish.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "net/ClanData.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "shell/BattleClips.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

namespace {

// The clan's result popup, made by its name (the clan's screens are above the battle).
constexpr std::string_view CLAN_RESULTS = "Panels.ClanBattleResults";

}  // namespace

// Every figure of the reply is read before anything of it is kept: a reply with a figure the client cannot use
// changes nothing and gives its refusal.
std::optional<std::string> BattleFinish::takeWonFinish(main& m, const Value& reply) {
  const Reply r(reply);
  struct Finish {
    int64_t xp, level, gainedXp, gold;
  };
  const Rewards rewards = normalizeBattleRewardResult(reply);
  const int64_t ownLevel = platform::parseInt(Character::character_lvl);
  const Typed<Finish> got = r.read([&](Figures& f) {
    return Finish { f.get("xp", range::xp), f.get("level", range::level, ownLevel),
                    f.of(rewards.xp, "XP reward", range::amount), f.of(rewards.gold, "gold reward", range::amount) };
  });
  if (!got) return got.refusal();
  Character::character_xp = Character::textOf(static_cast<double>(got->xp));
  // The free element points grow by the levels gained; a battle without a level-up leaves unspent points alone.
  const int64_t gained = got->level - ownLevel;
  if (gained > 0) Character::atrrib_free += static_cast<int32_t>(gained);
  if (r.has("level")) Character::character_lvl = Character::textOf(static_cast<double>(got->level));
  m.battleRewards(Character::textOf(static_cast<double>(got->gainedXp)),
                  Character::textOf(static_cast<double>(got->gold)), rewards.items, r.flag("level_up"), reply);
  return std::nullopt;
}

void Battle::onBattleFinishAmf(const Value& reply) {
  if (destroyed()) return;
  auto keep = shared_from_this();
  Character::spendRecruits();
  main& m = shell();
  const Reply r(reply);
  if (!r.ok()) {
    const std::optional<double> status = r.status();
    finishFailed(r["result"], r.error(), !(status && *status > 1));
    return;
  }
  if (auto refused = BattleFinish::takeWonFinish(m, reply)) {
    platform::Log::warning("battle end: the finish reply was refused: " + *refused);
    // Told once the village stands: leaving clears the screen host, and a toast shown before would go with it.
    m.leaveBattleToVillage();
    m.showMessage(*refused);
    return;
  }
  if (Character::is_confronting_death_event) m.continueBattleChain("loadConfrontingDeathDialogue", 3);
}

void Battle::finishFailed(const Value& message, const Value& code, bool toErrorScreen) {
  main& m = shell();
  const std::string shown = message.is_string() && !message.get_ref<const std::string&>().empty()
                                ? message.get<std::string>()
                                : std::string("Unknown Error");
  platform::Log::warning("battle end: the finish was refused: " + shown);
  if (toErrorScreen) {
    m.showMessage(shown);
    m.getError(code.is_null() ? Value("2000") : code);
    return;
  }
  // Told once the village stands: leaving clears the screen host, and a toast shown before would go with it.
  m.leaveBattleToVillage();
  m.showMessage(shown);
}

void Battle::finishClanBattleRes(const Value& reply) {
  if (destroyed()) return;
  auto keep = shared_from_this();
  Character::spendRecruits();
  main& m = shell();
  if (!platform::has(reply, "gain")) {
    m.getError("");
    playClanTransition();
    return;
  }
  const Typed<clan::AttackResult> got = clan::readAttackResult(reply);
  if (!got) {
    platform::Log::warning("battle end: the clan battle's result was refused: " + got.refusal());
    m.leaveBattleToVillage();
    m.showMessage(got.refusal());
    return;
  }
  // Shown over the battle; its OK loads the clan village again.
  if (auto results = ScreenRegistry::instance().make(CLAN_RESULTS, m, reply)) addChild(results);
  playClanTransition();
}

// The transition clip plays once over the screen host and takes itself away at its last frame.
void Battle::playClanTransition() {
  auto host = shell().loader();
  if (!host) return;
  animationRemoved();
  auto clip = std::dynamic_pointer_cast<Animation>(
      platform::movie::ClassSpace::applicationSpace()->make(Animation::CLASS_NAME));
  if (!clip) {
    platform::Log::warning("battle end: the art has no transition clip");
    return;
  }
  clip->setUp({ {}, host }, false);
  animation = clip;
  Animation* watched = clip.get();
  events().addListener(clip, platform::display::Event::REMOVED, [this, watched](platform::display::Event& e) {
    if (e.targetObject() == watched) animationRemoved();
  });
  host->addChild(clip);
  clip->gotoAndPlay(1);
}

void Battle::animationRemoved() {
  if (!animation) return;
  events().removeListener(animation.get(), platform::display::Event::REMOVED);
  animation = nullptr;
}

void Battle::reportedClanLoss(const Value&) {}

void Battle::finishCrewBattle(const Value& reply) {
  if (destroyed()) return;
  auto keep = shared_from_this();
  main& m = shell();
  // A reply without the merit and damage figures (a refusal, or none at all) still shows the won battle's popup,
  // without them.
  if (!platform::has(reply, "data")) {
    if (platform::has(reply, "errorMessage"))
      platform::Log::warning("battle end: the crew battle finish was refused: " +
                             platform::toString(platform::at(reply, "errorMessage")));
    m.battleRewards("0", "0", Value::array(), false);
    return;
  }
  m.battleRewards("0", "0", Value::array(), false, reply);
}

void Battle::hideUI() {
  showGUI = !showGUI;
  auto show = [this](const std::string& name, bool visible) {
    if (auto p = part(name)) p->setVisible(visible);
  };
  auto showIn = [this](const std::string& holder, std::initializer_list<const char*> children, bool visible) {
    auto h = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(part(holder));
    if (!h) return;
    for (const char* child : children)
      if (auto c = h->getChildByName(child)) c->setVisible(visible);
  };
  for (const char* name : { "char_hpcp", "atbBar", "btn_UI_Gear", "teamMc", "teamTxt", "rekrut", "woodFrame",
                            "btn_WorldChat", "btnOption", "versionTxt" })
    show(name, showGUI);
  if (coopChat) coopChat->setVisible(showGUI);
  for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot) {
    const std::string n = std::to_string(slot);
    showIn("charMc_" + n, { "hpBar", "rankMC", "nameTxt", "targetArrow", "wood" }, showGUI);
    if (getUnit("player_pet", slot)) showIn("charPetMc_" + n, { "hpBar", "txtmc", "wood" }, showGUI);
    showIn("enemyMc_" + n, { "hpBar", "nameTxt", "wood", "targetArrow" }, showGUI);
    const UnitPtr enemy = getUnit("enemy", slot);
    showIn("enemyMc_" + n, { "rankMC" }, showGUI && enemy && enemy->isCharacter());
    if (getUnit("enemy_pet", slot)) showIn("enemyPetMc_" + n, { "hpBar", "txtmc", "wood" }, showGUI);
  }
}

void Battle::backToVillage() {
  main* m = destroyed() ? BattleManager::getMain().get() : &shell();
  if (!m) return;
  OutfitManager::removeChildsFromClips(m->loader().get());
  m->loadPanel("Panels.Village");
  m->loadPanel("Panels.HUD");
}

}  // namespace dw
