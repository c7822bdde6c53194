// The roster of the character select from the list reply: how many slots fill, the account kind, and where an
// empty slot's create button leads on a free account.
#include "account/CharacterSelect.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

// The tests feed replies to charResponse by hand, so the roster shown depends on the reply built
// in the test and not on the server's accounts.
class CharacterRoster : public LoginRoadTest {
 protected:
  // The select over the local server; without a session its own list call is refused, which is put aside.
  std::shared_ptr<CharacterSelect> open() {
    shell->loadPanel("Panels.CharacterSelect");
    auto select = top<CharacterSelect>();
    EXPECT_TRUE(select);
    EXPECT_TRUE(waitForReply());
    dismissErrors();
    return select;
  }
  // Builds n summaries with rising ids and levels and alternating genders: summaries(3) gives ids
  // 500 to 502 and levels 10 to 12. The number sent is independent of total_characters, so a test
  // can make the two disagree.
  static Value summaries(int n) {
    Value list = Value::array();
    for (int i = 0; i < n; ++i)
      list.push_back({ { "char_id", 500 + i },
                       { "character_name", "Ninja" + std::to_string(i) },
                       { "character_level", 10 + i },
                       { "character_gender", i % 2 },
                       { "character_talent_1", "0" } });
    return list;
  }
  // This is a snapshot of the loader's children, so it has to be taken again after a click that
  // changes the screens.
  std::vector<std::string> hostNames() const {
    std::vector<std::string> names;
    for (const auto& child : shell->loader()->children()) names.push_back(child->name());
    return names;
  }
  static std::string text(const std::shared_ptr<platform::display::DisplayObject>& part) {
    auto field = std::dynamic_pointer_cast<TextField>(part);
    // The marker tells a part that is absent or is no text field from a field that is merely
    // empty.
    return field ? field->text() : "<none>";
  }
};

TEST_F(CharacterRoster, SlotsFillUpToSixAndTheAccountKindFollowsItsType) {
  auto select = open();
  ASSERT_TRUE(select);
  // The slots filled are the smallest of the count said, the summaries sent and the six slots, and
  // never below zero: 8 and 8 give 6, "3" and 2 give 2, -4 and 2 give 0. The total is a Value
  // because one row sends it as text.
  struct Case {
    const char* what;
    Value total;
    int summaries, accountType, occupied;
    const char* account;
  } cases[] = {
    { "eight of eight", 8, 8, 1, 6, "Premium User" },
    { "three said, two sent", "3", 2, 99, 2, "Premium User" },
    { "none said", 0, 2, 0, 0, "Free User" },
    { "a negative count", -4, 2, -1, 0, "Admin" },
  };
  // One select takes all the replies in turn, so going from 6 to 2 to 0 also shows that slots
  // filled earlier are emptied again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select->charResponse({ { "status", 1 },
                           { "account_type", c.accountType },
                           { "tokens", 40 },
                           { "total_characters", c.total },
                           { "account_data", summaries(c.summaries) } });
    EXPECT_EQ(select->occupied(), c.occupied);
    EXPECT_EQ(select->rosterCount()->text(), std::to_string(c.occupied) + " / 6 slots used");
    EXPECT_EQ(text(select->part("txt_account")), c.account);
    // The first character is selected by default, and -1 stands for no selection when the roster
    // is empty.
    EXPECT_EQ(select->selectedIndex(), c.occupied > 0 ? 0 : -1);
    for (int i = 0; i < CharacterSelect::SLOTS; ++i)
      EXPECT_EQ(select->slot(i)->getChildByName("btn_create")->visible(), i >= c.occupied) << i;
    EXPECT_EQ(select->part("btn_play")->visible(), c.occupied > 0);
  }
  EXPECT_EQ(Character::account_tokens.get(), 40);
  EXPECT_TRUE(errorScreens().empty());
}

// A roster whose balances are out of range changes nothing and says why: the record keeps its tokens and gold, the
// slots stay as they were, and the player may ask again.
TEST_F(CharacterRoster, ARosterWithABalanceOutOfRangeChangesNothingAndSaysWhy) {
  auto select = open();
  ASSERT_TRUE(select);
  // A good roster comes first, so that there is a known state which the refused ones must leave
  // alone.
  select->charResponse({ { "status", 1 },
                         { "account_type", 1 },
                         { "tokens", 40 },
                         { "total_characters", 2 },
                         { "account_data", summaries(2) } });
  ASSERT_EQ(select->occupied(), 2);
  Character::character_gold = "1200";
  // Each row has one bad balance beside a good one. The token limit is the largest 32-bit signed
  // integer: 4294967000 forced into that type would turn into -296. The gold limit is the largest
  // whole number up to which a double stays exact.
  struct Case {
    const char* what;
    Value tokens;
    Value gold;
    std::string why;
  } cases[] = {
    { "a gold of -1e308", 40, -1e308, "its balance (character_gold) -1e+308 is not between 0 and 9007199254740991" },
    { "tokens that would wrap", 4294967000.0, 10,
      "its token balance (tokens) 4294967000 is not between 0 and 2147483647" },
    { "negative tokens", -5000, 10, "its token balance (tokens) -5000 is not between 0 and 2147483647" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Notices pile up over the rounds, so they are collected before and after, and the growth by
    // one is what counts.
    std::vector<std::string> before, after;
    feedback_test::collectNotices(*shell, before);
    Value list = summaries(3);
    // The bad gold sits in the second character, so a check of the first summary alone would miss
    // it.
    ITEM_OF(list, 1)["character_gold"] = c.gold;
    // The account type and the count differ from the roster already shown. If any part of this
    // reply were applied, "Free User" or three filled slots would give it away.
    select->charResponse({ { "status", 1 },
                           { "account_type", 0 },
                           { "tokens", c.tokens },
                           { "total_characters", 3 },
                           { "account_data", list } });
    feedback_test::collectNotices(*shell, after);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(LAST_OF(after), "The server's reply could not be used (" + c.why + "). Nothing was changed.");
    EXPECT_EQ(Character::account_tokens.get(), 40);
    EXPECT_EQ(Character::character_gold.get(), "1200");
    EXPECT_EQ(select->occupied(), 2) << "the slots stay as they were";
    EXPECT_EQ(text(select->part("txt_account")), "Premium User");
    EXPECT_TRUE(errorScreens().empty());
  }
}

TEST_F(CharacterRoster, AFreeAccountCreatesInTheFirstSlotOnly) {
  // The upgrade popup belongs to another part of the client: a bare one stands in.
  shell->setScreenClass("Popups.EmblemUpgrade",
                        [](main&, const Value&) { return std::make_shared<platform::display::Sprite>(); });
  auto select = open();
  ASSERT_TRUE(select);
  // This reply brings neither a count nor any summaries, and the roster reads it as an empty one.
  select->charResponse({ { "status", 2 }, { "account_type", 0 } });
  EXPECT_EQ(select->rosterCount()->text(), "0 / 6 slots used");
  EXPECT_EQ(text(select->part("txt_account")), "Free User");
  // Index 4 is the fifth slot. On a free account its button opens the upgrade popup over the
  // select instead of going to creation.
  click(select->slot(4)->getChildByName("btn_create"));
  auto names = hostNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Popups.EmblemUpgrade"), names.end()) << "the upgrade is offered";
  EXPECT_TRUE(select->parent()) << "the select stays";
  click(select->slot(0)->getChildByName("btn_create"));
  EXPECT_FALSE(select->parent()) << "creation takes over";
  // The names are read afresh, because the earlier snapshot was taken before the creation screen
  // opened.
  names = hostNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Panels.CharacterCreate"), names.end());
}

}  // namespace
}  // namespace dw::test
