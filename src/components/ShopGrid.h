#pragma once
// The tile grid of the item shops (the shops of shops/ and the PvP league shop): a list of entries shown a page of
// tiles at a time, the page's item movies fetched one at a time, in list order, on the shop's own queue, each filled
// into the next free tile by the shop; beside the tiles, the previews a click asks for on the same queue. The shop
// gives the list (its length and each entry's id), each id's movie, how a tile is emptied and filled, and what a
// preview does.
//
// What a shop may rely on:
// - A page is drawn whole: the running chain is dropped with its pending movie, what the earlier page kept goes, every
//   tile is emptied, and the page's first entry is asked for. So two chains never fill tiles, and a late movie of a
//   page drawn since lands nowhere.
// - A movie that fails, an id that names no movie file, and a movie the shop refuses (Hooks::fill says false) leave
//   their tile hidden: the next entry takes that tile.
// - While the chain runs (isLoading()), the arrows and turn() do nothing; the shop's tab changes wait likewise.
// - A page turn empties the queue once it holds QUEUE_FLUSH loaded movies; a fresh list or a redraw does not.
// - What a page wires on its tiles is wired through that page's own wiring, revoked when the next page is drawn or
//   the shop goes; what it keeps on its release lists (keep()) is stopped, emptied and taken off its parent then.
// - clear() ends the chain: nothing is called back after it.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/IconChain.h"
#include "components/Pager.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {
class MovieClip;
}
namespace platform::movie {
class ClassSpace;
}

namespace dw {

class Screen;
class Wiring;

class ShopGrid {
 public:
  // The chain's groups: the page's tiles, one movie at a time, and the previews.
  enum Group { Tiles, Previews };
  static constexpr size_t QUEUE_FLUSH = 50;
  static constexpr int QUEUE_CONNECTIONS = 10;

  // A loaded item movie: its main timeline and the class space its exported parts are made in (none when the bytes
  // are no movie).
  struct Movie {
    std::shared_ptr<platform::display::MovieClip> root;
    std::shared_ptr<platform::movie::ClassSpace> classes;
  };
  static Movie open(const std::string& bytes);

  struct Hooks {
    // The list on show: its length, and an entry's id.
    std::function<size_t()> entries;
    std::function<std::string(size_t entry)> idAt;
    // The movie an id's tile loads.
    std::function<std::string(const std::string& id)> movieOf;
    // A tile emptied and hidden before its page is drawn.
    std::function<void(int tile)> emptyTile;
    // The entry's movie arrived for the tile: false refuses it, and the tile stays hidden. `page` wires what the
    // tile's handlers are for this page.
    std::function<bool(int tile, size_t entry, const Movie& movie, Wiring& page)> fillTile;
    // A preview's movie arrived (or failed).
    std::function<void(const IconChain::Arrival& arrival)> previewArrived;
  };

  // A grid of `tiles` tiles on the host's page controls (the label, and the arrows unless the shop wires them to
  // turn()).
  ShopGrid(Screen& host, platform::AssetLoader* assets, std::string queueName, int tiles, Pager::Controls controls,
           Hooks hooks);
  ~ShopGrid();
  ShopGrid(const ShopGrid&) = delete;
  ShopGrid& operator=(const ShopGrid&) = delete;

  // Page 1 of the list on show (a fresh list, another tab).
  void show();
  // The page on show again (after a purchase), the page count taken anew.
  void redraw();
  // One page on or back, unless the chain runs or there is no such page.
  bool turn(bool forward);

  bool isLoading() const { return m_isLoading; }
  const Pager& pager() const { return m_pager; }
  int tiles() const { return m_pager.slots(); }
  // The page's release lists: the tiles' icons, each tile's wearable parts, back-hair parts, skirts.
  enum Release { iconMCArray, itemEquipMC, backHairMC, skirtMC, RELEASE_LISTS };
  // Keeps a piece of the page on a release list until the next page is drawn.
  void keep(Release list, platform::display::DisplayObjectPtr piece);
  // Asks for a preview's movie; false when the id names no movie.
  bool preview(int index, const std::string& id, const std::string& address, const std::string& tag);
  // The movies the queue holds loaded.
  size_t loaded() const { return m_icons.loaded(); }
  // Ends the chain and lets the page's pieces go.
  void clear();

 private:
  void drawPage(bool flush);
  // Empties and resets every tile of the page, and drops the running chain.
  void resetIconHolder();
  // The page's range of the list: m_itemIndex, m_itemLoading, m_itemCount.
  void resetRecursiveProperty();
  // The page label and the arrows.
  void updatePageNumber();
  void arrived(const IconChain::Arrival& arrival);
  // A tile's movie arrived: the shop fills the tile, or refuses the movie like a failed one.
  void completeIcon(const IconChain::Arrival& arrival);
  // A tile whose movie failed (or was refused) stays hidden; the next entry takes the next tile.
  void onItemLoadError();
  // Asks for the next entry's movie, or ends the page's loading.
  void loadSwf();

  Screen& m_host;
  Hooks m_hooks;
  Pager m_pager;
  IconChain m_icons;
  std::unique_ptr<Wiring> m_page;
  std::array<std::vector<platform::display::DisplayObjectPtr>, RELEASE_LISTS> m_release;
  // The walk of the page: the entry asked for, the page's end (exclusive), the tile the entry fills.
  int m_itemIndex { 0 }, m_itemLoading { 0 }, m_itemCount { 0 };
  bool m_isLoading { false };
};

}  // namespace dw
