// The village on its own art: the building buttons with their gates, the themed class, the host it leaves, and the
// daily claims against a scripted gateway.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "amf/amfConnect.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/GetReward.h"
#include "shell/Notices.h"
#include "support/FeedbackFixture.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "village/Village.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

// Each test opens the village through the shell's panel loader, clicks a named child of its art
// through the stage or calls a claim directly, then reads the outcome from shared state: the
// journal of made screens, the loader's children, the shell's kept screens or the Character
// fields. The village classes come from the real screen registry. Claims go to the scripted
// gateway, and their replies are checked only after the runtime has been advanced. Character
// fields are static, so a test sets those it depends on before calling open().
class VillageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    // The lambda outlives the loop, so it copies the name pointer; the string literal behind it
    // stays valid.
    for (const char* name : { "Panels.Village", "Panels.HalloweenVillage" })
      shell->setScreenClass(
          name, [name](main& m, const Value& arg) { return ScreenRegistry::instance().make(name, m, arg); });
    for (const char* name : { "Panels.TalentShop", "Panels.Encyclopedia", "Panels.PVE_Menu", "Popups.Scroll_Pet",
                              "Popups.Scroll_Senjutsu", "Popups.Scroll_Battle" })
      addScreen(name);
    // The connector captures this fixture, so it must not be used once the fixture is gone;
    // TearDown replaces it with an empty one.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // Yields null when the loaded panel is not a Village. HalloweenVillage passes the cast too,
  // which the theme test relies on.
  std::shared_ptr<Village> open() { return std::dynamic_pointer_cast<Village>(shell->loadPanel("Panels.Village")); }
  void clickPart(const std::shared_ptr<Village>& village, const std::string& name) {
    auto target = village->art()->getChildByPath(name);
    // A fatal assertion in a helper leaves only the helper, so the calling test carries on after a
    // missing part.
    ASSERT_TRUE(target) << name;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  // The runtime belongs to the base fixture, so it is already constructed when this member is.
  ScriptedGateway gateway { runtime };
};

// The rows sit on both sides of each gate. The co-op house looks at level alone: 19 with rank 9 is
// refused, 20 with rank 1 opens. The pet scroll needs level 20 and rank 3 together. The talent
// shop takes either level 41 or rank 4, and the senjutsu scroll either level 81 or rank 8.
TEST_F(VillageTest, GatedButtonsRefuseWithTheirNoticeOrOpenTheirScreen) {
  struct Case {
    const char* button;
    const char* level;
    const char* rank;
    std::string_view notice;  // empty: the screen opens
    const char* opens;
  } cases[] = {
    { "btn_Cooperative", "19", "9", Village::COOP_LOCK, "Panels.PVE_Menu" },
    { "btn_Cooperative", "20", "1", "", "Panels.PVE_Menu" },
    { "btn_Scroll_Pet", "20", "1", Village::PET_LOCK, "Popups.Scroll_Pet" },
    { "btn_Scroll_Pet", "19", "9", Village::PET_LOCK, "Popups.Scroll_Pet" },
    { "btn_Scroll_Pet", "20", "3", "", "Popups.Scroll_Pet" },
    { "btn_TalentShop", "40", "3", Village::TALENT_LOCK, "Panels.TalentShop" },
    { "btn_TalentShop", "40", "4", "", "Panels.TalentShop" },
    { "btn_TalentShop", "41", "1", "", "Panels.TalentShop" },
    { "btn_Scroll_Senjutsu", "80", "7", Village::SENJUTSU_LOCK, "Popups.Scroll_Senjutsu" },
    { "btn_Scroll_Senjutsu", "80", "8", "", "Popups.Scroll_Senjutsu" },
    { "btn_Scroll_Senjutsu", "81", "1", "", "Popups.Scroll_Senjutsu" },
    { "btn_Scroll_Battle", "1", "1", "", "Popups.Scroll_Battle" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at level " + c.level + " rank " + c.rank);
    // Panels, host and journal are emptied for each row; a screen made by an earlier row would
    // otherwise count as opened in this one.
    shell->removeAllLoadedPanels();
    shell->loader()->removeChildren();
    journal->made.clear();
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    auto village = open();
    ASSERT_TRUE(village);
    clickPart(village, c.button);
    // Searches the whole journal rather than its last entry, so the position of the screen among
    // others made does not matter. Refused rows use the same search to show that the screen was
    // never made.
    const bool opened = std::find(journal->made.begin(), journal->made.end(), c.opens) != journal->made.end();
    if (c.notice.empty()) {
      EXPECT_TRUE(opened);
      EXPECT_TRUE(notices().empty());
    } else {
      EXPECT_FALSE(opened);
      EXPECT_EQ(notices(), (std::vector<std::string> { std::string(c.notice) }));
    }
    // Walks a copy of the child list, because removing a child changes the list being read.
    for (const auto& child : std::vector(shell->loader()->children()))
      if (dynamic_cast<GetNotice*>(child.get())) child->removeFromParent();
  }
}

TEST_F(VillageTest, TheCoopMenuIsKeptAndTheEncyclopediaHidesTheVillageAndTheHud) {
  // Level 20 is the lowest that opens the co-op house, whatever the rank.
  Character::character_lvl = "20";
  auto village = open();
  // The HUD has to be loaded before the encyclopedia click, so that there is one to hide.
  shell->loadPanel("Panels.HUD");
  clickPart(village, "btn_Cooperative");
  ASSERT_TRUE(shell->pveMenu);
  EXPECT_EQ(screen(shell->pveMenu)->className, "Panels.PVE_Menu");
  clickPart(village, "btn_Encyclopedia");
  EXPECT_FALSE(village->visible());
  // The HUD is hidden, not dropped: the shell still returns it as a kept screen.
  EXPECT_FALSE(shell->keptScreen("Panels.HUD")->visible());
}

TEST_F(VillageTest, TheExternalButtonsOpenTheirScreenAndTheSkyVillageNeedsItsWord) {
  auto village = open();
  clickPart(village, "btn_MissionRoom");
  EXPECT_EQ(shell->extSwfPanel, "MissionRoom");
  EXPECT_EQ(shell->extSwfName, "MissionRoom");
  auto sky = village->art()->getChildByPath("btn_Village2");
  EXPECT_FALSE(sky->visible());
  // A hidden building takes no click: the player's click where it would stand opens nothing.
  EXPECT_FALSE(dw::test::clickOnStage(*sky));
  stage->handleMouseDown(1690, 258);
  stage->handleMouseUp(1690, 258);
  // The value is still the one left by the mission room click, which shows that neither attempt on
  // the hidden building replaced it.
  EXPECT_EQ(shell->extSwfPanel, "MissionRoom");

  shell->removeAllLoadedPanels();
  // Despite the field's name, listing "sky-village" here makes the building visible. It stands
  // second in the list, so the word is found among others.
  Character::hide_event = { "world-chat", "sky-village" };
  village = open();
  ASSERT_TRUE(village->art()->getChildByPath("btn_Village2")->visible());
  clickPart(village, "btn_Village2");
  EXPECT_EQ(shell->extSwfPanel, "Village2");
  EXPECT_EQ(shell->extSwfName, "village2");
}

TEST_F(VillageTest, TheThemePicksTheClassAndTheVillageStartsOnAnEmptyHost) {
  struct Case {
    const char* theme;
    bool halloween;
  } cases[] = { { "", false }, { "halloween", true }, { "winter", false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    shell->removeAllLoadedPanels();
    // Another panel goes on the host first, so finding the village alone there afterwards shows
    // that opening it cleared the host.
    addScreen("Panels.Shop");
    shell->loadPanel("Panels.Shop");
    Character::village_theme = c.theme;
    auto village = open();
    ASSERT_TRUE(village);
    EXPECT_EQ(dynamic_cast<HalloweenVillage*>(village.get()) != nullptr, c.halloween);
    EXPECT_EQ(hostNames(), (std::vector<std::string> { "Panels.Village" }));
    // The themed class is kept under the plain village name as well, so lookups need not know the
    // theme.
    EXPECT_EQ(shell->keptScreen("Panels.Village"), village);
  }
}

TEST_F(VillageTest, SeasonNumbersShowAndOnlyTheBuildingsTakeThePointer) {
  // One season number is set as an integer and the other as text; both must end up as text in
  // their fields.
  Character::clan_season_number = 12;
  Character::crew_season_number = "7";
  auto village = open();
  auto text = [&](const char* name) {
    return std::dynamic_pointer_cast<platform::display::TextField>(village->art()->getChildByPath(name))->text();
  };
  EXPECT_EQ(text("seasonTxt"), "12");
  EXPECT_EQ(text("seasonCrewTxt"), "7");
  EXPECT_EQ(text("seasonSwTxt"), "");
  EXPECT_FALSE(village->art()->getChildByPath("seasonTxt")->mouseEnabled());
  EXPECT_TRUE(village->art()->getChildByPath("btn_MissionRoom")->mouseEnabled());
  // A click on the sky lands on no building.
  for (const auto& child : village->art()->children())
    if (child->name().rfind("btn_", 0) != 0 && child->name() != "clanBtn" && child->name() != "btnCrew") {
      // Reached only by children that are not buildings. Two buildings, clanBtn and btnCrew, lack
      // the "btn_" prefix and are exempted by name.
      EXPECT_FALSE(child->mouseEnabled()) << child->name();
    }
}

// Without a result text the key is left out altogether, rather than being present with a null
// value.
Value claimReply(int status, Value reward, const char* result = nullptr) {
  Value reply { { "status", status }, { "reward", std::move(reward) } };
  if (result) reply["result"] = result;
  return reply;
}

// Only status 1 pays: "gold_500" takes 1000 to 1500 and brings up the reward popup. Status 2
// carries the same reward yet leaves the gold at 1000, and status 0 arrives with no reward at all.
TEST_F(VillageTest, DailyClaimsAddTheirRewardOrShowTheServersText) {
  struct Case {
    Value reply;
    bool popup;
    int goldAfter;
  } cases[] = {
    { claimReply(1, Value::array({ "gold_500" })), true, 1500 },
    { claimReply(2, Value::array({ "gold_500" }), "Already claimed"), false, 1000 },
    { Value { { "status", 0 } }, false, 1000 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    Character::character_gold = "1000";
    std::vector<Value> sent;
    // The handler holds a reference to this pass's vector, so it is registered anew on every pass;
    // the reply is copied into it.
    gateway.answer("HalloweenEvent2024.easterEgg", [&sent, reply = c.reply](const ScriptedGateway::Call& call) {
      sent.push_back(call.parametersValue());
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply, {} });
    });
    shell->removeAllLoadedPanels();
    auto village = open();
    village->easterEggDaily();
    // The reply is handled while the runtime advances, so the checks on gold and popup must come
    // after this.
    runtime.advance(50);
    ASSERT_EQ(sent.size(), 1u);
    // The outer array is the argument list; its single argument is itself an array of the
    // character id and session key from SetUp.
    EXPECT_EQ(sent[0], Value::array({ Value::array({ 70001, "session-1" }) }));
    EXPECT_EQ(platform::parseInt(Character::character_gold.get()), c.goldAfter);
    bool popup = false;
    for (const auto& child : shell->loader()->children()) popup = popup || dynamic_cast<GetReward*>(child.get());
    EXPECT_EQ(popup, c.popup);
  }
}

// The reply is a refusal with status 2, yet it still marks the claim as made, so the second call
// sends nothing and the count stays at 1.
TEST_F(VillageTest, TheRamadhanClaimIsSentOnceAfterAnyReply) {
  int calls = 0;
  gateway.answer("RamadhanEvent2025.getDailyReward", [&calls](const ScriptedGateway::Call&) {
    ++calls;
    return std::optional(ScriptedGateway::Answer {
        ScriptedGateway::Answer::Kind::Result, claimReply(2, nullptr, "Come back tomorrow"), {} });
  });
  auto village = open();
  village->ramadhanDaily();
  runtime.advance(50);
  EXPECT_TRUE(village->ramadhanClaimed());
  village->ramadhanDaily();
  // Gives a second request time to reach the gateway, so that the count would show it.
  runtime.advance(50);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dw::test
