// The crew stamina popup: what a refill reply gives as a table, then its flows against the local server's crew
// service as a table over the two screens that show it (the crew village and the crew war board): a refill paid with
// tokens redrawn from the reload, and a refill answered by a broken server told in the screen's own words with
// nothing changed.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "crew/CrewStamina.h"
#include "shell/Confirmation.h"
#include "support/CrewFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

TEST(CrewStaminaRules, WhatARefillReplyGives) {
  struct Case {
    Value data;
    const char* toast;  // empty: refused
    int rolls, tokens;  // what the record holds after
  } cases[] = {
    { Value { { "currency_type", 2 }, { "currency_used", 1 }, { "currency_remaining", 4 }, { "restored_stamina", 50 } },
      "+50 stamina refilled using 1 Golden Stamina Roll", 4, 100 },
    { Value {
          { "currency_type", 1 }, { "currency_used", 10 }, { "currency_remaining", 90 }, { "restored_stamina", 50 } },
      "+50 stamina refilled using 10 tokens", 3, 90 },
    { Value { { "currency_type", 0 }, { "currency_used", 0 }, { "currency_remaining", 0 }, { "restored_stamina", 0 } },
      "Stamina is full", 3, 100 },
    // A balance that cannot be kept changes nothing.
    { Value { { "currency_type", 1 }, { "currency_remaining", -5 } }, "", 3, 100 },
    { Value { { "currency_type", 2 }, { "restored_stamina", 2000000 } }, "", 3, 100 },
  };
  for (const Case& c : cases) {
    Character::replaceMaterials(std::string(CrewVillage::GOLDEN_ONIGIRI), 3);
    Character::account_tokens = 100;
    const Typed<std::string> toast = CrewStamina::applyRefill(c.data);
    EXPECT_EQ(toast ? *toast : "", c.toast) << c.data.dump();
    EXPECT_EQ(!toast, std::string(c.toast).empty()) << c.data.dump();
    EXPECT_EQ(Character::getMaterialAmount(CrewVillage::GOLDEN_ONIGIRI), c.rolls) << c.data.dump();
    EXPECT_EQ(Character::account_tokens.get(), c.tokens) << c.data.dump();
  }
}

// One screen that shows the popup: how to open it, its controls, the screen's status text, and how it tells a
// refill that failed.
struct Host {
  const char* name;
  bool board;  // the war board over the village, else the village
  const char* button;
  const char* clip;
  const char* inner;
  const char* status;
  const char* refillLost;
};

class CrewStaminaHosts : public CrewServerTest, public ::testing::WithParamInterface<Host> {
 protected:
  std::shared_ptr<DisplayObjectContainer> panel(const Screen& s) const {
    auto c = s.part<MovieClip>(GetParam().clip);
    return c ? c->getChild<DisplayObjectContainer>(GetParam().inner) : nullptr;
  }
  std::string label(const Screen& s) const {
    auto c = s.part<MovieClip>(GetParam().clip);
    return c ? c->currentLabel() : "<none>";
  }
};

TEST_P(CrewStaminaHosts, ARefillPaidWithTokensThenOneABrokenServerAnswers) {
  // kaede: no rolls, stamina 20 of 200, 800 tokens.
  const std::shared_ptr<Screen> screen = GetParam().board ? std::shared_ptr<Screen>(openCrewWar("kaede", "mossgate"))
                                                          : enterCrewVillage("kaede", "mossgate");
  ASSERT_TRUE(screen);
  click(screen->part(GetParam().button));
  ASSERT_EQ(label(*screen), "show");
  auto view = panel(*screen);
  ASSERT_TRUE(view);
  EXPECT_EQ(innerText(*view, "txt_stamina_cur"), "20/200");
  click(view->getChildByName("btn_restore"));
  ASSERT_TRUE(screen->confirmation());
  EXPECT_EQ(screen->confirmation()->txt()->text(), CrewVillage::refillQuestion(false));
  click(screen->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return !screen->confirmation(); }));
  EXPECT_EQ(Character::account_tokens.get(), 790) << "the service's remaining tokens";
  EXPECT_EQ(LAST_OF(shell->messages), "+50 stamina refilled using 10 tokens");
  EXPECT_EQ(innerText(*view, "txt_stamina_cur"), "70/200");
  EXPECT_EQ(text(*screen, GetParam().status), "70/200");

  // Answered by a broken server (HTTP 500, a page for a body): the screen's words for a failure, the question still
  // open to try again, nothing taken.
  const size_t before = crewCalls().size();
  spoil("/crew/player/stamina/refill", "http500");
  click(view->getChildByName("btn_restore"));
  click(screen->confirmation()->btn_confirm());
  ASSERT_TRUE(
      runtime.runUntil([&] { return !notices().empty() && LAST_OF(notices()) == GetParam().refillLost; }, 30000))
      << ::testing::PrintToString(notices());
  EXPECT_TRUE(screen->confirmation());
  EXPECT_EQ(Character::account_tokens.get(), 790);
  EXPECT_EQ(innerText(*view, "txt_stamina_cur"), "70/200");
  EXPECT_EQ(crewCalls().size(), before) << "the spoiled refill was not carried out";
}

INSTANTIATE_TEST_SUITE_P(Screens, CrewStaminaHosts,
                         ::testing::Values(Host { "village", false, "clanStatusMc.btn_buystamina", "stamin_panel",
                                                  "panelMc", "clanStatusMc.staminaTxt",
                                                  CrewVillage::RESTORE_FAILED.data() },
                                           Host { "war_board", true, "btn_buystamina", "stamin_panel", "panel",
                                                  "clanStatusMc.staminaTxt", "Unable to restore stamina" }),
                         [](const ::testing::TestParamInfo<Host>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dw::test
