// The raid energy popup: which buttons show for the energy, the maximum and what the player holds; a restore paid
// with tokens against the local server (charged here at once, the new energy only from the lobby's reload); a
// raise the tokens cannot pay, refused before any request; a refusal of the server that changes nothing.
#include "CoopFixture.h"
#include "coop/RecoverEnergy.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

class CoopEnergyTest : public CoopTest {
 protected:
  // The newest popup, or null when none is open.
  std::shared_ptr<RecoverEnergy> popup() {
    auto found = all<RecoverEnergy>();
    return found.empty() ? nullptr : LAST_OF(found);
  }
  // Asks the local server for the energy requests it has received, afresh on each call. A result
  // that is not an array counts as no requests.
  std::vector<Value> purchases() {
    Value calls = send("DevServer.energyCalls")["result"];
    return calls.is_array() ? std::vector<Value>(calls.begin(), calls.end()) : std::vector<Value> {};
  }
};

TEST_F(CoopEnergyTest, TheButtonsShowWhatCanBePaidAndWhatTheMaximumAllows) {
  // A restore needs energy below the maximum and the means to pay: essential_64, essential_75 or
  // 50 tokens, so 49 tokens hide the third button. The raise buttons look at the maximum alone,
  // shown at 499 and gone at 500, and stay visible when the player cannot pay; that is checked on
  // the click.
  struct Case {
    int energy, most, tokens;
    const char* essentials;
    std::vector<bool> restore, raise;
  } cases[] = {
    { 80, 100, 250, "", { false, false, true }, { true, true } },
    { 80, 100, 49, "essential_64:1", { true, false, false }, { true, true } },
    { 80, 100, 0, "essential_75:2,essential_84:1", { false, true, false }, { true, true } },
    { 100, 100, 250, "essential_64:1", { false, false, false }, { true, true } },
    { 120, 100, 250, "", { false, false, false }, { true, true } },
    { 80, 499, 250, "", { false, false, true }, { true, true } },
    { 80, 500, 250, "", { false, false, true }, { false, false } },
    { 80, 600, 250, "", { false, false, true }, { false, false } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.energy) + "/" + std::to_string(c.most) + " with " + std::to_string(c.tokens) +
                 " tokens and " + c.essentials);
    // The holdings are set before the panel is loaded, because the popup decides from them which
    // buttons to show.
    Character::account_tokens = c.tokens;
    Character::character_essentials = c.essentials;
    shell->loadPanel(std::string(RecoverEnergy::NAME), true,
                     Value { { "competition", "pve" }, { "energy", c.energy }, { "max_energy", c.most } });
    auto shown = popup();
    ASSERT_TRUE(shown);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(shown->part("restoreEnergyBtn" + std::to_string(i))->visible(), c.restore[i]) << "restore " << i;
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(shown->part("upgradeEnergyBtn" + std::to_string(i))->visible(), c.raise[i]) << "raise " << i;
    EXPECT_EQ(shown->part<TextField>("currentEnergyText")->text(),
              "Current Energy: " + std::to_string(c.energy) + "/" + std::to_string(c.most));
    EXPECT_EQ(shown->part<TextField>("maxEnergyText")->text(), "Max Energy: " + std::to_string(c.most));
    // Removed before the next row, so the popups of the eight rows do not pile up.
    shown->destroy();
  }
  Character::character_essentials = "essential_64:3";
  shell->loadPanel(std::string(RecoverEnergy::NAME), true,
                   Value { { "competition", "pve" }, { "energy", 1 }, { "max_energy", 2 } });
  EXPECT_EQ(ITEM_OF(popup()->restoreCosts(), 0).shown, "essential_64_3") << "a piece's cost shows the count held";
  // A token cost shows its price: the balance is still 250 from the last row, yet the text says
  // 50.
  EXPECT_EQ(ITEM_OF(popup()->restoreCosts(), 2).shown, "tokens_50");
  EXPECT_GT(popup()->scaleX(), 1.0) << "the popup grows to fit the stage";
  EXPECT_LE(popup()->scaleX(), RecoverEnergy::MOST_SCALE);
}

TEST_F(CoopEnergyTest, ARestorePaidWithTokensChargesThemAndTheLobbyReloadsTheEnergy) {
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  // Set after the lobby is open, so the popup opened next works with exactly these holdings.
  Character::account_tokens = 250;
  Character::character_essentials = "";
  LoginRoadTest::click(lobby->part("btn_restore"));
  auto shown = popup();
  ASSERT_TRUE(shown);

  // 500 tokens raise the maximum; 250 do not, and nothing is sent.
  LoginRoadTest::click(shown->part("upgradeEnergyBtn1"));
  EXPECT_EQ(LAST_OF(shell->messages), RecoverEnergy::REQUIREMENTS);
  LoginRoadTest::click(shown->part("upgradeEnergyBtn0"));
  EXPECT_EQ(LAST_OF(shell->messages), RecoverEnergy::REQUIREMENTS) << "no piece of essential_84";
  // Both refusals are made from the local holdings, so the server has heard of neither.
  EXPECT_TRUE(purchases().empty());

  LoginRoadTest::click(shown->part("restoreEnergyBtn2"));
  EXPECT_TRUE(waitFor([&] { return shown->destroyed(); }));
  // 250 less the price of 50. The popup takes the tokens off itself once the purchase went
  // through, while the energy is left to the lobby.
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 200) << "charged here at once";
  ASSERT_EQ(purchases().size(), 1u);
  const Value call = ITEM_OF(purchases(), 0);
  EXPECT_EQ(call["command"], "restoreEnergy");
  EXPECT_EQ(call["requirement"], "tokens_50");
  EXPECT_EQ(platform::getString(call, "code").size(), 25u);
  EXPECT_TRUE(waitFor([&] { return lobby->part<TextField>("txt_stamina")->text() == "100/100"; }))
      << "the new energy comes from the lobby's reload";

  // The server refuses a restore of a full energy: the popup stays and the balance is kept.
  LoginRoadTest::click(lobby->part("btn_restore"));
  shown = popup();
  ASSERT_TRUE(shown);
  // The server now holds a full energy, for which the popup would hide its restore buttons.
  // Telling it 10 of 100 brings the button back, so the request gets past the popup's own check
  // and the server has to refuse it.
  shown->setData({ { "competition", "pve" }, { "energy", 10 }, { "max_energy", 100 } });
  LoginRoadTest::click(shown->part("restoreEnergyBtn2"));
  EXPECT_TRUE(waitFor([&] { return !shell->messages.empty() && LAST_OF(shell->messages) == "Energy is full."; }));
  EXPECT_FALSE(shown->destroyed());
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 200);
  // The server lists the refused request as well, which makes two and lets their codes be
  // compared.
  ASSERT_EQ(purchases().size(), 2u);
  EXPECT_EQ(ITEM_OF(purchases(), 0)["code"] == ITEM_OF(purchases(), 1)["code"], false)
      << "each purchase has a fresh text";
}

}  // namespace
}  // namespace dw::test
