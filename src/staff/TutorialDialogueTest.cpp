/*
 * Draws a panel that picks a portrait and takes lines of text, then hands both to the shell's
 * dialogue box. The arrows change only an index and its label; nothing reaches the shell until
 * showDialogue() splits the text, closes the panel and opens the box. From then on the lines live
 * in the shell, and presses on the box go to the shell's nextDialog(). Dragging spans two objects,
 * the panel and the stage, so closing the panel ends it as well.
 */
#include "staff/TutorialDialogueTest.h"

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "shell/Dialogue.h"
#include "shell/main.h"
#include "staff/StaffWidgets.h"

namespace dw::staff {

using platform::display::Stage;

// Built in two steps because build() calls shared_from_this(), which throws until a shared_ptr
// owns the panel.
std::shared_ptr<TutorialDebugPanel> TutorialDebugPanel::create(main& shell) {
  auto panel = std::make_shared<TutorialDebugPanel>(shell);
  panel->build();
  return panel;
}

TutorialDebugPanel::TutorialDebugPanel(main& shell) : Screen(&shell, NAME, nullptr) {}

void TutorialDebugPanel::build() {
  graphics().lineStyle(2, 0xF2C46D);
  graphics().beginFill(0x1A1A2A, 0.95);
  graphics().drawRoundRect(0, 0, W, H, 14);
  graphics().endFill();
  auto place = [this](const std::shared_ptr<platform::display::DisplayObject>& object, double x, double y) {
    object->setX(x);
    object->setY(y);
    addChild(object);
  };
  auto button = [this](const std::string& caption, double x, double y, double w, double h,
                       std::function<void()> onClick, uint32_t colour = 0xFFFFFF) {
    auto made = makeTestButton(caption, x, y, w, h, {}, colour);
    wire(made, std::move(onClick));
    addChild(made);
  };
  place(makeTestLabel("Tutorial Dialogue Debug", 16, 0xFFD36B, true, 340), 12, 8);
  button(
      "X", W - 40, 8, 30, 28, [this] { close(); }, 0x7A2A2A);
  place(makeTestLabel("NPC:", 14, 0xFFFFFF, false, 50), 12, 48);
  button("\u25C0", 64, 46, 36, 28, [this] { step(-1); });
  m_npcLabel = makeTestLabel(std::string(npc()), 14, 0xFFFFFF, true, 150);
  place(m_npcLabel, 108, 48);
  button("\u25B6", 264, 46, 36, 28, [this] { step(1); });
  place(makeTestLabel("Dialogue lines (one line = one click):", 14, 0xFFFFFF, false, W - 24), 12, 84);
  m_input = makeTestInput(
      "Welcome, [playername]! I am Shin, your training instructor.\n"
      "Your journey as a ninja begins today.\n"
      "Are you ready for your first battle?",
      W - 24, 140, true);
  place(m_input, 12, 112);
  button(
      "Show Dialogue", 12, H - 44, W - 24, 34, [this] { showDialogue(); }, 0x2E7D32);
  // A press anywhere on the panel drags it, until the button comes up anywhere on the stage.
  wire(
      shared_from_this(), [this] { startDragging(); }, MouseEvent::MOUSE_DOWN);
}

void TutorialDebugPanel::startDragging() {
  auto stage = shell().stage();
  if (!stage) return;
  // Ends a drag still running, so a second press with no release in between leaves no earlier
  // listener on the stage.
  endDrag();
  startDrag();
  m_dragStage = stage;
  // The stage's own listener, not the registry's: the registry takes no second listener of a type on a target, and
  // the stage may have one; the guard keeps it from a closed panel.
  m_stageUp = stage->addEventListener(MouseEvent::MOUSE_UP, guard([this](Event&) { endDrag(); }));
}

void TutorialDebugPanel::endDrag() {
  // Does nothing but reset the two fields when no drag runs or the stage is gone, so teardown()
  // can call it at any time.
  if (auto stage = m_dragStage.lock()) {
    stage->removeEventListener(m_stageUp);
    stopDrag();
  }
  m_dragStage.reset();
  m_stageUp = 0;
}

void TutorialDebugPanel::step(int by) {
  const int count = static_cast<int>(NPC_NAMES.size());
  // Adding count keeps a negative remainder in range: with 34 names, index 0 and by -1 give -1,
  // then 33, the last portrait; index 33 and by 1 give 0.
  m_npcIndex = static_cast<size_t>(((static_cast<int>(m_npcIndex) + by) % count + count) % count);
  if (m_npcLabel) m_npcLabel->setText(std::string(npc()));
}

void TutorialDebugPanel::showDialogue() {
  std::vector<std::string> lines;
  const std::string text = m_input ? m_input->text() : std::string();
  size_t start = 0;
  // Splits at either CR or LF: "a\r\nb" yields "a", an empty piece between the two characters that
  // is dropped, then "b". Since start becomes end + 1, it passes the text's size after the last
  // piece and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty()) return;
  // The key and the shell are taken out before close(), which may drop the last reference to the
  // panel; no member is touched after it.
  const std::string key(npc());
  main& m = shell();
  close();
  showTutorialDialogueTest(m, std::move(lines), key);
}

std::shared_ptr<TutorialDebugPanel> openTutorialDebug(main& shell) {
  auto panel = TutorialDebugPanel::create(shell);
  panel->setX(50);
  panel->setY(80);
  shell.addChild(panel);
  return panel;
}

void showTutorialDialogueTest(main& shell, std::vector<std::string> lines, std::string_view npc) {
  auto box = std::make_shared<Dialogue>(shell, npc);
  box->addNpcImage(nullptr);
  // The index starts again at 0 to match the first line, which is put in the box directly below.
  shell.dialogue_nr = 0;
  shell.dialogue_texts = std::move(main::replaceVariables(lines));
  shell.dialogue_callback = nullptr;
  shell.dialogue = box;
  box->setLine(shell.dialogue_texts.empty() ? "" : shell.dialogue_texts.front());
  // Held weakly, so the box, a child of the shell, does not keep the shell alive through its own
  // handler.
  std::weak_ptr<platform::display::DisplayObject> weak = shell.weak_from_this();
  box->onClick([weak] {
    if (auto m = std::static_pointer_cast<main>(weak.lock())) m->nextDialog();
  });
  shell.addChild(box);
}

}  // namespace dw::staff
