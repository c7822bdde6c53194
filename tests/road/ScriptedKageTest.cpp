// The Path to Kage as the player meets it (fixtures/scripts/kage.txt through the application object against the
// local server): from the event menu, a Kage followed, an essence battle won and reported and the battle screen shown
// again, its fourteen missions claimed, the advanced skill bought and the complete tree shown again; the server holds
// the path as complete, the skill as owned and the battle's essences as paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "platform/render/PangoText.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

// The shown texts below the object that are not plain ASCII, each with how many of its characters no installed
// font draws.
void wideTexts(const DisplayObject& object, const platform::PangoTextMeasurer& fonts,
               std::vector<std::pair<std::string, int>>& out) {
  if (!object.visible()) return;
  if (auto* field = dynamic_cast<const TextField*>(&object)) {
    const std::string& text = field->text();
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      out.emplace_back(text, fonts.missingGlyphs(text, field->runs()));
  }
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children()) wideTexts(*child, fonts, out);
}

TEST(ScriptedKage, AKageIsFollowedItsPathClaimedAndItsSkillBought) {
  std::vector<std::pair<std::string, int>> pickerMarks;
  auto run = playRoad("kage.txt",
                      { "kage-menu.png", "kage-plan.png", "kage-follow.png", "kage-tree.png", "kage-battle.png",
                        "kage-battle-won.png", "kage-battle-again.png", "kage-claimed.png", "kage-package.png",
                        "kage-bought.png", "kage-tree-complete.png", "village-after-kage.png" },
                      [&](const std::string& picture, RoadRun& run) {
                        if (picture == "kage-battle.png")
                          wideTexts(run.app->stage(), platform::PangoTextMeasurer(), pickerMarks);
                      });
  ASSERT_TRUE(run);
  // The essence battle's pickers mark each element with its ideograph, drawn by a font that has it, not as a box.
  EXPECT_GE(pickerMarks.size(), 4u);
  for (const auto& [text, missing] : pickerMarks) EXPECT_EQ(missing, 0) << text;
  auto state =
      replyTo(*run, "KageEvent.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["kage"], platform::Value(0));
  EXPECT_EQ((*state)["completed"], platform::Value(true));
  EXPECT_EQ((*state)["owns_advanced"], platform::Value(true));
  // 40 of the first essence and the battle's two, less the thirteen the path took and the five the skill took.
  EXPECT_EQ(ITEM_OF((*state)["owned"], 0), platform::Value(24));
  auto finishes = replyTo(*run, "DevServer.finishCalls", nullptr);
  ASSERT_TRUE(finishes);
  const platform::Value* won = nullptr;
  for (const platform::Value& call : (*finishes)["result"])
    if (call["call"] == platform::Value("KageEvent.finishBattle")) won = &call;
  ASSERT_TRUE(won) << "the won essence battle was reported";
  EXPECT_EQ((*won)["digestOk"], platform::Value(true));
  EXPECT_EQ((*won)["named"]["bossId"], platform::Value("ene_9101"));
  // Char id, enemy, code, damage and payload, joined as texts.
  const std::string code = platform::toString((*won)["named"]["code"]);
  EXPECT_EQ(platform::toString((*won)["digestInput"]).rfind("73201ene_9101" + code, 0), 0u);
  // The start the server accepted: the first Kage's only lineup, its stats text, the code the finish reported.
  auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const platform::Value* start = nullptr;
  for (const platform::Value& call : (*calls)["result"])
    if (call["call"] == platform::Value("KageEvent.startBattle")) start = &call;
  ASSERT_TRUE(start);
  EXPECT_EQ((*start)["answer"]["code"], platform::Value(code));
  EXPECT_EQ(platform::toString((*start)["digestInput"]).rfind("73201ene_9101id:ene_9101|hp:", 0), 0u);
  EXPECT_EQ(platform::toInt(ITEM_OF((*start)["args"], 6)), 0);
  EXPECT_GT(Character::hasSkill("skill_4001"), 0);
}

}  // namespace
}  // namespace dw::test
