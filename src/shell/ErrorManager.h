#pragma once
// The error screen: a title, a message and the line "Error Code: " with the code a server reply gave (or any text
// a caller passes in its place), over everything on the shell object. Its refresh button takes the player back
// to the login screen after clearing every screen, kept screen, loader queue and the battle; the screen then
// empties itself.
//
// Art ("Managers.ErrorManager" in the client's library): text fields `errorTitle`, `errorMsg`, `errorCode` and
// the button `btn_refresh`.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

namespace dw {

class main;

class ErrorManager : public platform::display::Sprite {
 public:
  static constexpr std::string_view DEFAULT_CODE = "2000";

  // The title and message of a code; any code outside the table is a lost connection.
  struct Info {
    std::string_view title, message;
  };
  static Info describe(std::string_view code);

  // Made with the shell, or without one (nullptr) only to borrow a drawing from the art; it is never shown then.
  explicit ErrorManager(main* shell);
  // The registry's form (by the name "Managers.ErrorManager").
  ErrorManager(main& shell, const platform::Value& argument);
  ~ErrorManager() override;

  // Fills the title, the message and the code line for the code.
  void errorInfo(std::string_view code = DEFAULT_CODE);
  void refresh();

  std::shared_ptr<platform::display::TextField> errorTitle() const { return field("errorTitle"); }
  std::shared_ptr<platform::display::TextField> errorMsg() const { return field("errorMsg"); }
  std::shared_ptr<platform::display::TextField> errorCode() const { return field("errorCode"); }
  platform::display::DisplayObjectPtr btn_refresh() const;
  main* shell() const { return m_main; }

 private:
  std::shared_ptr<platform::display::TextField> field(std::string_view name) const;

  main* m_main;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  platform::display::EventListenerId m_refreshListener { 0 };
};

}  // namespace dw
