// A catalogue built in parts on several threads holds what a build in one pass holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Storage/EnemyInfo.h"
#include "Storage/Library.h"
#include "Storage/MissionLibrary.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLibrary.h"
#include "Storage/data/BuildParts.h"
#include "Storage/data/Catalogue.h"
#include "gamedata/GameDataGenerator.h"
#include "platform/zlib/Zlib.h"
#include "support/ListReads.h"
#include "support/OneCpu.h"

namespace dw {
namespace {

using platform::Value;

// Everything a reader can ask of a table: its ids in the table's own order, each record's JSON form, and what a
// look-up of each id gives.
template <class R>
Value contents(const Catalogue<R>& table) {
  Value out = Value::array();
  table.forEach([&](std::string_view id, const R& record) {
    out.push_back({ std::string(id), R::spec().toValue(record) });
  });
  return out;
}

template <class R>
void expectSameTable(const Catalogue<R>& split, const Catalogue<R>& whole) {
  ASSERT_EQ(split.size(), whole.size());
  EXPECT_EQ(contents(split), contents(whole));
  EXPECT_EQ(split.ids([](const R&) { return true; }), whole.ids([](const R&) { return true; }));
}

// A mission row: `enemies` and the long `description` go into the store, `rewards` is read again after the build;
// every seventh row has the same description.
Value mission(const Value& id, int level) {
  Value row = { { "id", id },
                { "level", level },
                { "enemies", { "ene_" + std::to_string(level) } },
                { "description", level % 7 ? "The road of the mission of level " + std::to_string(level)
                                           : std::string("A road that many missions share") } };
  if (level % 3 == 0) row["rewards"] = { { "xp", level * 10 }, { "gold", { 1, 2 } } };
  if (level % 5 == 0) row["rewards"] = "none";
  return row;
}

TEST(CatalogueBuildParts, ASplitBuildHoldsWhatOnePassHolds) {
  struct Case {
    const char* what;
    Value doc;
  };
  std::vector<Case> cases;
  {
    // Ids repeat every seven rows, so that every part border has a later row replacing an earlier one.
    Value doc = Value::array();
    for (int i = 0; i < 60; ++i) doc.push_back(mission("msn_" + std::to_string(i % 7), i));
    cases.push_back({ "ids repeated across the part borders", doc });
  }
  {
    Value doc = Value::array();
    for (int i = 0; i < 40; ++i) {
      switch (i % 6) {
        case 0: doc.push_back(i); break;
        case 1: doc.push_back({ { "level", i }, { "enemies", { 1 } } }); break;  // no id
        case 2: doc.push_back({ { "id", nullptr }, { "enemies", { 2 } } }); break;
        case 3: doc.push_back(Value::array({ mission("msn_x", i) })); break;
        default: doc.push_back(mission(i % 2 ? Value(i / 4) : Value(std::to_string(i / 4)), i));  // 5 and "5" meet
      }
    }
    cases.push_back({ "values that are not rows, rows without ids, ids as numbers and as texts", doc });
  }
  {
    Value doc = Value::object();
    for (int i = 0; i < 30; ++i) doc["key" + std::to_string(i)] = mission("msn_" + std::to_string(i % 11), i);
    cases.push_back({ "a document that is an object", doc });
  }
  {
    // One row holds most of the document's cells: the parts around it have little or nothing to build.
    Value doc = Value::array();
    Value big = mission("msn_big", 3);
    for (int i = 0; i < 500; ++i) big["enemies"].push_back("ene_" + std::to_string(i));
    for (int i = 0; i < 12; ++i) doc.push_back(i == 5 ? big : mission("msn_" + std::to_string(i % 4), i));
    cases.push_back({ "a row far larger than the others", doc });
  }
  for (const Case& c : cases) {
    DocTape doc(c.doc);
    Catalogue<MissionRecord> whole;
    whole.construct(doc.view(), 1);
    ASSERT_EQ(whole.stores(), 1u);
    for (size_t parts : { 2, 3, 4, 64 }) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(parts) + " parts");
      Catalogue<MissionRecord> split;
      split.construct(doc.view(), parts);
      EXPECT_GT(split.stores(), 1u);
      expectSameTable(split, whole);
      // Adding to a table built in parts works as adding to one built in one pass.
      DocTape more(Value::array({ mission("msn_1", 99), mission("msn_new", 98), mission("msn_new2", 97) }));
      Catalogue<MissionRecord> wholeMore;
      wholeMore.construct(doc.view(), 1);
      EXPECT_EQ(split.merge(more.view()), wholeMore.merge(more.view()));
      split.put("msn_put", DocTape(mission("msn_put", 96)).view());
      wholeMore.put("msn_put", DocTape(mission("msn_put", 96)).view());
      expectSameTable(split, wholeMore);
    }
  }
}

// The game-data files of a realistic size, built as the loader builds them (in parts on this machine's CPUs)
// and in one pass.
TEST(CatalogueBuildParts, TheLargeGameDataFilesBuildTheSameInParts) {
  const std::string dir = fixtures::gameDataDir(DW_BINARY_DIR, fixtures::GameDataSize::Realistic);
  auto parse = [&](const std::string& name) {
    auto text = platform::zlib::inflate(fixtures::readGameDataFile(dir, name));
    EXPECT_TRUE(text) << name;
    auto parsed = DataTape::parse(text ? platform::toText(*text) : std::string());
    EXPECT_TRUE(parsed.error.empty()) << name << ": " << parsed.error;
    return parsed.tape;
  };
  auto check = [&]<class R>(const std::string& name, Catalogue<R>& split, Catalogue<R>& whole) {
    SCOPED_TRACE(name);
    TapePtr tape = parse(name);
    ASSERT_TRUE(tape);
    TapeView doc(tape.get(), 0);
    ASSERT_GE(doc.size(), buildParts::kMinRows);
    split.construct(doc, buildParts::kMaxParts);
    whole.construct(doc, 1);
    EXPECT_EQ(split.stores(), buildParts::kMaxParts);
    expectSameTable(split, whole);
  };
  Catalogue<EnemyRecord> enemies[2];
  check("enemy", enemies[0], enemies[1]);
  Catalogue<SkillRecord> skills[2];
  check("skills", skills[0], skills[1]);
  Catalogue<ItemRecord> items[2];
  check("library", items[0], items[1]);
}

// On one CPU a build starts no thread and makes one store, exactly as before; with CPUs to spare a document of
// thousands of rows is split.
TEST(CatalogueBuildParts, OneCpuBuildsInOnePass) {
  Value rows = Value::array();
  for (int i = 0; i < 3000; ++i) rows.push_back(mission("msn_" + std::to_string(i), i));
  DocTape doc(rows);

  test::OneCpu one;
  ASSERT_TRUE(one.held());
  Catalogue<MissionRecord> pinned;
  pinned.construct(doc.view());
  const size_t partsOnOne = buildParts::partsFor(rows.size());
  one.release();
  EXPECT_EQ(partsOnOne, 1u);
  EXPECT_EQ(pinned.stores(), 1u);
  EXPECT_EQ(pinned.size(), 3000u);

  EXPECT_EQ(buildParts::partsFor(buildParts::kMinRows - 1), 1u);
  if (one.cpusBefore() > 1) {
    Catalogue<MissionRecord> spread;
    spread.construct(doc.view());
    EXPECT_EQ(spread.stores(), std::min<size_t>(buildParts::kMaxParts, one.cpusBefore()));
    expectSameTable(spread, pinned);
  }
}

TEST(CatalogueBuildParts, AFailingPartFailsTheBuildOnceEveryPartBegunHasEnded) {
  std::vector<std::atomic<int>> begun(6), ended(6);
  std::vector<int> taken;
  EXPECT_THROW(buildParts::run(
                   6,
                   [&](size_t p) {
                     ++begun[p];
                     std::this_thread::sleep_for(std::chrono::milliseconds(p == 2 ? 0 : 2));
                     ++ended[p];
                     if (p == 2) throw std::runtime_error("part 2");
                   },
                   [&](size_t p) { taken.push_back(static_cast<int>(p)); }),
               std::runtime_error);
  for (size_t p = 0; p < 6; ++p) {
    EXPECT_EQ(begun[p].load(), ended[p].load()) << p;
    if (p <= 2) { EXPECT_EQ(begun[p].load(), 1) << p; }  // every part up to the failed one was built
  }
  EXPECT_EQ(taken, (std::vector<int> { 0, 1 }));
}

// Records lie side by side in blocks shared by the table: one handed out must stay whole through everything that
// later changes the table, and the index must keep finding every id as the table grows past its first size.
TEST(CatalogueBuildParts, AHandedOutRecordOutlivesReplacementRebuildAndReset) {
  Catalogue<MissionRecord> table;
  table.construct(DocTape(Value::array({ mission("msn_1", 1), mission("msn_2", 2), mission("msn_3", 3) })).view(), 1);
  auto held = table.find("msn_2");
  ASSERT_TRUE(held);
  // Enough rows added one by one to outgrow the index and the first block many times over.
  for (int i = 0; i < 300; ++i) table.put("msn_put_" + std::to_string(i), DocTape(mission("msn_put", 1000 + i)).view());
  table.merge(DocTape(Value::array({ mission("msn_2", 50), mission("msn_merged", 51) })).view());
  EXPECT_EQ(table.size(), 3u + 300u + 1u);
  for (int i = 0; i < 300; ++i) {
    auto r = table.find("msn_put_" + std::to_string(i));
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->msn_level.toInt(), 1000 + i);
  }
  // Ids keep the order they were first stored in; a replaced id keeps its place.
  std::vector<std::string> order;
  table.forEach([&](std::string_view id, const MissionRecord&) { order.emplace_back(id); });
  ASSERT_EQ(order.size(), table.size());
  EXPECT_EQ(ITEM_OF(order, 1), "msn_2");
  EXPECT_EQ(ITEM_OF(order, 3), "msn_put_0");
  EXPECT_EQ(LAST_OF(order), "msn_merged");

  table.put("msn_2", DocTape(mission("msn_2", 77)).view());
  EXPECT_EQ(table.find("msn_2")->msn_level.toInt(), 77);
  EXPECT_EQ(held->msn_level.toInt(), 2);
  auto replacedLater = table.find("msn_put_299");
  table.construct(DocTape(Value::array({ mission("msn_9", 9) })).view(), 1);
  EXPECT_FALSE(table.has("msn_2"));
  auto rebuilt = table.find("msn_9");
  table.reset();
  EXPECT_FALSE(table.find("msn_9"));
  // Every record handed out still reads as it was built, list fields and texts (kept in the table's store) included.
  EXPECT_EQ(held->msn_level.toInt(), 2);
  EXPECT_EQ(held->msn_enemy.toValue(), Value::array({ "ene_2" }));
  EXPECT_EQ(held->msn_description.text(), "The road of the mission of level 2");
  EXPECT_EQ(replacedLater->msn_level.toInt(), 1299);
  EXPECT_EQ(rebuilt->msn_level.toInt(), 9);
}

// A build keeps its rows' long texts in its store, a repeated one once; what a reader takes of a text stays where it
// is while rows are added, replaced and merged after the build, in one pass and in parts alike.
TEST(CatalogueBuildParts, TextsOfABuildAreKeptOnceAndStayWhereTheyAre) {
  Value rows = Value::array();
  for (int i = 1; i <= 40; ++i) rows.push_back(mission("msn_" + std::to_string(i), i));
  DocTape doc(rows);
  for (size_t parts : { 1, 3 }) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    Catalogue<MissionRecord> table;
    table.construct(doc.view(), parts);
    const std::string_view shared = table.find("msn_7")->msn_description.text();
    const std::string_view own = table.find("msn_8")->msn_description.text();
    ASSERT_EQ(shared, "A road that many missions share");
    ASSERT_EQ(own, "The road of the mission of level 8");
    const char* const at14 = table.find("msn_14")->msn_description.text().data();
    if (parts == 1) {
      for (const char* other : { "msn_14", "msn_21", "msn_28", "msn_35" })
        EXPECT_EQ(table.find(other)->msn_description.text().data(), shared.data()) << other;
    }
    for (int i = 0; i < 200; ++i)
      table.put("msn_later_" + std::to_string(i), DocTape(mission("msn_later", 100 + i)).view());
    table.merge(DocTape(Value::array({ mission("msn_merged", 7), mission("msn_8", 500) })).view());
    table.replace(DocTape(Value::array({ mission("msn_7", 501) })).view());
    EXPECT_EQ(table.find("msn_7")->msn_description.text(), "The road of the mission of level 501");
    EXPECT_EQ(table.find("msn_merged")->msn_description.text(), "A road that many missions share");
    EXPECT_EQ(table.find("msn_later_199")->msn_description.text(), "The road of the mission of level 299");
    // The views taken after the build point where they did and read as they did.
    EXPECT_EQ(shared, "A road that many missions share");
    EXPECT_EQ(own, "The road of the mission of level 8");
    EXPECT_EQ(table.find("msn_8")->msn_description.text().data(), own.data());
    EXPECT_EQ(table.find("msn_14")->msn_description.text().data(), at14);
  }
}

}  // namespace
}  // namespace dw
