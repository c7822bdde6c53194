#pragma once
// The login screen: a first view (log in, register, quick login with the saved login, forget it, quit) and the
// login and registration forms. A login sends the password encrypted with the login cipher of this server run;
// success stores the account id and session key, saves the login and opens the character select.
//
// The saved login is the user name in the local store "tolven_hart" and the password in the platform's protected
// credential storage only. The saved password never goes back into a text field (where the show button could
// reveal it): the form gets the user name, and a quick login sends the saved record as it is.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/store/Credentials.h"
#include "platform/store/LocalStore.h"
#include "platform/value/Value.h"
#include "shell/EventHandler.h"
#include "shell/ScreenRegistry.h"

namespace dw {

class LoginManager : public Screen {
 public:
  static constexpr const char* STORE = "tolven_hart";
  static constexpr const char* USER_KEY = "login_username";
  static constexpr const char* PASSWORD_KEY = "login_password";

  LoginManager(main& shell, const platform::Value& argument = nullptr);
  ~LoginManager() override;

  // Button handlers by the pressed button's view and name.
  void login(bool quick);
  void logResponse(const platform::Value& reply);
  void registerAccount();
  void registerUser(const std::string& user, const std::string& mail, const std::string& password);
  void regResponse(const platform::Value& reply);
  void navigate(const std::string& view, const std::string& button);
  void hideShowPassword(const std::string& view, const std::string& button);
  void navigateLink(const std::string& field);
  void clearSavedLoginConfirmation();
  void destroy() override;

  // The saved login, when both parts are there.
  struct SavedLogin {
    std::string user, password;
  };
  std::optional<SavedLogin> savedLogin() const;

  std::shared_ptr<platform::display::DisplayObjectContainer> view(std::string_view name) const;
  std::shared_ptr<platform::display::TextField> field(std::string_view view, std::string_view name) const;
  std::shared_ptr<platform::display::DisplayObject> child(std::string_view view, std::string_view name) const;
  const std::shared_ptr<platform::display::DisplayObjectContainer>& confirmation() const { return m_confirmation; }

 private:
  void showOnly(std::string_view name);
  void wire(std::string_view view, std::string_view name, std::function<void()> action);
  void migrateClearPassword();
  void saveLogin(const std::string& user, const std::string& password);
  void forgetSavedLogin();
  void sendLogin(const std::string& user, const std::string& password);
  void setLinks(std::string_view view);
  std::string capabilities() const;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  std::shared_ptr<platform::display::DisplayObjectContainer> m_confirmation;
  std::shared_ptr<platform::store::LocalStore> m_store;
  std::shared_ptr<platform::store::CredentialStore> m_credentials;
  // Every button of the screen plays the click sound before its action.
  EventHandler m_eventHandler;
  // The login in flight, saved when it succeeds.
  std::optional<SavedLogin> m_pending;
  std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
  bool m_destroyed { false };
};

}  // namespace dw
