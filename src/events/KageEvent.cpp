/*
 * Turns a raw service reply into one checked State, answers questions about that State, and
 * arranges and wires the display parts the Kage screens share. readState fills every list by
 * position, and the later functions rely on it: mission i, claimed[i] and the prerequisite table
 * share one index, as do an essence's id, owned count and need. The tree and spending functions
 * work on a State alone and never go back to the reply. Layout helpers that must act once leave a
 * mark in the display tree, a named child or a property, which a repeated call finds.
 */
#include "events/KageEvent.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "com/utils/GF.h"
#include "com/utils/LabelText.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "shell/main.h"

namespace dw::kage {

using namespace platform::display;

namespace {

// A Kage index: negative while none is followed.
constexpr Range KAGE_INDEX { "Kage", -1000000, KAGES - 1 };
// A value inside this range or the next is not yet an array index: negative and very large numbers
// pass, so check it before indexing.
constexpr Range PRICE_INDEX { "price index", -1000000, 1000000 };
constexpr Range ESSENCE_INDEX { "essence", -1000000, 1000000 };
// Far more enemies a side than a battle holds, and far more lineups than a Kage shows.
constexpr size_t MOST_LINEUPS = 100, MOST_ENEMIES = 20;

std::string textOf(const Value& record, std::string_view key) { return Reply(record).text(key); }

// A null entry becomes an empty string and is not dropped, so positions hold: "a", null, "b" gives
// three texts with the middle one empty.
std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> out;
  for (const Value& v : list) out.push_back(v.is_null() ? std::string() : platform::toString(v));
  return out;
}

// A short list leaves the remaining places as they were, which is zero for the arrays filled here;
// entries past N are ignored.
template <size_t N>
void counts(Figures& f, const Value& list, std::string_view label, std::array<int64_t, N>& out) {
  for (size_t i = 0; i < list.size() && i < N; ++i) out[i] = f.of(list[i], label, range::count);
}

// The -1 entries only fill the row and must never reach claimed[]. Mission 3 waits for 1 and 2,
// mission 4 for 3 alone.
constexpr int PREREQ[MISSIONS][2] = { { -1, -1 }, { 0, -1 }, { 0, -1 }, { 1, 2 },  { 3, -1 }, { 3, -1 },  { 4, 5 },
                                      { 6, -1 },  { 6, -1 }, { 7, 8 },  { 9, -1 }, { 9, -1 }, { 10, 11 }, { 12, -1 } };
// Must equal the number of real entries in the same row of PREREQ, as it cuts the -1 fillers off
// the span.
constexpr int PREREQ_COUNT[MISSIONS] = { 0, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1 };

}  // namespace

// The pointer leads into the kages vector, so it holds only while this State lives and that vector
// is unchanged.
const Kage* State::kageAt(int64_t i) const {
  return i >= 0 && static_cast<size_t>(i) < kages.size() ? &kages[static_cast<size_t>(i)] : nullptr;
}

const Kage* State::followed() const { return kageAt(kage); }

Typed<State> readState(const Value& raw) {
  Reply reply(raw);
  return reply.read([&](Figures& f) {
    State s;
    // The range allows 4 even when fewer records were sent, so go through followed(), which tests
    // against the real list: kage 4 with three records gives null.
    s.kage = f.get("kage", KAGE_INDEX, -1);
    s.completed = reply.flag("completed");
    for (const Value& record : f.list("kages", KAGES)) {
      Kage k;
      if (!record.is_object()) {
        f.refuse("a Kage is no record");
        break;
      }
      Figures kf = f.in(record);
      k.name = textOf(record, "name");
      // Stays empty when the field is missing or null, so a caller can tell "not said" from false.
      if (Reply(record).has("enabled") && !record["enabled"].is_null()) k.enabled = Reply(record).flag("enabled");
      k.skills = textsOf(kf.list("skills", SKILLS));
      for (const Value& m : kf.list("missions", MISSIONS)) {
        Mission mission;
        mission.reward = textOf(m, "reward");
        if (m.is_object()) counts(kf, kf.in(m).list("need", ESSENCES), "essence need", mission.need);
        // A mission that is no record is still added, with zero needs, so that those after it keep
        // their index.
        k.missions.push_back(std::move(mission));
      }
      const Value& shop = platform::at(record, "shop");
      if (shop.is_object()) {
        Figures sf = kf.in(shop);
        k.shop.base = textOf(shop, "base");
        k.shop.advanced = textOf(shop, "advanced");
        const Value& price = sf.list("price", 2);
        for (size_t i = 0; i < price.size(); ++i) k.shop.price[i] = sf.of(price[i], "price", range::amount);
        k.shop.essences = sf.get("essences", range::count, 0);
      }
      for (const Value& lineup : kf.list("lineups", MOST_LINEUPS)) {
        if (!lineup.is_array() || lineup.size() > MOST_ENEMIES) {
          f.refuse("a Kage's lineup is no list of enemies");
          break;
        }
        k.lineups.push_back(textsOf(lineup));
      }
      if (Reply(record).has("essence") && !record["essence"].is_null()) k.essence = kf.get("essence", ESSENCE_INDEX);
      s.kages.push_back(std::move(k));
    }
    // The limits passed to list here and for claimed must match the array sizes: the copy and the
    // claimed loop have no bound of their own.
    const auto ids = textsOf(f.list("essences", ESSENCES));
    std::copy(ids.begin(), ids.end(), s.essences.begin());
    counts(f, f.list("owned", ESSENCES), "owned essence", s.owned);
    const Value& claimed = f.list("claimed", MISSIONS);
    for (size_t i = 0; i < claimed.size(); ++i) s.claimed[i] = platform::toBoolean(claimed[i]);
    s.reward = reply["reward"];
    // Left empty when the reply gives no balance, which differs from a balance of 0.
    if (reply.has("tokens") && !reply["tokens"].is_null()) s.tokens = f.get("tokens", range::tokens);
    s.owns_base = reply.flag("owns_base");
    s.owns_advanced = reply.flag("owns_advanced");
    s.price_index = f.get("price_index", PRICE_INDEX, 0);
    s.battle_story = reply.text("battle_story");
    s.stamina = f.get("stamina", range::count, 0);
    s.stamina_max = f.get("stamina_max", range::count, 0);
    s.battle_cost = f.get("battle_cost", range::count, 0);
    s.refill_cost = f.get("refill_cost", range::amount, 0);
    return s;
  });
}

std::string refusalText(const Reply& reply) {
  const std::string text = reply.message();
  return text.empty() ? std::string(UNKNOWN_ERROR) : text;
}

// --- the tree ----------------------------------------------------------------------------------------------------

std::span<const int> prerequisites(int mission) {
  if (mission < 0 || mission >= MISSIONS) return {};
  return std::span<const int>(PREREQ[mission], static_cast<size_t>(PREREQ_COUNT[mission]));
}

bool unlocked(int mission, const std::array<bool, MISSIONS>& claimed) {
  // Needed although prerequisites() tests the index too: its empty span would read as nothing left
  // to claim, and a bad index would count as open.
  if (mission < 0 || mission >= MISSIONS) return false;
  // Only direct prerequisites are tested: mission 6 asks for 4 and 5 and does not look back at 3.
  for (int before : prerequisites(mission))
    if (!claimed[static_cast<size_t>(before)]) return false;
  return true;
}

bool claimable(const State& state, int mission) {
  const Kage* k = state.followed();
  // The followed Kage may have fewer missions than the tree, so the index is tested against both.
  if (!k || mission < 0 || mission >= MISSIONS || static_cast<size_t>(mission) >= k->missions.size()) return false;
  if (state.claimed[static_cast<size_t>(mission)] || !unlocked(mission, state.claimed)) return false;
  const Mission& m = k->missions[static_cast<size_t>(mission)];
  if (m.reward.empty()) return false;
  for (int e = 0; e < ESSENCES; ++e) {
    const int64_t need = m.need[static_cast<size_t>(e)];
    if (need <= 0) continue;
    // Owning 3 of 3 passes and 2 of 3 fails; an empty id bars the claim however many are owned.
    if (state.essences[static_cast<size_t>(e)].empty() || state.owned[static_cast<size_t>(e)] < need) return false;
  }
  return true;
}

std::vector<std::pair<std::string, int32_t>> spentEssences(const State& before, const State& after) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (size_t e = 0; e < ESSENCES; ++e) {
    // Compared slot by slot, so the order of the arguments matters: 7 before and 4 after yields 3,
    // while a rise yields nothing.
    const int64_t fell = before.owned[e] - after.owned[e];
    if (fell > 0 && !after.essences[e].empty()) out.emplace_back(after.essences[e], static_cast<int32_t>(fell));
  }
  return out;
}

// Works from the difference alone, so a second call with the same pair asks for the same removal
// again. Call it once per replaced state.
void syncEssences(const State& before, const State& after) {
  for (const auto& [id, count] : spentEssences(before, after)) Character::removeMaterials(id, count);
}

// --- layout --------------------------------------------------------------------------------------------------------

DisplayObjectPtr child(const DisplayObjectPtr& part, std::string_view name) {
  // A null part, or one that holds no children, fails the cast and gives null, so lookups can be
  // chained without a test between.
  auto* holder = dynamic_cast<DisplayObjectContainer*>(part.get());
  return holder ? holder->getChildByName(name) : nullptr;
}

void fit(DisplayObjectContainer& root, DisplayObject& frameClip, DisplayObjectContainer& panel,
         std::span<const std::string_view> excluded, double maxScale, uint32_t backdrop) {
  // Found by name on later calls, so the first call's backdrop stays, with its colour.
  if (!root.getChildByName("kageBackdrop")) {
    auto back = std::make_shared<Sprite>();
    back->setName("kageBackdrop");
    back->graphics().beginFill(backdrop, 1);
    back->graphics().drawRect(-960, -540, 3840, 2160);
    back->graphics().endFill();
    root.addChildAt(back, 0);
  }
  std::optional<Rectangle> area;
  for (const DisplayObjectPtr& c : panel.children()) {
    if (!c->visible() || std::find(excluded.begin(), excluded.end(), c->name()) != excluded.end()) continue;
    // Measured in the frame clip's own space, so its present scale and position do not count and a
    // repeated fit does not add up.
    const Rectangle b = c->getBounds(&frameClip);
    if (!area) {
      area = b;
      continue;
    }
    const double left = std::min(area->x, b.x), top = std::min(area->y, b.y);
    const double right = std::max(area->x + area->width, b.x + b.width);
    const double bottom = std::max(area->y + area->height, b.y + b.height);
    area = Rectangle { left, top, right - left, bottom - top };
  }
  if (!area || area->width <= 0 || area->height <= 0) return;
  // 1840 by 1040 leaves at least 40 on each side of the 1920 by 1080 stage.
  const double s = std::min({ maxScale, 1840 / area->width, 1040 / area->height });
  frameClip.setScale(s);
  // An area at x 100, 920 wide and 400 high, gets scale 2 and x = 40 - 200 = -160, so its left
  // edge lands at 40.
  frameClip.setX((1920 - area->width * s) / 2 - area->x * s);
  frameClip.setY((1080 - area->height * s) / 2 - area->y * s);
}

void rewind(DisplayObject& container, std::span<const std::string_view> skipped) {
  auto* holder = dynamic_cast<DisplayObjectContainer*>(&container);
  if (!holder) return;
  // Walks a copy, because changing a clip's frame can change the child list during the loop.
  for (const DisplayObjectPtr& c : std::vector(holder->children())) {
    if (std::find(skipped.begin(), skipped.end(), c->name()) != skipped.end()) continue;
    if (auto* clip = dynamic_cast<MovieClip*>(c.get())) clip->gotoAndStop(1);
    // The clip is already on frame 1, so the children visited are that frame's. The skipped names
    // apply to the top level only.
    rewind(*c, {});
  }
}

void english(const DisplayObjectPtr& part) {
  for (const char* name : { "zh", "namezh", "storyzh", "tittlezh", "warnzh" })
    if (auto text = child(part, name)) text->setVisible(false);
}

void retitle(DisplayObjectContainer& container, const DisplayObjectPtr& titleArt, std::string_view text) {
  if (!titleArt || container.getChildByName("kageTitle")) return;
  const Rectangle box = titleArt->getBounds(&container);
  auto title = labelText({ .font = "Verdana",
                           .size = std::floor(box.height * 0.75),
                           .color = 0xFFDF4A,
                           .bold = true,
                           .align = TextAlign::Center },
                         text, TextField::AutoSize::Left);
  title->setName("kageTitle");
  title->setFilters({ GlowFilter { .color = 0x000000, .blurX = 4, .blurY = 4, .strength = 12 } });
  // Only shrinks: a title 400 wide over art 200 wide gets 0.5. The inner max keeps an empty title
  // from dividing by zero.
  const double scale = std::min(1.0, box.width / std::max(1.0, title->width()));
  title->setScale(scale);
  title->setX(box.x + (box.width - title->width()) / 2);
  title->setY(box.y + (box.height - title->height()) / 2 - box.height * 0.12);
  titleArt->setVisible(false);
  // The index is looked up in container, so titleArt must be its direct child; the title goes
  // directly above it.
  const int at = container.getChildIndex(titleArt.get());
  container.addChildAt(title, at + 1);
}

void coverPopup(DisplayObject& root, const DisplayObjectPtr& popup) {
  auto* holder = dynamic_cast<DisplayObjectContainer*>(popup.get());
  if (!holder || popup->property<bool>("kageCovered")) return;
  DisplayObjectPtr largest;
  double most = -1;
  for (const DisplayObjectPtr& c : holder->children()) {
    if (c->name() == "panel") continue;
    const Rectangle b = c->getBounds(&root);
    if (b.width * b.height > most) {
      most = b.width * b.height;
      largest = c;
    }
  }
  if (!largest) return;
  // Marked before the size tests, so a popup whose backdrop is empty or already large enough is
  // not measured again.
  popup->setProperty("kageCovered", true);
  const Rectangle b = largest->getBounds(&root);
  if (b.width <= 0 || b.height <= 0) return;
  // The larger ratio makes both sides cover: 1050 by 760 gives max(2, 1.5) = 2, hence 2100 by
  // 1520.
  const double k = std::max(2100 / b.width, 1140 / b.height);
  if (k <= 1) return;
  largest->setScaleX(largest->scaleX() * k);
  largest->setScaleY(largest->scaleY() * k);
  // Measured again because scaling works about the child's own origin and can move its centre.
  const Rectangle after = largest->getBounds(&root);
  // Turns a distance in root units into the popup's units: at ratio 2, an offset of 100 moves the
  // child by 50. One horizontal scale serves both axes, so the popup must be scaled evenly and
  // unrotated.
  const double ratio = holder->concatenatedMatrix().a / std::max(1e-9, root.concatenatedMatrix().a);
  largest->setX(largest->x() + (960 - (after.x + after.width / 2)) / ratio);
  largest->setY(largest->y() + (540 - (after.y + after.height / 2)) / ratio);
}

const FilterList& grey() {
  static const FilterList filters = [] {
    ColorMatrixFilter f;
    // The three colour rows get the same weights, so the channels come out equal: pure red 255
    // becomes 76.5 in each. The alpha row is not touched.
    for (int row = 0; row < 3; ++row) {
      f.matrix[row * 5 + 0] = 0.3;
      f.matrix[row * 5 + 1] = 0.59;
      f.matrix[row * 5 + 2] = 0.11;
      f.matrix[row * 5 + 3] = 0;
      f.matrix[row * 5 + 4] = 0;
    }
    return FilterList { f };
  }();
  return filters;
}

void button(main& shell, EventHandler& events, const DisplayObjectPtr& part, std::function<void()> onClick,
            bool enabled, std::optional<std::string_view> label) {
  if (!part) return;
  if (label) Screen::text(part, "txt", *label);
  // Removed before the enabled test, so a disabled part loses its old click and an enabled one
  // does not gather several.
  events.removeListener(part.get(), EventHandler::CLICK);
  if (auto* holder = dynamic_cast<DisplayObjectContainer*>(part.get())) holder->setMouseChildren(false);
  auto* sprite = dynamic_cast<Sprite*>(part.get());
  if (!enabled) {
    part->setFilters(grey());
    if (sprite) sprite->setButtonMode(false);
    return;
  }
  // Clears every filter on the part, not just the grey, so a filter from elsewhere has to be set
  // after this call.
  part->setFilters({});
  if (sprite) sprite->setButtonMode(true);
  events.addListener(part, EventHandler::CLICK, [onClick = std::move(onClick)](Event&) {
    if (onClick) onClick();
  });
  (void)shell;
}

}  // namespace dw::kage
