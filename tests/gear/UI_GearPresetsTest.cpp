// Gear presets on the gear screen: the four cards and the unlock button, wearing a preset, and the save, rename and
// unlock calls with their replies.
#include <functional>

#include "gear/UI_GearFixture.h"
#include "shell/Confirmation.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Adds replies and readers for the preset view to the gear fixture. The view depends on a server
// list, so openPresets() plays both sides: it clicks the button, checks the request and sends the
// list.
class GearPresetsTest : public GearTest {
 protected:
  // The fixed items are the second of each kind, which SetUp owns but does not wear, so a preset
  // differs from the worn outfit unless a test changes it. Tests erase a key to get a preset with
  // a missing item.
  static Value preset(int id, const std::string& name, const std::string& weapon, const std::string& colour = "1|2") {
    return { { "id", id },
             { "name", name },
             { "weapon", weapon },
             { "clothing", "set_2_0" },
             { "back_item", "back_2" },
             { "hair", "hair_2_0" },
             { "accessory", "accessory_2" },
             { "hair_color", colour } };
  }
  // Opens the view with the list the server sends.
  void openPresets(const Value& list) {
    // The open view covers its button: the player closes it before opening it again.
    if (auto view = at("presetMC"); view && view->visible()) click("presetMC.btnClose");
    // click() settles without an answer from the server, since settle() counts item loads and not
    // open calls. The request is therefore still pending on the next line.
    click("btn_preset");
    auto call = pending("CharacterService.getGearPresets");
    ASSERT_TRUE(call);
    EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1" }));
    gateway.reply(*call, { { "status", 1 }, { "presets", list } });
    settle();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The small figures on the cards have a load count of their own that settle() does not look
    // at, so they need this second wait.
    while (gear->presetFigureLoads() > 0 && std::chrono::steady_clock::now() < giveUp) {
      runtime.advance(20);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(gear->presetFigureLoads(), 0u) << "the cards' figures";
  }
  bool cardShown(int n) const { return visible("presetMC.presetItem" + std::to_string(n)); }
  bool highlighted(int n) const { return visible("presetMC.presetItem" + std::to_string(n) + ".yellowBorder"); }
  // Gives the place from 0 to 3, or -1 when there is no button. A holder counts when it is visible
  // and has a child, and a second such holder fails the test.
  int unlockPlace() const {
    int place = -1;
    for (int n = 0; n < 4; ++n) {
      auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("presetMC.plusHolder" + std::to_string(n)));
      if (holder && holder->visible() && holder->numChildren() > 0) {
        EXPECT_EQ(place, -1) << "one unlock button";
        place = n;
      }
    }
    return place;
  }
  bool shown(const std::string& text) const { return feedback_test::showsMessage(*shell->loader(), *shell, text); }
  std::string confirmationText() const { return gear->confirmation() ? gear->confirmation()->txt()->text() : "<none>"; }
  // Presses the confirm button and lets the screen react. The call this sends stays unanswered, so
  // the test can inspect its parameters before replying.
  void confirm() {
    ASSERT_TRUE(gear->confirmation());
    EXPECT_TRUE(dw::test::clickOnStage(*gear->confirmation()->btn_confirm()));
    settle();
  }
};

TEST_F(GearPresetsTest, TheCardsShowAtMostFourPresetsWithTheUnlockButtonInTheFirstFreePlace) {
  struct Case {
    int presets;
    std::vector<bool> cards;
    int unlock;
    std::string ask;
  };
  // The price asked depends on how many presets exist: 0 tokens for the first and 500 when there
  // are two. With four there is no free place and so no button, and a fifth preset from the server
  // gets no card.
  const Case cases[] = {
    { 0, { false, false, false, false }, 0, "Are you sure that you want to unlock new preset for 0 tokens?" },
    { 2, { true, true, false, false }, 2, "Are you sure that you want to unlock new preset for 500 tokens?" },
    { 4, { true, true, true, true }, -1, "" },
    { 5, { true, true, true, true }, -1, "" },
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.presets) + " presets");
    Value list = Value::array();
    for (int i = 0; i < c.presets; ++i) list.push_back(preset(i + 1, "P" + std::to_string(i + 1), "wpn_2"));
    openPresets(list);
    EXPECT_TRUE(visible("presetMC"));
    EXPECT_FALSE(visible("char_mc")) << "the view covers the doll";
    EXPECT_FALSE(visible("item_0"));
    for (int n = 0; n < 4; ++n) EXPECT_EQ(cardShown(n), c.cards[static_cast<size_t>(n)]) << "card " << n;
    if (c.presets > 0) { EXPECT_EQ(text("presetMC.presetItem0.nameTxt"), "P1"); }
    EXPECT_EQ(unlockPlace(), c.unlock);
    if (c.unlock >= 0) {
      // The button has no name to look up, so it is reached as the first child of its holder.
      EXPECT_TRUE(dw::test::clickOnStage(
          *std::dynamic_pointer_cast<DisplayObjectContainer>(at("presetMC.plusHolder" + std::to_string(c.unlock)))
               ->getChildAt(0)));
      EXPECT_EQ(confirmationText(), c.ask);
      // Closing the box instead of confirming it sends nothing, which leaves the view as it was
      // for the next case.
      EXPECT_TRUE(dw::test::clickOnStage(*gear->confirmation()->btn_close()));
      EXPECT_FALSE(gear->confirmation());
    }
    click("presetMC.btnClose");
    EXPECT_FALSE(visible("presetMC"));
    EXPECT_TRUE(visible("char_mc"));
    EXPECT_TRUE(visible("item_0")) << "the page is drawn again";
    // SetUp owns two weapons, so slots 0 and 1 are filled and slot 2 is the first empty one.
    // Closing the view must redraw the page and not simply show all slots again.
    EXPECT_FALSE(visible("item_2")) << "an empty slot stays hidden";
  }
}

TEST_F(GearPresetsTest, AFilledCellShowsItsItemAndAnEmptyOneTheNoItemMark) {
  open();
  Value partial = preset(1, "Half", "wpn_2");
  // The key is removed and not set to an empty text, so the card has to cope with a preset that
  // lacks it.
  partial.erase("back_item");
  openPresets(Value::array({ partial }));
  EXPECT_FALSE(visible("presetMC.presetItem0.iconMC3.rewardIcon.noItem")) << "the weapon cell";
  EXPECT_TRUE(visible("presetMC.presetItem0.iconMC2.rewardIcon.noItem")) << "the back item cell";
}

TEST_F(GearPresetsTest, ACardsFigureIsDressedAgainWhenTheViewIsRebuilt) {
  open();
  // Searches the whole tree below the first card's figure for a tag, at whatever depth the
  // dressing placed it. The function is held in a std::function because it calls itself.
  auto shows = [&](const std::string& tag) {
    std::function<bool(const DisplayObject&)> find = [&](const DisplayObject& o) {
      if (o.name() == tag) return true;
      if (auto c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& k : c->children())
          if (find(*k)) return true;
      return false;
    };
    return find(*at("presetMC.presetItem0.char_mc"));
  };
  openPresets(Value::array({ preset(1, "First", "wpn_2") }));
  EXPECT_TRUE(shows("tag_wpn_2"));
  // An empty preset first, then the list after a save: the figure keeps its holders for the second fill.
  openPresets(Value::array({ Value { { "id", 1 }, { "name", "Empty" } } }));
  // wpn_3 differs from the weapon of the first list, so finding its tag proves a new fill and not
  // a part left from before. The clothing is checked too, since the empty preset in between had
  // neither.
  openPresets(Value::array({ preset(1, "First", "wpn_3") }));
  EXPECT_TRUE(shows("tag_wpn_3"));
  EXPECT_TRUE(shows("tag_set_2_0"));
}

TEST_F(GearPresetsTest, WearingAPresetChangesTheRecordOnlyAndTheViewComesBackHighlighted) {
  open();
  Value partial = preset(2, "Partial", "wpn_2", "|5");
  partial.erase("accessory");
  // The first preset shares its weapon and hair colour with the worn outfit but not its clothing,
  // so a partial match must not be highlighted.
  const Value list = Value::array({ preset(1, "Worn", "wpn_1", "100|200"), partial });
  openPresets(list);
  EXPECT_FALSE(highlighted(0)) << "the clothing differs from the worn set";
  // Clicks the stage directly: wearing the preset closes the view and sends a new list request,
  // which the test answers further down.
  EXPECT_TRUE(dw::test::clickOnStage(*at("presetMC.presetItem1.btnUsePreset")));
  settle();
  EXPECT_EQ(Character::character_weapon, "wpn_2");
  EXPECT_EQ(Character::character_set, "set_2_0");
  EXPECT_EQ(Character::character_back_item, "back_2");
  EXPECT_EQ(Character::character_hair, "hair_2_0");
  EXPECT_EQ(Character::character_accessory, "accessory_1") << "a missing item keeps the worn one";
  EXPECT_EQ(Character::character_color_hair, "100|200") << "\"|5\" has no first colour";
  EXPECT_TRUE(shown("Preset Changed to Partial"));
  EXPECT_FALSE(visible("presetMC")) << "closed until the list comes";
  EXPECT_EQ(gear->currentTab, 0);
  ASSERT_FALSE(gear->selectedCategory.empty());
  // The owned list is stored as wpn_1:1,wpn_2:1, and wearing wpn_2 moves its entry to the front.
  EXPECT_EQ(gear->selectedCategory.front(), "wpn_2:1") << "the newly worn weapon first";
  // Counted after the list request has gone out, so the comparison at the end covers what happens
  // from here on, including the reply and the rebuilt view.
  const size_t before = gateway.callCount();
  auto call = pending("CharacterService.getGearPresets");
  ASSERT_TRUE(call);
  Value updated = list;
  // The second list gives the preset the accessory that is still worn, which completes the match.
  // The highlight then appears although the preset's colour text is still "|5".
  ITEM_OF(updated, 1)["accessory"] = "accessory_1";
  gateway.reply(*call, { { "status", 1 }, { "presets", updated } });
  settle();
  EXPECT_TRUE(visible("presetMC"));
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(highlighted(0));
  EXPECT_EQ(gateway.callCount(), before) << "nothing about the outfit is sent before the screen closes";
}

TEST_F(GearPresetsTest, TheHairColourOfAPresetNeedsABarAfterItsFirstCharacter) {
  struct Case {
    Value colour;
    std::string worn;
  };
  // A colour is taken when it is text with a bar at position 1 or later, as in "1|2". Null, empty
  // text, "12" without a bar, "|2" with the bar at position 0 and the number 7 all fall back to
  // the worn "100|200".
  const Case cases[] = { { "1|2", "1|2" },    { nullptr, "100|200" }, { "", "100|200" },
                         { "12", "100|200" }, { "|2", "100|200" },    { 7, "100|200" } };
  for (const Case& c : cases) {
    Value p { { "hair_color", c.colour } };
    EXPECT_EQ(UI_Gear::presetHairColor(p), c.worn) << c.colour.dump();
  }
}

TEST_F(GearPresetsTest, SaveRenameAndUnlockAreSentAfterTheirConfirmation) {
  // Set apart from the 300 in the unlock reply, so the last balance check sees a real change.
  Character::account_tokens = 800;
  open();
  // The id 5 differs from the card's place 0, so the calls below show that the id is sent and not
  // the place.
  openPresets(Value::array({ preset(5, "Five", "wpn_2") }));

  EXPECT_TRUE(dw::test::clickOnStage(*at("presetMC.presetItem0.btnSave")));
  EXPECT_EQ(confirmationText(), "Are you sure that you want to save your preset to Five ?");
  confirm();
  auto call = pending("CharacterService.updateGearPreset");
  ASSERT_TRUE(call);
  // Saving sends the outfit worn now and not what the preset held: weapon, clothing, hair, back
  // item, accessory and hair colour, in that order, after the character, the session and the
  // preset id.
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1", 5, "wpn_1", "set_1_0", "hair_1_0",
                                                                "back_1", "accessory_1", "100|200" }));
  gateway.reply(*call, { { "status", 1 } });
  settle();
  EXPECT_TRUE(shown("Preset Saved to Five"));
  ASSERT_TRUE(pending("CharacterService.getGearPresets")) << "the list is fetched again";
  // The refetch has to be answered before going on, so that a later lookup of the same command
  // finds the newer request and not this one.
  gateway.reply(*pending("CharacterService.getGearPresets"),
                { { "status", 1 }, { "presets", Value::array({ preset(5, "Five", "wpn_2") }) } });
  settle();

  // Renaming: the typed text is sent as it is, also empty; a refusal leaves the box open.
  EXPECT_TRUE(dw::test::clickOnStage(*at("presetMC.presetItem0.btnRename")));
  EXPECT_TRUE(visible("presetMC.renameMC"));
  EXPECT_TRUE(dw::test::clickOnStage(*at("presetMC.renameMC.btn_confirm")));
  // The name field is still empty, which leaves two spaces before the question mark.
  EXPECT_EQ(confirmationText(), "Are you sure that you want to rename your Five preset name to  ?");
  confirm();
  call = pending("CharacterService.renameGearPreset");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1", 5, "" }));
  // A status other than 1 is a refusal here: the server's own text is shown and the typed name can
  // be corrected in the same box.
  gateway.reply(*call, { { "status", 2 }, { "result", "Pick a name." } });
  settle();
  EXPECT_TRUE(shown("Pick a name."));
  EXPECT_TRUE(visible("presetMC.renameMC"));
  std::dynamic_pointer_cast<TextField>(at("presetMC.renameMC.nameTxt"))->setText("Battle");
  EXPECT_TRUE(dw::test::clickOnStage(*at("presetMC.renameMC.btn_confirm")));
  confirm();
  // The refused call has been answered and is no longer among the unanswered ones, so this finds
  // the second rename.
  gateway.reply(*pending("CharacterService.renameGearPreset"), { { "status", 1 } });
  settle();
  EXPECT_TRUE(shown("Preset Five Renamed to Battle"));
  // A successful rename empties the field, so the next rename starts without the old text.
  EXPECT_EQ(text("presetMC.renameMC.nameTxt"), "");
  gateway.reply(*pending("CharacterService.getGearPresets"),
                { { "status", 1 }, { "presets", Value::array({ preset(5, "Battle", "wpn_2") }) } });
  settle();
  EXPECT_FALSE(visible("presetMC.renameMC")) << "the rebuilt view hides the box";

  // Unlocking: the token balance comes from the reply.
  ASSERT_EQ(unlockPlace(), 1);
  // One preset fills place 0, so the button stands in place 1.
  EXPECT_TRUE(dw::test::clickOnStage(
      *std::dynamic_pointer_cast<DisplayObjectContainer>(at("presetMC.plusHolder1"))->getChildAt(0)));
  confirm();
  call = pending("CharacterService.unlockGearPresetSlot");
  ASSERT_TRUE(call);
  EXPECT_EQ(ITEM_OF(call->parametersValue(), 0), Value::array({ 70001, "session-1" }));
  gateway.reply(*call, { { "status", 1 }, { "tokens", 300 } });
  settle();
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 300);
  // A new slot changes the list, so unlocking asks for it again just as saving and renaming do.
  EXPECT_TRUE(pending("CharacterService.getGearPresets"));
}

}  // namespace
}  // namespace dw::test
