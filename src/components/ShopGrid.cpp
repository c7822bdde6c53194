#include "components/ShopGrid.h"

#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/ScreenView.h"

namespace dw {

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
  controls.ready = [this] { return !m_loading; };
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

bool ShopGrid::turn(bool forward) { return !m_loading && m_pager.step(forward); }

void ShopGrid::drawPage(bool flush) {
  emptyPage();
  m_pager.draw();
  m_index = static_cast<int>(m_pager.first());
  m_end = static_cast<int>(m_pager.end());
  m_tile = 0;
  if (flush && m_icons.loaded() >= QUEUE_FLUSH) m_icons.emptyQueue();
  loadNext();
}

void ShopGrid::emptyPage() {
  // A chain still running (a purchase draws the page again while it fills) is dropped with its pending movie.
  m_icons.redraw(Tiles);
  m_loading = false;
  for (auto& piece : m_pieces) {
    GF::stopAll(piece.get());
    GF::removeAllChild(piece.get());
    piece->removeFromParent();
  }
  m_pieces.clear();
  m_page.reset();
  if (!m_host.destroyed()) m_page = std::make_unique<Wiring>(m_host);
  for (int tile = 0; tile < tiles(); ++tile)
    if (m_hooks.emptyTile) m_hooks.emptyTile(tile);
}

void ShopGrid::keep(platform::display::DisplayObjectPtr piece) {
  if (piece) m_pieces.push_back(std::move(piece));
}

bool ShopGrid::preview(int index, const std::string& id, const std::string& address, const std::string& tag) {
  return m_icons.request(Previews, index, id, address, tag);
}

void ShopGrid::clear() {
  emptyPage();
  m_icons.clear();
}

void ShopGrid::arrived(const IconChain::Arrival& arrival) {
  if (m_host.destroyed()) return;
  if (arrival.group == Previews) {
    if (m_hooks.previewArrived) m_hooks.previewArrived(arrival);
    return;
  }
  if (arrival.failed || !m_page) return skip();
  const Movie movie = open(arrival.bytes);
  if (!m_hooks.fillTile(m_tile, static_cast<size_t>(m_index), movie, *m_page)) return skip();
  ++m_index;
  ++m_tile;
  loadNext();
}

void ShopGrid::skip() {
  ++m_index;
  ++m_tile;
  loadNext();
}

void ShopGrid::loadNext() {
  if (m_host.destroyed()) return;
  m_loading = m_icons.next(
      Tiles, m_index, m_tile, m_end, [this](int i) { return m_hooks.idAt(static_cast<size_t>(i)); }, m_hooks.movieOf);
}

}  // namespace dw
