/*
 * Translates each raw event into calls on the stage, with positions converted first. Modifier keys
 * are remembered from key events and merged into what every pointer and key call reports. One
 * finger at a time is turned into mouse calls, tracked by its id from touch begin to touch end.
 */
#include "platform/input/StageInput.h"

#include "platform/input/KeyCodes.h"
#include "platform/menu/ContextMenu.h"

namespace platform {

display::Modifiers StageInput::modifiers(const InputEvent& e) const {
  display::Modifiers m {};
  // A modifier counts when either the event or the remembered key state has it, so events that
  // carry no flags still report a held key.
  m.ctrl = e.ctrl || m_ctrl;
  m.alt = e.alt || m_alt;
  m.shift = e.shift || m_shift;
  return m;
}

void StageInput::handle(const InputEvent& e) {
  double x = 0, y = 0;
  m_viewport.toStage(e.x, e.y, x, y);
  switch (e.kind) {
    case InputEvent::Kind::MouseMove: m_stage.handleMouseMove(x, y, modifiers(e)); break;
    case InputEvent::Kind::MouseDown:
      if (e.button == InputEvent::Button::Left) m_stage.handleMouseDown(x, y, modifiers(e));
      if (e.button == InputEvent::Button::Right) ContextMenu::openAt(m_stage, x, y);
      break;
    case InputEvent::Kind::MouseUp:
      if (e.button == InputEvent::Button::Left) m_stage.handleMouseUp(x, y, modifiers(e));
      break;
    case InputEvent::Kind::Wheel:
      // A turn of 2 lines reaches the stage as 6 units; the sign is kept.
      m_stage.handleMouseWheel(x, y, e.wheelDelta * WHEEL_UNITS_PER_LINE, modifiers(e));
      break;
    case InputEvent::Kind::MouseLeave:
      // Far outside everything: what the pointer was over hears it leave.
      m_stage.handleMouseMove(-1e9, -1e9, modifiers(e));
      break;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      bool down = e.kind == InputEvent::Kind::KeyDown;
      // Recorded before the dispatch, so the press of Shift itself already reports shift.
      if (e.keyCode == key::SHIFT) m_shift = down;
      if (e.keyCode == key::CONTROL) m_ctrl = down;
      if (e.keyCode == key::ALTERNATE) m_alt = down;
      if (down) {
        m_stage.handleKeyDown(e.keyCode, e.charCode, modifiers(e));
      } else {
        m_stage.handleKeyUp(e.keyCode, e.charCode, modifiers(e));
      }
      break;
    }
    case InputEvent::Kind::Text:
      if (!e.text.empty()) m_stage.handleTextInput(e.text);
      break;
    case InputEvent::Kind::TouchBegin:
      if (m_finger) break;
      m_finger = e.touchId;
      // A finger has no hover before it lands, so the pointer is first moved to where the press
      // happens.
      m_stage.handleMouseMove(x, y, modifiers(e));
      m_stage.handleMouseDown(x, y, modifiers(e));
      break;
    case InputEvent::Kind::TouchMove:
      if (m_finger == e.touchId) m_stage.handleMouseMove(x, y, modifiers(e));
      break;
    case InputEvent::Kind::TouchEnd:
      if (m_finger != e.touchId) break;
      // Forgotten before the stage is called; from here the next finger down can take over as the
      // mouse.
      m_finger.reset();
      m_stage.handleMouseMove(x, y, modifiers(e));
      m_stage.handleMouseUp(x, y, modifiers(e));
      break;
  }
}

}  // namespace platform
