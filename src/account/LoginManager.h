#pragma once
// The login screen: a first view (log in, register, quick login with the saved login, forget it, quit) and the
// login and registration forms. A login sends the password encrypted with the login cipher of this server run;
// success stores the account id and session key, saves the login and opens the character select.
// Art: "Managers.LoginManager" (fixtures/art/ShellScreens.cpp); its parts table is at the top of LoginManager.cpp.
//
// The saved login is the user name in the local store "tolven_hart" and the password in the platform's protected
// credential storage only. The saved password never goes back into a text field (where the show button could
// reveal it): the form gets the user name, and a quick login sends the saved record as it is.
#include <memory>
#include <optional>
#include <string>

#include "platform/display/TextField.h"
#include "platform/store/Credentials.h"
#include "platform/store/LocalStore.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class LoginManager : public Screen {
 public:
  static constexpr std::string_view NAME = "Managers.LoginManager";
  static constexpr const char* STORE = "tolven_hart";
  static constexpr const char* USER_KEY = "login_username";
  static constexpr const char* PASSWORD_KEY = "login_password";

  LoginManager(main& shell, const platform::Value& argument = nullptr);

  // The first view's buttons.
  void openLoginForm();
  void openRegisterForm();
  void clearSavedLoginConfirmation();
  void closeSavedLoginConfirmation();
  // The forms' buttons.
  void login(bool quick);
  void logResponse(const platform::Value& reply);
  void registerAccount();
  void registerUser(const std::string& user, const std::string& mail, const std::string& password);
  void regResponse(const platform::Value& reply);
  void backToFirstView();
  void emptyForms();
  void navigateLink(const std::string& field);

  // The saved login, when both parts are there.
  struct SavedLogin {
    std::string user, password;
  };
  std::optional<SavedLogin> savedLogin() const;

  std::shared_ptr<platform::display::DisplayObjectContainer> view(std::string_view name) const;
  std::shared_ptr<platform::display::TextField> field(std::string_view view, std::string_view name) const;
  std::shared_ptr<platform::display::DisplayObject> child(std::string_view view, std::string_view name) const;
  const std::shared_ptr<platform::display::DisplayObjectContainer>& confirmation() const { return m_confirmation; }

  // A password field with its show and hide buttons (btn_show<suffix>, btn_hide<suffix>).
  struct PasswordToggle {
    std::string_view view, field, suffix;
  };

 private:
  void showPassword(const PasswordToggle& toggle, bool show);
  void showOnly(std::string_view name);
  void setLinks(std::string_view view);
  void migrateClearPassword();
  void saveLogin(const std::string& user, const std::string& password);
  void forgetSavedLogin();
  void sendLogin(const std::string& user, const std::string& password);
  std::string capabilities() const;
  void teardown() override;

  std::shared_ptr<platform::display::DisplayObjectContainer> m_confirmation;
  std::shared_ptr<platform::store::LocalStore> m_store;
  std::shared_ptr<platform::store::CredentialStore> m_credentials;
  // The login in flight, saved when it succeeds.
  std::optional<SavedLogin> m_pending;
};

}  // namespace dw
