#include "shell/Confirmation.h"

#include "shell/PlaceholderArt.h"

namespace dw {

Confirmation::Confirmation() : m_art(placeholder::art("Confirmation")) { addChild(m_art); }

std::shared_ptr<platform::display::TextField> Confirmation::txt() const {
  return std::dynamic_pointer_cast<platform::display::TextField>(m_art->getChildByPath("txtMc.txt"));
}

}  // namespace dw
