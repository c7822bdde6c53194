/*
 * Loads a pet's movie in two callback steps: the file is first given a local address, then a queue
 * with one item reads it, and the parsed movie goes into a class space made for that load. Every
 * failure in these steps ends in the same log line, and the caller's callback is not run.
 */
#include "Managers/SWFInventory.h"

#include "Managers/AssetsLoader.h"
#include "Managers/SWFLoader.h"
#include "com/utils/Log.h"
#include "com/utils/Util.h"
#include "net/AssetLoaders.h"
#include "tasks/core/PatchTask.h"

namespace dw {

std::string SWFInventory::getItemPath(std::string_view id) { return SWFLoader::findPath(id); }

std::shared_ptr<platform::movie::ClassSpace> SWFInventory::petClassSpace() {
  using platform::movie::ClassSpace;
  if (PatchTask::isIOS()) return ClassSpace::childOf(ClassSpace::applicationSpace());
  return std::make_shared<ClassSpace>(ClassSpace::platformSpace());
}

void SWFInventory::load(std::string petId, Done onComplete) {
  // Holds its own copy of the id, because the callbacks can run after load has returned.
  auto fail = [petId](const std::string& why) {
    Log::debug("[SWFInventory] Error loading pet SWF: " + petId + " - " + why);
  };
  // The id becomes part of a file path below, so it is checked before the path is built.
  if (!AssetsLoader::isMovieId(petId)) {
    fail("not a movie id");
    return;
  }
  Util::ensureLocal(
      "pets/" + petId + MOVIE_EXTENSION, [petId, fail, onComplete = std::move(onComplete)](const std::string& address) {
        if (address.empty()) {
          fail("no address");
          return;
        }
        auto queue = AssetLoaders::loader().createUniqueQueue(1, "pet");
        if (!queue) {
          fail("no loader");
          return;
        }
        // The asset loader keeps the queue until it is cleared after the one answer. The listeners reach it
        // through their event and do not hold it: a queue that held itself would outlive a loader ended before
        // the answer, with the caller's callback.
        queue->addListener(platform::LoaderEventKind::ItemComplete,
                           [petId, fail, onComplete](const platform::LoaderEvent& e) {
                             // The content must be taken before clear() empties the queue.
                             // Clearing comes before the result is checked, so a movie that does
                             // not parse releases the queue too.
                             auto loaded = platform::movie::Movie::load(e.queue->takeContent("pet"));
                             e.queue->clear();
                             if (!loaded) {
                               fail(loaded.error);
                               return;
                             }
                             auto space = petClassSpace();
                             space->addMovie(loaded.movie);
                             if (onComplete) onComplete(Loaded { petId, loaded.movie, space });
                           });
        queue->addListener(platform::LoaderEventKind::Error, [fail](const platform::LoaderEvent& e) {
          fail(e.item ? e.item->error : std::string("load error"));
          e.queue->clear();
        });
        platform::LoadOptions options;
        options.key = "pet";
        // rfind at position 0 can match only at the start, which makes this a prefix test.
        options.localFile = address.rfind("file:", 0) == 0;
        // The listeners are attached before start(), so even an immediate answer reaches them.
        queue->add(address, options);
        queue->start();
      });
}

}  // namespace dw
