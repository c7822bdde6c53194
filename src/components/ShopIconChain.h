#pragma once
// The icon chain of a shop page, which the item shops share: one item movie at a time through the shop's own queue,
// under a key of the page's round ("t<round>:<index>:<id>") so that a movie of a page drawn since lands nowhere; an id
// that cannot name a movie is passed over as a failed load would be. A shop's previews travel the same queue under
// keys of their own ("p<round>:<tab>:<id>").
#include <cstdint>
#include <functional>
#include <string>

#include "platform/loader/AssetLoader.h"

namespace dw {

struct ShopIconChain {
  // Starts the load of the next entry of the page, from index up to end: an entry whose id names no movie is stepped
  // over (index and count move on). False when the page has no entry left, which ends the chain.
  static bool next(platform::LoaderQueue* queue, uint64_t round, int& index, int& count, int end,
                   const std::function<std::string(int)>& idAt, std::string& pendingKey);

  // What an arrival of the shop's queue is to the page: the icon it waits for, a preview (with its tab), or neither.
  struct Arrival {
    enum Kind { Other, Icon, Preview } kind { Other };
    std::string tab;
  };
  // An icon arrival clears the pending key.
  static Arrival classify(const std::string& key, std::string& pendingKey);
};

}  // namespace dw
