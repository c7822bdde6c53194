#pragma once
// The error screen: a title, a message and the line "Error Code: " with the code a server reply gave (or any text
// a caller passes in its place), over everything on the shell object. Its refresh button takes the player back
// to the login screen after clearing every screen, kept screen, loader queue and the battle; the screen then
// empties itself.
//
// Art ("Managers.ErrorManager" in the client's library; without it the screen is bare): text fields `errorTitle`, `errorMsg`, `errorCode` and
// the button `btn_refresh`.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;

class ErrorManager : public Screen {
 public:
  static constexpr std::string_view NAME = "Managers.ErrorManager";
  static constexpr std::string_view DEFAULT_CODE = "2000";

  // The title and message of a code; any code outside the table is a lost connection.
  struct Info {
    std::string_view title, message;
  };
  static Info describe(std::string_view code);

  explicit ErrorManager(main* shell);
  // The registry's form (by the name "Managers.ErrorManager").
  ErrorManager(main& shell, const platform::Value& argument);

  // Fills the title, the message and the code line for the code.
  void errorInfo(std::string_view code = DEFAULT_CODE);
  void refresh();

  std::shared_ptr<platform::display::TextField> errorTitle() const {
    return part<platform::display::TextField>("errorTitle");
  }
  std::shared_ptr<platform::display::TextField> errorMsg() const {
    return part<platform::display::TextField>("errorMsg");
  }
  std::shared_ptr<platform::display::TextField> errorCode() const {
    return part<platform::display::TextField>("errorCode");
  }
  platform::display::DisplayObjectPtr btn_refresh() const { return part("btn_refresh"); }

 private:
  main* m_shell;
};

}  // namespace dw
