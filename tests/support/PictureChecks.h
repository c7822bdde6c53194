#pragma once
// What a road's pictures show wrong, gathered as each picture is saved while the stage still shows it: the texts
// that cover one another, are cut, or are covered by a part of their own screen or a tooltip, and the tooltips left
// up after the pointer came onto something else (TextOverlaps.h), less those tests/road/allowed-text-overlaps.txt
// lists, the texts that show a missing value as the words "null", "undefined" or "NaN", a battle's rising texts over
// what the player reads and clicks or past the stage's edges (RisingTexts.h), and the toasts over a button the player
// can click or without words (ToastCheck.h). The road
// tests that play the application object in their own process (RoadScript.h) and the checked client program that
// the tests of several clients run (tests/CheckedClient.cpp) gather them alike.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"
#include "platform/display/Stage.h"
#include "support/RisingTexts.h"
#include "support/TextOverlaps.h"
#include "support/ToastCheck.h"

namespace dw::test {

// The texts that cover one another, the texts cut by their fields, the texts covered by parts of their own screens
// or by tooltips and the tooltips left up, of every picture taken.
struct PictureTexts {
  std::vector<TextOverlap> overlaps;
  std::vector<CutText> cuts;
  std::vector<CoveredText> covered;
  std::vector<TooltipLeftUp> tooltips;
  // "picture: path \"text\"" of each shown text that reads a missing value.
  std::vector<std::string> missing;
  // What the pointer came over, followed from follow() on (tooltips left up are told only then).
  std::shared_ptr<PointerOver> pointer;
  // Follows the pointer on the stage from now on: call it before the pointer first moves.
  void follow(platform::display::Stage& stage) { pointer = std::make_shared<PointerOver>(stage); }
  // risingTextFaults and toastFaults of every picture.
  std::vector<std::string> rising, toasts;
  void take(const platform::display::Stage& stage, const std::string& picture) {
    for (TextOverlap& o : textOverlaps(stage, picture)) overlaps.push_back(std::move(o));
    for (CutText& c : cutTexts(stage, picture)) cuts.push_back(std::move(c));
    for (CoveredText& c : coveredTexts(stage, picture)) covered.push_back(std::move(c));
    if (pointer)
      for (TooltipLeftUp& t : tooltipsLeftUp(stage, picture, pointer->hovered())) tooltips.push_back(std::move(t));
    for (const ShownText& t : shownTexts(stage))
      if (showsMissingValue(t.text)) missing.push_back(picture + ": " + t.path + " \"" + t.text + "\"");
    for (std::string& fault : risingTextFaults(stage, picture)) rising.push_back(std::move(fault));
    for (std::string& fault : toastFaults(stage, picture)) toasts.push_back(std::move(fault));
  }
  static bool showsMissingValue(const std::string& text) {
    // A whole word: the letters on either side of it are not letters. A word in quotes is cited, as a refusal
    // quotes the figure it could not read.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const std::string_view word : { "null", "undefined", "NaN" })
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool quoted = at > 0 && end < text.size() && text[at - 1] == '"' && text[end] == '"';
        if (!quoted && (at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return true;
      }
    return false;
  }
  // Gathers from every picture the application saves (for a road played without playRoad); with boxes, each
  // picture's content out of its box fails the test there (expectContentInBoxes), as playRoad's does.
  void watch(app::Application& app, bool boxes = false) {
    follow(app.stage());
    app.setSnapshotObserver([this, &app, boxes](const std::string& file) {
      const std::string picture = std::filesystem::path(file).filename().string();
      take(app.stage(), picture);
      if (boxes) expectContentInBoxes(app.stage(), picture);
    });
  }
};

// Each overlap, cut text and covered text of the pictures that tests/road/allowed-text-overlaps.txt does not list,
// with the picture's name and the texts, each tooltip left up, each text that shows a missing value, each rising
// battle text out of its room and each toast in the way.
inline std::vector<std::string> unreadableTexts(const PictureTexts& texts) {
  const auto allowed = readAllowedOverlaps(std::string(DW_SOURCE_DIR) + "/tests/road/allowed-text-overlaps.txt");
  std::vector<std::string> out;
  for (const TextOverlap& o : texts.overlaps)
    if (!isAllowed(o, allowed)) out.push_back("texts overlap on " + o.describe());
  for (const CutText& c : texts.cuts)
    if (!isAllowed(c, allowed)) out.push_back("text cut on " + c.describe());
  for (const CoveredText& c : texts.covered)
    if (!isAllowed(c, allowed)) out.push_back("text covered on " + c.describe());
  for (const TooltipLeftUp& t : texts.tooltips) out.push_back("tooltip left up on " + t.describe());
  for (const std::string& m : texts.missing) out.push_back("a missing value shown on " + m);
  for (const std::string& r : texts.rising) out.push_back("a battle text out of its room on " + r);
  for (const std::string& t : texts.toasts) out.push_back("a toast in the way on " + t);
  return out;
}

}  // namespace dw::test
