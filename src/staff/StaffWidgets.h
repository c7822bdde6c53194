#pragma once
// The captions and buttons the staff panels are drawn with (no art: the tools draw themselves).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

namespace dw::staff {

// The account type of staff accounts, the only ones the staff tools open for.
constexpr int STAFF_ACCOUNT = 99;

// The one tool of its kind that the shell holds under the key, made with the shell on first use.
template <class Tool, class Shell>
std::shared_ptr<Tool> toolOf(Shell& shell, const std::string& key) {
  if (auto* held = shell.template property<std::shared_ptr<Tool>>(key)) return *held;
  auto tool = std::make_shared<Tool>(shell);
  shell.setProperty(key, tool);
  return tool;
}

// A one-line caption the pointer passes through, in "_sans" of that size, as high as the size + 16.
std::shared_ptr<platform::display::TextField> makeTestLabel(const std::string& text, double size = 16,
                                                            uint32_t colour = 0xFFFFFF, bool bold = false,
                                                            double width = 400);
// A rounded button with a centred bold white caption of size 18 that calls the action on a click (without an action
// it has no listener: its owner wires it).
std::shared_ptr<platform::display::Sprite> makeTestButton(const std::string& caption, double x, double y, double width,
                                                          double height, std::function<void()> action,
                                                          uint32_t colour = 0x3A3A5A);
// A one-line (or multi-line) text entry.
std::shared_ptr<platform::display::TextField> makeTestInput(const std::string& text, double width, double height,
                                                            bool multiline = false);
// A framed panel of the size, to hold a tool.
std::shared_ptr<platform::display::Sprite> makeTestPanel(double width, double height);

}  // namespace dw::staff
