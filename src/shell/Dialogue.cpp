/*
 * Turns the box's art into a story display: a table of named parts binds the art, the constructor
 * picks one portrait by visibility, and later calls swap the line or the caller's clip. Nothing is
 * stored beside the art, so the getters read the state back from it.
 */
#include "shell/Dialogue.h"

#include <vector>

#include "com/utils/GF.h"
#include "platform/display/TextField.h"

namespace dw {

using namespace platform::display;

namespace {

// The size follows PORTRAITS, so a name added there needs no change here: 3 fixed parts and 35
// portraits give 38 entries, with "genzu" (index 1) at parts[4].
constexpr auto partsTable() {
  std::array<Screen::Part, 3 + Dialogue::PORTRAITS.size()> parts {};
  parts[0] = { "dialogueTxt", Screen::Text, Screen::REQUIRED };
  parts[1] = { "clickMc", Screen::Object, Screen::REQUIRED };
  parts[2] = { "npcHolder", Screen::Holder, Screen::REQUIRED };
  for (size_t i = 0; i < Dialogue::PORTRAITS.size(); ++i)
    parts[3 + i] = { Dialogue::PORTRAITS[i], Screen::Object, Screen::OPTIONAL };
  return parts;
}
constexpr auto PARTS = partsTable();

}  // namespace

Dialogue::Dialogue(main& shell, std::string_view portrait) : Screen(shell, NAME, PARTS) {
  for (std::string_view name : PORTRAITS)
    if (auto clip = part(name)) clip->setVisible(name == portrait);
}

void Dialogue::addNpcImage(const DisplayObjectPtr& clip) {
  auto holder = part<DisplayObjectContainer>("npcHolder");
  GF::removeAllChild(holder.get());
  if (clip) holder->addChild(clip);
}

void Dialogue::setLine(std::string_view line) {
  // Plain text: a line (and a player's name in it) is never read as markup.
  part<TextField>("dialogueTxt")->setText(line);
}

void Dialogue::onClick(std::function<void()> handler) { wire("clickMc", std::move(handler)); }

std::string Dialogue::line() const { return part<TextField>("dialogueTxt")->text(); }

// Reads visibility in PORTRAITS order; a clip placed in npcHolder is not counted.
std::string Dialogue::portrait() const {
  for (std::string_view name : PORTRAITS)
    if (auto clip = part(name); clip && clip->visible()) return std::string(name);
  return "";
}

}  // namespace dw
