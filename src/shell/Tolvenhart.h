#pragma once
// The icon and tooltip hub: the one way a screen draws the picture of an item, reward, skill, pet, material or
// currency identifier into a holder of its art, loads icon and pose movies by folder and id, and hangs hover
// tooltips on its clips. One loader (6 connections) serves the icon movies of every screen; each movie is placed as
// soon as it arrives, static icons are kept as bitmaps (SkillIconCache) so that an icon seen once costs no load.
//
// How a screen uses it:
//
//   // an icon with its item tooltip: the slot clip is the holder (it may hold `rewardIcon`, `icon` or
//   // `skillIcon`, each with an `iconHolder`); "gold_1000", "wpn_12", "skill_3", "material_69:5" ...
//   Tolvenhart::loadItemIcon(slot, rewardId);
//   // a movie's part into a holder: the part `icon` of skills/skill_3 into holder.iconHolder
//   Tolvenhart::loadIconSWF("skills", "skill_3", holder);
//   // a text tooltip on any clip (tabs, locked features, counters)
//   Tolvenhart::showDynamicTooltip(button, "Opens at level 20");
//   ...
//   void MyScreen::destroy() {
//     Tolvenhart::clearLoader(*this);          // drops this screen's pending icons, no other screen's
//     Tolvenhart::clearEventListener(*this);   // takes the hub's hover tooltips off this screen's clips
//     ...
//   }
//
// What a caller may rely on:
// - The newest request per holder wins: a holder reused for a newer icon (paging, filtering) never receives an
//   older one, whichever movie arrives first. A built-in currency or animation clip drawn by loadItemIcon replaces
//   the container's children at once and takes no part in that ordering.
// - A movie that fails to load or lacks the part asked for is not reported to the player: the holder keeps what
//   it had (after loadItemIcon, an empty place: the place is emptied before the load).
// - An identifier or folder that would not name a file in its content folder (anything but letters, digits and
//   underscores) is refused before it reaches a path: nothing is drawn or loaded for it.
// - clearLoader(screen) cancels the requests whose holders are inside that screen (and those whose holders are
//   gone); clearLoader() cancels every screen's and drops the loader, for the shell's resets. Call the scoped form
//   first in destroy(), while the screen's art still holds its holders.
// - Hover tooltips stay until clearDynamicTooltip, clearEventListener or the holder is drawn into again; taking them
//   off also clears the target's `tooltip`, `tooltipCache` and `metaData`, and hides the shared tooltip when it is
//   showing for one of those clips (a popup closed under the pointer takes its tooltip with it).
// - Icon art is silenced at once and stopped on its first frame unless the player turned item animations on; skill
//   icons are always frozen.
//
// Fields the hub keeps on holders and tooltip targets (dynamic properties): `_iconLoadVersion` (int32_t, the
// newest request for the holder), `item_type` (std::string, the identifier's kind), `tooltip` (IconTooltip),
// `tooltipCache` (std::string, the text built at the first hover) and `metaData` (platform::Value record with
// `tooltip_text`, for dynamic tooltips).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Storage/AnimationLibrary.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"

namespace dw {

class EventHandler;
class ToolTip;
class main;

// What a tooltip target's `tooltip` holds: the catalogue record of the identifier drawn, or a currency's amount.
struct IconTooltip {
  using Data =
      std::variant<std::monostate, std::string, Library::Ptr, SkillLibrary::Ptr, PetInfo::Ptr, AnimationLibrary::Ptr>;
  Data data;
};

// Where loadIconSWF puts a movie's part: none (the part `icon` into the holder's `iconHolder`), a single name
// ("with_holder", "icon", "StaticFullBody", "StatichuntingHouse", "PetStaticFullBody", "enemy_head", "BattleBG", a
// unit id such as "ene_31"), or a list of part names, each into the holder's child of that name.
struct IconType {
  IconType() = default;
  IconType(const char* name) : name(name) {}
  IconType(std::string name) : name(std::move(name)) {}
  IconType(std::string_view name) : name(std::string(name)) {}
  IconType(std::vector<std::string> list) : parts(std::move(list)) {}
  static IconType of(std::string_view className) { return className.empty() ? IconType() : IconType(className); }

  bool none() const { return !name && !parts; }
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> parts;
};

class Tolvenhart {
 public:
  Tolvenhart() = delete;

  using Holder = std::shared_ptr<platform::display::DisplayObjectContainer>;

  static constexpr double ICON_FALLBACK_BOX = 120;
  static constexpr int ICON_CONNECTIONS = 6;
  static constexpr int KEY_RANDOM_LENGTH = 10;
  static constexpr std::string_view RANDOM_ALPHABET = "abcdefghijklmopqrtuvwyzABCDEFGHIJKLMOPQRSTUVWYZ0123456789";
  static constexpr std::string_view MOVIE_EXTENSION = ".dwm";
  // The built-in clips of the application's art, by currency kind.
  static constexpr std::string_view CURRENCIES[] = {
    "tokens", "gold", "tp", "ss", "prestige", "merit", "emblem", "xp"
  };
  static constexpr double ITEM_TOOLTIP_WIDTH = 350;
  static constexpr double TEXT_TOOLTIP_WIDTH = 300;

  // One request of the list form of loadIconSWF.
  struct IconRequest {
    std::string path;
    std::string name;
    Holder holder;
    IconType type;
  };

  // --- start-up ---------------------------------------------------------------------------------------------------
  // Stores the shell object, makes the hub's registry and takes the shared tooltip; the start-up initialisation
  // calls it once.
  static void initTooltipAndEventHandler(main& shell);

  // --- icons --------------------------------------------------------------------------------------------------------
  // Draws the identifier's picture into the holder, sets the tooltip data and the hover tooltip. Without a class
  // name the holder's picture slots are chosen and configured; with one ("icon"), the holder itself receives the
  // movie's part of that name and its parent carries the tooltip.
  static void loadItemIcon(const Holder& holder, std::string_view rewardId, std::string_view className = "");
  // Queues the movie of a folder and id for the holder, or serves it from the bitmap cache at once.
  static void loadIconSWF(std::string_view folder, std::string_view id, const Holder& holder, IconType type = {},
                          bool freeze = false);
  static void loadIconSWF(const std::vector<IconRequest>& requests, bool freeze = false);
  // Cancels the requests whose holder is gone or lies inside the screen; the loader goes on for other screens.
  static void clearLoader(const platform::display::DisplayObject& screen);
  // Cancels every request of every screen and drops the loader; the next request makes a new one.
  static void clearLoader();
  // The icon loader: null until the first request and after clearLoader(). A screen may call its removeAll().
  static inline std::shared_ptr<platform::LoaderQueue> loader;

  // The amount text of a currency identifier's parts: gold_1000 gives "1000", xp_percent_20 gives "20%"; none
  // without an amount part.
  static std::optional<std::string> currencyAmount(const std::vector<std::string>& parts);

  // --- tooltips -----------------------------------------------------------------------------------------------------
  // The hover listeners of item tooltips (the event's current target carries `tooltip` and `item_type`).
  static void toolTiponOver(platform::display::Event& event);
  static void toolTiponOut(platform::display::Event& event);
  // The tooltip text of a target's data (the text the first hover caches), without the set section.
  static std::string tooltipText(const IconTooltip& data, std::string_view kind);
  // A hover tooltip of a fixed text on any clip.
  static void showDynamicTooltip(const platform::display::DisplayObjectPtr& target, std::string_view text);
  static void showTextDynamicTooltip(platform::display::Event& event);
  static void clearDynamicTooltip(const platform::display::DisplayObjectPtr& target);
  // Takes the hub's hover and dynamic tooltips off every clip inside the screen.
  static void clearEventListener(const platform::display::DisplayObject& screen);
  // Takes every hover and dynamic tooltip the hub holds off, on every screen.
  static void clearEventListener();

  // --- labels, texts and counts --------------------------------------------------------------------------------------
  struct FrameRange {
    int start { 0 };
    int end { 0 };
    bool operator==(const FrameRange&) const = default;
  };
  // The frames (from 1, both ends included) of a label of the clip's current scene, else of a scene of that name in
  // a clip of several scenes; none for a missing label and for "", "undefined" or none.
  static std::optional<FrameRange> getLabelFrames(const platform::display::DisplayObject* clip,
                                                  std::optional<std::string_view> label);
  // Makes the clip loop the label: its last frame goes back to the label and plays on. Nothing without the label.
  static void addStandByFrameScript(const std::shared_ptr<platform::display::MovieClip>& clip,
                                    std::string_view label = "standby");
  // Random text over RANDOM_ALPHABET. Not for secrets: request keys and screen texts only.
  static std::string generateRandomString(int length);
  // The owned amount of a material as Character::character_materials lists it ("material_1:3,..."): the text of its
  // first entry, or "0" when the list has none.
  static std::string getMaterialAmount(std::string_view materialId);
  static std::string capitalizeFirstLetter(std::string_view text);

  // --- for tests and the profiler -------------------------------------------------------------------------------
  static size_t pendingRequests() { return itemMaps().size(); }
  // Whether an icon is still on its way to a holder inside the clip (or to the clip itself): false once every one
  // has been placed or has failed.
  static bool waitingFor(const platform::display::DisplayObject& clip);
  static int32_t globalLoadVersion() { return s_globalLoadVersion; }
  static const std::shared_ptr<EventHandler>& eventHandler() { return s_eventHandler; }
  // Back to the state before start-up (the tests' runs each make a shell of their own).
  static void reset();

 private:
  struct Request {
    std::string id;
    std::string path;
    std::string name;
    std::weak_ptr<platform::display::DisplayObjectContainer> holder;
    IconType type;
    int32_t version { 0 };
    bool freeze { false };
  };
  static std::map<std::string, Request, std::less<>>& itemMaps();

  static void queueRequest(const std::string& folder, const std::string& id, const Holder& holder, const IconType& type,
                           bool freeze);
  static void ensureLoader();
  static void listen();
  static void onItemProgress(const platform::LoaderEvent& event);
  static void onIconLoaded(const platform::LoaderEvent& event);
  static void onItemLoadError(const platform::LoaderEvent& event);
  static void updateLoadedItems();
  static void addLoadedIconToHolder(const std::string& key);
  static void releaseIconItem(const std::string& key);
  static platform::display::DisplayObjectContainer* iconTarget(platform::display::DisplayObjectContainer& holder,
                                                               const IconType& type);
  static std::string iconCacheKey(std::string_view folder, std::string_view id);
  static bool iconCacheable(const IconType& type);
  static void placePart(const Request& request, const platform::display::DisplayObjectPtr& part,
                        platform::display::DisplayObjectContainer& place);
  static platform::display::DisplayObjectPtr normalizeFallbackIcon(const platform::display::DisplayObjectPtr& part);
  static void addHover(const platform::display::DisplayObjectPtr& target);
  static void remember(const platform::display::DisplayObjectPtr& target, std::string_view type);
  static std::shared_ptr<ToolTip> sharedTooltip();
  static void showOnTop(platform::display::DisplayObject* near, const std::string& text, double width);
  static EventHandler& registry();

  // The shell object, held weakly: a shell that is gone (a test's) leaves the hub on the process's own loader.
  static inline std::weak_ptr<platform::display::DisplayObject> s_main;
  static main* shell();
  static inline std::shared_ptr<EventHandler> s_eventHandler;
  static inline std::shared_ptr<ToolTip> s_tooltip;
  static inline int32_t s_globalLoadVersion { 0 };
  // The listeners the hub added through its registry, so that one screen's can be taken off alone.
  struct Hooked {
    std::weak_ptr<platform::display::DisplayObject> target;
    std::string type;
  };
  static inline std::vector<Hooked> s_hooked;
  // The clip the shared tooltip was last shown for by the hub.
  static inline std::weak_ptr<platform::display::DisplayObject> s_shownFor;
  static void hideIfShownFor(const platform::display::DisplayObject* screen);
};

}  // namespace dw
