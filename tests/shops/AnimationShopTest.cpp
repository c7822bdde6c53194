// The animation shop: its owned, worn, on-sale and locked rules, pages, playing by label with the body following an
// attack on the virtual clock (on the art, with a catalogue of its own), and buying and wearing against the local
// server, opened from the profile.
#include <gtest/gtest.h>

#include "Storage/AnimationLibrary.h"
#include "account/Recharge.h"
#include "platform/display/TextField.h"
#include "profile/UI_Profile.h"
#include "shell/Confirmation.h"
#include "shops/Animation_Shop.h"
#include "support/AccountShopsFixture.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

Value row(const std::string& id, const std::string& category, int price, bool buyable, const std::string& label = "",
          bool loop = false, bool premium = false) {
  return { { "id", id },           { "name", "N " + id }, { "price", price },       { "buyable", buyable },
           { "premium", premium }, { "loop", loop },      { "category", category }, { "label", label },
           { "na", false } };
}

TEST(AnimationShopRules, OwnedWornOnSaleAndLocked) {
  AnimationLibrary::constructData(Value::array(
      { row("ani_1", "dodge", 500, true), row("ani_2", "dodge", 100, true), row("ani_20", "dodge", 100, true),
        row("ani_30", "attack", 0, false), row("ani_31", "attack", 0, true), row("ani_32", "attack", 60, true),
        row("ani_40", "win", 0, false), row("ani_41", "win", 300, false), row("ani_42", "win", 0, true) }));
  Character::character_animations = "ani_20,ani_1,ani_3,ani_5,ani_7,ani_9,ani_10,ani_11";
  Character::equipped_animations = { { "dodge", "ani_20" }, { "win", "ani_7" }, { "attack", "" } };
  struct Case {
    const char* id;
    bool owned, worn, sale, locked;
  } cases[] = {
    { "ani_1", true, false, false, false },  // a default: never on sale, whatever its price
    { "ani_2", false, false, true, false },  // not owned through "ani_20"
    { "ani_20", true, true, false, false },
    { "ani_30", true, true, false, false },  // nothing worn for attack: every free attack is worn
    { "ani_31", true, true, false, false },
    { "ani_32", false, false, true, false },
    { "ani_40", false, false, false, true },
    { "ani_41", false, false, false, false },  // priced but not for sale: the wear button, the server decides
    { "ani_42", false, false, false, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto r = AnimationLibrary::getAnimation(c.id);
    const std::string kind = r->category.toString();
    EXPECT_EQ(Animation_Shop::hasAnimation(r), c.owned);
    EXPECT_EQ(Animation_Shop::isEquipped(r, kind), c.worn);
    EXPECT_EQ(Animation_Shop::onSale(r), c.sale);
    EXPECT_EQ(Animation_Shop::locked(r), c.locked);
  }
  Character::equipped_animations["attack"] = "ani_31";
  EXPECT_FALSE(Animation_Shop::isEquipped(AnimationLibrary::getAnimation("ani_30"), "attack"));
  EXPECT_TRUE(Animation_Shop::isEquipped(AnimationLibrary::getAnimation("ani_31"), "attack"));
  AnimationLibrary::reset();
  Character::reset();
}

// The screen on its art, with a catalogue of its own: nine standing records, none for dodging, attacks that the
// body has and one it lacks.
class AnimationShopScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    addScreen("Panels.Recharge");
    Value rows = Value::array();
    for (int i = 1; i <= 9; ++i)
      rows.push_back(row("ani_" + std::to_string(100 + i), "standby", 0, false, "standby", true));
    rows.push_back(row("ani_201", "attack", 0, false, "attack_04"));
    rows.push_back(row("ani_202", "attack", 0, false, ""));
    rows.push_back(row("ani_203", "attack", 0, false, "attack_99"));
    rows.push_back(row("ani_204", "attack", 0, false, "charge", true));
    rows.push_back(row("ani_205", "win", 0, false, "win"));
    AnimationLibrary::constructData(rows);
    Character::is_stickman = true;  // the body stands as drawn: no item movies to fetch here
    Character::equipped_animations = { { "standby", "ani_101" }, { "attack", "" } };
    Character::character_animations = "ani_101,ani_102,ani_205,ani_1,ani_3,ani_5,ani_7,ani_9,ani_10,ani_11";
    stage->addChild(shell);
  }
  void TearDown() override {
    if (shop) shop->destroy();
    AnimationLibrary::reset();
    ShellTest::TearDown();
  }
  void open() {
    shop = std::dynamic_pointer_cast<Animation_Shop>(shell->loadPanel(std::string(Animation_Shop::NAME), true));
    ASSERT_TRUE(shop);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.advance(25);
      stage->tick();
    }
  }
  std::shared_ptr<DisplayObject> at(const std::string& path) const {
    return shop->art()->getChildByPath("panelMC." + path);
  }
  std::string text(const std::string& path) const { return std::dynamic_pointer_cast<TextField>(at(path))->text(); }
  void click(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
  }

  std::shared_ptr<Animation_Shop> shop;
};

TEST_F(AnimationShopScreenTest, PagesOfEachKindAndTheTabs) {
  open();
  EXPECT_EQ(shop->tabButtons(), (std::vector<std::string> { "standby", "dodge", "win", "dead", "attack" }));
  EXPECT_EQ(shop->currentTab(), "standby");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("btn_standby"))->currentFrame(), 3);
  EXPECT_EQ(text("txt_page"), "1/2") << "nine records";
  for (int n = 0; n < Animation_Shop::SLOTS; ++n) EXPECT_TRUE(at("anim_" + std::to_string(n))->visible());
  click("btn_next");
  EXPECT_EQ(text("txt_page"), "2/2");
  EXPECT_TRUE(at("anim_0")->visible());
  EXPECT_FALSE(at("anim_1")->visible());
  click("btn_next");
  EXPECT_EQ(shop->currentPage(), 2);
  EXPECT_TRUE(at("anim_0.equippedTxt")->visible() == false) << "ani_109 is not the worn one";
  click("btn_prev");
  EXPECT_TRUE(at("anim_0.equippedTxt")->visible()) << "the worn ani_101";
  EXPECT_FALSE(at("anim_0.btn_equip")->visible());
  EXPECT_TRUE(at("anim_1.btn_equip")->visible());

  // An empty kind: no slot, "1/0", and both page buttons do nothing.
  feedback_test::mouse(*at("btn_dodge"), platform::display::MouseEvent::MOUSE_OVER);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("btn_dodge"))->currentFrame(), 2);
  click("btn_dodge");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("btn_dodge"))->currentFrame(), 3);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("btn_standby"))->currentFrame(), 1);
  feedback_test::mouse(*at("btn_dodge"), platform::display::MouseEvent::MOUSE_OUT);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("btn_dodge"))->currentFrame(), 3) << "the selected tab stays lit";
  EXPECT_EQ(text("txt_page"), "1/0");
  for (int n = 0; n < Animation_Shop::SLOTS; ++n) EXPECT_FALSE(at("anim_" + std::to_string(n))->visible());
  click("btn_next");
  click("btn_prev");
  EXPECT_EQ(text("txt_page"), "1/0");
  EXPECT_EQ(shop->currentPage(), 1);

  // Attacks: with none worn, every free attack is worn and none offers the wear button.
  click("btn_attack");
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(at("anim_" + std::to_string(n) + ".equippedTxt")->visible()) << n;
    EXPECT_FALSE(at("anim_" + std::to_string(n) + ".btn_equip")->visible()) << n;
  }
  // The pose stands on the record's label, on "attack_01" for an empty one, on frame 1 for one the body lacks.
  auto pose = [&](int n) { return std::dynamic_pointer_cast<MovieClip>(at("anim_" + std::to_string(n) + ".pose")); };
  EXPECT_EQ(pose(0)->currentLabel(), "attack_04");
  EXPECT_EQ(pose(1)->currentLabel(), "attack_01");
  EXPECT_EQ(pose(2)->currentFrame(), 1);
}

TEST_F(AnimationShopScreenTest, PlayingByLabelAndTheBodyFollowingAnAttack) {
  open();
  auto body = shop->body();
  ASSERT_TRUE(shop->holdBodyX());
  EXPECT_EQ(body->currentLabel(), "standby") << "the worn standing animation loops";
  frames(40);
  EXPECT_EQ(body->currentLabel(), "standby");
  const double holdX = shop->holdX();

  click("btn_attack");
  // A label the body lacks: nothing happens.
  click("anim_2.clickmask");
  EXPECT_EQ(body->currentLabel(), "standby");
  EXPECT_FALSE(shop->following());

  // An attack: every frame the body moves against its lower body, which keeps its place on the screen.
  click("anim_0.clickmask");
  EXPECT_EQ(body->currentLabel(), "attack_04");
  EXPECT_TRUE(shop->following());
  auto lower = body->getChildByName("lower_body");
  const auto range = Tolvenhart::getLabelFrames(body.get(), "attack_04");
  ASSERT_TRUE(range);
  bool moved = false;
  for (int i = 0; i < range->end - range->start; ++i) {
    frames(1);
    const double expected = holdX - (lower->x() - *shop->holdBodyX()) * body->scaleX();
    EXPECT_NEAR(body->x(), expected, 1e-9) << "frame " << body->currentFrame();
    moved = moved || std::abs(body->x() - holdX) > 1;
    EXPECT_NEAR(body->x() + lower->x() * body->scaleX(), holdX + *shop->holdBodyX() * body->scaleX(), 1e-9);
  }
  EXPECT_TRUE(moved) << "the attack moved the figure";
  // Played once: the body stays on the label's last frame.
  frames(20);
  EXPECT_EQ(body->currentFrame(), range->end);
  EXPECT_FALSE(body->isPlaying());

  // A looping attack follows too; a looping standing record afterwards: back in its place and moving again.
  click("anim_3.clickmask");
  EXPECT_TRUE(shop->following());
  frames(3);
  click("btn_standby");
  click("anim_1.clickmask");
  EXPECT_FALSE(shop->following());
  EXPECT_DOUBLE_EQ(body->x(), holdX);
  const auto standby = Tolvenhart::getLabelFrames(body.get(), "standby");
  frames(standby->end - standby->start + 3);
  EXPECT_EQ(body->currentLabel(), "standby") << "it loops";
  EXPECT_TRUE(body->isPlaying());
  EXPECT_DOUBLE_EQ(body->x(), holdX);

  // An empty label plays the weapon's attack type, or "attack_01" for a weapon without one.
  click("btn_attack");
  Library::constructData(Value::array({ { { "id", "wpn_9" }, { "type", "weapon" }, { "attack_type", "attack_03" } } }));
  Character::character_weapon = "wpn_9";
  click("anim_1.clickmask");
  EXPECT_EQ(body->currentLabel(), "attack_03");
  Character::character_weapon = "wpn_1";
  click("anim_1.clickmask");
  EXPECT_EQ(body->currentLabel(), "attack_01");

  shop->destroy();
  EXPECT_FALSE(shop->following());
  EXPECT_EQ(body->numChildren(), 0);
}

class AnimationShopServerTest : public AccountShopsTest {
 protected:
  AnimationShopServerTest() : AccountShopsTest("dw_animation_shop_test") {}
  std::shared_ptr<Animation_Shop> openFromProfile() {
    auto profile = std::dynamic_pointer_cast<UI_Profile>(shell->loadPanel(std::string(UI_Profile::NAME)));
    if (!profile) profile = top<UI_Profile>();
    EXPECT_TRUE(profile);
    if (!profile) return nullptr;
    click(profile->part("btn_Animation_Shop"));
    return top<Animation_Shop>();
  }
  // Shows the kind and the page that hold the record; its slot, or -1.
  int find(const std::shared_ptr<Animation_Shop>& shop, const std::string& kind, const std::string& id) {
    click(shop->art()->getChildByPath("panelMC.btn_" + kind));
    for (int page = 1; page <= shop->totalPage(); ++page) {
      for (int n = 0; n < Animation_Shop::SLOTS; ++n)
        if (shop->slotRecord(n) && shop->slotRecord(n)->id.toString() == id) return n;
      click(shop->art()->getChildByPath("panelMC.btn_next"));
    }
    return -1;
  }
  std::shared_ptr<DisplayObject> slotPart(const std::shared_ptr<Animation_Shop>& shop, int n, const std::string& name) {
    return shop->art()->getChildByPath("panelMC.anim_" + std::to_string(n) + "." + name);
  }
};

TEST_F(AnimationShopServerTest, BuyingAndWearingThatTheServerKeeps) {
  enterVillage();
  // The login gift greets the player in the village: confirmed before the profile opens over it.
  ASSERT_TRUE(closeRewards(*shell->loader()));
  auto shop = openFromProfile();
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->tabButtons().size(), 5u);

  // A free account confirming a premium record lands on the top-up screen; nothing is sent.
  const int accountType = Character::account_type;
  Character::account_type = 0;
  int n = find(shop, "standby", "ani_103");
  ASSERT_GE(n, 0);
  EXPECT_TRUE(slotPart(shop, n, "emblemMC")->visible());
  click(slotPart(shop, n, "btn_buy"));
  ASSERT_TRUE(shop->confirmation());
  EXPECT_EQ(shop->confirmation()->txt()->text(), "Are you sure want to buy Crowned Stance animation for 300 tokens?");
  click(shop->confirmation()->btn_confirm());
  EXPECT_FALSE(shop->confirmation());
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(top<Recharge>()) << "the top-up screen";
  top<Recharge>()->destroy();
  Character::account_type = accountType;
  // Not enough tokens: a message, nothing sent.
  click(slotPart(shop, n, "btn_buy"));
  click(shop->confirmation()->btn_confirm());
  EXPECT_EQ(LAST_OF(shell->messages), "You don't have enough tokens to buy this animation");
  EXPECT_FALSE(overlayUp());

  // A purchase: the tokens go down, the slot offers the wear button, the server keeps it.
  n = find(shop, "standby", "ani_102");
  ASSERT_GE(n, 0);
  EXPECT_TRUE(slotPart(shop, n, "btn_buy")->visible());
  EXPECT_EQ(std::static_pointer_cast<TextField>(slotPart(shop, n, "btn_buy.txt"))->text(), "200");
  EXPECT_TRUE(slotPart(shop, n, "overlay")->visible());
  const int32_t tokens = Character::account_tokens.get();
  click(slotPart(shop, n, "btn_buy"));
  click(shop->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(Character::account_tokens.get(), tokens - 200);
  EXPECT_EQ(std::static_pointer_cast<TextField>(shop->art()->getChildByPath("panelMC.txt_token"))->text(),
            std::to_string(tokens - 200));
  EXPECT_FALSE(slotPart(shop, n, "btn_buy")->visible());
  EXPECT_FALSE(slotPart(shop, n, "overlay")->visible());
  ASSERT_TRUE(slotPart(shop, n, "btn_equip")->visible());

  // Worn: the mark moves to it, and the server hands it back with the character.
  click(slotPart(shop, n, "btn_equip"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(platform::toString(Character::equipped_animations["standby"]), "ani_102");
  EXPECT_TRUE(slotPart(shop, n, "equippedTxt")->visible());
  EXPECT_FALSE(slotPart(shop, n, "btn_equip")->visible());
  const Value data = send("SystemLogin.getCharacterData", Value::array({ Character::char_id, Character::sessionkey }));
  EXPECT_NE(platform::getString(data["character_inventory"], "char_animations").find("ani_102"), std::string::npos);
  EXPECT_EQ(platform::getString(data["character_sets"]["anims"], "standby"), "ani_102");

  // A refusal of the server: its reason, nothing changes. Ani_111 is priced but not for sale.
  n = find(shop, "attack", "ani_111");
  ASSERT_GE(n, 0);
  ASSERT_TRUE(slotPart(shop, n, "btn_equip")->visible());
  click(slotPart(shop, n, "btn_equip"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "You do not own this animation.");
  EXPECT_EQ(platform::toString(Character::equipped_animations["attack"]), "");

  auto profile = screen<UI_Profile>();
  click(shop->art()->getChildByPath("panelMC.btn_close"));
  EXPECT_TRUE(shop->destroyed());
  ASSERT_TRUE(profile);
  EXPECT_FALSE(profile->destroyed()) << "the profile beneath stays";
  EXPECT_TRUE(profile->parent());
}

}  // namespace
}  // namespace dw::test
