/*
 * Turns a stage id into a display clip and lists the movies a battle will need. loadStage answers
 * from the queue when the movie is already there, and otherwise listens for the end of that one
 * item. battleFiles only builds paths, and prefetch passes on those that its caller's set has not
 * seen.
 */
#include "pvp/StageBackground.h"

#include <memory>

#include "Managers/AssetsLoader.h"
#include "Storage/OwnedList.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Util.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw::pvp {

namespace {

constexpr const char* QUEUE = "pvp";

DisplayObjectPtr clipOf(const std::string& bytes, const std::string& stage) {
  auto movie = platform::movie::Movie::load(bytes);
  if (!movie) {
    platform::Log::warning("the stage movie " + stage + " is unreadable: " + movie.error);
    return nullptr;
  }
  // From here a missing clip is logged and handed on as null, which the cast below lets through. A
  // movie clip is stopped on its first frame.
  DisplayObjectPtr clip = movie.movie->make(STAGE_LINKAGE);
  if (!clip) platform::Log::warning("the stage movie " + stage + " has no " + STAGE_LINKAGE);
  if (auto mc = std::dynamic_pointer_cast<platform::display::MovieClip>(clip)) mc->gotoAndStop(1);
  return clip;
}

bool realStage(const std::string& stage) { return !stage.empty() && stage != "null" && stage != "undefined"; }

}  // namespace

void loadStage(main& shell, const std::string& stage, std::function<void(DisplayObjectPtr)> done) {
  if (!done) return;
  if (!AssetsLoader::isMovieId(stage)) return done(nullptr);
  auto queue = shell.getLoader(QUEUE);
  if (!queue) return;
  if (auto item = queue->get(stage); item && item->loaded() && !item->content.empty())
    return done(clipOf(item->content, stage));
  // One listener pair per request, each taking both away when the item ends either way.
  auto tokens = std::make_shared<std::pair<uint64_t, uint64_t>>(0, 0);
  // The queue stores the listeners that hold this closure, so a shared pointer here would make the
  // queue keep itself alive. The token pair is shared because its numbers are known only after the
  // closure has been copied into both listeners.
  std::weak_ptr<platform::LoaderQueue> weak = queue;
  auto finish = [weak, tokens, stage, done](bool ok) {
    auto q = weak.lock();
    if (!q) return;
    q->removeListener(tokens->first);
    q->removeListener(tokens->second);
    auto item = q->get(stage);
    done(ok && item ? clipOf(item->content, stage) : nullptr);
  };
  tokens->first =
      queue->addListener(platform::LoaderEventKind::ItemComplete, [stage, finish](const platform::LoaderEvent& e) {
        if (e.item && e.item->key == stage) finish(true);
      });
  tokens->second =
      queue->addListener(platform::LoaderEventKind::Error, [stage, finish](const platform::LoaderEvent& e) {
        if (e.item && e.item->key == stage) finish(false);
      });
  // An item that is still loading is joined, not added again, so two requests for one stage share
  // one download. The listeners stand before the item is added and the queue started, so they
  // cannot miss its end.
  if (auto item = queue->get(stage); !item || item->failed()) {
    platform::LoadOptions options;
    options.key = stage;
    queue->add("mission/" + stage + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  }
  queue->start();
}

std::vector<std::string> battleFiles(const std::string& stage, const std::vector<Value>& sets) {
  std::vector<std::string> paths;
  auto movie = [](const std::string& folder, const std::string& id) {
    return folder + id + std::string(AssetsLoader::MOVIE_EXTENSION);
  };
  if (realStage(stage) && AssetsLoader::isMovieId(stage)) paths.push_back(movie("mission/", stage));
  for (const Value& set : sets) {
    for (const char* key : { "skills", "senjutsu_skills" }) {
      const Value& list = platform::at(set, key);
      std::vector<std::string> entries;
      if (list.is_array()) {
        for (const Value& entry : list)
          if (entry.is_string()) entries.push_back(entry.get<std::string>());
      } else if (list.is_string()) {
        entries = OwnedList::split(list.get<std::string>());
      }
      for (std::string id : entries) {
        // "skill_12:3" becomes "skill_12". Without a colon, find gives npos and the whole id
        // stays. Repeated ids are kept here; prefetch drops them.
        id = id.substr(0, id.find(':'));
        const bool skill = id.rfind("skill_", 0) == 0 || id.rfind("sen_", 0) == 0;
        if (skill && AssetsLoader::isMovieId(id)) paths.push_back(movie("skills/", id));
      }
    }
  }
  return paths;
}

void prefetch(const std::vector<std::string>& paths, std::set<std::string>& asked) {
  for (const std::string& path : paths)
    if (asked.insert(path).second) Util::ensureLocal(path, [](const std::string&) {});
}

}  // namespace dw::pvp
