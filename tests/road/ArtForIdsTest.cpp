// Every id the road can ask art for has it in the content tree (build/content, the placeholder art): the ids of the
// fixture game data (its skills, items, pets, NPCs and enemies, and each mission's background, enemies and reward
// materials), every id the local server's fixtures and handlers name, and the ids the input scripts wait to see.
// An id without its movie is one the client asks for and does not get (the local server answers 404): an empty
// slot, a battle without its skill or its background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

TEST(ArtForIds, TheWalkNamesTheFolderOfEachKindAndSkipsPartNames) {
  ArtWants wants;
  wantIdsIn("click actionBar.skill_0\nwait text a.b Gold of material_1 and ene_9101", "a script", wants, true);
  EXPECT_EQ(wants.size(), 2u) << "part paths of a script are names, not ids";
  EXPECT_TRUE(wants.count("materials/material_1"));
  EXPECT_TRUE(wants.count("enemy/ene_9101"));
  wantIdsIn(R"({"weapon":"wpn_12","set":"set_01_1","pet":"pet_3","x":"skill_4001","bg":"mission_55"})", "fixture",
            wants, false);
  for (const char* path : { "items/wpn_12", "items/set_01_1", "pets/pet_3", "skills/skill_4001", "mission/mission_55" })
    EXPECT_TRUE(wants.count(path)) << path;
  const auto missing = missingArt(wants, fs::path(DW_BINARY_DIR) / "content");
  EXPECT_TRUE(std::find(missing.begin(), missing.end(), "items/wpn_12") == missing.end());
  ArtWants planted;
  planted["items/wpn_99999"].insert("planted");
  EXPECT_EQ(missingArt(planted, fs::path(DW_BINARY_DIR) / "content"), std::vector<std::string> { "items/wpn_99999" })
      << "an id whose movie the content tree lacks is reported";
}

TEST(ArtForIds, EveryIdOfTheGameDataTheServerAndTheScriptsHasItsArt) {
  ArtWants wants;
  for (const auto& file : fixtures::generateGameData(fixtures::GameDataSize::Small))
    wantGameDataArt(file.name, file.document, wants);
  const fs::path source(DW_SOURCE_DIR);
  for (const char* folder : { "devserver/fixtures", "devserver/handlers", "devserver/lib" })
    for (const auto& entry : fs::recursive_directory_iterator(source / folder))
      if (entry.is_regular_file() && (entry.path().extension() == ".json" || entry.path().extension() == ".js"))
        wantIdsIn(readText(entry.path()), fs::relative(entry.path(), source).string(), wants, false);
  for (const auto& entry : fs::directory_iterator(source / "fixtures/scripts"))
    if (entry.path().extension() == ".txt")
      wantIdsIn(readText(entry.path()), fs::relative(entry.path(), source).string(), wants, true);
  // A planted id shows the check at work: DW_PLANT_MISSING_ART=wpn_99999 makes it fail on that id.
  if (const char* planted = std::getenv("DW_PLANT_MISSING_ART"))
    wantIdsIn(planted, "DW_PLANT_MISSING_ART", wants, false);
  ASSERT_GT(wants.size(), 300u) << "the walk found the ids";

  const std::vector<std::string> missing = missingArt(wants, fs::path(DW_BINARY_DIR) / "content");
  std::ostringstream report;
  for (const std::string& path : missing) {
    report << "\n  " << path << ".dwm, asked for by";
    int shown = 0;
    for (const std::string& who : wants[path])
      if (shown++ < 3) report << " " << who;
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " ids without art in the content tree:" << report.str();
}

}  // namespace
}  // namespace dw::test
