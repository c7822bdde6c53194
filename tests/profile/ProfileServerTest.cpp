// The own profile and the friend profile against the local server, after a real login: the element points reach
// the server only after a real change and come back with the character's data; the friend profile shows the own
// character, a friend and a stranger from "CharacterService.getInfo".
#include <gtest/gtest.h>

#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "profile/UI_Friend_Profile.h"
#include "profile/UI_Profile.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

class ProfileServerTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    // The login screens are clicked where the player sees them.
    stage->addChild(shell);
    toCharacterSelect<LoginManager, CharacterSelect>("kaito", "shadowleaf");
    ASSERT_EQ(platform::toString(Character::char_id), "70001");
    Character::character_lvl = "42";  // as the server has Kaito
  }
  int saves() { return platform::toInt(send("DevServer.setPointsCalls")["result"]); }
  template <class T>
  std::shared_ptr<T> opened(std::string_view name, const Value& argument = nullptr) {
    shell->loadPanel(std::string(name), false, argument);
    return top<T>();
  }
};

TEST_F(ProfileServerTest, PointsReachTheServerOnlyAfterARealChange) {
  Character::atrrib_wind = Character::atrrib_fire = Character::atrrib_lightning = Character::atrrib_water =
      Character::atrrib_earth = 0;
  auto profile = opened<UI_Profile>(UI_Profile::NAME);
  ASSERT_TRUE(profile);
  click(profile->part("add_wind"));
  click(profile->part("sub_wind"));
  click(profile->part("btn_close"));
  EXPECT_TRUE(profile->destroyed());
  EXPECT_EQ(saves(), 0) << "opening, changing back and closing sends nothing";

  profile = opened<UI_Profile>(UI_Profile::NAME);
  ASSERT_TRUE(profile);
  click(profile->part("add_wind"));
  click(profile->part("maxEarth"));
  click(profile->part("btn_close"));
  EXPECT_TRUE(waitForReply());
  EXPECT_TRUE(profile->destroyed());
  EXPECT_TRUE(errorScreens().empty());
  EXPECT_EQ(saves(), 1);
  const Value data = send("SystemLogin.getCharacterData", Value::array({ Character::char_id, Character::sessionkey }));
  EXPECT_EQ(platform::getInt(data["character_points"], "atrrib_wind"), 1);
  EXPECT_EQ(platform::getInt(data["character_points"], "atrrib_earth"), 41);
  EXPECT_EQ(platform::getInt(data["character_points"], "atrrib_free"), 0);
}

TEST_F(ProfileServerTest, TheFriendProfileOfTheOwnCharacterAFriendAndAStranger) {
  struct Case {
    Value id;
    std::string name;
    bool add, unfriend;
  } cases[] = {
    { Value(70001), "Kaito", false, false },
    { Value("80001"), "Hana", false, true },
    { Value(80002), "<b>Kuro</b>", true, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto popup = opened<UI_Friend_Profile>(UI_Friend_Profile::NAME, c.id);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(waitForReply());
    ASSERT_TRUE(popup->filled());
    EXPECT_EQ(popup->part<TextField>("txt_name")->text(), c.name) << "a name is shown as text";
    EXPECT_EQ(popup->part("btn_AddFriend")->visible(), c.add);
    EXPECT_EQ(popup->part("btn_unfriend")->visible(), c.unfriend);
    popup->destroy();
  }

  // The stranger becomes a friend, and the next opening says so.
  auto popup = opened<UI_Friend_Profile>(UI_Friend_Profile::NAME, Value(80002));
  ASSERT_TRUE(waitForReply());
  click(popup->part("btn_AddFriend"));
  ASSERT_TRUE(runtime.runUntil([&] { return !shell->messages.empty(); }, 5000));
  EXPECT_EQ(LAST_OF(shell->messages), "Friend request sent!");
  popup->destroy();
  popup = opened<UI_Friend_Profile>(UI_Friend_Profile::NAME, Value(80002));
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(popup->part("btn_unfriend")->visible());
  // Its clan banner comes from the content host.
  ASSERT_TRUE(runtime.runUntil(
      [&] { return popup->part<platform::display::DisplayObjectContainer>("clanLogoHolder")->numChildren() > 0; },
      5000));
}

}  // namespace
}  // namespace dw::test
