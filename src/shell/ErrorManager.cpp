#include "shell/ErrorManager.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(ErrorManager::NAME, ErrorManager);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "errorTitle", Screen::Text, Screen::REQUIRED },
  { "errorMsg", Screen::Text, Screen::REQUIRED },
  { "errorCode", Screen::Text, Screen::REQUIRED },
  { "btn_refresh", Screen::Object, Screen::REQUIRED },
};
// clang-format on

struct Row {
  std::string_view code, title, message;
};
constexpr Row TABLE[] = {
  { "110", "Maintenance", "The game is currently under maintenance." },
  { "1100", "Banned", "Your account has been banned due to hacking activities detected. Please reach out to support." },
  { "282", "Invalid Equipped Gear", "You have equipped an item you don't have permission for." },
  { "269", "Item Not Sellable", "The item you are attempting to sell cannot be sold." },
  { "230", "Invalid Sell Quantity", "You are trying to sell more items than you have in your inventory." },
  { "918", "Invalid Talent", "The talent you are trying to learn does not exist." },
  { "666", "Account Problem",
    "Oops! Something Went Wrong Error. Please relogin your account. If this common occur, please reach out the "
    "contact support" },
};
constexpr ErrorManager::Info CONNECTION = { "Connection Error", "You have disconnected from the server." };

}  // namespace

DW_REGISTER_PARTS(ErrorManager::NAME, PARTS);

ErrorManager::Info ErrorManager::describe(std::string_view code) {
  for (const Row& row : TABLE)
    if (row.code == code) return { row.title, row.message };
  return CONNECTION;
}

ErrorManager::ErrorManager(main* shell)
    : Screen(shell, NAME,
             std::dynamic_pointer_cast<DisplayObjectContainer>(
                 platform::movie::ClassSpace::applicationSpace()->make(NAME)),
             PARTS),
      m_shell(shell) {
  wire("btn_refresh", [this] { refresh(); });
}

ErrorManager::ErrorManager(main& shell, const platform::Value&) : ErrorManager(&shell) {}

void ErrorManager::errorInfo(std::string_view code) {
  Info info = describe(code);
  errorTitle()->setText(info.title);
  errorMsg()->setText(info.message);
  errorCode()->setText("Error Code: " + std::string(code));
}

void ErrorManager::refresh() {
  main* shell = m_shell;
  if (!shell || destroyed()) return;
  // Everything below may destroy screens that hold this one; it stays alive until the refresh is over.
  auto self = shared_from_this();
  m_shell = nullptr;
  shell->removeAllChildsFromLoader();
  shell->removeAllLoadedPanels();
  // A loading overlay still up belongs to a call of a screen that is gone now: nothing else would take it down
  // from over the login screen.
  shell->loading(false);
  shell->loadPanel("Managers.LoginManager");
  for (std::string_view queue : { "combat", "assets", "skills", "specialclass", "talents", "panels", "etc" })
    if (auto q = shell->getLoader(queue)) q->removeAll();
  if (shell->combat) {
    if (auto* screen = dynamic_cast<Destroyable*>(shell->combat.get())) screen->destroy();
    shell->combat = nullptr;
  }
  // Emptied, the screen shows nothing; it also leaves the display, so nothing of it stays above the login.
  destroy();
  GF::removeAllChild(this);
}

}  // namespace dw
