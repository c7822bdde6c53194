// Every id the road can ask for has what the client needs of it. Each id the local server sends (its fixtures, the
// AMF fixtures among them, the rows built into its handlers, lib/ and channels/, and the fixture game data it serves
// and builds its shop lists, event rows and rewards from) has its row in the fixture game data, so that a screen can
// name it, and its movie in the content tree (build/content, the placeholder art), so that it can be drawn; the ids
// the input scripts wait to see have their movies too. An id without its movie is one the client asks for and does not get
// (the local server answers 404): an empty slot, a battle without its skill or its background. An id without its
// row is shown raw, as its id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/GameDataGenerator.h"
#include "support/ArtForIds.h"
#include "support/Regex.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path content() { return fs::path(DW_BINARY_DIR) / "content"; }

// What the local server names: its fixtures (JSON) and its handlers' and libraries' own rows (JavaScript).
void wantServerIds(IdWants& wants) {
  const fs::path source(DW_SOURCE_DIR);
  for (const char* folder : { "devserver/fixtures", "devserver/handlers", "devserver/lib", "devserver/channels" })
    for (const auto& entry : fs::recursive_directory_iterator(source / folder))
      if (entry.is_regular_file() && (entry.path().extension() == ".json" || entry.path().extension() == ".js"))
        wantIdsIn(readText(entry.path()), fs::relative(entry.path(), source).string(), wants, false);
  // A planted id shows the check at work: DW_PLANT_MISSING_ID=wpn_99999 makes it fail on that id.
  if (const char* planted = std::getenv("DW_PLANT_MISSING_ID")) wantIdsIn(planted, "DW_PLANT_MISSING_ID", wants, false);
}

std::string report(const std::vector<std::string>& missing, const IdWants& wants, const char* what) {
  std::ostringstream out;
  out << missing.size() << " ids without " << what << ":";
  for (const std::string& entry : missing) {
    const std::string id = entry.substr(entry.find_first_of(" /") + 1);
    out << "\n  " << entry << ", named by";
    int shown = 0;
    for (const std::string& who : wants.at(id))
      if (shown++ < 3) out << " " << who;
  }
  return out.str();
}

TEST(ArtForIds, TheWalkFindsEachKindAndTellsWhatIsMissing) {
  IdWants wants;
  wantIdsIn("click actionBar.skill_0\nwait text a.b Gold of material_1 and ene_9101", "a script", wants, true);
  EXPECT_EQ(wants.size(), 2u) << "part paths of a script are names, not ids";
  EXPECT_TRUE(wants.count("material_1"));
  EXPECT_TRUE(wants.count("ene_9101"));
  wantIdsIn(R"({"weapon":"wpn_12","set":"set_01_%s","pet":"pet_3","x":"skill_4001:2","bg":"mission_55",)"
            R"("m":"msn_9101","hair":`hair_348_${g}`,"no":"back_00","key":"enemy_ene_1"})",
            "fixture", wants, false);
  for (const char* id : { "wpn_12", "set_01_0", "set_01_1", "pet_3", "skill_4001", "mission_55", "msn_9101",
                          "hair_348_0", "hair_348_1" })
    EXPECT_TRUE(wants.count(id)) << id;
  EXPECT_FALSE(wants.count("back_00")) << "no item";
  EXPECT_FALSE(wants.count("ene_1")) << "inside a longer name";

  GameDataRows rows;
  rows["library"] = { "wpn_12", "set_01_0" };
  rows["mission"] = { "msn_9101" };
  IdWants planted;
  for (const char* id : { "wpn_12", "wpn_99999", "set_01_0", "msn_9101", "msn_5", "mission_55", "skill_4004" })
    planted[id].insert("planted");
  EXPECT_EQ(missingRows(planted, rows),
            (std::vector<std::string> { "mission msn_5", "skills skill_4004", "library wpn_99999" }))
      << "a background needs no row; each other kind its file's row";
  EXPECT_EQ(missingArt(planted, content()), std::vector<std::string> { "items/wpn_99999" })
      << "a mission has no movie of its own; the one skill left without a movie on purpose is not asked for";
}

TEST(ArtForIds, EveryIdTheLocalServerSendsHasItsGameDataRowAndItsArt) {
  IdWants wants;
  wantServerIds(wants);
  GameDataRows rows;
  for (const auto& file : fixtures::generateGameData(fixtures::GameDataSize::Small)) {
    wantGameDataIds(file.name, file.document, wants);
    addGameDataRows(file.name, file.document, rows);
  }
  ASSERT_GT(wants.size(), 300u) << "the walk found the ids";
  const std::vector<std::string> noRow = missingRows(wants, rows);
  EXPECT_TRUE(noRow.empty()) << report(noRow, wants, "a row in the fixture game data");
  // What the scripts wait to see is drawn too.
  for (const auto& entry : fs::directory_iterator(fs::path(DW_SOURCE_DIR) / "fixtures/scripts"))
    if (entry.path().extension() == ".txt")
      wantIdsIn(readText(entry.path()), fs::relative(entry.path(), DW_SOURCE_DIR).string(), wants, true);
  const std::vector<std::string> noArt = missingArt(wants, content());
  EXPECT_TRUE(noArt.empty()) << report(noArt, wants, "art in the content tree");
}

}  // namespace
}  // namespace dw::test
