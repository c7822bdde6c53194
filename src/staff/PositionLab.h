#pragma once
// The staff skill position lab (F8 of the shell's staff keys, for account type 99 or staff): a window over the
// running battle, shown as an overlay in the screen host, that turns the battle's effect pills on while it is open.
// Its own close button closes it as the key does.
#include <memory>

#include "platform/display/DisplayObject.h"
#include "shell/Screen.h"

namespace dw {

class main;

namespace staff {

// A surface of the screen kit whose art is drawn in code; destroy() gives back the effect pills' earlier setting and
// takes the overlay away (a second call does nothing), and so does dropping the lab.
class PositionLab : public Screen {
 public:
  static constexpr const char* NAME = "skillPositionLab";

  explicit PositionLab(main& shell);
  ~PositionLab() override;

  // The window in the screen host; null once the lab is closed.
  std::shared_ptr<platform::display::Sprite> overlay();

 protected:
  void teardown() override;

 private:
  bool m_pillsBefore { false };
};

// The open lab closes ("[PosLab] closed"); otherwise one opens over the running battle, or the notice asks for a
// battle first. Nothing for other accounts.
void toggleSkillPositionLab(main& shell);
// The shell's open lab, or null.
std::shared_ptr<PositionLab> skillPositionLab(main& shell);

}  // namespace staff
}  // namespace dw
