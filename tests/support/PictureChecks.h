#pragma once
// What a road's pictures show wrong, gathered as each picture is saved while the stage still shows it: the texts
// that cover one another or are cut (TextOverlaps.h), less those tests/road/allowed-text-overlaps.txt lists. The road
// tests that play the application object in their own process (RoadScript.h) and the checked client program that
// the tests of several clients run (tests/CheckedClient.cpp) gather them alike.
#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "platform/display/Stage.h"
#include "support/TextOverlaps.h"

namespace dw::test {

// The texts that cover one another and the texts cut by their fields, of every picture taken.
struct PictureTexts {
  std::vector<TextOverlap> overlaps;
  std::vector<CutText> cuts;
  void take(const platform::display::Stage& stage, const std::string& picture) {
    for (TextOverlap& o : textOverlaps(stage, picture)) overlaps.push_back(std::move(o));
    for (CutText& c : cutTexts(stage, picture)) cuts.push_back(std::move(c));
  }
  // Gathers from every picture the application saves (for a road played without playRoad).
  void watch(app::Application& app) {
    app.setSnapshotObserver(
        [this, &app](const std::string& file) { take(app.stage(), std::filesystem::path(file).filename().string()); });
  }
};

// Each overlap and each cut text of the pictures that tests/road/allowed-text-overlaps.txt does not list, with the
// picture's name and the texts.
inline std::vector<std::string> unreadableTexts(const PictureTexts& texts) {
  const auto allowed = readAllowedOverlaps(std::string(DW_SOURCE_DIR) + "/tests/road/allowed-text-overlaps.txt");
  std::vector<std::string> out;
  for (const TextOverlap& o : texts.overlaps)
    if (!isAllowed(o, allowed)) out.push_back("texts overlap on " + o.describe());
  for (const CutText& c : texts.cuts)
    if (!isAllowed(c, allowed)) out.push_back("text cut on " + c.describe());
  return out;
}

}  // namespace dw::test
