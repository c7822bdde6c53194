// The account popups against the local server after a real login: deleting a character (the password asked, sent
// once and cleared, refusals and the character gone from the select), the rename badges and the rename, and the
// membership offer, each opened from the screen that opens it.
#include "account/CharacterDelete.h"
#include "account/CharacterSelect.h"
#include "account/EmblemUpgrade.h"
#include "account/LoginManager.h"
#include "platform/browser/Browser.h"
#include "profile/Rename.h"
#include "shell/Confirmation.h"
#include "shell/Messages.h"
#include "shell/Notices.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

class AccountPopupsTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    browser = std::make_shared<platform::RecordingBrowser>();
    platform::Browser::setCurrent(browser);
  }
  void TearDown() override {
    platform::Browser::setCurrent(nullptr);
    LoginRoadTest::TearDown();
  }

  // Logs in and waits for the character select with the account's characters.
  std::shared_ptr<CharacterSelect> login(const std::string& user, const std::string& password) {
    shell->loadPanel("Managers.LoginManager");
    auto screen = top<LoginManager>();
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    click(screen->child("ui_login", "btn_login"));
    type(screen->field("ui_continue", "txt_user"), user);
    type(screen->field("ui_continue", "txt_pass"), password);
    click(screen->child("ui_continue", "btn_login"));
    EXPECT_TRUE(runtime.runUntil([&] { return select() && select()->occupied() > 0; }, 10000));
    return select();
  }
  std::shared_ptr<CharacterSelect> select() const { return screen<CharacterSelect>(); }
  std::vector<std::string> rosterNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < select()->occupied(); ++i) names.push_back(platform::toString(Character::character_names[i]));
    return names;
  }

  // The texts of the small messages and of the notices up on the shell, in tree order.
  template <class T, class Text>
  std::vector<std::string> collect(Text text) const {
    std::vector<std::string> out;
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
      if (auto* found = dynamic_cast<const T*>(&o)) return out.push_back(text(*found));
      if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& child : c->children()) walk(*child);
    };
    walk(*shell);
    return out;
  }
  std::vector<std::string> smallMessages() const {
    return collect<Popup_msg>([](const Popup_msg& p) { return p.text(); });
  }
  std::vector<std::string> notices() const {
    return collect<GetNotice>([](const GetNotice& n) { return n.txt_msg()->text(); });
  }
  void clearFeedback() {
    shell->messages.clear();
    std::vector<std::shared_ptr<DisplayObject>> gone;
    std::function<void(DisplayObjectContainer&)> walk = [&](DisplayObjectContainer& c) {
      for (const auto& child : c.children()) {
        if (std::dynamic_pointer_cast<Popup_msg>(child) || std::dynamic_pointer_cast<GetNotice>(child))
          gone.push_back(child);
        else if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
          walk(*inner);
      }
    };
    walk(*shell);
    for (const auto& g : gone) g->removeFromParent();
    dismissErrors();
  }
  template <class T>
  std::shared_ptr<T> open(std::string_view name) {
    shell->loadPanel(std::string(name));
    return top<T>();
  }

  std::shared_ptr<platform::RecordingBrowser> browser;
};

TEST_F(AccountPopupsTest, DeletingACharacterAsksThePasswordSendsItOnceAndTheCharacterLeavesTheSelect) {
  auto roster = login("kaito", "shadowleaf");
  ASSERT_TRUE(roster);
  ASSERT_EQ(rosterNames(), (std::vector<std::string> { "Kaito", "Suzume", "Ren" }));
  click(roster->slot(1));
  click(roster->part("btn_delete"));
  auto popup = top<CharacterDelete>();
  ASSERT_TRUE(popup) << "the select's delete button opens the popup";
  EXPECT_EQ(popup->part<TextField>("txt")->text(), "Confirm deleting Suzume ?");
  EXPECT_TRUE(popup->part<TextField>("txt_pass")->displayAsPassword());

  // No password: a toast and no call.
  click(popup->part("btn_confirm"));
  EXPECT_EQ(shell->messages, std::vector<std::string> { "Please enter a password" });
  EXPECT_FALSE(overlayUp());

  // A wrong password: the server's reason, the popup closes, the character stays.
  type(popup->part<TextField>("txt_pass"), "wrong-one");
  click(popup->part("btn_confirm"));
  EXPECT_EQ(popup->part<TextField>("txt_pass")->text(), "") << "the password leaves the field once sent";
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(smallMessages(), std::vector<std::string> { "Wrong password." });
  EXPECT_TRUE(popup->destroyed());
  EXPECT_TRUE(errorScreens().empty());

  // A session the server no longer knows: the error screen, the popup stays.
  clearFeedback();
  const std::string session = Character::sessionkey;
  popup = open<CharacterDelete>(CharacterDelete::NAME);
  ASSERT_TRUE(popup);
  Character::sessionkey = "expired";
  type(popup->part<TextField>("txt_pass"), "shadowleaf");
  click(popup->part("btn_confirm"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(errorCodeLine(), "Error Code: Invalid session");
  EXPECT_FALSE(popup->destroyed());
  EXPECT_EQ(popup->parent(), shell->loader().get());
  popup->destroy();
  Character::sessionkey = session;

  // The right password: the login screen opens, and the next login lists the account without Suzume.
  clearFeedback();
  popup = open<CharacterDelete>(CharacterDelete::NAME);
  type(popup->part<TextField>("txt_pass"), "shadowleaf");
  click(popup->part("btn_confirm"));
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(popup->destroyed());
  EXPECT_TRUE(top<LoginManager>()) << "a deletion ends the stay on character select";
  EXPECT_FALSE(select());
  EXPECT_TRUE(errorScreens().empty());
  shell->loader()->removeChildren();
  ASSERT_TRUE(login("kaito", "shadowleaf"));
  EXPECT_EQ(rosterNames(), (std::vector<std::string> { "Kaito", "Ren" }));
}

TEST_F(AccountPopupsTest, AReplyAboveOneWithoutAResultClosesTheDeletePopupSilently) {
  ASSERT_TRUE(login("kaito", "shadowleaf"));
  auto popup = open<CharacterDelete>(CharacterDelete::NAME);
  ASSERT_TRUE(popup);
  popup->onDeleted({ { "status", 3 } });
  EXPECT_TRUE(popup->destroyed());
  EXPECT_TRUE(smallMessages().empty());
  EXPECT_TRUE(errorScreens().empty());
}

TEST_F(AccountPopupsTest, ARenameBuysBadgesWithTokensAndTakesThreeFromAFreeAccount) {
  ASSERT_TRUE(login("tomo", "pinecone"));
  ASSERT_EQ(Character::account_type, 0);
  ASSERT_EQ(Character::account_tokens.get(), 700);
  Character::addEssentials(Rename::MATERIAL_RENAME, 2);  // as the server keeps Tomo
  auto popup = open<Rename>(Rename::NAME);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->part<TextField>("txt_badges")->text(), "2");
  EXPECT_FALSE(popup->part("buyItemMC")->visible());
  EXPECT_EQ(popup->part<DisplayObjectContainer>("charHolder")->numChildren(), 1) << "the player's head";

  // An empty name: a notice and no call.
  click(popup->part("btn_rename"));
  EXPECT_EQ(notices(), std::vector<std::string> { "Nickname cannot be empty!" });
  EXPECT_FALSE(popup->confirmation());
  clearFeedback();

  // Two badges do not pay for a free account's rename: the server's reason, and the popup closes.
  type(popup->part<TextField>("new_charname"), "Tomoe");
  click(popup->part("btn_rename"));
  ASSERT_TRUE(popup->confirmation());
  EXPECT_EQ(popup->confirmation()->txt()->text(),
            "Are you sure that you want to change your nickname for 3 rename badges?");
  click(popup->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(shell->messages, std::vector<std::string> { "You do not have enough rename badges." });
  EXPECT_TRUE(popup->destroyed());
  EXPECT_EQ(Character::getEssentialAmount(Rename::MATERIAL_RENAME), 2);
  clearFeedback();

  // Three badges for 600 tokens; the amount never goes below 1.
  popup = open<Rename>(Rename::NAME);
  click(popup->part("btn_getBadge"));
  EXPECT_TRUE(popup->part("buyItemMC")->visible());
  click(popup->part("buyItemMC.btnPrev"));
  EXPECT_EQ(popup->amount(), 1);
  click(popup->part("buyItemMC.btnNext"));
  click(popup->part("buyItemMC.btnNext"));
  EXPECT_EQ(popup->part<TextField>("buyItemMC.numTxt")->text(), "3");
  EXPECT_EQ(popup->part<TextField>("buyItemMC.tokenCost.txt_token")->text(), "600");
  click(popup->part("buyItemMC.buyBtn"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(smallMessages(), std::vector<std::string> { "3 Rename Badge Succesfully Bought!" });
  EXPECT_EQ(Character::account_tokens.get(), 100);
  EXPECT_EQ(Character::getEssentialAmount(Rename::MATERIAL_RENAME), 5);
  EXPECT_EQ(popup->part<TextField>("txt_badges")->text(), "5");
  EXPECT_FALSE(popup->part("buyItemMC")->visible());
  EXPECT_EQ(popup->amount(), 1);
  clearFeedback();

  // 100 tokens do not buy one more: the panel stays open with its amount.
  click(popup->part("btn_getBadge"));
  click(popup->part("buyItemMC.buyBtn"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(smallMessages(), std::vector<std::string> { "You Don't Have Enough Token" });
  EXPECT_TRUE(popup->part("buyItemMC")->visible());
  EXPECT_EQ(Character::account_tokens.get(), 100);
  click(popup->part("buyItemMC.btnClose"));
  clearFeedback();

  // Now the rename goes through: the server's notice, the new name, three badges fewer, and the roster says so.
  type(popup->part<TextField>("new_charname"), "Tomoe");
  click(popup->part("btn_rename"));
  click(popup->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(notices(), std::vector<std::string> { "Your nickname is now Tomoe." });
  EXPECT_TRUE(popup->destroyed());
  EXPECT_EQ(Character::character_name, "Tomoe");
  EXPECT_EQ(Character::getEssentialAmount(Rename::MATERIAL_RENAME), 2);
  const Value roster =
      send("SystemLogin.getAllCharacters", Value::array({ Character::account_id, Character::sessionkey }));
  EXPECT_EQ(platform::toString(ITEM_OF(roster["account_data"], 0)["character_name"]), "Tomoe");
  EXPECT_EQ(platform::toInt(roster["tokens"]), 100);
}

TEST_F(AccountPopupsTest, APremiumRenameTakesOneBadgeAndReplyFailuresCloseThePopup) {
  ASSERT_TRUE(login("kaito", "shadowleaf"));
  Character::addEssentials(Rename::MATERIAL_RENAME, 1);
  auto popup = open<Rename>(Rename::NAME);
  ASSERT_TRUE(popup);
  type(popup->part<TextField>("new_charname"), "Kaitoru");
  click(popup->part("btn_rename"));
  ASSERT_TRUE(popup->confirmation());
  EXPECT_EQ(popup->confirmation()->txt()->text(),
            "Are you sure that you want to change your nickname for 1 rename badges?");
  click(popup->confirmation()->btn_close());
  EXPECT_FALSE(popup->confirmation()) << "its close removes the confirmation only";
  EXPECT_FALSE(popup->destroyed());

  // The server has no badge for Kaito: refused, with its reason.
  click(popup->part("btn_rename"));
  click(popup->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(shell->messages, std::vector<std::string> { "You do not have enough rename badges." });
  EXPECT_TRUE(popup->destroyed());

  // Replies the server does not give here, on the reader directly.
  struct Case {
    const char* what;
    Value reply;
    std::vector<std::string> toasts;
    std::string errorCode;
  } cases[] = {
    { "above 1 without a result", { { "status", 4 } }, { "Unknown Error" }, "" },
    { "no status", { { "error", "Broken" } }, {}, "Error Code: Broken" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearFeedback();
    popup = open<Rename>(Rename::NAME);
    popup->onRenamed(c.reply, "Kaitoru");
    EXPECT_EQ(shell->messages, c.toasts);
    EXPECT_EQ(errorCodeLine(), c.errorCode);
    EXPECT_TRUE(popup->destroyed());
    EXPECT_EQ(Character::character_name, "Kaito");
    EXPECT_EQ(Character::getEssentialAmount(Rename::MATERIAL_RENAME), 1);
  }
}

TEST_F(AccountPopupsTest, TheMembershipOfferOpensTheTopUpPageEachTimeAndFromTheSelect) {
  // A premium account is offered no upgrade: the select shows no such button.
  auto roster = login("kaito", "shadowleaf");
  ASSERT_TRUE(roster);
  click(roster->slot(0));
  EXPECT_FALSE(roster->part("btn_upgrade")->visible());
  EXPECT_TRUE(clickOnStageMissing(*roster->part("btn_upgrade")));
  EXPECT_FALSE(top<EmblemUpgrade>());

  // A free account's chosen character shows it.
  shell->loader()->removeChildren();
  roster = login("tomo", "pinecone");
  ASSERT_TRUE(roster);
  click(roster->slot(0));
  click(roster->part("btn_upgrade"));
  auto popup = top<EmblemUpgrade>();
  ASSERT_TRUE(popup) << "the select's upgrade button opens it";
  click(popup->part("btn_upgrade"));
  click(popup->part("btn_upgrade"));
  ASSERT_EQ(browser->opened().size(), 2u);
  EXPECT_EQ(ITEM_OF(browser->opened(), 0), ITEM_OF(browser->opened(), 1));
  EXPECT_NE(ITEM_OF(browser->opened(), 0).find("/donate"), std::string::npos);
  EXPECT_FALSE(popup->destroyed());
  click(popup->part("btn_return"));
  EXPECT_TRUE(popup->destroyed());
  EXPECT_FALSE(popup->parent());

  // Its create on a locked slot opens the offer too.
  click(roster->slot(3)->getChildByName("btn_create"));
  EXPECT_TRUE(top<EmblemUpgrade>());
}

}  // namespace
}  // namespace dw::test
