// The reset family against the local server, one table over its three members: the reset buttons by account, a
// short count opening the buy box, the buy box's quantity and purchases, the typed word, the server's status 0 and
// 1, and what each reset leaves in the record (an element reset ending on character select without village or HUD).
#include <gtest/gtest.h>

#include "account/ResetScreens.h"
#include "support/HermitFixture.h"
#include "support/ListReads.h"
#include "tools/TalentLogoLab.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;
using Kind = ResetScreen::Kind;

constexpr Kind KINDS[] = { Kind::Element, Kind::Talent, Kind::Senjutsu };

class ResetScreensTest : public HermitTest {
 protected:
  std::shared_ptr<ResetScreen> open(Kind kind) {
    if (kind != Kind::Talent)
      return openExternal<ResetScreen>(kind == Kind::Element ? ResetSkill::NAME : ResetSenjutsu::NAME);
    shell->loadPanel(std::string(ResetTalent::NAME));
    auto screen = top<ResetScreen>();
    EXPECT_TRUE(screen);
    if (screen) { EXPECT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts()); }
    return screen;
  }
  static void press(const ResetScreen& s, std::string_view part) { click(s.board(part)); }
  // The latest toast, "" for none (a click gone astray leaves none, and the test goes on to say so).
  std::string lastToast() const { return shell->messages.empty() ? "" : LAST_OF(shell->messages); }
  static std::string text(const ResetScreen& s, std::string_view part) {
    auto field = std::dynamic_pointer_cast<TextField>(s.board(part));
    return field ? field->text() : "<none>";
  }
  static int frameOf(const ResetScreen& s, std::string_view part) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(s.board(part));
    return clip ? clip->currentFrame() : -1;
  }
  // Types the word and confirms; true when a call went out and came back.
  bool confirmWith(const ResetScreen& s, std::string_view word) {
    type(std::dynamic_pointer_cast<TextField>(s.board("confirmationMc.txt_reset")), word);
    press(s, "confirmationMc.btn_confirm");
    return waitForReply();
  }
};

// Which reset button each account gets, what "emblemBtn" does, and that a held count short of the button's price
// opens the buy box while enough opens the confirmation.
TEST_F(ResetScreensTest, ResetButtonsByAccountAndHeldCount) {
  struct Case {
    int type, duration;
    const char* shown;  // "" neither
    bool upsell[3];  // element, talent, sage mode
  } const cases[] = {
    { 0, 0, "btn_reset", { true, true, true } },
    { 1, 30, "btn_resetemblem", { true, true, true } },
    { 1, -1, "btn_resetemblem", { false, false, true } },
    { 99, 0, "btn_resetemblem", { false, false, false } },
    { 1, 0, "", { true, true, true } },
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.duration) + " member " + std::to_string(k));
      Character::account_type = c.type;
      Character::emblem_duration = c.duration;
      auto s = open(KINDS[k]);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->board("panelMC.btn_reset")->visible(), std::string_view(c.shown) == "btn_reset");
      EXPECT_EQ(s->board("panelMC.btn_resetemblem")->visible(), std::string_view(c.shown) == "btn_resetemblem");
      EXPECT_EQ(text(*s, "panelMC.freeuserMc.extremeTxt"), "5");
      EXPECT_EQ(text(*s, "panelMC.emblemuserMc.extremeTxt"), "1");
      opened.clear();
      press(*s, "panelMC.emblemBtn");
      EXPECT_EQ(!opened.empty() && LAST_OF(opened) == "Popups.EmblemUpgrade", c.upsell[k]);
      s->destroy();
    }
  }

  // Staff with the staff tools on: every talent logo drawn goes to the logo-fitting tool.
  Character::account_type = 99;
  Character::DEBUG_TOOLS = true;
  TalentLogoLab::attached().clear();
  {
    auto t = open(Kind::Talent);
    ASSERT_TRUE(t);
    click(t->board("secretMc.skill_1"));
    std::vector<std::string> drawn;
    for (const auto& a : TalentLogoLab::attached())
      if (!a.logo.expired()) drawn.push_back(a.talentId + "/" + a.table);
    EXPECT_EQ(drawn, (std::vector<std::string> { "eye/RESET", "ember/RESET", "tide/RESET", "eye/RESETBIG" }));
    t->destroy();
  }
  Character::DEBUG_TOOLS = false;
  TalentLogoLab::attached().clear();

  // Held counts: 5, 4 and 5 for the three members; the free button asks 5, the premium one 1.
  struct Gate {
    Kind kind;
    int type;
    const char* button;
    const char* materials;  // the record's list for the member
    bool confirmation;
  } const gates[] = {
    { Kind::Element, 0, "btn_reset", "material_1001:4", false },
    { Kind::Element, 0, "btn_reset", "material_1:2,material_1001:5", true },
    { Kind::Talent, 0, "btn_reset", "essential_02:4,essential_02:9", false },
    { Kind::Talent, 1, "btn_resetemblem", "essential_1:1,essential_02:1", true },
    { Kind::Senjutsu, 1, "btn_resetemblem", "", false },
    { Kind::Senjutsu, 0, "btn_reset", "essential_11:5", true },
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(std::string(g.button) + " " + g.materials);
    Character::account_type = g.type;
    Character::emblem_duration = 30;
    (g.kind == Kind::Element ? Character::character_materials : Character::character_essentials) = g.materials;
    auto s = open(g.kind);
    ASSERT_TRUE(s);
    click(s->board("secretMc.skill_1"));
    press(*s, std::string("panelMC.") + g.button);
    EXPECT_EQ(s->confirmationOpen(), g.confirmation);
    EXPECT_EQ(s->buyBoxOpen(), !g.confirmation);
    s->destroy();
  }
}

// The buy box of every member: quantity and price, the purchase against the server (the count, the tokens and the
// reset button acting by the new count), a purchase the tokens do not reach, and a closed box giving the buttons back.
TEST_F(ResetScreensTest, BuyBoxQuantityAndPurchases) {
  struct Case {
    Kind kind;
    const char* material;
    const char* tokenText;
    int heldBefore;
  } const cases[] = {
    { Kind::Element, "material_1001", "tokenTxt", 5 },
    { Kind::Talent, "essential_02", "txt_token", 4 },
    { Kind::Senjutsu, "essential_11", "txt_token", 5 },
  };
  int tokens = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    auto s = open(c.kind);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->held(), c.heldBefore);
    EXPECT_EQ(text(*s, "essenceSkillTxt"), std::to_string(c.heldBefore));
    EXPECT_EQ(text(*s, c.tokenText), std::to_string(tokens));
    press(*s, "btn_getessence");
    ASSERT_TRUE(s->buyBoxOpen());
    EXPECT_EQ(text(*s, "buyItemMC.titleTxt"), "Buy More Seal Gan");
    EXPECT_EQ(text(*s, "buyItemMC.itemNameTxt"), "Ninja Seal Gan");
    EXPECT_EQ(text(*s, "titleTxt"), c.kind == Kind::Element  ? "Reset Jutsu"
                                    : c.kind == Kind::Talent ? "Reset Talent"
                                                             : "Secret Kinjutsu Ritual");
    press(*s, "buyItemMC.btnPrev");
    EXPECT_EQ(text(*s, "buyItemMC.numTxt"), "1");
    press(*s, "buyItemMC.btnNext");
    press(*s, "buyItemMC.btnNext");
    EXPECT_EQ(text(*s, "buyItemMC.numTxt"), "3");
    EXPECT_EQ(text(*s, "buyItemMC.TokenCost.txt_token"), "600");
    // The close button and the reset buttons wait while the box is open on two members; closing gives them back.
    const bool held = c.kind != Kind::Senjutsu;
    press(*s, "btn_close");
    EXPECT_EQ(s->destroyed(), !held);
    if (!held) continue;
    press(*s, "buyItemMC.btnClose");
    EXPECT_FALSE(s->buyBoxOpen());
    press(*s, "btn_getessence");
    EXPECT_EQ(text(*s, "buyItemMC.numTxt"), "3") << "a box opened again keeps its quantity";
    EXPECT_EQ(text(*s, "buyItemMC.TokenCost.txt_token"), "600");
    press(*s, "buyItemMC.btnClose");
    press(*s, "panelMC.btn_reset");
    EXPECT_EQ(s->buyBoxOpen() || s->confirmationOpen(), true) << "the reset button acts again after a box closed";
    press(*s, s->buyBoxOpen() ? "buyItemMC.btnClose" : "confirmationMc.btn_close");
    EXPECT_FALSE(s->buyBoxOpen() || s->confirmationOpen());

    press(*s, "btn_getessence");
    press(*s, "buyItemMC.btn_buy");
    ASSERT_TRUE(waitForReply());
    tokens -= 600;
    EXPECT_EQ(lastSmallMessage(), "3 Essence Gan Succesfully Bought!");
    EXPECT_EQ(s->held(), c.heldBefore + 3);
    EXPECT_EQ(Character::account_tokens.get(), tokens);
    EXPECT_EQ(text(*s, c.tokenText), std::to_string(tokens));
    EXPECT_EQ(text(*s, "essenceSkillTxt"), std::to_string(c.heldBefore + 3));
    EXPECT_TRUE(s->buyBoxOpen()) << "the box stays open after a purchase";
    // Thirteen do not reach the tokens left.
    for (int i = 0; i < 10; ++i) press(*s, "buyItemMC.btnNext");
    press(*s, "buyItemMC.btn_buy");
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(lastSmallMessage(), ResetScreen::NO_TOKENS);
    EXPECT_EQ(s->held(), c.heldBefore + 3);
    EXPECT_EQ(Character::account_tokens.get(), tokens);
    press(*s, "buyItemMC.btnClose");
    press(*s, "btn_close");
    EXPECT_TRUE(s->destroyed());
  }
  // The sage-mode screen: the box closes as the call goes out, the server's text and balance are shown.
  auto s = open(Kind::Senjutsu);
  ASSERT_TRUE(s);
  press(*s, "btn_getessence");
  press(*s, "buyItemMC.btnNext");
  press(*s, "buyItemMC.btn_buy");
  EXPECT_FALSE(s->buyBoxOpen());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(lastToast(), "You bought 2 Ninja Seal Gan.");
  EXPECT_EQ(Character::account_tokens.get(), tokens - 400);
  EXPECT_EQ(s->held(), 7);
}

// The word, the pick and the server's answers, member by member, and what each reset leaves behind.
TEST_F(ResetScreensTest, TheTypedWordThePickAndTheResets) {
  // Element screen: each slot that holds an element is picked once, and the preview shows the pick.
  Character::character_element_3 = "0";
  auto e = open(Kind::Element);
  ASSERT_TRUE(e);
  for (int slot : { 2, 2, 3, 1, 2 }) click(e->board("secretMc.skill_" + std::to_string(slot)));
  EXPECT_EQ(e->pick(), (std::vector<std::string> { "3", "1" }));
  EXPECT_EQ(frameOf(*e, "ResetTypeMc.resetTypeIcon.btnLearnSkill1"), 4);
  EXPECT_EQ(frameOf(*e, "ResetTypeMc.resetTypeIcon.btnLearnSkill2"), 2);
  EXPECT_EQ(frameOf(*e, "ResetTypeMc.resetTypeIcon.btnLearnSkill3"), 1);
  press(*e, "btn_cancel");
  EXPECT_TRUE(e->pick().empty());
  EXPECT_EQ(frameOf(*e, "ResetTypeMc.resetTypeIcon.btnLearnSkill1"), 1);
  // An empty pick goes to the server, which answers status 0.
  press(*e, "panelMC.btn_reset");
  ASSERT_TRUE(e->confirmationOpen());
  for (const char* wrong : { "reset", "Reset", "RESET ", " RESET" }) {
    SCOPED_TRACE(wrong);
    EXPECT_FALSE(confirmWith(*e, wrong)) << "no call";
    EXPECT_EQ(lastSmallMessage(), ResetScreen::WRONG_WORD);
    EXPECT_TRUE(e->confirmationOpen());
  }
  ASSERT_TRUE(confirmWith(*e, "RESET"));
  EXPECT_EQ(lastSmallMessage(), "Please Select Element First!");
  EXPECT_TRUE(e->confirmationOpen());
  press(*e, "confirmationMc.btn_close");
  EXPECT_FALSE(e->confirmationOpen());
  e->destroy();

  // Talent screen: a click on an empty slot leaves no pick and the confirmation is refused.
  Character::character_talent_3 = "null";
  auto t = open(Kind::Talent);
  ASSERT_TRUE(t);
  click(t->board("secretMc.skill_2"));
  EXPECT_EQ(t->pick(), (std::vector<std::string> { "ember" }));
  click(t->board("secretMc.skill_3"));
  EXPECT_TRUE(t->pick().empty());
  press(*t, "btn_getessence");
  press(*t, "buyItemMC.btnClose");
  press(*t, "panelMC.btn_reset");  // 4 held: the buy box
  ASSERT_TRUE(t->buyBoxOpen());
  press(*t, "buyItemMC.btnClose");
  Character::character_essentials = "essential_02:5,essential_11:5";
  press(*t, "panelMC.btn_reset");
  EXPECT_EQ(notices(), std::vector<std::string> { "Please Select Talent First!" });
  EXPECT_FALSE(t->confirmationOpen());
  dismissNotices();
  t->destroy();

  // Sage mode: pick, open the confirmation, clear the pick: the confirm button refuses without a call.
  auto j = open(Kind::Senjutsu);
  ASSERT_TRUE(j);
  click(j->board("secretMc.skill_1"));
  EXPECT_EQ(j->pick(), (std::vector<std::string> { "toad" }));
  press(*j, "panelMC.btn_reset");
  ASSERT_TRUE(j->confirmationOpen());
  press(*j, "btn_cancel");
  EXPECT_FALSE(confirmWith(*j, "RESET"));
  EXPECT_EQ(lastToast(), ResetScreen::SENJUTSU_FIRST);
  // Picked again: the reset goes through; the sage mode and its skill lists are gone, the 5 Seal Gan spent.
  click(j->board("secretMc.skill_1"));
  ASSERT_TRUE(confirmWith(*j, "RESET"));
  EXPECT_EQ(notices(), std::vector<std::string> { "Your Senjutsu Has Been Reset." });
  dismissNotices();
  EXPECT_TRUE(j->destroyed());
  EXPECT_FALSE(Character::character_senjutsu);
  EXPECT_EQ(Character::character_senjutsu_skills, "");
  EXPECT_EQ(Character::character_equipped_senjutsu_skills, "");
  EXPECT_EQ(ResetScreen::getMaterial(Character::character_essentials, "essential_11"), 0);

  // Talents: slot 2 reset with slot 3 filled moves slot 3 up; slot 1 empties alone. The server holds 4 talent Seal
  // Gan: one is bought first.
  Character::character_talent_3 = "tide";
  Character::character_essentials = "essential_02:4";
  struct TalentReset {
    int slot;
    const char* talents[3];
  } const resets[] = {
    { 2, { "eye", "tide", nullptr } },
    { 1, { nullptr, "tide", nullptr } },
  };
  for (const TalentReset& r : resets) {
    SCOPED_TRACE(r.slot);
    auto s = open(Kind::Talent);
    ASSERT_TRUE(s);
    click(s->board("secretMc.skill_" + std::to_string(r.slot)));
    const int missing = 5 - s->held();
    ASSERT_GT(missing, 0);
    press(*s, "panelMC.btn_reset");
    ASSERT_TRUE(s->buyBoxOpen());
    for (int i = 1; i < missing; ++i) press(*s, "buyItemMC.btnNext");
    press(*s, "buyItemMC.btn_buy");
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(s->pick().size(), 1u) << "the pick stays across a purchase";
    // and the preview still shows it: the picked talent's logo covers the picture's own art.
    auto picture = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
        s->board("ResetTypeMc.resetTypeIcon.talent"));
    ASSERT_GT(picture->numChildren(), 1);
    EXPECT_FALSE(picture->getChildAt(0)->visible());
    EXPECT_TRUE(picture->getChildAt(picture->numChildren() - 1)->visible());
    press(*s, "buyItemMC.btnClose");
    const int held = s->held();
    press(*s, "panelMC.btn_reset");
    ASSERT_TRUE(s->confirmationOpen());
    ASSERT_TRUE(confirmWith(*s, "RESET"));
    EXPECT_EQ(notices(), std::vector<std::string> { "Your Talent Has Been Reset." });
    dismissNotices();
    EXPECT_TRUE(s->destroyed());
    const std::optional<std::string>* slots[] = { &Character::character_talent_1, &Character::character_talent_2,
                                                  &Character::character_talent_3 };
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(*slots[k], r.talents[k] ? std::optional<std::string>(r.talents[k]) : std::nullopt) << k + 1;
    EXPECT_EQ(ResetScreen::getMaterial(Character::character_essentials, "essential_02"), held - 5);
  }
  // The server agrees: its record has the talents the screen left.
  Value data = call("SystemLogin.getCharacterData", Value::array({ 70201, Character::sessionkey }));
  EXPECT_EQ(data["character_data"]["character_talent_1"], Value());
  EXPECT_EQ(data["character_data"]["character_talent_2"], Value("tide"));
}

// An element reset ends the village and the HUD and leaves the player on character select with the notice above it.
TEST_F(ResetScreensTest, AnElementResetEndsOnCharacterSelect) {
  shell->loadPanel("Panels.Village");
  shell->loadPanel("Panels.HUD");
  ASSERT_TRUE(shell->keptScreen("Panels.HUD"));
  auto e = open(Kind::Element);
  ASSERT_TRUE(e);
  click(e->board("secretMc.skill_1"));
  click(e->board("secretMc.skill_3"));
  press(*e, "panelMC.btn_reset");
  ASSERT_TRUE(confirmWith(*e, "RESET"));
  EXPECT_TRUE(e->destroyed());
  EXPECT_FALSE(shell->keptScreen("Panels.Village"));
  EXPECT_FALSE(shell->keptScreen("Panels.HUD"));
  EXPECT_EQ(LAST_OF(opened), "Panels.CharacterSelect");
  auto host = shell->loader();
  ASSERT_GE(host->numChildren(), 2);
  EXPECT_EQ(host->getChildAt(0)->name(), "Panels.CharacterSelect");
  EXPECT_EQ(notices(), std::vector<std::string> { "Your Element Has Been Reset." });
  for (const auto& child : host->children()) EXPECT_NE(child->name(), "Panels.Village");
  // The roster the character select reads: wind and water are gone, lightning stays.
  Value roster = call("SystemLogin.getAllCharacters", Value::array({ Character::account_id, Character::sessionkey }));
  const Value& kusa = ITEM_OF(roster["account_data"], 0);
  EXPECT_EQ(platform::toInt(kusa["character_element_1"]), 0);
  EXPECT_EQ(platform::toInt(kusa["character_element_2"]), 3);
  EXPECT_EQ(platform::toInt(kusa["character_element_3"]), 0);
}

}  // namespace
}  // namespace dw::test
