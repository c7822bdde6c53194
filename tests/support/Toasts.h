#pragma once
// The toasts (main.showMessage) standing in the screen host, read and taken off it, oldest first.
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "shell/Messages.h"
#include "shell/main.h"

namespace dw::test {

inline std::vector<std::string> takeToasts(main& shell) {
  std::vector<std::string> out;
  auto host = shell.loader();
  for (int i = host->numChildren() - 1; i >= 0; --i) {
    auto toast = std::dynamic_pointer_cast<Messages>(host->getChildAt(i));
    if (!toast) continue;
    toast->showMessageNow();
    auto field = toast->art()->getChild<platform::display::TextField>("msgTxt");
    out.insert(out.begin(), field ? field->text() : "");
    host->removeChild(toast);
  }
  return out;
}

}  // namespace dw::test
