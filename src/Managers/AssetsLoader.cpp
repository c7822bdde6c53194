/*
 * Turns item ids into queued movie loads and, once a queue completes, puts the loaded art into
 * display holders. A load call makes a queue with makeLoader, files a Request for each movie in
 * s_tables under that queue, and starts it. The completion handler then goes through workThrough,
 * which takes the queue's requests out and hands each readable movie to a placer for figures,
 * icons or whole models. Requests hold their target weakly, so art for a screen that has gone is
 * dropped. Figure colours travel as properties of the figure and must be set before placement
 * reads them.
 */
#include "Managers/AssetsLoader.h"

#include <algorithm>
#include <cctype>

#include "Managers/NLOptimizer.h"
#include "Managers/OutfitManager.h"
#include "Managers/SWFLoader.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "net/AssetLoaders.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"

namespace dw {

using namespace platform::display;

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The raw pointer stays good only while the parent keeps the child, so use it before the display
// tree changes.
DisplayObjectContainer* childContainer(DisplayObjectContainer* parent, std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name).get() : nullptr;
}

// Where a part goes in the figure: the head's face and hair when the figure has a head, the back item on `back`,
// anything else in the holder of its own name. Null when the figure lacks that place.
DisplayObjectContainer* placeOf(DisplayObjectContainer& figure, std::string_view part) {
  // The one part whose holder has another name: backItemParts says "back_item", the figure says
  // "back".
  if (part == "back_item") return childContainer(&figure, "back");
  if (part == "face" || part == "hair") {
    if (auto* head = childContainer(&figure, "head")) return childContainer(head, part);
    return childContainer(&figure, part);
  }
  return childContainer(&figure, part);
}

// A figure without the field gives -1, the same value that means "keep the art's colours" in
// paintSkin.
double skinColourOf(DisplayObject& figure) {
  if (auto* skin = figure.property<double>(AssetsLoader::SKIN_COLOR_FIELD)) return *skin;
  return -1;
}

std::string hairColourOf(DisplayObject& figure) {
  if (auto* hair = figure.property<std::string>(AssetsLoader::HAIR_COLOR_FIELD)) return *hair;
  return {};
}

void paintSkin(DisplayObject& part, double skin) {
  // Without this return, -1 would pass the mask below as 0xFFFFFF and paint the part white.
  if (skin == -1) return;
  auto* container = dynamic_cast<DisplayObjectContainer*>(&part);
  if (!container) return;
  // Only the low 24 bits count as colour: 33541273 (0x1FFCC99) paints as 0xFFCC99.
  OutfitManager::paint(container->getChildByName("skin_color").get(),
                       static_cast<uint32_t>(platform::toInt(skin)) & 0xFFFFFF);
}

}  // namespace

// Keep the trailing slash: file names are built by plain joining, and icon code compares the
// result with "skills/", "materials/" and "essentials/".
std::string AssetsLoader::getItemPath(std::string_view id) { return SWFLoader::findPath(id) + "/"; }

bool AssetsLoader::isMovieId(std::string_view id) {
  // The empty test is needed because all_of is true for an empty range. The unsigned char
  // parameter keeps bytes above 127 from reaching isalnum as negative values, which is undefined.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The result points into the s_tables vector, so it holds only until a table is next added or
// erased; don't keep it across another call that can queue or release.
AssetsLoader::Table* AssetsLoader::tableOf(const platform::LoaderQueue& loader) {
  // Tables of loaders that are gone are dropped first, so a new loader at the same address starts afresh.
  std::erase_if(s_tables, [](const Table& t) { return t.loader.expired(); });
  for (Table& table : s_tables)
    if (table.loader.lock().get() == &loader) return &table;
  return nullptr;
}

// Gives 0 for a loader without a table, and also from the moment workThrough has taken the
// requests out, even while it is still placing them.
size_t AssetsLoader::pendingRequests(const platform::LoaderQueue& loader) {
  Table* table = tableOf(loader);
  return table ? table->itemsData.size() : 0;
}

// The id serves as key too, so a second request for the same id on one loader replaces the first
// one's holder and part list. It also lets placeParts recognise a set by its request id.
bool AssetsLoader::addItemToLoader(const LoaderPtr& loader, const std::string& id, HolderPtr holder, PartList parts) {
  return queueRequest(loader, id, Request { id, getItemPath(id), id, holder, std::move(parts) });
}

bool AssetsLoader::queueRequest(const LoaderPtr& loader, const std::string& key, Request request) {
  if (!loader) return false;
  // The id comes from the server and becomes part of a path: it must name a file in its folder, nothing else.
  if (!isMovieId(request.item)) {
    Log::warning("AssetsLoader", "addItemToLoader", "not a movie id: " + request.item);
    return false;
  }
  // Looked up only after the id has passed, so a rejected id leaves no empty table behind.
  Table* table = tableOf(*loader);
  if (!table) table = &s_tables.emplace_back(Table { loader, {} });
  // Built before the request is moved into the table. Path "skills/" and item "skill_12" give
  // "skills/skill_12.dwm".
  const std::string file = request.path + request.item + std::string(MOVIE_EXTENSION);
  request.id = key;
  table->itemsData[key] = std::move(request);
  platform::LoadOptions options;
  options.key = key;
  loader->add(file, options);
  return true;
}

// The stored types, a std::string and a double, are those that hairColourOf and skinColourOf ask
// for; change them together.
void AssetsLoader::setFigureColours(DisplayObject& figure, std::string hair, double skin) {
  figure.setProperty(std::string(HAIR_COLOR_FIELD), std::move(hair));
  figure.setProperty(std::string(SKIN_COLOR_FIELD), skin);
}

void AssetsLoader::addHairColor(DisplayObject* part, std::string_view colours) {
  if (!part || colours.find('|') == std::string_view::npos) return;
  OutfitManager::Colours parsed = OutfitManager::parseColours(colours);
  // Each half is painted on its own, so a text with just one usable colour still colours that one
  // hook.
  if (parsed.first) OutfitManager::paint(OutfitManager::findNamedDescendant(part, "hair_color_1"), *parsed.first);
  if (parsed.second) OutfitManager::paint(OutfitManager::findNamedDescendant(part, "hair_color_2"), *parsed.second);
}

void AssetsLoader::placeParts(const Request& request, DisplayObjectContainer& root) {
  auto figure = request.holder.lock();
  if (!figure) return;
  // Read at placement, not when the movie was queued, so colours set while a load is running apply
  // to its parts.
  const double skin = skinColourOf(*figure);
  const std::string hair = hairColourOf(*figure);
  for (const std::string& name : request.loadType) {
    DisplayObjectContainer* place = placeOf(*figure, name);
    DisplayObjectPtr part = root.getChildByName(name);
    // A movie without the part leaves its place empty (a set without a skirt takes an earlier skirt away).
    if (place) GF::removeAllChild(place);
    if (!part) continue;
    // The player's animation setting is applied at placement; changing it later does not touch
    // parts already placed here.
    if (Character::play_items_animation)
      GF::resumeArt(part.get());
    else
      GF::freezeArt(part.get());
    // The identity matrix drops the position and scale the part had in its own movie, leaving the
    // holder to decide where it sits.
    part->setMatrix(Matrix {});
    if (!place) continue;
    place->addChild(part);
    // Faces and the parts of "set_" items take the skin colour, both hair parts take the hair
    // colours, and weapons and back items stay as drawn.
    if (name == "face") {
      paintSkin(*part, skin);
    } else if (name == "hair" || name == "back_hair") {
      addHairColor(part.get(), hair);
    } else if (has(request.id, "set_")) {
      paintSkin(*part, skin);
    }
  }
}

void AssetsLoader::placeParts(DisplayObjectContainer& root, const HolderPtr& figure, const PartList& parts,
                              std::string_view id) {
  // Nothing is queued here: the temporary request just carries the arguments to the shared
  // placement code, so s_tables is not involved.
  placeParts(Request { std::string(id), getItemPath(id), std::string(id), figure, parts }, root);
}

void AssetsLoader::displayCharacter(platform::LoaderQueue& loader) {
  workThrough(loader, [](const Request& request, const MoviePtr& movie) {
    auto root = movie->makeRoot();
    // Stopped and set to frame 1 before the parts are looked up, so that they are found by name as
    // the first frame has them.
    GF::stopAll(root.get());
    root->gotoAndStop(1);
    placeParts(request, *root);
  });
}

void AssetsLoader::releaseLoader(const LoaderPtr& loader) {
  if (!loader) return;
  // The requests go before the loader is cleared, so a completion that still arrives finds no
  // table and places nothing.
  std::erase_if(s_tables, [&](const Table& t) { return t.loader.expired() || t.loader.lock() == loader; });
  loader->clear();
}

// --- figures, icons and whole movies on loaders of their own -------------------------------------------------------

namespace {

uint64_t nextKeySerial() {
  static uint64_t serial = 0;
  return ++serial;
}

// Empty pieces are kept and there is at least one piece, so callers may read [0] unchecked:
// "material_69_5" gives "material", "69", "5", and an empty id gives one empty string.
std::vector<std::string> idParts(std::string_view id) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t cut = id.find('_', start);
    out.emplace_back(id.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return out;
    start = cut + 1;
  }
}

// A null parent gives null, which lets calls be nested without a check at each level.
std::shared_ptr<DisplayObjectContainer> sub(const std::shared_ptr<DisplayObjectContainer>& parent,
                                            std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name) : nullptr;
}

void show(const std::shared_ptr<DisplayObjectContainer>& parent, std::string_view name, bool visible) {
  if (!parent) return;
  if (auto part = parent->getChildByName(name)) part->setVisible(visible);
}

bool isIconCurrency(std::string_view id) {
  // Tested first because the markers below match anywhere in the id: "pet_gold_1" holds "gold_"
  // but is a pet.
  if (has(id, "pet_")) return false;
  for (std::string_view marker : { "token_", "tokens_", "gold_", "golds_", "tp_", "trophy_", "xp_", "xpp_", "mcs_" })
    if (has(id, marker)) return true;
  return false;
}

// Null also when the class makes something that cannot hold children; callers check before using
// the clip.
std::shared_ptr<DisplayObjectContainer> libraryClip(const std::string& className) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(
      platform::movie::ClassSpace::applicationSpace()->make(className));
}

// The first place that exists along a chain of names, going as deep as the chain exists.
std::shared_ptr<DisplayObjectContainer> deepest(const std::shared_ptr<DisplayObjectContainer>& from,
                                                std::initializer_list<std::string_view> chain) {
  // Stays null only if the first name is missing. With "icon" then "iconHolder", a slot whose icon
  // has no iconHolder gives the icon itself.
  std::shared_ptr<DisplayObjectContainer> at;
  auto cur = from;
  for (std::string_view name : chain) {
    auto next = sub(cur, name);
    if (!next) break;
    at = cur = next;
  }
  return at;
}

// Where an icon goes in its slot.
std::shared_ptr<DisplayObjectContainer> iconPlace(const std::shared_ptr<DisplayObjectContainer>& slot, bool skill) {
  // The order of the tests decides where a slot offers several places: the first match wins, and
  // the skill and item branches look for different names.
  if (skill) {
    if (auto h = sub(slot, "holder")) return h;
    if (auto mc = sub(slot, "skillIconMc")) {
      mc->setVisible(true);
      if (auto h = sub(mc, "iconHolder")) return h;
      return mc;
    }
    for (std::string_view outer : { "iconMC", "iconMc" })
      if (auto h = deepest(slot, { outer, "skillIcon", "iconHolder" })) return h;
    if (auto h = deepest(slot, { "skillIcon", "iconHolder" })) return h;
    if (auto h = sub(slot, "iconHolder")) return h;
  } else {
    if (auto h = sub(slot, "iconHolder")) return h;
    if (auto h = deepest(slot, { "icon", "iconHolder" })) return h;
    for (std::string_view outer : { "iconMc", "iconMC" })
      if (auto h = deepest(slot, { outer, "icon", "iconHolder" })) return h;
  }
  // With the slot as last resort the result is null only for a null slot. placeIcon empties
  // whatever is returned here, the slot included.
  if (auto ema = sub(slot, "ema")) return ema;
  return slot;
}

}  // namespace

// addHover reads these when an icon is placed, so icons placed before this call get no hover
// handlers.
void AssetsLoader::init(Listener toolTipOver, Listener toolTipOut) {
  s_over = std::move(toolTipOver);
  s_out = std::move(toolTipOut);
}

AssetsLoader::LoaderPtr AssetsLoader::makeLoader(void (*completion)(platform::LoaderQueue&)) {
  LoaderPtr queue = AssetLoaders::loader().createUniqueQueue(LOADER_CONNECTIONS, "assets_loader");
  if (!queue) return nullptr;
  // The listener uses the queue from the event instead of capturing the shared pointer, which
  // would make the queue keep itself alive.
  queue->addListener(platform::LoaderEventKind::Complete, [completion](const platform::LoaderEvent& e) {
    if (e.queue) completion(*e.queue);
  });
  // A movie that fails keeps its place as it was: its item is dropped so that the others complete.
  std::weak_ptr<platform::LoaderQueue> weak = queue;
  queue->addListener(platform::LoaderEventKind::Error, [weak, completion](const platform::LoaderEvent&) {
    auto q = weak.lock();
    if (!q) return;
    // Removal comes before the count, so a queue whose last item failed shows 0 and is finished
    // here.
    q->removeFailedItems();
    // A loader left with nothing to wait for completes now (and lets go of its requests).
    if (q->itemsTotal() == 0) completion(*q);
  });
  return queue;
}

void AssetsLoader::loadCharacter(const HolderPtr& figure, std::string weapon, std::string backItem, std::string set,
                                 std::string hair, std::string face, std::string hairColour, double skinColour) {
  if (!figure) return;
  // An empty skin text means no colour chosen and gives -1 without being parsed.
  const auto ownSkin = [] {
    return Character::character_color_skin.empty() ? -1.0 : platform::parseNumber(Character::character_color_skin);
  };
  // One argument off its default is enough to skip the player's own look: with only skinColour
  // given, the colour field is set but no movie is queued.
  if (weapon.empty() && backItem.empty() && set.empty() && hair.empty() && face.empty() && hairColour.empty() &&
      skinColour == -1) {
    weapon = Character::character_weapon;
    backItem = Character::character_back_item;
    set = Character::character_set;
    hair = Character::character_hair;
    face = Character::character_face;
    hairColour = Character::character_color_hair;
    skinColour = ownSkin();
  } else if (weapon == "preview") {
    weapon = Character::preview_wpn_id;
    backItem = Character::preview_bis_id;
    set = Character::preview_set_id;
    hair = Character::preview_hai_id;
    face = Character::character_face;
    hairColour = Character::character_color_hair;
    skinColour = ownSkin();
  }
  // Set before the queue starts, since placeParts reads the colours from the figure when the
  // movies are in.
  setFigureColours(*figure, hairColour, skinColour);
  charLoader = makeLoader(displayCharacter);
  if (!charLoader) return;
  // Holds pointers to this function's own strings, taken after the choices above have settled
  // them; it must not outlive the call.
  const std::pair<const std::string*, const PartList*> wanted[] = { { &weapon, &weaponParts },
                                                                    { &backItem, &backItemParts },
                                                                    { &set, &clothingParts },
                                                                    { &hair, &hairstyleParts },
                                                                    { &face, &faceParts } };
  for (const auto& [id, parts] : wanted)
    if (!id->empty()) addItemToLoader(charLoader, *id, figure, *parts);
  charLoader->start();
}

// No defaults are filled in, unlike loadCharacter. An empty hair or face id is turned away by
// queueRequest, so that part stays as it was.
void AssetsLoader::loadHead(const HolderPtr& figure, std::string hair, std::string face, std::string hairColour,
                            double skinColour) {
  if (!figure) return;
  setFigureColours(*figure, std::move(hairColour), skinColour);
  charLoader = makeLoader(displayCharacter);
  if (!charLoader) return;
  addItemToLoader(charLoader, hair, figure, hairstyleParts);
  addItemToLoader(charLoader, face, figure, faceParts);
  charLoader->start();
}

void AssetsLoader::addHover(const std::shared_ptr<NLOptimizer>& registry, const DisplayObjectPtr& target) {
  if (!registry || !target) return;
  if (s_over) registry->addListeners(target, MouseEvent::ROLL_OVER, s_over);
  if (s_out) registry->addListeners(target, MouseEvent::ROLL_OUT, s_out);
}

void AssetsLoader::loadIcons(const std::vector<std::string>& ids, const HolderPtr& parent, const std::string& label,
                             const std::shared_ptr<NLOptimizer>& registry, bool showOwned, bool exactLabel) {
  // Each id comes back as a call of its own with an exact label, so no second "0" is added: ids a
  // and b with label "slot_" go to "slot_0" and "slot_1".
  if (ids.size() > 1) {
    for (size_t i = 0; i < ids.size(); ++i)
      loadIcons({ ids[i] }, parent, label + std::to_string(i), registry, showOwned, true);
    return;
  }
  if (ids.empty() || !parent) return;
  uniqueLoader = makeLoader(displayIcon);
  if (!uniqueLoader) return;
  // Must run between makeLoader and start, because loadOneIcon queues on the shared uniqueLoader.
  loadOneIcon(ids.front(), parent, exactLabel ? label : label + "0", registry, showOwned);
  uniqueLoader->start();
}

void AssetsLoader::loadOneIcon(const std::string& given, const HolderPtr& parent, const std::string& slotName,
                               const std::shared_ptr<NLOptimizer>& registry, bool showOwned) {
  if (given == "empty") return;
  auto slot = parent->getChild<DisplayObjectContainer>(slotName);
  if (!slot) {
    Log::warning("AssetsLoader", "loadIcons", "no slot " + slotName + " for " + given);
    return;
  }
  // Set at once so the slot has its id while the movie loads; it is replaced below if an amount is
  // cut off.
  slot->setProperty("item_id", given);
  auto iconMc = sub(slot, "iconMc");
  if (isIconCurrency(given)) {
    const std::vector<std::string> p = idParts(given);
    show(iconMc ? iconMc : slot, "skillIcon", false);
    // "token_5" splits into "token" and "5": the library clip is "tokens" and its text shows "5".
    // Other currencies use their first piece as the class name.
    auto clip = libraryClip(p[0] == "token" ? "tokens" : p[0]);
    slot->setVisible(true);
    addHover(registry, slot);
    if (!clip) return;
    if (auto txt = clip->getChild<platform::display::TextField>("txt")) txt->setText(p.size() > 1 ? p[1] : "");
    // The iconMc chain is tried first, then the slot's own icon, then an iconHolder directly in
    // the slot. Currency and emblem art is placed right away, with nothing queued.
    std::shared_ptr<DisplayObjectContainer> place = iconMc              ? deepest(iconMc, { "icon", "iconHolder" })
                                                    : sub(slot, "icon") ? sub(sub(slot, "icon"), "iconHolder")
                                                                        : sub(slot, "iconHolder");
    if (!place) return;
    GF::removeAllChild(place.get());
    place->addChild(clip);
    return;
  }
  if (has(given, "emblem")) {
    slot->setVisible(true);
    show(slot, "skillIcon", false);
    addHover(registry, slot);
    auto place = sub(slot, "icon") ? sub(sub(slot, "icon"), "iconHolder") : sub(slot, "iconHolder");
    auto clip = libraryClip("emblem");
    if (!place || !clip) return;
    GF::removeAllChild(place.get());
    place->addChild(clip);
    return;
  }
  std::string id = given;
  const std::string folder = getItemPath(id);
  const bool skills = folder == "skills/";
  slot->setVisible(true);
  // iconMc may be null here; show() passes over a null parent.
  for (const auto& where : { slot, iconMc }) {
    show(where, "skillIcon", skills);
    show(where, "icon", !skills);
  }
  // When the slot itself holds both clips, the "skill_" marker in the id overrides the choice made
  // from the folder.
  if (slot->getChildByName("skillIcon") && slot->getChildByName("icon")) {
    show(slot, "skillIcon", has(id, "skill_"));
    show(slot, "icon", !has(id, "skill_"));
  }
  auto amount = slot->getChild<platform::display::TextField>("amtTxt");
  auto* amountSet = slot->property<bool>("amtTxtSet");
  // A slot whose amtTxtSet is true keeps its amount text: all the changes to amtTxt below respect
  // this.
  const bool keepAmount = amountSet && *amountSet;
  if (amount && !keepAmount) amount->setText("");
  const bool counted = folder == "materials/" || folder == "essentials/";
  if (amount && !keepAmount && showOwned && counted)
    amount->setText("x" + std::to_string(folder == "materials/" ? Character::getMaterialAmount(id)
                                                                : Character::getEssentialAmount(id)));
  const std::vector<std::string> p = idParts(id);
  // The two named items are exempt because their names have three pieces themselves:
  // "item_elite_pass" would be cut to "item_elite" and load another movie.
  if ((p[0] == "essential" || p[0] == "material" || p[0] == "item") && p.size() >= 3 && !has(id, "item_elite_pass") &&
      !has(id, "item_question_mark")) {
    // Comes after the owned count and so replaces it: "material_69_5" shows "x5", then loads and
    // hovers as "material_69".
    if (amount && !keepAmount && counted) amount->setText("x" + p[2]);
    id = p[0] + "_" + p[1];
    slot->setProperty("item_id", id);
  }
  Request request { id, getItemPath(id), id, slot, {}, Kind::Icon };
  request.o = registry;
  // The serial keeps keys unique: "material_69" may be queued as "material_69_7", while the item
  // in the request still names the file.
  queueRequest(uniqueLoader, id + "_" + std::to_string(nextKeySerial()), std::move(request));
}

void AssetsLoader::placeIcon(const Request& request, DisplayObjectContainer& root) {
  auto slot = request.holder.lock();
  if (!slot) return;
  // The path alone tells skill icons from others; it was worked out from the shortened id when the
  // request was made.
  auto place = iconPlace(slot, request.path == "skills/");
  // Emptied before the new icon is looked up, so a movie without a child named "icon" leaves the
  // place empty.
  GF::removeAllChild(place.get());
  if (auto registry = request.o.lock())
    if (auto* parent = place->parent()) {
      // The id goes on the clip that gets the hover handlers, which may lie deeper than the slot
      // where loadOneIcon first set it.
      parent->setProperty("item_id", request.item);
      addHover(registry, parent->shared_from_this());
    }
  if (auto icon = root.getChildByName("icon")) {
    GF::freezeArt(icon.get());
    icon->setPosition(0, 0);
    place->addChild(icon);
  }
}

// The loaded requests of the loader that sent its completion, in turn: each one's movie made and handed to place,
// its item dropped; requests whose movie failed or is unreadable are passed over. Then the loader is cleared.
void AssetsLoader::workThrough(platform::LoaderQueue& loader, const Placer& place) {
  // Holds the queue until the end: a model callback may start another load, which replaces the
  // static pointer that could be its last owner.
  auto keep = loader.shared_from_this();
  if (Table* table = tableOf(loader)) {
    // Placing never reaches back into the table, so it can be walked while requests leave it.
    std::map<std::string, Request, std::less<>> requests = std::move(table->itemsData);
    // A moved-from map is valid but not sure to be empty, so it is cleared outright.
    table->itemsData.clear();
    for (auto& [key, request] : requests) {
      auto item = loader.get(key);
      if (!item || !item->loaded()) continue;
      // The content is taken out before the item is removed, and the item is removed before
      // placing, so an unreadable movie leaves the loader too.
      auto movie = platform::movie::Movie::load(loader.takeContent(key));
      loader.remove(key);
      if (!movie) {
        Log::warning("AssetsLoader", request.item + ": " + movie.error);
        continue;
      }
      place(request, movie.movie);
    }
  }
  // Matched by address again instead of through `table`, since a callback that starts a load can
  // grow s_tables and move its entries.
  std::erase_if(s_tables, [&](const Table& t) { return t.loader.expired() || t.loader.lock().get() == &loader; });
  loader.clear();
}

void AssetsLoader::displayIcon(platform::LoaderQueue& loader) {
  // The temporary root lives until placeIcon returns, which is long enough for the icon to be
  // handed over.
  workThrough(loader, [](const Request& request, const MoviePtr& movie) { placeIcon(request, *movie->makeRoot()); });
}

// The callback runs only for a movie that loaded and could be read. A rejected id or a failed load
// ends without calling it, so don't wait on it as a sign of completion.
void AssetsLoader::load(const std::string& id, ModelCallback callback) {
  loader = makeLoader(displayModel);
  if (!loader) return;
  Request request { id, getItemPath(id), id, {}, {}, Kind::Model };
  request.callback = std::move(callback);
  queueRequest(loader, id, std::move(request));
  loader->start();
}

void AssetsLoader::displayModel(platform::LoaderQueue& queue) {
  workThrough(queue, [](const Request& request, const MoviePtr& movie) {
    auto root = movie->makeRoot();
    // Walks a copy of the child list, so changes to the root's children during the loop cannot
    // upset it.
    for (const DisplayObjectPtr& part : std::vector<DisplayObjectPtr>(root->children())) {
      // Unnamed children keep their position and frame; callers find parts by name, and only those
      // are reset.
      if (part->name().empty()) continue;
      part->setPosition(0, 0);
      if (auto clip = std::dynamic_pointer_cast<MovieClip>(part)) clip->gotoAndStop(1);
    }
    // The Model shares ownership of the movie and root, so a callback that keeps a copy may use
    // them after the queue is cleared.
    if (request.callback) request.callback(Model { request.item, movie, root });
  });
}

}  // namespace dw
