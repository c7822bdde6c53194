// The skill test lab's effect editor against the local server (devserver/handlers/SkillLab.js: the effect catalogue
// of devserver/fixtures/skill_lab.json and the amount series of the game data it serves), after a real login: the
// staff account warden reads both, another account is refused by the server, and a fault or a reply the editor
// cannot use changes nothing and says so.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Storage/SkillLevelTables.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "platform/display/TextField.h"
#include "platform/zlib/Zlib.h"
#include "staff/LabKit.h"
#include "staff/PositionLab.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using staff::PositionLab;

// The info text expected when the keys are walked while no catalogue is loaded; the failure cases
// check it after each refused load.
constexpr const char* skillLabCatalogMissing = "(effect catalog not loaded \u2014 free text still works)";

// Each test logs in through the base fixture, puts a lab on the shell and drives it by control
// name, as a user would. Replies arrive later, so a test presses first, then settles on something
// the reply changes, and only then compares texts and lists.
class SkillLabCallsTest : public LoginRoadTest {
 protected:
  void TearDown() override {
    // The lab is still null when a test stops before openLab, for instance on the game data
    // assertion, and TearDown runs all the same. It goes before the base fixture's teardown
    // because it was built on that fixture's shell.
    if (lab) lab->destroy();
    lab.reset();
    // The level table is static, so rows built by one test would otherwise still be there for the
    // next.
    TalentSkillLevel::reset();
    LoginRoadTest::TearDown();
  }
  // The lab for the account, its editor not open yet.
  void openLab(std::string_view user, std::string_view password) {
    // The login comes first: the lab is constructed from the shell and added to its loader.
    toCharacterSelect<LoginManager, CharacterSelect>(user, password);
    lab = std::make_shared<PositionLab>(*shell);
    shell->loader()->addChild(lab);
  }
  // Moves the runtime on by 25 before each look at the condition, and gives up at the limit of
  // 10000. Callers assert the result, because the lines after it often read the first item of a
  // list that would still be empty.
  bool settle(const std::function<bool()>& ready) {
    return runtime.runUntil(
        [&] {
          runtime.advance(25);
          return ready();
        },
        10000);
  }
  void press(std::string_view name) { click(lab->control(name)); }
  void typeInto(std::string_view name, std::string_view text) {
    type(lab->control<platform::display::TextField>(name), text);
  }
  std::string caption(std::string_view name) {
    auto button = lab->control<platform::display::Sprite>(name);
    // A missing button gives an empty caption, so a comparison with a real label fails instead of
    // dereferencing null.
    return button ? staff::labkit::caption(*button) : "";
  }
  // Takes a list of rules and wraps it once more, because the outer array is the call's argument
  // list and the rules are its single argument.
  void hostile(const Value& rules) { send("DevServer.hostile", Value::array({ rules })); }

  std::shared_ptr<PositionLab> lab;
};

TEST_F(SkillLabCallsTest, TheServersCatalogueDescribesSearchesAndWalksTheEffectKeys) {
  openLab("warden", "lanternkeep");
  press("fxEditor");
  ASSERT_TRUE(settle([&] { return !lab->fxCatalog().empty(); }));
  ASSERT_EQ(lab->fxCatalog().size(), 24u);
  EXPECT_EQ(lab->fxWalk().size(), 24u);
  EXPECT_EQ(FIRST_OF(lab->fxWalk()), "damage_increase") << "in reply order";
  EXPECT_EQ(lab->textOf("fxInfo"), "type an effect key, or SEARCH to filter \u2014 then < > walk the matches");

  press("fxAdd");
  // The steps depend on each other, since each press starts from the key the previous one left:
  // damage_increase, burn, stun, then back to burn. An empty typedName types nothing and an empty
  // info is not checked. The last step expects "My Burn" although the catalogue calls that key
  // "Burn".
  struct Walk {
    std::string button, typedName, key, name, info;
  } walks[] = {
    { "fxKeyNext", "", "damage_increase", "Damage",
      "Offence \u00b7 Damage\nRaises the damage the unit deals by the amount.\nuses: duration amount calc_type" },
    { "fxKeyNext", "", "burn", "Burn", "" },  // the catalogue's name follows the key
    { "fxKeyNext", "My Burn", "stun", "My Burn",
      "Control \u00b7 Stun\nThe unit loses its turns while the effect lasts.\nuses: duration " },
    { "fxKeyPrev", "", "burn", "My Burn", "" },  // a name typed by hand stays
  };
  for (const Walk& w : walks) {
    if (!w.typedName.empty()) typeInto("fxNameInput", w.typedName);
    press(w.button);
    EXPECT_EQ(lab->textOf("fxKeyInput"), w.key);
    EXPECT_EQ(lab->textOf("fxNameInput"), w.name) << w.key;
    // Reads the effect row itself, since the input field alone would not show that the key reached
    // the data.
    EXPECT_EQ(platform::getString(ITEM_OF(lab->fxRows(), 0), "effect"), w.key) << "committed";
    if (!w.info.empty()) { EXPECT_EQ(lab->textOf("fxInfo"), w.info); }
  }

  // The first query has outer spaces and capitals yet must find two lower-case keys. No match
  // leaves an empty walk, not the full one, and an empty query brings back all 24.
  struct Search {
    std::string query, info;
    size_t walk;
  } searches[] = {
    { " FAINT ", "2 match(es) \u2014 < > walks them:\nfire_faint, water_faint", 2 },
    { "zzz", "no effect matches \"zzz\"", 0 },
    { "", "", 24 },
  };
  for (const Search& s : searches) {
    typeInto("fxSearchInput", s.query);
    press("SEARCH");
    EXPECT_EQ(lab->fxWalk().size(), s.walk) << s.query;
    if (!s.info.empty()) { EXPECT_EQ(lab->textOf("fxInfo"), s.info) << s.query; }
  }
  // The count covers all 24 matches, but only the first twelve keys are listed before the
  // ellipsis.
  EXPECT_EQ(lab->textOf("fxInfo"),
            "24 match(es) \u2014 < > walks them:\ndamage_increase, burn, stun, poison, bleeding, slow, dodge_bonus, "
            "critical_bonus, heal, cp_cost, purify, weaken \u2026");
  // The key field still holds burn from the last walk step, which is not among the faint matches.
  typeInto("fxSearchInput", "faint");
  press("SEARCH");
  press("fxKeyNext");
  EXPECT_EQ(lab->textOf("fxKeyInput"), "fire_faint") << "a key outside the walk starts it from its first match";

  typeInto("fxKeyInput", "not_an_effect");
  press("fxRowNext");
  EXPECT_EQ(lab->textOf("fxInfo"),
            "not_an_effect\n! not in the effect catalog \u2014 the engine will silently ignore an unknown name");
}

TEST_F(SkillLabCallsTest, ATalentSkillsAmountSeriesComesFromTheServersLevelTables) {
  // The client's talent levels from the game data the server serves, and a talent skill whose rows run to level 10.
  std::ifstream file(std::string(DW_BINARY_DIR) + "/gamedata/small/talents.bin", std::ios::binary);
  // Reads the whole file as raw bytes. A file that cannot be opened gives an empty string here,
  // not an exception.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto inflated = platform::zlib::inflate(bytes);
  ASSERT_TRUE(inflated) << "no game data file";
  const Value rows = Value::parse(platform::toText(*inflated));
  TalentSkillLevel::constructData(rows);
  std::string id;
  for (const Value& row : rows) {
    const std::string key = platform::getString(row, "id");
    // The length test keeps size() - 3 from wrapping on short ids and rules out an empty skill id.
    // "skill_1001:10" has 13 characters, so the suffix is compared from position 10 and
    // "skill_1001" remains.
    if (key.size() > 3 && key.compare(key.size() - 3, 3, ":10") == 0 && !platform::at(row, "effects").empty()) {
      id = key.substr(0, key.size() - 3);
      break;
    }
  }
  ASSERT_FALSE(id.empty());
  // The expected figure, taken from the client's own table: the amount of the first effect at that
  // level, or 0 when the level has no record or no effect.
  auto amountAt = [&](int level) {
    auto record = TalentSkillLevel::getTalentSkillLevels(id, Field(level));
    const Value& first = record ? platform::at(platform::at(*record, "effects"), size_t { 0 }) : Value();
    return first.is_null() ? 0 : platform::toInt(platform::at(first, "amount"));
  };

  openLab("warden", "lanternkeep");
  // The id goes in before the editor opens, so the series that is waited for below belongs to this
  // skill.
  typeInto("idInput", id);
  press("fxEditor");
  EXPECT_EQ(lab->textOf("fxLevelLabel"), "level 10 / 10") << "not learned: its highest level";
  ASSERT_TRUE(settle([&] { return !lab->fxSeries().empty(); }));
  EXPECT_EQ(FIRST_OF(lab->fxSeries()).l1, amountAt(1));
  EXPECT_EQ(FIRST_OF(lab->fxSeries()).l10, amountAt(10));
  EXPECT_EQ(lab->textOf("fxL1Input"), std::to_string(amountAt(1)));
  EXPECT_EQ(lab->textOf("fxL10Input"), std::to_string(amountAt(10)));
  const std::string mode = caption("fxAmtMode");
  EXPECT_EQ(mode, FIRST_OF(lab->fxSeries()).mode);
  // The amount mode and the scale toggle only cycle their own labels.
  const std::vector<std::string> cycle = { "flat", "linear", "curve", "manual" };
  auto at = std::find(cycle.begin(), cycle.end(), mode);
  // Guards the dereference below: an unknown mode would leave the iterator at the end. The cycle
  // wraps, so "manual" is followed by "flat".
  ASSERT_NE(at, cycle.end()) << mode;
  press("fxAmtMode");
  EXPECT_EQ(caption("fxAmtMode"), at + 1 == cycle.end() ? FIRST_OF(cycle) : *(at + 1));
  press("fxScale");
  EXPECT_EQ(caption("fxScale"), "ALL 10 LEVELS");
  press("fxScale");
  EXPECT_EQ(caption("fxScale"), "THIS LEVEL");
}

TEST_F(SkillLabCallsTest, AFaultOrAReplyTheEditorCannotUseChangesNothingAndSaysSo) {
  // Gives the client's table a row for skill_1001, the id typed further down; skill_01 has none.
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1001:10","effects":[{"effect":"burn","amount":4}]}])"));
  openLab("warden", "lanternkeep");
  const std::string retry = " \u2014 free text still works; open the editor again to retry";
  // One case per way to fail: a fault whose message is shown, a list with an entry lacking its
  // key, and a reply without a list. The last two carry status 1, so the status alone does not
  // make a reply usable.
  struct Case {
    Value rule;
    std::string status;
  } cases[] = {
    { { { "target", "SkillLab.getEffectCatalog" }, { "kind", "fault" }, { "reply", "catalogue store down" } },
      "effect catalog failed: catalogue store down" + retry },
    { { { "target", "SkillLab.getEffectCatalog" },
        { "kind", "reply" },
        { "reply", { { "status", 1 }, { "effects", Value::array({ { { "name", "No key" } } }) } } } },
      "effect catalog unusable. The server's reply could not be used (an effect entry has no key). Nothing was "
      "changed." +
          retry },
    { { { "target", "SkillLab.getEffectCatalog" }, { "kind", "reply" }, { "reply", { { "status", 1 } } } },
      "effect catalog unusable. The server's reply could not be used (it holds no effect list). Nothing was "
      "changed." +
          retry },
  };
  for (const Case& c : cases) {
    hostile(Value::array({ c.rule }));
    press("fxEditor");
    ASSERT_TRUE(settle([&] { return !lab->textOf("fxStatus").empty(); })) << c.status;
    EXPECT_EQ(lab->textOf("fxStatus"), c.status);
    EXPECT_TRUE(lab->fxCatalog().empty()) << c.status;
    EXPECT_TRUE(lab->fxWalk().empty()) << c.status;
    press("fxKeyNext");
    EXPECT_EQ(lab->textOf("fxInfo"), skillLabCatalogMissing) << c.status;
    press("fxEditor");  // closed; opening it again asks again
    // Clears the old message by hand. Otherwise the next settle would pass at once on the previous
    // case's text, and the empty status expected after the good load would not hold.
    typeInto("fxStatus", "");
  }
  hostile(Value::array());
  press("fxEditor");
  ASSERT_TRUE(settle([&] { return lab->fxCatalog().size() == 24u; })) << "the way on: the next opening loads it";
  EXPECT_EQ(lab->textOf("fxStatus"), "");

  // A series with a figure that is no number: refused whole, the inputs keep their text.
  typeInto("fxL1Input", "kept");
  hostile(Value::array(
      { { { "target", "SkillLab.getLeveledEffects" },
          { "kind", "reply" },
          { "reply",
            { { "status", 1 },
              { "series", Value::array({ { { "mode", "curve" }, { "l1", "x42" }, { "l10", 3 } } }) } } } } }));
  typeInto("idInput", "skill_1001");
  press("RELOAD");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  ASSERT_TRUE(settle([&] { return lab->textOf("fxStatus").rfind("level series unusable. ", 0) == 0; }))
      << lab->textOf("fxStatus");
  EXPECT_NE(lab->textOf("fxStatus").find("effect amount"), std::string::npos) << lab->textOf("fxStatus");
  EXPECT_TRUE(lab->fxSeries().empty());
  EXPECT_EQ(lab->textOf("fxL1Input"), "kept");
  // The refused reply said "curve", so "flat" shows that its mode was not taken over either.
  EXPECT_EQ(caption("fxAmtMode"), "flat");

  // A series that arrives once another skill is loaded is not that skill's: it is dropped.
  hostile(Value::array({ { { "target", "SkillLab.getLeveledEffects" }, { "kind", "hold" } } }));
  // This request for skill_1001 is held at the server while the next lines load skill_01, so its
  // reply is released only after the lab has moved on.
  press("RELOAD");
  typeInto("idInput", "skill_01");
  press("RELOAD");
  ASSERT_TRUE(lab->fxSource());
  EXPECT_EQ(lab->fxSource()->source, "skill-effect.json");
  send("DevServer.release", Value::array({ "SkillLab.getLeveledEffects" }));
  // A dropped reply leaves nothing visible to wait for. Waiting until no call is in flight ensures
  // the reply has come in; without it the checks below could pass merely because it had not
  // arrived yet.
  ASSERT_TRUE(settle([] { return amfConnect::inFlightCount() == 0; }));
  EXPECT_TRUE(lab->fxSeries().empty());
  EXPECT_EQ(lab->textOf("fxL1Input"), "kept");
}

TEST_F(SkillLabCallsTest, TheServerRefusesBothReadsToAnAccountThatIsNotStaff) {
  TalentSkillLevel::constructData(Value::parse(R"([{"id":"skill_1001:10","effects":[{"effect":"burn","amount":4}]}])"));
  openLab("kaito", "shadowleaf");
  // Confirms the premise of the test before any refusal is read.
  ASSERT_NE(Character::account_type, 99);
  press("fxEditor");
  ASSERT_TRUE(settle([&] { return !lab->textOf("fxStatus").empty(); }));
  EXPECT_EQ(lab->textOf("fxStatus"),
            "effect catalog refused: Staff only. \u2014 free text still works; open the editor again to retry");
  EXPECT_TRUE(lab->fxCatalog().empty());
  typeInto("fxL1Input", "kept");
  typeInto("idInput", "skill_1001");
  press("RELOAD");
  // The status still holds the catalogue's refusal, so waiting for any text would end at once; the
  // prefix waits for the series' own message.
  ASSERT_TRUE(settle([&] { return lab->textOf("fxStatus").rfind("level series", 0) == 0; }));
  EXPECT_EQ(lab->textOf("fxStatus"), "level series refused: Staff only. \u2014 RELOAD to ask again");
  EXPECT_TRUE(lab->fxSeries().empty());
  EXPECT_EQ(lab->textOf("fxL1Input"), "kept");
}

}  // namespace
}  // namespace dw::test
