// The login screen over the local server: the forms' checks, a login whose password the server decrypts, the
// replies, registration, and the saved login with a protected store and without one.
#include "Managers/OutfitManager.h"
#include "account/LoginManager.h"
#include "shell/BanManager.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

// Drives the login screen through its own buttons and fields, so the tests go through the click
// handlers instead of calling login methods directly. formLogin and quickLogin report whether a
// reply arrived, not whether the login succeeded: a wrong password or a banned account still gives
// true. Tests therefore look at lastMessage() or Character::sessionkey afterwards.
class LoginScreenTest : public LoginRoadTest {
 protected:
  // The check is an EXPECT because a fatal gtest assertion can't stand in a function that returns
  // a value. The caller gets the null pointer when another screen is on top, and asserts it where
  // the test can't go on.
  std::shared_ptr<LoginManager> open() {
    shell->loadPanel("Managers.LoginManager");
    auto screen = top<LoginManager>();
    EXPECT_TRUE(screen);
    return screen;
  }
  // Types into the login form and presses its login button; true when a reply came.
  bool formLogin(const std::shared_ptr<LoginManager>& screen, std::string_view user, std::string_view password) {
    // The attempt starts from ui_login, whose button leads to the ui_continue form. After a
    // refused attempt the screen is still on ui_continue, so a test presses btn_back before
    // calling this again.
    click(screen->child("ui_login", "btn_login"));
    type(screen->field("ui_continue", "txt_user"), user);
    type(screen->field("ui_continue", "txt_pass"), password);
    click(screen->child("ui_continue", "btn_login"));
    return waitForReply();
  }
  // Nothing is typed here: the name and password come from the saved login. Without one the press
  // ends in a message, no reply comes and the result is false.
  bool quickLogin(const std::shared_ptr<LoginManager>& screen) {
    click(screen->child("ui_login", "btn_quicklogin"));
    return waitForReply();
  }
  // An empty list reads as an empty string, so a test can compare with "" for no message without
  // LAST_OF reaching into an empty list.
  std::string lastMessage() const { return shell->messages.empty() ? "" : LAST_OF(shell->messages); }
};

TEST_F(LoginScreenTest, FormChecksStopTheAttemptBeforeAnythingIsSent) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->view("ui_login")->visible());
  EXPECT_FALSE(screen->view("ui_continue")->visible());
  EXPECT_EQ(screen->field("ui_login", "txt_version")->text(), "0.9.17");
  // The first row leaves both inputs empty and expects the username message, which fixes the order
  // of the checks: the name comes before the password.
  struct Case {
    std::string user, password, message;
  } cases[] = {
    { "", "", "Username can't be empty !" },
    { "", "secret", "Username can't be empty !" },
    { "kaito", "", "Password can't be empty !" },
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(formLogin(screen, c.user, c.password)) << "nothing is sent";
    EXPECT_EQ(lastMessage(), c.message);
    // The name reaches Character before the checks end: the third row is refused for its password,
    // yet account_username is then "kaito".
    EXPECT_EQ(Character::account_username, c.user) << "the typed name is kept";
    // Goes back to ui_login, where the next round's formLogin makes its first click.
    click(screen->child("ui_continue", "btn_back"));
  }
  // The rows also fix the order of the checks. With all inputs empty the length message wins, so
  // length is tested ahead of the name and the mail. In the euro row 3 letters and 2 signs of 3
  // bytes make 9 bytes but 5 units; a byte count would let it past the minimum of 6.
  struct RegCase {
    std::string user, mail, password, repeat, message;
  } reg[] = {
    { "", "", "", "", "Password should contain at least 6 symbols !" },
    { "hana", "h@x.test", "abcde", "abcde", "Password should contain at least 6 symbols !" },
    { "hana", "h@x.test", "abcdef", "abcdeg", "Incorrect password !" },
    // Five 16-bit units in eleven bytes: the euro sign is one unit.
    { "hana", "h@x.test", "abc\xE2\x82\xAC\xE2\x82\xAC", "abc\xE2\x82\xAC\xE2\x82\xAC",
      "Password should contain at least 6 symbols !" },
    { "", "h@x.test", "abcdef", "abcdef", "Username can't be empty !" },
    { "hana", "", "abcdef", "abcdef", "Mail can't be empty !" },
  };
  click(screen->child("ui_login", "btn_register"));
  EXPECT_TRUE(screen->view("ui_register")->visible());
  // The field starts masked, so the button that would mask it again has no use yet and stays
  // hidden until its show button is pressed.
  EXPECT_FALSE(screen->child("ui_register", "btn_hide1")->visible());
  for (const RegCase& c : reg) {
    type(screen->field("ui_register", "txt_user"), c.user);
    type(screen->field("ui_register", "txt_mail"), c.mail);
    type(screen->field("ui_register", "txt_pass"), c.password);
    type(screen->field("ui_register", "txt_repeat"), c.repeat);
    click(screen->child("ui_register", "btn_register"));
    EXPECT_EQ(lastMessage(), c.message) << c.user << "/" << c.password;
  }
  // The overlay marks a call in progress. One check after the loop is enough, since the loop
  // doesn't wait for replies.
  EXPECT_FALSE(overlayUp()) << "no call went out";

  // Show and hide, then back masks everything; empty clears every input.
  click(screen->child("ui_register", "btn_show2"));
  // The suffix 2 belongs to txt_repeat: btn_show2 unmasks that input alone and brings up
  // btn_hide2, while txt_pass keeps its mask.
  EXPECT_FALSE(screen->field("ui_register", "txt_repeat")->displayAsPassword());
  EXPECT_TRUE(screen->field("ui_register", "txt_pass")->displayAsPassword());
  EXPECT_TRUE(screen->child("ui_register", "btn_hide2")->visible());
  click(screen->child("ui_register", "btn_empty"));
  EXPECT_EQ(screen->field("ui_register", "txt_mail")->text(), "");
  click(screen->child("ui_register", "btn_back"));
  EXPECT_TRUE(screen->field("ui_register", "txt_repeat")->displayAsPassword());
  EXPECT_TRUE(screen->view("ui_login")->visible());
}

TEST_F(LoginScreenTest, RegistrationThenLoginWithTheEncryptedPassword) {
  // A euro sign counts as one unit of the password's length and a moon outside the 16-bit range as two, at both
  // ends.
  const std::string password = "moonlit\xE2\x82\xAC\xF0\x9F\x8C\x99";
  auto screen = open();
  click(screen->child("ui_login", "btn_register"));
  type(screen->field("ui_register", "txt_user"), "hana");
  type(screen->field("ui_register", "txt_mail"), "hana@example.test");
  type(screen->field("ui_register", "txt_pass"), password);
  type(screen->field("ui_register", "txt_repeat"), password);
  click(screen->child("ui_register", "btn_register"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(lastMessage(), "Registered Succesfully !");
  EXPECT_TRUE(screen->view("ui_login")->visible());
  EXPECT_FALSE(screen->view("ui_register")->visible());
  click(screen->child("ui_login", "btn_register"));
  // The form is sent again with nothing typed. The answer comes from the server, so the inputs
  // still hold the first registration's values; empty ones would have been stopped by the length
  // check.
  click(screen->child("ui_register", "btn_register"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(lastMessage(), "Username already taken") << "a status above 1 shows the result text";

  click(screen->child("ui_register", "btn_back"));
  // A wrong password is still answered, so formLogin gives true and the refusal shows in the
  // message and the empty session key.
  ASSERT_TRUE(formLogin(screen, "hana", "moonlit8"));
  EXPECT_EQ(lastMessage(), "You've entered the wrong username or password!");
  EXPECT_TRUE(Character::sessionkey.empty());
  click(screen->child("ui_continue", "btn_back"));
  // Set to true beforehand so that the false found after the login proves a write. Without this
  // line a flag that was off from the start would pass as well.
  OutfitManager::ENABLE_CLAN_LOGO_ON_BODY = true;
  ASSERT_TRUE(formLogin(screen, "hana", password));
  EXPECT_EQ(Character::sessionkey.size(), 32u);
  EXPECT_FALSE(Character::account_id.empty());
  EXPECT_EQ(Character::village_theme, "") << "absent theme";
  EXPECT_EQ(Character::bulk_use_max, 1) << "absent bulk limit";
  EXPECT_FALSE(Character::is_staff);
  EXPECT_FALSE(OutfitManager::ENABLE_CLAN_LOGO_ON_BODY) << "every login sets it, absent means off";
  EXPECT_EQ(Character::hide_event, (std::vector<std::string> { "event", "leaderboard" }));
  EXPECT_EQ(platform::toInt(Character::clan_season_number), 3);
  // A removed display object has no parent. The test's own pointer keeps the screen alive, so it
  // can still be asked.
  EXPECT_FALSE(screen->parent()) << "the login screen is gone";
}

// Checks an order of steps: the login has to fill Character before it opens the character select.
// Reading Character after the login would not show this, because the fields would look the same if
// they were filled a moment too late.
TEST_F(LoginScreenTest, TheCharacterSelectOpensOnARecordTheLoginHasFilled) {
  // Holds copies taken while the character select is being created. The -1 differs from the
  // expected season 3, and an empty optional around the struct means that the screen was not
  // opened at all.
  struct Seen {
    std::string session;
    std::vector<std::string> hidden;
    int clanSeason { -1 };
  };
  // The factory below captures this pointer by value, so it and the test share one optional, and
  // the optional lives as long as the shell keeps the factory.
  auto seen = std::make_shared<std::optional<Seen>>();
  // Takes the place of the real character select for this test. It runs at the moment the screen
  // is created, which is when the values matter, and a bare Sprite is enough to return.
  shell->setScreenClass("Panels.CharacterSelect", [seen](main&, const Value&) {
    *seen = Seen { Character::sessionkey, Character::hide_event, platform::toInt(Character::clan_season_number) };
    return std::make_shared<platform::display::Sprite>();
  });
  auto screen = open();
  ASSERT_TRUE(formLogin(screen, "kaito", "shadowleaf"));
  ASSERT_TRUE(seen->has_value()) << lastMessage();
  EXPECT_EQ((*seen)->session.size(), 32u);
  EXPECT_EQ((*seen)->hidden, (std::vector<std::string> { "event", "leaderboard", "world-chat" }));
  EXPECT_EQ((*seen)->clanSeason, 3);
}

// Hands replies straight to logResponse without the server, so statuses and key mismatches can be
// tried that a normal login would not bring about.
TEST_F(LoginScreenTest, RepliesByStatus) {
  auto screen = open();
  // An empty message means that the row's message is not compared; an empty errorCode means that
  // no code line is expected. The rows also cover the status's type: "505" arrives as a string and
  // still counts as maintenance. Status 77 carries no result text, so its error number 110 is
  // shown instead.
  struct Case {
    Value reply;
    std::string message, errorCode;
  } cases[] = {
    { { { "status", 1 }, { "__", "not-the-key" }, { "uid", 5 }, { "sessionkey", "abc" } },
      "Incorrect Session. Please restart the game",
      "" },
    // The right key, but no login of this screen is waiting for it.
    { { { "status", 1 }, { "__", Character::login_cipher_key }, { "uid", 5 }, { "sessionkey", "abc" } },
      "Incorrect Session. Please restart the game",
      "" },
    { { { "status", "505" } }, "Game is under maintenance, please try again later", "" },
    { { { "status", 429 }, { "result", "Too many attempts" } }, "Too many attempts", "" },
    { { { "status", 77 }, { "error", 110 } }, "", "Error Code: 110" },
    { { { "status", "" }, { "error", 111 } }, "", "Error Code: 111" },  // an empty status is no ban (status 0)
  };
  for (const Case& c : cases) {
    // Messages pile up in the shell, so a row that showed nothing could otherwise pass on the text
    // of the row before it.
    shell->messages.clear();
    screen->logResponse(c.reply);
    if (!c.message.empty()) { EXPECT_EQ(lastMessage(), c.message) << c.reply.dump(); }
    EXPECT_EQ(errorCodeLine(), c.errorCode) << c.reply.dump();
  }
  ASSERT_EQ(errorScreens().size(), 2u);
  EXPECT_EQ(ITEM_OF(errorScreens(), 0)->errorTitle()->text(), "Maintenance");
  EXPECT_EQ(shell->loaderMC, ITEM_OF(errorScreens(), 1)) << "the latest in the overlay slot";
  EXPECT_TRUE(Character::sessionkey.empty()) << "the mismatched session stored nothing";
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::USER_KEY));
  EXPECT_TRUE(screen->parent()) << "still open";
}

TEST_F(LoginScreenTest, ALoginReplyNamingAnotherKeyStoresNothing) {
  auto screen = open();
  // The steps of formLogin are written out because that helper waits for the reply, which would
  // leave no moment to change the key between sending and answer.
  click(screen->child("ui_login", "btn_login"));
  type(screen->field("ui_continue", "txt_user"), "kaito");
  type(screen->field("ui_continue", "txt_pass"), "shadowleaf");
  click(screen->child("ui_continue", "btn_login"));
  // A new key arrives while the login is on its way: the reply still names the one it was sent with.
  Character::login_cipher_key = "0123456789abcdef";
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(lastMessage(), "Incorrect Session. Please restart the game");
  EXPECT_TRUE(Character::sessionkey.empty());
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::USER_KEY));
  // With no user name and no password kept, a refused reply leaves neither half of a saved login
  // behind.
  EXPECT_EQ(credentials->size(), 0u);
  EXPECT_TRUE(screen->parent()) << "still open";
}

TEST_F(LoginScreenTest, SavedLoginKeepsThePasswordInProtectedStorageOnly) {
  auto screen = open();
  // Pressed directly and not through quickLogin, since no reply is expected: with no saved login
  // the screen answers by itself.
  click(screen->child("ui_login", "btn_quicklogin"));
  EXPECT_EQ(lastMessage(), "You don't have saved account");
  ASSERT_TRUE(formLogin(screen, "kaito", "shadowleaf"));
  ASSERT_FALSE(Character::sessionkey.empty());
  EXPECT_EQ(store->get(LoginManager::STORE, LoginManager::USER_KEY), "kaito");
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::PASSWORD_KEY));
  EXPECT_EQ(credentials->load(LoginManager::PASSWORD_KEY).value(), std::optional<std::string>("shadowleaf"));

  // A new screen offers the user name, never the saved password, and logs in from the record.
  std::string firstKey = Character::sessionkey;
  screen = open();
  EXPECT_EQ(screen->field("ui_continue", "txt_user")->text(), "kaito");
  EXPECT_EQ(screen->field("ui_continue", "txt_pass")->text(), "");
  ASSERT_TRUE(quickLogin(screen));
  // The first login's key is still in Character at this point, so a check for a non-empty key
  // would pass without a second login. The comparison shows that the server opened another
  // session.
  EXPECT_NE(Character::sessionkey, firstKey) << "a new session";
  EXPECT_EQ(Character::account_username, "kaito");

  // Forgetting removes both parts; the next quick login sends nothing.
  screen = open();
  click(screen->child("ui_login", "btn_clearSaved"));
  ASSERT_TRUE(screen->confirmation());
  auto popup = std::dynamic_pointer_cast<Confirmation>(screen->confirmation());
  // Both pointers are asserted together because the next lines dereference the popup and its text.
  ASSERT_TRUE(popup && popup->txt()) << "the shared confirmation popup, its text in txtMc.txt";
  EXPECT_EQ(popup->txt()->text(), "Are you sure that you want to clear your saved login data?");
  EXPECT_EQ(popup->parent(), screen.get()) << "placed on the login screen";
  click(popup->btn_confirm());
  EXPECT_FALSE(screen->confirmation());
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::USER_KEY));
  EXPECT_EQ(credentials->size(), 0u);
  EXPECT_FALSE(quickLogin(screen));
  EXPECT_EQ(lastMessage(), "You don't have saved account");
}

TEST_F(LoginScreenTest, ClearPasswordOfAnEarlierClientIsMovedOrDropped) {
  // Both values must be in the store before open(). The password has already changed place in the
  // checks that follow, with no button pressed, so opening the screen is what moves it.
  store->set(LoginManager::STORE, LoginManager::USER_KEY, "kaito");
  store->set(LoginManager::STORE, LoginManager::PASSWORD_KEY, "shadowleaf");
  auto screen = open();
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::PASSWORD_KEY));
  EXPECT_EQ(credentials->load(LoginManager::PASSWORD_KEY).value(), std::optional<std::string>("shadowleaf"));
  ASSERT_TRUE(quickLogin(screen));
  EXPECT_FALSE(Character::sessionkey.empty());

  // Without protected storage the clear password is dropped and no password is ever kept.
  Character::sessionkey.clear();
  // Replaces the current credential store, and has to come before the next open(). From here on
  // the fixture's credentials object is no longer the current one, so the checks ask the screen
  // and the plain store instead.
  platform::store::CredentialStore::setCurrent(std::make_shared<platform::store::NoCredentialStore>());
  store->set(LoginManager::STORE, LoginManager::PASSWORD_KEY, "shadowleaf");
  screen = open();
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::PASSWORD_KEY));
  EXPECT_FALSE(screen->savedLogin());
  EXPECT_FALSE(quickLogin(screen));
  EXPECT_EQ(lastMessage(), "You don't have saved account");
  ASSERT_TRUE(formLogin(screen, "kaito", "shadowleaf"));
  EXPECT_FALSE(Character::sessionkey.empty());
  EXPECT_EQ(store->get(LoginManager::STORE, LoginManager::USER_KEY), "kaito");
  EXPECT_FALSE(store->has(LoginManager::STORE, LoginManager::PASSWORD_KEY));
  // A second LoginManager on the same shell shows that the answer rests on what is stored, not on
  // what the open screen remembers: the name "kaito" is there, but no password is.
  EXPECT_FALSE(LoginManager(*shell).savedLogin()) << "a user name alone is no saved login";
}

TEST_F(LoginScreenTest, BannedAccountSeesTheBanScreenUntilItLogsOut) {
  auto screen = open();
  // A ban is a reply too, so the helper gives true although no session is opened.
  ASSERT_TRUE(formLogin(screen, "ronin", "exiled99"));
  auto ban = top<BanManager>();
  ASSERT_TRUE(ban) << "the ban screen tops the host";
  EXPECT_TRUE(screen->parent()) << "over the login screen";
  EXPECT_EQ(ban->field("errorCode")->text(), "Ban Status: 3 days left.");
  // rfind with position 0 can match at index 0 alone, so this is a "starts with" test that leaves
  // the rest of the warning open.
  EXPECT_EQ(ban->field("errorMsg")->text().rfind("WARNING! Illegal activities have been detected", 0), 0u);
  EXPECT_EQ(ban->field("nameTxt")->text(), "Username: ronin");
  EXPECT_TRUE(Character::sessionkey.empty());

  click(ban->btn_refresh());
  EXPECT_FALSE(ban->parent()) << "the login screen that opens empties the host";
  EXPECT_TRUE(top<LoginManager>());
  // The test still holds the old screen, so its address can't be reused and differing pointers do
  // mean a new screen.
  EXPECT_NE(top<LoginManager>(), screen);
}

}  // namespace
}  // namespace dw::test
