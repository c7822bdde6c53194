// The life of a community mission's run: the movie, the script's chains, the reward claim, the failures and the end.
#include "missions/qarv/QarvMission.h"

#include "missions/MissionGain.h"

#include <algorithm>
#include <stdexcept>

#include "Combat/Battle.h"
#include "Combat/CharacterModel.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "brisquell/Central.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/qarv/QarvAdapters.h"
#include "missions/qarv/QarvScript.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/Dialogue.h"
#include "shell/MissionReward.h"
#include "shell/main.h"
#include "tools/PositionLabLog.h"

namespace dw {

// Holds what must be undone for one queued movie. The queue is held weakly, so a queue that has
// gone needs no release.
struct QarvMovieLoad {
  std::weak_ptr<platform::LoaderQueue> queue;
  std::string key;
  platform::LoaderQueue::ListenerToken complete { 0 }, error { 0 };
  void release() {
    if (auto q = queue.lock()) {
      q->removeListener(complete);
      q->removeListener(error);
      q->remove(key);
    }
    complete = error = 0;
  }
};

namespace {

constexpr std::string_view MOVIE_EXTENSION = ".dwm";

bool hasFinish(const Value& events) {
  for (const Value& e : events)
    if (platform::getString(e, "type") == QarvMission::EVT_FINISH) return true;
  return false;
}

}  // namespace

// "179" passes, while "", "1a" and any id over 12 digits do not.
bool QarvMission::validId(std::string_view id) {
  return !id.empty() && id.size() <= 12 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::shared_ptr<QarvMission> QarvMission::create(main& shell, std::string id, std::string rewardId) {
  return std::shared_ptr<QarvMission>(new QarvMission(shell, std::move(id), std::move(rewardId)));
}

QarvMission::QarvMission(main& shell, std::string id, std::string rewardId)
    : m_main(std::static_pointer_cast<main>(shell.shared_from_this())),
      m_missionId(std::move(id)),
      m_rewardMissionId(std::move(rewardId)) {}

QarvMission::~QarvMission() {
  if (m_load) m_load->release();
}

void QarvMission::log(const std::string& text) const {
  platform::Log::debug("[QARV] " + m_missionId + ": " + text);
  if (PositionLabLog::open()) PositionLabLog::logEvent("qarv" + m_missionId, text);
}

// The local shared pointer keeps the run alive through the call, which may itself end the run and
// drop the shell's pointer to it.
template <class F>
auto QarvMission::guarded(F f) {
  return m_events->guard([this, f](auto&&... args) {
    auto run = shared_from_this();
    (run.get()->*f)(std::forward<decltype(args)>(args)...);
  });
}

// --- start and the movie -------------------------------------------------------------------------------------------

void QarvMission::start() {
  // The id names a file and a class: nothing but digits may do that.
  if (!validId(m_missionId)) throw std::invalid_argument("the mission id is not a number");
  auto shell = m_main.lock();
  if (!shell || destroyed()) return;
  const std::string path = std::string(FOLDER) + std::string(MOVIE_PREFIX) + m_missionId;
  log("loading " + path);
  m_mainAdapter = std::make_shared<QarvMainAdapter>(weak_from_this());
  m_battleAdapter = std::make_shared<QarvBattleAdapter>(weak_from_this());
  // The slots are filled before the load, because the script's functions look up the runner and
  // the adapters there.
  brisquell::Central::main = m_mainAdapter;
  brisquell::Central::battle = m_battleAdapter;
  brisquell::Central::mission = std::weak_ptr<QarvMission>(weak_from_this());
  shell->loading(true);
  auto queue = shell->getLoader("panels");
  if (!queue) {
    failSetup("no loader for " + path);
    return;
  }
  queue->removeAll();
  // Counted across runs, so an earlier run's item never shares this run's key: "qarv#1", then
  // "qarv#2".
  static uint64_t serial = 0;
  m_load = std::make_shared<QarvMovieLoad>();
  m_load->queue = queue;
  m_load->key = "qarv#" + std::to_string(++serial);
  m_load->complete = queue->addListener(
      platform::LoaderEventKind::ItemComplete, m_events->guard([this](const platform::LoaderEvent& e) {
        auto run = shared_from_this();
        // The listener sits on the queue, not on the item, so other items' events are passed over.
        if (!run->m_load || !e.item || e.item->key != run->m_load->key) return;
        auto q = run->m_load->queue.lock();
        // The content is taken before stopLoading, which removes the item from the queue and
        // clears m_load.
        const std::string bytes = q ? q->takeContent(run->m_load->key) : std::string();
        run->stopLoading();
        auto movie = platform::movie::Movie::load(bytes);
        if (!movie) {
          run->failSetup("the mission movie is unreadable: " + movie.error);
          return;
        }
        run->onMovieLoaded(movie.movie);
      }));
  m_load->error = queue->addListener(platform::LoaderEventKind::Error,
                                     m_events->guard([this, path](const platform::LoaderEvent& e) {
                                       auto run = shared_from_this();
                                       if (!run->m_load || !e.item || e.item->key != run->m_load->key) return;
                                       run->stopLoading();
                                       // The player is not left under the overlay waiting for a movie that will not
                                       // come.
                                       run->failSetup("the mission movie " + path + " could not be loaded");
                                     }));
  platform::LoadOptions options;
  options.key = m_load->key;
  queue->add(path + std::string(MOVIE_EXTENSION), options);
  queue->start();
}

// Empties m_load before releasing it, so a repeated call finds nothing to do.
void QarvMission::stopLoading() {
  if (!m_load) return;
  auto load = std::move(m_load);
  load->release();
}

void QarvMission::onMovieLoaded(const std::shared_ptr<platform::movie::Movie>& movie) {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(false);
  m_item = movie;
  try {
    // An object given through useMissionObject wins over the movie's own script.
    if (m_missionOverride) {
      m_mission = m_missionOverride;
    } else {
      const std::string className = std::string(CLASS_PREFIX) + m_missionId;
      if (!movie->hasClass(className)) {
        failSetup("the mission movie has no class " + className);
        return;
      }
      // For id 12 the symbol Mission_12 is made, and the script is the text it holds; a symbol
      // that is no text field is refused.
      auto text = std::dynamic_pointer_cast<platform::display::TextField>(movie->make(className));
      if (!text) throw std::runtime_error(className + " is not a script");
      m_mission = std::make_shared<QarvScript>(movie, text->text());
    }
    if (auto [w, h] = m_mission->authoredSize(); w > 0 && h > 0) {
      m_authoredW = w;
      m_authoredH = h;
    }
    log("mapType " + platform::toString(m_mission->mapType()));
  } catch (const std::exception& e) {
    m_mission = nullptr;
    failSetup(e.what());
    return;
  }
  m_holder = std::make_shared<platform::display::Sprite>();
  m_holder->setName("qarvHolder");
  shell->loader()->addChild(m_holder);
  fitHolder();
  // Asked last, as the first chain may show a map at once and the holder must be in place.
  dispatchGameEvent();
}

void QarvMission::failSetup(const std::string& reason) {
  log("SETUP FAILED: " + reason);
  auto shell = m_main.lock();
  if (shell) {
    shell->loading(false);
    shell->showMessage(std::string(SETUP_FAILED) + reason);
  }
  destroy();
}

// --- the script's chains -------------------------------------------------------------------------------------------

bool QarvMission::dispatchGameEvent(std::string_view event) {
  // False leaves the step as it was: the run has ended, the script threw or it gave no list. An
  // empty list counts as an answer and moves the step on by 1.
  if (destroyed() || !m_mission) return false;
  Value events;
  try {
    events = m_mission->getData(m_step, std::string(event));
  } catch (const std::exception& e) {
    log("getData threw: " + std::string(e.what()));
    return false;
  }
  if (!events.is_array()) return false;
  setEventData(events, 1);
  return true;
}

void QarvMission::setEventData(const Value& events, uint32_t increment) {
  if (destroyed() || events.is_null()) return;
  // Grows before the chain runs or waits, so events sent from within the chain are asked for at
  // the new step: 3 becomes 4 with an increment of 1.
  m_step += increment;
  if (m_dialogueOpen) {
    // Only the latest chain waits; one it replaces is dropped, its step already counted.
    m_queuedEvents = events;
    return;
  }
  startChain(events);
}

// Lets a step be asked again: step 2 answers and becomes 3, and this makes it 2. The counter is
// unsigned, so 0 stays 0 instead of wrapping round.
void QarvMission::prevMissionStep() {
  if (m_step > 0) --m_step;
}

std::string QarvMission::curMissionID() const { return m_mission ? m_mission->id() : "msn" + m_missionId; }

// A chain that holds a finish event claims the reward before its first event plays. For [text,
// finish] the order is claim, reward screen, line, then completeMission, which finds the reward
// claimed and ends the run.
void QarvMission::startChain(const Value& events) {
  if (!events.is_array()) return;
  if (!m_rewardClaimed && !m_rewardMissionId.empty() && hasFinish(events)) {
    claimReward(events);
    return;
  }
  runChain(events, 0);
}

// Plays events until one hands over. A line resumes at the next index when it closes; a map,
// battle, finish or failure stops the chain, and events listed after it are not played.
void QarvMission::runChain(const Value& events, size_t from) {
  auto shell = m_main.lock();
  if (!shell) return;
  // A finish, a failure or a script function can drop the shell's pointer to this run while the
  // loop still needs it.
  auto keep = shared_from_this();
  for (size_t i = from; i < events.size(); ++i) {
    if (destroyed()) return;
    const Value& event = events[i];
    if (event.is_null()) continue;
    const std::string type = platform::getString(event, "type");
    if (type == EVT_TEXT) {
      m_dialogueOpen = true;
      std::string npc = platform::getString(event, "npc");
      if (npc.empty()) npc = DEFAULT_NPC;
      // The chain is copied, as the caller's value may be gone when the line closes. The flag is
      // cleared first, so a chain taken from then on runs instead of waiting.
      auto closed = m_events->guard([this, events, next = i + 1] {
        auto run = shared_from_this();
        run->m_dialogueOpen = false;
        run->runChain(events, next);
      });
      shell->showDialogue({ missionText(platform::at(event, "text")) }, std::move(closed), npc);
      return;
    }
    if (type == EVT_MAP_MISSION) {
      showMap(&event);
      return;
    }
    if (type == EVT_BATTLE) {
      startBattle(event);
      return;
    }
    if (type == EVT_FINISH) {
      completeMission();
      return;
    }
    if (type == EVT_FAIL) {
      failMission();
      return;
    }
    if (type == EVT_END) {
      try {
        if (m_mission) m_mission->callFunction(platform::at(event, "fn"));
      } catch (const std::exception& e) { log("end function threw: " + std::string(e.what())); }
      continue;
    }
    if (type == EVT_HIDE || type == EVT_BATTLE_BUTTON || type == EVT_MC || type == EVT_ENGAGE) continue;
    log("UNHANDLED event type " + type);
  }
  // Reached only when the chain ran to its end; a map or battle leaves the waiting chain queued.
  if (destroyed() || !m_queuedEvents) return;
  // Emptied first, since the chain started here may queue another one. startChain lets a finish
  // event in it claim the reward.
  Value waiting = std::move(*m_queuedEvents);
  m_queuedEvents.reset();
  startChain(waiting);
}

std::string QarvMission::missionText(const Value& text) {
  if (text.is_null()) return "";
  std::string line = platform::toString(text);
  static constexpr std::string_view NAME = "(name)";
  // The search goes on behind the inserted name, so a name containing "(name)" cannot loop
  // forever. In "Hi (name)!" the match is at 3, and a three-letter name makes the next search
  // start at 6.
  for (size_t at = line.find(NAME); at != std::string::npos;
       at = line.find(NAME, at + Character::character_name.size()))
    line.replace(at, NAME.size(), Character::character_name);
  return line;
}

// --- the end ------------------------------------------------------------------------------------------------------

void QarvMission::completeMission() {
  if (destroyed()) return;
  log("MISSION COMPLETE");
  if (m_rewardClaimed) {
    destroy();
    return;
  }
  if (m_rewardMissionId.empty()) {
    if (auto shell = m_main.lock()) shell->showMessage(DEBUG_COMPLETE);
    destroy();
    return;
  }
  // Null marks that no events are left, so resumeAfterReward ends the run.
  claimReward(nullptr);
}

void QarvMission::claimReward(Value remaining) {
  auto shell = m_main.lock();
  if (!shell) return;
  // Marked before the call: one run never claims twice.
  m_rewardClaimed = true;
  m_remaining = std::move(remaining);
  shell->loading(true);
  log("claiming the reward of " + m_rewardMissionId);
  shell->amf()->service("CustomMission.finishQarv",
                        Value::array({ Character::char_id, Character::sessionkey, m_rewardMissionId }),
                        guarded(&QarvMission::onRewardClaimed));
}

// A refusal or an unreadable answer still lets the rest of the chain play. m_rewardClaimed stays
// true, so the finish event in it ends the run without a second claim.
void QarvMission::onRewardClaimed(const Value& raw) {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->loading(false);
  Reply reply(raw);
  Value remaining = std::move(m_remaining);
  m_remaining = nullptr;
  if (!reply.ok()) {
    const std::string text = reply.message();
    log("the reward was refused");
    shell->showMessage(text.empty() ? std::string(CLAIM_FAILED) : text);
    resumeAfterReward(remaining);
    return;
  }
  const Typed<MissionGain> gain = readMissionGain(reply);
  if (!gain) {
    log("the reward could not be read");
    shell->showMessage(gain.refusal());
    resumeAfterReward(remaining);
    return;
  }
  keepMissionGain(*gain);
  auto popup = shell->battleRewards(std::to_string(gain->xp), std::to_string(gain->gold), Value::array(),
                                    reply.flag("level_up"));
  // A popup that is not on the stage would never send REMOVED_FROM_STAGE, and the chain would wait
  // forever.
  if (!popup || !popup->stage()) {
    resumeAfterReward(remaining);
    return;
  }
  // The rest of the chain follows once the reward screen has left the screen.
  auto listener = std::make_shared<platform::display::EventListenerId>(0);
  // Weak, as the listener is stored with the popup and must not keep it alive.
  std::weak_ptr<MissionReward> screen = popup;
  auto resume = m_events->guard([this, remaining] { shared_from_this()->resumeAfterReward(remaining); });
  *listener = popup->addEventListener(Event::REMOVED_FROM_STAGE, [screen, listener, resume](Event&) mutable {
    // Copied to the stack first, as removing the listener may destroy this lambda together with
    // its captures.
    auto next = resume;
    if (auto shown = screen.lock()) shown->removeEventListener(*listener);
    next();
  });
}

void QarvMission::resumeAfterReward(const Value& remaining) {
  if (destroyed()) return;
  if (!remaining.is_array()) {
    destroy();
    return;
  }
  runChain(remaining, 0);
}

void QarvMission::failMission() {
  if (destroyed()) return;
  log("MISSION FAILED");
  if (auto shell = m_main.lock()) shell->showMessage(FAILED);
  destroy();
}

void QarvMission::destroy() { end(true); }

// Takes the run down once. After a flight openVillage is false, so the overlay, the hidden
// children and the panels are left alone.
void QarvMission::end(bool openVillage) {
  if (destroyed()) return;
  // Clearing shell->qarvMission below may drop the last other owner, and members are still used
  // after it.
  auto keep = shared_from_this();
  auto shell = m_main.lock();
  if (m_dialogueOpen && shell && shell->dialogue) {
    // The box goes and its continuation never runs.
    shell->dialogue->removeFromParent();
    shell->dialogue = nullptr;
    shell->dialogue_callback = nullptr;
  }
  m_dialogueOpen = false;
  // From here destroyed() is true, so calls that come back to the run while it is being taken down
  // return at once.
  m_events->removeAllEventListeners();
  m_queuedEvents.reset();
  stopLoading();
  clearMap();
  if (m_holder) {
    m_holder->removeFromParent();
    m_holder->removeChildren();
  }
  m_player = nullptr;
  m_mission = nullptr;
  m_combat = nullptr;
  m_defender = nullptr;
  log(openVillage ? "ended" : "ended by flight");
  if (shell) {
    // Another run may be registered by now, and it must keep its place.
    if (shell->qarvMission.get() == this) shell->qarvMission = nullptr;
    if (openVillage) {
      // A run ended during the movie load or the reward claim would otherwise leave the overlay
      // up, as its callbacks are gone.
      shell->loading(false);
      // Whatever the run's maps hid comes back before the village does.
      shell->restoreLoaderChildrenAfterBattle();
      shell->loadPanel("Panels.Village");
      shell->loadPanel("Panels.HUD");
    }
  }
  m_main.reset();
}

}  // namespace dw
