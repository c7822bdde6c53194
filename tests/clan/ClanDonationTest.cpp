// The clan hall's donation and member-slot popups: the typed amount and the slot offers as tables, then against the
// local server's clan service a token and a gold donation as the service receives them, amounts that send nothing,
// a refusal that carries only a status code, and two slot purchases in a row with the offer after each.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "clan/ClanDonation.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

// Calls the static helpers directly, so no fixture or server is needed. The amount is the whole
// part of the typed number: 12.7 gives 12, and text that is no number, or is empty, gives 0. A
// negative amount keeps its sign here and is turned away later by the popup. 4294967297 is one
// more than 32 bits can count, so a narrower type would turn it into 1.
TEST(ClanDonationRules, TheTypedAmountAndTheSlotOffers) {
  struct Typed {
    const char* text;
    int64_t amount;
  } typed[] = {
    { "12.7", 12 }, { "250", 250 }, { "0", 0 }, { "-3", -3 }, { "abc", 0 }, { "", 0 }, { "4294967297", 4294967297 },
  };
  for (const Typed& t : typed) EXPECT_EQ(ClanDonation::amountOf(t.text), t.amount) << t.text;

  // A purchase adds ten places but stops at 45, and its price is the new maximum times the slot
  // cost. From 30 at 10 the offer is 40 places for 40 * 10 = 400; from 40 it is 45, not 50, for
  // 450. At 45 or above both figures are 0 and the flag is true.
  struct Offer {
    int64_t maximum, slotCost;
    ClanIncreaseMembers::Offer offer;
  } offers[] = {
    { 30, 10, { 40, 400, false } }, { 40, 10, { 45, 450, false } }, { 20, 25, { 30, 750, false } },
    { 44, 10, { 45, 450, false } }, { 45, 10, { 0, 0, true } },     { 60, 10, { 0, 0, true } },
  };
  for (const Offer& o : offers)
    EXPECT_EQ(ClanIncreaseMembers::offerFor(o.maximum, o.slotCost), o.offer) << o.maximum << " at " << o.slotCost;
}

class ClanDonations : public ClanServerTest {
 protected:
  template <class T>
  std::shared_ptr<T> open(ClanHall& hall, const std::string& button) {
    click(hall.part(button));
    return child<T>(hall);
  }
  // rfind with position 0 matches only at the start of the path, so the hall's other clan calls
  // drop out. The order of the calls is kept, so the last entry is the latest donation.
  std::vector<std::string> donationPaths() {
    std::vector<std::string> out;
    for (const std::string& path : clanPaths())
      if (path.rfind("/clan/player/donate/", 0) == 0) out.push_back(path);
    return out;
  }
};

TEST_F(ClanDonations, ATokenDonationAsTheServiceReceivesItAndAmountsThatSendNothing) {
  auto hall = openHall("kaede", "mossgate");
  ASSERT_TRUE(hall);
  auto popup = open<ClanDonateTokens>(*hall, "generalMC.btn_token");
  ASSERT_TRUE(popup);
  EXPECT_EQ(text(*popup, "clan_tokens"), "5200");
  EXPECT_EQ(text(*popup, "char_tokens"), "800");

  // Each of these comes to zero or less. The notices are dismissed at the start of each pass
  // because the comparison below expects exactly one, and a lowered overlay shows that no request
  // is under way.
  for (const char* nothing : { "0", "-3", "abc" }) {
    dismissNotices();
    type(popup->part<TextField>("amountTxt"), nothing);
    click(popup->part("btn_donate"));
    EXPECT_EQ(notices(), (std::vector<std::string> { std::string(ClanDonation::TOO_LITTLE) })) << nothing;
    EXPECT_FALSE(overlayUp()) << nothing;
  }
  EXPECT_TRUE(donationPaths().empty());

  dismissNotices();
  type(popup->part<TextField>("amountTxt"), "12.7");
  click(popup->part("btn_donate"));
  // The popup closes only once the donation has gone through, so its end marks the moment to check
  // the results. The path carries 12 for the typed 12.7, and the balance falls from 800 to 788.
  ASSERT_TRUE(until([&] { return popup->destroyed(); }));
  EXPECT_EQ(donationPaths(), (std::vector<std::string> { "/clan/player/donate/12/tokens" }));
  EXPECT_EQ(Character::account_tokens.get(), 788);
  EXPECT_EQ(notices(), (std::vector<std::string> { "Tokens has been donated!" }));
  EXPECT_EQ(hall->tab(), "general");
  // The hall fetches the clan data again: the treasury holds the gift.
  ASSERT_TRUE(until([&] { return platform::getInt(hall->clan_data, "tokens") == 5212; }));
}

TEST_F(ClanDonations, AGoldDonationAndARefusalWithOnlyAStatusCode) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  auto popup = open<ClanDonateGolds>(*hall, "generalMC.btn_gold");
  ASSERT_TRUE(popup);
  EXPECT_EQ(text(*popup, "clan_golds"), "2400000");
  EXPECT_EQ(text(*popup, "char_golds"), "120000");

  // A refusal that names only its status code is shown as one and costs nothing.
  spoil("/clan/player/donate/5000/golds", "reply", Value { { "statusCode", 503 } });
  type(popup->part<TextField>("amountTxt"), "5000");
  click(popup->part("btn_donate"));
  // Waiting for the notice alone could leave the request's overlay still up for the next step.
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "Error Code: 503" }));
  EXPECT_EQ(Character::character_gold.get(), "120000");
  EXPECT_FALSE(popup->destroyed());

  // The service's own refusal keeps the popup too.
  dismissNotices();
  type(popup->part<TextField>("amountTxt"), "999999");
  click(popup->part("btn_donate"));
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "You do not have enough gold." }));
  EXPECT_EQ(Character::character_gold.get(), "120000");

  dismissNotices();
  // The same amount as the spoiled attempt now goes through in the same popup, so a refusal leaves
  // it usable. The gold falls from 120000 to 115000.
  type(popup->part<TextField>("amountTxt"), "5000");
  click(popup->part("btn_donate"));
  ASSERT_TRUE(until([&] { return popup->destroyed(); }));
  EXPECT_EQ(Character::character_gold.get(), "115000");
  EXPECT_EQ(notices(), (std::vector<std::string> { "Golds has been donated!" }));
  // The list can also hold the earlier attempts, so only its last entry is compared.
  EXPECT_EQ(LAST_OF(donationPaths()), "/clan/player/donate/5000/golds");
  ASSERT_TRUE(until([&] { return platform::getInt(hall->clan_data, "golds") == 2405000; }));
}

TEST_F(ClanDonations, TwoSlotPurchasesInARowEachOfferingTheNextStep) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  click(hall->part("generalMC.btn_manage"));
  ASSERT_TRUE(hall->part("clanManagementMC.btn_increaseMember")->visible());
  auto popup = open<ClanIncreaseMembers>(*hall, "clanManagementMC.btn_increaseMember");
  ASSERT_TRUE(popup);
  // The popup shows the maximum on offer, not the one in force: the clan has 20 places, so it
  // offers 30 for 30 * 10 = 300 tokens.
  EXPECT_EQ(text(*popup, "panel.txt_member"), "30");
  EXPECT_EQ(text(*popup, "panel.txt_required"), "300");
  EXPECT_EQ(text(*popup, "panel.clan_tokens"), "5200");

  click(popup->part("panel.btn_increase"));
  ASSERT_TRUE(waitForReply());
  // After the reply the popup works out its next offer from its own new maximum. The tokens go
  // from 5200 to 4900, then to 4500 after the second step at 400.
  EXPECT_EQ(popup->maximum(), 30);
  ASSERT_FALSE(smallMessages().empty());
  EXPECT_EQ(LAST_OF(smallMessages()), "You've successfuly upgrade max member to 30");
  EXPECT_EQ(text(*popup, "panel.txt_member"), "40");
  EXPECT_EQ(text(*popup, "panel.txt_required"), "400");
  EXPECT_EQ(text(*popup, "panel.clan_tokens"), "4900");
  click(popup->part("panel.btn_increase"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(text(*popup, "panel.txt_member"), "45");
  EXPECT_EQ(text(*popup, "panel.clan_tokens"), "4500");
  // The popup counts on by itself while the hall's record stays at its old value, so the second
  // offer cannot be taken from that record.
  EXPECT_EQ(platform::getInt(hall->clan_data, "max_members"), 20) << "until the hall fetches the clan data";

  const Value calls = clanCalls();
  std::vector<Value> answers;
  for (const Value& call : calls)
    if (call["path"] == "/clan/member/increase-max-members") answers.push_back(call["answer"]);
  // One answer for each press, in order. The second reaches 40 only because the first purchase was
  // already counted.
  EXPECT_EQ(answers, (std::vector<Value> { Value { { "max_members", 30 } }, Value { { "max_members", 40 } } }));

  click(popup->part("panel.btn_close"));
  EXPECT_TRUE(popup->destroyed());
  EXPECT_EQ(hall->tab(), "general");
}

}  // namespace
}  // namespace dw::test
