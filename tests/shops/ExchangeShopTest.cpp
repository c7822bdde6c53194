// The exchange shops against the local server (devserver/fixtures/exchange_shops.json: three friendship rewards of
// 5, 10 and 25 kunai, three referral rewards of 2, 4 and 8 credits; nadia / crescentmoon with 30 Friendship Kunai and
// 12 referral credits): the reading of a list, a purchase in each shop with the balance from the reply, the slots
// each shop fills, hides or leaves, the side buttons, and a refusal.
#include <gtest/gtest.h>

#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "shops/ExchangeShop.h"
#include "support/AccountShopsFixture.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

// The second argument decides what happens when the items are no list: with true they are read as
// empty, with false the reply is refused.
TEST(ExchangeShopRules, AListIsReadWholeOrRefused) {
  const Value entry = { { "id", 1 }, { "price", 5 }, { "item", "material_1:3" } };
  // The item's text is kept as it came, including the part after the colon.
  const auto read =
      ExchangeShop::readList({ { "status", 1 }, { "items", Value::array({ entry }) }, { "credits", 9 } }, true);
  ASSERT_TRUE(read) << read.refusal();
  EXPECT_EQ(ITEM_OF(read->items, 0).item, "material_1:3");
  EXPECT_EQ(read->credits, 9);
  EXPECT_FALSE(ExchangeShop::readList({ { "status", 1 }, { "items", Value::array({ entry }) } }, true)->credits)
      << "no credits: the known ones stay";
  EXPECT_TRUE(ExchangeShop::readList({ { "status", 1 }, { "items", "none" } }, true)->items.empty());
  EXPECT_FALSE(ExchangeShop::readList({ { "status", 1 }, { "items", "none" } }, false));
  // A copy, so the good entry stays as it was. A negative price and an entry that is a bare number
  // each refuse the list as a whole.
  Value badPrice = entry;
  badPrice["price"] = -3;
  EXPECT_FALSE(ExchangeShop::readList({ { "status", 1 }, { "items", Value::array({ badPrice }) } }, false));
  EXPECT_FALSE(ExchangeShop::readList({ { "status", 1 }, { "items", Value::array({ 7 }) } }, false));
}

class ExchangeShopTest : public AccountShopsTest {
 protected:
  ExchangeShopTest() : AccountShopsTest("dw_exchange_shop_test") {}
  void SetUp() override {
    AccountShopsTest::SetUp();
    if (HasFatalFailure()) return;
    enter("nadia", "crescentmoon");
  }
  template <class T>
  std::shared_ptr<T> open() {
    // Opens the shop by its panel name, without going through a HUD button, and waits for the
    // loading overlay to go.
    shell->loadPanel(std::string(T::NAME));
    EXPECT_TRUE(until([&] { return screen<T>() && !overlayUp(); }));
    return screen<T>();
  }
  static std::string text(const std::shared_ptr<Screen>& s, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(s->art()->getChildByPath(path));
    return field ? field->text() : "<none>";
  }
  static std::shared_ptr<Confirmation> confirmation(const std::shared_ptr<Screen>& s) { return s->confirmation(); }
  // Slots count from 0. The wait covers both the pending purchase and the overlay, so the balance
  // and the popups can be checked right after the call.
  void buy(const std::shared_ptr<ExchangeShop>& s, int slot, const std::string& question) {
    click(s->art()->getChildByPath("btn_fk" + std::to_string(slot)));
    auto popup = confirmation(s);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->txt()->text(), question);
    click(popup->btn_confirm());
    ASSERT_TRUE(until([&] { return !s->buying() && !overlayUp(); }));
  }
};

TEST_F(ExchangeShopTest, AFriendshipPurchaseTakesTheKunaiOfTheReplyAndTheSideButtonsClose) {
  auto s = open<Friendship_Shop>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_EQ(text(s, "txt_kunai"), "30");
  EXPECT_EQ(text(s, "btn_fk1.txt"), "10");
  // The three entries' slots; the others, which nothing fills, are not shown as blank buttons.
  for (int i = 0; i < ExchangeShop::SLOTS; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(s->art()->getChildByPath("btn_fk" + n)->visible(), i < 3) << i;
    EXPECT_EQ(s->art()->getChildByPath("iconMc" + n)->visible(), i < 3) << i;
  }
  // Closing the confirmation sends nothing and keeps the chosen entry.
  click(s->art()->getChildByPath("btn_fk2"));
  ASSERT_TRUE(confirmation(s));
  click(confirmation(s)->btn_close());
  EXPECT_EQ(s->selectedExchange(), 3);
  EXPECT_EQ(Character::getMaterialAmount(ExchangeShop::KUNAI), 30);
  // Popups are counted relative to this figure, so one already on screen would not upset the
  // checks.
  const size_t popups = rewardPopups();
  // Slot 1 costs 10 kunai, so 30 become 20.
  buy(s, 1, "Are you sure want to exchange this reward?");
  EXPECT_EQ(Character::getMaterialAmount(ExchangeShop::KUNAI), 20);
  EXPECT_EQ(text(s, "txt_kunai"), "20");
  EXPECT_TRUE(Character::isItemOwned("back_71"));
  EXPECT_EQ(rewardPopups(), popups + 1);
  // The popup covers the shop: the player confirms it before going on.
  EXPECT_TRUE(closeRewards(*shell->loader()));
  // A refusal changes nothing.
  buy(s, 2, "Are you sure want to exchange this reward?");
  // Slot 2 costs 25 and 20 are left, so the exchange is refused with this message and the balance
  // stays.
  EXPECT_EQ(lastMessage(), "You don't have enough Friendship Kunai.");
  EXPECT_EQ(Character::getMaterialAmount(ExchangeShop::KUNAI), 20);
  EXPECT_EQ(rewardPopups(), popups) << "a refusal shows no popup";
  EXPECT_FALSE(s->destroyed());
  click(s->art()->getChildByPath("banner"));
  EXPECT_TRUE(s->destroyed()) << "the banner closes the shop";
}

TEST_F(ExchangeShopTest, AReferralPurchaseTakesTheCreditsOfTheReplyAndHidesTheEmptySlots) {
  // Set to 0 before the shop opens, so the 12 seen afterwards can come from nothing but the reply.
  Character::account_referral_credits = 0;
  auto s = open<ReferralShop>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_EQ(Character::account_referral_credits, 12) << "the list's credits";
  EXPECT_EQ(text(s, "bt_referal"), "12");
  for (int i = 0; i < ExchangeShop::SLOTS; ++i)
    EXPECT_EQ(s->art()->getChildByPath("btn_fk" + std::to_string(i))->visible(), i < 3) << i;
  // Slot 2 costs 8 credits: 12 - 8 = 4.
  buy(s, 2, "Spend Referral Credits on this reward?");
  EXPECT_EQ(Character::account_referral_credits, 4);
  EXPECT_EQ(text(s, "bt_referal"), "4");
  EXPECT_TRUE(Character::isItemOwned("wpn_4"));
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the popup covers the shop";
  // Cleared so that the count below covers just the two clicks that follow.
  browser->clear();
  // The banner opens a page here, whereas in the friendship shop it closes the shop. Together with
  // the referral button that makes two opened pages.
  click(s->art()->getChildByPath("banner"));
  click(s->art()->getChildByPath("btn_get_referal"));
  ASSERT_EQ(browser->opened().size(), 2u);
  EXPECT_NE(ITEM_OF(browser->opened(), 0).find("/profile"), std::string::npos);
  EXPECT_FALSE(s->destroyed()) << "the referral page leaves the shop open";
  // Closing takes its own button in this shop, and it takes effect at once, with no wait.
  click(s->art()->getChildByPath("btn_close"));
  EXPECT_TRUE(s->destroyed());
}

}  // namespace
}  // namespace dw::test
