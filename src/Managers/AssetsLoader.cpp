#include "Managers/AssetsLoader.h"

#include <algorithm>
#include <cctype>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/Movie.h"
#include "shell/Log.h"

namespace dw {

using namespace platform::display;

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

DisplayObjectContainer* childContainer(DisplayObjectContainer* parent, std::string_view name) {
  return parent ? parent->getChild<DisplayObjectContainer>(name).get() : nullptr;
}

// Where a part goes in the figure: the head's face and hair when the figure has a head, the back item on `back`,
// anything else in the holder of its own name. Null when the figure lacks that place.
DisplayObjectContainer* placeOf(DisplayObjectContainer& figure, std::string_view part) {
  if (part == "back_item") return childContainer(&figure, "back");
  if (part == "face" || part == "hair") {
    if (auto* head = childContainer(&figure, "head")) return childContainer(head, part);
    return childContainer(&figure, part);
  }
  return childContainer(&figure, part);
}

double skinColourOf(DisplayObject& figure) {
  if (auto* skin = figure.property<double>(AssetsLoader::SKIN_COLOR_FIELD)) return *skin;
  return -1;
}

std::string hairColourOf(DisplayObject& figure) {
  if (auto* hair = figure.property<std::string>(AssetsLoader::HAIR_COLOR_FIELD)) return *hair;
  return {};
}

void paintSkin(DisplayObject& part, double skin) {
  if (skin == -1) return;
  auto* container = dynamic_cast<DisplayObjectContainer*>(&part);
  if (!container) return;
  OutfitManager::paint(container->getChildByName("skin_color").get(),
                       static_cast<uint32_t>(platform::toInt(skin)) & 0xFFFFFF);
}

}  // namespace

std::string AssetsLoader::getItemPath(std::string_view id) {
  if (has(id, "skill") && !has(id, "pet_")) return "skills/";
  if (has(id, "essential")) return "essentials/";
  if (has(id, "material")) return "materials/";
  if (has(id, "item_")) return "consumables/";
  if (has(id, "pet_") && !has(id, "back_pet_") && !has(id, "wpn_pet_")) return "pets/";
  for (std::string_view wearable : { "accessory_", "back_", "hair_", "face_", "set_", "wpn_" })
    if (has(id, wearable)) return "items/";
  if (has(id, "ene_")) return "enemy/";
  if (has(id, "npc_")) return "npc/";
  if (has(id, "mission_")) return "mission/";
  return "items/";
}

bool AssetsLoader::isMovieId(std::string_view id) {
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

AssetsLoader::Table* AssetsLoader::tableOf(const platform::LoaderQueue& loader) {
  // Tables of loaders that are gone are dropped first, so a new loader at the same address starts afresh.
  std::erase_if(s_tables, [](const Table& t) { return t.loader.expired(); });
  for (Table& table : s_tables)
    if (table.loader.lock().get() == &loader) return &table;
  return nullptr;
}

size_t AssetsLoader::pendingRequests(const platform::LoaderQueue& loader) {
  Table* table = tableOf(loader);
  return table ? table->itemsData.size() : 0;
}

bool AssetsLoader::addItemToLoader(const LoaderPtr& loader, const std::string& id, HolderPtr holder,
                                   PartList parts) {
  if (!loader) return false;
  // The id comes from the server and becomes part of a path: it must name a file in its folder, nothing else.
  if (!isMovieId(id)) {
    Log::warning("AssetsLoader", "addItemToLoader", "not a movie id: " + id);
    return false;
  }
  Table* table = tableOf(*loader);
  if (!table) table = &s_tables.emplace_back(Table { loader, {} });
  std::string path = getItemPath(id);
  table->itemsData[id] = Request { id, path, id, holder, std::move(parts) };
  platform::LoadOptions options;
  options.key = id;
  loader->add(path + id + std::string(MOVIE_EXTENSION), options);
  return true;
}

void AssetsLoader::setFigureColours(DisplayObject& figure, std::string hair, double skin) {
  figure.setProperty(std::string(HAIR_COLOR_FIELD), std::move(hair));
  figure.setProperty(std::string(SKIN_COLOR_FIELD), skin);
}

void AssetsLoader::addHairColor(DisplayObject* part, std::string_view colours) {
  if (!part || colours.find('|') == std::string_view::npos) return;
  OutfitManager::Colours parsed = OutfitManager::parseColours(colours);
  if (parsed.first) OutfitManager::paint(OutfitManager::findNamedDescendant(part, "hair_color_1"), *parsed.first);
  if (parsed.second) OutfitManager::paint(OutfitManager::findNamedDescendant(part, "hair_color_2"), *parsed.second);
}

void AssetsLoader::placeParts(const Request& request, DisplayObjectContainer& root) {
  auto figure = request.holder.lock();
  if (!figure) return;
  const double skin = skinColourOf(*figure);
  const std::string hair = hairColourOf(*figure);
  for (const std::string& name : request.loadType) {
    DisplayObjectContainer* place = placeOf(*figure, name);
    DisplayObjectPtr part = root.getChildByName(name);
    // A movie without the part leaves its place empty (a set without a skirt takes an earlier skirt away).
    if (place) GF::removeAllChild(place);
    if (!part) continue;
    if (Character::play_items_animation)
      GF::resumeArt(part.get());
    else
      GF::freezeArt(part.get());
    part->setMatrix(Matrix {});
    if (!place) continue;
    place->addChild(part);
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
  placeParts(Request { std::string(id), getItemPath(id), std::string(id), figure, parts }, root);
}

void AssetsLoader::displayCharacter(platform::LoaderQueue& loader) {
  auto keep = loader.shared_from_this();
  if (Table* table = tableOf(loader)) {
    // Placing never reaches back into the table, so it can be walked while requests leave it.
    std::map<std::string, Request, std::less<>> requests = std::move(table->itemsData);
    table->itemsData.clear();
    for (auto& [key, request] : requests) {
      auto item = loader.get(key);
      if (!item || !item->loaded()) continue;
      auto movie = platform::movie::Movie::load(loader.takeContent(key));
      loader.remove(key);
      if (!movie) {
        Log::warning("AssetsLoader", "displayCharacter", request.item + ": " + movie.error);
        continue;
      }
      auto root = movie.movie->makeRoot();
      GF::stopAll(root.get());
      root->gotoAndStop(1);
      placeParts(request, *root);
    }
  }
  std::erase_if(s_tables, [&](const Table& t) { return t.loader.expired() || t.loader.lock().get() == &loader; });
  loader.clear();
}

void AssetsLoader::releaseLoader(const LoaderPtr& loader) {
  if (!loader) return;
  std::erase_if(s_tables, [&](const Table& t) { return t.loader.expired() || t.loader.lock() == loader; });
  loader->clear();
}

}  // namespace dw
