// The error screen over everything and the ban screen in the host, with the client's own art: their texts by code
// and by ban type, stacking, the overlay slot shared with the loading overlay, and where their buttons lead.
#include <algorithm>

#include "com/net/Deployment.h"
#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "platform/movie/ClassSpace.h"
#include "shell/BanManager.h"
#include "shell/ErrorManager.h"
#include "shell/FeedbackServices.h"
#include "shell/Messages.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MouseEvent;

// Fixture for both tests: it registers the client's art and starts from an empty screen host, so
// the screens found there are those a test opened.
class ErrorAndBanScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Static, so the library is read once and shared by the tests of this fixture, while the movie
    // is added to the class space on each SetUp.
    static auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    ASSERT_TRUE(loaded.movie) << "build the dw_content target";
    platform::movie::ClassSpace::applicationSpace()->addMovie(loaded.movie);
    shell->loader()->removeChildren();
    stage->addChild(shell);  // the player's clicks reach the screens through the stage
  }
  // Looks at direct children only and keeps their display order, so the first found is the lowest
  // and the last is the topmost. Children of other types are passed over.
  template <class T>
  std::vector<std::shared_ptr<T>> childrenOf(const platform::display::DisplayObjectContainer& parent) const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& child : parent.children())
      if (auto t = std::dynamic_pointer_cast<T>(child)) found.push_back(t);
    return found;
  }
  static void click(const platform::display::DisplayObjectPtr& target) { EXPECT_TRUE(clickOnStage(target)); }
};

TEST_F(ErrorAndBanScreenTest, ErrorScreensStackAboveTheLoadingOverlayAndEachRefreshLeadsBackToLogin) {
  // The code is a Value because it may come as a string, a number or null. An unknown code such as
  // "abc" gets the connection text but keeps its own code line, whereas null is shown as 2000.
  struct Case {
    Value code;
    std::string title, message, codeLine;
  } cases[] = {
    { "110", "Maintenance", "The game is currently under maintenance.", "Error Code: 110" },
    { 666, "Account Problem",
      "Oops! Something Went Wrong Error. Please relogin your account. If this common occur, "
      "please reach out the contact support",
      "Error Code: 666" },
    { "2000", "Connection Error", "You have disconnected from the server.", "Error Code: 2000" },
    { "abc", "Connection Error", "You have disconnected from the server.", "Error Code: abc" },
    { nullptr, "Connection Error", "You have disconnected from the server.", "Error Code: 2000" },
  };
  // The overlay goes up before the errors, so it holds the slot at first and each error screen has
  // to take it over.
  shell->loading(true);
  auto overlay = shell->feedback->loadingOverlay();
  for (const Case& c : cases) {
    shell->getError(c.code);
    auto screens = childrenOf<ErrorManager>(*shell);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back()->errorTitle()->text(), c.title) << c.code;
    EXPECT_EQ(screens.back()->errorMsg()->text(), c.message) << c.code;
    EXPECT_EQ(screens.back()->errorCode()->text(), c.codeLine) << c.code;
    EXPECT_EQ(shell->loaderMC, screens.back()) << "the latest holds the overlay slot";
    EXPECT_EQ(shell->getChildAt(shell->numChildren() - 1), screens.back()) << "on top of everything";
  }
  // These pointers keep the screens alive after they leave the shell, which the checks after each
  // refresh click need.
  auto screens = childrenOf<ErrorManager>(*shell);
  ASSERT_EQ(screens.size(), std::size(cases)) << "each error its own screen";
  // Comparing with the lowest error screen is enough, since each later one was found on top when
  // it opened.
  EXPECT_LT(shell->getChildIndex(overlay.get()), shell->getChildIndex(FIRST_OF(screens).get()));
  // The slot now belongs to the newest error screen, so the overlay has to be found without it: it
  // goes, and the five error screens stay.
  shell->loading(false);
  EXPECT_FALSE(overlay->parent()) << "the overlay goes";
  EXPECT_EQ(childrenOf<ErrorManager>(*shell).size(), std::size(cases)) << "the error screens stay";

  // Refresh: host, kept screens, queues and battle cleared; the login screen opens; the screen empties and goes.
  shell->loadPanel("Panels.Village");
  shell->loadPanel("Panels.HUD");
  // Writes to the same journal as the panels, so its destruction can be read there together with
  // theirs.
  shell->combat = std::make_shared<TestScreen>(*shell, "Combat.Battle", journal, nullptr);
  auto assetsQueue = shell->getLoader("assets");
  ASSERT_TRUE(assetsQueue);
  // Gives the queue one waiting item, so the total of 0 after the refresh shows that it was
  // cleared and not merely empty from the start.
  assetsQueue->add("sounds/never.mp3");
  shell->loading(true);  // a call of the screens that go: nothing of theirs will take its overlay down
  auto stale = shell->feedback->loadingOverlay();
  auto last = LAST_OF(screens);
  click(last->btn_refresh());
  EXPECT_FALSE(stale->parent()) << "no overlay left over the login screen";
  EXPECT_EQ(hostNames(), (std::vector<std::string> { "Managers.LoginManager" }));
  EXPECT_FALSE(shell->keptScreen("Panels.Village"));
  // Sorted because the test asks which screens were destroyed, not in what order.
  std::sort(journal->destroyed.begin(), journal->destroyed.end());
  EXPECT_EQ(journal->destroyed, (std::vector<std::string> { "Combat.Battle", "Panels.HUD", "Panels.Village" }));
  EXPECT_FALSE(shell->combat);
  EXPECT_EQ(assetsQueue->itemsTotal(), 0u);
  EXPECT_EQ(last->numChildren(), 0) << "emptied";
  EXPECT_FALSE(last->parent());

  // The screen below still answers its own button.
  auto logins = [&] { return std::count(journal->made.begin(), journal->made.end(), "Managers.LoginManager"); };
  EXPECT_EQ(logins(), 1);
  // Of five screens the last is gone, so this is the fourth, at index 3. Its refresh makes a
  // second login screen and leaves three error screens.
  click(screens[screens.size() - 2]->btn_refresh());
  EXPECT_EQ(logins(), 2);
  EXPECT_EQ(childrenOf<ErrorManager>(*shell).size(), std::size(cases) - 2);
}

TEST_F(ErrorAndBanScreenTest, BanScreenTextsByTypeWithTheUserNameSupportLinkAndLogout) {
  // A browser that records addresses instead of opening them, so the support link can be checked
  // without leaving the test.
  auto browser = std::make_shared<platform::RecordingBrowser>();
  platform::Browser::setCurrent(browser);
  Deployment::setWebHost("https://duskwarden.example");
  const std::string warning =
      "WARNING! Illegal activities have been detected in your account and thus your account is being disabled\n"
      "Such behaviour have violated the Term & Conditions.";
  // The middle values mean different things by type: type 1 takes its days from punishment (3
  // gives "3 days left"), type 6 its fee from message (10 gives "$10"), and type 7 shows reason
  // and message as its two texts. Type "9" is unknown, so its "x", "y" and "z" appear nowhere.
  struct Case {
    Value type, reason, message, punishment;
    std::string user;
    std::string errorMsg, errorCode, banTxt;  // errorMsg "" : only its start is checked against the refund text
  } cases[] = {
    { 1, "speed", "", 3, "ronin", warning, "Ban Status: 3 days left.", "" },
    { "3", "", "", "", "", warning, "Ban Status: $4.99 fee required to unlock your account.", "" },
    { "6", "", 10, "", "", "", "Ban Status: $10 fee required to unlock your account.", "" },
    { "7", "Trading exploit", "Tokens taken back", "", "", "Trading exploit", "Tokens taken back",
      "Your account just lost 1000 tokens!" },
    { "9", "x", "y", "z", "", "Your account has been suspended.", "Ban Status: Unknown.", "" },
  };
  for (const Case& c : cases) {
    // Clears away the previous case's screen, so the single one counted below belongs to this
    // case.
    shell->loader()->removeChildren();
    Character::account_username = c.user;
    shell->showBanInfo(c.type, c.reason, c.message, c.punishment);
    auto bans = childrenOf<BanManager>(*shell->loader());
    ASSERT_EQ(bans.size(), 1u) << c.type;
    auto ban = bans[0];
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this sentence; what follows it is left unchecked.
    if (c.errorMsg.empty())
      EXPECT_EQ(ban->field("errorMsg")->text().rfind("An authorized refund has been detected on your account. \n", 0),
                0u);
    else
      EXPECT_EQ(ban->field("errorMsg")->text(), c.errorMsg) << c.type;
    EXPECT_EQ(ban->field("errorCode")->text(), c.errorCode) << c.type;
    EXPECT_EQ(ban->field("ban_txt")->text(), c.banTxt) << c.type;
    // Without a user name the field stays empty instead of showing a bare "Username: ".
    EXPECT_EQ(ban->field("nameTxt")->text(), c.user.empty() ? "" : "Username: " + c.user) << c.type;
    EXPECT_EQ(ban->field("csMsg")->text(), "[Contact Support]");
    EXPECT_TRUE(childrenOf<Messages>(*shell->loader()).empty()) << "no toast but for type 4";
  }

  // Type 4 tells the reason in the toast at once and on every click on the message.
  shell->loader()->removeChildren();
  shell->showBanInfo("4", "cheating", "", "");
  // at(0) throws if no ban screen was made, so the test fails here rather than reading past the
  // end of the list.
  auto ban = childrenOf<BanManager>(*shell->loader()).at(0);
  EXPECT_EQ(ban->field("errorCode")->text(), "Ban Status: Permanent.");
  EXPECT_EQ(childrenOf<Messages>(*shell->loader()).size(), 1u);
  // No frames have run since the first toast, so it is still in the host and the click brings the
  // count to two.
  click(ban->field("errorMsg"));
  EXPECT_EQ(childrenOf<Messages>(*shell->loader()).size(), 2u);

  // The link event is sent to the field directly, with the text a click on the link would carry.
  // The page opened is built on the web host set at the top of the test.
  platform::display::TextEvent link(std::string(platform::display::TextEvent::LINK), "event:support");
  ban->field("csMsg")->dispatchEvent(link);
  EXPECT_EQ(browser->opened(), (std::vector<std::string> { "https://duskwarden.example/discord" }));

  click(ban->btn_refresh());
  EXPECT_EQ(LAST_OF(hostNames()), "Managers.LoginManager") << "logged out to the login screen";
  // Browser and web host are static settings, so they are reset here to keep this test's values
  // from reaching later ones.
  platform::Browser::setCurrent(nullptr);
  Deployment::setWebHost("");
}

}  // namespace
}  // namespace dw::test
