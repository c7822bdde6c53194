/*
 * Loads a unit's movie, builds its body and battle record, answers its stats during the fight and
 * takes it all down at the end. A movie's arrival and its failure both lead to onEnemyLoaded(),
 * which prepares enemy_info before the body because scaling reads sizes from it. finishEnemyLoad()
 * then places the unit, fills its health and schedules the next slot. Limbs of a limb boss share
 * the body of slot 0, while the parts of a triple boss wait for limbs cut from it. m_ownBody tells
 * destroy() whether the body is this unit's to empty.
 */
#include "Combat/EnemyModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/BossGimmicks.h"
#include "Combat/BossTables.h"
#include "Combat/EffectsManager.h"
#include "Combat/HealthManager.h"
#include "Storage/EnemyInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "platform/render/Renderer.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

namespace {

// Two units with the same id would otherwise share one load key, and each would react to the
// other's loader events.
uint64_t g_loadSerial = 0;

}  // namespace

// --- construction -------------------------------------------------------------------------------------------------

EnemyModel::EnemyModel(std::string team, int32_t slot, std::string id)
    : player_team(std::move(team)), player_number(slot) {
  knowledge_of_time = {};
  player_identification = std::move(id);
  holder_prefix = player_team == "player" ? "charMc_" : "enemyMc_";
  effects_manager = std::make_shared<EffectsManager>(player_team, player_number);
  enemy_info = Value::object();
  m_timers.reserve(KEPT_TIMERS);
}

// Covers a unit released without destroy(). After a finished load or a destroy() m_queue is
// already null and nothing is left to remove.
EnemyModel::~EnemyModel() {
  if (m_queue) {
    m_queue->removeListener(m_loadComplete);
    m_queue->removeListener(m_loadError);
  }
}

// Loading starts here and not in the constructor because weakSelf() needs shared_from_this(),
// which works only once a shared_ptr owns the unit.
std::shared_ptr<EnemyModel> EnemyModel::create(const std::string& team, int32_t slot, const std::string& id) {
  auto unit = std::make_shared<EnemyModel>(team, slot, id);
  unit->startLoading();
  return unit;
}

BattleLoader::Maker EnemyModel::maker() {
  return [](const std::string& side, int slot, const std::string& id) -> std::shared_ptr<Combatant> {
    return create(side, slot, id);
  };
}

namespace {
// The unit loader fields enemies through this maker wherever the game is linked.
const bool g_registered = [] {
  BattleLoader::makers.enemy = EnemyModel::maker();
  return true;
}();
}  // namespace

std::shared_ptr<Battle> EnemyModel::battle() const { return BattleManager::getBattle(); }

std::weak_ptr<EnemyModel> EnemyModel::weakSelf() { return std::static_pointer_cast<EnemyModel>(shared_from_this()); }

EnemyModel::ClipPtr EnemyModel::bodyClip() const { return platform::display::displayCast<MovieClip>(object_mc); }

std::shared_ptr<DisplayObjectContainer> EnemyModel::holder() const {
  auto b = battle();
  return b ? std::dynamic_pointer_cast<DisplayObjectContainer>(b->getObjectHolder(player_team, player_number))
           : nullptr;
}

std::shared_ptr<DisplayObjectContainer> EnemyModel::holderBody() const {
  auto h = holder();
  return h ? std::dynamic_pointer_cast<DisplayObjectContainer>(h->getChildByName("charMc")) : nullptr;
}

// Returns 0 and schedules nothing without a battle or after destroy(). The guard pairs a weak
// pointer with the destroyed flag, which is what lets a callback such as the one in
// takeLeaderBody() capture a bare this.
platform::TimerId EnemyModel::schedule(int64_t ms, std::function<void()> callback) {
  auto b = battle();
  if (!b || m_destroyed) return 0;
  // Called back only while this unit stands and is not destroyed, and held for the call.
  constexpr auto admit = [](const void* self, platform::TimerId) {
    return !static_cast<const EnemyModel*>(self)->m_destroyed;
  };
  const platform::TimerId id = b->scheduleTimeout(ms, std::move(callback), platform::TimerGuard { weakSelf(), admit });
  // Only the timers still to come are kept for destroy() to clear.
  platform::Runtime& rt = b->runtime();
  std::erase_if(m_timers, [&rt](platform::TimerId kept) { return !rt.hasTimer(kept); });
  m_timers.push_back(id);
  return id;
}

void EnemyModel::showText(const std::string& text) {
  if (auto b = battle()) b->showEffectInfo(player_team, player_number, text);
}

// --- boss shapes ----------------------------------------------------------------------------------------------------

bool EnemyModel::isLimbBoss() const {
  return player_team == "enemy" && BossTables::isLimbBossSwf(player_identification);
}

bool EnemyModel::isTripleBossPart() const {
  return player_team == "enemy" && BossTables::isTripleBossSwf(player_identification);
}

bool EnemyModel::isBossPart() const { return BossTables::isBossPartSwf(player_identification); }

// Limbs in slots above 0 answer with the unit in slot 0. When that slot is empty or holds another
// kind of unit, the limb answers for itself.
EnemyModel& EnemyModel::attackOwner() {
  if (!isLimbBoss() || player_number == 0) return *this;
  auto b = battle();
  if (b && !b->enemy_team_players.empty())
    if (auto leader = std::dynamic_pointer_cast<EnemyModel>(b->enemy_team_players[0])) return *leader;
  return *this;
}

// Empty slots and parts that have no health manager yet are passed over, so they do not count as
// living. Without a battle, or before any part has its health, the answer is therefore true.
bool EnemyModel::allLimbsDead() {
  auto b = battle();
  if (!b) return true;
  for (int slot = 0; slot < BattleVars::TEAM_SIZE; ++slot) {
    const auto& list = b->enemy_team_players;
    if (static_cast<size_t>(slot) >= list.size() || !list[static_cast<size_t>(slot)]) continue;
    const auto& part = list[static_cast<size_t>(slot)];
    if (part->health_manager && !part->isDead()) return false;
  }
  return true;
}

// Joins the boss's name and the limb's. With the part "Arm", a base of "Golem" gives "Golem's
// Arm", "Golem Arm" is returned unchanged, and a base that is empty or equals the id gives just
// "Arm".
std::string EnemyModel::limbDisplayName(const Value& record, std::string_view id, std::string_view part) {
  std::string base;
  // The text "null" counts as no name, just like a real null, and the plain "name" field is tried
  // next.
  const Value& enemyName = platform::at(record, "enemy_name");
  if (!enemyName.is_null() && platform::toString(enemyName) != "null")
    base = platform::toString(enemyName);
  else if (platform::has(record, "name") && !platform::at(record, "name").is_null())
    base = platform::toString(platform::at(record, "name"));
  if (base.empty() || base == id) return std::string(part);
  if (base.find(part) != std::string::npos) return base;
  return base + "'s " + std::string(part);
}

// --- loading --------------------------------------------------------------------------------------------------------

void EnemyModel::startLoading() {
  auto b = battle();
  if (!b) return;
  // The later parts of a triple boss request no movie of their own; their limbs come out of the
  // one that slot 0 loads.
  if (isTripleBossPart() && player_number > 0) {
    takeLeaderBody(0);
    return;
  }
  auto shell = BattleManager::getMain();
  auto queue = shell ? shell->getLoader("combat") : nullptr;
  // Returning silently here would leave the slot empty and never schedule the one after it, so a
  // missing loader still goes through the placeholder path.
  if (!queue) {
    loadFailed("no loader for enemy movies");
    return;
  }
  m_queue = queue;
  // Keyed as the other units' movies are: by the movie asked for, and a serial of its own.
  m_loadKey = "unit_" + std::string(MOVIE_FOLDER) + player_identification + "_" + std::to_string(++g_loadSerial);
  // The listeners hold the unit weakly, so a pending load does not keep it alive.
  std::weak_ptr<EnemyModel> weak = weakSelf();
  const std::string key = m_loadKey;
  m_loadComplete =
      queue->addListener(platform::LoaderEventKind::ItemComplete, [weak, key](const platform::LoaderEvent& event) {
        auto self = weak.lock();
        // The queue is shared, so events for other items arrive here too and are told apart by
        // key. A null m_queue means that this unit's load was already settled.
        if (!self || !event.item || event.item->key != key || !self->m_queue) return;
        const std::string bytes = self->m_queue->takeContent(key);
        auto movie = platform::movie::Movie::load(bytes);
        if (!movie) {
          self->loadFailed("its movie is unreadable: " + movie.error);
          return;
        }
        self->onEnemyLoaded(movie.movie);
      });
  m_loadError = queue->addListener(platform::LoaderEventKind::Error, [weak, key](const platform::LoaderEvent& event) {
    auto self = weak.lock();
    if (!self || !event.item || event.item->key != key) return;
    self->loadFailed("its movie did not load");
  });
  platform::LoadOptions options;
  options.key = key;
  // The item is added after both listeners are in place, so that neither its completion nor its
  // error can come before someone listens.
  queue->add(MOVIE_FOLDER + player_identification + ".dwm", options);
  queue->start();
}

// A null movie takes the same road as a loaded one, so the unit still gets its record, a body,
// health and a place in the battle.
void EnemyModel::loadFailed(const std::string& why) {
  Log::warning(this, "onEnemyLoaded", player_identification + ": " + why + "; a placeholder body stands in");
  onEnemyLoaded(nullptr);
}

EnemyModel::DisplayObjectPtr EnemyModel::placeholderBody() const {
  auto body = std::make_shared<Sprite>();
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0x555566, 1);
  shape->graphics().drawRect(-50, -160, 100, 160);
  shape->graphics().endFill();
  body->addChild(shape);
  return body;
}

void EnemyModel::onEnemyLoaded(const std::shared_ptr<const platform::movie::Movie>& movie) {
  if (m_destroyed || !battle()) return;
  if (m_queue) {
    // The listeners go before the item is removed, so this unit hears nothing more from the queue,
    // and clearing m_queue marks the load as settled for the destructor and destroy().
    m_queue->removeListener(m_loadComplete);
    m_queue->removeListener(m_loadError);
    if (!m_loadKey.empty()) m_queue->remove(m_loadKey);
    m_queue = nullptr;
  }
  prepareEnemyInfo();

  DisplayObjectPtr body;
  ClipPtr root = movie ? movie->makeRoot() : nullptr;
  if (movie && isTripleBossPart() && player_number == 0) {
    // The full body is split into its three limbs; slot 0 shows limb 0.
    DisplayObjectPtr full = movie->make(player_identification);
    // When the movie offers nothing under the unit's id, the first child of its root is used,
    // provided it is a movie clip.
    if (!full && root && root->numChildren() > 0) full = std::dynamic_pointer_cast<MovieClip>(root->getChildAt(0));
    if (full) {
      if (auto clip = std::dynamic_pointer_cast<MovieClip>(full)) clip->gotoAndStop(1);
      GF::stopAll(full.get());
      auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(full);
      // A filled triple_limbs is the sign takeLeaderBody() waits for. It has three places even if
      // a limb is missing, and the missing one stays null.
      triple_limbs.assign(3, nullptr);
      for (int i = 0; i < 3; ++i) {
        DisplayObjectPtr limb = container ? container->getChildByName("limb_" + std::to_string(i)) : nullptr;
        // Each limb is taken off the full body, because a limb without a parent is how
        // takeLeaderBody() recognises one that is free to show.
        if (limb && limb->parent()) limb->parent()->removeChild(limb.get());
        triple_limbs[static_cast<size_t>(i)] = limb;
      }
      // Without a limb 0 the whole remaining body is shown in slot 0.
      object_mc = wrapLimb(triple_limbs[0] ? triple_limbs[0] : full);
      m_ownBody = true;
      finishEnemyLoad(true);
      return;
    }
  }
  if (movie) {
    body = movie->make(player_identification);
    // The root itself serves as the body only when it has more than 100 frames: 101 qualifies,
    // while at 100 the first child is tried instead.
    if (!body && root && root->totalFrames() > 100) body = root;
    if (!body && root && root->numChildren() > 0) body = std::dynamic_pointer_cast<MovieClip>(root->getChildAt(0));
  }
  if (!body) {
    if (movie)
      Log::warning(this, "onEnemyLoaded", player_identification + ": the movie holds no body; a placeholder stands in");
    body = placeholderBody();
  }

  if (isLimbBoss() && player_number > 0) {
    auto b = battle();
    auto leader =
        b && !b->enemy_team_players.empty() ? std::dynamic_pointer_cast<EnemyModel>(b->enemy_team_players[0]) : nullptr;
    // Any body made from this limb's own movie is dropped in favour of the leader's. m_ownBody
    // stays false, so destroying one limb does not empty the body the others show. If the leader
    // has no body yet, the limb goes on with its own.
    if (leader && leader->object_mc) {
      object_mc = leader->object_mc;
      object_head = nullptr;
      m_sharedBody = true;
      finishEnemyLoad(true);
      return;
    }
  }

  object_mc = body;
  m_ownBody = true;
  if (auto clip = bodyClip()) clip->gotoAndStop(1);
  GF::stopAll(body.get());
  object_head = movie ? movie->make("enemy_head") : nullptr;
  setFrameScript();
  double sx = platform::getNumber(enemy_info, "size_x", 1) * ENEMY_SCALE;
  double sy = platform::getNumber(enemy_info, "size_y", 1) * ENEMY_SCALE;
  // A positive override replaces both sizes from the record, so the shared body is scaled evenly.
  if (isLimbBoss() && player_number == 0 && BossTables::limbBossScaleOverride > 0)
    sx = sy = BossTables::limbBossScaleOverride * ENEMY_SCALE;
  body->setScaleX(sx);
  body->setScaleY(sy);
  // What the body shows when it is hit, attacks or falls is made now, not at the first showing in the turns, and its
  // lists take the room of its fullest frame.
  if (auto clip = bodyClip(); clip && movie) {
    movie->prepare(*clip);
    clip->reserveFrameRoom();
  }
  startIdleAnimation();
  primeCachedParts();
  finishEnemyLoad(true);
}

void EnemyModel::prepareEnemyInfo() {
  Value record;
  // Each part of a triple boss first looks for a record of its own, such as the id with "_1" added
  // for slot 1. An "enemy_id" reading "null" marks a record that was not found, and the plain id
  // is used instead.
  if (isTripleBossPart()) {
    const std::string partId = player_identification + "_" + std::to_string(player_number);
    record = EnemyInfo::getCopy(partId).toValue();
    if (platform::getString(record, "enemy_id") == "null") record = EnemyInfo::getCopy(player_identification).toValue();
  } else {
    record = EnemyInfo::getCopy(player_identification).toValue();
  }
  if (!record.is_object()) record = Value::object();
  // Overrides come before the attack count is taken, since they may replace the attack list, and
  // before difficulty scaling, so an overridden enemy_hp is multiplied as well.
  applyCustomOverride(record);
  const size_t count = platform::at(record, "attacks").is_array() ? platform::at(record, "attacks").size() : 0;
  record["curr_skill_cooldowns"] = Value::array();
  record["used_skill_order"] = Value::array();
  // Both lists run parallel to the attacks, one entry each, so an attack's index is valid in all
  // three.
  for (size_t i = 0; i < count; ++i) {
    record["curr_skill_cooldowns"].push_back(0);
    record["used_skill_order"].push_back(false);
  }
  record["order_used_count"] = 0;
  record["next_skill"] = -1;
  applyDifficultyScaling(record);
  if (is_torment_spirit) applyTormentSpiritInfo(record);
  enemy_info = std::move(record);
  m_keptEffects.prepare(attacks());
  if (BossGimmicks::of(this)) BossGimmicks::keepRoom();
}

void EnemyModel::applyCustomOverride(Value& record) {
  const Value& table = BattleVars::CUSTOM_ENEMY_OVERRIDES;
  if (!table.is_object() || !table.contains(player_identification)) return;
  const Value& entry = table[player_identification];
  if (!entry.is_object()) return;
  // These fields are stored as whole numbers, while those in the next table keep their fractions.
  static const std::pair<const char*, const char*> wholes[] = {
    { "hp", "enemy_hp" }, { "cp", "enemy_cp" }, { "agility", "enemy_agility" }, { "level", "enemy_level" }
  };
  static const std::pair<const char*, const char*> numbers[] = {
    { "accuracy", "enemy_accuracy" }, { "dodge", "enemy_dodge" },
    { "critical", "enemy_critical" }, { "purify", "enemy_purify" },
    { "reactive", "enemy_reactive" }, { "combustion", "enemy_combustion" },
    { "size_x", "size_x" },           { "size_y", "size_y" }
  };
  for (const auto& [from, to] : wholes)
    if (entry.contains(from)) record[to] = platform::toInt(platform::toNumber(entry[from]));
  for (const auto& [from, to] : numbers)
    if (entry.contains(from)) record[to] = platform::toNumber(entry[from]);
  // An empty attack list in the override is ignored, so the unit keeps the attacks from its
  // record.
  if (entry.contains("attacks") && entry["attacks"].is_array() && !entry["attacks"].empty())
    record["attacks"] = entry["attacks"];
}

void EnemyModel::applyDifficultyScaling(Value& record) {
  if (!BattleVars::IS_ONLINE_PVE) return;
  const Value& config = BattleVars::PVE_DIFFICULTY_CONFIG;
  if (!config.is_object()) return;
  auto multiplier = [&](const char* key) {
    if (!config.contains(key)) return 1.0;
    const double m = platform::toNumber(config[key]);
    // A missing, unreadable or zero multiplier counts as 1, so a faulty entry cannot bring a unit
    // into battle with no health.
    return std::isnan(m) || m == 0 ? 1.0 : m;
  };
  const double hpMult = multiplier("hp_mult"), cpMult = multiplier("cp_mult");
  const int32_t level = config.contains("enemy_level") ? platform::toInt(config["enemy_level"]) : 0;
  if (level > 0) record["enemy_level"] = level;
  const double hp = platform::getNumber(record, "enemy_hp");
  // Rounds halves up: an enemy_hp of 250 with a multiplier of 1.25 gives 312.5 and is stored as
  // 313. Values of zero or less are left as they are.
  if (hpMult != 1 && hp > 0) record["enemy_hp"] = platform::toInt(platform::roundHalfUp(hp * hpMult));
  const double cp = platform::getNumber(record, "enemy_cp");
  if (cpMult != 1 && cp > 0) record["enemy_cp"] = platform::toInt(platform::roundHalfUp(cp * cpMult));
}

void EnemyModel::finishEnemyLoad(bool added) {
  auto b = battle();
  if (!b || m_destroyed) return;
  auto self = shared_from_this();
  // The holder's body clip: mirrored on the player side so that every body faces the other side.
  auto bodyClipHolder = std::make_shared<Sprite>();
  bodyClipHolder->setScaleX(player_team == "player" ? -1 : 1);
  const bool limb = isLimbBoss();
  if (added) {
    // A limb's holder gets a fully transparent rectangle, 120 by 70 and centred on the origin, in
    // place of the body, which goes on the battle screen itself.
    if (limb) {
      auto mask = std::make_shared<Shape>();
      mask->graphics().beginFill(0x000000, 0);
      mask->graphics().drawRect(-60, -35, 120, 70);
      mask->graphics().endFill();
      bodyClipHolder->addChild(mask);
    } else if (object_mc) {
      bodyClipHolder->addChild(object_mc);
    }
  }
  b->placeUnit(player_team, player_number, self, bodyClipHolder);
  // The holder is looked up after placeUnit(), which has just been given the unit and its body
  // clip. It may still be null, so the uses below check it.
  auto h = holder();
  if (limb && h) {
    if (auto parent = h->parent()) parent->setChildIndex(h.get(), parent->numChildren() - 1);
    // The body is shared, so slot 0 alone puts it on the screen; doing it again for another limb
    // would move it into that limb's frame.
    if (player_number == 0 && object_mc) {
      // The shared body lies low on the battle screen, where it keeps its place and facing.
      object_mc->setMouseEnabled(false);
      auto low = std::make_shared<Sprite>();
      low->setName("limbBody_" + player_identification);
      // The two matrices are joined so that the body, now outside its holder, appears where the
      // holder would have shown it, mirroring included.
      low->setMatrix(bodyClipHolder->matrix().concat(h->matrix()));
      low->addChild(object_mc);
      int index = 1;
      if (auto bar = b->getChildByName("actionBar"))
        index = b->getChildIndex(bar.get());
      else if (auto bg = b->getChildByName("bgHolder"))
        index = b->getChildIndex(bg.get()) + 1;
      // The upper bound is at least 1 because std::clamp needs its bounds in order, even when the
      // battle has no children.
      index = std::clamp(index, 1, std::max(1, b->numChildren()));
      b->addChildAt(low, index);
    }
  }
  if (limb) {
    const auto names = BossTables::limbNamesFor(player_identification);
    // The remainder keeps the index between 0 and 2, so slot 4 would read the same name as slot 1.
    const std::string name =
        limbDisplayName(enemy_info, player_identification, names[static_cast<size_t>(player_number % 3)]);
    enemy_info["name"] = name;
    enemy_info["enemy_name"] = name;
  }
  // Health is filled after the limb name is written, so fillHealth() and the name plate below work
  // from the finished record.
  health_manager = std::make_shared<HealthManager>(player_team, player_number);
  health_manager->fillHealth(enemy_info);
  if (h) {
    if (auto plate = std::dynamic_pointer_cast<platform::display::TextField>(h->getChildByName("nameTxt")))
      plate->setText("Lv." + std::to_string(getLevel()) + " " + platform::getString(enemy_info, "enemy_name"));
    if (auto rank = h->getChildByName("rankMC")) rank->setVisible(false);
  }
  // A torment spirit ends here and does not set off the loading of another slot.
  if (is_torment_spirit) return;
  const bool player = player_team == "player";
  const int next = player_number + 1;
  // Units of a side load one after another, each finished one starting the next. Placeholders pass
  // through here as well, so a broken movie does not stop the rest of the team.
  schedule(NEXT_SLOT_MS, [player, next] {
    if (player)
      BattleManager::loadPlayerTeam(next);
    else
      BattleManager::loadEnemyTeam(next);
  });
}

void EnemyModel::takeLeaderBody(int polls) {
  auto b = battle();
  if (!b || m_destroyed) return;
  auto leader =
      !b->enemy_team_players.empty() ? std::dynamic_pointer_cast<EnemyModel>(b->enemy_team_players[0]) : nullptr;
  // Having a body is not enough: the health manager shows that the leader finished loading, and
  // the limb list shows that its body was split. A leader with a placeholder never fills that
  // list, so its parts wait until the limit.
  if (!leader || !leader->object_mc || !leader->health_manager || leader->triple_limbs.empty()) {
    if (polls >= TRIPLE_POLL_LIMIT) {
      Log::warning(
          this, "waitForTripleBossLoad",
          player_identification + " " + std::to_string(player_number) + ": no leader body; a placeholder stands in");
      prepareEnemyInfo();
      object_mc = placeholderBody();
      m_ownBody = true;
      finishEnemyLoad(true);
      return;
    }
    // The count travels with the callback, so the wait ends after TRIPLE_POLL_LIMIT polls spaced
    // TRIPLE_POLL_MS apart.
    schedule(TRIPLE_POLL_MS, [this, polls] { takeLeaderBody(polls + 1); });
    return;
  }
  prepareEnemyInfo();
  const auto& limbs = leader->triple_limbs;
  DisplayObjectPtr limb =
      limbs[static_cast<size_t>(player_number)] ? limbs[static_cast<size_t>(player_number)] : limbs[0];
  // A limb that already has a parent is on show elsewhere, and adding it here would take it away.
  // If limb 2 is missing, slot 2 falls back to limb 0, which the leader is showing, and so gets an
  // empty clip.
  object_mc = wrapLimb(limb && !limb->parent() ? limb : nullptr);
  finishEnemyLoad(true);
}

// Puts the limb into a clip of its own, scaled and centred on the clip's origin. It reads the
// sizes from enemy_info, so prepareEnemyInfo() must have run. Without a limb the clip comes back
// empty, never null.
EnemyModel::DisplayObjectPtr EnemyModel::wrapLimb(const DisplayObjectPtr& limb) {
  auto container = std::make_shared<MovieClip>();
  if (!limb) return container;
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(limb)) clip->gotoAndStop(1);
  GF::stopAll(limb.get());
  limb->setScaleX(platform::getNumber(enemy_info, "size_x", 1) * ENEMY_SCALE);
  limb->setScaleY(platform::getNumber(enemy_info, "size_y", 1) * ENEMY_SCALE);
  container->addChild(limb);
  // Measured after scaling, in the container's own space. Bounds starting at x -20 with a width of
  // 100 have their centre at 30, so the limb moves 30 to the left. A limb with no width stays
  // where it is.
  const auto bounds = limb->getBounds(container.get());
  if (bounds.width > 0) {
    limb->setX(limb->x() - (bounds.x + bounds.width / 2));
    limb->setY(limb->y() - (bounds.y + bounds.height / 2));
  }
  return container;
}

// --- stats ----------------------------------------------------------------------------------------------------------

int32_t EnemyModel::statWith(const EffectsManager* effects, std::string_view family, double base,
                             std::string_view stat) {
  if (!effects) return platform::toInt(base);
  // The family's records in kept room, taken out for this call.
  thread_local std::vector<const Value*> spareUp, spareDown;
  // Taking the vectors out leaves empty ones behind, so a nested call on the same thread cannot
  // overwrite the records this call is reading. They are put back at the end to reuse their room.
  std::vector<const Value*> up = std::exchange(spareUp, {}), down = std::exchange(spareDown, {});
  up.clear();
  down.clear();
  effects->getActiveBuff(family, up);
  effects->getActiveDebuff(family, down);
  const int32_t raised = BattleManager::modifyChance(up, "ADD", base, stat);
  // Debuffs are applied to the value already raised by the buffs, not to the base, so the order of
  // these two calls affects the result.
  const int32_t value = BattleManager::modifyChance(down, "RM", raised, stat);
  spareUp = std::move(up);
  spareDown = std::move(down);
  return value;
}

int32_t EnemyModel::statWith(std::string_view family, double base, std::string_view stat) {
  return statWith(effects_manager.get(), family, base, stat);
}

// True only for this one enemy, and only while its own mode and its stage mode both name the
// element; one of the two gives no bonus.
bool EnemyModel::bothElements(std::string_view element) const {
  return player_identification == "ene_98" && m_mode == element && m_stageMode == element;
}

double EnemyModel::getAgility() {
  const double base = platform::getNumber(enemy_info, "enemy_agility");
  const int32_t value = statWith("agility", base, "");
  // Debuffs cannot push agility below a quarter of its base. With a base of 50 the floor is 12.5,
  // rounded to 13, so a value lowered to 5 is returned as 13.
  const int32_t floor = platform::toInt(platform::roundHalfUp(base / 4));
  return std::max(value, floor);
}

int32_t EnemyModel::getAccuracy() {
  return statWith("accuracy", platform::getNumber(enemy_info, "enemy_accuracy"), "accuracy");
}

int32_t EnemyModel::getDodgeRate() {
  // The bonus is added after buffs and debuffs, so neither changes it. The fire and thunder
  // bonuses below work the same way.
  return statWith("dodge", platform::getNumber(enemy_info, "enemy_dodge"), "dodge") + (bothElements("wind") ? 40 : 0);
}

int32_t EnemyModel::getCombustionChance() {
  return statWith("combustion", platform::getNumber(enemy_info, "enemy_combustion"), "combustion") +
         (bothElements("fire") ? 50 : 0);
}

int32_t EnemyModel::getCriticalChance() {
  return statWith("critical", platform::getNumber(enemy_info, "enemy_critical"), "critical") +
         (bothElements("thunder") ? 40 : 0);
}

double EnemyModel::getPurify() { return statWith("purify", platform::getNumber(enemy_info, "enemy_purify"), "purify"); }

int32_t EnemyModel::getReactiveForce() {
  return statWith("reactive", platform::getNumber(enemy_info, "enemy_reactive"), "reactive_force");
}

int32_t EnemyModel::getLevel() { return platform::toInt(platform::getNumber(enemy_info, "enemy_level")); }

void EnemyModel::handleChaos() { BattleManager::startRun(); }

// Returns the movie's own head if there is one; otherwise it draws the top of the body once and
// keeps the picture. A body without size gives null and is not remembered, so a later call tries
// again.
EnemyModel::DisplayObjectPtr EnemyModel::getHead() {
  if (object_head) return object_head;
  if (!object_mc) return nullptr;
  const auto bounds = object_mc->getBounds(object_mc.get());
  if (bounds.width <= 0 || bounds.height <= 0) return nullptr;
  // A crop outside the range above 0 up to 1 means the full height.
  const double crop = ATB_HEAD_CROP > 0 && ATB_HEAD_CROP <= 1 ? ATB_HEAD_CROP : 1;
  const double h = bounds.height * crop;
  // The smaller ratio makes the strip fit the box both ways. A body of 100 by 160 with a crop of
  // 0.5 gives a strip of 100 by 80, so the width decides the scale.
  const double scale = std::min(ATB_HEAD_BOX / bounds.width, ATB_HEAD_BOX / h);
  const int w = std::max(1, static_cast<int>(std::ceil(bounds.width * scale)));
  const int hh = std::max(1, static_cast<int>(std::ceil(h * scale)));
  auto data = std::make_shared<platform::display::BitmapData>(w, hh, true, 0x00000000);
  platform::display::Matrix m;
  // Moves the top left corner of the bounds to the bitmap's origin before scaling; what lies below
  // the strip falls outside the bitmap.
  m.tx = -bounds.x;
  m.ty = -bounds.y;
  platform::display::Matrix s;
  s.a = s.d = scale;
  platform::drawIntoBitmap(*data, *object_mc, m.concat(s), {}, true);
  auto bitmap = std::make_shared<platform::display::Bitmap>(data, true);
  // Centres the picture on the head's origin.
  bitmap->setX(-w / 2.0);
  bitmap->setY(-hh / 2.0);
  auto head = std::make_shared<Sprite>();
  head->addChild(bitmap);
  object_head = head;
  return object_head;
}

// --- teardown -------------------------------------------------------------------------------------------------------

void EnemyModel::destroy() {
  // A second call does nothing, so the base class teardown at the end runs once.
  if (m_destroyed) return;
  stopAnimTimer(false);
  // A destroyed enemy always gives the stage its quality back.
  endLowQuality(true);
  removeFullScreen();
  if (auto b = battle()) {
    // Timers are cleared while the battle can still be reached, as it is the battle that runs
    // them.
    for (platform::TimerId id : m_timers) b->clearTimeout(id);
  }
  m_timers.clear();
  if (m_queue) {
    m_queue->removeListener(m_loadComplete);
    m_queue->removeListener(m_loadError);
    if (!m_loadKey.empty()) m_queue->remove(m_loadKey);
    m_queue = nullptr;
  }
  if (auto b = battle()) {
    if (auto bodyHolder = holderBody()) {
      // The body leaves the holder before the holder is emptied.
      if (object_mc && object_mc->parent() == bodyHolder.get()) bodyHolder->removeChild(object_mc.get());
      bodyHolder->removeChildren();
    }
    if (auto h = holder())
      if (auto skills = std::dynamic_pointer_cast<DisplayObjectContainer>(h->getChildByName("skillMc")))
        skills->removeChildren();
  }
  // Only an owned body is emptied. A limb that borrowed the leader's body just lets go of its
  // pointer further down, leaving the contents to the other limbs.
  if (m_ownBody && object_mc) {
    clearFrameScript();
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object_mc)) container->removeChildren();
    if (object_mc->parent()) object_mc->parent()->removeChild(object_mc.get());
  }
  if (auto head = std::dynamic_pointer_cast<DisplayObjectContainer>(object_head)) head->removeChildren();
  object_head = nullptr;
  object_mc = nullptr;
  triple_limbs.clear();
  attack_result = {};
  enemy_info = nullptr;
  // From here on schedule() refuses new timers, its guard holds back old ones, and a late
  // onEnemyLoaded() returns at once.
  m_destroyed = true;
  Combatant::destroy();
}

}  // namespace dw
