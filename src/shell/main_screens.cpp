// The screen host: screens and popups by class name in `loader`, the kept village, HUD and clan village, the
// tracked screen, the opening of the battle screen, and external screens whose art comes from swfpanels/.
#include <cctype>

#include "Managers/OutfitManager.h"
#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ExternalClasses.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::movie::ClassSpace;
using platform::movie::Movie;

namespace {

constexpr std::string_view VILLAGE = "Panels.Village";
constexpr std::string_view HUD_NAME = "Panels.HUD";
constexpr std::string_view CLAN_VILLAGE = "Panels.ClanVillage";
constexpr std::string_view BATTLE = "Combat.Battle";
constexpr std::string_view EXTERNAL_FOLDER = "swfpanels/";
constexpr std::string_view MOVIE_EXTENSION = ".dwm";
// More queued movies than this and a new external screen request empties the panels queue first.
constexpr size_t PANEL_QUEUE_LIMIT = 3;

// True when the clip, or any clip inside it at any depth, has more than one frame.
bool hasAnimatedDescendant(const DisplayObject* object) {
  if (auto* clip = dynamic_cast<const MovieClip*>(object); clip && clip->totalFrames() > 1) return true;
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(object))
    for (const DisplayObjectPtr& child : container->children())
      if (hasAnimatedDescendant(child.get())) return true;
  return false;
}

bool isKeptName(std::string_view name) { return name == VILLAGE || name == HUD_NAME || name == CLAN_VILLAGE; }

void destroyScreen(const DisplayObjectPtr& screen) {
  if (auto* d = dynamic_cast<Destroyable*>(screen.get())) d->destroy();
}

// What a player is told when a button names a screen this client does not have.
constexpr std::string_view NOT_IN_CLIENT = "This screen is not available in this client.";

}  // namespace

// A class of the program: a registered screen, else a clip class of the program's own art library (a screen that
// is art alone).
bool main::screenClassExists(std::string_view name) const {
  return m_screenClasses.count(name) || ScreenRegistry::instance().has(name) ||
         ClassSpace::applicationSpace()->hasDefinition(name);
}

DisplayObjectPtr main::makeScreen(std::string_view name, const platform::Value& argument) {
  if (auto it = m_screenClasses.find(name); it != m_screenClasses.end()) return it->second(*this, argument);
  if (ScreenRegistry::instance().has(name)) return ScreenRegistry::instance().make(name, *this, argument);
  return ClassSpace::applicationSpace()->make(name);
}

bool main::isPopup(std::string_view name) const { return name.find("Popups.") != std::string_view::npos; }

std::string main::villageThemeClass() const {
  const std::string& theme = Character::village_theme;
  if (theme.empty()) return std::string(VILLAGE);
  std::string themed = "Panels." + theme + "Village";
  themed[7] = static_cast<char>(std::toupper(static_cast<unsigned char>(themed[7])));
  return screenClassExists(themed) ? themed : std::string(VILLAGE);
}

DisplayObjectPtr main::keptScreen(std::string_view name) const {
  auto it = m_keptScreens.find(name);
  return it == m_keptScreens.end() ? nullptr : it->second;
}

DisplayObjectPtr main::loadPanel(std::string name, bool keep, const platform::Value& argument) {
  if (name == "Panels.NewVillage") name = VILLAGE;
  std::string className = name;
  if (name == VILLAGE) {
    use_exam_skill_pool = false;
    className = villageThemeClass();
  }
  // A name this client has no screen for leaves the current screen as it is and says so.
  if (!screenClassExists(className)) {
    Log::warning(this, "loadPanel", "no screen class " + className);
    showMessage(NOT_IN_CLIENT);
    return nullptr;
  }
  const bool popup = isPopup(name);
  const bool battle = name == BATTLE;
  if (!popup && !battle) silenceOutgoingLoaderChildren();
  if (!popup && !combat && panel_graph) {
    destroyScreen(panel_graph);
    panel_graph = nullptr;
  }
  panel_class = className;
  if (battle && !openBattle()) return nullptr;

  if (isKeptName(name)) {
    DisplayObjectPtr screen = keptScreen(name);
    if (!screen) {
      screen = makeScreen(className, argument);
      if (!screen) return nullptr;
      m_keptScreens[name] = screen;
    }
    if (name == HUD_NAME) {
      HUD = screen;
      // Every balance the record holds redraws the HUD shown from now on (Storage/CharacterFields.h, HudField).
      if (auto figures = std::dynamic_pointer_cast<CharacterHud>(screen)) Character::hud = figures;
    }
    if (name == CLAN_VILLAGE) removeAllChildsFromLoader();
    screen->setName(name);
    m_loader->addChild(screen);
    // The HUD always stays above the village.
    if (name == VILLAGE && HUD && HUD->parent() == m_loader.get()) m_loader->addChild(HUD);
    return screen;
  }

  DisplayObjectPtr screen = makeScreen(className, argument);
  // A screen tracked before is no longer tracked; when it was not destroyed above it stays in the host.
  panel_graph = nullptr;
  if (!screen) return nullptr;
  screen->setName(name);
  m_loader->addChild(screen);
  if (!keep) return nullptr;
  panel_graph = screen;
  return screen;
}

void main::silenceOutgoingLoaderChildren() {
  // Opening screens leaves a running PvP battle alone.
  DisplayObjectPtr pvp = PvPBattleManager::getBattle();
  for (const DisplayObjectPtr& child : std::vector<DisplayObjectPtr>(m_loader->children())) {
    if (child == village2Content || child == combat || (pvp && child == pvp)) continue;
    bool kept = false;
    for (const auto& [n, screen] : m_keptScreens) kept = kept || screen == child;
    if (kept) continue;
    GF::muteArt(child.get());
    GF::stopArt(child.get());
  }
}

bool main::isExamStageBattle() const {
  return is_exam_stage2 || is_exam_stage3 || is_jounin_exam_stage2 || is_jounin_exam_stage3 || is_jounin_exam_stage5 ||
         is_special_jounin_exam_s1c2 || is_special_jounin_exam_s2c2 || is_special_jounin_exam_s3c2 ||
         is_special_jounin_exam_s4c2 || is_special_jounin_exam_s5c2 || is_special_jounin_exam_s6c1 ||
         is_special_jounin_exam_s6c2 || is_special_jounin_exam_s6c3 || is_ninja_tutor_exam_s1c2 ||
         is_ninja_tutor_exam_s2c2 || is_ninja_tutor_exam_s3c2 || is_ninja_tutor_exam_s4c2 || is_ninja_tutor_exam_s5c2 ||
         is_ninja_tutor_exam_s6c1 || is_ninja_tutor_exam_s6c2 || is_ambush_battle || is_grade_s_stage_4 ||
         is_grade_s_stage_5 || firstChapterBattle();
}

bool main::openBattle() {
  if (!(Library::constructed() && SkillLibrary::constructed() && SkillBuffs::constructed())) {
    showMessage("Game library not properly initialized. Trying to relogin");
    logout();
    return false;
  }
  if (combat) {
    destroyScreen(combat);
    combat = nullptr;
  }
  Character::teammate_controllable =
      !Character::is_clan_war && (!Character::character_recruit_ids.empty() || !Character::temp_recruit_ids.empty());
  if (is_jounin_exam_stage4 || is_jounin_exam_stage5) Character::teammate_controllable = true;
  if (is_exam_stage5) Character::temp_recruit_ids = { "npc_1", "npc_2" };
  if (Character::is_independence_event) Character::temp_recruit_ids = { "npc_107" };
  if (isExamStageBattle()) {
    is_exam_stage2 = false;
    hideLoaderChildrenForBattle();
  } else {
    removeAllChildsFromLoader();
  }
  HUD = nullptr;
  if (panel_graph) {
    destroyScreen(panel_graph);
    panel_graph = nullptr;
  }
  removeAllLoadedPanels();
  return true;
}

void main::hideLoaderChildrenForBattle() {
  // A second hide before the restore adds to the list: the screens the first one hid come back too.
  for (const DisplayObjectPtr& child : m_loader->children()) {
    if (!child->visible()) continue;
    child->setVisible(false);
    m_hiddenForBattle.push_back(child);
  }
}

void main::restoreLoaderChildrenAfterBattle() {
  for (const DisplayObjectPtr& child : m_hiddenForBattle)
    if (child->parent() == m_loader.get()) child->setVisible(true);
  m_hiddenForBattle.clear();
}

void main::openRecharge(const platform::Value&) { loadPanel("Panels.Recharge"); }

void main::handleVillageHUDVisibility(bool visible) {
  if (auto village = keptScreen(VILLAGE)) village->setVisible(visible);
  if (auto hud = keptScreen(HUD_NAME)) hud->setVisible(visible);
}

void main::removeAllChildsFromLoader() { OutfitManager::removeChildsFromClips(m_loader.get()); }

void main::loadSwfPanel(DisplayObjectPtr clip) {
  removeAllChildsFromLoader();
  if (!clip) clip = exam_panel_mc;
  if (clip) m_loader->addChild(clip);
}

void main::removeLoadedPanel(std::string_view name) {
  auto it = m_keptScreens.find(name);
  if (it == m_keptScreens.end()) return;
  DisplayObjectPtr screen = it->second;
  m_keptScreens.erase(it);
  if (screen == HUD) HUD = nullptr;
  if (auto figures = std::dynamic_pointer_cast<CharacterHud>(screen); figures && Character::hud.lock() == figures)
    Character::hud.reset();
  destroyScreen(screen);
}

void main::removeAllLoadedPanels() {
  std::vector<std::string> names;
  for (const auto& [n, screen] : m_keptScreens) names.push_back(n);
  for (const std::string& n : names) removeLoadedPanel(n);
}

void main::logout() {
  Character::resetBattleInfo(this);
  if (combat) {
    destroyScreen(combat);
    combat = nullptr;
  }
  for (std::string_view queue : { "combat", "assets", "skills", "specialclass", "talents", "panels", "etc" })
    if (auto q = m_queues.find(queue); q != m_queues.end()) q->second->removeAll();
  // The next character must not find the last one's village, HUD or clan village.
  removeAllLoadedPanels();
  loadPanel("Managers.LoginManager");
}

// --- loader queues -----------------------------------------------------------------------------------------------

main::LoaderQueuePtr main::getLoader(std::string_view name) {
  if (auto it = m_queues.find(name); it != m_queues.end()) return it->second;
  if (!m_platform.assets) return nullptr;
  LoaderQueuePtr queue = m_platform.assets->queue(name);
  if (!queue) queue = m_platform.assets->createQueue(std::string(name), QUEUE_CONNECTIONS);
  if (queue) m_queues.emplace(std::string(name), queue);
  if (name == "panels") panelLoader = queue;
  return queue;
}

main::LoaderQueuePtr main::getTempLoader() {
  if (!m_platform.assets) return nullptr;
  return m_platform.assets->createUniqueQueue(TEMP_QUEUE_CONNECTIONS, "temp");
}

// --- external screens --------------------------------------------------------------------------------------------

void main::loadExternalSwfPanel(std::string name, std::string movie, bool useScriptFlag) {
  extSwfPanel = name;
  useScript = useScriptFlag;
  const bool controllerExists = FeatureRegistry::instance().has(featureClassName(name));
  if (!controllerExists && screenClassExists(name)) {
    // Compiled in, or brought by a movie loaded earlier: nothing is fetched.
    openOwnClassScreen(name, makeScreen(name, nullptr));
    return;
  }
  extSwfName = movie;
  LoaderQueuePtr queue = panelLoader ? panelLoader : getLoader("panels");
  if (!queue) return;
  if (queue->itemsTotal() > PANEL_QUEUE_LIMIT) queue->removeAll();
  // Each request is an item of its own, even for a movie asked for before.
  static uint64_t requests = 0;
  platform::LoadOptions options;
  options.key = std::string(EXTERNAL_FOLDER) + movie + "#" + std::to_string(++requests);
  auto item = queue->add(std::string(EXTERNAL_FOLDER) + movie + std::string(MOVIE_EXTENSION), options);
  if (m_extToken) queue->removeListener(m_extToken);
  std::weak_ptr<DisplayObject> self = weak_from_this();
  m_extToken = queue->addListener(platform::LoaderEventKind::ItemComplete,
                                  [self, key = options.key](const platform::LoaderEvent& e) {
                                    auto alive = std::static_pointer_cast<main>(self.lock());
                                    if (!alive || !e.item || e.item->key != key) return;
                                    alive->onExternalSwfPanelLoaded(e.item);
                                  });
  queue->start();
  (void)item;
}

void main::onExternalSwfPanelLoaded(const std::shared_ptr<platform::LoaderItem>& item) {
  LoaderQueuePtr queue = panelLoader;
  if (queue && m_extToken) queue->removeListener(m_extToken);
  m_extToken = 0;
  std::string bytes = queue ? queue->takeContent(item->key) : std::string();
  auto loaded = Movie::load(bytes);
  if (!loaded) {
    Log::warning(this, "onExternalSwfPanelLoaded", loaded.error);
    return;
  }
  const std::string name = extSwfPanel;
  const bool controllerExists = FeatureRegistry::instance().has(featureClassName(name));
  if (!useScript && !controllerExists && loaded.movie->hasClass(name)) {
    // The movie's own clip of that name is the whole screen; a movie brings art only, never code.
    openOwnClassScreen(name, loaded.movie->make(name));
    return;
  }
  DisplayObjectPtr art = loaded.movie->makeRoot();
  if (!art) return;
  externalclasses::remember(art, loaded.movie);
  openControlledScreen(name, art);
}

void main::openControlledScreen(const std::string& name, DisplayObjectPtr art) {
  if (!FeatureRegistry::instance().has(featureClassName(name))) {
    Log::warning(this, "openControlledScreen", "no controller for " + name);
    return;
  }
  // Still art is drawn once and kept as a bitmap.
  art->setCacheAsBitmap(!hasAnimatedDescendant(art.get()));
  // The controller wires the art's parts before the art is shown.
  extClassLoaded = FeatureRegistry::instance().make(featureClassName(name), *this, art);
  art->setProperty(std::string(EscapeKeyManager::SCREEN_MARK), true);
  m_loader->addChild(art);
  extContent = art;
}

void main::openOwnClassScreen(const std::string& name, DisplayObjectPtr screen) {
  if (!screen) return;
  screen->setName(name);
  screen->setProperty(std::string(EscapeKeyManager::SCREEN_MARK), true);
  m_loader->addChild(screen);
  extClassLoaded = screen;
  extContent = screen;
}

void main::removeExternalSwfPanel() {
  if (extContent && extContent != village2Content && extContent->parent()) extContent->removeFromParent();
  extContent = nullptr;
  extClassLoaded = nullptr;
}

void main::loadPanelAssetSwf(std::string address, std::function<void(DisplayObjectPtr)> callback) {
  if (!m_platform.assets) {
    if (callback) callback(nullptr);
    return;
  }
  LoaderQueuePtr queue = m_platform.assets->createUniqueQueue(1, "panelasset");
  auto done = std::make_shared<bool>(false);
  // The asset loader keeps the queue until it is cleared after the answer. The listeners reach it through their
  // event and do not hold it: a queue that held itself would outlive a loader ended before the answer, with the
  // callback and what it holds.
  auto finish = [callback, done](platform::LoaderQueue& answered, DisplayObjectPtr content) {
    if (*done) return;
    *done = true;
    if (callback) callback(std::move(content));
    answered.clear();
  };
  queue->addListener(platform::LoaderEventKind::ItemComplete, [finish](const platform::LoaderEvent& e) {
    auto loaded = Movie::load(e.queue->takeContent(e.item->key));
    finish(*e.queue, loaded ? DisplayObjectPtr(loaded.movie->makeRoot()) : nullptr);
  });
  queue->addListener(platform::LoaderEventKind::Error,
                     [finish](const platform::LoaderEvent& e) { finish(*e.queue, nullptr); });
  queue->add(std::move(address));
  queue->start();
}

}  // namespace dw
