#pragma once
// What the Path to Kage screens share (KageMenu, KageSkillPackage, KageBattle): the service's state read once from a
// reply with every figure in its range, the mission tree, the layout routines of their movies, the button rule and
// the one question popup at a time.
//
// The state: every successful "KageEvent" reply (getData, selectKage, claimMission, buyAdvanced, refillStamina) has
// one shape; a screen keeps the last one that stood and replaces it with the next. A reply whose figures do not
// stand is refused whole and changes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Filters.h"
#include "platform/value/Value.h"

namespace dw {

class Confirmation;
class EventHandler;
class main;

namespace kage {

inline constexpr std::string_view SERVICE = "KageEvent";
inline constexpr std::string_view TITLE = "Path to Kage";
inline constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";
inline constexpr std::string_view FOLLOW_FIRST = "Follow a Kage first.";
inline constexpr uint32_t BACKDROP = 0x2F1400;
inline constexpr int KAGES = 5, ESSENCES = 5, MISSIONS = 14, SKILLS = 3;

struct Mission {
  std::string reward;
  std::array<int64_t, ESSENCES> need {};
};
struct Shop {
  std::string base, advanced;
  std::array<int64_t, 2> price {};
  int64_t essences { 0 };
};
struct Kage {
  std::string name;
  std::optional<bool> enabled;
  std::vector<std::string> skills;
  std::vector<Mission> missions;
  Shop shop;
  // The essence battles: the enemy lineups, and the essence the Kage stands for.
  std::vector<std::vector<std::string>> lineups;
  std::optional<int64_t> essence;
};
struct State {
  int64_t kage { -1 };
  bool completed { false };
  std::vector<Kage> kages;
  std::array<std::string, ESSENCES> essences;
  std::array<int64_t, ESSENCES> owned {};
  std::array<bool, MISSIONS> claimed {};
  platform::Value reward;
  std::optional<int64_t> tokens;
  bool owns_base { false }, owns_advanced { false };
  int64_t price_index { 0 };
  std::string battle_story;
  int64_t stamina { 0 }, stamina_max { 0 }, battle_cost { 0 }, refill_cost { 0 };

  // The followed Kage's record, or null.
  const Kage* followed() const;
  // The record of Kage i, or null.
  const Kage* kageAt(int64_t i) const;
};

// The state of a successful reply, or why it cannot be used.
Typed<State> readState(const platform::Value& reply);
// The text a refused reply shows: its result, else "Unknown Error".
std::string refusalText(const Reply& reply);

// The mission tree: each mission's prerequisites, and whether a mission is open under the claimed ones.
std::span<const int> prerequisites(int mission);
bool unlocked(int mission, const std::array<bool, MISSIONS>& claimed);
// The claim rule of the requirement box: a mission selected, unclaimed, unlocked, with a reward, and every essence it
// needs known and owned in full.
bool claimable(const State& state, int mission);

// The materials spent between two states: for each essence whose owned count fell and whose id the newer state
// names, the count it fell by.
std::vector<std::pair<std::string, int32_t>> spentEssences(const State& before, const State& after);
// Takes the spent essences off the player's materials.
void syncEssences(const State& before, const State& after);

// --- layout of the event's movies ------------------------------------------------------------------------------------
// A backdrop behind the root, then the frame clip scaled (at most maxScale) and placed so that the panel's visible
// children (those not excluded) stand centred on the stage.
void fit(platform::display::DisplayObjectContainer& root, platform::display::DisplayObject& frameClip,
         platform::display::DisplayObjectContainer& panel, std::span<const std::string_view> excluded = {},
         double maxScale = 99, uint32_t backdrop = 0x000000);
// Every clip inside stops at frame 1, except the skipped children and all inside them.
void rewind(platform::display::DisplayObject& container, std::span<const std::string_view> skipped = {});
// Hides the part's second-language texts.
void english(const platform::display::DisplayObjectPtr& part);
// The generated title over the title art (once per container).
void retitle(platform::display::DisplayObjectContainer& container, const platform::display::DisplayObjectPtr& titleArt,
             std::string_view text);
// Enlarges a popup's largest backdrop child once, to cover the stage.
void coverPopup(platform::display::DisplayObject& root, const platform::display::DisplayObjectPtr& popup);
platform::display::DisplayObjectPtr child(const platform::display::DisplayObjectPtr& part, std::string_view name);

// The button rule of the event's screens: label in `txt`, the earlier click removed, enabled (no filter, hand,
// listener) or greyed (no hand, no listener); the part's children never take the pointer.
void button(main& shell, EventHandler& events, const platform::display::DisplayObjectPtr& part,
            std::function<void()> onClick, bool enabled, std::optional<std::string_view> label = std::nullopt);
const platform::display::FilterList& grey();

}  // namespace kage
}  // namespace dw
