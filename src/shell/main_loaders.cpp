// The shell's loaders of unit and skill movies: bodies and skills on the named queues, the battles' skill loader
// with its byte cache and the priming of skill clips, and the small helpers around loaded skill movies.
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Managers/PvPBattleManager.h"
#include "Storage/SkillByteCache.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/SkillClip.h"
#include "com/utils/Util.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"
#include "tasks/core/PatchTask.h"

namespace dw {

using platform::movie::ClassSpace;
using platform::movie::Movie;

// One run of the battles' skill loader, from the call to its completion or failure.
class SkillMovieLoad {
 public:
  uint64_t serial { 0 };
  std::string skillId;
  main::MovieCallback onComplete;
  main::LoadFailed onFailed;
  std::string address;
  platform::TimerId watchdog { 0 };
  main::LoaderQueuePtr queue;
  // A queue the caller owns (a screen's own): the load takes its item and listeners off it, and leaves it standing.
  bool callersQueue { false };
  std::string key { "skill" };
  std::vector<platform::LoaderQueue::ListenerToken> listeners;
};

namespace {

constexpr std::string_view MOVIE_EXTENSION = ".dwm";
constexpr std::string_view SKILL_FOLDER = "skills/";
// Where a primed skill clip keeps the effect holder it was given, so that priming it again hands it the same one.
constexpr const char* EFFECT_HOLDER_PROPERTY = "__compatSpecialEffectHolder";

std::string moviePath(std::string_view folder, std::string_view id) {
  return std::string(folder) + std::string(id) + std::string(MOVIE_EXTENSION);
}

// Addresses of files on this machine, whose bytes the skill loader keeps.
bool localAddress(std::string_view address) {
  for (std::string_view prefix : { "file://", "app:/", "app-storage:/" })
    if (address.substr(0, prefix.size()) == prefix) return true;
  return false;
}

bool cacheable(std::string_view address) { return !address.empty() && !PatchTask::isIOS() && localAddress(address); }

uint64_t nextLoadSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

// Each step of priming stands alone: a clip whose own code throws still gets the steps after it.
template <class F>
void quietly(const char* step, F f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::warning("primeSkillClip", std::string(step) + ": " + e.what());
  } catch (...) { Log::warning("primeSkillClip", std::string(step) + " failed"); }
}

void primeSkillClip(const DisplayObjectPtr& object) {
  auto* skill = dynamic_cast<SkillClip*>(object.get());
  if (!skill) return;
  quietly("stop", [&] { GF::stopAll(object.get()); });
  quietly("setTarget", [&] { skill->setTarget(std::make_shared<MovieClip>()); });
  quietly("setSpecialEffectHolder", [&] {
    if (!skill->wantsSpecialEffectHolder()) return;
    DisplayObjectPtr holder;
    if (auto* kept = object->property<DisplayObjectPtr>(EFFECT_HOLDER_PROPERTY)) holder = *kept;
    if (!holder) {
      holder = std::make_shared<MovieClip>();
      object->setProperty(EFFECT_HOLDER_PROPERTY, holder);
    }
    skill->setSpecialEffectHolder(holder);
  });
}

// The root and each of its direct children, in order.
void primeLoadedSkillSWF(const std::shared_ptr<MovieClip>& content) {
  if (!content) return;
  primeSkillClip(content);
  for (const DisplayObjectPtr& child : std::vector<DisplayObjectPtr>(content->children())) primeSkillClip(child);
}

// The PvP turn waits for the skill being played; a skill fetched ahead of time is nobody's turn.
void onSkillSWFLoadError(const std::string& skillId) {
  const auto& handler = PvPBattleManager::BATTLE_HANDLER;
  if (handler && handler->animationPlaying() && handler->playingSkill() == skillId)
    handler->handleSkillFinished(skillId);
}

// Skill movies parsed from the run's cached skill bytes, by address. A movie is data only (every cast makes its own
// instance from it), so the casts of one skill share one parse for as long as the cache holds the bytes it was parsed
// from; bytes read again (after the cache emptied or dropped them) are parsed again.
struct ParsedSkill {
  std::weak_ptr<const std::string> bytes;
  std::shared_ptr<Movie> movie;
};
std::unordered_map<std::string, ParsedSkill>& parsedSkills() {
  static std::unordered_map<std::string, ParsedSkill> parsed;
  return parsed;
}

// The parse kept for these bytes, when they are the cache's bytes under the address.
std::shared_ptr<Movie> parsedSkill(const std::string& address, const SkillByteCache::Bytes& cached) {
  auto& parsed = parsedSkills();
  auto it = parsed.find(address);
  if (it == parsed.end()) return nullptr;
  if (it->second.bytes.lock() == cached) return it->second.movie;
  parsed.erase(it);
  return nullptr;
}

void keepParsedSkill(const std::string& address, const SkillByteCache::Bytes& cached, std::shared_ptr<Movie> movie) {
  auto& parsed = parsedSkills();
  // Parses of bytes the cache no longer holds go with them.
  std::erase_if(parsed, [](const auto& entry) { return entry.second.bytes.expired(); });
  parsed[address] = ParsedSkill { cached, std::move(movie) };
}

main::MovieLoad makeLoad(std::string path, std::shared_ptr<Movie> movie, std::shared_ptr<ClassSpace> space) {
  space->addMovie(movie);
  auto content = movie->makeRoot();
  return { std::move(path), std::move(movie), std::move(content), std::move(space) };
}

}  // namespace

// --- queue loaders -----------------------------------------------------------------------------------------------

void main::loadEnemySWF(std::string_view enemyId, MovieCallback onComplete) {
  loadMovieOnQueue("combat", std::string("enemy/") + std::string(enemyId), std::move(onComplete));
}

void main::loadNpcSWF(std::string_view npcId, MovieCallback onComplete) {
  loadMovieOnQueue("combat", std::string("npcs/") + std::string(npcId), std::move(onComplete));
}

void main::loadPetSWF(std::string_view petId, MovieCallback onComplete) {
  loadMovieOnQueue("combat", std::string("pets/") + std::string(petId), std::move(onComplete));
}

void main::loadSkillSWF(std::string_view skillId, MovieCallback onComplete) {
  loadMovieOnQueue("combat", std::string(SKILL_FOLDER) + std::string(skillId), std::move(onComplete));
}

void main::loadMovieOnQueue(std::string_view queueName, std::string path, MovieCallback onComplete) {
  LoaderQueuePtr queue = getLoader(queueName);
  if (!queue) return;
  // The item leaves the queue once it is used, so a long battle does not keep every body's bytes.
  loadMovieOnce(
      queue, path + std::string(MOVIE_EXTENSION),
      [path, onComplete = std::move(onComplete)](const std::shared_ptr<Movie>& movie) {
        if (onComplete) onComplete(makeLoad(path, movie, ClassSpace::childOf(ClassSpace::applicationSpace())));
      },
      [path](const std::string& why) { Log::warning("loadMovieOnQueue", path + ": " + why); });
}

void main::loadMovieOnce(const LoaderQueuePtr& queue, const std::string& address,
                         std::function<void(const std::shared_ptr<Movie>&)> onMovie, const LoadFailed& onFail,
                         bool emptyAfter) {
  platform::LoadOptions options;
  options.key = address + "#" + std::to_string(nextLoadSerial());
  struct Tokens {
    platform::LoaderQueue::ListenerToken complete { 0 }, error { 0 };
  };
  auto tokens = std::make_shared<Tokens>();
  std::weak_ptr<platform::LoaderQueue> weakQueue = queue;
  // Takes the item (or everything) and both listeners off the queue; the movie's bytes, or none when it failed.
  auto finish = [weakQueue, tokens, key = options.key, emptyAfter](bool loaded) {
    auto q = weakQueue.lock();
    if (!q) return std::string();
    q->removeListener(tokens->complete);
    q->removeListener(tokens->error);
    std::string bytes = loaded ? q->takeContent(key) : std::string();
    if (emptyAfter)
      q->removeAll();
    else
      q->remove(key);
    return bytes;
  };
  tokens->complete = queue->addListener(
      platform::LoaderEventKind::ItemComplete,
      [finish, onFail, key = options.key, onMovie = std::move(onMovie)](const platform::LoaderEvent& e) {
        if (!e.item || e.item->key != key) return;
        auto loaded = Movie::load(finish(true));
        if (!loaded) return onFail("unreadable movie: " + loaded.error);
        onMovie(loaded.movie);
      });
  tokens->error = queue->addListener(platform::LoaderEventKind::Error,
                                     [finish, onFail, key = options.key](const platform::LoaderEvent& e) {
                                       if (!e.item || e.item->key != key) return;
                                       finish(false);
                                       onFail(e.item->error.empty() ? "did not load" : e.item->error);
                                     });
  queue->add(address, options);
  queue->start();
}

// --- the battles' skill loader -----------------------------------------------------------------------------------

void main::battleLoadSkillSWF(const std::string& skillId, MovieCallback onComplete, LoadFailed onFailed,
                              LoaderQueuePtr on) {
  const uint64_t serial = nextLoadSerial();
  auto load = std::make_shared<SkillMovieLoad>();
  load->serial = serial;
  load->skillId = skillId;
  load->onComplete = std::move(onComplete);
  load->onFailed = std::move(onFailed);
  if (on) {
    load->queue = std::move(on);
    load->callersQueue = true;
    load->key = "skill:" + std::to_string(serial);
  }
  m_skillLoads[serial] = load;
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
  load->watchdog = runtime().setTimeout(SKILL_LOAD_TIMEOUT_MS, [self, serial] {
    if (auto shell = self.lock()) shell->endSkillLoad(serial, "it did not arrive in time");
  });
  Util::ensureLocal(moviePath(SKILL_FOLDER, skillId), [self, serial](const std::string& address) {
    if (auto shell = self.lock()) shell->startSkillLoad(serial, address);
  });
}

void main::startSkillLoad(uint64_t serial, const std::string& address) {
  auto it = m_skillLoads.find(serial);
  if (it == m_skillLoads.end()) return;
  std::shared_ptr<SkillMovieLoad> load = it->second;
  load->address = address;
  if (loadSkillLocalBytes(*load)) return;
  loadSkillFromAddress(*load);
}

bool main::loadSkillLocalBytes(SkillMovieLoad& load) {
  if (!cacheable(load.address)) return false;
  SkillByteCache::Bytes bytes = SkillByteCache::shared().find(load.address);
  // A file not read yet is read by the asset loader, off the game thread, and cached when it arrives.
  if (!bytes) return false;
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
  // The load still ends after the call, as every other load does.
  runtime().setTimeout(0, [self, serial = load.serial, bytes] {
    if (auto shell = self.lock()) shell->skillBytesArrived(serial, *bytes);
  });
  return true;
}

void main::loadSkillFromAddress(SkillMovieLoad& load) {
  const uint64_t serial = load.serial;
  if (load.address.empty() || !m_platform.assets) {
    endSkillLoad(serial, "it has no address");
    return;
  }
  if (!load.callersQueue) load.queue = m_platform.assets->createUniqueQueue(1, "skill");
  if (!load.queue) {
    endSkillLoad(serial, "no loader");
    return;
  }
  platform::LoadOptions options;
  options.key = load.key;
  // Util made the address of a local file itself; it never comes from outside.
  options.localFile = load.address.rfind("file:", 0) == 0;
  options.maxBytes = platform::movie::LoadLimits {}.maxFileBytes;
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
  std::weak_ptr<platform::LoaderQueue> weakQueue = load.queue;
  const bool keep = cacheable(load.address);
  const std::string address = load.address;
  const std::string key = load.key;
  load.listeners.push_back(
      load.queue->addListener(platform::LoaderEventKind::ItemComplete,
                              [self, weakQueue, serial, keep, address, key](const platform::LoaderEvent& e) {
                                auto shell = self.lock();
                                auto queue = weakQueue.lock();
                                if (!shell || !queue || !e.item || e.item->key != key) return;
                                std::string bytes = queue->takeContent(e.item->key);
                                if (!keep) {
                                  shell->skillBytesArrived(serial, bytes);
                                  return;
                                }
                                SkillByteCache::Bytes kept = SkillByteCache::shared().put(address, std::move(bytes));
                                shell->skillBytesArrived(serial, *kept);
                              }));
  load.listeners.push_back(
      load.queue->addListener(platform::LoaderEventKind::Error, [self, serial, key](const platform::LoaderEvent& e) {
        if (e.item && e.item->key != key) return;
        if (auto shell = self.lock()) shell->endSkillLoad(serial, e.item ? e.item->error : std::string("load error"));
      }));
  load.queue->add(load.address, options);
  load.queue->start();
}

void main::skillBytesArrived(uint64_t serial, const std::string& bytes) {
  auto it = m_skillLoads.find(serial);
  if (it == m_skillLoads.end()) return;
  std::shared_ptr<SkillMovieLoad> load = it->second;
  // Bytes the cache holds were parsed at their first cast; only those are looked up (an uncached file is not kept).
  SkillByteCache::Bytes cached = SkillByteCache::shared().find(load->address);
  if (cached && cached.get() != &bytes) cached = nullptr;
  std::shared_ptr<Movie> movie = cached ? parsedSkill(load->address, cached) : nullptr;
  if (!movie) {
    auto loaded = Movie::load(bytes);
    if (!loaded) {
      // Unreadable bytes are not kept: a file mended on disk is read again next time.
      SkillByteCache::shared().erase(load->address);
      endSkillLoad(serial, "the movie is unreadable: " + loaded.error);
      return;
    }
    movie = std::move(loaded.movie);
    if (cached) keepParsedSkill(load->address, cached, movie);
  }
  endSkillLoad(serial, "");
  // A space whose only parent is the platform's: the program's classes stay out of the skill's reach.
  MovieLoad done = makeLoad(std::string(SKILL_FOLDER) + load->skillId, movie,
                            std::make_shared<ClassSpace>(ClassSpace::platformSpace()));
  primeLoadedSkillSWF(done.content);
  if (load->onComplete) load->onComplete(done);
}

void main::endSkillLoad(uint64_t serial, const std::string& failure) {
  auto it = m_skillLoads.find(serial);
  if (it == m_skillLoads.end()) return;
  std::shared_ptr<SkillMovieLoad> load = it->second;
  m_skillLoads.erase(it);
  if (load->watchdog) runtime().clearTimer(load->watchdog);
  if (load->queue) {
    // Not from inside the queue's own listener: clearing it there would drop the listener that is running. A queue
    // of the caller's loses only this load's item and listeners.
    auto queue = std::move(load->queue);
    if (load->callersQueue)
      runtime().setTimeout(0, [queue, key = load->key, listeners = std::move(load->listeners)] {
        for (auto token : listeners) queue->removeListener(token);
        queue->remove(key);
      });
    else
      runtime().setTimeout(0, [queue] { queue->clear(); });
  }
  if (failure.empty()) return;
  Log::warning("battleLoadSkillSWF", "skill " + load->skillId + " did not load: " + failure);
  onSkillSWFLoadError(load->skillId);
  if (load->onFailed) load->onFailed(failure);
}

// --- batches and icons -------------------------------------------------------------------------------------------

void main::loadSkillSWF2(const std::vector<std::string>& skillIds, std::function<void(const LoadedItems&)> onComplete) {
  LoaderQueuePtr queue = getLoader("etc");
  if (!queue) return;
  loadSkillSWF2Callback = std::move(onComplete);
  for (const std::string& id : skillIds) queue->add(moviePath(SKILL_FOLDER, id));
  if (!m_skillBatchToken) {
    std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
    m_skillBatchToken = queue->addListener(platform::LoaderEventKind::Complete, [self](const platform::LoaderEvent& e) {
      auto shell = self.lock();
      if (!shell || !e.queue) return;
      e.queue->removeListener(shell->m_skillBatchToken);
      shell->m_skillBatchToken = 0;
      auto callback = std::move(shell->loadSkillSWF2Callback);
      shell->loadSkillSWF2Callback = nullptr;
      if (callback) callback(e.queue->items());
    });
  }
  queue->start();
}

void main::getSkillIcon(std::string_view skillId, const std::shared_ptr<DisplayObjectContainer>& holder,
                        platform::display::TextField* nameField) {
  if (nameField) nameField->setText(SkillLibrary::getSkillInfo(skillId)->skill_name.toString());
  std::weak_ptr<DisplayObjectContainer> weakHolder = holder;
  loadMovieOnQueue("assets", std::string(SKILL_FOLDER) + std::string(skillId), [weakHolder](const MovieLoad& load) {
    if (auto target = weakHolder.lock()) onSkillSWFLoaded(load, target);
  });
}

void main::onSkillSWFLoaded(const MovieLoad& load, const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (!load.content || !holder) return;
  GF::stopAll(load.content.get());
  GF::removeAllChild(holder.get());
  if (auto icon = load.content->getChildByName("icon")) holder->addChild(icon);
}

}  // namespace dw
