/*
 * Runs a shop page as a chain of one request at a time. Drawing a page resets the tiles, sets the
 * walk's range and asks for the first entry; each arrival fills or gives up a tile, moves the walk
 * on and asks again. The loading flag takes the result of each ask and holds page turns back until
 * the chain has nothing more to ask for. Previews share the queue but never move the walk.
 */
#include "components/ShopGrid.h"

#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/ScreenView.h"

namespace dw {

// Each movie gets its own child of the application class space, so its exported classes stay apart
// from those of other movies. Bytes that do not load give a Movie with both pointers null, which
// fillTile has to expect.
ShopGrid::Movie ShopGrid::open(const std::string& bytes) {
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return {};
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(loaded.movie);
  return { loaded.movie->makeRoot(), classes };
}

ShopGrid::ShopGrid(Screen& host, platform::AssetLoader* assets, std::string queueName, int tiles,
                   Pager::Controls controls, Hooks hooks)
    : m_host(host),
      m_hooks(std::move(hooks)),
      m_pager(tiles),
      // The shop keeps the movies it fetched until QUEUE_FLUSH of them have loaded; the chain ends with clear().
      m_icons(
          assets, QUEUE_CONNECTIONS, std::move(queueName), [this](const IconChain::Arrival& a) { arrived(a); }, true) {
  controls.ready = [this] { return !m_isLoading; };
  // A turn draws the page, and empties a full queue first.
  controls.turned = [this] { drawPage(true); };
  controls.drawn = nullptr;
  m_pager.attach(host, std::move(controls));
}

ShopGrid::~ShopGrid() = default;

void ShopGrid::show() {
  m_pager.show(m_hooks.entries());
  drawPage(false);
}

void ShopGrid::redraw() {
  m_pager.recount(m_hooks.entries());
  drawPage(false);
}

bool ShopGrid::turn(bool forward) { return !m_isLoading && m_pager.step(forward); }

void ShopGrid::drawPage(bool flush) {
  resetIconHolder();
  resetRecursiveProperty();
  updatePageNumber();
  // Comes after the running chain is dropped and before the new page's first request, so the
  // emptying falls between two chains.
  if (flush && m_icons.loaded() >= QUEUE_FLUSH) m_icons.emptyQueue();
  loadSwf();
}

// If the pager's range is 12 to 24, entries 12 to 23 are walked and tiles 0 to 11 are filled.
void ShopGrid::resetRecursiveProperty() {
  m_itemIndex = static_cast<int>(m_pager.first());
  m_itemLoading = static_cast<int>(m_pager.end());
  m_itemCount = 0;
}

void ShopGrid::updatePageNumber() { m_pager.draw(); }

void ShopGrid::resetIconHolder() {
  // A chain still running (a purchase draws the page again while it fills) is dropped with its pending movie.
  m_icons.redraw(Tiles);
  m_isLoading = false;
  for (auto& list : m_release) {
    for (auto& piece : list) {
      GF::stopAll(piece.get());
      GF::removeAllChild(piece.get());
      piece->removeFromParent();
    }
    list.clear();
  }
  m_page.reset();
  // A destroyed host gets no new wiring, so m_page stays null after a late clear().
  if (!m_host.destroyed()) m_page = std::make_unique<Wiring>(m_host);
  for (int tile = 0; tile < tiles(); ++tile)
    if (m_hooks.emptyTile) m_hooks.emptyTile(tile);
}

void ShopGrid::keep(Release list, platform::display::DisplayObjectPtr piece) {
  // A null piece or a list number outside the array is ignored.
  if (piece && list < RELEASE_LISTS) m_release[list].push_back(std::move(piece));
}

bool ShopGrid::preview(int index, const std::string& id, const std::string& address, const std::string& tag) {
  return m_icons.request(Previews, index, id, address, tag);
}

void ShopGrid::clear() {
  resetIconHolder();
  m_icons.clear();
}

void ShopGrid::arrived(const IconChain::Arrival& arrival) {
  if (m_host.destroyed()) return;
  // Previews are handled before the m_page test because they need no page wiring.
  if (arrival.group == Previews) {
    if (m_hooks.previewArrived) m_hooks.previewArrived(arrival);
    return;
  }
  if (arrival.failed || !m_page) return onItemLoadError();
  completeIcon(arrival);
}

void ShopGrid::completeIcon(const IconChain::Arrival& arrival) {
  const Movie movie = open(arrival.bytes);
  // The counters still name the entry and tile that were asked for; they move only after the shop
  // has answered.
  if (!m_hooks.fillTile(m_itemCount, static_cast<size_t>(m_itemIndex), movie, *m_page)) return onItemLoadError();
  ++m_itemIndex;
  ++m_itemCount;
  loadSwf();
}

// Both counters move, so the tile is given up: if entry 13 fails on tile 1, entry 14 is asked for
// tile 2.
void ShopGrid::onItemLoadError() {
  ++m_itemIndex;
  ++m_itemCount;
  loadSwf();
}

void ShopGrid::loadSwf() {
  if (m_host.destroyed()) return;
  m_isLoading = m_icons.next(
      Tiles, m_itemIndex, m_itemCount, m_itemLoading, [this](int i) { return m_hooks.idAt(static_cast<size_t>(i)); },
      m_hooks.movieOf);
}

}  // namespace dw
