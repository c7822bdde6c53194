#pragma once
// The appearance composer: dresses a figure in a character's outfit from the item movies of items/ (weapon, back
// item, clothing set, hairstyle, face), paints the hair and skin colour hooks, mounts hand weapons and gauntlet
// layers, puts the clan logo on the left upper arm, and fills bare head clips (hair, back hair, face). Screens make
// one manager per figure; the shell keeps one, `main.outfit_manager`, made by the initialisation task.
//
// Figure: a clip with the slots named in BODY_PARTS, and optionally `skirt`, `weapon`, `weapon1`, `back`,
// `back_hair` and `head` (holding `hair` and `face`). Head clip: the slots `hair`, `face` and optionally
// `back_hair`. Item movies expose their parts by name on their main timeline (fixtures/art/BodyParts.cpp):
//   wpn_   `weapon` (required), `weapon1`, `handweapon` (over the left hand), `weaponTop` (over the whole figure)
//   back_  `back_item`        set_  the 14 body parts, `skirt`        hair_  `hair`, `back_hair`        face_  `face`
// A part is moved out of its movie into the slot and keeps its own position, scale and rotation there.
//
// Colour strings hold two colours joined by "|": colour 1, then colour 2, each a number as text (decimal, or
// hexadecimal after "0x"; only the low 24 bits count). A missing or unreadable colour is 0 (black); the word
// "null" leaves that colour's hooks as drawn.
//
//   hooks           | colour 1 paints                         | colour 2 paints
//   hair colours    | `hair_color_1` in the hair / back hair  | `hair_color_2` in the hair / back hair
//   skin colours    | `skin_color` of each clothing part      | `skin_color` of the face
//
// What a caller may rely on:
// - Every movie arrives in its own time. Each completion dresses the figure (or head) of the fill that asked for
//   it, never a figure of a later fill; and of two requests of one kind for one figure, only the newer one dresses
//   it, whichever arrives last.
// - A movie that fails to load, a part missing from a movie, a slot missing from the figure: that place is left as
//   it was (a set's missing body part or skirt empties its slot), nothing is reported to the player.
// - Completions need the manager to be owned by a shared pointer (create(), or make_shared).
// - Head fills of one manager run one after another (a second waits, retried every 200 ms); a head fill whose hair
//   cannot be had (no id, a failed load, a movie without `hair`) ends at once, so later ones go on.
// - A newer weapon removes the gauntlet layer of an earlier one; a logo load overtaken by a newer loadLogo is
//   dropped.
// - After destroy() nothing that arrives changes anything.
// - With reuseLoaded set (jutsu casts, which dress a new clip at every cast), an item whose movie this session has
//   already loaded and read dresses from that movie, without loading the file again; it still arrives after the
//   call, on a later step of the runtime, as a load does. An item not loaded yet, or one that failed, loads as usual.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"

namespace platform {
class LoaderQueue;
struct LoaderEvent;
}  // namespace platform
namespace platform::movie {
class Movie;
}

namespace dw {

class OutfitManager : public std::enable_shared_from_this<OutfitManager> {
 public:
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using DisplayObjectContainer = platform::display::DisplayObjectContainer;
  using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;
  using Clips = std::vector<DisplayObjectPtr>;
  // An item id, a colour string or a logo id; nullopt stands for null.
  using Text = std::optional<std::string>;

  // The 14 body parts in body order: the order of the set completion and of set_mc.
  static constexpr std::array<std::string_view, 14> BODY_PARTS {
    "upper_body",     "lower_body",      "left_upper_arm",  "left_lower_arm",  "left_hand",
    "left_upper_leg", "left_lower_leg",  "left_shoe",       "right_upper_arm", "right_lower_arm",
    "right_hand",     "right_upper_leg", "right_lower_leg", "right_shoe",
  };
  // How far below a part findNamedDescendant looks (the root's children are depth 0).
  static constexpr int MAX_HOOK_DEPTH = 6;
  static constexpr int64_t HEAD_RETRY_MS = 200;
  static constexpr int ASSET_CONNECTIONS = 10;
  static constexpr std::string_view HAND_WEAPON = "__handweapon";
  // Where the clan logo sits in the `left_upper_arm` slot.
  static constexpr platform::display::Rectangle ARM_LOGO_BOX { -7.21, -16.16, 21.3, 32.52 };

  // --- class-wide record of the parts placed since the last clearStaticMc ------------------------------------------
  static inline DisplayObjectPtr hairMC, backHairMC, setMC, faceMC;
  static inline Clips weapon_mc, back_mc, set_mc, hair_mc, face_mc;
  static inline bool GAUNTLET_DEBUG = false;
  // True at login when the server asks for clan logos on bodies (bodyLogoOn also counts staff accounts).
  static inline bool ENABLE_CLAN_LOGO_ON_BODY = false;

  static bool bodyLogoOn();
  // The player's clan banner when logos are on, the player shows it and the id is the player's; else "".
  static std::string ownLogo(const std::string& charId);
  static void clearStaticMc();

  // The two colours of a colour string; nullopt where the string says "null".
  struct Colours {
    std::optional<uint32_t> first, second;
  };
  static Colours parseColours(std::string_view text);

  // Managers are shared: completions hold a weak reference. removeCharMc: clearing also empties the whole figure.
  static std::shared_ptr<OutfitManager> create(bool removeCharMc = true);
  explicit OutfitManager(bool removeCharMc = true);
  ~OutfitManager();
  OutfitManager(const OutfitManager&) = delete;
  OutfitManager& operator=(const OutfitManager&) = delete;

  // --- fills ------------------------------------------------------------------------------------------------------
  // Colours: "" keeps the manager's previous ones, null the player's own.
  void fillOutfit(const ContainerPtr& figure, const Text& weapon, const Text& back, const Text& set, const Text& hair,
                  const Text& face, const Text& hairColors = std::string(), const Text& skinColors = std::string(),
                  const Text& logoId = std::string());
  void fillOutfitSelf(const ContainerPtr& figure);
  // As the player in the given gender (kept for later fills of this manager), without logo.
  void fillOutfitSelfAs(const ContainerPtr& figure, int gender);
  void fillHead(const ContainerPtr& head, const Text& hair, const Text& face = std::string("face_01_0"),
                const std::string& hairColors = "0|0", const std::string& skinColors = "0|0");
  static Text forceGender(const Text& id, int gender);
  int currentGender() const;
  OutfitManager& useLoader() { return *this; }
  void clearChilds();
  void destroy();
  // Destroys the manager and takes it up again as a new one would start (the settings below at their defaults),
  // keeping the room of its lists: for callers that dress one figure after another.
  void renew(bool removeCharMc = true);

  // --- clan logo on the arm ---------------------------------------------------------------------------------------
  void loadLogo(const Text& logoId);
  void removeArmLogo();
  void reattachLogo();
  // Scales the logo to fit the box (ARM_LOGO_BOX unless given), keeping its proportions, centred in it. The logo of a
  // dressed figure is fitted into ARM_LOGO_SHARE of the sleeve its arm shows: the fixed box fits one build of arm
  // only, and on a slimmer one it stood over the figure's face and chest; an arm that shows nothing takes the box.
  static void fitArmLogo(DisplayObject& logo, const platform::display::Rectangle& box = ARM_LOGO_BOX);
  static constexpr double ARM_LOGO_SHARE = 0.9;
  static platform::display::Rectangle shrunk(const platform::display::Rectangle& r, double share);

  // --- hand weapon mount and gauntlet layer -----------------------------------------------------------------------
  static void mountHandWeapon(const ContainerPtr& figure, const DisplayObjectPtr& weapon, const DisplayObjectPtr& hand);
  static void syncHandWeapon(DisplayObjectContainer& mount);
  // Makes the part the figure's gauntlet layer: it follows the weapon slot, or the hand once calibrated.
  void setUpGauntlet(const DisplayObjectPtr& layer, const ContainerPtr& figure);
  static std::string pickWeaponHandName(const DisplayObjectContainer& figure);
  static std::string posStr(const DisplayObject* clip);

  // --- painting ---------------------------------------------------------------------------------------------------
  // Colours of the latest body fill; nullopt means the player's own (Character::character_color_hair / _skin).
  Text hair_colors, skin_colors, face_colors;
  int genderOverride { -1 };
  bool freezeParts { false };
  // Items already loaded this session dress from the movie kept of them (see above).
  bool reuseLoaded { false };
  // Placed parts go to the class-wide record above (and hairMC, backHairMC, setMC, faceMC), which keeps them until
  // clearStaticMc, for the screens that put a mannequin's parts back. Jutsu casts clear it: their clip is let go
  // after the cast, and with it the parts, back to their movie's pool.
  bool recordParts { true };

  // Paints `hair_color_1` and `hair_color_2` wherever they lie inside the hair or back-hair part.
  void addHairColor(DisplayObject* part) const;
  // Colour 1 of the skin colours on the clothing part's direct child `skin_color`.
  void addSkinColor(DisplayObject* part) const;
  // Colour 2 of the face colours on the face part's direct child `skin_color`.
  void addFaceColor(DisplayObject* face) const;

  // Removes every child of the container, first to last, without stopping or destroying them (the screen host and
  // battle layers are emptied this way). Their memory goes with their last reference, so there is nothing further
  // to ask of the runtime.
  static void removeChildsFromClips(DisplayObjectContainer* container);
  // The root's direct child of that name, else the first found searching each child in turn, down to
  // MAX_HOOK_DEPTH + 1 levels below the root; null when the root is not a container.
  static DisplayObject* findNamedDescendant(DisplayObject* root, std::string_view name, int depth = 0);
  // A flat tint of the hook (its red, green and blue become the colour, its alpha stays).
  static void paint(DisplayObject* hook, uint32_t colour);

  bool removeCharMc() const { return m_removeCharMc; }
  ContainerPtr char_mc() const { return m_figure; }
  ContainerPtr char_head_mc() const { return m_head; }
  bool char_head_loaded() const { return m_headLoaded; }
  const std::string& logoId() const { return m_logoId; }
  const DisplayObjectPtr& armLogo() const { return m_logo; }
  bool destroyed() const { return m_destroyed; }
  // Movie requests waiting for their completion, and head fills waiting for their turn.
  size_t pendingLoads() const { return m_requests.size() + m_kept.size() + m_timers.size(); }

 private:
  enum Kind { Weapon, Back, Set, Hair, Face, HeadHair, HeadFace, Logo, KINDS };
  struct Request {
    std::string key;
    Kind kind;
    std::weak_ptr<DisplayObjectContainer> target;
    uint64_t serial;
    std::string id;
    std::string hairColors, skinColors;  // head fills
  };
  struct Latest {
    std::weak_ptr<DisplayObjectContainer> target;
    std::array<uint64_t, KINDS> serial {};
  };

  using MoviePtr = std::shared_ptr<platform::movie::Movie>;
  // A request served from a movie already loaded, waiting for its step.
  struct Kept {
    Request request;
    MoviePtr movie;
  };

  std::shared_ptr<platform::LoaderQueue> queue();
  void request(Kind kind, const ContainerPtr& target, const std::string& folder, const std::string& id,
               std::string hairColors = {}, std::string skinColors = {});
  void onLoaderEvent(const platform::LoaderEvent& event);
  bool isLatest(const Request& r) const;
  bool dressFromKept(Request& r, const std::string& folder);
  void deliverKept();
  // Makes a root of the movie and dresses with it (a head fill waiting for its hair ends when there is none).
  void dressWith(const Request& r, const MoviePtr& movie);
  void complete(const Request& r, DisplayObjectContainer& root, const MoviePtr& movie);
  void headDone();
  void dropLostRequests();
  // Adds a placed part to a class-wide list when this manager records its parts.
  void record(Clips& list, const DisplayObjectPtr& part) const;
  void takePart(const DisplayObjectPtr& part) const;
  std::string resolveId(const Text& id) const;
  void fillAsPlayer(const ContainerPtr& figure, std::optional<int> gender);

  void onWeapon(const ContainerPtr& figure, DisplayObjectContainer& root);
  void onBack(DisplayObjectContainer& figure, DisplayObjectContainer& root);
  void onSet(DisplayObjectContainer& figure, DisplayObjectContainer& root);
  void onHair(DisplayObjectContainer& figure, DisplayObjectContainer& root);
  void onFace(DisplayObjectContainer& figure, DisplayObjectContainer& root);
  void placeHair(DisplayObjectContainer* hairSlot, DisplayObjectContainer* backSlot, DisplayObjectContainer& root,
                 const std::string& colours, DisplayObjectPtr* hairOut, DisplayObjectPtr* backOut, bool backNeedsSlot);
  void placeFace(DisplayObjectContainer* slot, DisplayObjectContainer& root, const std::string& skinColors,
                 DisplayObjectPtr* faceOut);
  void onHeadHair(const Request& r, DisplayObjectContainer& head, DisplayObjectContainer& root);
  void onHeadFace(const Request& r, DisplayObjectContainer& head, DisplayObjectContainer& root);
  void onLogo(const Request& r, DisplayObjectContainer& root, const MoviePtr& movie);
  void attachLogoToArm();
  void paintHair(DisplayObject* part, std::string_view colours) const;
  static void onGauntletFrame(const std::weak_ptr<DisplayObject>& layer, int* dbgTick);
  static void releaseGauntlet(DisplayObject& layer);
  static void traceGauntletBones(DisplayObject& layer, DisplayObjectContainer& figure);

  bool m_removeCharMc;
  bool m_destroyed { false };
  ContainerPtr m_figure;
  ContainerPtr m_head;
  bool m_headLoaded { true };
  DisplayObjectPtr hairMC2, backHairMC2, faceMC2;
  std::string hair_color, face_color;
  std::string m_logoId;
  DisplayObjectPtr m_logo;
  int _gauntletDbgTick { 0 };

  std::weak_ptr<platform::LoaderQueue> m_queue;
  std::vector<uint64_t> m_listenerTokens;
  std::vector<Request> m_requests;
  std::vector<Kept> m_kept;
  std::vector<Kept> m_keptDelivering;  // the batch being dressed (its room kept for the next)
  uint64_t m_keptTimer { 0 };
  std::vector<Latest> m_latest;
  uint64_t m_serial { 0 };
  uint64_t m_logoSerial { 0 };
  std::vector<uint64_t> m_timers;
};

}  // namespace dw
