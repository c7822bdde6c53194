// The mailbox on its own art against a scripted gateway: the pages of the list, the view of each kind of mail with
// its action and reward slots, the claims and their answers, delete and accept, claim all and delete all behind
// their confirmation, and body links.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "platform/browser/Browser.h"
#include "platform/display/DisplayObject.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Confirmation.h"
#include "shell/ErrorManager.h"
#include "shell/FeedbackServices.h"
#include "shell/GetReward.h"
#include "shell/Messages.h"
#include "shell/Notices.h"
#include "support/CountingHud.h"
#include "support/FeedbackFixture.h"
#include "support/GatewayScreenFixture.h"
#include "support/ListReads.h"
#include "support/StageClick.h"
#include "village/Mailbox.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextEvent;
using platform::display::TextField;

// Builds one mail record as the server would send it. The title, sender and body carry the id, so
// a test can tell which mail a row or the view shows. The day comes from id % 28 + 1 and so stays
// within 1 to 28 for ids from 0 up: id 40 gives 12 + 1 = 13.
Value mail(int id, int type, const std::string& rewards = "", int claimed = 0, int viewed = 0) {
  return { { "mail_id", id },
           { "mail_type", type },
           { "mail_title", "Title " + std::to_string(id) },
           { "mail_sender", "Sender " + std::to_string(id) },
           { "sent_date", "2026-12-" + std::to_string(id % 28 + 1) },
           { "mail_body", "Body " + std::to_string(id) },
           { "mail_rewards", rewards },
           { "mail_claimed", claimed },
           { "mail_viewed", viewed } };
}
// Ids run from 1 to n, each mail of kind 1, unread and without rewards. An n of 0 gives an empty
// array rather than null.
Value listOf(int n) {
  Value list = Value::array();
  for (int i = 1; i <= n; ++i) list.push_back(mail(i, 1));
  return list;
}

// Shared ground of the mailbox tests. Each test opens a Mailbox on the shell's loader, presses its
// parts through the stage, moves the clock so that scripted replies arrive, and then reads the
// calls sent, the record in Character and the feedback on the shell. Calls are counted from m_mark
// on, so one test can run several cases over the same gateway.
class MailboxTest : public GatewayScreenTest {
 protected:
  void SetUp() override {
    GatewayScreenTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function. Without this check the
    // lines below would go on with a shell or stage that may not have been set up.
    if (HasFatalFailure()) return;
    // These values are the starting point of the sums and argument lists below: a claim of 5000
    // gold must end at 6000, and a call must carry 70001 and "session-1".
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_gold = "1000";
    Character::account_tokens = 5;
    stage->addChild(shell);
    hud = std::make_shared<CountingHud>();
    // The HUD as the shell shows it: the record redraws it at each write of a balance.
    shell->HUD = hud;
    Character::hud = hud;
    browser = std::make_shared<platform::RecordingBrowser>();
    // Links opened by the mailbox land in this recorder, where the test can read them, and no real
    // browser starts.
    platform::Browser::setCurrent(browser);
  }
  void TearDown() override {
    // The browser and the HUD are held in static members that outlive the test, so they are
    // dropped here before the base takes the rest down. The next test would otherwise begin with
    // this one's objects.
    platform::Browser::setCurrent(nullptr);
    shell->HUD = nullptr;
    Character::hud.reset();
    GatewayScreenTest::TearDown();
  }

  // Answers each later getMails with the list.
  void answerList(Value list) {
    // The script is keyed by the service alone, so an openMail or other sub-command sent meanwhile
    // receives this same body with status 1.
    gateway.answerWith("MailService.executeService", { { "status", 1 }, { "mails", list } });
  }
  // Opens a mailbox the way a player finds it, with its first list already in. The reply must be
  // scripted before the mailbox is made, because opening it sends getMails at once; the 50 ms then
  // let the reply arrive.
  std::shared_ptr<Mailbox> open(Value list) {
    answerList(std::move(list));
    auto box = std::make_shared<Mailbox>(*shell);
    shell->loader()->addChild(box);
    runtime.advance(50);
    return box;
  }
  // Answers the next calls by sub-command: the list for getMails, the reply for the named one, {status 1} others.
  void script(const std::string& command, Value reply, Value list) {
    // The handler runs on later calls, after this function has returned, so it keeps its own
    // copies of the command, the reply and the list.
    gateway.answer("MailService.executeService",
                   [command, reply, list](const ScriptedGateway::Call& call) -> std::optional<ScriptedGateway::Answer> {
                     const std::string sub = subCommandOf(call);
                     ScriptedGateway::Answer a;
                     // The named command is tested first, so a script for "getMails" itself would
                     // give the reply and not the list.
                     if (sub == command)
                       a.body = reply;
                     else if (sub == "getMails")
                       a.body = { { "status", 1 }, { "mails", list } };
                     else
                       a.body = { { "status", 1 } };
                     return a;
                   });
  }
  // Leaves every later call unanswered.
  void hold() {
    // An empty optional means that no answer comes. The request stays out, which is how the tests
    // look at the mailbox while it waits.
    gateway.answer("MailService.executeService",
                   [](const ScriptedGateway::Call&) -> std::optional<ScriptedGateway::Answer> { return std::nullopt; });
  }
  // Calls before this point no longer count; notices and error screens shown so far go.
  void mark() {
    // The mark is an index into the gateway's list of calls. Nothing is erased there;
    // subCommands() simply starts reading at this position.
    m_mark = gateway.callCount();
    clearFeedback(*shell);
  }
  // Walks the whole tree below the holder. A notice or error screen is taken off as one piece, and
  // any other container is searched in turn.
  static void clearFeedback(DisplayObjectContainer& holder) {
    // Matches are gathered first and removed after the loop, since removing a child while its
    // parent's list is being walked would change that list under the iterator.
    std::vector<std::shared_ptr<DisplayObject>> gone;
    for (const auto& child : holder.children()) {
      if (std::dynamic_pointer_cast<ErrorManager>(child) || std::dynamic_pointer_cast<GetNotice>(child))
        gone.push_back(child);
      else if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
        clearFeedback(*inner);
    }
    for (const auto& child : gone) child->removeFromParent();
  }
  // The call's one parameter is [sub-command, its own arguments].
  static std::string subCommandOf(const ScriptedGateway::Call& call) {
    // For parameters of [["openMail", [70001, "session-1", 40]]] the first step gives the inner
    // pair and the second gives "openMail".
    return platform::toString(platform::at(platform::at(call.parametersValue(), size_t { 0 }), size_t { 0 }));
  }
  // The sub-commands sent since the last mark, in the order of sending. Calls to other services
  // are passed over.
  std::vector<std::string> subCommands() const {
    std::vector<std::string> out;
    for (size_t i = m_mark; i < gateway.calls().size(); ++i)
      if (gateway.calls()[i]->command == Mailbox::SERVICE) out.push_back(subCommandOf(*gateway.calls()[i]));
    return out;
  }
  size_t count(const std::string& sub) const {
    size_t n = 0;
    // The comparison yields 1 or 0, so the sum is the number of matches.
    for (const std::string& s : subCommands()) n += s == sub;
    return n;
  }
  // Searches from the newest call backwards and takes the second element of the pair, the
  // arguments. It doesn't look at the mark, so after a mark() with no new call it still gives the
  // arguments of an older one. With no mailbox call at all it gives null.
  Value lastArgs() const {
    for (auto it = gateway.calls().rbegin(); it != gateway.calls().rend(); ++it)
      if ((*it)->command == Mailbox::SERVICE)
        return platform::at(platform::at((*it)->parametersValue(), size_t { 0 }), size_t { 1 });
    return nullptr;
  }

  // A missing field gives a text that names its path. The comparison then fails with a readable
  // message instead of a null access.
  static std::string text(const DisplayObjectContainer& holder, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(holder.getChildByPath(path));
    return field ? field->text() : "<missing " + path + ">";
  }
  // Presses by way of the stage, so the press counts only if the target really receives it;
  // something lying over it makes the expectation fail. The fatal assertion leaves only this
  // helper, and the calling test runs on.
  static void click(const std::shared_ptr<DisplayObject>& target) {
    ASSERT_TRUE(target);
    EXPECT_TRUE(dw::test::clickOnStage(*target));
  }
  // A page with fewer mails hides its spare rows but keeps them in the art, so the rows are picked
  // by visibility and not by presence.
  std::vector<std::string> visibleTitles(const Mailbox& box) {
    std::vector<std::string> out;
    for (int r = 0; r < Mailbox::ROWS; ++r) {
      auto row = box.part<DisplayObjectContainer>("listMc.mail_" + std::to_string(r));
      if (row->visible()) out.push_back(text(*row, "titleTxt"));
    }
    return out;
  }
  std::string pageText(const Mailbox& box) { return box.part<TextField>("listMc.txt_page")->text(); }
  std::shared_ptr<MovieClip> action(const Mailbox& box) { return box.part<MovieClip>("contentMc.actionHolder"); }
  std::shared_ptr<DisplayObjectContainer> slot(const Mailbox& box, int s) {
    return action(box)->getChild<DisplayObjectContainer>("rewardIcon_" + std::to_string(s));
  }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  // Moves the clock 500 ms before reading, which also lets pending replies and timers run. Checks
  // that depend on the moment before belong ahead of this call. Texts come in child order, so a
  // test takes the latest one with back().
  std::vector<std::string> toasts() {
    runtime.advance(500);
    std::vector<std::string> out;
    for (const auto& child : shell->loader()->children())
      if (auto* toast = dynamic_cast<Messages*>(child.get()))
        out.push_back(toast->art()->getChild<TextField>("msgTxt")->text());
    return out;
  }
  size_t errorScreens() const {
    // The error screens stand on the shell.
    size_t n = 0;
    for (const auto& child : shell->children()) n += std::dynamic_pointer_cast<ErrorManager>(child) != nullptr;
    return n;
  }
  // Reward popups stand on the loader, beside the mailbox, and not on the shell itself as the
  // error screens do.
  size_t rewardPopups() const {
    size_t n = 0;
    for (const auto& child : shell->loader()->children()) n += std::dynamic_pointer_cast<GetReward>(child) != nullptr;
    return n;
  }
  // Gives false as well when the shell has no feedback object yet.
  bool overlayUp() const { return shell->feedback && shell->feedback->loadingOverlay(); }
  // Both halves are tested because the view and the list share the screen: one shown without the
  // other hidden does not count as being in the view.
  bool inView(const Mailbox& box) { return box.part("contentMc")->visible() && !box.part("listMc")->visible(); }

  std::shared_ptr<CountingHud> hud;
  std::shared_ptr<platform::RecordingBrowser> browser;
  size_t m_mark { 0 };
};

// Nine mails at four a page make three pages, and the last holds only mail 9.
TEST_F(MailboxTest, OpeningFetchesTheListAndPagesFourMailsAPage) {
  auto box = open(listOf(9));
  ASSERT_EQ(subCommands(), std::vector<std::string>({ "getMails" }));
  EXPECT_EQ(lastArgs(), Value::array({ 70001, "session-1" }));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(pageText(*box), "1/3");
  EXPECT_EQ(visibleTitles(*box), std::vector<std::string>({ "Title 1", "Title 2", "Title 3", "Title 4" }));

  click(box->part("listMc.btn_next"));
  click(box->part("listMc.btn_next"));
  EXPECT_EQ(pageText(*box), "3/3");
  EXPECT_EQ(visibleTitles(*box), std::vector<std::string>({ "Title 9" }));
  // A press on next at the last page is still taken by the button, but the page stays at 3 and
  // does not wrap to 1.
  click(box->part("listMc.btn_next"));
  EXPECT_EQ(box->page(), 3);
  click(box->part("listMc.btn_prev"));
  EXPECT_EQ(pageText(*box), "2/3");
  EXPECT_EQ(visibleTitles(*box), std::vector<std::string>({ "Title 5", "Title 6", "Title 7", "Title 8" }));
}

TEST_F(MailboxTest, NewMarksFollowTheServerAndAnEmptyListHidesEveryRow) {
  // The two mails differ only in their viewed value, so the mark shown on the first row and hidden
  // on the second can come from nothing else.
  Value list = Value::array({ mail(1, 1, "", 0, 0), mail(2, 1, "", 0, 1) });
  auto box = open(list);
  auto row0 = box->part<DisplayObjectContainer>("listMc.mail_0");
  auto row1 = box->part<DisplayObjectContainer>("listMc.mail_1");
  EXPECT_TRUE(row0->getChildByName("new_mc")->visible());
  EXPECT_FALSE(row1->getChildByName("new_mc")->visible());
  EXPECT_EQ(text(*row1, "senderTxt"), "Sender 2");

  auto empty = open(Value::array());
  EXPECT_TRUE(visibleTitles(*empty).empty());
  // An empty list still counts as one page, so the text is "1/1" and not "1/0".
  EXPECT_EQ(pageText(*empty), "1/1");
}

// A mail list whose reward counts are hostile, or that is far too long, is refused whole: the list shown stays and
// the player is told why.
TEST_F(MailboxTest, AListWithAHostileRewardCountOrTooManyMailsChangesNothingAndSaysSo) {
  auto box = open(listOf(6));
  ASSERT_EQ(pageText(*box), "1/2");
  const std::vector<std::string> shown = visibleTitles(*box);
  std::vector<std::pair<std::string, Value>> cases;
  // The counts fail in different ways: below and above the 32-bit range, negative, written with an
  // exponent, led by a letter, or no finite number at all.
  for (const char* count : { "-2147483649", "1e9", "x42", "NaN", "-1", "99999999999", "Infinity" }) {
    Value list = listOf(6);
    // Only the third of six mails carries the bad count, and its first reward entry is well
    // formed. This shows that one bad entry refuses the other five mails too.
    ITEM_OF(list, 2)["mail_rewards"] = std::string("material_01:2,gold_:") + count;
    cases.emplace_back(std::string("reward count ") + count, list);
  }
  Value many = Value::array();
  // The loop includes its upper bound, so the list holds MOST_MAILS + 1 mails, one more than is
  // accepted.
  for (size_t i = 0; i <= Mailbox::MOST_MAILS; ++i) many.push_back(mail(static_cast<int>(i), 1));
  cases.emplace_back("more mails than the most", many);
  for (const auto& [name, list] : cases) {
    SCOPED_TRACE(name);
    runtime.advance(10000);  // the toasts of the case before are gone
    answerList(list);
    // Opening a mail and going back makes the mailbox fetch its list again, which is how the
    // scripted list reaches a mailbox that already shows one.
    click(box->part("listMc.mail_0"));
    click(box->part("contentMc.backBtn"));
    runtime.advance(50);
    EXPECT_EQ(pageText(*box), "1/2");
    EXPECT_EQ(visibleTitles(*box), shown);
    EXPECT_EQ(box->mails().size(), 6u);
    EXPECT_FALSE(overlayUp());
    const std::vector<std::string> told = toasts();
    // Must be fatal, as back() on an empty vector is undefined.
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("could not be used"), std::string::npos) << told.back();
  }
}

TEST_F(MailboxTest, AFailedListFetchKeepsTheListShownAndTakesTheOverlayAway) {
  auto box = open(listOf(2));
  // Replaces the list script for the whole service, so the refusal is in place both for the
  // openMail of the first press and for the getMails sent on going back. Exactly one error screen
  // is expected in the end.
  gateway.answerWith("MailService.executeService", { { "status", 0 }, { "error", "1200" } });
  click(box->part("listMc.mail_0"));
  click(box->part("contentMc.backBtn"));
  runtime.advance(50);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(errorScreens(), 1u);
  EXPECT_EQ(box->mails().size(), 2u);
  EXPECT_EQ(visibleTitles(*box).size(), 2u);
}

TEST_F(MailboxTest, EachKindOfMailShowsItsActionAndClearsTheUnreadFlag) {
  // One row for each kind and claimed state. The frame is compared only where the action is shown,
  // so the 0 in the other rows is never checked. Kinds 4 and 5 share frame 5, and the claim button
  // tells them apart: only an unclaimed mail of kind 5 has it.
  struct Case {
    int type;
    int claimed;
    bool actionShown;
    int actionFrame;
    bool claimShown;
  } cases[] = {
    { 1, 0, false, 0, false }, { 2, 0, true, 2, false }, { 3, 0, true, 1, false }, { 6, 0, true, 1, false },
    { 4, 0, true, 5, false },  { 5, 0, true, 5, true },  { 5, 1, true, 5, false }, { 9, 0, false, 0, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.type) + " claimed " + std::to_string(c.claimed));
    auto box = open(Value::array({ mail(40, c.type, "gold_100", c.claimed, 1) }));
    // Raised by hand before the press; otherwise the check below would pass even if opening a mail
    // left the flag alone.
    Character::has_notification = true;
    click(box->part("listMc.mail_0"));
    EXPECT_EQ(LAST_OF(subCommands()), "openMail");
    EXPECT_EQ(lastArgs(), Value::array({ 70001, "session-1", 40 }));
    EXPECT_TRUE(inView(*box));
    EXPECT_EQ(text(*box->art(), "contentMc.titleTxt"), "Title 40");
    EXPECT_EQ(text(*box->art(), "contentMc.bodyTxt"), "Body 40");
    EXPECT_EQ(action(*box)->visible(), c.actionShown);
    if (c.actionShown) { EXPECT_EQ(action(*box)->currentFrame(), c.actionFrame); }
    EXPECT_EQ(box->part("contentMc.btn_claim")->visible(), c.claimShown);
    EXPECT_FALSE(Character::has_notification);
    // Closed before the next case, so the next mailbox doesn't open over this one.
    box->destroy();
  }
}

TEST_F(MailboxTest, RewardSlotsShowCountsAndWhatIsOwnedAndNoMoreThanThirteen) {
  // The owned marks are worked out from the player's record. skill_1 and wpn_05 are entered here,
  // and so the slots 0 and 4 that hold them must read "Owned".
  Character::character_skills = "skill_1";
  Character::character_weapons = "wpn_05";
  std::string rewards = "skill_1,gold_5000,material_01:5,item_01:0,wpn_05";
  // Eleven more entries bring the total to 16, three more than there are slots. The ids go round
  // material_01 to material_06 while the count rises: i = 7 gives material_02:8.
  for (int i = 0; i < 11; ++i) rewards += ",material_0" + std::to_string(i % 6 + 1) + ":" + std::to_string(i + 1);
  auto box = open(Value::array({ mail(7, 4, rewards) }));
  click(box->part("listMc.mail_0"));
  auto icon = [&](int s) { return slot(*box, s)->getChild<DisplayObjectContainer>("iconMc"); };
  EXPECT_TRUE(icon(0)->getChildByName("ownedTxt")->visible());
  EXPECT_EQ(text(*icon(0), "ownedTxt"), "Owned");
  EXPECT_FALSE(icon(1)->getChildByName("ownedTxt")->visible());
  // gold_5000 has no colon, so it has no count to show; the 5000 is part of the id. item_01:0 in
  // slot 3 stays blank in the same way, since a count of 0 is not written as "x0".
  EXPECT_EQ(text(*icon(1), "amtTxt"), "");
  EXPECT_EQ(text(*icon(2), "amtTxt"), "x5");
  EXPECT_EQ(text(*icon(3), "amtTxt"), "");
  EXPECT_TRUE(icon(4)->getChildByName("ownedTxt")->visible());
  EXPECT_FALSE(slot(*box, 0)->getChildByName("amountTxt")->visible());
  for (int s = 0; s < Mailbox::REWARD_SLOTS; ++s) EXPECT_TRUE(slot(*box, s)->visible()) << s;
  // A skill is drawn in its own holder, and the general reward icon of the same slot is hidden so
  // that the two don't overlap.
  EXPECT_TRUE(icon(0)->getChildByName("skillIcon")->visible());
  EXPECT_FALSE(icon(0)->getChildByName("rewardIcon")->visible());

  auto few = open(Value::array({ mail(8, 4, "gold_1") }));
  click(few->part("listMc.mail_0"));
  EXPECT_TRUE(slot(*few, 0)->visible());
  // With a single entry the second slot is hidden, so unused slots don't show as empty frames.
  EXPECT_FALSE(slot(*few, 1)->visible());
}

TEST_F(MailboxTest, RewardEntriesSplitIdAndCount) {
  struct Case {
    const char* rewards;
    // The expected pairs of id and count. An entry without a colon has count 0, the same as one
    // that says ":0". In "a,,b" the empty entry is kept as an empty id, so b stays third.
    std::vector<std::pair<std::string, int>> entries;
  } cases[] = {
    { "", {} },
    { "gold_10", { { "gold_10", 0 } } },
    { "a:3,b,c:0", { { "a", 3 }, { "b", 0 }, { "c", 0 } } },
    { "a,,b", { { "a", 0 }, { "", 0 }, { "b", 0 } } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewards);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& e : Mailbox::rewardEntries(c.rewards)) got.emplace_back(e.id, e.count);
    EXPECT_EQ(got, c.entries);
  }
  // One entry and twenty more make 21, of which the first 13 are kept.
  std::string many = "r";
  for (int i = 0; i < 20; ++i) many += ",r";
  EXPECT_EQ(Mailbox::rewardEntries(many).size(), 13u);
}

TEST_F(MailboxTest, ClaimingOneMailAddsTheRewardsRedrawsTheBalancesAndReturnsToTheList) {
  auto box = open(Value::array({ mail(5, 5, "gold_5000,tokens_20") }));
  click(box->part("listMc.mail_0"));
  // Scripted only after the mail is open. The list that comes back has the same mail marked as
  // claimed, so the last check can tell the new list from the old one.
  script("claimReward", { { "status", 1 }, { "rewards", "gold_5000,tokens_20" } },
         Value::array({ mail(5, 5, "gold_5000,tokens_20", 1, 1) }));
  const int redraws = hud->basic;
  click(box->part("contentMc.btn_claim"));
  // Read before the clock moves, while the claim is still unanswered. Once the reply and the new
  // list are in, the overlay must be gone.
  EXPECT_TRUE(overlayUp());
  runtime.advance(50);
  EXPECT_EQ(count("claimReward"), 1u);
  // The rewards are added to the balances: 1000 + 5000 gold and 5 + 20 tokens.
  EXPECT_EQ(Character::character_gold.get(), "6000");
  EXPECT_EQ(Character::account_tokens.get(), 25);
  EXPECT_GT(hud->basic, redraws);
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_FALSE(inView(*box));
  // getMails as the newest call shows that the return to the list fetched it again after the
  // claim.
  EXPECT_EQ(LAST_OF(subCommands()), "getMails");
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(ITEM_OF(box->mails(), 0).claimed, true);
}

// A mail's rewards out of range (a gold of -1e308, tokens that would wrap a 32-bit balance) change nothing: the
// balances stay, no reward popup opens, and the player is told why.
TEST_F(MailboxTest, AClaimWhoseRewardsAreOutOfRangeChangesNothingAndSaysWhy) {
  struct Case {
    const char* rewards;
    std::string why;
  } cases[] = {
    { "gold_-1e308", "its gold reward -1e+308 is not between 0 and 9007199254740991" },
    { "gold_5000,tokens_4294967000", "its token reward 4294967000 is not between 0 and 2147483647" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewards);
    auto box = open(Value::array({ mail(5, 5, c.rewards) }));
    click(box->part("listMc.mail_0"));
    script("claimReward", { { "status", 1 }, { "rewards", c.rewards } }, Value::array({ mail(5, 5, c.rewards, 1, 1) }));
    click(box->part("contentMc.btn_claim"));
    runtime.advance(50);
    const auto told = toasts();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "The server's reply could not be used (" + c.why + "). Nothing was changed.");
    // Both cases compare with the starting balances, which works only because neither case may
    // change them.
    EXPECT_EQ(Character::character_gold.get(), "1000");
    EXPECT_EQ(Character::account_tokens.get(), 5);
    EXPECT_EQ(rewardPopups(), 0u);
    box->destroy();
    mark();
  }
}

TEST_F(MailboxTest, ARefusedClaimKeepsTheViewOpen) {
  // Status 0 brings an error screen, while any text of a status 2 reply is shown as a notice.
  // Either way the mail stays open with the balance untouched, so the player can try again or go
  // back.
  struct Case {
    Value reply;
    size_t errors;
    std::vector<std::string> notices;
  } cases[] = {
    { { { "status", 0 }, { "error", "1300" } }, 1, {} },
    { { { "status", 2 }, { "result", "Already claimed." } }, 0, { "Already claimed." } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    auto box = open(Value::array({ mail(5, 5, "gold_5000") }));
    click(box->part("listMc.mail_0"));
    gateway.answerWith("MailService.executeService", c.reply);
    click(box->part("contentMc.btn_claim"));
    runtime.advance(50);
    EXPECT_TRUE(inView(*box));
    EXPECT_EQ(errorScreens(), c.errors);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(Character::character_gold.get(), "1000");
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(rewardPopups(), 0u);
    box->destroy();
    mark();
  }
}

TEST_F(MailboxTest, DeletingOneMailReportsWhatTheServerDid) {
  struct Case {
    Value reply;
    std::vector<std::string> notices;
    size_t errors;
  } cases[] = {
    { { { "status", 1 } }, { "Mail has been deleted!" }, 0 },
    { { { "status", 1 }, { "result", "Deleted." } }, { "Deleted." }, 0 },
    { { { "status", 2 }, { "result", "Mail not found" } }, { "Mail not found" }, 0 },
    // A refusal without a text is never reported as a delete.
    { { { "status", 0 }, { "error", "1400" } }, {}, 1 },
    { Value::object(), {}, 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Set before the mailbox opens, so each case counts its own calls and begins without the
    // notices and error screens of the one before.
    mark();
    auto box = open(Value::array({ mail(3, 1) }));
    click(box->part("listMc.mail_0"));
    script("deleteMail", c.reply, Value::array());
    click(box->part("contentMc.deleteBtn"));
    runtime.advance(50);
    // These are the arguments of getMails, which carry no mail id. A deleteMail as the last call
    // would have its own arguments, so this shows that the list was fetched after the answer, also
    // after a refusal.
    EXPECT_EQ(lastArgs(), Value::array({ 70001, "session-1" }));
    EXPECT_EQ(count("deleteMail"), 1u);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(errorScreens(), c.errors);
    // Unlike a refused claim, a refused delete still leaves the view and goes back to the list.
    EXPECT_FALSE(inView(*box));
    EXPECT_FALSE(overlayUp());
    box->destroy();
  }
}

TEST_F(MailboxTest, AcceptSendsOneRequestForOnePressByKind) {
  struct Case {
    int type;
    const char* command;
  } cases[] = { { 2, "acceptFriendRequest" }, { 3, "acceptInvitation" }, { 6, "acceptInvitation" } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto box = open(Value::array({ mail(9, c.type) }));
    click(box->part("listMc.mail_0"));
    // Comes after the mail is opened, so it is the accept request that stays unanswered.
    hold();
    auto accept = action(*box)->getChildByName("btn_acceptinvite");
    click(accept);
    // While the request is out the loading overlay lies over the mailbox and takes a second press.
    EXPECT_FALSE(dw::test::clickOnStage(accept));
    EXPECT_EQ(count(c.command), 1u);
    EXPECT_EQ(lastArgs(), Value::array({ 70001, "session-1", 9 }));
    box->destroy();
    // The request is still out here. Destroying the mailbox has to release the overlay itself, as
    // no reply will come to do it.
    EXPECT_FALSE(overlayUp());
    mark();
  }
  // The answer: its text as a notice, then the list again.
  auto box = open(Value::array({ mail(9, 2) }));
  click(box->part("listMc.mail_0"));
  script("acceptFriendRequest", { { "status", 1 }, { "result", "You are now friends!" } }, Value::array());
  click(action(*box)->getChildByName("btn_acceptinvite"));
  runtime.advance(50);
  EXPECT_EQ(notices(), std::vector<std::string>({ "You are now friends!" }));
  EXPECT_FALSE(inView(*box));
  EXPECT_TRUE(box->mails().empty());
}

TEST_F(MailboxTest, ClaimAllAndDeleteAllAskFirstAndAnswerByStatus) {
  auto box = open(listOf(2));
  click(box->part("listMc.btn_claim"));
  ASSERT_TRUE(box->confirmation());
  EXPECT_EQ(box->confirmation()->txt()->text(), "Are you sure that you want to claim all mail that contain rewards?");
  click(box->confirmation()->btn_close());
  EXPECT_FALSE(box->confirmation());
  // Closing the question is a no: it goes away and nothing is sent.
  EXPECT_EQ(count("claimAllRewards"), 0u);

  // Claim all: the rewards reach the record and the HUD, the server's text shows, the list comes again.
  script("claimAllRewards", { { "status", 1 }, { "rewards", "gold_500" }, { "result", "Claimed 1 mail." } },
         Value::array());
  click(box->part("listMc.btn_claim"));
  // Held in its own pointer, because the mailbox lets go of the confirmation as soon as it is
  // confirmed.
  auto popup = box->confirmation();
  click(popup->btn_confirm());
  EXPECT_FALSE(box->confirmation());
  // The request is out at this point, yet no overlay is up: claim all does not cover the screen as
  // the claim of a single mail does.
  EXPECT_FALSE(overlayUp());
  runtime.advance(50);
  EXPECT_EQ(count("claimAllRewards"), 1u);
  // 1000 + 500; the closed question before this added nothing.
  EXPECT_EQ(Character::character_gold.get(), "1500");
  EXPECT_EQ(rewardPopups(), 1u);
  EXPECT_EQ(toasts(), std::vector<std::string>({ "Claimed 1 mail." }));
  EXPECT_TRUE(box->mails().empty());
  // The reward popup lies over the mailbox: the player confirms it before the next press.
  for (const auto& child : std::vector(shell->loader()->children()))
    if (auto reward = std::dynamic_pointer_cast<GetReward>(child)) click(reward->part("btn_confirm"));
  EXPECT_EQ(rewardPopups(), 0u);

  // Only status 1 makes the mailbox fetch its list again. The first row has an empty reward text,
  // which is a success that pays nothing, so the gold must stay the same in every row.
  struct Case {
    const char* verb;
    const char* command;
    Value reply;
    size_t errors;
    size_t lists;  // getMails sent after the answer
  } cases[] = {
    { "claim", "claimAllRewards", { { "status", 1 }, { "rewards", "" }, { "result", "Nothing to claim." } }, 0, 1 },
    { "claim", "claimAllRewards", { { "status", 2 }, { "result", "Busy." } }, 0, 0 },
    { "claim", "claimAllRewards", { { "status", 0 }, { "error", "1500" } }, 1, 0 },
    { "delete", "deleteAllMails", { { "status", 1 } }, 0, 1 },
    { "delete", "deleteAllMails", { { "status", 3 }, { "result", "Busy." } }, 0, 0 },
    { "delete", "deleteAllMails", { { "status", 0 }, { "error", "1600" } }, 1, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.reply.dump());
    // Besides starting the counts afresh, this removes an error screen left by the case before,
    // which could lie over the button pressed next.
    mark();
    const std::string gold = Character::character_gold.get();
    script(c.command, c.reply, Value::array());
    click(box->part(std::string("listMc.btn_") + c.verb));
    // Claim and delete ask with the same sentence and differ only in the verb, so the delete
    // question speaks of mail with rewards too.
    EXPECT_EQ(box->confirmation()->txt()->text(),
              std::string("Are you sure that you want to ") + c.verb + " all mail that contain rewards?");
    click(box->confirmation()->btn_confirm());
    runtime.advance(50);
    EXPECT_EQ(count(c.command), 1u);
    EXPECT_EQ(count("getMails"), c.lists);
    EXPECT_EQ(errorScreens(), c.errors);
    EXPECT_EQ(Character::character_gold.get(), gold);
  }
}

TEST_F(MailboxTest, BodyLinksOpenInTheBrowserAsWebAddresses) {
  struct Case {
    const char* link;
    const char* opened;
  } cases[] = {
    { "duskwarden.example/news", "https://duskwarden.example/news" },
    { "http://duskwarden.example", "http://duskwarden.example" },
    { "HTTPS://duskwarden.example", "HTTPS://duskwarden.example" },
  };
  auto box = open(Value::array({ mail(1, 1) }));
  click(box->part("listMc.mail_0"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    browser->clear();
    TextEvent link { std::string(TextEvent::LINK), c.link };
    box->part("contentMc.bodyTxt")->dispatchEvent(link);
    EXPECT_EQ(browser->opened(), std::vector<std::string>({ c.opened }));
  }
}

TEST_F(MailboxTest, ClosingRemovesTheScreenAndTheOverlayItHolds) {
  // open() is not used here, as it would answer the list. The screen has to be closed while its
  // first request is still out.
  hold();
  auto box = std::make_shared<Mailbox>(*shell);
  shell->loader()->addChild(box);
  EXPECT_TRUE(overlayUp());
  // The overlay lies over the mailbox while the list is out, so the player's press on close reaches it instead;
  // the screen closed by its owner (the shell changing screens) takes its overlay with it.
  EXPECT_FALSE(dw::test::clickOnStage(box->part("btn_close")));
  // Still on its parent, so the press that the overlay caught did not close the mailbox.
  EXPECT_TRUE(box->parent());
  box->destroy();
  EXPECT_FALSE(box->parent());
  EXPECT_FALSE(overlayUp());
}

}  // namespace
}  // namespace dw::test
