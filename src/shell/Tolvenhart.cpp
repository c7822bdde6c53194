/*
 * Turns reward and item identifiers into icons and hover tooltips on display objects. loadItemIcon
 * picks the spot inside a holder, stores the tooltip record on the target as properties, and then
 * either shows a built-in clip or queues a movie. A queued movie has an item in the loader and an
 * entry in the request map under the same key; loader events lead to updateLoadedItems, which
 * places arrived art and releases both. ensureLoader has to run before queueRequest and listen
 * after it. The hooked list mirrors the listeners registered with the event hub, so that one
 * screen's tooltips can be cleared without touching the others.
 */
#include "shell/Tolvenhart.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "Managers/AssetsLoader.h"
#include "Managers/SkillIconCache.h"
#include "Storage/Character.h"
#include "Storage/SetBuffs.h"
#include "com/utils/EventHandler.h"
#include "com/utils/GF.h"
#include "com/utils/IdParts.h"
#include "com/utils/ItemFolder.h"
#include "com/utils/Log.h"
#include "net/AssetLoaders.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/value/Value.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::LoaderEvent;
using platform::LoaderEventKind;

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::shared_ptr<DisplayObjectContainer> childContainer(const DisplayObjectContainer* parent, std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name) : nullptr;
}

void setVisible(const DisplayObjectPtr& object, bool visible) {
  if (object) object->setVisible(visible);
}

bool isCurrency(std::string_view kind) {
  return std::find(std::begin(Tolvenhart::CURRENCIES), std::end(Tolvenhart::CURRENCIES), kind) !=
         std::end(Tolvenhart::CURRENCIES);
}

// The content folder of a movie-drawn kind.
std::string_view folderOf(std::string_view kind) {
  // Both skill kinds share one folder, and iconCacheKey and placePart test for that folder name.
  if (kind == "skill" || kind == "sen") return "skills";
  if (kind == "pet") return "pets";
  return itemFolder(kind);
}

// The line break comes first, so a coloured piece can be appended to any text and starts its own
// line, while an empty extra adds no blank line.
std::string coloured(std::string_view colour, const std::string& text) {
  return "\n<font color=\"" + std::string(colour) + "\">" + text + "</font>";
}

// name, "(kind)", "Level n", the extra lines, the owned line and the description.
std::string itemLayout(const Field& name, std::string_view kindWord, const Field& level, const std::string& extra,
                       const std::string& owned, const Field& description) {
  return name.toString() + "\n(" + std::string(kindWord) + ")\n\nLevel " + level.toString() + extra + owned + "\n\n" +
         description.toString();
}

// Expects the capitalised word that tooltipText builds, so "Material" matches and "material" does
// not. The optional is tested for presence, not value: a count of 0 still gives "Owned: 0", while
// a kind such as "Back" gives no line at all.
std::string ownedLine(std::string_view kindWord, const ItemRecord& item) {
  const std::string id = item.item_id.toString();
  std::optional<int32_t> count;
  if (kindWord == "Material")
    count = Character::getMaterialAmount(id);
  else if (kindWord == "Essential")
    count = Character::getEssentialAmount(id);
  else if (kindWord == "Item")
    count = Character::getConsumableAmount(id);
  return count ? coloured("#00cc00", "Owned: " + std::to_string(*count)) : std::string();
}

bool hasSetSection(std::string_view kind) {
  return kind == "wpn" || kind == "back" || kind == "set" || kind == "hair" || kind == "accessory";
}

// One engine for the whole run, seeded at first use.
std::mt19937& randomSource() {
  static std::mt19937 engine { std::random_device {}() };
  return engine;
}

}  // namespace

// --- start-up -----------------------------------------------------------------------------------------------------

void Tolvenhart::initTooltipAndEventHandler(main& shell) {
  // Held weakly, so this class does not keep the shell alive; shell() gives null once it is gone.
  s_main = shell.weak_from_this();
  s_eventHandler = std::make_shared<EventHandler>();
  // The list describes listeners in the previous handler, so it is emptied along with the
  // replacement.
  s_hooked.clear();
  s_tooltip = ToolTip::getInstance();
}

void Tolvenhart::reset() {
  // Pending requests go first. With none left, restarting the version counter at 0 below cannot
  // make an old request match a reused number.
  clearLoader();
  if (s_eventHandler) s_eventHandler->removeAllEventListeners();
  s_eventHandler.reset();
  s_hooked.clear();
  s_shownFor.reset();
  s_tooltip.reset();
  s_main.reset();
  s_globalLoadVersion = 0;
}

main* Tolvenhart::shell() { return static_cast<main*>(s_main.lock().get()); }

// Creates the handler on demand, so hovers can be registered before start-up has run or after
// reset().
EventHandler& Tolvenhart::registry() {
  if (!s_eventHandler) s_eventHandler = std::make_shared<EventHandler>();
  return *s_eventHandler;
}

std::shared_ptr<ToolTip> Tolvenhart::sharedTooltip() {
  if (!s_tooltip) s_tooltip = ToolTip::getInstance();
  return s_tooltip;
}

// Keyed by the same string as the loader's item, which is how an arrived movie finds its holder.
// The map is built at first use and shared by queueing, placing and clearing.
std::map<std::string, Tolvenhart::Request, std::less<>>& Tolvenhart::itemMaps() {
  static std::map<std::string, Request, std::less<>> requests;
  return requests;
}

// --- drawing an identifier ----------------------------------------------------------------------------------------

std::optional<std::string> Tolvenhart::currencyAmount(const std::vector<std::string>& parts) {
  // The parts { "gold", "50" } give "50", { "xp", "percent", "10" } give "10%", and { "xp",
  // "bonus", "10" } give "10": with three or more parts, a second part that is not a number sends
  // the search to the last one. A lone kind has no amount.
  if (parts.size() < 2) return std::nullopt;
  const std::string& second = parts[1];
  if (parts.size() > 2 && std::isnan(platform::toNumber(platform::Value(second)))) {
    std::string lower = second;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return parts.back() + (lower == "percent" ? "%" : "");
  }
  return second;
}

void Tolvenhart::loadItemIcon(const Holder& holder, std::string_view rewardId, std::string_view className) {
  if (!holder) return;
  // Whatever follows the first colon is cut off, and the first "%s" becomes the gender number:
  // "set_5_%s:1" with gender 1 ends as "set_5_1". Both steps come before the name check, which has
  // to see the final id.
  std::string id(rewardId.substr(0, rewardId.find(':')));
  if (size_t s = id.find("%s"); s != std::string::npos) id.replace(s, 2, std::to_string(Character::character_gender));
  // The id comes from the server and names a movie or a class: a plain name only.
  if (!AssetsLoader::isMovieId(id)) {
    Log::warning("Tolvenhart", "loadItemIcon", "not an icon id: " + id);
    return;
  }
  const std::vector<std::string> parts = idParts(id);
  const std::string& kind = parts[0];
  const bool skillKind = kind == "skill" || kind == "sen";

  DisplayObjectPtr tipTarget;
  std::shared_ptr<DisplayObjectContainer> place;
  if (className.empty()) {
    tipTarget = holder;
    auto rewardIcon = childContainer(holder.get(), "rewardIcon");
    auto icon = childContainer(holder.get(), "icon");
    auto skillIcon = childContainer(holder.get(), "skillIcon");
    // rewardIcon wins over icon, and a skill takes skillIcon when the holder has one. Exactly the
    // chosen side is made visible, so a holder reused for another kind does not keep showing its
    // former slot. With no slot at all, the art goes into the holder's iconHolder or the holder
    // itself.
    std::shared_ptr<DisplayObjectContainer> slot = rewardIcon ? rewardIcon : icon;
    if (skillKind && skillIcon) slot = skillIcon;
    if (slot) {
      const bool skillSlot = slot == skillIcon;
      setVisible(skillIcon, skillSlot);
      setVisible(rewardIcon, !skillSlot);
      setVisible(icon, !skillSlot);
      // The frame is set before iconHolder is looked up, because a clip's children can differ from
      // frame to frame.
      if (auto clip = std::dynamic_pointer_cast<MovieClip>(slot)) clip->gotoAndStop(1);
      if (auto colorType = slot->getChild<MovieClip>("colorType"))
        colorType->gotoAndStop(1);
      else
        GF::stopAll(slot.get());
      place = childContainer(slot.get(), "iconHolder");
      if (!place) place = slot;
    } else {
      place = childContainer(holder.get(), "iconHolder");
      if (!place) place = holder;
    }
  } else {
    // A holder that is a picture itself: its parent shows the tooltip.
    if (auto* parent = holder->parent()) tipTarget = parent->shared_from_this();
    place = holder;
  }
  // toolTiponOver reads this back to choose the wording, since the tooltip record alone does not
  // tell a weapon from a hairstyle.
  if (tipTarget) tipTarget->setProperty("item_type", kind);

  IconTooltip tip;
  std::optional<std::string> builtIn;  // the class of a built-in clip
  std::optional<std::string> amount;
  if (skillKind) {
    tip.data = SkillLibrary::getSkillInfo(id);
  } else if (kind == "pet") {
    tip.data = PetInfo::getPetStats(id);
  } else if (isCurrency(kind)) {
    // An id without an amount stores an empty string in the tooltip but leaves amount unset, so
    // the clip's own txt is not overwritten further down.
    amount = currencyAmount(parts);
    tip.data = amount.value_or("");
    builtIn = kind;
  } else if (kind == "ani") {
    tip.data = AnimationLibrary::getAnimation(id);
    builtIn = id;
  } else {
    tip.data = Library::getItemInfo(id);
  }
  if (tipTarget) {
    // The text is built only when no cache is present. Without this, a slot reused for another
    // item would go on showing the previous item's text.
    tipTarget->deleteProperty("tooltipCache");
    tipTarget->setProperty("tooltip", std::move(tip));
  }

  if (builtIn) {
    auto setAmount = [&](const DisplayObjectPtr& clip) {
      auto* container = dynamic_cast<DisplayObjectContainer*>(clip.get());
      if (!amount || kind == "ani" || !container) return;
      if (auto txt = container->getChild<TextField>("txt")) txt->setText(*amount);
    };
    // A clip of the same class already in place is kept and only its amount changes. Otherwise the
    // old content is removed only after the new clip has been made, so a class that cannot be made
    // leaves the place as it was.
    if (auto existing = place->getChildByName(*builtIn)) {
      setAmount(existing);
    } else if (auto made = platform::movie::ClassSpace::applicationSpace()->make(*builtIn)) {
      made->setName(*builtIn);
      setAmount(made);
      GF::removeAllChild(place.get());
      place->addChild(made);
    }
  } else {
    GF::removeAllChild(place.get());
    loadIconSWF(folderOf(kind), id, place, IconType::of(className));
  }
  if (tipTarget) addHover(tipTarget);
}

// --- queueing icon movies -----------------------------------------------------------------------------------------

std::string Tolvenhart::iconCacheKey(std::string_view folder, std::string_view id) {
  // Skills are stored under the bare id and everything else under folder/id, as in "pets/pet_3".
  // Lookup in queueRequest and storage in addLoadedIconToHolder both go through here; a key built
  // differently on one side would never hit.
  if (folder == "skills") return std::string(id);
  return std::string(folder) + "/" + std::string(id);
}

// Only requests that show the movie's "icon" part qualify. The cache key names folder and id but
// not the part, so any other part would end up under the icon's key. While items animate, nothing
// is read from or written to the cache.
bool Tolvenhart::iconCacheable(const IconType& type) {
  if (Character::play_items_animation) return false;
  return type.none() || (type.name && (*type.name == "with_holder" || *type.name == "icon"));
}

// An untyped request looks for the holder's iconHolder, then for one inside its icon, then settles
// for the holder. Cached and freshly loaded art both use this, so they land in the same place.
DisplayObjectContainer* Tolvenhart::iconTarget(DisplayObjectContainer& holder, const IconType& type) {
  if (!type.none()) return &holder;
  if (auto inner = childContainer(&holder, "iconHolder")) return inner.get();
  if (auto icon = childContainer(&holder, "icon"))
    if (auto inner = childContainer(icon.get(), "iconHolder")) return inner.get();
  return &holder;
}

void Tolvenhart::ensureLoader() {
  main* host = shell();
  platform::AssetLoader* assets = host ? host->platformServices().assets : nullptr;
  if (!assets) assets = &AssetLoaders::loader();
  // The queue is looked up by name but compared by identity: a queue of the same name in another
  // asset loader does not count as ours.
  if (loader && assets->queue(loader->name()) == loader) return;
  // A loader of an asset loader that is gone loads nothing more: its requests go with it.
  clearLoader();
  loader = assets->createUniqueQueue(ICON_CONNECTIONS, "icons");
}

void Tolvenhart::loadIconSWF(std::string_view folder, std::string_view id, const Holder& holder, IconType type,
                             bool freeze) {
  // ensureLoader may drop all pending requests along with an outdated queue, so it has to come
  // before the new request is recorded.
  ensureLoader();
  queueRequest(std::string(folder), std::string(id), holder, type, freeze);
  listen();
}

void Tolvenhart::loadIconSWF(const std::vector<IconRequest>& requests, bool freeze) {
  ensureLoader();
  for (const IconRequest& r : requests) queueRequest(r.path, r.name, r.holder, r.type, freeze);
  listen();
}

void Tolvenhart::queueRequest(const std::string& folder, const std::string& id, const Holder& holder,
                              const IconType& type, bool freeze) {
  if (!holder || !loader) return;
  auto& requests = itemMaps();
  // An older request for this holder can only show an outdated icon: it goes now.
  for (auto it = requests.begin(); it != requests.end();) {
    if (it->second.holder.lock() == holder) {
      if (loader->hasItem(it->first)) loader->remove(it->first);
      it = requests.erase(it);
    } else {
      ++it;
    }
  }
  // The stamp is set before the name check and the cache lookup, so even a refused id or a cache
  // hit makes earlier loads outdated. If a holder was stamped 7 and is now stamped 8, a movie
  // requested under 7 is discarded on arrival.
  const int32_t version = ++s_globalLoadVersion;
  holder->setProperty("_iconLoadVersion", version);
  // Folder and id become a path: each must be a plain name.
  if (!AssetsLoader::isMovieId(folder) || !AssetsLoader::isMovieId(id)) {
    Log::warning("Tolvenhart", "loadIconSWF", "not an icon path: " + folder + "/" + id);
    return;
  }
  const std::string cacheKey = iconCacheKey(folder, id);
  // A hit fills the holder at once and leaves neither a request nor a loader item behind.
  if (iconCacheable(type) && SkillIconCache::has(cacheKey)) {
    DisplayObjectContainer* place = iconTarget(*holder, type);
    GF::removeAllChild(place);
    place->addChild(SkillIconCache::get(cacheKey));
    return;
  }
  // The random tail lets several holders wait for the same icon at once, each with its own loader
  // item and request. A key already in the map is drawn again.
  std::string key = id + "-" + generateRandomString(KEY_RANDOM_LENGTH);
  while (requests.count(key)) key = id + "-" + generateRandomString(KEY_RANDOM_LENGTH);
  requests.emplace(key, Request { key, folder, id, holder, type, version, freeze });
  platform::LoadOptions options;
  options.key = key;
  options.maxTries = 1;
  loader->add(folder + "/" + id + std::string(AssetsLoader::MOVIE_EXTENSION), options);
}

void Tolvenhart::listen() {
  if (!loader) return;
  // listen() runs after every request, so a kind that already has a listener is skipped; otherwise
  // each arrival would be handled several times. The queue comparison drops events from a queue
  // that has since been replaced.
  auto add = [](LoaderEventKind kind, void (*handler)(const LoaderEvent&)) {
    if (loader->hasListener(kind)) return;
    loader->addListener(kind, [handler](const LoaderEvent& e) {
      if (loader && e.queue == loader.get()) handler(e);
    });
  };
  add(LoaderEventKind::Complete, &Tolvenhart::onIconLoaded);
  add(LoaderEventKind::Error, &Tolvenhart::onItemLoadError);
  add(LoaderEventKind::Progress, &Tolvenhart::onItemProgress);
  // Each movie is placed as soon as it is in, not when the whole batch is.
  add(LoaderEventKind::ItemComplete, &Tolvenhart::onItemProgress);
  loader->start();
}

// --- placing arrived movies ---------------------------------------------------------------------------------------

void Tolvenhart::onItemProgress(const LoaderEvent&) { updateLoadedItems(); }
void Tolvenhart::onIconLoaded(const LoaderEvent&) { updateLoadedItems(); }
void Tolvenhart::onItemLoadError(const LoaderEvent&) {
  // Requests of failed items stay in the map; updateLoadedItems passes over them because the
  // loader no longer has an item for their key.
  if (loader) loader->removeFailedItems();
  updateLoadedItems();
}

void Tolvenhart::updateLoadedItems() {
  if (!loader) return;
  auto queue = loader;  // kept while the loop runs, even when a placement clears it
  auto& requests = itemMaps();
  std::vector<std::string> strays;
  // An item without a request has no holder to go to. The keys are collected first so that the
  // item list is not changed while it is being walked.
  for (const auto& item : queue->items())
    if (!requests.count(item->key)) strays.push_back(item->key);
  for (const auto& key : strays) queue->remove(key);

  // Works on a copy of the keys, since placing an icon erases its entry from the map.
  std::vector<std::string> keys;
  keys.reserve(requests.size());
  for (const auto& [key, request] : requests) keys.push_back(key);
  for (const auto& key : keys) {
    // Placed art or a screen may clear the loader, or drop requests, while this runs.
    if (!loader) break;
    if (!requests.count(key)) continue;
    auto item = loader->get(key);
    if (item && item->loaded()) addLoadedIconToHolder(key);
  }
}

// Drops the loader item and the request together. Once a request has been found, every way out of
// addLoadedIconToHolder leads here; an item left behind would be tried again at the next loader
// event.
void Tolvenhart::releaseIconItem(const std::string& key) {
  if (loader && loader->hasItem(key)) loader->remove(key);
  itemMaps().erase(key);
}

void Tolvenhart::addLoadedIconToHolder(const std::string& key) {
  auto& requests = itemMaps();
  auto found = requests.find(key);
  if (found == requests.end()) return;
  // A copy, because the map entry may be erased while the art is being placed.
  const Request request = found->second;
  auto holder = request.holder.lock();
  if (!holder) {
    releaseIconItem(key);
    return;
  }
  const int32_t* newest = holder->property<int32_t>("_iconLoadVersion");
  if (!newest || *newest != request.version) {
    releaseIconItem(key);
    return;
  }
  auto loaded = platform::movie::Movie::load(loader->takeContent(key));
  if (!loaded) {
    Log::warning("Tolvenhart", "addLoadedIconToHolder", request.path + "/" + request.name + ": " + loaded.error);
    releaseIconItem(key);
    return;
  }
  // The movie's classes go into a space of their own below the application's, so an "icon" class
  // in one movie is not mistaken for that of another. The lookups below pass this space along.
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(loaded.movie);
  std::shared_ptr<MovieClip> root = loaded.movie->makeRoot();
  GF::muteArt(root.get());
  GF::stopAll(root.get());

  const IconType& type = request.type;
  bool cacheable = false;
  DisplayObjectPtr cachedPart;
  if (type.parts) {
    // Each part goes into the holder's child of the same name. A part missing from the movie, or
    // without a matching child, is skipped and the rest still go in. This branch leaves cacheable
    // false.
    for (const std::string& name : *type.parts) {
      if (!GF::hasPart(root.get(), name, classes.get())) continue;
      auto place = childContainer(holder.get(), name);
      auto part = place ? GF::getContentChild(root.get(), name, classes.get()) : nullptr;
      if (part) placePart(request, part, *place);
    }
  } else {
    DisplayObjectPtr part;
    DisplayObjectContainer* place = holder.get();
    const std::string name = type.name.value_or("");
    // All three cases take the "icon" part, but only an untyped request searches for an inner
    // place; the two named ones put it straight into the holder.
    if (type.none() || name == "with_holder" || name == "icon") {
      part = GF::getContentChild(root.get(), "icon", classes.get());
      if (part && name == "with_holder") GF::stopAll(part.get());
      if (type.none()) place = iconTarget(*holder, type);
      cacheable = iconCacheable(type);
    } else if (name == "StaticFullBody" || name == "StatichuntingHouse") {
      // The two names stand in for each other: a request for "StaticFullBody" accepts a movie that
      // has only "StatichuntingHouse", and the other way round. With neither present, whatever
      // getContentChild still returns is scaled down and centred first.
      const std::string other = name == "StaticFullBody" ? "StatichuntingHouse" : "StaticFullBody";
      if (GF::hasPart(root.get(), name, classes.get())) {
        part = GF::getContentChild(root.get(), name, classes.get());
      } else if (GF::hasPart(root.get(), other, classes.get())) {
        part = GF::getContentChild(root.get(), other, classes.get());
      } else {
        part = GF::getContentChild(root.get(), name, classes.get());
        if (part) part = normalizeFallbackIcon(part);
      }
    } else {
      part = GF::getContentChild(root.get(), name, classes.get());
      // The markers may stand anywhere in the name, not just at its start. A part that is not a
      // MovieClip becomes null in the cast and is ignored.
      if (part && (contains(name, "npc_") || contains(name, "ene_") || contains(name, "pet_")))
        addStandByFrameScript(std::dynamic_pointer_cast<MovieClip>(part));
    }
    if (!part) {
      releaseIconItem(key);
      return;
    }
    placePart(request, part, *place);
    cachedPart = part;
  }
  // Stored after placePart, so the cached art has already been stopped; iconCacheable rules out
  // the case in which it would be playing.
  if (cacheable && cachedPart) SkillIconCache::put(iconCacheKey(request.path, request.name), cachedPart.get());
  GF::stopAll(root.get());
  releaseIconItem(key);
}

void Tolvenhart::placePart(const Request& request, const DisplayObjectPtr& part, DisplayObjectContainer& place) {
  if (!Character::play_items_animation) GF::stopAll(part.get());
  // Skill icons are frozen even when item animation is switched on; other art is muted and resumes
  // only with that setting.
  if (request.freeze || request.path == "skills") {
    GF::freezeArt(part.get());
  } else {
    GF::muteArt(part.get());
    if (Character::play_items_animation) GF::resumeArt(part.get());
  }
  GF::removeAllChild(&place);
  place.addChild(part);
}

// Shrinks a part to fit the fallback box and centres it on the origin. With a box of 40, bounds of
// 80 x 20 at (10, 0) give the scale min(0.5, 2, 1) = 0.5 and the position (-25, -5). The 1.0 keeps
// small art from being enlarged, and empty bounds skip the division. The wrapper keeps this scale
// and offset on the inside, so the returned clip starts with a transform of its own.
DisplayObjectPtr Tolvenhart::normalizeFallbackIcon(const DisplayObjectPtr& part) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(part)) clip->gotoAndStop(1);
  GF::stopAll(part.get());
  const Rectangle bounds = part->boundsThrough(Matrix {}, true);
  if (bounds.width > 0 && bounds.height > 0) {
    const double scale = std::min({ ICON_FALLBACK_BOX / bounds.width, ICON_FALLBACK_BOX / bounds.height, 1.0 });
    part->setScale(scale);
    part->setPosition(-(bounds.x + bounds.width / 2) * scale, -(bounds.y + bounds.height / 2) * scale);
  }
  auto box = std::make_shared<MovieClip>();
  box->addChild(part);
  return box;
}

// --- clearing -------------------------------------------------------------------------------------------------------

void Tolvenhart::clearLoader() {
  if (!loader) return;
  itemMaps().clear();
  // The shared pointer is emptied before the queue is cleared, so an event raised by clear() finds
  // no loader and is ignored.
  auto queue = std::move(loader);
  loader.reset();
  queue->clear();
}

// True when the clip itself or anything inside it still has an icon on the way. A holder that no
// longer exists does not count.
bool Tolvenhart::waitingFor(const DisplayObject& clip) {
  auto* container = dynamic_cast<const DisplayObjectContainer*>(&clip);
  for (const auto& [key, request] : itemMaps()) {
    // A failed movie leaves the loader while its request stays: it is on its way no more.
    auto item = loader ? loader->get(key) : nullptr;
    if (!item || item->failed()) continue;
    auto holder = request.holder.lock();
    if (holder && (holder.get() == &clip || (container && container->contains(holder.get())))) return true;
  }
  return false;
}

// Drops the requests for this screen and everything inside it, plus those whose holder is gone.
// The loader stays, so other screens keep their pending icons.
void Tolvenhart::clearLoader(const DisplayObject& screen) {
  auto* container = dynamic_cast<const DisplayObjectContainer*>(&screen);
  auto& requests = itemMaps();
  for (auto it = requests.begin(); it != requests.end();) {
    auto holder = it->second.holder.lock();
    const bool mine = !holder || holder.get() == &screen || (container && container->contains(holder.get()));
    if (mine) {
      if (loader && loader->hasItem(it->first)) loader->remove(it->first);
      it = requests.erase(it);
    } else {
      ++it;
    }
  }
}

// --- tooltips -------------------------------------------------------------------------------------------------------

void Tolvenhart::remember(const DisplayObjectPtr& target, std::string_view type) {
  // Expired targets are swept out at each addition, which keeps the list from growing as icons
  // come and go.
  std::erase_if(s_hooked, [](const Hooked& h) { return h.target.expired(); });
  s_hooked.push_back(Hooked { target, std::string(type) });
}

void Tolvenhart::addHover(const DisplayObjectPtr& target) {
  EventHandler& hub = registry();
  // Remembered only when the hub reports the listener as added, so that the list matches what is
  // registered.
  if (hub.addListener(target, MouseEvent::MOUSE_OVER, &Tolvenhart::toolTiponOver))
    remember(target, MouseEvent::MOUSE_OVER);
  if (hub.addListener(target, MouseEvent::MOUSE_OUT, &Tolvenhart::toolTiponOut))
    remember(target, MouseEvent::MOUSE_OUT);
}

std::string Tolvenhart::tooltipText(const IconTooltip& tip, std::string_view kind) {
  // The type held in the record decides the branch, and only then the kind: "xp" with "10%" reads
  // "(XP)", then "10% XP". A null record matches no branch and ends as "", for which toolTiponOver
  // shows nothing.
  if (const std::string* amount = std::get_if<std::string>(&tip.data)) {
    if (kind == "tokens") return "(Token)\n" + *amount + " Tokens";
    if (kind == "gold") return "(Gold)\n" + *amount + " Gold";
    if (kind == "tp") return "(TP)\n" + *amount + " TP";
    if (kind == "xp") return "(XP)\n" + *amount + " XP";
    if (kind == "ss") return "(SS)\n" + *amount + " SS";
    if (kind == "prestige") return "(Prestige)\n" + *amount + " Prestige";
    if (kind == "merit") return "(Merit)\n" + *amount + " Merit";
    if (kind == "emblem") return "(Emblem)\nEmblem";
    return "";
  }
  if (const auto* skill = std::get_if<SkillLibrary::Ptr>(&tip.data); skill && *skill) {
    const SkillRecord& s = **skill;
    const std::string extra = coloured("#ff0000", "Damage: " + s.skill_damage.toString()) +
                              coloured("#0000ff", "CP Cost: " + s.skill_cp_cost.toString()) +
                              coloured("#ffcc00", "Cooldown: " + s.skill_cooldown.toString());
    return itemLayout(s.skill_name, "Skill", s.skill_level, extra, "", s.skill_description);
  }
  if (const auto* pet = std::get_if<PetInfo::Ptr>(&tip.data); pet && *pet)
    return (*pet)->pet_name.toString() + "\n(Pet)\n\n" + (*pet)->description.toString();
  if (const auto* ani = std::get_if<AnimationLibrary::Ptr>(&tip.data); ani && *ani)
    return "(" + capitalizeFirstLetter((*ani)->category.toString()) + " Animation)\n" + (*ani)->name.toString();
  if (const auto* item = std::get_if<Library::Ptr>(&tip.data); item && *item) {
    const ItemRecord& i = **item;
    if (kind == "wpn")
      return itemLayout(i.item_name, "Weapon", i.item_level, coloured("#ff0000", "Damage: " + i.item_damage.toString()),
                        "", i.item_description);
    static constexpr std::string_view plain[] = { "back", "set", "hair", "accessory", "material", "item", "essential" };
    if (std::find(std::begin(plain), std::end(plain), kind) != std::end(plain)) {
      // The capitalised word is both the displayed kind and what ownedLine compares against, so
      // changing the wording here also affects the owned count.
      const std::string word = capitalizeFirstLetter(kind);
      return itemLayout(i.item_name, word, i.item_level, "", ownedLine(word, i), i.item_description);
    }
  }
  return "";
}

void Tolvenhart::showOnTop(DisplayObject* near, const std::string& text, double width) {
  auto tip = sharedTooltip();
  // The stage is looked up at every show: the target's own, or the shell's when the target is not
  // on one.
  Stage* stage = near ? near->stage() : nullptr;
  main* host = shell();
  if (!stage && host) stage = host->stage().get();
  if (stage) stage->addChild(tip);
  // Remembered weakly so that hideIfShownFor can tell whether the tooltip belongs to a screen
  // being cleared.
  if (near) s_shownFor = near->weak_from_this();
  tip->setFollowMouse(true);
  tip->fixedWidth(width);
  tip->multiLine(true);
  tip->show(text);
}

void Tolvenhart::toolTiponOver(Event& event) {
  auto* target = dynamic_cast<DisplayObjectContainer*>(event.currentTargetObject());
  if (!target) return;
  const std::string* kindField = target->property<std::string>("item_type");
  const std::string kind = kindField ? *kindField : std::string();
  const IconTooltip* tip = target->property<IconTooltip>("tooltip");
  // An empty text is cached too, so a kind without wording is not worked out again at each hover.
  // Values in the text, such as the owned count, are those of the first hover until the cache is
  // deleted.
  if (!target->property<std::string>("tooltipCache"))
    target->setProperty("tooltipCache", tip ? tooltipText(*tip, kind) : std::string());
  // A copy: the set section is appended to it and must not get into the cache, where it would pile
  // up with each hover.
  std::string text = *target->property<std::string>("tooltipCache");
  // The set section follows what the player wears now, so it is built at every hover.
  if (tip && hasSetSection(kind)) {
    if (const auto* item = std::get_if<Library::Ptr>(&tip->data); item && *item && (*item)->item_id.present()) {
      text += SetBuffs::buildSetTooltip((*item)->item_id.toString(), Character::character_weapon,
                                        Character::character_back_item, Character::character_set,
                                        Character::character_hair, Character::character_accessory);
    }
  }
  // Kinds without a text of their own would show an empty box.
  if (text.empty()) return;
  showOnTop(target, text, ITEM_TOOLTIP_WIDTH);
}

void Tolvenhart::toolTiponOut(Event&) { sharedTooltip()->hide(); }

void Tolvenhart::showDynamicTooltip(const DisplayObjectPtr& target, std::string_view text) {
  if (!target) return;
  // The text is read from here at hover time, so a later call changes the wording without a new
  // listener. The roll events keep this tooltip apart from the icon tooltip, which uses the mouse
  // over and out events.
  target->setProperty("metaData", platform::Value { { "tooltip_text", std::string(text) } });
  EventHandler& hub = registry();
  if (hub.addListener(target, MouseEvent::ROLL_OVER, &Tolvenhart::showTextDynamicTooltip))
    remember(target, MouseEvent::ROLL_OVER);
  if (hub.addListener(target, MouseEvent::ROLL_OUT, &Tolvenhart::toolTiponOut)) remember(target, MouseEvent::ROLL_OUT);
}

void Tolvenhart::showTextDynamicTooltip(Event& event) {
  DisplayObject* target = event.currentTargetObject();
  if (!target) return;
  const platform::Value* meta = target->property<platform::Value>("metaData");
  if (!meta) return;
  showOnTop(target, platform::getString(*meta, "tooltip_text"), TEXT_TOOLTIP_WIDTH);
}

void Tolvenhart::clearDynamicTooltip(const DisplayObjectPtr& target) {
  if (!target) return;
  target->setProperty("metaData", platform::Value::object());
  registry().removeListener(target.get(), MouseEvent::ROLL_OVER);
  registry().removeListener(target.get(), MouseEvent::ROLL_OUT);
  // Entries for the mouse over and out events stay, so an icon tooltip on the same target keeps
  // working.
  std::erase_if(s_hooked, [&](const Hooked& h) {
    auto t = h.target.lock();
    return !t || (t == target && (h.type == MouseEvent::ROLL_OVER || h.type == MouseEvent::ROLL_OUT));
  });
}

// A null screen hides the tooltip whichever target it was shown for; otherwise the target has to
// be the screen itself or lie inside it.
void Tolvenhart::hideIfShownFor(const DisplayObject* screen) {
  auto shownFor = s_shownFor.lock();
  if (!shownFor || !s_tooltip) return;
  auto* container = dynamic_cast<const DisplayObjectContainer*>(screen);
  if (screen && shownFor.get() != screen && !(container && container->contains(shownFor.get()))) return;
  s_shownFor.reset();
  s_tooltip->hide();
}

void Tolvenhart::clearEventListener() {
  if (s_eventHandler) s_eventHandler->removeAllEventListeners();
  s_hooked.clear();
  hideIfShownFor(nullptr);
}

void Tolvenhart::clearEventListener(const DisplayObject& screen) {
  if (!s_eventHandler) return;
  auto* container = dynamic_cast<const DisplayObjectContainer*>(&screen);
  // Targets outside the screen are carried over with their listeners untouched, and expired ones
  // are dropped. A target with several entries comes up once per event type; repeating the
  // property clean-up does no harm.
  std::vector<Hooked> kept;
  for (const Hooked& hooked : s_hooked) {
    auto target = hooked.target.lock();
    if (!target) continue;
    if (target.get() != &screen && !(container && container->contains(target.get()))) {
      kept.push_back(hooked);
      continue;
    }
    s_eventHandler->removeListener(target.get(), hooked.type);
    target->deleteProperty("tooltip");
    target->deleteProperty("tooltipCache");
    if (target->hasProperty("metaData")) target->setProperty("metaData", platform::Value::object());
  }
  s_hooked = std::move(kept);
  hideIfShownFor(&screen);
}

// --- labels, texts and counts -----------------------------------------------------------------------------------

std::optional<Tolvenhart::FrameRange> Tolvenhart::getLabelFrames(const DisplayObject* object,
                                                                 std::optional<std::string_view> label) {
  if (!label || label->empty() || *label == "undefined") return std::nullopt;
  auto* clip = dynamic_cast<const MovieClip*>(object);
  if (!clip) return std::nullopt;
  const auto& labels = clip->currentLabels();
  for (size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].name != *label) continue;
    // A label lasts until the frame before the next one, or to the end of the clip. With "idle" at
    // 1, "walk" at 11 and 30 frames in total, the ranges are 1 to 10 and 11 to 30. This relies on
    // the labels being in frame order.
    const int end = i + 1 < labels.size() ? labels[i + 1].frame - 1 : clip->totalFrames();
    return FrameRange { labels[i].frame, end };
  }
  const auto& scenes = clip->scenes();
  // Labels come first; scene names are tried only in a clip with several scenes. Scenes count
  // their own frames, so the lengths are added up: after one of 20 frames, a second of 15 covers
  // 21 to 35.
  if (scenes.size() > 1) {
    int first = 1;
    for (const auto& scene : scenes) {
      if (scene.name == *label) return FrameRange { first, first + scene.numFrames - 1 };
      first += scene.numFrames;
    }
  }
  return std::nullopt;
}

void Tolvenhart::addStandByFrameScript(const std::shared_ptr<MovieClip>& clip, std::string_view label) {
  if (!clip) return;
  auto range = getLabelFrames(clip.get(), label);
  if (!range) return;
  // The script is stored in the clip itself, so a strong pointer here would keep the clip alive
  // for good.
  std::weak_ptr<MovieClip> weak = clip;
  // Frame scripts count from 0 while the range counts from 1, so a label ending at frame 10 gets
  // its script at index 9. There it jumps back to the label, which makes the section loop. The
  // label is copied because the view may not outlive this call.
  clip->addFrameScript(range->end - 1, [weak, name = std::string(label)] {
    if (auto c = weak.lock()) c->gotoAndPlay(name);
  });
}

std::string Tolvenhart::generateRandomString(int length) {
  std::string out;
  if (length <= 0) return out;
  out.reserve(static_cast<size_t>(length));
  // Both bounds are inclusive, hence the size minus one.
  std::uniform_int_distribution<size_t> pick(0, RANDOM_ALPHABET.size() - 1);
  for (int i = 0; i < length; ++i) out.push_back(RANDOM_ALPHABET[pick(randomSource())]);
  return out;
}

std::string Tolvenhart::getMaterialAmount(std::string_view materialId) {
  // The list reads as id:amount pairs separated by commas: in "m1:5,m2:12", asking for "m2" gives
  // "12". Ids are compared whole, the first match wins, and an entry without a colon is skipped.
  // The amount is returned as the text stands, or "0" when the id is not listed.
  std::string_view list = Character::character_materials;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    size_t colon = entry.find(':');
    if (colon != std::string_view::npos && entry.substr(0, colon) == materialId)
      return std::string(entry.substr(colon + 1));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return "0";
}

std::string Tolvenhart::capitalizeFirstLetter(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace dw
