// The redeem ticket exchange against the local server (devserver/fixtures/redeem_tickets.json: twelve exchanges,
// among them the dragon balls, a pet of three and a single pet; rokuro / ticketbooth with 3 redeem tickets), opened
// from the top-up screen: the reading of the replies, the pages, the "Select" guards, the quantity steps, an
// exchange of each kind down to no ticket, the refusals, and a picture.
#include <gtest/gtest.h>

#include "account/Recharge.h"
#include "account/RedeemTicket.h"
#include "platform/display/MovieClip.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// Calls the static readers without a server or a screen. A reader's result is true when the whole
// reply could be read; otherwise refusal() gives the reason, which the ASSERT lines print on
// failure.
TEST(RedeemTicketRules, RepliesAreReadWholeOrRefused) {
  // Shared by the accepted reply and the first refused one, so those two differ in nothing but the
  // missing tickets.
  const Value exchange = { { "code", "pet" },
                           { "qty", 1 },
                           { "pets", Value::array({ { { "id", "pet_6" }, { "name", "Moss" } } }) } };
  const auto offer =
      RedeemTicket::readOffer({ { "status", 1 }, { "exchanges", Value::array({ exchange }) }, { "tickets", 3 } });
  ASSERT_TRUE(offer) << offer.refusal();
  EXPECT_EQ(offer->tickets, 3);
  EXPECT_EQ(ITEM_OF(ITEM_OF(offer->exchanges, 0).pets, 0).id, "pet_6");
  // Each row breaks one thing: no ticket count, an exchange without a code, a negative quantity,
  // and a text where the list belongs. A bad entry refuses the reply as a whole instead of being
  // left out of the list.
  const Value refused[] = {
    { { "status", 1 }, { "exchanges", Value::array({ exchange }) } },  // no tickets
    { { "status", 1 }, { "exchanges", Value::array({ { { "qty", 1 } } }) }, { "tickets", 1 } },  // no code
    { { "status", 1 }, { "exchanges", Value::array({ { { "code", "gold" }, { "qty", -5 } } }) }, { "tickets", 1 } },
    { { "status", 1 }, { "exchanges", "all" }, { "tickets", 1 } },
  };
  for (const Value& r : refused) EXPECT_FALSE(RedeemTicket::readOffer(r)) << r.dump();

  const Value currencies = { { "tokens", 10 },  { "gold", 20 }, { "tp", 3 },        { "ss", 4 },
                             { "prestige", 5 }, { "merit", 6 }, { "pvp_points", 7 } };
  // A material count of 0 is valid and stays in the map, hence the size of 2. Later the reply's 0
  // is what takes the last ticket off the record. A count of -1 is refused below.
  const auto result = RedeemTicket::readResult({ { "status", 1 },
                                                 { "materials", { { "material_2063", 0 }, { "material_1002", 35 } } },
                                                 { "currencies", currencies },
                                                 { "granted", Value::array({ "tokens_50" }) } });
  ASSERT_TRUE(result) << result.refusal();
  EXPECT_EQ(result->materials.size(), 2u);
  EXPECT_EQ(result->pvpPoints, 7);
  // Works on a copy so that currencies stays complete. The two refusals after it then come from
  // the negative material and from the number in the granted list, not from a missing balance.
  Value noMerit = currencies;
  noMerit.erase("merit");
  EXPECT_FALSE(RedeemTicket::readResult({ { "status", 1 }, { "currencies", noMerit } }));
  EXPECT_FALSE(RedeemTicket::readResult(
      { { "status", 1 }, { "materials", { { "material_2063", -1 } } }, { "currencies", currencies } }));
  EXPECT_FALSE(
      RedeemTicket::readResult({ { "status", 1 }, { "currencies", currencies }, { "granted", Value::array({ 5 }) } }));
  // The second number is the finished total, 3 tickets of 50 each; the function puts it into the
  // text and doesn't multiply.
  EXPECT_EQ(RedeemTicket::confirmText(3, 150, "Token(s)"),
            "Are You Sure That You Want To Exchange 3 Ticket To Redeem 150 Token(s) ?");
}

// Parts are named by their path below panelMC, which the helpers add themselves. The exception is
// the inherited text() and shown(), which take the full path, so "item_0" in label() is
// "panelMC.item_0" there.
class RedeemTicketTest : public PackageScreensTest {
 protected:
  RedeemTicketTest() : PackageScreensTest("dw_redeem_ticket_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here; otherwise the player would enter on a half-built fixture.
    if (HasFatalFailure()) return;
    enter("rokuro", "ticketbooth");
  }
  // The exchange from the top-up screen's button, the top-up screen left beneath it.
  std::shared_ptr<RedeemTicket> open() {
    shell->loadPanel(std::string(Recharge::NAME));
    // An EXPECT, since the function returns a value; the null check below it then ends the helper
    // before the button is looked up.
    EXPECT_TRUE(until([&] { return screen<Recharge>() != nullptr; }));
    auto topUp = screen<Recharge>();
    if (!topUp) return nullptr;
    click(topUp->art()->getChildByPath("btn_RedeemTicket"));
    // Waits for the overlay to go as well as for the screen, so a test starts after the opening
    // call has ended, whether it brought an offer or failed.
    EXPECT_TRUE(until([&] { return controller<RedeemTicket>() && !overlayUp(); }));
    return controller<RedeemTicket>();
  }
  void press(const std::shared_ptr<RedeemTicket>& s, const std::string& part) {
    auto target = at(s, "panelMC." + part);
    // In a helper this ASSERT leaves the helper alone: the test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(target) << part;
    click(target);
  }
  // Returns the indices of the visible cards and not their number, so a gap in the row would show
  // up too.
  std::vector<int> cards(const std::shared_ptr<RedeemTicket>& s) {
    std::vector<int> shownCards;
    for (int c = 0; c < RedeemTicket::CARDS; ++c)
      if (shown(s, "panelMC.item_" + std::to_string(c))) shownCards.push_back(c);
    return shownCards;
  }
  std::string label(const std::shared_ptr<RedeemTicket>& s, const std::string& part) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC." + part));
    return clip ? clip->currentLabel() : "<none>";
  }
  // Chooses the exchange at the index of the whole list: its page, then its card. An arrow that turns no page ends
  // the walk with a failure.
  void choose(const std::shared_ptr<RedeemTicket>& s, int index) {
    // With five cards a page, index 10 gives page 10 / 5 + 1 = 3 and card 10 % 5 = 0; index 9
    // gives page 2 and card 4. The walk starts from the page now shown and so may go either way.
    const int wanted = index / RedeemTicket::CARDS + 1;
    while (s->page() != wanted) {
      const int before = s->page();
      press(s, before > wanted ? "prevBtn" : "nextBtn");
      ASSERT_NE(s->page(), before) << "the page arrow turned no page";
    }
    press(s, "item_" + std::to_string(index % RedeemTicket::CARDS));
  }
  // Confirms the open popup's exchange and waits for its reply.
  void exchange(const std::shared_ptr<RedeemTicket>& s, const std::string& popup, const std::string& question) {
    // The popup is "qtyMC" or "dbSelectMC"; both have a buyBtn that leads to the same
    // confirmation.
    press(s, popup + ".buyBtn");
    auto c = confirmation(s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->txt()->text(), question);
    click(c->btn_confirm());
    // Both conditions are needed for a settled screen: the exchange is no longer running and the
    // overlay is down. The helper doesn't tell success from refusal; the caller reads that from
    // the message.
    ASSERT_TRUE(until([&] { return !s->exchanging() && !overlayUp(); }));
  }
  Value lastExchangeArgs() {
    const Value calls = send("DevServer.eventCalls")["result"];
    Value last;
    // Runs to the end without a break, so the latest exchange wins over earlier ones and other
    // calls are passed over. The result is a null Value if there was none.
    for (const Value& c : calls)
      if (c["call"] == "RedeemTicket.exchange") last = c["args"];
    return last;
  }
};

// Twelve exchanges fill two pages of five and leave two cards for the third, which is why the last
// row below lists cards 0 and 1.
TEST_F(RedeemTicketTest, TwelveExchangesMakeThreePagesOfFiveCards) {
  auto s = open();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_TRUE(screen<Recharge>()) << "the top-up screen stays beneath";
  EXPECT_EQ(text(s, "panelMC.titleTxt"), "Redeem Ticket Rewards Selection");
  EXPECT_EQ(text(s, "panelMC.txt_ticket"), "3");
  EXPECT_EQ(text(s, "panelMC.btnConfirm.txt"), "Select");
  EXPECT_EQ(s->pages(), 3);
  struct Page {
    std::vector<int> cards;
    bool prev, next;
    const char* firstCode;
    const char* firstText;
  };
  const Page pages[] = {
    { { 0, 1, 2, 3, 4 }, false, true, "tokens", "50\nToken(s)" },
    { { 0, 1, 2, 3, 4 }, true, true, "merit", "50\nMerit(s)" },
    { { 0, 1 }, true, false, "pet", "1\nPet(s)" },
  };
  // The rows follow the walk: each round checks the page in view and then turns to the next, so
  // they must stay in page order.
  for (size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE(i + 1);
    const Page& page = pages[i];
    EXPECT_EQ(cards(s), page.cards);
    // An arrow goes with the card of the same number. On the last page, with 2 cards, arrow_1
    // shows because 2 > 1 and arrow_4 doesn't because 2 is not above 4.
    EXPECT_EQ(shown(s, "panelMC.arrow_1"), page.cards.size() > 1);
    EXPECT_EQ(shown(s, "panelMC.arrow_4"), page.cards.size() > 4);
    EXPECT_EQ(shown(s, "panelMC.prevBtn"), page.prev);
    EXPECT_EQ(shown(s, "panelMC.nextBtn"), page.next);
    EXPECT_EQ(label(s, "item_0"), page.firstCode);
    EXPECT_EQ(text(s, "panelMC.item_0.itemType.descTxt"), page.firstText);
    if (page.next) {
      press(s, "nextBtn");
    } else {
      EXPECT_TRUE(clickOnStageMissing(*at(s, "panelMC.nextBtn"))) << "the last page's hidden arrow";
    }
  }
  EXPECT_EQ(s->page(), 3) << "no page past the last";
  // Taken after the walk, so the picture shows the third page.
  snapshot(s, "redeem-ticket");
}

TEST_F(RedeemTicketTest, TheSelectGuardsAndTheQuantityStepsUpToTheTicketsHeld) {
  auto s = open();
  ASSERT_TRUE(s);
  press(s, "btnConfirm");
  EXPECT_EQ(lastMessage(), "Please Select 1");
  EXPECT_FALSE(shown(s, "panelMC.qtyMC"));
  choose(s, 0);
  EXPECT_EQ(label(s, "item_0.itemType.highlightMC"), "selected");
  EXPECT_EQ(label(s, "item_1.itemType.highlightMC"), "unselected");
  press(s, "btnConfirm");
  ASSERT_TRUE(shown(s, "panelMC.qtyMC"));
  EXPECT_FALSE(shown(s, "panelMC.qtyMC.petIcon"));
  EXPECT_EQ(label(s, "qtyMC.iconMC"), "tokens");
  struct Step {
    const char* button;
    int amount;
    const char* reward;
    const char* told;
  };
  // The player holds 3 tickets and one is worth 50 tokens, so the reward is the amount times 50.
  // Stepping below 1 is ignored without a message, while stepping above 3 keeps the amount and
  // tells the player why.
  const Step steps[] = {
    { "prevBtn", 1, "50 Token(s)", "" },
    { "nextBtn", 2, "100 Token(s)", "" },
    { "nextBtn", 3, "150 Token(s)", "" },
    { "nextBtn", 3, "150 Token(s)", "Cannot exceed owned ticket" },
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::string(st.button) + " " + std::to_string(st.amount));
    // Cleared before the press, so an empty "told" really means that this step showed no message.
    shell->messages.clear();
    press(s, std::string("qtyMC.") + st.button);
    EXPECT_EQ(s->amount(), st.amount);
    EXPECT_EQ(text(s, "panelMC.qtyMC.amountTxt"), std::to_string(st.amount));
    EXPECT_EQ(text(s, "panelMC.qtyMC.iconMC.itemType.descTxt"), st.reward);
    EXPECT_EQ(lastMessage(), st.told);
  }
  press(s, "qtyMC.buyBtn");
  auto c = confirmation(s);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->txt()->text(), "Are You Sure That You Want To Exchange 3 Ticket To Redeem 150 Token(s) ?");
  // Turning down the question closes the confirmation alone: the quantity popup is still there for
  // its own close button below.
  click(c->btn_close());
  EXPECT_FALSE(confirmation(s));
  press(s, "qtyMC.btnClose");
  EXPECT_FALSE(shown(s, "panelMC.qtyMC"));
  EXPECT_EQ(s->amount(), 1) << "closing resets the amount";
  EXPECT_EQ(Character::getMaterialAmount(RedeemTicket::TICKET), 3) << "nothing exchanged";
}

TEST_F(RedeemTicketTest, AnExchangeOfEachKindDownToNoTicket) {
  auto s = open();
  ASSERT_TRUE(s);
  // Read before the first exchange, so the later checks compare with the account's real balance
  // instead of a fixed number.
  const int32_t tokens = Character::account_tokens.get();

  // A plain exchange of one ticket.
  choose(s, 0);
  press(s, "btnConfirm");
  exchange(s, "qtyMC", "Are You Sure That You Want To Exchange 1 Ticket To Redeem 50 Token(s) ?");
  // The arguments are the exchange's code, the amount and the chosen item, which is null for an
  // exchange that offers no choice.
  EXPECT_EQ(lastExchangeArgs(), Value::array({ "tokens", 1, nullptr }));
  EXPECT_EQ(lastMessage(), "50 Token(s) Obtained");
  EXPECT_EQ(Character::account_tokens.get(), tokens + 50)
      << "the reply's balance, the granted tokens not counted twice";
  EXPECT_EQ(hudTokens(), std::to_string(tokens + 50));
  EXPECT_EQ(text(s, "panelMC.txt_ticket"), "2");
  EXPECT_EQ(Character::getMaterialAmount(RedeemTicket::TICKET), 2);
  EXPECT_FALSE(shown(s, "panelMC.qtyMC"));
  // A successful exchange brings up its rewards, which are closed before the next card is chosen.
  EXPECT_TRUE(closeRewards(*shell->loader()));

  // A pet of the list, which wraps both ways.
  choose(s, 10);
  press(s, "btnConfirm");
  ASSERT_TRUE(shown(s, "panelMC.qtyMC.petIcon"));
  EXPECT_FALSE(shown(s, "panelMC.qtyMC.iconMC"));
  EXPECT_EQ(text(s, "panelMC.qtyMC.petIcon.dateTxt"), "Pet will be refreshed in 3 days");
  const std::string first = text(s, "panelMC.qtyMC.petIcon.nameTxt");
  EXPECT_EQ(first.rfind("Pet ", 0), 0u);
  press(s, "qtyMC.prevBtn");  // before the first: the last
  const std::string last = text(s, "panelMC.qtyMC.petIcon.nameTxt");
  EXPECT_NE(last, first);
  press(s, "qtyMC.nextBtn");
  EXPECT_EQ(text(s, "panelMC.qtyMC.petIcon.nameTxt"), first) << "after the last: the first";
  // One step back from the first pet lands on the last of the three again, so the exchange below
  // must name "pet_8". The arrows change the pet here and not the amount, which is why the
  // question still says 1 ticket.
  press(s, "qtyMC.prevBtn");
  exchange(s, "qtyMC", "Are You Sure That You Want To Exchange 1 Ticket To Redeem 1 Pet(s) ?");
  EXPECT_EQ(lastExchangeArgs(), Value::array({ "pet", 1, "pet_8" }));
  EXPECT_EQ(text(s, "panelMC.txt_ticket"), "1");
  EXPECT_TRUE(closeRewards(*shell->loader()));

  // A dragon-ball colour: none chosen is refused here; the amount is always 1.
  choose(s, 9);
  press(s, "btnConfirm");
  ASSERT_TRUE(shown(s, "panelMC.dbSelectMC"));
  EXPECT_EQ(text(s, "panelMC.dbSelectMC.txt_title"), "Select Dragon Ball");
  press(s, "dbSelectMC.buyBtn");
  EXPECT_EQ(lastMessage(), "Please select at least 1 dragon ball package");
  EXPECT_FALSE(confirmation(s));
  // The tick follows the chosen colour, and that choice becomes the third argument,
  // "material_821", in the call below.
  press(s, "dbSelectMC.iconMC2");
  EXPECT_TRUE(shown(s, "panelMC.dbSelectMC.iconMC2.tick"));
  EXPECT_FALSE(shown(s, "panelMC.dbSelectMC.iconMC0.tick"));
  exchange(s, "dbSelectMC", "Are You Sure That You Want To Exchange 1 Ticket To Redeem 1 Dragon Ball Package(s) ?");
  EXPECT_EQ(lastExchangeArgs(), Value::array({ "dragon_ball", 1, "material_821" }));
  EXPECT_EQ(Character::getMaterialAmount("material_821"), 1);
  EXPECT_FALSE(shown(s, "panelMC.dbSelectMC"));
  EXPECT_TRUE(closeRewards(*shell->loader()));

  // No ticket left: the reply's 0 took the ticket off the record, and only the pet exchange still opens.
  EXPECT_EQ(text(s, "panelMC.txt_ticket"), "0");
  EXPECT_EQ(Character::getMaterialAmount(RedeemTicket::TICKET), 0);
  EXPECT_FALSE(Character::checkIfItemExists(Character::character_materials, RedeemTicket::TICKET));
  choose(s, 0);
  press(s, "btnConfirm");
  EXPECT_EQ(lastMessage(), "You don't have Redeem Ticket");
  EXPECT_FALSE(shown(s, "panelMC.qtyMC"));
  choose(s, 10);
  press(s, "btnConfirm");
  EXPECT_TRUE(shown(s, "panelMC.qtyMC")) << "the pet exchange passes the ticket check";
  exchange(s, "qtyMC", "Are You Sure That You Want To Exchange 1 Ticket To Redeem 1 Pet(s) ?");
  EXPECT_EQ(lastMessage(), "You don't have enough Redeem Tickets.") << "the server refuses it";
  // After a success the popup closes; here it stays open, and there are no rewards to close.
  EXPECT_TRUE(shown(s, "panelMC.qtyMC")) << "a refusal changes nothing";
  EXPECT_EQ(text(s, "panelMC.txt_ticket"), "0");
}

// Three ways for the opening call to fail: a refusal with its text, a reply with status 1 whose
// exchanges are no list, and a fault. In each case the player must see a message and still be able
// to close the screen.
TEST_F(RedeemTicketTest, AFailedOpeningStillLetsThePlayerLeave) {
  const Value rules[] = {
    { { "target", "RedeemTicket.getData" },
      { "kind", "reply" },
      { "reply", { { "status", 2 }, { "result", "Closed today." } } } },
    { { "target", "RedeemTicket.getData" }, { "kind", "reply" }, { "reply", { { "status", 1 }, { "exchanges", 4 } } } },
    { { "target", "RedeemTicket.getData" }, { "kind", "fault" } },
  };
  for (const Value& rule : rules) {
    SCOPED_TRACE(rule.dump());
    // The rule has to be set before open(), because the call it changes is made while the screen
    // opens.
    hostile(rule);
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_FALSE(lastMessage().empty());
    EXPECT_EQ(cards(s).size(), 5u) << "nothing drawn: the cards stand as the art has them";
    press(s, "btnClose");
    EXPECT_TRUE(until([&] { return s->destroyed(); }));
    EXPECT_FALSE(controller<RedeemTicket>());
    // The next round loads its own top-up screen. If the one left beneath stayed, open() could
    // find it at once and press the button on the wrong screen.
    if (auto topUp = screen<Recharge>()) topUp->destroy();
  }
}

}  // namespace
}  // namespace dw::test
