/*
 * Starts a page's icon loads one by one and sorts the queue's arrivals by key. The caller owns the
 * walk's counters and the pending key, which next() sets and classify() matches and clears.
 */
#include "components/ShopIconChain.h"

#include "Managers/AssetsLoader.h"
#include "shops/BaseShop.h"

namespace dw {

bool ShopIconChain::next(platform::LoaderQueue* queue, uint64_t round, int& index, int& count, int end,
                         const std::function<std::string(int)>& idAt, std::string& pendingKey) {
  while (index < end) {
    const std::string id = idAt(index);
    if (!queue || !AssetsLoader::isMovieId(id)) {
      ++index;
      ++count;
      continue;
    }
    platform::LoadOptions options;
    options.key = "t" + std::to_string(round) + ":" + std::to_string(index) + ":" + id;
    options.maxTries = 1;
    // Stored before the load is queued, so the key is in place for any arrival.
    pendingKey = options.key;
    queue->add(BaseShop::getAssetPath(id) + "/" + id + std::string(AssetsLoader::MOVIE_EXTENSION), options);
    queue->start();
    return true;
  }
  return false;
}

ShopIconChain::Arrival ShopIconChain::classify(const std::string& key, std::string& pendingKey) {
  if (key.rfind("p", 0) == 0) {
    // "p<round>:<tab>:<id>"; a key of another shape is a preview without a tab.
    const size_t a = key.find(':');
    // For "p3:hair:item_7" the colons are at 2 and 7, and the tab is "hair".
    const size_t b = a == std::string::npos ? a : key.find(':', a + 1);
    if (b == std::string::npos) return { Arrival::Preview, {} };
    return { Arrival::Preview, key.substr(a + 1, b - a - 1) };
  }
  // With nothing pending the stored key is empty, so an empty key must not count as a match.
  if (key.empty() || key != pendingKey) return {};
  pendingKey.clear();
  return { Arrival::Icon, {} };
}

}  // namespace dw
