// The smallest toast and notice that the boot needs: they record the text in the log. The shell's messages
// service replaces this file with the real toast, notice, confirmation and loading overlay.
#include "shell/Log.h"
#include "shell/main.h"

namespace dw {

void main::showMessage(std::string_view text) { Log::info(this, "showMessage", std::string(text)); }

void main::getNotice(std::string_view text) { Log::info(this, "getNotice", std::string(text)); }

}  // namespace dw
