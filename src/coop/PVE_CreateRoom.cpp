/*
 * Runs the create-room popup around a CoopCreateRoomLayout: fetches the options, turns them into
 * the dialog's data and serves the dialog's callbacks. Control goes from setMenu through the reply
 * and a chain of picture decodes to buildLayout, which builds the dialog and shows the popup.
 * Enemy movies come through one queue created on first use; m_loads ties a queue key to the
 * callback waiting for it. Holders and clips are held weakly by those callbacks, so art that
 * arrives late for a replaced preview is dropped. onClose undoes this in order: dialog, animation
 * loops, queue, lobby link.
 */
#include "coop/PVE_CreateRoom.h"

#include <algorithm>
#include <cmath>

#include "Combat/BossGimmicks.h"
#include "Managers/AmfManager.h"
#include "Managers/AssetsLoader.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "coop/CoopCreateRoomArt.h"
#include "coop/PVE_RoomInfo.h"
#include "coop/PveNetwork.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Timeline.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(PVE_CreateRoom::NAME, PVE_CreateRoom);

namespace {

// The nineteen built names are marked REQUIRED, the ten written out in the table are not. The
// names stand in a static of their own, so they last as long as the table even if a Part merely
// refers to its name.
const std::vector<Screen::Part>& parts() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 8; ++i) out.push_back("boss_" + std::to_string(i));
    for (int i = 0; i < 6; ++i) out.push_back("iconMC" + std::to_string(i));
    for (std::string_view mode : CoopCreateRoomLayout::MODES) out.push_back("btn_mode_" + std::string(mode));
    return out;
  }();
  static const std::vector<Screen::Part> table = [] {
    std::vector<Screen::Part> out = {
      { "btn_close", Screen::Object },     { "btn_create", Screen::Object },     { "host_score_txt", Screen::Text },
      { "join_score_txt", Screen::Text },  { "prev_room_mode", Screen::Object }, { "next_room_mode", Screen::Object },
      { "roomModeMc", Screen::Clip },      { "petsModeMc", Screen::Object },     { "prev_pet_mode", Screen::Object },
      { "next_pet_mode", Screen::Object },
    };
    for (const std::string& name : names) out.push_back({ name, Screen::Clip, Screen::REQUIRED });
    return out;
  }();
  return table;
}
DW_REGISTER_PARTS(PVE_CreateRoom::NAME, parts());

// The ranges buildData reads the reply's figures against. MULTIPLIER and CHANCE go through realOf
// and may have a fraction; the others are read as whole numbers.
constexpr Range ENERGY_COST { "energy cost", 0, 1000000 };
constexpr Range SCORE { "battle score", 0, 1000000000 };
constexpr Range MULTIPLIER { "multiplier", 0, 1000, false };
constexpr Range CHANCE { "drop chance", 0, 100, false };
constexpr Range TURNS { "par turns", 0, 10000 };
constexpr Range BOSS_INDEX { "boss index", 0, 1000000 };
// Equal to the dialog's ITEM_SLOTS: a reward list of eight entries hands over its first six.
constexpr size_t MOST_ITEMS = 6;
// A list of exactly 1000 active bosses is still read; a longer one refuses the whole reply before
// an entry is looked at.
constexpr size_t MOST_ACTIVE = 1000;

// The entry of a table "by boss index": an array's element, or an object's member named by the index.
const Value& byIndex(const Value& table, size_t i) {
  // Index 3 reads element 3 of an array or member "3" of an object. A table of another kind, a
  // missing one included, gives null, which the callers turn into their fallback.
  if (table.is_array()) return platform::at(table, i);
  if (table.is_object()) return platform::at(table, std::to_string(i));
  return platform::nullValue();
}

// An empty string counts as absent, like null, so it takes the fallback instead of being read as a
// figure. A zero is a real value and is kept.
bool missing(const Value& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); }

// A figure that stands in a table rather than under a key of the record being read.
int64_t wholeOf(Figures& f, const Value& v, std::string_view label, const Range& range, int64_t fallback) {
  // The fallback is not checked against the range; it is returned as it stands.
  return missing(v) ? fallback : f.of(v, label, range);
}

double realOf(Figures& f, const Value& v, std::string_view label, const Range& range, double fallback) {
  if (missing(v)) return fallback;
  // The real-number reader looks a value up by key, so the bare table entry is wrapped in a
  // one-member object under its label.
  const Value holder { { std::string(label), v } };
  return f.in(holder).real(label, range, fallback);
}

// Walks the whole tree, because nested clips run on their own timelines: stopping just the outer
// one would leave its children playing.
void stopEvery(const DisplayObjectPtr& object) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) clip->stop();
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object))
    for (const auto& child : container->children()) stopEvery(child);
}

// Rests a clip on its "standby" frame, or on frame 1 when it has no such label; the label is
// looked for first, so the jump is not made to a name the clip lacks. Objects that are not movie
// clips stay untouched, and nested clips are left to stopEvery.
void toStandby(const DisplayObjectPtr& object) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(object);
  if (!clip) return;
  bool labelled = false;
  for (const auto& label : clip->currentLabels()) labelled = labelled || label.name == "standby";
  if (labelled)
    clip->gotoAndStop("standby");
  else
    clip->gotoAndStop(1);
}

}  // namespace

// --- the dialog data ---------------------------------------------------------------------------------------------------

Value PVE_CreateRoom::buildData(const Value& options, const std::vector<std::array<std::string, 3>>& bossSwfs,
                                std::string* refusal) {
  // Builds the record the dialog reads: one entry per fight mode and a list of bosses. The work is
  // in a lambda taking its source, so that it can run a second time on an empty object when the
  // reply is refused. Options that are not an object count as empty, which gives defaults and no
  // refusal.
  const Value source = options.is_object() ? options : Value::object();
  auto read = [&](const Value& from) {
    return Reply(from).read([&](Figures& f) {
      Value data { { "difficulties", Value::object() }, { "bosses", Value::array() } };
      for (std::string_view mode : CoopCreateRoomLayout::MODES) {
        const std::string m(mode);
        const Value& row = platform::at(platform::at(from, "scoreTable"), m);
        data["difficulties"][m] = {
          { "energy_cost",
            wholeOf(f, platform::at(platform::at(from, "energyCosts"), m), "energy cost", ENERGY_COST, 0) },
          { "host_score", wholeOf(f, platform::at(row, "host_score"), "host score", SCORE, 0) },
          { "join_score", wholeOf(f, platform::at(row, "join_score"), "join score", SCORE, 0) },
          { "reward_mult",
            realOf(f, platform::at(platform::at(from, "rewardMults"), m), "reward multiplier", MULTIPLIER, 1) },
        };
      }
      // Without a list of active bosses, ids 0 to 8 are taken as active. A list that is present
      // but empty is respected: no boss is enabled then.
      std::vector<int64_t> active;
      const Value& listed = platform::at(from, "bossIndexActive");
      if (listed.is_array()) {
        if (listed.size() > MOST_ACTIVE) f.refuse("it lists more active bosses than there are");
        for (const Value& entry : listed) active.push_back(f.of(entry, "active boss", BOSS_INDEX));
      } else {
        for (int64_t i = 0; i <= 8; ++i) active.push_back(i);
      }
      const Value& tabs = platform::at(from, "bossTabs");
      // The boss id is the index shared by the names, the lobby's movie rows and the reply's
      // tables, so the loop stops at the shorter of the first two.
      for (size_t i = 0; i < std::min<size_t>(PVE_RoomInfo::BOSS_NAMES.size(), bossSwfs.size()); ++i) {
        const bool enabled = std::find(active.begin(), active.end(), static_cast<int64_t>(i)) != active.end();
        const Value& tabEntry = byIndex(tabs, i);
        // Bosses 0 to 8 are listed even when inactive, with enabled false. From 9 on a boss is
        // listed only if the reply has a tab table and names it active: with ids 0 and 10 active,
        // 3 appears disabled, 10 enabled and 11 not at all.
        if (i >= 9 && (tabs.is_null() || !enabled)) continue;
        // The tab falls back to "world" when the table or this boss's entry is absent. Ids 0 to 7
        // carry a portrait number; later ones carry null.
        Value boss { { "id", i },
                     { "tab",
                       tabs.is_null() || tabEntry.is_null() ? std::string("world") : platform::toString(tabEntry) },
                     { "portrait", i < 8 ? Value(i) : Value() },
                     { "name", PVE_RoomInfo::BOSS_NAMES[i] },
                     { "enabled", enabled } };
        // Boss 8 names its portrait by key instead; the same key is used in buildLayout to file
        // the decoded picture in portraitArt.
        if (i == 8) boss["portrait_art"] = "gedo";
        // Repeated movie ids are dropped and the order of first appearance is kept, so a row of a,
        // a, b becomes a, b. The number left tells a one-body boss from one made of several parts.
        Value swfs = Value::array();
        for (const std::string& id : bossSwfs[i])
          if (std::find(swfs.begin(), swfs.end(), Value(id)) == swfs.end()) swfs.push_back(id);
        boss["swfs"] = swfs;
        boss["xp"] = wholeOf(f, byIndex(platform::at(from, "bossXp"), i), "boss XP", range::amount, 0);
        boss["gold"] = wholeOf(f, byIndex(platform::at(from, "bossGold"), i), "boss gold", range::amount, 0);
        boss["score_mult"] =
            realOf(f, byIndex(platform::at(from, "bossMultipliers"), i), "score multiplier", MULTIPLIER, 1);
        // A boss without an entry gets 20 par turns, a score multiplier of 1, and no XP or gold.
        boss["par_turns"] = wholeOf(f, byIndex(platform::at(from, "bossParTurns"), i), "par turns", TURNS, 20);
        Value items = Value::array();
        const Value& rewards = byIndex(platform::at(from, "bossRewards"), i);
        const Value& chances = byIndex(platform::at(from, "bossItemChances"), i);
        // Chances are matched to rewards by position; a reward with no chance beside it counts as
        // 100 percent.
        if (rewards.is_array())
          for (size_t j = 0; j < std::min(MOST_ITEMS, rewards.size()); ++j)
            items.push_back({ { "item_id", platform::toString(rewards[j]) },
                              { "chance", realOf(f, platform::at(chances, j), "drop chance", CHANCE, 100) } });
        boss["items"] = items;
        data["bosses"].push_back(boss);
      }
      return data;
    });
  };
  // One refused figure discards the whole reply, not just its own field, so the dialog does not
  // mix server values with defaults.
  auto got = read(source);
  if (got) return *got;
  platform::Log::warning("getCreateRoomOptions: " + got.refusal());
  if (refusal) *refusal = got.refusal();
  // Dereferenced without a test: with an empty source every figure is missing and takes its
  // fallback, so there is nothing left to refuse.
  return *read(Value::object());
}

// --- wiring --------------------------------------------------------------------------------------------------------------

PVE_CreateRoom::PVE_CreateRoom(main& shell, const Value&) : Screen(shell, NAME, parts()) {}

void PVE_CreateRoom::setMenu(const std::shared_ptr<PVE_Menu>& lobby, const Value&) {
  m_lobby = lobby;
  setVisible(false);
  // The cover stays up while the options arrive and the dialog's pictures are decoded.
  cover(true);
  // One handler serves both the answer and the refusal, so either way the decoding chain runs and
  // buildLayout takes the cover down. The call's own cover is off because this method has already
  // put one up.
  auto options = [this](const Reply& reply) { getCreateRoomOptionsResponse(reply.raw()); };
  call("PveService.executeService", Value::array({ "getCreateRoomOptions" }), options,
       Call { .cover = false, .session = Session::InCommand, .refused = options });
}

void PVE_CreateRoom::getCreateRoomOptionsResponse(const Value& reply) {
  // Kept whatever its status: a refused or empty reply opens the dialog with its defaults.
  m_options = reply.is_object() ? reply : Value::object();
  decodeNext(0);
}

void PVE_CreateRoom::decodeNext(size_t index) {
  static constexpr std::array<const std::string_view*, 3> PICTURES = { &CoopCreateRoomArt::BATTLE_SCORE_PNG,
                                                                       &CoopCreateRoomArt::GEDO_PORTRAIT_PNG,
                                                                       &CoopCreateRoomArt::EVENT_BOSS_PNG };
  // The chain ends here, at index 3, with every picture tried; buildLayout reads m_pictures by the
  // same positions as this table.
  if (index >= PICTURES.size()) return buildLayout();
  // One picture a tick, so that a close in between is seen before the next.
  after(0, [this, index] {
    m_pictures[index] = CoopCreateRoomArt::decode(*PICTURES[index]);
    decodeNext(index + 1);
  });
}

void PVE_CreateRoom::buildLayout() {
  // Dropped before the early return, so the cover does not stay up when the lobby has gone or a
  // dialog already exists.
  cover(false);
  auto lobby = m_lobby.lock();
  if (!lobby || m_layout) return;
  // These are statics of the dialog class and must be set before the constructor below runs.
  CoopCreateRoomLayout::FONT = std::string(GAME_FONT);
  CoopCreateRoomLayout::EMBED = false;  // the client embeds no faces: the system's by name
  std::vector<std::array<std::string, 3>> rows(lobby->bossSwfs.begin(), lobby->bossSwfs.end());
  std::string refusal;
  m_layout = std::make_unique<CoopCreateRoomLayout>(art(), buildData(m_options, rows, &refusal));
  m_layout->scoreLabel = m_pictures[0];
  // Filed only when decoding gave a picture, so the map holds no null entry.
  if (m_pictures[1]) m_layout->portraitArt["gedo"] = m_pictures[1];
  m_layout->eventLabel = m_pictures[2];
  m_layout->loadBoss = [this](const std::string& id, const CoopCreateRoomLayout::Container& holder, double w,
                              double h) { loadBoss(id, holder, w, h); };
  m_layout->loadPart = [this](const std::string& id, const CoopCreateRoomLayout::Container& holder,
                              CoopCreateRoomLayout::PartArrived done) { loadPart(id, holder, std::move(done)); };
  m_layout->animate = [this](const DisplayObjectPtr& node, bool on) { animate(node, on); };
  m_layout->loadIcon = [this](const std::string& id, const CoopCreateRoomLayout::Container& holder, double size) {
    loadIcon(id, holder, size);
  };
  m_layout->onCreate = [this](const Value& record) { onLayoutCreate(record); };
  m_layout->onInfo = [this](const Value& boss) { onBossInfo(boss); };
  m_layout->infoButton = CoopCreateRoomArt::helpButton(HELP_SIZE);
  // The callbacks and pictures are set before this call because build already selects a boss, and
  // so may ask for bodies and icons.
  if (!m_layout->build()) {
    shell().showMessage(m_layout->error());
    return;
  }
  wire("btn_close", [this] { onClose(); });
  setVisible(true);
  // The options could not be used: the dialog stands on its defaults, and says so.
  if (!refusal.empty()) shell().showMessage(refusal);
}

// --- the dialog's callbacks -----------------------------------------------------------------------------------------------

void PVE_CreateRoom::onLayoutCreate(const Value& record) {
  // The network is reached through the lobby at the moment of the click; if the lobby is gone, the
  // record is dropped. The popup does not close itself here.
  auto lobby = m_lobby.lock();
  if (lobby && lobby->network()) lobby->network()->request(record);
}

void PVE_CreateRoom::onBossInfo(const Value& boss) {
  auto lobby = m_lobby.lock();
  // A record without an id gives -1, which fails the range test below and leaves the movie row
  // empty. The row is the lobby's full one, with repeats, not the shortened "swfs" list.
  const int64_t id = platform::getInt(boss, "id", -1);
  std::vector<std::string> row;
  if (lobby && id >= 0 && static_cast<size_t>(id) < lobby->bossSwfs.size())
    row.assign(lobby->bossSwfs[static_cast<size_t>(id)].begin(), lobby->bossSwfs[static_cast<size_t>(id)].end());
  BossGimmicks::showInfo(this, platform::getString(boss, "name"), row);
}

void PVE_CreateRoom::loadEnemy(const std::string& enemyId, MovieArrived arrived) {
  // The queue and its two listeners are made at the first request. Without an asset service the
  // request ends here: the callback is not called and the holder stays as it is.
  if (!m_queue) {
    auto* assets = shell().platformServices().assets;
    if (!assets) return;
    m_queue = assets->createUniqueQueue(QUEUE_CONNECTIONS, "coopcreateroom");
    m_queue->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onQueueItem(e.item->key, false);
                         }));
    m_queue->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onQueueItem(e.item->key, true);
                         }));
  }
  // Enemy ids come from the client's own boss table; anything else is no movie name.
  if (enemyId.empty() || enemyId.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    return;
  platform::LoadOptions options;
  // The serial makes two requests for one enemy distinct, such as "e1:" and "e2:" before the same
  // id, so a boss chosen again while its first load is pending gets its own callback.
  options.key = "e" + std::to_string(++m_serial) + ":" + enemyId;
  // Stored before the item is queued, so that a completion finds its callback however soon it
  // comes.
  m_loads[options.key] = std::move(arrived);
  m_queue->add("enemy/" + enemyId + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_queue->start();
}

void PVE_CreateRoom::onQueueItem(const std::string& key, bool failed) {
  auto it = m_loads.find(key);
  if (it == m_loads.end() || !m_queue) return;
  // Taken out of the map before it is run: the callback may start further loads that change
  // m_loads, and a second event for this key finds nothing.
  MovieArrived arrived = std::move(it->second);
  m_loads.erase(it);
  // The content is taken before the item is removed from the queue. A failed load is removed as
  // well, but its callback is dropped unrun.
  const std::string bytes = failed ? std::string() : m_queue->takeContent(key);
  m_queue->remove(key);
  if (failed) return;
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return;
  arrived(loaded.movie, loaded.movie->makeRoot());
}

void PVE_CreateRoom::loadBoss(const std::string& enemyId, const CoopCreateRoomLayout::Container& holder,
                              double fitWidth, double fitHeight) {
  // Held weakly: the preview may have been emptied for another boss by the time the movie arrives,
  // and the load must not keep the old holder alive.
  std::weak_ptr<DisplayObjectContainer> weakHolder = holder;
  loadEnemy(enemyId,
            [this, enemyId, weakHolder, fitWidth, fitHeight](const std::shared_ptr<const platform::movie::Movie>& movie,
                                                             const std::shared_ptr<MovieClip>& root) {
              auto into = weakHolder.lock();
              if (!into) return;
              GF::muteArt(root.get());
              DisplayObjectPtr body;
              bool posed = false;
              // A "StaticFullBody" is preferred, as a class and then as a child of the root; next
              // come the child and the class named by the enemy id, then the root's first child.
              // Only a StaticFullBody counts as posed and keeps its frame; the others are sent to
              // standby.
              if (movie->hasClass("StaticFullBody")) body = movie->make("StaticFullBody"), posed = true;
              if (!body && root) body = root->getChildByName("StaticFullBody"), posed = body != nullptr;
              if (!body && root) body = root->getChildByName(enemyId);
              if (!body && movie->hasClass(enemyId)) body = movie->make(enemyId);
              if (!body && root && root->numChildren() > 0) body = root->getChildAt(0);
              if (!body) return;
              if (!posed) toStandby(body);
              body->removeFromParent();
              // Position and scale are reset and the clips stopped before measuring, so that the
              // bounds below describe one still frame at natural size.
              body->setPosition(0, 0);
              body->setScale(1);
              stopEvery(body);
              into->addChild(body);
              const auto box = body->getBounds(into.get());
              // Written as a negated test so that a NaN size is caught too. Such a body stays in
              // the holder, unscaled and stopped.
              if (!(box.width > 0) || !(box.height > 0)) return;
              // Fits the body inside both limits and puts its bottom centre on the holder's
              // origin. A box of 200 by 400 at (-80, -360) with limits of 300 by 300 gets 0.75, if
              // MOST_BODY_SCALE is no lower; it then measures 150 by 300 at (-60, -270) and is
              // moved by (-15, -30).
              const double k = std::min({ fitWidth / box.width, fitHeight / box.height, MOST_BODY_SCALE });
              body->setScale(k);
              const auto fitted = body->getBounds(into.get());
              body->setPosition(-(fitted.x + fitted.width / 2), -(fitted.y + fitted.height));
              // Asked now, not at request time, because the player may have switched the animation
              // on or off during the load.
              animate(body, m_layout && m_layout->previewAnimated(into.get()));
            });
}

void PVE_CreateRoom::loadPart(const std::string& enemyId, const CoopCreateRoomLayout::Container& holder,
                              CoopCreateRoomLayout::PartArrived done) {
  std::weak_ptr<DisplayObjectContainer> weakHolder = holder;
  loadEnemy(enemyId,
            [enemyId, weakHolder, done = std::move(done)](const std::shared_ptr<const platform::movie::Movie>& movie,
                                                          const std::shared_ptr<MovieClip>& root) {
              auto into = weakHolder.lock();
              if (!into) return;
              GF::muteArt(root.get());
              // The order differs from loadBoss: the art named by the enemy id comes first and
              // StaticFullBody last. The part is not scaled here; the done callback, run after the
              // part is in the holder, does the placing.
              DisplayObjectPtr part = root ? root->getChildByName(enemyId) : nullptr;
              if (!part && movie->hasClass(enemyId)) part = movie->make(enemyId);
              if (!part && root && root->numChildren() > 0) part = root->getChildAt(0);
              if (!part && movie->hasClass("StaticFullBody")) part = movie->make("StaticFullBody");
              if (!part) return;
              if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(part))
                if (auto hit = container->getChildByName("hitAreaMc")) hit->setVisible(false);
              toStandby(part);
              part->removeFromParent();
              part->setPosition(0, 0);
              stopEvery(part);
              into->addChild(part);
              if (done) done(part, enemyId);
            });
}

void PVE_CreateRoom::loadIcon(const std::string& id, const CoopCreateRoomLayout::Container& holder, double size) {
  // Tolvenhart::loadItemIcon is handed a clip with two named places, "rewardIcon" and "skillIcon",
  // each with its own "iconHolder" child.
  auto clip = std::make_shared<MovieClip>();
  for (const char* slot : { "rewardIcon", "skillIcon" }) {
    auto place = std::make_shared<MovieClip>();
    place->setName(slot);
    auto inner = std::make_shared<MovieClip>();
    inner->setName("iconHolder");
    place->addChild(inner);
    clip->addChild(place);
  }
  holder->addChild(clip);
  Tolvenhart::loadItemIcon(clip, id);
  // Fitted as soon as it has a size; after ICON_WAIT_FRAMES frames without one it stays as it is.
  auto frames = std::make_shared<int>(0);
  // The listener has to remove itself, but its id is known only once addEventListener returns, so
  // the id is shared through a pointer. The clip is captured weakly, since it owns the listener
  // and would otherwise keep itself alive.
  auto listener = std::make_shared<platform::display::EventListenerId>(0);
  std::weak_ptr<MovieClip> weak = clip;
  *listener = clip->addEventListener(Event::ENTER_FRAME, [weak, frames, listener, size](Event&) {
    auto c = weak.lock();
    if (!c) return;
    const auto box = c->getBounds(c.get());
    const bool sized = box.width > 0 && box.height > 0;
    if (sized) {
      // Scales to fit a square of the given size and centres the result, cancelling the box's own
      // offset. An 80 by 50 icon at (0, 0) in a size of 40 gets 0.5 and goes to (0, 7.5).
      const double k = std::min(size / box.width, size / box.height);
      c->setScale(k);
      c->setPosition((size - box.width * k) / 2 - box.x * k, (size - box.height * k) / 2 - box.y * k);
    }
    if (sized || ++*frames >= ICON_WAIT_FRAMES) c->removeEventListener(*listener);
  });
}

void PVE_CreateRoom::stopLoop(MovieClip* clip) {
  // The map is keyed by address alone, so the weak pointer beside it is what shows whether the
  // clip still exists before it is touched.
  auto it = m_loopsByClip.find(clip);
  if (it == m_loopsByClip.end()) return;
  if (auto c = it->second.first.lock()) c->removeEventListener(it->second.second);
  m_loopsByClip.erase(it);
}

void PVE_CreateRoom::animate(const DisplayObjectPtr& node, bool on) {
  if (!node) return;
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(node)) {
    // Done first in both directions, so that switching on twice leaves one loop listener on the
    // clip, not two.
    stopLoop(clip.get());
    if (!on) {
      clip->stop();
    } else if (clip->totalFrames() > 1) {
      int from = 0, to = clip->totalFrames();
      const auto& labels = clip->currentLabels();
      // Finds the stretch to loop: from the "standby" label to the frame before the nearest later
      // label, or to the last frame if none follows. With standby at 10, another label at 25 and
      // 60 frames in all, frames 10 to 24 repeat. The labels are searched for the smallest later
      // frame, so their order does not matter.
      for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].name != "standby") continue;
        from = labels[i].frame;
        int next = 0;
        for (const auto& later : labels)
          if (later.frame > from && (next == 0 || later.frame < next)) next = later.frame;
        if (next) to = next - 1;
        break;
      }
      // Zero means that no standby label was found: the clip then plays its whole timeline and
      // needs no listener.
      if (from == 0) {
        clip->play();
      } else {
        clip->gotoAndPlay(from);
        std::weak_ptr<MovieClip> weak = clip;
        const auto id = clip->addEventListener(Event::ENTER_FRAME, [weak, from, to](Event&) {
          auto c = weak.lock();
          // The second test catches a clip that has run past its end and started again below the
          // standby frame.
          if (c && (c->currentFrame() >= to || c->currentFrame() < from)) c->gotoAndPlay(from);
        });
        m_loopsByClip[clip.get()] = { clip, id };
      }
    }
  }
  // Runs for clips and plain containers alike, so a body whose outer clip has a single frame still
  // has its inner clips animated.
  if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(node))
    for (const auto& child : container->children()) animate(child, on);
}

// Counts the standby loops whose clip is still alive; entries of destroyed clips stay in the map
// until they are erased, but are not counted.
size_t PVE_CreateRoom::loops() const {
  size_t n = 0;
  for (const auto& [clip, loop] : m_loopsByClip) n += !loop.first.expired();
  return n;
}

// --- closing ---------------------------------------------------------------------------------------------------------------

void PVE_CreateRoom::onClose() {
  // Holds the screen until the method returns, because forgetPopup and destroy may give up the
  // last other reference to it.
  auto keep = shared_from_this();
  cover(false);
  // The dialog goes first: its dispose stops the preview through the animate callback, which edits
  // m_loopsByClip. The loop below then clears what is left.
  if (m_layout) m_layout->dispose();
  for (auto it = m_loopsByClip.begin(); it != m_loopsByClip.end();) {
    if (auto c = it->second.first.lock()) c->removeEventListener(it->second.second);
    it = m_loopsByClip.erase(it);
  }
  // Cleared with the queue so that no pending callback survives; the listeners go before the
  // items, so emptying the queue cannot call back into onQueueItem.
  m_loads.clear();
  if (m_queue) {
    m_queue->removeAllListeners();
    m_queue->removeAll();
    m_queue = nullptr;
  }
  setVisible(false);
  // Locked before the member is reset, as the lobby is still needed for forgetPopup. With m_lobby
  // empty, a picture decode that finishes later makes buildLayout return without building.
  auto lobby = m_lobby.lock();
  m_lobby.reset();
  if (lobby) lobby->forgetPopup(this);
  destroy();
}

// Releases the dialog, the queue and the pending callbacks without the visibility and lobby steps
// of onClose. The queue is tested because onClose leaves it null.
void PVE_CreateRoom::teardown() {
  if (m_layout) m_layout->dispose();
  if (m_queue) {
    m_queue->removeAllListeners();
    m_queue->removeAll();
  }
  m_queue = nullptr;
  m_loads.clear();
}

}  // namespace dw
