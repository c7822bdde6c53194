/*
 * Follows reward texts from parsing to the player's record. RewardString splits an entry such as
 * "material_790:2" into id, kind, quantity and amount, and Character::addRewards applies a whole
 * list to balances and item lists, or refuses it and returns a message. The tests compare complete
 * snapshots of the record, so a reward that also changes something else is noticed. The rest
 * covers the item lists themselves, which are comma-separated texts: counted ones with "id:count"
 * entries, and plain ones that only name what is owned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CharacterFixture.h"
#include "Storage/Character.h"
#include "Storage/RewardString.h"

namespace dw {
namespace {

using CharacterRewards = test::CharacterTest;
using test::CountingHud;

// The parts of the record that rewards touch.
struct Snapshot {
  // The types follow the record: tokens, SS and merit are numbers, while gold, TP, XP and prestige
  // are kept as text. They are therefore compared as text, and "1000" and "1000.0" would differ.
  int32_t tokens;
  std::string gold, tp, xp, prestige;
  int32_t ss, merit;
  std::string weapons, backs, sets, hairs, skills, materials, essentials, consumables;

  // The values are matched to the members by position. Several neighbours are plain strings, so
  // two that change places would still compile and mix up the lists; keep both orders the same.
  static Snapshot take() {
    return { Character::account_tokens,      Character::character_gold,       Character::character_tp,
             Character::character_xp,        Character::character_prestige,   Character::character_ss,
             Character::character_merit,     Character::character_weapons,    Character::character_back_items,
             Character::character_sets,      Character::character_hairs,      Character::character_skills,
             Character::character_materials, Character::character_essentials, Character::character_consumables };
  }
  // Compares every member, including any added later. The printing function below has to be
  // extended by hand.
  bool operator==(const Snapshot&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages, where a
// snapshot would otherwise be shown as raw bytes.
void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "tokens=" << s.tokens << " gold=" << s.gold << " tp=" << s.tp << " xp=" << s.xp << " prestige=" << s.prestige
      << " ss=" << s.ss << " merit=" << s.merit << " weapons=" << s.weapons << " backs=" << s.backs
      << " sets=" << s.sets << " hairs=" << s.hairs << " skills=" << s.skills << " materials=" << s.materials
      << " essentials=" << s.essentials << " consumables=" << s.consumables;
}

// Resets the record by itself because the tests call it once for each case within a single test
// body, where the fixture's set-up runs only once. The filled fields let a reward meet an existing
// entry, and the empty ones let it meet an empty list or balance.
void startState() {
  Character::reset();
  Character::character_gender = 1;
  Character::account_tokens = 100;
  Character::character_gold = "1000";
  Character::character_xp = "50";
  Character::character_tp = "";
  Character::character_ss = 3;
  Character::character_weapons = "wpn_7:1";
  Character::character_hairs = "hair_2_1";
  Character::character_skills = "skill_1";
  Character::character_materials = "material_790:4";
}

// The id is the part before the first ":", the kind is what precedes the first "_", and the amount
// is the number after it times the quantity.
TEST(RewardString, Parsing) {
  struct Case {
    const char* text;
    const char* id;
    const char* kind;
    // Doubles, so that figures far beyond 32 bits can still be held and then refused by the range
    // checks, as with 1e300 further down.
    double quantity, amount;
  };
  // The quantity is cut to a whole number, so "gold_25:2.9" gives 2 and an amount of 50. Zero,
  // negative or unreadable quantities count as 1, and a third part after another ":" is ignored.
  // In "xp_percent_5" the text after the first "_" is no number, so the amount is 0.
  const Case cases[] = {
    { "tokens_500", "tokens_500", "tokens", 1, 500 },
    { "tokens_500:2", "tokens_500", "tokens", 2, 1000 },
    { "material_790:2:extra", "material_790", "material", 2, 790 * 2 },
    { "gold_25:2.9", "gold_25", "gold", 2, 50 },
    { "material_790:0", "material_790", "material", 1, 790 },
    { "material_790:-4", "material_790", "material", 1, 790 },
    { "material_790:many", "material_790", "material", 1, 790 },
    { "xp_percent_5", "xp_percent_5", "xp", 1, 0 },
    { "emblem", "emblem", "emblem", 1, 0 },
    { "", "", "", 1, 0 },
  };
  for (const auto& c : cases) {
    RewardString r = RewardString::parse(c.text);
    EXPECT_EQ(r.id, c.id) << c.text;
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_EQ(r.quantity, c.quantity) << c.text;
    EXPECT_EQ(r.amount, c.amount) << c.text;
  }
}

// The expectation is the snapshot taken before the call with only the named change made to it.
// That way each case also states that the rest of the record stays as it was.
TEST_F(CharacterRewards, EveryKindChangesItsPartOfTheRecord) {
  struct Case {
    platform::Value rewards;
    std::function<void(Snapshot&)> change;
    const char* gold = "1000";  // the balance before the rewards
  };
  // Spellings such as token and tokens, gold and golds, or exp and xp lead to the same balance.
  // "token_500:2" adds 1000 to the 100 held, and "ss_2:3" adds 6 to 3. Counted items raise an
  // entry that exists, 4 + 2 for material_790, while a new id goes in front of the list. Hairs and
  // skills have no count, so their ":3" has no effect.
  const Case cases[] = {
    { "tokens_500", [](Snapshot& s) { s.tokens = 600; } },
    { "token_500:2", [](Snapshot& s) { s.tokens = 1100; } },
    { "tokens_0", [](Snapshot&) {} },
    { "gold_250,tokens_5",
      [](Snapshot& s) {
        // A comma separates rewards within one text, and each is added to its own balance: 1000 +
        // 250 and 100 + 5.
        s.gold = "1250";
        s.tokens = 105;
      } },
    { "golds_0.5", [](Snapshot& s) { s.gold = "1000.5"; } },
    { "gold_250", [](Snapshot& s) { s.gold = "250"; }, "abc" },  // a balance that is no number counts as 0
    { "gold_250", [](Snapshot& s) { s.gold = "262"; }, " 12 " },
    { "tp_3", [](Snapshot& s) { s.tp = "3"; } },  // "" counts as 0
    { "ss_2:3", [](Snapshot& s) { s.ss = 9; } },
    { "exp_10", [](Snapshot& s) { s.xp = "60"; } },
    { "xp_percent_5", [](Snapshot&) {} },
    { "prestige_7", [](Snapshot& s) { s.prestige = "7"; } },
    { "merit_4:2", [](Snapshot& s) { s.merit = 8; } },
    { "material_790:2", [](Snapshot& s) { s.materials = "material_790:6"; } },
    { "material_12", [](Snapshot& s) { s.materials = "material_12:1,material_790:4"; } },
    { "material_12:0", [](Snapshot& s) { s.materials = "material_12:1,material_790:4"; } },
    { "material_12:-3", [](Snapshot& s) { s.materials = "material_12:1,material_790:4"; } },
    { "material_12:abc", [](Snapshot& s) { s.materials = "material_12:1,material_790:4"; } },
    { "essential_3:5", [](Snapshot& s) { s.essentials = "essential_3:5"; } },
    { "item_40:2", [](Snapshot& s) { s.consumables = "item_40:2"; } },
    { "wpn_7:3", [](Snapshot& s) { s.weapons = "wpn_7:4"; } },
    { "wpn_8:3", [](Snapshot& s) { s.weapons = "wpn_8:3,wpn_7:1"; } },
    { "back_1", [](Snapshot& s) { s.backs = "back_1:1"; } },
    // The first "%s" takes the gender digit; the second stays.
    { "set_5_%s_%s", [](Snapshot& s) { s.sets = "set_5_1_%s:1"; } },
    { "hair_9_%s:3", [](Snapshot& s) { s.hairs = "hair_9_1,hair_2_1"; } },
    { "hair_2_%s", [](Snapshot&) {} },  // already owned
    { "skill_33:3", [](Snapshot& s) { s.skills = "skill_33,skill_1"; } },
    { "pet_4", [](Snapshot&) {} },
    { "ani_3", [](Snapshot&) {} },
    { "acc_3,emblem,face_1", [](Snapshot&) {} },
    { platform::Value::array({ "gold_1", "material_790" }),
      [](Snapshot& s) {
        // An array of texts is treated like the comma-separated form, and an entry without a count
        // adds one piece: 4 + 1.
        s.gold = "1001";
        s.materials = "material_790:5";
      } },
    { nullptr, [](Snapshot&) {} },
  };
  for (const auto& c : cases) {
    startState();
    // Has to come after startState, which sets the gold to 1000, and before the snapshot, so that
    // the expectation starts from this balance.
    Character::character_gold = c.gold;
    Snapshot expected = Snapshot::take();
    // Edits only the copy; the record itself is changed by the call below.
    c.change(expected);
    Character::addRewards(c.rewards);
    EXPECT_EQ(Snapshot::take(), expected) << c.rewards.dump() << " on " << c.gold;
  }
}

// Every figure a reward list writes goes through the reply reader with its range, and a list with one that does not
// stand grants nothing at all (the material beside it included) and says why; a list that reaches a balance's top
// exactly is granted.
TEST_F(CharacterRewards, AListWithAFigureOutOfRangeGrantsNothingAndSaysWhy) {
  // Together these entries are worth 1000000 tokens, which would fit the balance. The list is
  // refused for its length alone.
  platform::Value million = platform::Value::array();
  for (int i = 0; i < 1000000; ++i) million.push_back("tokens_1");
  struct Case {
    platform::Value rewards;
    std::string why;
  };
  // Single figures and resulting balances are both checked, and the message names the first that
  // fails. The two token rewards 2147483000 and 2000 are each in range, but with the 100 already
  // held they make 2147485100. Likewise SS ends at 3 + 2147483647, and XP at 50 +
  // 9007199254740990.
  const Case cases[] = {
    { "material_790:2,tokens_-5000", "its token reward -5000 is not between 0 and 2147483647" },
    { "tokens_1000000000000000000,gold_1e300", "its token reward 1000000000000000000 is not between 0 and 2147483647" },
    { "gold_1e300", "its gold reward 1e+300 is not between 0 and 9007199254740991" },
    { "tokens_4294967000", "its token reward 4294967000 is not between 0 and 2147483647" },
    { "tokens_2147483000,tokens_2000",
      "its token balance after the rewards 2147485100 is not between 0 and 2147483647" },
    { million, "its rewards hold 1000000 entries, more than 1000" },
    { "gold_-1e308", "its gold reward -1e+308 is not between 0 and 9007199254740991" },
    { "material_790:1e300", "its reward quantity 1e+300 is not between 0 and 1000000" },
    { "ss_2147483647", "its SS after the rewards 2147483650 is not between 0 and 2147483647" },
    { "xp_9007199254740990", "its XP after the rewards 9007199254741040 is not between 0 and 9007199254740991" },
  };
  for (const auto& c : cases) {
    startState();
    const Snapshot before = Snapshot::take();
    // The sentence around the reason is the same for each refusal, so the table holds only the
    // part in brackets.
    EXPECT_EQ(Character::addRewards(c.rewards),
              "The server's reply could not be used (" + c.why + "). Nothing was changed.")
        << c.rewards.dump().substr(0, 60);
    // The text is cut to 60 characters because one of the cases would print a million entries.
    EXPECT_EQ(Snapshot::take(), before) << c.rewards.dump().substr(0, 60);
  }
  startState();
  // 100 + 2147483547 is exactly the largest allowed balance. An empty message means that the list
  // was granted, the material beside it included.
  EXPECT_EQ(Character::addRewards("tokens_2147483547,material_790"), "");
  EXPECT_EQ(Character::account_tokens.get(), 2147483647);
  EXPECT_EQ(Character::character_materials, "material_790:5");
}

// Rewards that show in the status display refresh the HUD after the list, not once per entry;
// items alone cause no redraw.
TEST_F(CharacterRewards, StatusRewardsRedrawTheRegisteredHudOnce) {
  auto hud = std::make_shared<CountingHud>();
  Character::hud = hud;
  Character::addRewards("material_1,pet_3");
  EXPECT_EQ(hud->frame, 0);
  // XP and TP are two status rewards in one list, yet both counters go up by one only.
  Character::addRewards("xp_5,tp_1,material_1");
  EXPECT_EQ(hud->basic, 1);
  EXPECT_EQ(hud->frame, 1);
  Character::addRewards("tokens_5");  // through the token setter: basic data only
  EXPECT_EQ(hud->basic, 2);
  EXPECT_EQ(hud->frame, 1);
}

TEST_F(CharacterRewards, CountedListArithmetic) {
  // A reference to the record's field, so each check below sees the current text.
  std::string& list = Character::character_back_items;
  Character::addBack("back_1");
  EXPECT_EQ(list, "back_1:1");  // no separator in an empty list
  Character::addBack("back_2");
  Character::addBack("back_1");
  // A new id goes in front, while an id that is already held keeps its place and only its count
  // changes.
  EXPECT_EQ(list, "back_2:1,back_1:2");

  struct Case {
    const char* start;
    const char* id;
    int32_t count;
    const char* after;
  };
  // An entry whose count falls to 0 or below is dropped, so taking 5 from 2 leaves nothing behind
  // and no negative count.
  const Case removals[] = {
    { "wpn_1:2,wpn_2:1", "wpn_1", 2, "wpn_2:1" },
    { "wpn_1:2,wpn_2:1", "wpn_1", 5, "wpn_2:1" },
    { "wpn_1:3,wpn_2:1", "wpn_1", 1, "wpn_1:2,wpn_2:1" },
    { "wpn_1:2,wpn_2:1", "wpn_9", 1, "wpn_1:2,wpn_2:1" },  // not held: unchanged
    { "wpn_1:2,wpn_2:0,wpn_3", "wpn_1", 1, "wpn_1:1" },  // other empty entries go too
    { "wpn_11:2", "wpn_1", 1, "wpn_11:2" },  // a longer id is another item
    { "", "wpn_1", 1, "" },
  };
  for (const auto& c : removals) {
    Character::character_weapons = c.start;
    Character::removeWeapon(c.id, c.count);
    EXPECT_EQ(Character::character_weapons, c.after) << c.start << " - " << c.id;
  }

  Character::character_materials = "material_1:2,material_790:4";
  Character::addMaterials("material_790:3", 99);  // the count after ":" wins
  EXPECT_EQ(Character::character_materials, "material_1:2,material_790:7");
  Character::addMaterials("material_1", 0);  // counts of 0 or below never drop entries
  Character::addMaterials("material_1", -5);
  // Unlike removal, adding keeps an entry whatever its count becomes: 2 + 0 - 5 leaves -3 in the
  // list.
  EXPECT_EQ(Character::character_materials, "material_1:-3,material_790:7");
  // Replacing sets the count instead of adding to it, so 7 becomes 2. An id that is not held yet
  // is put in front, with the count from its own text.
  Character::replaceMaterials("material_790", 2);
  Character::replaceMaterials("material_5:9");
  EXPECT_EQ(Character::character_materials, "material_5:9,material_1:-3,material_790:2");
  EXPECT_EQ(Character::getMaterialAmount("material_790"), 2);
  // The whole id must match; "material_79" is only the beginning of a held id and counts as 0.
  EXPECT_EQ(Character::getMaterialAmount("material_79"), 0);
  EXPECT_EQ(Character::getMaterialsAsArray(),
            (std::vector<std::string> { "material_5:9", "material_1:-3", "material_790:2" }));
  Character::character_materials = "";
  EXPECT_EQ(Character::getMaterialAmount("material_790"), 0);
  EXPECT_TRUE(Character::getMaterialsAsArray().empty());

  Character::addEssentials("essential_1", 2);
  // Without a count one piece is taken, which leaves 1 of 2.
  Character::removeEssentials("essential_1");
  EXPECT_EQ(Character::getEssentialAmount("essential_1"), 1);
  Character::addConsumables("item_3:4");
  // Taking the last pieces removes the only entry, and the list ends as "" with no separator left
  // over.
  Character::removeConsumables("item_3", 4);
  EXPECT_EQ(Character::character_consumables, "");

  Character::character_sets = "";
  // Applies the given add function the stated number of times: three calls give a count of 3, and
  // 0 times changes nothing.
  Character::addTimes(&Character::addSet, "set_1_0", 3);
  Character::addTimes(&Character::addSet, "set_1_0", 0);
  EXPECT_EQ(Character::character_sets, "set_1_0:3");
}

TEST_F(CharacterRewards, PlainListsAndSkills) {
  Character::addHair("hair_1_0");
  // Plain lists have no counts, so adding an owned hair again must leave the text as it is.
  Character::addHair("hair_1_0");
  EXPECT_EQ(Character::character_hairs, "hair_1_0");
  Character::addHair("hair_2_0");
  // Appended directly because addHair refuses duplicates. The list now holds hair_1_0 twice, and
  // the removal must take out both.
  Character::character_hairs += ",hair_1_0";
  Character::removeHair("hair_1_0");
  EXPECT_EQ(Character::character_hairs, "hair_2_0");

  Character::character_skills = "skill_1,,skill_2,skill_1";
  Character::updateSkills("skill_2");
  EXPECT_EQ(Character::character_skills, "skill_1,skill_2,skill_1");  // already learned; empty entry dropped
  // With false the skill is taken away, and every copy of it goes, the first and the last entry
  // here.
  Character::updateSkills("skill_1", false);
  EXPECT_EQ(Character::character_skills, "skill_2");
  Character::updateSkills("skill_9");
  EXPECT_EQ(Character::character_skills, "skill_9,skill_2");

  // An upgraded skill counts as known even though it is not in the normal list. The answer is 1 or
  // 0, and "skill_5" must not be found within "skill_50".
  Character::character_skills_upgraded = "skill_50";
  EXPECT_EQ(Character::hasSkill("skill_50"), 1);
  EXPECT_EQ(Character::hasSkill("skill_9"), 1);
  EXPECT_EQ(Character::hasSkill("skill_5"), 0);
  EXPECT_TRUE(Character::checkIfItemExists("a,b,c", "b"));
  EXPECT_FALSE(Character::checkIfItemExists("a,bb,c", "b"));

  Character::character_gender = 0;
  // The placeholder takes the gender digit, 0 here, and ids without one pass through unchanged.
  EXPECT_EQ(Character::fillRewards({ "set_1_%s", "wpn_2" }), (std::vector<std::string> { "set_1_0", "wpn_2" }));
}

TEST_F(CharacterRewards, Ownership) {
  // Each id is put in a different list of the record, and isItemOwned has to look in the right
  // one. Some ids are chosen to contain a shorter one, such as wpn_11 and ani_20.
  Character::character_skills = "skill_1";
  Character::character_hairs = "hair_3_0";
  Character::character_weapons = "wpn_11:1";
  Character::character_sets = "set_2_0:1";
  Character::character_materials = "material_4:2";
  Character::character_consumables = "item_6:3";
  Character::character_animations = "ani_20,ani_5";
  struct Case {
    const char* id;
    bool owned;
  };
  // Counted entries are found by the id without its ":count". A hair must be given in full:
  // "hair_3" is not owned although "hair_3_0" is.
  const Case cases[] = {
    { "skill_1", true },    { "hair_3_0", true }, { "wpn_11", true }, { "set_2_0", true },
    { "material_4", true }, { "ani_5", true },    { "ani_20", true }, { "wpn_1", false },  // only wpn_11 is held
    { "ani_2", false },  // only ani_20 is held
    { "item_6", false },  // consumables do not count
    { "hair_3", false },
  };
  for (const auto& c : cases) EXPECT_EQ(Character::isItemOwned(c.id), c.owned) << c.id;
}

}  // namespace
}  // namespace dw
