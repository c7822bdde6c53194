// The shell's movie screens of swfpanels/ that a compiled controller of the movie's name runs (the PvP panel and
// the valentine barrier game), and the exam enemy's body placed from a loaded enemy movie.
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/Util.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::movie::Movie;

namespace {

constexpr std::string_view MOVIE_EXTENSION = ".dwm";
constexpr std::string_view PVP_PANEL = "pvp_panel";
constexpr std::string_view KEKKAI_GAME = "ValentineKekkaiGame";

bool hasController(std::string_view name) { return FeatureRegistry::instance().has(featureClassName(name)); }

std::string moviePath(std::string_view name) { return "swfpanels/" + std::string(name) + std::string(MOVIE_EXTENSION); }

// What a movie screen's load that failed does: the warning, the cover off and the player told.
auto loadFailed(std::weak_ptr<main> self, std::string_view where) {
  return [self = std::move(self), where](const std::string& why) {
    Log::warning(where, why);
    if (auto m = self.lock()) {
      m->loading(false);
      m->showMessage(main::SCREEN_LOAD_FAILED);
    }
  };
}

}  // namespace

// --- exam enemy figures --------------------------------------------------------------------------------------------

void main::checkIfExamEnemyLoaded(std::string_view enemyId, const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (exam_enemy_loaded) return;
  loading(false);
  getEnemy(enemyId, holder);
}

void main::onEnemySWFLoaded(const MovieLoad& load, const std::shared_ptr<DisplayObjectContainer>& holder) {
  const std::string enemyId = exam_enemy.is_string() ? exam_enemy.get<std::string>() : std::string();
  auto body = load.classSpace && !enemyId.empty() ? std::dynamic_pointer_cast<MovieClip>(load.classSpace->make(enemyId))
                                                  : nullptr;
  if (body && holder) {
    Tolvenhart::addStandByFrameScript(body);
    holder->addChild(body);
    exam_enemy_mc = holder;
    exam_enemy_loaded = true;
  } else {
    Log::warning("onEnemySWFLoaded", load.path + (holder ? " has no class " + enemyId : ": no holder"));
  }
  loading(false);
}

// --- the PvP panel -------------------------------------------------------------------------------------------------

bool main::loadPvpPanel() {
  auto queue = getLoader("panels");
  if (!hasController(PVP_PANEL) || !queue) {
    Log::warning(this, "loadPvpPanel", queue ? "no controller for pvp_panel" : "no panels queue");
    showMessage(SCREEN_NOT_AVAILABLE);
    return false;
  }
  queue->removeAll();
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
  auto fail = loadFailed(self, "loadPvpPanel");
  loadMovieOnce(
      queue, moviePath(PVP_PANEL),
      [self, fail](const std::shared_ptr<Movie>& movie) {
        auto m = self.lock();
        if (!m) return;
        auto root = movie->makeRoot();
        if (!root) return fail("the movie has no root");
        root->setCacheAsBitmap(true);
        // The controller wires the art before it is shown.
        m->extClassLoaded = FeatureRegistry::instance().make(featureClassName(PVP_PANEL), *m, root);
        m->extSwfPanel = std::string(PVP_PANEL);
        m->extContent = root;
        m->loadSwfPanel(root);
      },
      fail);
  return true;
}

// --- the valentine barrier game ------------------------------------------------------------------------------------

bool main::loadKekkai() {
  if (!hasController(KEKKAI_GAME) || !m_platform.assets) {
    Log::warning(this, "loadKekkai", m_platform.assets ? "no controller for ValentineKekkaiGame" : "no loader");
    showMessage(SCREEN_NOT_AVAILABLE);
    return false;
  }
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
  auto fail = loadFailed(self, "loadKekkai");
  Util::ensureLocal(moviePath(KEKKAI_GAME), [self, fail](const std::string& address) {
    auto m = self.lock();
    if (!m) return;
    auto queue = address.empty() ? nullptr : m->m_platform.assets->createUniqueQueue(1, "kekkai");
    if (!queue) {
      fail(address.empty() ? "no address" : "no loader");
      return;
    }
    // One movie, one answer: the queue is cleared after it, which lets go of these listeners and the queue. The
    // listeners reach the queue through their event and do not hold it, so that a queue whose loader ends before
    // the answer goes with the loader.
    queue->addListener(platform::LoaderEventKind::ItemComplete, [self, fail](const platform::LoaderEvent& e) {
      auto loaded = Movie::load(e.queue->takeContent("kekkai"));
      e.queue->clear();
      auto m = self.lock();
      if (!m) return;
      auto art = loaded && loaded.movie->hasClass(KEKKAI_GAME) ? loaded.movie->make(KEKKAI_GAME) : nullptr;
      if (!art) {
        fail(loaded ? "the movie has no class ValentineKekkaiGame" : "unreadable movie: " + loaded.error);
        return;
      }
      if (m->kekkai_game) m->kekkai_game->destroy();
      if (m->kekkai_mc) m->kekkai_mc->removeFromParent();
      m->kekkai_game = FeatureRegistry::instance().make(featureClassName(KEKKAI_GAME), *m, art);
      m->kekkai_mc = art;
      m->addChild(art);
    });
    queue->addListener(platform::LoaderEventKind::Error, [fail](const platform::LoaderEvent& e) {
      const std::string why = e.item && !e.item->error.empty() ? e.item->error : "did not load";
      e.queue->clear();
      fail(why);
    });
    platform::LoadOptions options;
    options.key = "kekkai";
    // Util made a local file's address itself; it never comes from outside.
    options.localFile = address.rfind("file:", 0) == 0;
    queue->add(address, options);
    queue->start();
  });
  return true;
}

}  // namespace dw
