// The Fortune Festival as the player meets it (fixtures/scripts/fortune-festival.txt through the application object
// against the local server): from the event menu, the hub's training, spending track, lucky draw, slot screen and
// boss battle, each as the server received it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "EventPayOnRoad.h"
#include "FigureOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "app/ScriptPlayer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Each icon of the slot help's gear cards that draws outside its card: the card's number, then the icon's.
std::vector<std::pair<int, int>> iconsOffTheirCards(const platform::display::Stage& stage) {
  std::vector<std::pair<int, int>> off;
  auto sheet = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
      app::ScriptPlayer::findPart(stage, "helpMC"));
  if (!sheet) return { { -1, -1 } };
  int cardNumber = 0;
  for (const auto& child : sheet->children()) {
    auto card = std::dynamic_pointer_cast<platform::display::Sprite>(child);
    if (!card || card->numChildren() == 0) continue;
    const auto frame = card->concatenatedMatrix().transformRect(card->ownBounds(false));
    int iconNumber = 0;
    for (const auto& part : card->children()) {
      if (!std::dynamic_pointer_cast<platform::display::MovieClip>(part)) continue;
      const auto drawn = drawnOnStage(part.get());
      if (drawn && (drawn->x < frame.x - 1 || drawn->y < frame.y - 1 || drawn->right() > frame.right() + 1 ||
                    drawn->bottom() > frame.bottom() + 1))
        off.emplace_back(cardNumber, iconNumber);
      ++iconNumber;
    }
    ++cardNumber;
  }
  return off;
}

TEST(ScriptedFortuneFestival, TheHubsTrainingSpendingDrawSlotsAndBossBattle) {
  std::vector<std::pair<int, int>> offCards { { -2, -2 } };
  PayOnRoad pay(eventPay("fortune-festival.txt"));
  auto run = playRoad(
      "fortune-festival.txt",
      { "fortune-hub.png", "fortune-training.png", "fortune-spending.png", "fortune-draw.png", "fortune-draw-prize.png",
        "fortune-slots.png", "fortune-slots-won.png", "fortune-slots-help.png", "fortune-boss.png",
        "fortune-milestones.png", "fortune-battle.png", "fortune-won.png", "village-after-fortune.png" },
      [&](const std::string& picture, RoadRun& run) {
        if (picture == "fortune-slots-help.png") offCards = iconsOffTheirCards(run.app->stage());
        pay.at(picture, run);
      });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  // The help sheet's gear icons, fitted to the art's icons, each inside its card.
  EXPECT_EQ(offCards, (std::vector<std::pair<int, int>> {})) << "(card, icon) drawn outside the card";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  std::map<std::string, std::vector<Value>> byName;
  for (const Value& c : (*calls)["result"]) byName[c["call"].get<std::string>()].push_back(c);
  ASSERT_EQ(byName["FortuneFestivalEvent.buySkill"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.buySkill"][0]["answer"]["skill"], "skill_9");
  ASSERT_EQ(byName["FortuneFestivalEvent.claimSpendingRewards"].size(), 1u);
  EXPECT_EQ(ITEM_OF(byName["FortuneFestivalEvent.claimSpendingRewards"][0]["args"], 2), 100)
      << "the tier's requirement";
  EXPECT_EQ(byName["FortuneFestivalEvent.claimSpendingRewards"][0]["answer"]["status"], 1);
  ASSERT_EQ(byName["FortuneFestivalEvent.getGachaRewards"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.getGachaRewards"][0]["answer"]["status"], 1);
  ASSERT_EQ(byName["FortuneFestivalEvent.spinSlot"].size(), 1u);
  EXPECT_EQ(ITEM_OF(byName["FortuneFestivalEvent.spinSlot"][0]["answer"]["wins"], 0)["symbol"], 4);
  ASSERT_EQ(byName["FortuneFestivalEvent.startBattle"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.startBattle"][0]["answer"]["status"], 1) << "the kit's digest held";
  ASSERT_EQ(byName["FortuneFestivalEvent.finishBattle"].size(), 1u);
  EXPECT_EQ(byName["FortuneFestivalEvent.finishBattle"][0]["answer"]["status"], 1);
  EXPECT_GT(Character::hasSkill("skill_9"), 0);
  EXPECT_FALSE(Character::is_fortune_event);
}

}  // namespace
}  // namespace dw::test
