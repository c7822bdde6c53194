#pragma once
// Dresses a figure in item movies: each queued movie's named parts go into the figure's part holders, with the
// figure's hair and skin colours. A caller makes its own loader queue, queues the movies with addItemToLoader and
// calls displayCharacter from the queue's completion; the requests are remembered per queue, so queues of
// different callers never mix.
//
// Figure: a clip with the holders `weapon`, `back`, `back_hair`, the fifteen names of clothingParts and a `head`
// holding `face` and `hair` (or `face` and `hair` directly). Its dynamic fields `character_color_hair` (text: two
// colours joined by "|") and `character_color_skin` (number; -1 keeps the art's colours) colour the parts.
// Item movie: its main timeline holds the parts of its list by name; hair parts may hold the hooks `hair_color_1`
// and `hair_color_2`, face and clothing parts the hook `skin_color` (see OutfitManager).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loader/AssetLoader.h"

namespace dw {

class AssetsLoader {
 public:
  using PartList = std::vector<std::string>;
  using LoaderPtr = std::shared_ptr<platform::LoaderQueue>;
  using HolderPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;

  AssetsLoader() = delete;

  static inline const PartList weaponParts { "weapon" };
  static inline const PartList backItemParts { "back_item" };
  static inline const PartList clothingParts { "upper_body",      "lower_body",      "left_upper_arm",
                                               "left_lower_arm",  "left_hand",       "left_upper_leg",
                                               "left_lower_leg",  "left_shoe",       "right_upper_arm",
                                               "right_lower_arm", "right_hand",      "right_upper_leg",
                                               "right_lower_leg", "right_shoe",      "skirt" };
  static inline const PartList hairstyleParts { "hair", "back_hair" };
  static inline const PartList faceParts { "face" };

  static constexpr std::string_view MOVIE_EXTENSION = ".dwm";
  // The figure's colour fields.
  static constexpr std::string_view HAIR_COLOR_FIELD = "character_color_hair";
  static constexpr std::string_view SKIN_COLOR_FIELD = "character_color_skin";

  // The content folder of an item id, by its kind ("items/" for wearables and anything unknown).
  static std::string getItemPath(std::string_view id);
  // An item id names a movie file: letters, digits and underscores only.
  static bool isMovieId(std::string_view id);

  // Remembers the holder and part list under the id and queues the id's movie (its folder, the id, the movie
  // extension) on the loader under the id. An id that is not a movie id queues nothing (false).
  static bool addItemToLoader(const LoaderPtr& loader, const std::string& id, HolderPtr holder, PartList parts);
  // For every request of the loader whose movie has loaded: its parts placed into its holder. Then the loader is
  // cleared. Requests whose movie failed or is not a movie leave their places as they were.
  static void displayCharacter(platform::LoaderQueue& loader);
  // Places the listed parts of one loaded item movie (its root) into the figure, as displayCharacter does, for a
  // caller that takes each movie as it arrives.
  static void placeParts(platform::display::DisplayObjectContainer& root, const HolderPtr& figure,
                         const PartList& parts, std::string_view id);
  // Forgets the loader's requests and clears it (a caller giving up on a load).
  static void releaseLoader(const LoaderPtr& loader);
  // Paints the hair hooks with a colour text of two colours joined by "|"; nothing without a "|".
  static void addHairColor(platform::display::DisplayObject* part, std::string_view colours);

  // The figure's colours as the placement reads them.
  static void setFigureColours(platform::display::DisplayObject& figure, std::string hair, double skin);

  // Requests waiting on a loader (for callers that check what they queued).
  static size_t pendingRequests(const platform::LoaderQueue& loader);

 private:
  struct Request {
    std::string id, path, item;
    std::weak_ptr<platform::display::DisplayObjectContainer> holder;
    PartList loadType;
  };
  struct Table {
    std::weak_ptr<platform::LoaderQueue> loader;
    std::map<std::string, Request, std::less<>> itemsData;
  };
  static Table* tableOf(const platform::LoaderQueue& loader);
  static void placeParts(const Request& request, platform::display::DisplayObjectContainer& root);
  static inline std::vector<Table> s_tables;
};

}  // namespace dw
