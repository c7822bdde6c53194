// The paid package showcases on the running client with the local server's event catalogue
// (devserver/fixtures/amf/EventsService.get.json: Elemental Ars with a bundle of three sets, a lite package of two
// sets and the twin-blades package of one hair, one set and two weapons; Taixiou Mountain with the twin blades first).
// nadia / crescentmoon, a female character whose events name both screens. The rules of sets and packages, the
// reading of the catalogue, both screens from the HUD, the previews and their overlay, the buy button, the screen
// left unopened without its entry, and a picture of each screen.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "components/RewardScrollPane.h"
#include "components/SkillPreviewPane.h"
#include "packages/PackageShowcase.h"
#include "platform/movie/Movie.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/PreviewManager.h"
#include "shell/Tolvenhart.h"
#include "support/ListReads.h"
#include "support/PackagesFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using Package = PackageShowcase::Package;
using Sets = std::array<bool, PackageShowcase::SETS>;

Package package(std::vector<std::string> hair, std::vector<std::string> set, std::vector<std::string> weapon,
                std::vector<std::string> back = {}) {
  Package p;
  p.name = "P";
  p.outfit.hair = std::move(hair);
  p.outfit.set = std::move(set);
  p.outfit.weapon = std::move(weapon);
  p.outfit.back = std::move(back);
  return p;
}

TEST(ShowcaseRules, EachSetPicksItsOwnEntryAndASingleEntryServesEverySet) {
  const Package three =
      package({ "hair_01_1", "hair_02_1", "hair_03_1" }, { "set_01_1", "set_02_1", "set_03_1" }, { "wpn_71" });
  const Package two = package({ "hair_01_1", "hair_02_1" }, { "set_01_1", "set_02_1" }, { "wpn_72" });
  using Opt = std::optional<std::string>;
  const std::tuple<const Package*, int, Opt, Opt, Opt> cases[] = {
    { &three, 0, "hair_01_1", "set_01_1", "wpn_71" },
    { &three, 2, "hair_03_1", "set_03_1", "wpn_71" },
    { &two, 1, "hair_02_1", "set_02_1", "wpn_72" },
    { &two, 2, std::nullopt, std::nullopt, "wpn_72" },  // the set kept from a package of three
  };
  for (const auto& [p, set, hair, clothes, weapon] : cases) {
    const auto s = PackageShowcase::pick(*p, set);
    EXPECT_EQ(s.hair, hair) << set;
    EXPECT_EQ(s.set, clothes) << set;
    EXPECT_EQ(s.weapon, weapon) << set;
    EXPECT_EQ(s.back, std::nullopt);
  }
  const Package twin = package({ "hair_01_1" }, { "set_01_1" }, { "wpn_71", "wpn_73" });
  const Package backs = package({}, {}, {}, { "back_71", "back_72", "back_73" });
  const Package bare = package({}, {}, {});
  const std::tuple<const Package*, bool, Sets> buttons[] = {
    { &three, false, { true, true, true } },    { &two, true, { true, true, false } },
    { &twin, true, { true, true, false } },  // the second weapon makes a second set
    { &twin, false, { true, false, false } },   { &backs, true, { true, true, true } },
    { &backs, false, { false, false, false } }, { &bare, true, { false, false, false } },
  };
  for (const auto& [p, taixiou, expected] : buttons)
    EXPECT_EQ(PackageShowcase::setButtons(*p, taixiou), expected) << taixiou << " " << p->outfit.weapon.size();
  EXPECT_EQ(PackageShowcase::pick(twin, 1).weapon, "wpn_73");
}

TEST(ShowcaseRules, TheCatalogueEntryOfTheCodeIsReadWholeOrRefused) {
  const Value record = { { "name", "Bundle" },
                         { "price", "$19.99" },
                         { "rewards", Value::array({ "set_01_%s", "skill_3:1", "tokens_500" }) },
                         { "outfits",
                           { { "hair", Value::array({ "hair_01_%s" }) },
                             { "set", Value::array({ "set_01_%s" }) },
                             { "back", Value::array() },
                             { "weapon", Value::array({ "wpn_71" }) },
                             { "skill", Value::array({ "skill_3" }) } } } };
  const Value data = {
    { "packages", Value::array({ { { "code", "other" }, { "name", "Other" } },
                                 { { "code", "elementalars" },
                                   { "name", "Elemental Ars" },
                                   { "date", "Until the 31st" },
                                   { "content", Value::array({ record, record, record, record, record }) } } }) }
  };
  const auto read = PackageShowcase::readEntry(data, "elementalars");
  ASSERT_TRUE(read && *read) << read.refusal();
  EXPECT_EQ((*read)->name, "Elemental Ars");
  EXPECT_EQ((*read)->date, "Until the 31st");
  EXPECT_EQ((*read)->content.size(), 4u) << "the art has four tiles";
  const Package& p = ITEM_OF((*read)->content, 0);
  EXPECT_EQ(p.price, "$19.99");
  EXPECT_EQ(p.outfit.weapon, (std::vector<std::string> { "wpn_71" }));
  const Package female = PackageShowcase::inGender(p, 1);
  EXPECT_EQ(female.rewards, (std::vector<std::string> { "set_01_1", "skill_3:1", "tokens_500" }));
  EXPECT_EQ(female.outfit.hair, (std::vector<std::string> { "hair_01_1" }));
  EXPECT_EQ(PackageShowcase::inGender(p, 0).outfit.set, (std::vector<std::string> { "set_01_0" }));
  EXPECT_EQ(PackageShowcase::hoverText(female).rfind("Bundle\n\nThis package contains these following items: \n\n", 0),
            0u)
      << PackageShowcase::hoverText(female);
  EXPECT_NE(PackageShowcase::hoverText(female).find("\n500 Tokens"), std::string::npos);
  EXPECT_FALSE(*PackageShowcase::readEntry(data, "taixioumountain")) << "no entry of that code";
  EXPECT_FALSE(*PackageShowcase::readEntry(Value::object(), "elementalars")) << "no packages at all";
  Value badId = data;
  ITEM_OF(ITEM_OF(badId["packages"], 1)["content"], 0)["outfits"]["weapon"] = Value::array({ 71 });
  EXPECT_FALSE(PackageShowcase::readEntry(badId, "elementalars"));
  Value badList = data;
  ITEM_OF(ITEM_OF(badList["packages"], 1)["content"], 0)["rewards"] = "set_01_%s";
  EXPECT_FALSE(PackageShowcase::readEntry(badList, "elementalars"));
}

class PackageShowcaseTest : public PackageScreensTest {
 protected:
  PackageShowcaseTest() : PackageScreensTest("dw_showcase_test") {}
  void SetUp() override {
    PackageScreensTest::SetUp();
    if (HasFatalFailure()) return;
    enter("nadia", "crescentmoon");
  }
  std::shared_ptr<PackageShowcase> openFromHud(const std::string& button) {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    auto target = hud ? hud->art()->getChildByPath(button) : nullptr;
    EXPECT_TRUE(target && target->visible()) << button;
    if (!target) return nullptr;
    click(target);
    EXPECT_TRUE(until([&] { return controller<PackageShowcase>() != nullptr; })) << button;
    return controller<PackageShowcase>();
  }
  static std::vector<bool> setButtonsShown(const std::shared_ptr<PackageShowcase>& s) {
    std::vector<bool> out;
    for (int k = 0; k < PackageShowcase::SETS; ++k) out.push_back(shown(s, "panelMC.btn_set_" + std::to_string(k)));
    return out;
  }
  static std::shared_ptr<DisplayObjectContainer> holder(const std::shared_ptr<PackageShowcase>& s,
                                                        const std::string& path) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(at(s, path));
  }
};

TEST_F(PackageShowcaseTest, ElementalArsKeepsTheSetAcrossPackagesAndFlipsTheGender) {
  auto s = openFromHud("btn_MekkorvathPackage");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "ElementalArsPackage");
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_FALSE(shell->HUD->visible());
  EXPECT_EQ(text(s, "panelMC.txt_title"), "Elemental Ars");
  EXPECT_EQ(text(s, "panelMC.txt_eventDate"), "Until the 31st");
  EXPECT_EQ(text(s, "panelMC.item_0.txt_packagePrice"), "$19.99");
  EXPECT_EQ(text(s, "panelMC.item_2.txt_packageName"), "Twin Blades");
  EXPECT_EQ(text(s, "panelMC.item_3.txt_packageName"), "") << "a tile no package fills";
  EXPECT_EQ(text(s, "panelMC.btn_buy.txt"), "Merchant");
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC.item_1.iconMc"))->currentFrame(), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC.genderChange"))->currentFrame(), 2) << "female";
  EXPECT_TRUE(shown(s, "panelMC.item_0.highlight"));
  EXPECT_EQ(setButtonsShown(s), (std::vector<bool> { true, true, true }));
  ASSERT_TRUE(s->rewardPane());
  EXPECT_EQ(s->rewardPane()->icons().size(), 12u);
  EXPECT_EQ(s->rewardPane()->getRewardPane()->paneHeight(), 515);
  EXPECT_EQ(ITEM_OF(s->rewardPane()->icons(), 1)->x(), 105) << "two a row";
  EXPECT_EQ(s->selection().hair, "hair_01_1");
  EXPECT_FALSE(shown(s, "panelMC.mcBasicAtk"));
  EXPECT_TRUE(shown(s, "panelMC.mcSkill1"));
  EXPECT_FALSE(shown(s, "panelMC.mcSkill2"));
  // Set 2, then the lite package of two sets: the set stays, its hair and set select nothing, its one weapon shows,
  // and the figure wears the character's own set in place of the bundle's.
  Character::character_set = "set_01_%s";
  Character::character_hair = "hair_01_%s";
  click(at(s, "panelMC.btn_set_2"));
  EXPECT_EQ(s->currentSet(), 2);
  EXPECT_EQ(s->selection().set, "set_03_1");
  ASSERT_TRUE(until([&] { return holder(s, "panelMC.char_mc.upper_body")->numChildren() > 0; }))
      << "the figure wears set 3";
  const auto setThree = holder(s, "panelMC.char_mc.upper_body")->getChildAt(0);  // held: no address reuse
  click(at(s, "panelMC.item_1"));
  EXPECT_EQ(s->selectedPackage(), 1);
  EXPECT_EQ(s->currentSet(), 2);
  EXPECT_EQ(s->selection().hair, std::nullopt);
  EXPECT_EQ(s->selection().set, std::nullopt);
  EXPECT_EQ(s->selection().weapon, "wpn_72");
  EXPECT_EQ(setButtonsShown(s), (std::vector<bool> { true, true, false }));
  EXPECT_FALSE(shown(s, "panelMC.mcHairstyle"));
  EXPECT_FALSE(shown(s, "panelMC.mcSet"));
  EXPECT_TRUE(shown(s, "panelMC.mcWeapon"));
  EXPECT_FALSE(shown(s, "panelMC.item_0.highlight"));
  EXPECT_TRUE(shown(s, "panelMC.item_1.highlight"));
  EXPECT_EQ(text(s, "panelMC.txt_packageName"), "Elemental Ars Lite");
  EXPECT_TRUE(until([&] {
    auto body = holder(s, "panelMC.char_mc.upper_body");
    return body->numChildren() > 0 && body->getChildAt(0) != setThree;
  })) << "the figure keeps a body, and no set of the bundle stays on it";
  // The twin blades on this screen: one set button, and the second weapon is never selected.
  click(at(s, "panelMC.item_2"));
  EXPECT_EQ(setButtonsShown(s), (std::vector<bool> { true, false, false }));
  click(at(s, "panelMC.btn_set_0"));
  EXPECT_EQ(s->selection().weapon, "wpn_71");
  // The gender flip: the ids of the hair, set and rewards take the other digit; the tiles keep their texts.
  click(at(s, "panelMC.item_0"));
  click(at(s, "panelMC.genderChange"));
  EXPECT_EQ(s->gender(), 0);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC.genderChange"))->currentFrame(), 1);
  EXPECT_EQ(s->selection().hair, "hair_01_0");
  EXPECT_EQ(ITEM_OF(ITEM_OF(s->packages(), 0).rewards, 0), "set_01_0");
  EXPECT_EQ(s->selectedPackage(), 0);
  EXPECT_EQ(s->currentSet(), 0);
  EXPECT_EQ(ITEM_OF(s->rewardPane()->settings().rewards, 0), "set_01_0");
  // Buying is done on the web: the top-up page, and nothing else.
  browser->clear();
  click(at(s, "panelMC.btn_buy"));
  ASSERT_EQ(browser->opened().size(), 1u);
  EXPECT_NE(ITEM_OF(browser->opened(), 0).find("/donate"), std::string::npos) << ITEM_OF(browser->opened(), 0);
  EXPECT_FALSE(s->destroyed());
  ASSERT_TRUE(until([&] { return !Tolvenhart::waitingFor(*s->art()); }));
  snapshot(s, "elemental_ars");
  click(at(s, "panelMC.btn_close"));
  EXPECT_TRUE(s->destroyed());
  EXPECT_TRUE(shell->HUD->visible());
}

TEST_F(PackageShowcaseTest, ThePetPreviewOffersSixOfEightAttacksAndNamesTheThird) {
  auto s = openFromHud("btn_MekkorvathPackage");
  ASSERT_TRUE(s);
  ASSERT_TRUE(shown(s, "panelMC.mcPet"));
  click(at(s, "panelMC.mcPet"));
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  ASSERT_TRUE(s->petClip()) << lastMessage();
  ASSERT_TRUE(s->petPlayer());
  EXPECT_TRUE(shown(s, "panelMC.previewPet"));
  for (int a = 1; a <= 6; ++a) EXPECT_TRUE(shown(s, "panelMC.previewPet.attack_0" + std::to_string(a))) << a;
  EXPECT_EQ(text(s, "panelMC.previewPet.attack_03.txt"), "Skill 3");
  const size_t toasts = shell->messages.size();
  click(at(s, "panelMC.previewPet.attack_03"));
  EXPECT_EQ(lastMessage(), "Dusk Needle Burst");
  EXPECT_EQ(s->petClip()->currentLabel(), "attack_03");
  click(at(s, "panelMC.previewPet.dodge"));
  EXPECT_EQ(s->petClip()->currentLabel(), "dodge");
  EXPECT_EQ(shell->messages.size(), toasts + 1) << "dodge has no toast";
  click(at(s, "panelMC.previewPet.exitBtn"));
  EXPECT_FALSE(shown(s, "panelMC.previewPet"));
  EXPECT_FALSE(s->petPlayer());
  EXPECT_EQ(holder(s, "panelMC.previewPet.petMc")->numChildren(), 0);
  // The skill preview wears the package's outfit; a pet asked for next closes it.
  click(at(s, "panelMC.mcSkill0"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  ASSERT_TRUE(s->skillPreview()->player()) << lastMessage();
  EXPECT_TRUE(shown(s, "panelMC.previewSkill"));
  click(at(s, "panelMC.mcPet"));
  EXPECT_FALSE(s->skillPreview()->player());
  // While the pet's movie is on its way the loading cover takes the close button's click.
  ASSERT_TRUE(s->petWaiting());
  ASSERT_TRUE(overlayUp());
  EXPECT_TRUE(clickOnStageMissing(*at(s, "panelMC.btn_close")));
  EXPECT_FALSE(s->destroyed());
  // Torn down then all the same (by its owner, not by a click), it takes the overlay down for good.
  s->destroy();
  EXPECT_FALSE(overlayUp());
  runtime.advance(500);
  EXPECT_FALSE(overlayUp());
}

TEST_F(PackageShowcaseTest, TaixiouMountainShowsBothWeaponsAndPreviewsTheBasicAttack) {
  auto s = openFromHud("btn_TaixiouMountainPackage");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "TaixiouMountainPackage");
  EXPECT_TRUE(s->missingParts().empty());
  EXPECT_EQ(text(s, "panelMC.item_0.txt_packageName"), "Twin Blades");
  EXPECT_EQ(setButtonsShown(s), (std::vector<bool> { true, true, false }));
  EXPECT_EQ(s->selection().weapon, "wpn_71");
  click(at(s, "panelMC.btn_set_1"));
  EXPECT_EQ(s->selection().weapon, "wpn_4");
  EXPECT_EQ(s->selection().hair, "hair_01_1") << "one hair serves both sets";
  ASSERT_TRUE(shown(s, "panelMC.mcBasicAtk"));
  EXPECT_FALSE(shown(s, "panelMC.previewIdle.replayBtn"));
  click(at(s, "panelMC.mcBasicAtk"));
  EXPECT_TRUE(shown(s, "panelMC.previewIdle"));
  auto figure = std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC.previewIdle.char_mc"));
  EXPECT_EQ(figure->currentLabel(), "standby");
  EXPECT_EQ(text(s, "panelMC.previewIdle.attackBtn.txt"), "Attack");
  click(at(s, "panelMC.previewIdle.attackBtn"));
  EXPECT_EQ(figure->currentLabel(), "attack_03") << "the weapon's attack_type";
  playUntil([&] { return figure->currentLabel() == "standby"; }, 40);
  EXPECT_EQ(figure->currentLabel(), "standby") << "the attack ends in the stand-by";
  click(at(s, "panelMC.previewIdle.exitBtn"));
  EXPECT_FALSE(shown(s, "panelMC.previewIdle"));
  // The hermit's package has no weapon: no basic attack, and the figure holds no weapon of the twin blades.
  click(at(s, "panelMC.item_1"));
  EXPECT_FALSE(shown(s, "panelMC.mcBasicAtk"));
  runtime.advance(500);
  EXPECT_EQ(holder(s, "panelMC.char_mc.weapon")->numChildren(), 0);
  click(at(s, "panelMC.item_0"));
  ASSERT_TRUE(until([&] { return !Tolvenhart::waitingFor(*s->art()); }));
  snapshot(s, "taixiou_mountain");
}

TEST_F(PackageShowcaseTest, TheAnimationPreviewLoopsItsLabel) {
  auto s = openFromHud("btn_MekkorvathPackage");
  ASSERT_TRUE(s);
  ASSERT_TRUE(shown(s, "panelMC.mcAnimation"));
  click(at(s, "panelMC.mcAnimation"));
  EXPECT_EQ(s->idleLabel(), "win_3");
  auto figure = std::dynamic_pointer_cast<MovieClip>(at(s, "panelMC.previewIdle.char_mc"));
  EXPECT_EQ(figure->currentLabel(), "win_3");
  playUntil([] { return false; }, 20);
  EXPECT_EQ(figure->currentLabel(), "win_3") << "it loops";
}

TEST_F(PackageShowcaseTest, WithoutItsEntryTheScreenDoesNotOpen) {
  const Value kept = Character::event_data;
  Character::event_data.erase("packages");
  auto loaded =
      platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/ElementalArsPackage.dwm");
  ASSERT_TRUE(loaded) << loaded.error;
  auto art = loaded.movie->makeRoot();
  auto screen = std::make_shared<PackageShowcase>(*shell, art, PackageShowcase::ELEMENTAL_ARS);
  shell->loader()->addChild(art);
  EXPECT_FALSE(art->visible());
  EXPECT_TRUE(shell->HUD->visible());
  runtime.advance(50);
  EXPECT_TRUE(screen->destroyed());
  EXPECT_FALSE(art->parent());
  Character::event_data = kept;
}

}  // namespace
}  // namespace dw::test
