#include "staff/BattlePerf.h"

#include <exception>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "shell/main.h"
#include "staff/LabKit.h"

namespace dw::staff {

namespace {

int g_mode = 0;
std::shared_ptr<TextField> g_label;
// What the mode in force changed, held by the objects it changed (weakly): the undo gives back exactly that, so an
// object the battle had hidden, stopped or cached itself stays so.
std::vector<std::weak_ptr<DisplayObject>> g_changed;
// The filters mode 6 took away, by the objects they belong to.
std::vector<std::pair<std::weak_ptr<DisplayObject>, platform::display::FilterList>> g_savedFilters;

// Every object under the root, each before its own children, to any depth; one that fails is passed over.
void walk(DisplayObjectContainer& root, const std::function<void(DisplayObject&)>& visit) {
  const int count = root.numChildren();
  for (int i = 0; i < count && i < root.numChildren(); ++i) {
    DisplayObjectPtr child = root.getChildAt(i);
    if (!child) continue;
    try {
      visit(*child);
    } catch (const std::exception&) { continue; }
    if (auto* inner = dynamic_cast<DisplayObjectContainer*>(child.get())) walk(*inner, visit);
  }
}

bool named(const DisplayObject& object, std::span<const std::string_view> prefixes) {
  const std::string& name = object.name();
  if (name.empty()) return false;
  for (std::string_view p : prefixes)
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

constexpr std::string_view ENEMIES[] = { "enemyMc_", "enemyPetMc_" };
constexpr std::string_view PLAYERS[] = { "charMc_", "charPetMc_" };
constexpr std::string_view BACKGROUND[] = { "bgHolder", "bg" };
constexpr std::string_view RIGS[] = { "charMc_", "enemyMc_" };

void remember(DisplayObject& o) {
  g_changed.emplace_back(std::static_pointer_cast<DisplayObject>(o.shared_from_this()));
}

void hideNamed(DisplayObjectContainer& root, std::span<const std::string_view> prefixes) {
  walk(root, [&](DisplayObject& o) {
    if (!named(o, prefixes) || !o.visible()) return;
    remember(o);
    o.setVisible(false);
  });
}

void apply(DisplayObjectContainer& root, int mode) {
  switch (mode) {
    case 1:
      walk(root, [](DisplayObject& o) {
        auto* clip = dynamic_cast<MovieClip*>(&o);
        if (!clip || !clip->isPlaying()) return;
        remember(o);
        clip->stop();
      });
      break;
    case 2: hideNamed(root, ENEMIES); break;
    case 3: hideNamed(root, PLAYERS); break;
    case 4: hideNamed(root, BACKGROUND); break;
    case 5:
      walk(root, [](DisplayObject& o) {
        if (!named(o, RIGS) || o.cacheAsBitmap()) return;
        remember(o);
        o.setCacheAsBitmap(true);
      });
      break;
    case 6:
      walk(root, [](DisplayObject& o) {
        if (o.filters().empty()) return;
        g_savedFilters.emplace_back(std::static_pointer_cast<DisplayObject>(o.shared_from_this()), o.filters());
        o.setFilters({});
      });
      break;
    default: break;
  }
}

// Gives back what the mode changed, on the objects that still exist, wherever they are now; one that cannot take
// it back is passed over.
void undo(int mode) {
  for (auto& weak : g_changed) {
    auto o = weak.lock();
    if (!o) continue;
    try {
      if (mode == 1) {
        if (auto* clip = dynamic_cast<MovieClip*>(o.get())) clip->play();
      } else if (mode == 5) {
        o->setCacheAsBitmap(false);
      } else {
        o->setVisible(true);
      }
    } catch (const std::exception&) {
      // Passed over.
    }
  }
  g_changed.clear();
  for (auto& [weak, filters] : g_savedFilters)
    if (auto o = weak.lock()) try {
        o->setFilters(filters);
      } catch (const std::exception&) {
        // Passed over.
      }
  g_savedFilters.clear();
}

void showLabel(platform::display::Stage& stage) {
  if (!g_label) g_label = labkit::overlayText("battlePerfLabel", 6, 200, 14);
  g_label->setText("PERF F3 [" + std::to_string(g_mode) + "/" + std::to_string(BattlePerf::MODES - 1) + "]  " +
                   std::string(BattlePerf::NAMES[static_cast<size_t>(g_mode)]) + "\n(read F12 max-ms / slow)");
  stage.addChild(g_label);  // added, or moved to the top
}

}  // namespace

void BattlePerf::cycle(main& shell) {
  auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(shell.loader());
  if (!root) return;
  undo(g_mode);
  g_mode = (g_mode + 1) % MODES;
  apply(*root, g_mode);
  if (auto stage = shell.stage()) showLabel(*stage);
}

int BattlePerf::mode() { return g_mode; }

std::shared_ptr<TextField> BattlePerf::label() { return g_label; }

void BattlePerf::reset() {
  g_mode = 0;
  g_changed.clear();
  g_savedFilters.clear();
  if (g_label) g_label->removeFromParent();
  g_label.reset();
}

}  // namespace dw::staff
