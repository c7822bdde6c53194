// Talent discovery: the discover rules, the pages of cards, the selected family's panes, the discovery and its
// answers, and the entrance around the popup.
#include "TalentFixture.h"

namespace dw::test {
namespace {

// Opens the real shop and its popup and reads the cards from their art. The game data is built
// anew in each SetUp, so a test may rewrite the families without touching the next one.
class TalentShopTest : public TalentFixture {
 protected:
  // Enters the hall and goes straight on to the popup. No runtime step is needed, as the lists
  // come from the game data and not from a server call.
  std::shared_ptr<TalentShop> openShop() {
    auto shop = std::make_shared<TalentShop>(*shell);
    shell->loader()->addChild(shop);
    click(shop->part("btnEnter"));
    return shop;
  }
  // The game data's families replaced by n extreme families "t1".."tn" (each with eye's art and texts).
  void families(int n) {
    // Must run before openShop, since the popup builds its pages from this list. The secret list
    // is left as it is, and the new info rows are added beside the old ones.
    Value extreme = Value::array();
    auto info = GameData::get("talent_info");
    for (int i = 1; i <= n; ++i) {
      const std::string id = "t" + std::to_string(i);
      extreme.push_back({ { "id", id }, { "lab", "tree_6" }, { "skill", 6 } });
      (*info)[id] = { { "talent_name", "Talent " + std::to_string(i) }, { "price_gold", i }, { "price_token", i } };
    }
    (*GameData::get("talent_shop"))["extreme"] = extreme;
  }
  static std::shared_ptr<MovieClip> clipAt(const TalentsShow& popup, const std::string& path) {
    return std::dynamic_pointer_cast<MovieClip>(popup.art()->getChildByPath(path));
  }
  static std::vector<std::string> cardNames(const TalentsShow& popup) {
    std::vector<std::string> out;
    // Hidden cards are skipped, so the result's length is the number of families on the current
    // page.
    for (int s = 0; s < TalentsShow::CARDS; ++s) {
      auto card = popup.part<MovieClip>("skill_" + std::to_string(s));
      if (card->visible()) out.push_back(text(*card, "nameTxt"));
    }
    return out;
  }
};

// An extreme talent needs level 40 and a free first slot; once that is taken, every extreme family
// reads "Learned". A first secret talent needs level 50. With the second slot held, the next one
// needs rank 6 and level 60. Two held secrets, or the family itself already held, also give
// "Learned". "tide" and "moon" are not in the game data: the rules go by ids alone.
TEST_F(TalentShopTest, TheDiscoverRulesByListLevelRankAndOwnedTalents) {
  struct Case {
    bool extreme;
    const char* t1;
    const char* t2;
    const char* t3;
    const char* level;
    const char* rank;
    const char* family;
    std::optional<std::string> pad;  // none: Discover is offered
  } cases[] = {
    { true, "eye", nullptr, nullptr, "90", "9", "steel", "Learned" },
    { true, "null", nullptr, nullptr, "39", "9", "eye", "Must Lv.40" },
    { true, nullptr, nullptr, nullptr, "40", "1", "eye", std::nullopt },
    { false, nullptr, "ember", "moon", "90", "9", "tide", "Learned" },
    { false, nullptr, "", "ember", "60", "9", "ember", "Learned" },
    { false, nullptr, "", "ember", "50", "1", "tide", std::nullopt },
    { false, nullptr, nullptr, nullptr, "49", "9", "ember", "Must Lv.50" },
    { false, nullptr, nullptr, nullptr, "50", "1", "ember", std::nullopt },
    { false, nullptr, "ember", nullptr, "70", "5", "tide", "Must Sp.Jounin" },
    { false, nullptr, "ember", "0", "59", "6", "tide", "Must Lv.60" },
    { false, nullptr, "ember", nullptr, "60", "6", "tide", std::nullopt },
    { false, nullptr, "ember", nullptr, "60", "6", "ember", "Learned" },
  };
  // Turns a null in the table into an empty field, so the cases can tell a missing talent from one
  // of the spellings "null" and "0".
  auto field = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extreme ? "extreme " : "secret ") + c.family + " at level " + c.level + " rank " +
                 c.rank);
    Character::character_talent_1 = field(c.t1);
    Character::character_talent_2 = field(c.t2);
    Character::character_talent_3 = field(c.t3);
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    EXPECT_EQ(TalentsShow::learnPadText(c.extreme, c.family), c.pad);
  }
}

TEST_F(TalentShopTest, TheEntranceHidesTheVillageAndOpensThePopupOnTheExtremeList) {
  auto village = shell->loadPanel("Panels.Village");
  // Without an extreme talent and at level 45, above the 40 that is asked for, the first family
  // can be discovered, so the button is expected.
  Character::character_talent_1.reset();
  Character::character_lvl = "45";
  auto shop = openShop();
  EXPECT_FALSE(village->visible());
  auto popup = shop->popup();
  ASSERT_TRUE(popup->visible());
  EXPECT_EQ(cardNames(*popup), (std::vector<std::string> { "Eye Bloodline", "Steel Bloodline" }));
  EXPECT_EQ(text(*popup->art(), "pageTxt"), "1/1");
  EXPECT_EQ(text(*popup->art(), "goldTxt"), "3000000");
  EXPECT_EQ(text(*popup->art(), "tokenTxt"), "500");
  EXPECT_EQ(clipAt(*popup, "skill_0.highlight")->currentLabel(), "show");
  EXPECT_EQ(clipAt(*popup, "skill_1.highlight")->currentLabel(), "idle");
  EXPECT_EQ(clipAt(*popup, "skill_1.emblemMC")->currentLabel(), "show");
  EXPECT_EQ(popup->part<MovieClip>("treeMC")->currentLabel(), "tree_6");
  EXPECT_EQ(text(*popup->art(), "treeDescMC.treeNameTxt"), "Eye Bloodline");
  EXPECT_EQ(text(*popup->art(), "treePriceMC.treePriceTxt"), "Lv. 40 or Above");
  // The price is grouped with dots, while the balance above is shown just as the record holds it.
  EXPECT_EQ(text(*popup->art(), "treePriceMC.priceGold"), "1.500.000");
  EXPECT_TRUE(popup->part("btnDiscover")->visible());
  EXPECT_GT(std::dynamic_pointer_cast<DisplayObjectContainer>(popup->art()->getChildByPath("skill_0.icon.holder"))
                ->numChildren(),
            0)
      << "the talent's logo";
  // The tree's slots carry the description rows' texts.
  feedback_test::mouse(*popup->art()->getChildByPath("treeMC.skill_1"), platform::display::MouseEvent::ROLL_OVER);
  EXPECT_EQ(ToolTip::getInstance()->label(), "Eye 2\n(Skill)\nEye skill 2");

  // The popup closes back into the hall. Leaving the hall itself is what shows the village again.
  click(popup->part("btnClose"));
  EXPECT_FALSE(popup->visible());
  click(shop->part("btnExit"));
  EXPECT_TRUE(shop->destroyed());
  EXPECT_TRUE(village->visible());
}

TEST_F(TalentShopTest, PagesOfFourAndAPageChangeSelectsItsFirstFamily) {
  // Nine families at four a page make three pages, the last with one card.
  families(9);
  auto shop = openShop();
  auto popup = shop->popup();
  EXPECT_EQ(text(*popup->art(), "pageTxt"), "1/3");
  click(popup->part("skill_2"));
  // The selection is an index into the whole list, not the card's place on the page. Page 3
  // therefore starts at 2 x 4 = 8, which is "Talent 9".
  EXPECT_EQ(popup->selected(), 2);
  EXPECT_EQ(text(*popup->art(), "treeDescMC.treeNameTxt"), "Talent 3");
  click(popup->part("btnPrevPage"));
  EXPECT_EQ(popup->page(), 1);
  EXPECT_EQ(popup->selected(), 2) << "no move on the first page";
  click(popup->part("btnNextPage"));
  click(popup->part("btnNextPage"));
  EXPECT_EQ(text(*popup->art(), "pageTxt"), "3/3");
  EXPECT_EQ(popup->selected(), 8);
  EXPECT_EQ(cardNames(*popup), (std::vector<std::string> { "Talent 9" }));
  // A step past the last page changes neither the page nor the selection.
  click(popup->part("btnNextPage"));
  EXPECT_EQ(popup->page(), 3);
  EXPECT_EQ(popup->selected(), 8);
  // The tabs and a new opening go back to page 1 and the first family.
  click(popup->art()->getChildByPath("panelMC.btnSecret"));
  // The secret list has one family, so a page number kept from the extreme list would point past
  // its end.
  EXPECT_FALSE(popup->extremeMode());
  EXPECT_EQ(text(*popup->art(), "pageTxt"), "1/1");
  EXPECT_EQ(popup->part<MovieClip>("treeMC")->currentLabel(), "tree_3");
  click(popup->part("btnClose"));
  click(shop->part("btnEnter"));
  EXPECT_TRUE(popup->extremeMode());
  EXPECT_EQ(popup->page(), 1);
  EXPECT_EQ(popup->selected(), 0);
}

TEST_F(TalentShopTest, ADiscoveryWritesTheSentTalentIntoTheSlotTheServerNamesAndTakesItsBalances) {
  // ember fills the second slot, so the next secret talent falls under the stricter rule of level
  // 60 and rank 6. Level 65 and the fixture's rank 6 meet it.
  Character::character_lvl = "65";
  Character::character_talent_3.reset();
  // The second secret talent must be another family than ember, the first.
  (*GameData::get("talent_shop"))["secret"].push_back({ { "id", "steel" }, { "lab", "tree_3" }, { "skill", 3 } });
  auto shop = openShop();
  auto popup = shop->popup();
  click(popup->art()->getChildByPath("panelMC.btnSecret"));
  // The tab selects ember, its first family, which the record already holds.
  EXPECT_EQ(text(*popup->art(), "btnLearnPad.txt"), "Learned");
  EXPECT_FALSE(popup->part("btnDiscover")->visible());
  click(popup->part("skill_1"));
  EXPECT_EQ(text(*popup->art(), "treePriceMC.treePriceTxt"), "Lv. 60 or Above");
  ASSERT_TRUE(popup->part("btnDiscover")->visible());
  click(popup->part("btnDiscover"));
  // The record has 500 tokens against a price of 900, and the question comes up all the same: the
  // popup leaves the balance to the server.
  EXPECT_EQ(text(*shop->confirmBox(), "displayTxt"),
            "Are you sure want to use 0 Gold and 900 Token to discover Steel Bloodline");
  // newt is the number of the slot to fill, and tokens and golds are the new balances, not amounts
  // to take off. The talent's id is not in the reply, so it has to be kept from the call.
  answer("TalentService.discoverTalent", Value { { "status", 1 }, { "newt", 3 }, { "tokens", 77 }, { "golds", "12" } });
  click(shop->confirmBox()->getChildByName("yesBtn"));
  EXPECT_FALSE(shop->confirmBox()->visible());
  EXPECT_TRUE(overlayUp());
  EXPECT_EQ(lastArgs("TalentService.discoverTalent"), Value::array({ 70101, "session-1", "Secret", "steel" }));
  runtime.advance(50);
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(Character::character_talent_3, "steel");
  EXPECT_EQ(Character::character_talent_2, "ember");
  EXPECT_EQ(Character::character_talent_1, "eye");
  EXPECT_EQ(Character::account_tokens.get(), 77);
  EXPECT_EQ(Character::character_gold.get(), "12");
  EXPECT_EQ(text(*popup->art(), "tokenTxt"), "77");
  // The open popup must follow at once: the new talent's card is blocked and its button gives way
  // to the pad, without opening the popup again.
  EXPECT_TRUE(popup->art()->getChildByPath("skill_1.iconBlock")->visible());
  EXPECT_FALSE(popup->part("btnDiscover")->visible());
  EXPECT_EQ(text(*popup->art(), "btnLearnPad.txt"), "Learned");
}

TEST_F(TalentShopTest, ARefusalKeepsEverythingAndAnErrorGoesToTheErrorScreen) {
  Character::character_talent_1.reset();
  Character::character_lvl = "45";
  // The error case comes second because loaderMC stays set once the error screen is up, and the
  // refusal is checked against it being null.
  struct Case {
    Value reply;
    bool error;
  } cases[] = {
    { { { "status", 2 }, { "result", "You don't have enough tokens!" } }, false },
    { { { "error", "ERR_DISCOVER" } }, true },
  };
  auto shop = openShop();
  auto popup = shop->popup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    click(popup->part("btnDiscover"));
    answer("TalentService.discoverTalent", c.reply);
    click(shop->confirmBox()->getChildByName("yesBtn"));
    runtime.advance(50);
    EXPECT_FALSE(Character::character_talent_1.has_value());
    EXPECT_EQ(Character::account_tokens.get(), 500);
    // The button must remain after a refusal, since the next case clicks it again on the same
    // popup.
    EXPECT_TRUE(popup->part("btnDiscover")->visible());
    EXPECT_EQ(shell->loaderMC != nullptr, c.error);
  }
  // One toast over both cases: the refusal's text is shown, and the error adds none.
  EXPECT_EQ(toasts(), (std::vector<std::string> { "You don't have enough tokens!" }));
}

TEST_F(TalentShopTest, GameDataWithoutFamiliesShowsOnePageAndNothingToDiscover) {
  *GameData::get("talent_shop") = Value::object();
  // No talent and level 45 would allow an extreme discovery, so the hidden button can only come
  // from there being no family to choose.
  Character::character_talent_1.reset();
  Character::character_lvl = "45";
  auto popup = openShop()->popup();
  // An empty list still counts as one page. The clicks on the next page and the secret tab must
  // also cope with a list that has no first family.
  EXPECT_EQ(text(*popup->art(), "pageTxt"), "1/1");
  EXPECT_TRUE(cardNames(*popup).empty());
  EXPECT_FALSE(popup->part("btnDiscover")->visible());
  click(popup->part("btnNextPage"));
  click(popup->art()->getChildByPath("panelMC.btnSecret"));
  EXPECT_EQ(text(*popup->art(), "pageTxt"), "1/1");
  EXPECT_FALSE(popup->part("btnDiscover")->visible());
}

// Either condition is enough: a level above 40, or a rank of 4 or more. Level 40 with rank 3
// misses both by one, level 40 with rank 4 gets in by rank, and level 41 with rank 1 by level.
TEST_F(TalentShopTest, TheGateOpensFromLevelFortyOneOrTheJouninRank) {
  struct Case {
    const char* level;
    const char* rank;
    bool open;
  } cases[] = { { "40", "3", false }, { "40", "4", true }, { "41", "1", true }, { "1", "9", true } };
  for (const Case& c : cases) {
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    EXPECT_EQ(TalentShop::jouninGateOpen(), c.open) << c.level << " " << c.rank;
  }
}

}  // namespace
}  // namespace dw::test
