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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"

namespace dw {

class NLOptimizer;

// Also loads item icons into numbered slots of a screen (loadIcons) and whole unit movies for a callback (load,
// loadPet, loadNpc, loadEnemy). Each of these calls makes its own uniquely named queue of LOADER_CONNECTIONS, so
// loads of different callers never mix; a newer call leaves an older queue loading for its own requests.
class AssetsLoader {
 public:
  using PartList = std::vector<std::string>;
  using LoaderPtr = std::shared_ptr<platform::LoaderQueue>;
  using HolderPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;

  AssetsLoader() = delete;

  static inline const PartList weaponParts { "weapon" };
  static inline const PartList backItemParts { "back_item" };
  static inline const PartList clothingParts { "upper_body",      "lower_body", "left_upper_arm",
                                               "left_lower_arm",  "left_hand",  "left_upper_leg",
                                               "left_lower_leg",  "left_shoe",  "right_upper_arm",
                                               "right_lower_arm", "right_hand", "right_upper_leg",
                                               "right_lower_leg", "right_shoe", "skirt" };
  static inline const PartList hairstyleParts { "hair", "back_hair" };
  static inline const PartList faceParts { "face" };

  static constexpr std::string_view MOVIE_EXTENSION = ".dwm";
  static constexpr int LOADER_CONNECTIONS = 10;
  // Characters of the random part of a unique request key.
  static constexpr int KEY_RANDOM_LENGTH = 5;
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

  // --- figures, icons and whole movies on loaders of their own ---------------------------------------------------
  using Listener = std::function<void(platform::display::Event&)>;
  // Once at boot: the shell's hover handlers of reward icons (the shared item tooltip of the slot's `item_id`).
  static void init(Listener toolTipOver, Listener toolTipOut);

  // Dresses the figure. With every argument after the figure at its default, the player's own appearance; with the
  // weapon "preview", the preview weapon, back item, set and hair with the player's face and colours. Empty ids
  // queue nothing and leave their parts as they were.
  static void loadCharacter(const HolderPtr& figure, std::string weapon = "", std::string backItem = "",
                            std::string set = "", std::string hair = "", std::string face = "",
                            std::string hairColour = "", double skinColour = -1);
  static void loadHead(const HolderPtr& figure, std::string hair, std::string face, std::string hairColour,
                       double skinColour);

  // Icons into the parent's slots: with several ids, ids[i] into label + i, each on a loader of its own; with one,
  // into label + "0", or into label itself with exactLabel. Currencies and the emblem come from the art library;
  // material and essential ids with an amount show it ("material_69_5": the icon of material_69 and "x5"); with
  // showOwned, materials and essentials show the owned count. "empty" leaves its slot untouched. With a registry,
  // the slot holding the icon gets the hover tooltip of its `item_id`, through the registry.
  static void loadIcons(const std::vector<std::string>& ids, const HolderPtr& parent, const std::string& label,
                        const std::shared_ptr<NLOptimizer>& registry = nullptr, bool showOwned = false,
                        bool exactLabel = false);
  static void displayIcon(platform::LoaderQueue& loader);

  // One whole movie by id (its folder from the id, whichever of the four is called); the callback gets the movie
  // with its root, whose named parts are at (0, 0) and stopped on their first frame.
  struct Model {
    std::string id;
    std::shared_ptr<const platform::movie::Movie> movie;
    std::shared_ptr<platform::display::MovieClip> content;
  };
  using ModelCallback = std::function<void(const Model&)>;
  static void load(const std::string& id, ModelCallback callback);
  static void loadPet(const std::string& id, ModelCallback callback) { load(id, std::move(callback)); }
  static void loadNpc(const std::string& id, ModelCallback callback) { load(id, std::move(callback)); }
  static void loadEnemy(const std::string& id, ModelCallback callback) { load(id, std::move(callback)); }
  static void displayModel(platform::LoaderQueue& loader);

  // The loaders of the latest calls.
  static inline LoaderPtr loader, charLoader, uniqueLoader;

 private:
  enum class Kind { Figure, Icon, Model };
  struct Request {
    std::string id, path, item;
    std::weak_ptr<platform::display::DisplayObjectContainer> holder;
    PartList loadType;
    Kind kind { Kind::Figure };
    ModelCallback callback;
    std::weak_ptr<NLOptimizer> o;
  };
  using MoviePtr = std::shared_ptr<platform::movie::Movie>;
  using Placer = std::function<void(const Request&, const MoviePtr&)>;
  static void workThrough(platform::LoaderQueue& loader, const Placer& place);
  static bool queueRequest(const LoaderPtr& loader, const std::string& key, Request request);
  static LoaderPtr makeLoader(void (*completion)(platform::LoaderQueue&));
  static void placeIcon(const Request& request, platform::display::DisplayObjectContainer& root);
  static void addHover(const std::shared_ptr<NLOptimizer>& registry, const platform::display::DisplayObjectPtr& target);
  static void loadOneIcon(const std::string& id, const HolderPtr& parent, const std::string& slotName,
                          const std::shared_ptr<NLOptimizer>& registry, bool showOwned);
  static inline Listener s_over, s_out;
  struct Table {
    std::weak_ptr<platform::LoaderQueue> loader;
    std::map<std::string, Request, std::less<>> itemsData;
  };
  static Table* tableOf(const platform::LoaderQueue& loader);
  static void placeParts(const Request& request, platform::display::DisplayObjectContainer& root);
  static inline std::vector<Table> s_tables;
};

}  // namespace dw
