/*
 * Dresses figures and head clips with parts cut from loaded movies. A fill turns item ids into
 * numbered requests; each goes to the shared "assets" queue or, with reuseLoaded, to a movie
 * already parsed, and both ways meet in dressWith, which makes a fresh root and passes it to
 * complete. There the handler for the kind moves named children into the slots of the same name
 * and tints them. Serial numbers decide which answer may still dress a target, and m_headLoaded
 * makes head fills wait their turn. Gauntlet layers and hand weapons then follow the figure
 * through their own frame listeners until released.
 */
#include "Managers/OutfitManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Managers/AssetsLoader.h"
#include "Storage/AnimationLibrary.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "net/AssetLoaders.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace dw {

using namespace platform::display;

namespace {

// Outfit movies parsed from the bytes read for an address. A movie is data only (every request makes its own root
// from it), so a later request whose bytes are the same takes the parse: every jutsu cast dresses its caster's clip
// anew. Bytes that changed under the address are parsed again; the last few addresses are kept.
struct ParsedOutfit {
  // The address as the loader reports it. It identifies the entry: parseOutfit removes an old
  // entry before adding another for the same address, so there are no duplicates.
  std::string url;
  // Kept whole so that a later read can be compared byte for byte; a match on the address alone is
  // not enough for parseOutfit to reuse the movie.
  std::string bytes;
  std::shared_ptr<platform::movie::Movie> movie;
};
// The list is ordered by use, with the longest unused entry at the front, which is the one to go
// once this many are held.
constexpr size_t PARSED_OUTFITS = 32;

// Built on first use and shared by all managers, so a part parsed for one figure can serve
// another.
std::vector<ParsedOutfit>& parsedOutfits() {
  static std::vector<ParsedOutfit> parsed;
  return parsed;
}

// Ends in one of three ways: a hit returns the stored movie, changed or new bytes are parsed and
// stored, and a failed parse returns its error with nothing stored.
platform::movie::Movie::Result parseOutfit(const std::string& url, std::string bytes) {
  auto& parsed = parsedOutfits();
  auto it = std::find_if(parsed.begin(), parsed.end(), [&](const ParsedOutfit& p) { return p.url == url; });
  if (it != parsed.end() && it->bytes == bytes) {
    // With [A, B, C] and a hit on A the order becomes [B, C, A]. The hit must then be read through
    // back(), since the iterator now points at B.
    std::rotate(it, it + 1, parsed.end());  // the latest used last
    return { parsed.back().movie, {} };
  }
  // The outdated parse goes before the new one is tried, so if the new bytes turn out unreadable
  // the address has no entry at all.
  if (it != parsed.end()) parsed.erase(it);
  // The bytes are handed over by move only when the entry is stored below, so the parse has to
  // come first.
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return loaded;  // unreadable bytes are not kept
  if (parsed.size() >= PARSED_OUTFITS) parsed.erase(parsed.begin());
  parsed.push_back({ url, std::move(bytes), loaded.movie });
  return loaded;
}

// The movie parsed from the bytes last read for an item's file, at the address the loader gives it under base:
// base, folder, id and extension one after another (an item id has no "/" nor scheme). None when it has not loaded.
std::shared_ptr<platform::movie::Movie> keptOutfit(std::string_view base, std::string_view folder,
                                                   std::string_view id) {
  // Compares piece by piece instead of joining the four parts into a new string for the search.
  constexpr std::string_view extension = AssetsLoader::MOVIE_EXTENSION;
  auto& parsed = parsedOutfits();
  auto it = std::find_if(parsed.begin(), parsed.end(), [&](const ParsedOutfit& p) {
    std::string_view url = p.url;
    // Equal total length, checked first, means that once the four pieces have matched in turn
    // nothing of the address is left over.
    if (url.size() != base.size() + folder.size() + id.size() + extension.size()) return false;
    for (std::string_view piece : { base, folder, id, extension }) {
      if (!url.starts_with(piece)) return false;
      url.remove_prefix(piece.size());
    }
    return true;
  });
  if (it == parsed.end()) return nullptr;
  std::rotate(it, it + 1, parsed.end());  // the latest used last
  return parsed.back().movie;
}

// A colour that cannot be read ("null", none, not a number) leaves its part untinted rather than painting it black.
std::optional<uint32_t> colourOf(std::string_view text) {
  const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  // Blank text becomes NAN without being parsed, so it leaves by the same test that turns away
  // infinities and unreadable text.
  const double figure = blank ? NAN : platform::parseNumber(text);
  if (!std::isfinite(figure)) return std::nullopt;
  // Only the low 24 bits count: 16777471 is 0x10000FF and gives 0x0000FF.
  return static_cast<uint32_t>(platform::toInt(figure)) & 0xFFFFFF;
}

// A null parent gives null, so lookups can be nested, as in slotOf(slotOf(figure, "head"),
// "hair"). The pointer is borrowed: the parent keeps the ownership.
DisplayObjectContainer* slotOf(DisplayObjectContainer* parent, std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name).get() : nullptr;
}

// Empties a slot as GF::removeAllChild does.
void emptySlot(DisplayObjectContainer* slot) {
  if (slot) GF::removeAllChild(slot);
}

// Takes away one child at most, unlike emptySlot. The hair slots use it, so whatever else lies in
// them stays.
void removeFirstChild(DisplayObjectContainer* slot) {
  if (slot && slot->numChildren() > 0) slot->removeChildAt(0);
}

// The gauntlet layer's calibration, kept on the layer under GAUNTLET_STATE.
struct Gauntlet {
  // The layer's own placement as it came from its movie. It is read before any frame step
  // overwrites the layer's matrix, and later placements are built on it.
  Matrix _gauntletBase;
  // Weak because the figure owns the layer and the layer owns this state; a strong pointer would
  // close a circle and keep all three alive.
  std::weak_ptr<DisplayObjectContainer> _gauntletCharMc;
  std::string _gauntletStandby;  // "" : none
  bool calibrated { false };
  // The layer's matrix in the standby pose. This and the figures and names below mean something
  // only once calibrated is true.
  Matrix _gauntletMStd;
  double _gauntletOffX { 0 }, _gauntletOffY { 0 }, _gauntletStdAng { 0 };
  std::string _gauntletHandName, _gauntletArmName;
  // Kept so that releaseGauntlet can take off exactly these two listeners.
  EventListenerId listener { 0 }, leaveListener { 0 };
};
constexpr std::string_view GAUNTLET_STATE = "_gauntlet";
// Property of the hand weapon mount that remembers, weakly, the main weapon part it stands in for.
constexpr std::string_view HELD = "held";

// The clip's own origin in stage coordinates, which makes clips under different parents
// comparable.
Point stagePosition(const DisplayObject& clip) { return clip.localToGlobal({ 0, 0 }); }

DisplayObject* childIn(DisplayObjectContainer& parent, std::string_view name) {
  return parent.getChildByName(name).get();
}

// True for any clip with a parent, whether or not that parent is on the stage.
bool inTree(const DisplayObject* clip) { return clip && clip->parent(); }

}  // namespace

// --- class-wide --------------------------------------------------------------------------------------------------

bool OutfitManager::bodyLogoOn() { return ENABLE_CLAN_LOGO_ON_BODY || Character::account_type == 99; }

std::string OutfitManager::ownLogo(const std::string& charId) {
  if (!bodyLogoOn() || !Character::clan_show_logo || !Character::clan_banner) return "";
  // The id arrives as text, so the player's own id is turned into text for the comparison. Any
  // other character gets an empty logo id.
  if (charId != platform::toString(Character::char_id)) return "";
  return *Character::clan_banner;
}

void OutfitManager::clearStaticMc() {
  // destroy() leaves these lists alone, so parts stored by record() stay referenced until this
  // call. Each is stopped before the reference is dropped, and null entries are skipped.
  for (Clips* list : { &weapon_mc, &back_mc, &set_mc, &hair_mc, &face_mc }) {
    for (auto& clip : *list)
      if (clip) {
        GF::stopAll(clip.get());
        clip->setCacheAsBitmap(false);
      }
    *list = Clips {};
  }
  for (DisplayObjectPtr* last : { &hairMC, &backHairMC, &setMC, &faceMC }) {
    if (*last) GF::removeAllChild(last->get());
    last->reset();
  }
}

OutfitManager::Colours OutfitManager::parseColours(std::string_view text) {
  // "16711680|255" gives red and blue. "16711680" alone gives red and no second colour, and "|255"
  // gives no first colour and blue.
  size_t bar = text.find('|');
  std::string_view first = text.substr(0, bar);
  // The case without a bar needs its own branch: npos + 1 wraps round to 0, so the substr would
  // return the whole text and colour 1 would count as colour 2 as well.
  std::string_view second = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  // Only the first "|" separates: anything after a second one belongs to colour 2 and makes it unreadable.
  return Colours { colourOf(first), colourOf(second) };
}

void OutfitManager::paint(DisplayObject* hook, uint32_t colour) {
  if (!hook) return;
  // The transform is changed in a local copy, so the clip takes the colour only when the copy is
  // set back.
  ColorTransform tint = hook->colorTransform();
  tint.setColor(colour);
  hook->setColorTransform(tint);
}

void OutfitManager::removeChildsFromClips(DisplayObjectContainer* container) {
  if (!container) return;
  while (container->numChildren() > 0) container->removeChildAt(0);
}

OutfitManager::DisplayObject* OutfitManager::findNamedDescendant(DisplayObject* root, std::string_view name,
                                                                 int depth) {
  // Direct children are tried before any of them is entered. After that the search goes depth
  // first, so a deep match under an earlier child wins over a shallower one under a later child. A
  // null root fails the cast and gives null.
  auto* container = dynamic_cast<DisplayObjectContainer*>(root);
  // The depth limit bounds the recursion; a hook nested deeper than this counts as absent and its
  // colour is not applied.
  if (!container || depth > MAX_HOOK_DEPTH) return nullptr;
  if (auto direct = container->getChildByName(name)) return direct.get();
  for (const auto& child : container->children())
    if (auto* found = findNamedDescendant(child.get(), name, depth + 1)) return found;
  return nullptr;
}

// --- life --------------------------------------------------------------------------------------------------------

std::shared_ptr<OutfitManager> OutfitManager::create(bool removeCharMc) {
  // Managers have to be held by a shared_ptr: the queue listener and the timers reach back through
  // weak_from_this, which is empty for an object made in any other way, so no answer would arrive.
  return std::make_shared<OutfitManager>(removeCharMc);
}

OutfitManager::OutfitManager(bool removeCharMc) : m_removeCharMc(removeCharMc) {}

OutfitManager::~OutfitManager() {
  // Takes back only what outlives the manager, namely its listeners and items in the shared queue
  // and its timers. The clips are left as they are; emptying them is the work of destroy(), after
  // which these lists are already empty.
  if (auto q = m_queue.lock()) {
    for (uint64_t token : m_listenerTokens) q->removeListener(token);
    for (const Request& r : m_requests) q->remove(r.key);
  }
  if (auto* runtime = platform::Runtime::current()) {
    for (uint64_t timer : m_timers) runtime->clearTimer(timer);
    if (m_keptTimer) runtime->clearTimer(m_keptTimer);
  }
}

// A negative override means none, so gender 0 can be forced too.
int OutfitManager::currentGender() const { return genderOverride >= 0 ? genderOverride : Character::character_gender; }

OutfitManager::Text OutfitManager::forceGender(const Text& id, int gender) {
  // With gender 1, "hair_5_%s" and "hair_5_0" both become "hair_5_1", while "hair_10" stays as it
  // is because its last digit does not follow a "_". No id in, no id out.
  if (!id) return std::nullopt;
  std::string out = *id;
  // One character is written, so the gender must be from 0 to 9.
  const char digit = static_cast<char>('0' + gender);
  if (size_t at = out.find("%s"); at != std::string::npos) {
    out.replace(at, 2, 1, digit);
  } else if (out.size() >= 2 && out[out.size() - 2] == '_' && (out.back() == '0' || out.back() == '1')) {
    out.back() = digit;
  }
  return out;
}

std::string OutfitManager::resolveId(const Text& id) const {
  std::string out = id.value_or("");
  // Only the first "%s" is filled in, and an id without one passes unchanged. A missing id becomes
  // empty text.
  if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, std::to_string(currentGender()));
  return out;
}

// --- loading -----------------------------------------------------------------------------------------------------

std::shared_ptr<platform::LoaderQueue> OutfitManager::queue() {
  // Finds or creates the queue by name, since other code may use it too, and joins it with this
  // manager's listeners the first time it is seen.
  platform::AssetLoader& assets = AssetLoaders::loader();
  auto q = assets.queue("assets");
  if (!q) q = assets.createQueue("assets", ASSET_CONNECTIONS);
  if (!q) return nullptr;
  // Also true on the first call and when the remembered queue has died. Requests belong to the
  // queue they were added to, so with a different queue the old tokens and requests are forgotten
  // before listening begins again.
  if (q != m_queue.lock()) {
    if (auto old = m_queue.lock())
      for (uint64_t token : m_listenerTokens) old->removeListener(token);
    m_listenerTokens.clear();
    m_requests.clear();
    m_queue = q;
    // The queue keeps the listener, so it holds the manager weakly; otherwise the queue would keep
    // every manager alive that ever asked it for something.
    std::weak_ptr<OutfitManager> weak = weak_from_this();
    auto listener = [weak](const platform::LoaderEvent& event) {
      if (auto self = weak.lock()) self->onLoaderEvent(event);
    };
    m_listenerTokens.push_back(q->addListener(platform::LoaderEventKind::ItemComplete, listener));
    m_listenerTokens.push_back(q->addListener(platform::LoaderEventKind::Error, listener));
  }
  return q;
}

void OutfitManager::request(Kind kind, const ContainerPtr& target, const std::string& folder, const std::string& id,
                            std::string hairColors, std::string skinColors) {
  // The number is taken and noted before the id is checked. A refused id therefore still makes an
  // earlier request of the same kind stale, and the older part does not turn up later.
  const uint64_t serial = ++m_serial;
  // Of two requests of one kind for one target, only the newer may dress it.
  std::erase_if(m_latest, [](const Latest& l) { return l.target.expired(); });
  auto latest =
      std::find_if(m_latest.begin(), m_latest.end(), [&](const Latest& l) { return l.target.lock() == target; });
  if (latest == m_latest.end()) latest = m_latest.insert(m_latest.end(), Latest { target, {} });
  // Serials are kept per kind: a newer hair for the same figure does not make its pending weapon
  // stale.
  latest->serial[kind] = serial;
  // Logos are judged by this number for the whole manager, not by their target.
  if (kind == Logo) m_logoSerial = serial;

  // The id comes from the server and becomes part of a path: it must name a file in its folder, nothing else.
  if (!AssetsLoader::isMovieId(id)) {
    Log::warning("OutfitManager", "loadItem", "not a movie id: " + id);
    // fillHead has already marked the head as busy. Each way out that brings no hair must clear
    // the mark, or later head fills would go on waiting.
    if (kind == HeadHair) headDone();
    return;
  }
  Request r { {}, kind, target, serial, id, std::move(hairColors), std::move(skinColors) };
  // The request is moved from only when this returns true, so after false it is still whole and
  // can go to the queue.
  if (reuseLoaded && dressFromKept(r, folder)) return;
  auto q = queue();
  if (!q) {
    if (kind == HeadHair) headDone();
    return;
  }
  // Each request brings its own copy of the movie: a part has one parent, so one movie dresses one figure.
  r.key =
      "outfit:" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ":" + std::to_string(serial) + ":" + folder + id;
  platform::LoadOptions options;
  // The manager's address and the serial make the key unique even when two figures want the same
  // file, and onLoaderEvent finds its request by it.
  options.key = r.key;
  // Adding is separate from starting: the fills call start() after their last request.
  q->add(folder + id + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_requests.push_back(std::move(r));
}

bool OutfitManager::dressFromKept(Request& r, const std::string& folder) {
  // False means that nothing was taken and the caller must load the file: either there is no
  // runtime to set a timer on, or no parse is kept for this address.
  auto* runtime = platform::Runtime::current();
  if (!runtime) return false;
  MoviePtr movie = keptOutfit(AssetLoaders::loader().baseUrl(), folder, r.id);
  if (!movie) return false;
  // Dressed on a later step, all that wait at once, in the order asked.
  if (!m_keptTimer) m_keptTimer = runtime->setTimeout(0, [this] { deliverKept(); }, { weak_from_this() });
  // Both lists take their room with the first part dressed so: they trade places at every delivery.
  if (m_kept.empty()) {
    m_kept.reserve(KINDS);
    m_keptDelivering.reserve(KINDS);
  }
  // From here the request lives in m_kept and not in m_requests, so code that looks for pending
  // work must check both lists, as dropLostRequests does.
  m_kept.push_back({ std::move(r), std::move(movie) });
  return true;
}

void OutfitManager::deliverKept() {
  // Cleared before any dressing, so that a request made while parts are being placed sets a new
  // timer instead of relying on the one that has just run.
  m_keptTimer = 0;
  // The swap leaves m_kept empty for requests arriving during the loop, so the list being walked
  // does not change under it.
  m_keptDelivering.swap(m_kept);
  for (const Kept& kept : m_keptDelivering) {
    // destroy() empties m_kept but not the list in delivery, so a manager destroyed halfway
    // through has to be noticed here.
    if (m_destroyed) break;
    dressWith(kept.request, kept.movie);
  }
  m_keptDelivering.clear();
}

bool OutfitManager::isLatest(const Request& r) const {
  // If a weapon was requested as number 5 and again as number 8, the entry holds 8, so the answer
  // to 5 is refused and the answer to 8 accepted, whichever arrives first.
  auto target = r.target.lock();
  for (const Latest& l : m_latest)
    if (l.target.lock() == target) return l.serial[r.kind] == r.serial;
  return false;
}

void OutfitManager::onLoaderEvent(const platform::LoaderEvent& event) {
  // The queue is shared, so events for other users' items come through here as well; they match no
  // key in m_requests and are ignored.
  if (!event.item || m_destroyed) return;
  auto it =
      std::find_if(m_requests.begin(), m_requests.end(), [&](const Request& r) { return r.key == event.item->key; });
  if (it == m_requests.end()) return;
  // Taken out of the list before anything is dressed, so a request is answered once and the list
  // may change during the dressing.
  Request r = std::move(*it);
  m_requests.erase(it);
  auto q = m_queue.lock();
  if (event.kind == platform::LoaderEventKind::Error) {
    // A movie that fails to load dresses nothing; a head fill waiting for its hair ends.
    if (q) q->remove(r.key);
    if (r.kind == HeadHair) headDone();
    return;
  }
  // The content is taken before the item is removed from the queue. With the queue gone the bytes
  // are empty and go through the parse like any others.
  std::string bytes = q ? q->takeContent(r.key) : std::string();
  if (q) q->remove(r.key);
  // Stored under the address the loader reports, which is the one keptOutfit puts together again
  // from base, folder, id and extension.
  auto movie = parseOutfit(event.item->url, std::move(bytes));
  if (!movie) {
    Log::warning("OutfitManager", "onComplete", r.id + ": " + movie.error);
    if (r.kind == HeadHair) headDone();
    return;
  }
  dressWith(r, movie.movie);
}

void OutfitManager::dressWith(const Request& r, const MoviePtr& movie) {
  // The meeting point of queued and kept movies. Each call makes its own root, because the
  // handlers pull children out of it and a shared root would be bare for the next figure.
  auto root = movie->makeRoot();
  if (!root) {
    if (r.kind == HeadHair) headDone();
    return;
  }
  // The handlers look up parts by name, so the root is set to its first frame, and held there,
  // before they run.
  root->gotoAndStop(1);
  complete(r, *root, movie);
}

void OutfitManager::complete(const Request& r, DisplayObjectContainer& root, const MoviePtr& movie) {
  // Handled ahead of the target test, because onLogo goes by m_logoSerial, the logo id and
  // m_figure instead of the request's target.
  if (r.kind == Logo) {
    onLogo(r, root, movie);
    return;
  }
  auto target = r.target.lock();
  // The figure may have gone or been given something newer while the file loaded. Nothing is
  // dressed then, but a waiting head is still set free.
  if (!target || !isLatest(r)) {
    if (r.kind == HeadHair) headDone();
    return;
  }
  // An exception from a handler is logged and goes no further, so that a failed hair still reaches
  // headDone() below and the queue's event goes on.
  try {
    switch (r.kind) {
      case Weapon: onWeapon(target, root); break;
      case Back: onBack(*target, root); break;
      case Set: onSet(*target, root); break;
      case Hair: onHair(*target, root); break;
      case Face: onFace(*target, root); break;
      case HeadHair: onHeadHair(r, *target, root); break;
      case HeadFace: onHeadFace(r, *target, root); break;
      case Logo:
      case KINDS: break;
    }
  } catch (const std::exception& e) { Log::error("OutfitManager", "complete", r.id + ": " + e.what()); }
  if (r.kind == HeadHair) headDone();
}

// Lets the next fillHead through. Calling it when no hair is pending changes nothing.
void OutfitManager::headDone() { m_headLoaded = true; }

void OutfitManager::dropLostRequests() {
  auto q = m_queue.lock();
  // Without a queue every listed request is lost; otherwise those whose key the queue no longer
  // knows are dropped.
  std::erase_if(m_requests, [&](const Request& r) { return !q || !q->hasItem(r.key); });
  // The head is set free only if its hair is neither loading nor waiting in m_kept. Kept parts are
  // not in the queue, so without the second search a hair about to be placed would look lost.
  if (!m_headLoaded &&
      std::none_of(m_requests.begin(), m_requests.end(), [](const Request& r) { return r.kind == HeadHair; }) &&
      std::none_of(m_kept.begin(), m_kept.end(), [](const Kept& k) { return k.request.kind == HeadHair; }))
    headDone();
}

void OutfitManager::record(Clips& list, const DisplayObjectPtr& part) const {
  // Holding a part here keeps it alive after it has left its slot, until clearStaticMc() lets go;
  // with recordParts off the slot is its only owner.
  if (recordParts) list.push_back(part);
}

void OutfitManager::takePart(const DisplayObjectPtr& part) const {
  if (!part) return;
  // Detaches the part from the loaded root, which is thrown away afterwards; the caller's shared
  // pointer keeps it alive until a slot takes it.
  part->removeFromParent();
  if (freezeParts || !Character::play_items_animation) GF::stopAll(part.get());
}

// --- fills -------------------------------------------------------------------------------------------------------

void OutfitManager::fillOutfit(const ContainerPtr& figure, const Text& weapon, const Text& back, const Text& set,
                               const Text& hair, const Text& face, const Text& hairColors, const Text& skinColors,
                               const Text& logoId) {
  if (m_destroyed) return;
  // Set before the logo is asked for, since both loadLogo and onLogo work on m_figure.
  m_figure = figure;
  // Three cases: text replaces the colours, empty text keeps those of the previous fill, and no
  // value clears them, so that painting falls back on the player's own colours.
  if (!hairColors || !hairColors->empty()) hair_colors = hairColors;
  if (!skinColors || !skinColors->empty()) skin_colors = face_colors = skinColors;
  // The two arrays run in parallel: a new kind of part needs an entry at the same position in
  // both, and a higher loop limit. A part without an id is not requested, so its slot keeps what
  // it wears.
  const Text* ids[] = { &weapon, &back, &set, &hair, &face };
  const Kind kinds[] = { Weapon, Back, Set, Hair, Face };
  for (size_t i = 0; i < 5; ++i)
    if (*ids[i]) request(kinds[i], figure, "items/", resolveId(*ids[i]));
  // m_queue is empty until a request has had to load something, so a fill served wholly from kept
  // movies starts nothing.
  if (auto q = m_queue.lock()) q->start();
  if (bodyLogoOn() && logoId && !logoId->empty()) loadLogo(logoId);
}

void OutfitManager::fillOutfitSelf(const ContainerPtr& figure) {
  if (m_destroyed) return;
  // No gender is forced here, so ids that already end in a gender digit are used as they are and
  // only "%s" is filled in.
  fillAsPlayer(figure, std::nullopt);
  if (bodyLogoOn() && Character::clan_show_logo && Character::clan_banner) loadLogo(Character::clan_banner);
}

void OutfitManager::fillOutfitSelfAs(const ContainerPtr& figure, int gender) {
  if (m_destroyed) return;
  // Stays in force for later fills too, until it is set again or renew() puts it back to -1. The
  // crest is not loaded on this path.
  genderOverride = gender;
  fillAsPlayer(figure, gender);
}

void OutfitManager::fillAsPlayer(const ContainerPtr& figure, std::optional<int> gender) {
  m_figure = figure;
  // Copied at the time of the call, so parts that arrive later are painted in the colours the
  // player had when the fill was asked for.
  hair_colors = Character::character_color_hair;
  skin_colors = face_colors = Character::character_color_skin;
  const std::string* ids[] = { &Character::character_weapon, &Character::character_back_item, &Character::character_set,
                               &Character::character_hair, &Character::character_face };
  const Kind kinds[] = { Weapon, Back, Set, Hair, Face };
  for (size_t i = 0; i < 5; ++i)
    request(kinds[i], figure, "items/", resolveId(gender ? forceGender(*ids[i], *gender) : Text(*ids[i])));
  if (auto q = m_queue.lock()) q->start();
}

void OutfitManager::fillHead(const ContainerPtr& head, const Text& hair, const Text& face,
                             const std::string& hairColors, const std::string& skinColors) {
  if (m_destroyed) return;
  // Requests dropped from the queue (the shell empties "assets" after battles) never complete: a head fill
  // waiting for such a hair would wait for ever.
  dropLostRequests();
  if (!m_headLoaded) {
    if (auto* runtime = platform::Runtime::current()) {
      std::weak_ptr<OutfitManager> weak = weak_from_this();
      // The callback must strike its own id from m_timers, but the id is known only once
      // setTimeout has returned; the shared cell is filled in afterwards and read when the timer
      // runs.
      auto timer = std::make_shared<uint64_t>(0);
      *timer = runtime->setTimeout(HEAD_RETRY_MS, [weak, head, hair, face, hairColors, skinColors, timer] {
        auto self = weak.lock();
        if (!self || self->m_destroyed) return;
        std::erase(self->m_timers, *timer);
        // Goes through the whole method again, so a head that is still busy leads to another wait
        // of the same length.
        self->fillHead(head, hair, face, hairColors, skinColors);
      });
      m_timers.push_back(*timer);
    }
    return;
  }
  // Replaced only once the earlier hair is settled; the retry carries its own copies of the
  // arguments in the meantime.
  m_head = head;
  hair_color = hairColors;
  face_color = skinColors;
  if (face) request(HeadFace, head, "items/", resolveId(face), hairColors, skinColors);
  // Without a hair to wait for, the fill is not busy, so later head fills need not wait for ever.
  if (hair) {
    // Must come before the request: a refused id calls headDone() from inside it, and setting the
    // flag afterwards would leave the head busy with no hair on the way.
    m_headLoaded = false;
    request(HeadHair, head, "items/", resolveId(hair), hairColors, skinColors);
  }
  if (auto q = m_queue.lock()) q->start();
}

// --- completions -------------------------------------------------------------------------------------------------

void OutfitManager::onWeapon(const ContainerPtr& self, DisplayObjectContainer& root) {
  DisplayObjectContainer& figure = *self;
  // A newer weapon takes away the gauntlet layer of an earlier one, which would go on hiding the weapon slots.
  for (int i = figure.numChildren() - 1; i >= 0; --i)
    if (auto child = figure.getChildAt(i); child && child->hasProperty(GAUNTLET_STATE)) {
      // Released while it is still a child of the figure, which makes the weapon slots visible
      // again and takes off the listeners before the layer leaves.
      releaseGauntlet(*child);
      figure.removeChildAt(i);
    }
  // Fetched before the loop moves the part out of the root, where a later search by name would no
  // longer find it.
  const DisplayObjectPtr weaponPart = root.getChildByName("weapon");
  for (std::string_view name : { "weapon", "weapon1" }) {
    DisplayObjectPtr part = root.getChildByName(name);
    if (!part) {
      // The second weapon depends on the first: without "weapon", "weapon1" is not looked at. A
      // missing "weapon1" alone ends nothing.
      if (name == "weapon") break;
      continue;
    }
    takePart(part);
    if (auto* slot = slotOf(&figure, name)) {
      emptySlot(slot);
      slot->addChild(part);
    }
    record(weapon_mc, part);
  }
  auto* slot = slotOf(&figure, "weapon");
  // The hand part needs the weapon slot as well, since its mount copies the slot's placement on
  // every frame.
  if (auto hand = root.getChildByName("handweapon"); hand && slot) {
    takePart(hand);
    mountHandWeapon(self, weaponPart, hand);
  }
  if (auto top = root.getChildByName("weaponTop")) {
    takePart(top);
    // Done before the layer joins the figure, so its original matrix is stored and its listeners
    // are in place when it is shown.
    if (slot) setUpGauntlet(top, self);
    figure.addChild(top);
    record(weapon_mc, top);
  }
}

void OutfitManager::onBack(DisplayObjectContainer& figure, DisplayObjectContainer& root) {
  DisplayObjectPtr part = root.getChildByName("back_item");
  // A movie without a back item leaves the present one where it is; the slot is emptied only when
  // there is something to put in.
  if (!part) return;
  takePart(part);
  if (auto* slot = slotOf(&figure, "back")) {
    emptySlot(slot);
    slot->addChild(part);
  }
  record(back_mc, part);
}

void OutfitManager::onSet(DisplayObjectContainer& figure, DisplayObjectContainer& root) {
  for (std::string_view name : BODY_PARTS) {
    auto* slot = slotOf(&figure, name);
    // Emptied before the new part is looked for, so a body part that this set lacks ends up bare
    // instead of showing a piece of the previous set.
    emptySlot(slot);
    DisplayObjectPtr part = root.getChildByName(name);
    if (!part || !slot) continue;
    takePart(part);
    slot->addChild(part);
    record(set_mc, part);
    // Overwritten by each part in turn, so after the loop it holds the last one placed.
    if (recordParts) setMC = part;
    addSkinColor(part.get());
  }
  // A set without a skirt also takes an earlier set's skirt away: it is part of the clothing being replaced.
  if (auto* slot = slotOf(&figure, "skirt")) {
    emptySlot(slot);
    if (auto skirt = root.getChildByName("skirt")) {
      takePart(skirt);
      slot->addChild(skirt);
      record(set_mc, skirt);
    }
  }
  // Emptying the arm slot took the logo with it.
  attachLogoToArm();
}

void OutfitManager::onHair(DisplayObjectContainer& figure, DisplayObjectContainer& root) {
  // A figure keeps its hair slot inside "head" but its back hair slot beside it, whereas a head
  // clip has both directly, which is why placeHair is given the slots and not the figure.
  placeHair(slotOf(slotOf(&figure, "head"), "hair"), slotOf(&figure, "back_hair"), root,
            hair_colors ? *hair_colors : Character::character_color_hair, recordParts ? &hairMC : nullptr,
            recordParts ? &backHairMC : nullptr, true);
}

void OutfitManager::placeHair(DisplayObjectContainer* hairSlot, DisplayObjectContainer* backSlot,
                              DisplayObjectContainer& root, const std::string& colours, DisplayObjectPtr* hairOut,
                              DisplayObjectPtr* backOut, bool backNeedsSlot) {
  DisplayObjectPtr hair = root.getChildByName("hair");
  // Tested before anything is removed: a hair movie without the expected part, or a figure without
  // the slot, keeps its old hair.
  if (!hairSlot || !hair) {
    Log::error(this, "hair model error");
    return;
  }
  takePart(hair);
  if (hairOut) *hairOut = hair;
  removeFirstChild(hairSlot);
  hairSlot->addChild(hair);
  record(hair_mc, hair);
  paintHair(hair.get(), colours);
  // The old back hair goes even when the new style has none, so a long style does not stay behind
  // a short one.
  removeFirstChild(backSlot);
  DisplayObjectPtr back = root.getChildByName("back_hair");
  if (!back) return;
  if (!backSlot) {
    // A figure must have the place of a back part; a head clip may go without.
    if (backNeedsSlot) Log::error(this, "hair model error");
    return;
  }
  takePart(back);
  if (backOut) *backOut = back;
  backSlot->addChild(back);
  record(hair_mc, back);
  paintHair(back.get(), colours);
}

void OutfitManager::onFace(DisplayObjectContainer& figure, DisplayObjectContainer& root) {
  // The face slot lies inside "head"; without a head the inner lookup gives null and placeFace
  // does nothing.
  placeFace(slotOf(slotOf(&figure, "head"), "face"), root, face_colors ? *face_colors : Character::character_color_skin,
            recordParts ? &faceMC : nullptr);
}

void OutfitManager::onHeadHair(const Request& r, DisplayObjectContainer& head, DisplayObjectContainer& root) {
  // Uses the colours carried by the request and not the manager's fields, which a later fill may
  // have changed by then. The parts are kept in their own members, so they do not replace those of
  // a figure.
  placeHair(slotOf(&head, "hair"), slotOf(&head, "back_hair"), root, r.hairColors, &hairMC2, &backHairMC2, false);
}

void OutfitManager::onHeadFace(const Request& r, DisplayObjectContainer& head, DisplayObjectContainer& root) {
  placeFace(slotOf(&head, "face"), root, r.skinColors, &faceMC2);
}

void OutfitManager::placeFace(DisplayObjectContainer* slot, DisplayObjectContainer& root, const std::string& skinColors,
                              DisplayObjectPtr* faceOut) {
  DisplayObjectPtr face = root.getChildByName("face");
  // As with hair, a missing part or slot leaves the old face in place.
  if (!slot || !face) return;
  takePart(face);
  if (faceOut) *faceOut = face;
  emptySlot(slot);
  slot->addChild(face);
  record(face_mc, face);
  // Colour 2 of the skin colours is the face's.
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(face.get()))
    if (auto colour = parseColours(skinColors).second) paint(container->getChildByName("skin_color").get(), *colour);
}

// --- painting ----------------------------------------------------------------------------------------------------

void OutfitManager::paintHair(DisplayObject* part, std::string_view colours) const {
  if (!part) return;
  Colours parsed = parseColours(colours);
  // The hooks may lie at some depth inside the hair art, hence the search through descendants;
  // skin hooks are looked up as direct children only. An unreadable colour leaves its hook with
  // the colours it was drawn in.
  if (parsed.first) paint(findNamedDescendant(part, "hair_color_1"), *parsed.first);
  if (parsed.second) paint(findNamedDescendant(part, "hair_color_2"), *parsed.second);
}

void OutfitManager::addHairColor(DisplayObject* part) const {
  paintHair(part, hair_colors ? *hair_colors : Character::character_color_hair);
}

void OutfitManager::addSkinColor(DisplayObject* part) const {
  auto* container = dynamic_cast<DisplayObjectContainer*>(part);
  if (!container) return;
  // Skin colours are a pair for body and face: of "100|200" the body parts take 100 here, and the
  // face takes 200.
  Colours colours = parseColours(skin_colors ? *skin_colors : Character::character_color_skin);
  if (colours.first) paint(container->getChildByName("skin_color").get(), *colours.first);
}

void OutfitManager::addFaceColor(DisplayObject* face) const {
  auto* container = dynamic_cast<DisplayObjectContainer*>(face);
  if (!container) return;
  Colours colours = parseColours(face_colors ? *face_colors : Character::character_color_skin);
  // The second of the pair, as in placeFace, but taken from the manager's present colours instead
  // of those handed over with a request.
  if (colours.second) paint(container->getChildByName("skin_color").get(), *colours.second);
}

// --- clearing ----------------------------------------------------------------------------------------------------

void OutfitManager::clearChilds() {
  if (m_figure) {
    // Slots are emptied one by one before the figure itself, because once its children are gone
    // they can no longer be found by name.
    DisplayObjectContainer* figure = m_figure.get();
    for (std::string_view name : BODY_PARTS) emptySlot(slotOf(figure, name));
    for (std::string_view name : { "weapon", "skirt", "back", "back_hair" }) emptySlot(slotOf(figure, name));
    auto* head = slotOf(figure, "head");
    emptySlot(slotOf(head, "hair"));
    emptySlot(slotOf(head, "face"));
    // The figure loses its own children, slots included, only if the manager was set up for that.
    // A head clip loses them in every case.
    if (m_removeCharMc) GF::removeAllChild(figure);
  }
  if (m_head) {
    for (std::string_view name : { "back_hair", "hair", "face" }) emptySlot(slotOf(m_head.get(), name));
    GF::removeAllChild(m_head.get());
  }
}

void OutfitManager::destroy() {
  if (m_destroyed) return;
  Log::debug(this, "DESTROY");
  // Comes first because it works through m_figure and m_head, which are released further down.
  clearChilds();
  for (DisplayObjectPtr* part : { &hairMC2, &faceMC2, &backHairMC2 }) {
    if (*part) GF::removeAllChild(part->get());
    part->reset();
  }
  removeArmLogo();
  // From here late events, the delivery loop and new fills turn back at their first test.
  m_destroyed = true;
  if (auto q = m_queue.lock()) {
    for (uint64_t token : m_listenerTokens) q->removeListener(token);
    // Only this manager's own items are taken out, since the queue serves others as well.
    for (const Request& r : m_requests) q->remove(r.key);
  }
  m_listenerTokens.clear();
  m_requests.clear();
  // The list in delivery is left alone: deliverKept may be walking it, and it stops by the flag
  // set above.
  m_kept.clear();
  m_queue.reset();
  if (auto* runtime = platform::Runtime::current()) {
    for (uint64_t timer : m_timers) runtime->clearTimer(timer);
    if (m_keptTimer) runtime->clearTimer(m_keptTimer);
  }
  m_timers.clear();
  m_keptTimer = 0;
  m_figure.reset();
  m_head.reset();
  // Left as not busy, so the first head fill after renew() does not wait for a hair that was
  // cancelled.
  m_headLoaded = true;
  hair_colors = skin_colors = face_colors = std::nullopt;
  hair_color.clear();
  face_color.clear();
}

void OutfitManager::renew(bool removeCharMc) {
  // Does nothing when the manager is already destroyed, so renew() serves both a live manager and
  // a finished one.
  destroy();
  m_destroyed = false;
  m_removeCharMc = removeCharMc;
  // m_serial is not set back, so numbers go on rising and a request from before cannot pass for a
  // new one. The queue is joined again on the next request that has to load.
  m_latest.clear();
  m_logoId.clear();
  _gauntletDbgTick = 0;
  genderOverride = -1;
  freezeParts = false;
  reuseLoaded = false;
  recordParts = true;
}

// --- clan logo on the arm ----------------------------------------------------------------------------------------

void OutfitManager::loadLogo(const Text& logoId) {
  if (m_destroyed || !logoId || logoId->empty()) return;
  // The old crest has to go first, because onLogo turns away any arrival while one is held.
  removeArmLogo();
  // Noted even if the id is then refused, so an earlier logo still on its way no longer matches
  // and is dropped.
  m_logoId = *logoId;
  if (!AssetsLoader::isMovieId(m_logoId)) {
    Log::debug(this, "[LOGO] load error: not a logo id");
    return;
  }
  request(Logo, m_figure ? m_figure : ContainerPtr(), "logos/", m_logoId);
  if (auto q = m_queue.lock()) q->start();
}

void OutfitManager::onLogo(const Request& r, DisplayObjectContainer& root, const MoviePtr& loaded) {
  // Only the latest loadLogo of this manager may show: an older logo arriving late is dropped.
  if (r.serial != m_logoSerial || r.id != m_logoId || !m_figure || m_logo) return;
  DisplayObjectPtr logo;
  // The class named by the id comes first. Failing that, a child of the root is used: the second
  // if there are several, otherwise the only one, moved to the origin. An empty movie gives no
  // logo.
  if (loaded && loaded->hasClass(r.id)) {
    logo = loaded->make(r.id);
  } else if (root.numChildren() > 0) {
    logo = root.getChildAt(root.numChildren() > 1 ? 1 : 0);
    logo->removeFromParent();
    logo->setPosition(0, 0);
  }
  if (!logo) return;
  m_logo = logo;
  attachLogoToArm();
}

void OutfitManager::attachLogoToArm() {
  // Called after a logo arrives and after each set change, in whichever order they happen; with
  // either the logo or the figure missing there is nothing to do yet.
  if (!m_logo || !m_figure) return;
  if (auto* arm = slotOf(m_figure.get(), "left_upper_arm")) {
    // The sleeve the arm shows, without the logo: the crest stands on it.
    if (m_logo->parent() == arm) m_logo->removeFromParent();
    // Measured in the arm's own coordinates, because the logo becomes its child. A sleeve without
    // area, such as an arm not yet dressed, gets the default box instead.
    const Rectangle sleeve = arm->getBounds(arm);
    if (sleeve.width > 0 && sleeve.height > 0)
      fitArmLogo(*m_logo, shrunk(sleeve, ARM_LOGO_SHARE));
    else
      fitArmLogo(*m_logo);
    // Added last, so it lies over the sleeve.
    arm->addChild(m_logo);
  } else {
    // Without an arm slot the logo goes on the figure itself and is not fitted.
    m_figure->addChild(m_logo);
  }
}

void OutfitManager::reattachLogo() { attachLogoToArm(); }

void OutfitManager::removeArmLogo() {
  if (m_logo) m_logo->removeFromParent();
  m_logo.reset();
}

void OutfitManager::fitArmLogo(DisplayObject& logo, const Rectangle& box) {
  // In the logo's own space, whatever scale an earlier fit gave it, so fitting twice changes nothing.
  Rectangle r = logo.boundsThrough(Matrix {}, true);
  // Without this a logo with no area would divide by zero in the scale.
  if (r.width <= 0 || r.height <= 0) return;
  // The smaller ratio keeps the proportions and fits both ways. A logo of 20 by 40 at the origin
  // in a box of 10 by 10 gets min(0.25, 0.5) = 0.25 and is put at (2.5, 0), centred in the box.
  const double s = std::min(box.height / r.height, box.width / r.width);
  const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  logo.setScale(s);
  logo.setPosition(cx - s * (r.x + r.width / 2), cy - s * (r.y + r.height / 2));
}

Rectangle OutfitManager::shrunk(const Rectangle& r, double share) {
  // Shrinks about the centre: with a share of 0.8, a box of 10 by 20 at (0, 0) becomes 8 by 16 at
  // (1, 2).
  return { r.x + r.width * (1 - share) / 2, r.y + r.height * (1 - share) / 2, r.width * share, r.height * share };
}

// --- hand weapon mount -------------------------------------------------------------------------------------------

void OutfitManager::mountHandWeapon(const ContainerPtr& figure, const DisplayObjectPtr& weapon,
                                    const DisplayObjectPtr& hand) {
  if (!figure || !hand) return;
  // One mount per figure is found by name and used again, so the frame listener is added once and
  // not with every weapon.
  auto mount = figure->getChild<DisplayObjectContainer>(HAND_WEAPON);
  if (!mount) {
    auto clip = std::make_shared<MovieClip>();
    clip->setName(std::string(HAND_WEAPON));
    clip->setMouseEnabled(false);
    clip->setMouseChildren(false);
    figure->addChild(clip);
    // The clip owns this listener, so a strong pointer in it would keep the clip alive for ever.
    std::weak_ptr<DisplayObjectContainer> weak = clip;
    clip->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
      if (auto m = weak.lock()) syncHandWeapon(*m);
    });
    mount = clip;
  }
  GF::removeAllChild(mount.get());
  mount->addChild(hand);
  // Replaces the weapon remembered before. Being weak, it lets syncHandWeapon notice when that
  // weapon is gone.
  mount->setProperty(std::string(HELD), std::weak_ptr<DisplayObject>(weapon));
  // Hidden while its hand version is shown; syncHandWeapon makes it visible again if it leaves the
  // slot while still alive.
  if (weapon) weapon->setVisible(false);
  // Placed at once instead of waiting for the next frame, so the part is not seen first at the
  // mount's own origin.
  syncHandWeapon(*mount);
}

void OutfitManager::syncHandWeapon(DisplayObjectContainer& mount) {
  DisplayObjectContainer* parent = mount.parent();
  if (!parent) return;
  auto* slot = slotOf(parent, "weapon");
  auto* heldRef = mount.property<std::weak_ptr<DisplayObject>>(HELD);
  DisplayObjectPtr held = heldRef ? heldRef->lock() : nullptr;
  // The mount is in force only while the remembered weapon still sits in the weapon slot. After
  // letting go it stays as an empty, hidden child, ready for the next hand part.
  if (!slot || !held || held->parent() != slot) {
    // A later weapon took the slot: the mount lets go of its hand part.
    if (held) held->setVisible(true);
    if (held || mount.numChildren() > 0) GF::removeAllChild(&mount);
    mount.setProperty(std::string(HELD), std::weak_ptr<DisplayObject>());
    mount.setVisible(false);
    return;
  }
  mount.setVisible(slot->visible());
  // Mount and slot share the same parent, so the slot's matrix fits without conversion.
  mount.setMatrix(slot->matrix());
  mount.setColorTransform(slot->colorTransform());
  if (DisplayObject* hand = childIn(*parent, "left_hand")) {
    // Keeps the mount directly above the left hand. With the mount at 2 and the hand at 5 it moves
    // to 5 and the hand slips to 4; with the mount at 9 it moves to 6. At exactly one above the
    // hand nothing is touched.
    const int at = parent->getChildIndex(&mount), handAt = parent->getChildIndex(hand);
    if (at < handAt)
      parent->setChildIndex(&mount, handAt);
    else if (at > handAt + 1)
      parent->setChildIndex(&mount, handAt + 1);
  }
}

// --- gauntlet layer ----------------------------------------------------------------------------------------------

void OutfitManager::setUpGauntlet(const DisplayObjectPtr& layer, const ContainerPtr& figure) {
  if (!layer || !figure) return;
  auto state = std::make_shared<Gauntlet>();
  state->_gauntletBase = layer->matrix();
  state->_gauntletCharMc = figure;
  // The label of the standby animation tells the frame step when to calibrate. Without it the name
  // stays empty, calibration does not take place and the layer simply follows the weapon slot.
  if (auto* animations = figure->property<platform::Value>("characterAnimations");
      animations && animations->is_object() && animations->contains("standby")) {
    if (auto row = AnimationLibrary::getAnimation(platform::toString((*animations)["standby"])))
      state->_gauntletStandby = row->label.toString();
  }
  layer->setProperty(std::string(GAUNTLET_STATE), state);
  std::weak_ptr<DisplayObject> weakLayer = layer;
  std::weak_ptr<OutfitManager> weakSelf = weak_from_this();
  // The layer keeps working after its manager has gone; only the debug counter needs the manager,
  // so it is passed as null then.
  state->listener = layer->addEventListener(Event::ENTER_FRAME, [weakLayer, weakSelf](Event&) {
    auto self = weakSelf.lock();
    onGauntletFrame(weakLayer, self ? &self->_gauntletDbgTick : nullptr);
  });
  // Frames reach only what is on the stage: a layer taken off it (with its figure or alone) ends here.
  state->leaveListener = layer->addEventListener("removedFromStage", [weakLayer](Event&) {
    if (auto l = weakLayer.lock()) releaseGauntlet(*l);
  });
}

void OutfitManager::releaseGauntlet(DisplayObject& layer) {
  auto* holder = layer.property<std::shared_ptr<Gauntlet>>(GAUNTLET_STATE);
  if (!holder || !*holder) return;
  // Holds the state for the rest of the call, while the listeners that use it are being removed.
  std::shared_ptr<Gauntlet> g = *holder;
  if (auto figure = g->_gauntletCharMc.lock())
    for (std::string_view name : { "weapon", "weapon1" })
      if (auto* slot = childIn(*figure, name)) slot->setVisible(true);
  layer.removeEventListener(g->listener);
  layer.removeEventListener(g->leaveListener);
  // With the figure forgotten, a second release finds no slots to show and cannot uncover a weapon
  // that a later layer hides.
  g->_gauntletCharMc.reset();
}

void OutfitManager::onGauntletFrame(const std::weak_ptr<DisplayObject>& weakLayer, int* dbgTick) {
  auto layer = weakLayer.lock();
  if (!layer) return;
  auto* holder = layer->property<std::shared_ptr<Gauntlet>>(GAUNTLET_STATE);
  if (!holder || !*holder) return;
  std::shared_ptr<Gauntlet> g = *holder;
  try {
    auto figure = g->_gauntletCharMc.lock();
    // The layer is given up for good once it or its figure has no parent; putting it back does not
    // start it again.
    if (!figure || !figure->parent() || !layer->parent()) {
      releaseGauntlet(*layer);
      return;
    }
    DisplayObject* weapon = childIn(*figure, "weapon");
    // Repeated on every frame, so the slots stay hidden even if something else makes them visible
    // in between.
    for (std::string_view name : { "weapon", "weapon1" })
      if (auto* slot = childIn(*figure, name)) slot->setVisible(false);
    if (GAUNTLET_DEBUG && dbgTick && (++*dbgTick % 2) == 0) traceGauntletBones(*layer, *figure);
    auto* clip = dynamic_cast<MovieClip*>(figure.get());
    // Calibration happens on each frame of the standby pose, so the stored pose is the latest one;
    // in other poses the last calibration is used.
    if (inTree(weapon) && !g->_gauntletStandby.empty() && clip && clip->currentLabel() == g->_gauntletStandby) {
      std::string hand = pickWeaponHandName(*figure);
      // From "left_hand" the part before "hand" is "left_", which gives "left_lower_arm".
      std::string arm = hand.empty() ? std::string() : hand.substr(0, hand.find("hand")) + "lower_arm";
      DisplayObject* handSlot = hand.empty() ? nullptr : childIn(*figure, hand);
      DisplayObject* armSlot = arm.empty() ? nullptr : childIn(*figure, arm);
      if (inTree(handSlot) && inTree(armSlot)) {
        // The layer's own placement followed by the weapon slot's: where the layer would stand if
        // it were drawn inside the slot.
        Matrix m = g->_gauntletBase.concat(weapon->matrix());
        g->_gauntletMStd = m;
        Matrix hm = handSlot->matrix(), am = armSlot->matrix();
        g->_gauntletOffX = m.tx - hm.tx;
        g->_gauntletOffY = m.ty - hm.ty;
        // The direction from forearm to hand in standby; later turns are measured against it.
        g->_gauntletStdAng = std::atan2(hm.ty - am.ty, hm.tx - am.tx);
        g->_gauntletHandName = hand;
        g->_gauntletArmName = arm;
        g->calibrated = true;
      }
    }
    DisplayObject* handSlot = g->calibrated ? childIn(*figure, g->_gauntletHandName) : nullptr;
    DisplayObject* armSlot = g->calibrated ? childIn(*figure, g->_gauntletArmName) : nullptr;
    if (inTree(handSlot) && inTree(armSlot)) {
      Matrix hm = handSlot->matrix(), am = armSlot->matrix();
      // How far the forearm has turned since standby. With the arm at (0, 0) and the hand going
      // from (10, 0) to (0, 10), the angle goes from 0 to a quarter turn, and the layer turns by
      // as much.
      const double angle = std::atan2(hm.ty - am.ty, hm.tx - am.tx) - g->_gauntletStdAng;
      Matrix m = g->_gauntletMStd;
      // The position is cleared first so that the rotation acts on scale and direction only. It is
      // then set from the hand's present position plus the standby offset, which is not itself
      // rotated.
      m.tx = m.ty = 0;
      const double c = std::cos(angle), s = std::sin(angle);
      m = m.concat(Matrix { c, s, -s, c, 0, 0 });
      m.tx = hm.tx + g->_gauntletOffX;
      m.ty = hm.ty + g->_gauntletOffY;
      layer->setMatrix(m);
      layer->setVisible(true);
    } else if (inTree(weapon)) {
      // Used before the first calibration, or when the hand or arm is missing: the layer rides on
      // the weapon slot, whose matrix can still be read although it is hidden.
      layer->setMatrix(g->_gauntletBase.concat(weapon->matrix()));
      layer->setVisible(true);
    } else {
      layer->setVisible(false);
    }
  } catch (const std::exception&) {
    // A frame step never stops the frame.
  }
}

std::string OutfitManager::pickWeaponHandName(const DisplayObjectContainer& figure) {
  DisplayObject* weapon = figure.getChildByName("weapon").get();
  if (!weapon) return "";
  // Compared on the stage by squared distance, which gives the same order without a root. With the
  // weapon at (0, 0), a left hand at (3, 4) scores 25 and a right hand at (1, 2) scores 5, so the
  // right is chosen.
  const Point w = stagePosition(*weapon);
  std::string best;
  double bestDistance = 0;
  for (std::string_view name : { "left_hand", "right_hand" }) {
    DisplayObject* hand = figure.getChildByName(name).get();
    if (!hand) continue;
    const Point h = stagePosition(*hand);
    const double d = (h.x - w.x) * (h.x - w.x) + (h.y - w.y) * (h.y - w.y);
    // The first hand found is taken whatever its distance, and on equal distance the left one
    // stays, being tried first.
    if (best.empty() || d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}

std::string OutfitManager::posStr(const DisplayObject* clip) {
  if (!clip) return "(null)";
  if (!clip->parent()) return "(off)";
  try {
    const Point p = stagePosition(*clip);
    // Fractions are cut off towards zero, so 12.9 shows as 12 and -0.5 as 0.
    return "(" + std::to_string(static_cast<int64_t>(p.x)) + "," + std::to_string(static_cast<int64_t>(p.y)) + ")";
  } catch (const std::exception&) { return "(err)"; }
}

void OutfitManager::traceGauntletBones(DisplayObject& layer, DisplayObjectContainer& figure) {
  // Only reads and logs. A missing slot shows "?" for its visibility, and -1 children stands for a
  // slot that is missing or is not a container, as distinct from an empty one with 0.
  auto* clip = dynamic_cast<MovieClip*>(&figure);
  std::string line = "[GBONE] label=" + (clip ? clip->currentLabel() : std::string()) + " charMc=" + posStr(&figure);
  for (std::string_view name :
       { "weapon", "throw02Mc", "left_hand", "left_lower_arm", "right_hand", "right_lower_arm" })
    line += " " + std::string(name) + "=" + posStr(figure.getChildByName(name).get());
  line += " | gauntlet=" + posStr(&layer) + " vis=" + (layer.visible() ? "true" : "false");
  for (std::string_view name : { "weapon", "weapon1" }) {
    auto slot = figure.getChildByName(name);
    auto* container = dynamic_cast<DisplayObjectContainer*>(slot.get());
    line +=
        std::string(name == "weapon" ? " | wVis=" : " w1Vis=") + (slot ? (slot->visible() ? "true" : "false") : "?");
    line += std::string(name == "weapon" ? " wKids=" : " w1Kids=") +
            std::to_string(container ? container->numChildren() : -1);
  }
  Log::debug(line);
}

}  // namespace dw
