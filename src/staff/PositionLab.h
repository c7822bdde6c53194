#pragma once
// The staff skill position lab (F8 of the shell's staff keys, for account type 99 or staff): a window over the
// running battle, shown as an overlay in the screen host, that turns the battle's effect pills on while it is open.
// Its own close button closes it as the key does.
#include <memory>

#include "platform/display/DisplayObject.h"

namespace dw {

class main;

namespace staff {

class PositionLab {
 public:
  explicit PositionLab(main& shell);
  ~PositionLab();
  PositionLab(const PositionLab&) = delete;
  PositionLab& operator=(const PositionLab&) = delete;

  // Gives back the effect pills' earlier setting and takes the overlay away; a second call does nothing.
  void destroy();
  const std::shared_ptr<platform::display::Sprite>& overlay() const { return m_overlay; }

 private:
  std::shared_ptr<platform::display::Sprite> m_overlay;
  bool m_pillsBefore { false };
  bool m_destroyed { false };
};

// The open lab closes ("[PosLab] closed"); otherwise one opens over the running battle, or the notice asks for a
// battle first. Nothing for other accounts.
void toggleSkillPositionLab(main& shell);
// The shell's open lab, or null.
std::shared_ptr<PositionLab> skillPositionLab(main& shell);

}  // namespace staff
}  // namespace dw
