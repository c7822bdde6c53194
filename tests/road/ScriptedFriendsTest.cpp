// The friends screen as the player meets it (fixtures/scripts/friends.txt through the application object against the
// local server): the lists and their changes, a friend recruited who then fights on the player's side in the friend
// battle started from the screen, and the screen opened again once the battle's rewards popup closes; removing
// friends one selection or all at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedFriends, TheListsChangeAsClickedAndAFriendBattleStartsFromTheScreenAndComesBackToIt) {
  auto run =
      playRoad("friends.txt", { "friends.png", "friends-page-2.png", "friends-recruited.png", "friends-options.png",
                                "friends-favourites.png", "friends-requests.png", "friends-recommended.png",
                                "friends-found.png", "friend-battle.png", "friends-after-battle.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::character_recruit_ids, std::vector<std::string> { "char_80001" });
  // The rewards popup's close reset the battle flags after it asked for the friends screen again.
  EXPECT_FALSE(Character::is_friend_berantem);
  EXPECT_FALSE(Character::ext_event_panel.has_value());
}

// The script waits for each refusal and each new total (fixtures/scripts/friends-removal.txt); it must end.
TEST(ScriptedFriends, ASelectionAcrossPagesAndTheTypedUnfriendAllRemoveFriendsAndRefuseWhatIsWrong) {
  EXPECT_TRUE(playRoad("friends-removal.txt", { "friends-selected.png", "friends-after-removal.png",
                                                "friends-wrong-confirmation.png", "friends-none.png" }));
}

}  // namespace
}  // namespace dw::test
