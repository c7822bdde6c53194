// The anniversary's bath house on its generated movie against a scripted gateway: the bonus countdown on the
// virtual clock, the ninja and pet claims with the reply rule, and the pet list's pages and choice.
#include <gtest/gtest.h>

#include "EventScreenFixture.h"
#include "events/AnniversarySento.h"
#include "shell/ErrorManager.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Each test opens the bath house with a scripted opening reply, then presses clips and answers the
// pending request by its service name, checking both the screen and the state the object holds.
// The opening reply decides which claims show and whether a countdown runs, so build comes before
// any press, and the pet list can be opened only after the pet panel. Generated pets follow their
// index: number k has id 9001 + k, the name "Pet k+1" and level 10 + k, so Pet 5 is id 9005 at
// level 14.
Value pets(int n) {
  // An explicit array, so that a count of 0 sends an empty list.
  Value list = Value::array();
  for (int k = 0; k < n; ++k)
    list.push_back({ { "pet_id", 9001 + k },
                     { "pet_name", "Pet " + std::to_string(k + 1) },
                     { "pet_level", 10 + k },
                     { "pet_xp", 100 * k },
                     { "pet_swf", "pet_1" } });
  return { { "status", 1 }, { "pets", list } };
}

// Holds the one screen under test and the helpers that open it, open its pet list and count error
// screens.
class AnniversarySentoTest : public EventScreenFixture {
 protected:
  void TearDown() override {
    if (sento) sento->destroy();
    EventScreenFixture::TearDown();
  }
  void build(const Value& reply) {
    // A test may build several times; the earlier screen goes first, so that two never stand in
    // the shell together.
    if (sento) sento->destroy();
    sento = open<AnniversarySento>("AnniversarySento");
    ASSERT_TRUE(answerPending("AnniversaryEvent2026.getSento", reply));
  }
  // The list opens from the pet's place: its "Pick a pet" button, or the chosen pet's slot once that hides it.
  void openList(const Value& reply) {
    press(visible("patpat.panel.petcar") ? "patpat.panel.petcar" : "patpat.panel.iconMc_0");
    ASSERT_TRUE(answerPending("PetService.executeService", reply));
  }
  // Counts the shell's children that are error screens. Tests that may already have one compare a
  // count from before the step with one after it.
  size_t errorScreens() const {
    size_t n = 0;
    for (const auto& child : shell->children()) n += std::dynamic_pointer_cast<ErrorManager>(child) != nullptr;
    return n;
  }
  std::string timeLeft() const { return text("popupRewardList.panel.timeTxt"); }

  std::shared_ptr<AnniversarySento> sento;
};

TEST_F(AnniversarySentoTest, TheBonusCountsDownInTenSecondSteps) {
  // Days, hours and minutes, with leftover seconds dropped: 90061 is 86400 + 3600 + 60 + 1 and
  // reads 1:1:1, while 115 is one whole minute.
  const std::pair<int64_t, const char*> texts[] = {
    { 0, "0:0:0" }, { 125, "0:0:2" }, { 115, "0:0:1" }, { 3600, "0:1:0" }, { 90061, "1:1:1" }
  };
  for (const auto& [seconds, shown] : texts) EXPECT_EQ(AnniversarySento::timeText(seconds), shown) << seconds;

  build({ { "status", 1 }, { "ninja", 1 }, { "pet", 0 }, { "timestamp", 125 } });
  press("manBtn");
  EXPECT_EQ(text("popupRewardList.panel.titleTxt"), "Ninja Sento");
  EXPECT_EQ(timeLeft(), "0:0:2");
  EXPECT_FALSE(visible("popupRewardList.panel.combine_btn_mc")) << "the bath is taken";
  // The reply came 120 ms ago: its tick is due 10000 ms after it.
  step(9860);
  EXPECT_EQ(timeLeft(), "0:0:2");
  // Completes the 10000 ms, and the tick draws 125 - 10 = 115.
  step(20);
  EXPECT_EQ(timeLeft(), "0:0:1") << "115 seconds";
  // Twelve more ticks. The time is held at 0 where a plain subtraction from 5 would give -5.
  step(120000);
  EXPECT_EQ(timeLeft(), "0:0:0");
  EXPECT_EQ(sento->baths()->secondsLeft, 0) << "it stays at 0";

  // Without a time no countdown runs.
  build({ { "status", 1 }, { "ninja", 0 }, { "pet", 0 } });
  press("manBtn");
  EXPECT_EQ(timeLeft(), "");
  EXPECT_TRUE(visible("popupRewardList.panel.combine_btn_mc"));
}

TEST_F(AnniversarySentoTest, ANinjaClaimRestartsTheCountdownFromTheServersFigure) {
  // 600 seconds give the ten minutes read below.
  build({ { "status", 1 }, { "ninja", 0 }, { "pet", 0 }, { "timestamp", 600 } });
  press("manBtn");
  EXPECT_EQ(timeLeft(), "0:0:10");
  // One refused claim: the reply, how many error screens it adds, and the toast it shows, where
  // null skips the toast check.
  struct Case {
    Value reply;
    size_t errors;
    const char* message;
  };
  // The error screen last (at the end of the test): it lies over everything and leads only back to the login.
  const Case refused[] = {
    { { { "status", 2 }, { "result", "Come back tomorrow." } }, 0, "Come back tomorrow." },
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.reply.dump());
    const size_t before = errorScreens();
    press("popupRewardList.panel.combine_btn_mc");
    ASSERT_TRUE(answerPending("AnniversaryEvent2026.claimNinjaSento", c.reply));
    EXPECT_EQ(errorScreens() - before, c.errors);
    if (c.message) { EXPECT_EQ(LAST_OF(toasts()), c.message); }
    // A refusal leaves the claim on offer, which the next round and the successful claim below
    // rely on.
    EXPECT_TRUE(visible("popupRewardList.panel.combine_btn_mc"));
    EXPECT_EQ(Character::account_tokens.get(), 500) << "the screen deducts nothing";
  }
  // Moves to the middle of the old countdown's interval, so its tick and the new countdown's fall
  // at different times.
  step(5000);
  press("popupRewardList.panel.combine_btn_mc");
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.claimNinjaSento"), Value::array({ 70401, "session-1" }));
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.claimNinjaSento", Value { { "status", 1 }, { "remaining", 3600 } }));
  EXPECT_EQ(LAST_OF(toasts()), "Double XP & Gold Claimed for 1 Hour");
  EXPECT_FALSE(visible("popupRewardList.panel.combine_btn_mc"));
  EXPECT_EQ(timeLeft(), "0:1:0");
  // One tick pending: the old countdown's tick (due in 5 s) no longer draws.
  step(5000);
  // Had the old tick drawn, 3590 seconds would already read 0:0:59.
  EXPECT_EQ(timeLeft(), "0:1:0");
  // The held figure runs one step ahead of the text: 3600 was drawn and 3590 kept. The next tick
  // draws 3590 and keeps 3580.
  EXPECT_EQ(sento->baths()->secondsLeft, 3590);
  step(5000);
  EXPECT_EQ(sento->baths()->secondsLeft, 3580);
  EXPECT_EQ(timeLeft(), "0:0:59") << "3590 seconds: 59 minutes";

  // A fresh screen without a timestamp, so the error case starts with its claim on offer and no
  // countdown.
  build({ { "status", 1 }, { "ninja", 0 }, { "pet", 0 } });
  press("manBtn");
  const size_t before = errorScreens();
  press("popupRewardList.panel.combine_btn_mc");
  // Status 0 brings up the error screen, where status 2 above gave only a toast.
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.claimNinjaSento", Value { { "status", 0 }, { "error", 123 } }));
  EXPECT_EQ(errorScreens() - before, 1u) << "the error screen";
  EXPECT_TRUE(visible("popupRewardList.panel.combine_btn_mc"));
  EXPECT_EQ(Character::account_tokens.get(), 500) << "the screen deducts nothing";
}

TEST_F(AnniversarySentoTest, AFailedOpeningStillLeavesAWorkingScreen) {
  build({ { "status", 0 } });
  EXPECT_EQ(errorScreens(), 1u);
  // A failed opening holds no bath state at all, which differs from holding two untaken baths.
  EXPECT_EQ(sento->baths(), std::nullopt);
  EXPECT_FALSE(sento->destroyed());
  // The error screen lies over the screen: the player's click meets it, and the way on is its refresh.
  EXPECT_FALSE(clickOnStage(at("manBtn")));
  EXPECT_FALSE(visible("popupRewardList"));
}

TEST_F(AnniversarySentoTest, ThePetListPagesFourAndAChoiceLastsUntilAPageIsDrawn) {
  build({ { "status", 1 }, { "ninja", 0 }, { "pet", 0 } });
  press("petBtn");
  EXPECT_EQ(text("patpat.panel.xpTxt"), "");
  press("patpat.panel.combine_btn_mc");
  EXPECT_EQ(LAST_OF(notices()), "Please select pet first.");
  // The missing choice is caught on the screen, before any request is made.
  EXPECT_EQ(callsOf("AnniversaryEvent2026.claimPetSento"), 0u);
  // The notice is closed before the panel is used again.
  closeNotice();

  // Four pets fill a page and the total never falls below one: 0 and 4 pets give one page, 5 give
  // two.
  const std::pair<int, const char*> lists[] = { { 0, "1/1" }, { 4, "1/1" }, { 5, "1/2" } };
  for (const auto& [n, page] : lists) {
    SCOPED_TRACE(n);
    openList(pets(n));
    // The pet service takes a method name and a nested argument list, unlike the event calls with
    // their flat list.
    EXPECT_EQ(lastArgs("PetService.executeService"), Value::array({ "getPets", Value::array({ 70401, "session-1" }) }));
    EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pageTxt"), page);
    press("patpat.panel.popupSelectPet.panel.btnClose");
  }
  openList(pets(5));
  press("patpat.panel.popupSelectPet.panel.btnNextPage");
  EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pageTxt"), "2/2");
  // The second page holds only index 4, in frame 0; frames without a pet are hidden.
  EXPECT_TRUE(visible("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame0"));
  EXPECT_FALSE(visible("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame1"));
  EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame0.pet_name"), "Pet 5");
  press("patpat.panel.popupSelectPet.panel.btnNextPage");
  EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pageTxt"), "2/2") << "no page past the last";
  press("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame0");
  // The id comes from the page and the frame together: (2 - 1) * 4 + 0 is index 4, hence 9005.
  EXPECT_EQ(sento->chosen()->id, 9005);
  EXPECT_TRUE(visible("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame0.thistxt"));
  press("patpat.panel.popupSelectPet.panel.btnPrevPage");
  EXPECT_EQ(sento->chosen(), std::nullopt) << "turning the page clears the choice";
  // Frame 1 on the first page is index 1, so Pet 2 at level 11.
  EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame1.pet_name"), "Pet 2");
  EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame1.current_lvl"), "11");
  press("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame1");
  press("patpat.panel.popupSelectPet.panel.btnConfirm");
  EXPECT_FALSE(visible("patpat.panel.popupSelectPet"));
  EXPECT_EQ(sento->chosen()->name, "Pet 2") << "the choice stays once the list is closed";
  EXPECT_EQ(sento->page(), 1);
  // With a pet chosen the pick button is gone, so openList goes through the pet's slot from here
  // on.
  EXPECT_FALSE(visible("patpat.panel.petcar"));

  // A list that cannot be used keeps the one held.
  openList({ { "status", 1 }, { "pets", Value::array({ { { "pet_id", "x" } } }) } });
  EXPECT_EQ(text("patpat.panel.popupSelectPet.panel.pageTxt"), "1/2");
  // Chosen again, because opening the list draws a page and so clears the choice.
  press("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame1");
  // Closing without the confirm button keeps the choice too, as the id 9002 in the claim shows.
  press("patpat.panel.popupSelectPet.panel.btnClose");

  press("patpat.panel.combine_btn_mc");
  EXPECT_EQ(lastArgs("AnniversaryEvent2026.claimPetSento"), Value::array({ 70401, "session-1", 9002 }));
  ASSERT_TRUE(answerPending("AnniversaryEvent2026.claimPetSento", Value { { "status", 1 }, { "gained_xp", 500 } }));
  // The amount comes from the reply and the name from the chosen pet.
  EXPECT_EQ(LAST_OF(toasts()), "500 Pet 2 Pet XP Claimed");
  EXPECT_TRUE(rewardPopup());
  EXPECT_TRUE(visible("patpat.panel.combine_btn_mc")) << "another claim is the server's to refuse";
}

TEST_F(AnniversarySentoTest, TakenBathsHideTheirClaims) {
  // The flags after each reply say whether the ninja claim and the pet claim are visible, in that
  // order. In the last case the unreadable ninja figure discards the whole reply, so the pet claim
  // shows although its own figure says taken.
  const std::pair<Value, std::pair<bool, bool>> cases[] = {
    { { { "status", 1 }, { "ninja", 1 }, { "pet", 0 } }, { false, true } },
    { { { "status", 1 }, { "ninja", 0 }, { "pet", 1 } }, { true, false } },
    { { { "status", 1 }, { "ninja", "x" }, { "pet", 1 } }, { true, true } },  // a bad figure: nothing is held
  };
  for (const auto& [reply, claims] : cases) {
    SCOPED_TRACE(reply.dump());
    build(reply);
    press("manBtn");
    EXPECT_EQ(visible("popupRewardList.panel.combine_btn_mc"), claims.first);
    // Each panel is closed before the other one is opened.
    press("popupRewardList.panel.btnClose");
    press("petBtn");
    EXPECT_EQ(visible("patpat.panel.combine_btn_mc"), claims.second);
    press("patpat.panel.btnClose");
    // No pet is chosen in these cases, so the pick button is still there after the panel closes.
    EXPECT_TRUE(visible("patpat.panel.petcar"));
  }
}

}  // namespace
}  // namespace dw::test
