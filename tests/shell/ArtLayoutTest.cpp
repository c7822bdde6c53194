// Where the placeholder art puts what a player reads and clicks beside what is drawn next to it, in the generated
// movies (content/): a mark drawn near a text leaves the text whole, a word of a list stands by the prize it belongs
// to, buttons side by side do not touch, and what a screen lays over its art fits the art's frames. Each case is the
// layout of one screen that once put a text under a drawing or a button across a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "events/Anniversary4th_Gacha.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "platform/render/Renderer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::Rectangle;
using platform::display::TextField;
using platform::movie::Movie;

std::shared_ptr<const Movie> movieAt(const std::string& path) {
  auto loaded = Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/" + path + ".dwm");
  return loaded.movie;
}

// A part below `from` by its path: names joined by ".", "#n" the n-th child (from 0), "@n" the clip sent to its
// frame n first (a popup whose parts stand on its last frame).
DisplayObjectPtr partAt(DisplayObjectPtr from, const std::string& path) {
  size_t at = 0;
  while (from && at <= path.size()) {
    const size_t dot = std::min(path.find('.', at), path.size());
    const std::string step = path.substr(at, dot - at);
    at = dot + 1;
    if (step.empty()) continue;
    if (ITEM_OF(step, 0) == '@') {
      auto clip = std::dynamic_pointer_cast<MovieClip>(from);
      if (!clip) return nullptr;
      clip->gotoAndStop(std::stoi(step.substr(1)));
      continue;
    }
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(from);
    if (!holder) return nullptr;
    if (ITEM_OF(step, 0) == '#') {
      const int index = std::stoi(step.substr(1));
      from = index < holder->numChildren() ? holder->getChildAt(index) : nullptr;
    } else {
      from = holder->getChildByName(step);
    }
  }
  return from;
}

// How far apart two rectangles stand (0 when they touch or share pixels).
double gapBetween(const Rectangle& a, const Rectangle& b) {
  const double dx = std::max({ 0.0, b.x - (a.x + a.width), a.x - (b.x + b.width) });
  const double dy = std::max({ 0.0, b.y - (a.y + a.height), a.y - (b.y + b.height) });
  return std::hypot(dx, dy);
}
bool overlap(const Rectangle& a, const Rectangle& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

enum class Relation {
  Apart,  // a and b stand at least `by` apart
  Inside,  // a lies inside b, `by` in from each of its edges
  Below,  // a's top is at least `by` below b's bottom
  Nearer,  // a stands nearer b than c
};

TEST(ArtLayout, WhatAPlayerReadsAndClicksStandsClearOfWhatIsDrawnBesideIt) {
  struct Case {
    const char* why;
    const char* movie;  // below content/, or a class of the library
    const char* a;
    Relation relation;
    const char* b;
    double by = 0;
    const char* c = "";
  };
  const Case cases[] = {
    { "the green skull over the grey, below the battles it needs", "swfpanels/ConfrontingDeathMenu",
      "panelMC.milestoneMC.reward_0.skullMc.greenSkull", Relation::Apart,
      "panelMC.milestoneMC.reward_0.txt_requiredBattle", 2 },
    { "the padlock above the locked prize's amount", "swfpanels/WorldCupMenu",
      "panelMC.milestoneMC.reward_0.lockMc.padlock", Relation::Apart, "panelMC.milestoneMC.reward_0.iconMc.amountTxt",
      2 },
    { "the padlock above the locked prize's Owned", "swfpanels/WorldCupMenu",
      "panelMC.milestoneMC.reward_0.lockMc.padlock", Relation::Apart, "panelMC.milestoneMC.reward_0.iconMc.ownedTxt",
      2 },
    { "a weapon's Owned by the weapon, not by the skill below it", "swfpanels/ShadowCircusMenu",
      "panelMC.rewardListMC.item_3.iconMC_0.ownedTxt", Relation::Nearer,
      "panelMC.rewardListMC.item_3.iconMC_0.rewardIcon", 0, "panelMC.rewardListMC.item_4.iconMC_0.skillIcon" },
    { "a weapon's Owned by the weapon, not by the skill below it", "swfpanels/WorldCupMenu",
      "panelMC.rewardListMC.item_3.iconMC_0.icon.ownedTxt", Relation::Nearer,
      "panelMC.rewardListMC.item_3.iconMC_0.icon.rewardIcon", 0,
      "panelMC.rewardListMC.item_4.iconMC_0.icon.skillIcon" },
    { "a weapon's Owned by the weapon, not by the skill below it", "swfpanels/PhantomKyunokiMenu",
      "panelMC.rewardListMC.item_3.iconMC_0.ownedTxt", Relation::Nearer,
      "panelMC.rewardListMC.item_3.iconMC_0.rewardIcon", 0, "panelMC.rewardListMC.item_4.iconMC_0.skillIcon" },
    { "a weapon's Owned by the weapon, not by the skill below it", "swfpanels/HalloweenMenu",
      "panelMC.rewardListMC.content.item_3.iconMC_0.ownedTxt", Relation::Nearer,
      "panelMC.rewardListMC.content.item_3.iconMC_0.rewardIcon", 0,
      "panelMC.rewardListMC.content.item_4.iconMC_0.skillIcon" },
    { "the training's buttons apart", "swfpanels/ConfrontingDeathMenu", "panelMC.trainingMC.skill_0.btn_emblem",
      Relation::Apart, "panelMC.trainingMC.skill_0.btn_preview", 8 },
    { "the training's buttons apart", "swfpanels/ConfrontingDeathMenu", "panelMC.trainingMC.skill_0.btn_buy_1",
      Relation::Apart, "panelMC.trainingMC.skill_0.btn_emblem", 8 },
    { "Unlocked under the boss's figure", "swfpanels/SummerMenu2025", "panelMC.battleMC.enemyMC.unlocked",
      Relation::Below, "panelMC.battleMC.enemyMC.#0", 4 },
    { "a claimed tier's tick off its prize's picture", "swfpanels/IndependenceSpending",
      "panelMC.IconMc_0.IconMc.tickMC", Relation::Apart, "panelMC.IconMc_0.IconMc.rewardIcon", 2 },
    { "a claimed tier's tick inside its tier", "swfpanels/IndependenceSpending", "panelMC.IconMc_0.IconMc.tickMC",
      Relation::Inside, "panelMC.IconMc_0.#0", 2 },
    { "a claimed tier's tick off its prize's picture", "swfpanels/AnniversaryMenu",
      "panelMC.spendingMC.IconMc_0.IconMc.tickMC", Relation::Apart, "panelMC.spendingMC.IconMc_0.IconMc.rewardIcon",
      2 },
    { "a claimed tier's tick inside its tier", "swfpanels/AnniversaryMenu", "panelMC.spendingMC.IconMc_0.IconMc.tickMC",
      Relation::Inside, "panelMC.spendingMC.IconMc_0.#0", 2 },
    { "a tier's preview beside its lock", "swfpanels/AnniversaryMenu", "panelMC.spendingMC.IconMc_0.IconMc.btn_preview",
      Relation::Apart, "panelMC.spendingMC.IconMc_0.IconMc.lockMC", 2 },
    { "a claimed tier's tick off its prize's picture", "swfpanels/FortuneFestival",
      "panelMC.spendingMC.IconMc_0.IconMc.tickMC", Relation::Apart, "panelMC.spendingMC.IconMc_0.IconMc.rewardIcon",
      2 },
    { "a tier's preview beside its lock", "swfpanels/FortuneFestival", "panelMC.spendingMC.IconMc_0.IconMc.btn_preview",
      Relation::Apart, "panelMC.spendingMC.IconMc_0.IconMc.lockMC", 2 },
    { "the path's claim inside the requirements' box", "swfpanels/KageMenu",
      "panel.panel.redrealplan.@25.panel.missionclaim", Relation::Inside,
      "panel.panel.redrealplan.@25.panel.requirementBox", 4 },
    { "the path's claim beside the fifth requirement", "swfpanels/KageMenu",
      "panel.panel.redrealplan.@25.panel.missionclaim", Relation::Apart,
      "panel.panel.redrealplan.@25.panel.rewardItem4", 8 },
    { "the quiz's Leave inside the stage", "swfpanels/AnniversaryMinigame", "panelMC.backBtn", Relation::Inside,
      "panelMC.#0", 8 },
    { "a winner's prize inside its row", "Panels.Anniversary4th_Gacha", "mcWorld.item_0.iconMC0", Relation::Inside,
      "mcWorld.item_0.#0", 0 },
    { "a track prize's count inside its box", "Panels.Anniversary4th_Gacha", "bonusMC.iconMc0.amtTxt", Relation::Inside,
      "bonusMC.iconMc0.icon.#0", 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.movie) + ": " + c.why + " (" + c.a + ")");
    DisplayObjectPtr root;
    if (std::string(c.movie).find('/') != std::string::npos) {
      auto movie = movieAt(c.movie);
      ASSERT_TRUE(movie) << "build the dw_content target";
      root = movie->makeRoot();
    } else {
      auto library = movieAt("library");
      ASSERT_TRUE(library) << "build the dw_content target";
      root = library->make(c.movie);
    }
    ASSERT_TRUE(root);
    const auto a = partAt(root, c.a), b = partAt(root, c.b);
    if (!a || !b) {
      ADD_FAILURE() << "no such part: " << (a ? c.b : c.a);
      continue;
    }
    const Rectangle ra = a->getBounds(root.get()), rb = b->getBounds(root.get());
    switch (c.relation) {
      case Relation::Apart:
        EXPECT_FALSE(overlap(ra, rb));
        EXPECT_GE(gapBetween(ra, rb), c.by);
        break;
      case Relation::Inside:
        EXPECT_GE(ra.x, rb.x + c.by);
        EXPECT_GE(ra.y, rb.y + c.by);
        EXPECT_LE(ra.x + ra.width, rb.x + rb.width - c.by);
        EXPECT_LE(ra.y + ra.height, rb.y + rb.height - c.by);
        break;
      case Relation::Below: EXPECT_GE(ra.y, rb.y + rb.height + c.by); break;
      case Relation::Nearer: {
        const auto other = partAt(root, c.c);
        if (!other) {
          ADD_FAILURE() << "no such part: " << c.c;
          break;
        }
        EXPECT_LT(gapBetween(ra, rb), gapBetween(ra, other->getBounds(root.get())));
        break;
      }
    }
  }
}

// The fixed geometry a screen's code keeps, against the art's: the slot screen's help sheet (centred, 780 high)
// leaves the spin button whole above the status line (at 1000); Chakra Flow's board, stretched 1.3818 down to the
// stage, ends inside it.
TEST(ArtLayout, TheScreensFixedPlacesLeaveTheirArtWhole) {
  auto slots = movieAt("swfpanels/GAMBA");
  ASSERT_TRUE(slots) << "build the dw_content target";
  const auto slotRoot = slots->makeRoot();
  const auto spin = partAt(slotRoot, "panelMC.spinBtn");
  ASSERT_TRUE(spin);
  const Rectangle button = spin->getBounds(slotRoot.get());
  EXPECT_GE(button.y, (1080 + 780) / 2.0 + 2) << "below the help sheet";
  EXPECT_LE(button.y + button.height, 1000) << "above the status line";

  auto chakra = movieAt("mission/mission_251");
  ASSERT_TRUE(chakra);
  const auto panel = std::dynamic_pointer_cast<DisplayObjectContainer>(chakra->make("mission_panel_13"));
  ASSERT_TRUE(panel);
  double lowest = 0;
  for (int i = 0; i < panel->numChildren(); ++i)
    if (panel->getChildAt(i)->name().empty() && i > 0) {
      const Rectangle r = panel->getChildAt(i)->getBounds(panel.get());
      if (r.width > 600) lowest = std::max(lowest, r.y + r.height);  // the board's frame
    }
  EXPECT_GT(lowest, 700) << "the board's frame found";
  EXPECT_LE(lowest * 1.3818, 1080 - 12) << "the board's frame clear of the stage's foot";
}

// Pictures, not words: the event menu's tiles and the Independence hub's buttons show a drawn mark for their kind
// (their captions name them); a clothing set built from pictures shows its garment on its icon, not a flat square;
// and every prize of the anniversary catalogue has an icon of its own, numbered by its id, not one shared by all.
TEST(ArtLayout, IconsShowTheirKindByAPicture) {
  auto noText = [](const DisplayObjectPtr& icon) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(icon);
    if (!clip) return false;
    for (int f = 1; f <= clip->totalFrames(); ++f) {
      clip->gotoAndStop(f);
      std::vector<DisplayObjectPtr> open { clip };
      while (!open.empty()) {
        auto o = LAST_OF(open);
        open.pop_back();
        if (std::dynamic_pointer_cast<TextField>(o)) return false;
        if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(o))
          for (int i = 0; i < c->numChildren(); ++i) open.push_back(c->getChildAt(i));
      }
    }
    return clip->totalFrames() > 1;
  };
  for (const auto& [movie, icon] : { std::pair { "swfpanels/EventMenu", "panelMC.mainFeatureMC.item_0.icon" },
                                     std::pair { "swfpanels/IndependenceMenu", "panelMC.battleBtn.icon" } }) {
    auto loaded = movieAt(movie);
    ASSERT_TRUE(loaded) << "build the dw_content target";
    EXPECT_TRUE(noText(partAt(loaded->makeRoot(), icon))) << movie << " " << icon;
  }

  auto set = movieAt("items/set_02_0");
  ASSERT_TRUE(set);
  const auto setRoot = set->makeRoot();
  const auto picture = partAt(setRoot, "icon");
  ASSERT_TRUE(picture);
  platform::display::BitmapData drawn(100, 100, true, 0);
  platform::Renderer renderer;
  const Rectangle box = picture->getBounds(picture.get());
  renderer.draw(drawn, *picture,
                platform::display::Matrix { 100 / box.width, 0, 0, 100 / box.height, -box.x * 100 / box.width,
                                            -box.y * 100 / box.height });
  EXPECT_NE(drawn.getPixel32(50, 55), drawn.getPixel32(12, 55)) << "the garment on the panel";

  std::set<std::string> labels;
  size_t icons = 0;
  for (const std::string& id : Anniversary4th_Gacha::catalogue(0)) {
    const size_t cut = id.find('_');
    if (cut == std::string::npos || LAST_OF(id) == '_') continue;  // a currency of the list
    const std::string kind = id.substr(0, cut);
    const std::string folder = kind == "skill"       ? "skills"
                               : kind == "pet"       ? "pets"
                               : kind == "material"  ? "materials"
                               : kind == "essential" ? "essentials"
                               : kind == "item"      ? "consumables"
                                                     : "items";
    auto loaded = movieAt(std::string(folder).append("/").append(id));
    ASSERT_TRUE(loaded) << id;
    ++icons;
    std::vector<DisplayObjectPtr> open { loaded->makeRoot() };
    while (!open.empty()) {
      auto o = LAST_OF(open);
      open.pop_back();
      if (auto t = std::dynamic_pointer_cast<TextField>(o)) labels.insert(folder + ":" + t->text());
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(o))
        for (int i = 0; i < c->numChildren(); ++i) open.push_back(c->getChildAt(i));
    }
  }
  EXPECT_GT(icons, 200u);
  EXPECT_GT(labels.size(), icons * 9 / 10) << "icons that share one label";
}

}  // namespace
}  // namespace dw::test
