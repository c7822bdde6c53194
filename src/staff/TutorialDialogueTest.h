#pragma once
// The staff tutorial dialogue test (F9 on the HUD): a small draggable panel, drawn in code, that shows any lines in
// the dialogue box with any of its portraits. Each press of the key opens one more panel; a panel closes by its "X"
// or when it shows its dialogue.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw {

class main;

namespace staff {

// A surface of the screen kit drawn in code (its art is the panel itself): every button and the drag are wired
// through the kit, and close() is its destroy.
class TutorialDebugPanel : public Screen {
 public:
  static constexpr const char* NAME = "tutorialDebugPanel";
  static constexpr double W = 420, H = 300;
  // The dialogue box's portraits in the order the arrows step through them.
  static constexpr std::array<std::string_view, 34> NPC_NAMES = {
    "shin",  "notshin1", "yudai",   "kojima",      "ken",        "kara",   "kara2",   "genzu",     "aniki",
    "raiga", "kazekage", "raikage", "mizukage",    "tsuchikage", "chiyo",  "kyotaro", "mudo",      "darkninja",
    "genan", "blackops", "maeda",   "pain1",       "perceive",   "attack", "akazosu", "butterfly", "kuken",
    "panda", "bull",     "health",  "vadarnomask", "vadarrage",  "monMc",  "empty",
  };

  static std::shared_ptr<TutorialDebugPanel> create(main& shell);
  explicit TutorialDebugPanel(main& shell);

  std::string_view npc() const { return NPC_NAMES[m_npcIndex]; }
  // The arrows: the previous or next portrait, wrapping at both ends.
  void step(int by);
  // "Show Dialogue": the input's lines without the empty ones; none, and nothing happens.
  void showDialogue();
  // "X": the panel leaves its parent and stops following the pointer.
  void close() { destroy(); }

  const std::shared_ptr<platform::display::TextField>& input() const { return m_input; }
  const std::shared_ptr<platform::display::TextField>& npcLabel() const { return m_npcLabel; }

 protected:
  void teardown() override { endDrag(); }

 private:
  void build();
  void startDragging();
  void endDrag();

  size_t m_npcIndex { 0 };
  std::shared_ptr<platform::display::TextField> m_npcLabel, m_input;
  platform::display::EventListenerId m_stageUp { 0 };
  std::weak_ptr<platform::display::Stage> m_dragStage;
};

// Opens one more panel at (50, 80) on top of the shell's children.
std::shared_ptr<TutorialDebugPanel> openTutorialDebug(main& shell);
// Shows the lines in a dialogue box with that portrait on top of the shell's children, over any box already open,
// with no closing action.
void showTutorialDialogueTest(main& shell, std::vector<std::string> lines, std::string_view npc);

}  // namespace staff
}  // namespace dw
