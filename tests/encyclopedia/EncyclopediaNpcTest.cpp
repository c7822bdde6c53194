// The encyclopedia's NPC browser on a catalogue of the test's own, with the placeholder NPC movies (npc_1 to npc_8):
// what differs from the enemy browser.
#include "EncyclopediaFixture.h"

#include "encyclopedia/Encyclopedia_Npc.h"
#include "shell/PreviewManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

class NpcBrowserTest : public EncyclopediaTest {
 protected:
  // A null level leaves the key out of the row altogether, as for npc_1, instead of storing a
  // null.
  static Value npc(const std::string& id, const std::string& name, Value level) {
    Value row = { { "id", id },
                  { "name", name },
                  { "description", "The " + name + "." },
                  { "attacks", Value::array({ { { "name", "Palm" }, { "animation", "attack_01" } } }) } };
    if (!level.is_null()) row["level"] = level;
    return row;
  }
  void SetUp() override {
    EncyclopediaTest::SetUp();
    NpcInfo::reset();
    // npc_0 has no movie and comes first.
    NpcInfo::constructData(Value::array({ npc("npc_0", "Lost Scout", 3), npc("npc_1", "Kenji Mori", nullptr),
                                          npc("npc_2", "Hana Sato", 12), npc("npc_3", "Ryo Kato", 30) }));
  }
};

TEST_F(NpcBrowserTest, AFirstNpcWithoutAMovieLeavesAGapAndSelectsNothingAndTooltipsCarryNoStaffId) {
  // A staff account, so the missing id in the tooltips below is a trait of the NPC browser and not
  // of the viewer.
  Character::account_type = 99;
  auto screen = open<Encyclopedia_Npc>(std::string(Encyclopedia_Npc::NAME));
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts());
  ASSERT_TRUE(idle());
  // The cell of npc_0 stays empty and the rest keep their places: the NPC at list index 1 is still
  // in cell 1.
  EXPECT_EQ(cellIds(), (std::vector<std::string> { "", "npc_1", "npc_2", "npc_3", "", "", "", "", "" }));
  EXPECT_EQ(screen->selectedId(), "") << "cell 0 holds no NPC";
  EXPECT_FALSE(at("panelMC.btn_preview")->visible());

  hover(at("panelMC.item_1"), true);
  // Without a level its line goes together with its line break, which leaves three breaks between
  // the kind and the description.
  EXPECT_EQ(screen->cellTooltip(1), "Kenji Mori\n(Npc)\n\n\nThe Kenji Mori.") << "no level line, no staff id";
  hover(at("panelMC.item_2"), true);
  EXPECT_EQ(screen->cellTooltip(2), "Hana Sato\n(Npc)\n\nLevel: 12\n\nThe Hana Sato.");

  click(at("panelMC.item_2"));
  EXPECT_EQ(screen->selectedId(), "npc_2");
  EXPECT_EQ(text("panelMC.npc_name"), "Hana Sato");
  click("panelMC.btn_preview");
  // previewPlayer is null until the preview is up, so the buttons are read after the wait.
  ASSERT_TRUE(waitFor([&] { return screen->previewPlayer() != nullptr; }));
  EXPECT_TRUE(at("preview.attack_01")->visible());
  EXPECT_FALSE(at("preview.attack_02")->visible());
  click("preview.attack_01");
  // The click must move the preview body itself to the attack's label.
  EXPECT_EQ(screen->previewPlayer()->preview_mc->currentLabel(), "attack_01");
}

}  // namespace
}  // namespace dw::test
