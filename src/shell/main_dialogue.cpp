// The dialogue box of the shell object: one box at a time in `dialogue`, its lines, the line on show and the
// callback of its last click.
#include "com/utils/GF.h"
#include "shell/Dialogue.h"
#include "shell/main.h"

namespace dw {

std::vector<std::string>& main::replaceVariables(std::vector<std::string>& lines) {
  static constexpr std::string_view PLAYER_NAME = "[playername]";
  for (std::string& line : lines)
    if (size_t at = line.find(PLAYER_NAME); at != std::string::npos)
      line.replace(at, PLAYER_NAME.size(), Character::character_name);
  return lines;
}

namespace {

void openBox(main& shell, const std::shared_ptr<Dialogue>& box, std::vector<std::string> lines,
             std::function<void()> callback) {
  shell.dialogue_nr = 0;
  shell.dialogue_texts = std::move(main::replaceVariables(lines));
  shell.dialogue_callback = std::move(callback);
  shell.dialogue = box;
  box->setLine(shell.dialogue_texts.empty() ? "" : shell.dialogue_texts.front());
  std::weak_ptr<platform::display::DisplayObject> weak = shell.weak_from_this();
  box->onClick([weak] {
    if (auto self = std::static_pointer_cast<main>(weak.lock())) self->nextDialog();
  });
  shell.addChild(box);
}

}  // namespace

void main::showDialogue(std::vector<std::string> lines, std::function<void()> callback, std::string_view portrait) {
  if (dialogue) {
    auto old = std::move(dialogue);
    dialogue_callback = nullptr;
    GF::removeAllChild(old.get());
    old->destroy();
  }
  openBox(*this, std::make_shared<Dialogue>(*this, portrait), std::move(lines), std::move(callback));
}

void main::showDialogueNew(std::vector<std::string> lines, std::function<void()> callback, DisplayObjectPtr portrait) {
  auto box = std::make_shared<Dialogue>(*this, "");
  box->addNpcImage(portrait);
  openBox(*this, box, std::move(lines), std::move(callback));
}

void main::nextDialog() {
  ++dialogue_nr;
  if (dialogue_nr < dialogue_texts.size()) {
    if (dialogue) dialogue->setLine(dialogue_texts[dialogue_nr]);
    return;
  }
  if (dialogue) dialogue->removeFromParent();
  // A copy: the callback may open the next box, which sets a callback of its own.
  if (auto callback = dialogue_callback) callback();
}

}  // namespace dw
