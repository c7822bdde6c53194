/*
 * Runs the login screen: a first view, a login form and a registration form, of which showOnly
 * shows one at a time. A typed or a saved login goes through sendLogin, which encrypts the
 * password and keeps the credentials in m_pending until logResponse takes them. An accepted reply
 * saves them, fills the Character record and opens the character select, in that order. The saved
 * user name lives in the local store and the password in the credential store, and quick login
 * needs both. Registration checks its fields, sends them and returns to the first view, without
 * logging in.
 */
#include "account/LoginManager.h"

#include <array>

#include "Managers/AmfManager.h"
#include "Managers/Crypt.h"
#include "Managers/LoginManagerShell.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "platform/browser/Browser.h"
#include "platform/display/DisplayObject.h"
#include "platform/log/Log.h"
#include "platform/net/UrlEncode.h"
#include "shell/Confirmation.h"
#include "shell/main.h"
#include "tasks/core/PatchTask.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(LoginManager::NAME, LoginManager);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  // the first view
  { "ui_login", Screen::Holder, Screen::REQUIRED },
  { "ui_login.btn_login", Screen::Object, Screen::REQUIRED },
  { "ui_login.btn_register", Screen::Object, Screen::REQUIRED },
  { "ui_login.btn_quicklogin", Screen::Object, Screen::REQUIRED },
  { "ui_login.btn_clearSaved", Screen::Object, Screen::REQUIRED },
  { "ui_login.btn_exitGame", Screen::Object, Screen::OPTIONAL },  // hidden on the web and on iOS
  { "ui_login.txt_version", Screen::Text, Screen::OPTIONAL },
  // the login form
  { "ui_continue", Screen::Holder, Screen::REQUIRED },
  { "ui_continue.txt_user", Screen::Text, Screen::REQUIRED },
  { "ui_continue.txt_pass", Screen::Text, Screen::REQUIRED },
  { "ui_continue.btn_show", Screen::Object, Screen::REQUIRED },
  { "ui_continue.btn_hide", Screen::Object, Screen::REQUIRED },
  { "ui_continue.btn_login", Screen::Object, Screen::REQUIRED },
  { "ui_continue.btn_back", Screen::Object, Screen::REQUIRED },
  { "ui_continue.btn_empty", Screen::Object, Screen::REQUIRED },
  { "ui_continue.txt_forgot", Screen::Text, Screen::OPTIONAL },
  { "ui_continue.txt_website", Screen::Text, Screen::OPTIONAL },
  { "ui_continue.txt_help", Screen::Text, Screen::OPTIONAL },
  { "ui_continue.txt_version", Screen::Text, Screen::OPTIONAL },
  // the registration form
  { "ui_register", Screen::Holder, Screen::REQUIRED },
  { "ui_register.txt_user", Screen::Text, Screen::REQUIRED },
  { "ui_register.txt_mail", Screen::Text, Screen::REQUIRED },
  { "ui_register.txt_pass", Screen::Text, Screen::REQUIRED },
  { "ui_register.txt_repeat", Screen::Text, Screen::REQUIRED },
  { "ui_register.btn_show1", Screen::Object, Screen::REQUIRED },
  { "ui_register.btn_hide1", Screen::Object, Screen::REQUIRED },
  { "ui_register.btn_show2", Screen::Object, Screen::REQUIRED },
  { "ui_register.btn_hide2", Screen::Object, Screen::REQUIRED },
  { "ui_register.btn_register", Screen::Object, Screen::REQUIRED },
  { "ui_register.btn_back", Screen::Object, Screen::REQUIRED },
  { "ui_register.btn_empty", Screen::Object, Screen::REQUIRED },
  { "ui_register.txt_tnc", Screen::Text, Screen::OPTIONAL },
  { "ui_register.txt_policy", Screen::Text, Screen::OPTIONAL },
  { "ui_register.txt_help", Screen::Text, Screen::OPTIONAL },
  { "ui_register.txt_version", Screen::Text, Screen::OPTIONAL },
};
// clang-format on
DW_REGISTER_PARTS(LoginManager::NAME, PARTS);

// The views showOnly switches between; one left out of this list would never be shown or hidden by
// it.
constexpr std::string_view VIEWS[] = { "ui_login", "ui_continue", "ui_register" };
// The views that have btn_back and btn_empty, which the constructor wires in one loop.
constexpr std::string_view FORMS[] = { "ui_continue", "ui_register" };
// The links at the foot of each form.
constexpr std::pair<std::string_view, std::array<std::string_view, 3>> LINKS[] = {
  { "ui_continue", { "txt_forgot", "txt_website", "txt_help" } },
  { "ui_register", { "txt_tnc", "txt_policy", "txt_help" } },
};
// Each row gives the view, the password field and the suffix of its two buttons: "2" stands for
// btn_show2 and btn_hide2. The constructor's click handlers keep references to these rows, so the
// table must have static lifetime.
constexpr LoginManager::PasswordToggle PASSWORDS[] = {
  { "ui_continue", "txt_pass", "" },
  { "ui_register", "txt_pass", "1" },
  { "ui_register", "txt_repeat", "2" },
};

// Builds the dotted key used in PARTS: "ui_login" and "btn_login" give "ui_login.btn_login".
std::string path(std::string_view view, std::string_view name) { return std::string(view) + "." + std::string(name); }

// Length in 16-bit units, as the server counts it.
size_t utf16Length(std::string_view text) {
  // Counts the lead bytes of UTF-8 text. Bytes of the form 10xxxxxx continue a character and are
  // skipped. A lead byte from 0xF0 starts a four-byte character, which takes two units in UTF-16.
  // One "a", one "é" and one emoji are 1 + 2 + 4 = 7 bytes and count as 1 + 1 + 2 = 4 units.
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

// Finds the stores, moves an old saved password over, shows the first view and wires the buttons
// of all three views at once, so switching views later needs no wiring.
LoginManager::LoginManager(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  platform::Log::debug("login screen shown");
  // A store supplied by the shell takes precedence over the current local one. The result may
  // still be null, which is why the saved-login methods test m_store and m_credentials before use.
  m_store = shell.platformServices().store ? shell.platformServices().store : platform::store::LocalStore::current();
  m_credentials = platform::store::CredentialStore::current();
  shell.removeAllChildsFromLoader();
  // Comes before savedLogin(), so a password that has just been moved is already found when the
  // form is filled in.
  migrateClearPassword();
  showOnly("ui_login");
  // The user name is filled in only when its password could be loaded too; the password field
  // itself is left alone.
  if (auto saved = savedLogin()) field("ui_continue", "txt_user")->setText(saved->user);
  for (auto name : VIEWS)
    if (auto version = field(name, "txt_version")) version->setText(Character::build_num);

  wire("ui_login.btn_login", [this] { openLoginForm(); });
  wire("ui_login.btn_register", [this] { openRegisterForm(); });
  wire("ui_login.btn_quicklogin", [this] { login(true); });
  wire("ui_login.btn_clearSaved", [this] { clearSavedLoginConfirmation(); });
  // The exit button is optional in the art. Where it is hidden it gets no handler either.
  if (auto exit = part("ui_login.btn_exitGame")) {
    if (Character::web || PatchTask::isIOS()) {
      exit->setVisible(false);
    } else {
      wire(exit, [] {
        if (!LoginRoadShell::quitApplication()) platform::Log::warning("the application could not quit");
      });
    }
  }
  wire("ui_continue.btn_login", [this] { login(false); });
  wire("ui_register.btn_register", [this] { registerAccount(); });
  for (auto form : FORMS) {
    wire(path(form, "btn_back"), [this] { backToFirstView(); });
    wire(path(form, "btn_empty"), [this] { emptyForms(); });
  }
  // The toggle is captured by reference, which holds after the loop because the rows belong to the
  // static PASSWORDS table.
  for (const PasswordToggle& toggle : PASSWORDS) {
    wire(path(toggle.view, "btn_show" + std::string(toggle.suffix)), [this, &toggle] { showPassword(toggle, true); });
    wire(path(toggle.view, "btn_hide" + std::string(toggle.suffix)), [this, &toggle] { showPassword(toggle, false); });
  }
  // The link name is copied into the handler, since navigateLink picks the page by name. The event
  // is TextEvent::LINK, which the anchors written by setLinks raise.
  for (const auto& [form, links] : LINKS)
    for (std::string_view link : links)
      wire(
          path(form, link), [this, link = std::string(link)] { navigateLink(link); }, TextEvent::LINK);
}

std::shared_ptr<DisplayObjectContainer> LoginManager::view(std::string_view name) const {
  return part<DisplayObjectContainer>(name);
}

std::shared_ptr<DisplayObject> LoginManager::child(std::string_view viewName, std::string_view name) const {
  return part(path(viewName, name));
}

// Gives null for an optional field the art lacks, so callers test the result for version and link
// texts but use required fields directly.
std::shared_ptr<TextField> LoginManager::field(std::string_view viewName, std::string_view name) const {
  return part<TextField>(path(viewName, name));
}

// Hides the other views in the same pass; a name not in VIEWS would hide all three.
void LoginManager::showOnly(std::string_view name) {
  for (auto v : VIEWS) view(v)->setVisible(v == name);
}

// --- the first view ------------------------------------------------------------------------------------------------

void LoginManager::openLoginForm() {
  // backToFirstView leaves both password buttons visible, so each opening has to hide btn_hide
  // again to match the masked field.
  showOnly("ui_continue");
  child("ui_continue", "btn_hide")->setVisible(false);
  setLinks("ui_continue");
}

void LoginManager::openRegisterForm() {
  showOnly("ui_register");
  // Both password fields of this form start masked, so both hide buttons go, as in openLoginForm.
  for (auto hide : { "btn_hide1", "btn_hide2" }) child("ui_register", hide)->setVisible(false);
  setLinks("ui_register");
}

void LoginManager::clearSavedLoginConfirmation() {
  // A second click while the question is open does nothing; m_confirmation serves as the flag and
  // as the handle to the popup.
  if (m_confirmation) return;
  auto popup = std::make_shared<Confirmation>();
  if (auto text = popup->txt()) text->setText("Are you sure that you want to clear your saved login data?");
  m_confirmation = popup;
  addChild(popup);
  // The popup's answers make no click sound, so they are not wired through the kit's registry (which plays it);
  // they are guarded as the kit's callbacks are, and go with the popup.
  if (auto b = popup->btn_close())
    b->addEventListener(MouseEvent::CLICK, guard([this](Event&) { closeSavedLoginConfirmation(); }));
  if (auto b = popup->btn_confirm())
    b->addEventListener(MouseEvent::CLICK, guard([this](Event&) {
                          // The login is forgotten first, because closing destroys the popup whose
                          // click is being handled.
                          forgetSavedLogin();
                          closeSavedLoginConfirmation();
                        }));
}

void LoginManager::closeSavedLoginConfirmation() {
  if (!m_confirmation) return;
  // The popup moves into a local and the member is emptied before destroy(), so the popup lives
  // until that call returns and a nested call would stop at the check above. The cast matches the
  // one type that clearSavedLoginConfirmation stores.
  auto popup = std::static_pointer_cast<Confirmation>(std::move(m_confirmation));
  m_confirmation.reset();
  popup->destroy();
}

// --- the forms -----------------------------------------------------------------------------------------------------

void LoginManager::backToFirstView() {
  // Besides switching the view, this masks all three password fields again, so a password made
  // visible does not stay readable on the next visit. The typed text itself is kept; emptyForms is
  // what clears it.
  showOnly("ui_login");
  for (const PasswordToggle& toggle : PASSWORDS) {
    field(toggle.view, toggle.field)->setDisplayAsPassword(true);
    for (auto button : { "btn_show", "btn_hide" })
      child(toggle.view, button + std::string(toggle.suffix))->setVisible(true);
  }
}

// Clears both forms whichever button was pressed, including a user name filled in from the saved
// login. The saved login itself is not touched.
void LoginManager::emptyForms() {
  for (auto [v, f] : { std::pair { "ui_continue", "txt_user" },
                       { "ui_continue", "txt_pass" },
                       { "ui_register", "txt_user" },
                       { "ui_register", "txt_pass" },
                       { "ui_register", "txt_mail" },
                       { "ui_register", "txt_repeat" } })
    field(v, f)->setText("");
}

// Keeps the mask and the two buttons in step, so that just the button for the opposite action is
// visible. For the txt_repeat row with show true, the field is unmasked, btn_show2 disappears and
// btn_hide2 appears.
void LoginManager::showPassword(const PasswordToggle& toggle, bool show) {
  const std::string suffix(toggle.suffix);
  field(toggle.view, toggle.field)->setDisplayAsPassword(!show);
  child(toggle.view, (show ? "btn_show" : "btn_hide") + suffix)->setVisible(false);
  child(toggle.view, (show ? "btn_hide" : "btn_show") + suffix)->setVisible(true);
}

// Turns the labels of one form into clickable anchors. The event text is the same for all of them,
// as the handlers wired in the constructor already know which link they serve.
void LoginManager::setLinks(std::string_view viewName) {
  for (const auto& [form, links] : LINKS) {
    if (form != viewName) continue;
    for (std::string_view name : links)
      if (auto text = field(form, name)) {
        std::string label = text->text();
        // Only a label containing a bracket becomes a link; others stay plain text and raise no
        // link event.
        if (label.find('[') == std::string::npos) continue;
        text->setHtmlText("<a href=\"event:myEvent\">" + label + "</a>");
      }
  }
}

void LoginManager::navigateLink(const std::string& name) {
  // txt_forgot leads to the login page of the web site and the remaining links to its root. A page
  // that does not open is logged, with no message to the player.
  std::string address = name == "txt_forgot" ? "/login" : "/";
  if (!platform::Browser::current().open(Deployment::webAddress(address)))
    platform::Log::warning("page not opened: " + address);
}

// --- saved login ---------------------------------------------------------------------------------------------------

void LoginManager::migrateClearPassword() {
  // Moves a password found in the local store into the credential store. Does nothing when there
  // is no such entry, so it can run each time the screen is built.
  if (!m_store || !m_store->has(STORE, PASSWORD_KEY)) return;
  Value clear = m_store->get(STORE, PASSWORD_KEY);
  if (clear.is_string() && !clear.get<std::string>().empty() && m_credentials && m_credentials->available()) {
    auto saved = m_credentials->save(PASSWORD_KEY, clear.get<std::string>());
    if (!saved) platform::Log::warning("saved password not moved to protected storage: " + saved.error());
  }
  // The clear entry goes whether or not the move worked. If it failed, the player has to type the
  // password again, and the next successful login tries to save it anew.
  m_store->remove(STORE, PASSWORD_KEY);
  if (auto written = m_store->flush(STORE); !written) platform::Log::warning("login store: " + written.error());
}

// Returns a login only when both halves are there: a non-empty user name from the local store and
// a password from the credential store. Without one of them quick login reports no saved account.
std::optional<LoginManager::SavedLogin> LoginManager::savedLogin() const {
  if (!m_store || !m_credentials) return std::nullopt;
  Value user = m_store->get(STORE, USER_KEY);
  if (!user.is_string() || user.get<std::string>().empty()) return std::nullopt;
  auto password = m_credentials->load(PASSWORD_KEY);
  // Two different cases: the load failed, or it worked and found no password. The double
  // dereference below needs both excluded.
  if (!password || !*password) return std::nullopt;
  return SavedLogin { user.get<std::string>(), **password };
}

// Called once the server has accepted the login. Without a local store nothing is saved, not even
// the password, because savedLogin could not use it without a user name. Failures are logged and
// do not disturb the login.
void LoginManager::saveLogin(const std::string& user, const std::string& password) {
  if (!m_store) return;
  m_store->set(STORE, USER_KEY, user);
  if (m_credentials && m_credentials->available()) {
    auto saved = m_credentials->save(PASSWORD_KEY, password);
    if (!saved) platform::Log::warning("password not saved: " + saved.error());
  }
  if (auto written = m_store->flush(STORE); !written) platform::Log::warning("login store: " + written.error());
}

// Each store is cleared on its own, so a missing or failing one does not keep the other from being
// cleared. The password key is removed from the local store as well, where migrateClearPassword
// looks for it.
void LoginManager::forgetSavedLogin() {
  if (m_store) {
    m_store->remove(STORE, USER_KEY);
    m_store->remove(STORE, PASSWORD_KEY);
    if (auto written = m_store->flush(STORE); !written) platform::Log::warning("login store: " + written.error());
  }
  if (m_credentials)
    if (auto removed = m_credentials->remove(PASSWORD_KEY); !removed)
      platform::Log::warning("saved password not removed: " + removed.error());
}

// --- login ---------------------------------------------------------------------------------------------------------

void LoginManager::login(bool quick) {
  // Quick login takes both values from the stores and ignores the form; it skips the checks for
  // empty text below because savedLogin has already refused an empty user name.
  if (quick) {
    auto saved = savedLogin();
    if (!saved) {
      shell().showMessage("You don't have saved account");
      return;
    }
    Character::account_username = saved->user;
    sendLogin(saved->user, saved->password);
    return;
  }
  std::string user = field("ui_continue", "txt_user")->text();
  std::string password = field("ui_continue", "txt_pass")->text();
  Character::account_username = user;
  // Checked here so that an incomplete form costs no server call; the user name is reported first
  // when both are empty.
  if (user.empty()) return shell().showMessage("Username can't be empty !");
  if (password.empty()) return shell().showMessage("Password can't be empty !");
  sendLogin(user, password);
}

void LoginManager::sendLogin(const std::string& user, const std::string& password) {
  // The password is encrypted with a text derived from login_cipher_iv, while the arguments below
  // carry login_cipher_iv itself.
  std::string iv = Crypt::ivText(Character::login_cipher_iv);
  auto sealed = Crypt::encrypt(password, Character::login_cipher_key, iv);
  // On failure nothing has been started yet: no overlay to take down, no pending login and no
  // call.
  if (!sealed) {
    platform::Log::error(sealed.error());
    shell().showMessage("Incorrect Session. Please restart the game");
    return;
  }
  // Set before the call, since logResponse needs the credentials to save them and refuses an
  // accepted reply without them.
  m_pending = SavedLogin { user, password };
  shell().loading(true);
  // Client-integrity values: the build and the digest of the build with the client version.
  std::string integrity = LoginRoadShell::hash(Character::build_num + "|" + Character::client_version);
  // The arguments go as a plain array, so their order is part of the call. The last one is the
  // password's length in 16-bit units, not in bytes: six "é" count as 6, although they take 12
  // bytes.
  Value args = Value::array({ user, *sealed, Character::login_cipher_iv, Character::build_num, integrity,
                              Character::login_cipher_key, Character::client_version, std::string(Crypt::CIPHER),
                              static_cast<double>(utf16Length(password)) });
  shell().amf()->service("SystemLogin.loginUser", std::move(args),
                         guard([this](const Value& reply) { logResponse(reply); }));
}

// Takes down the overlay before anything else, so each outcome below, message or next screen, is
// free of it.
void LoginManager::logResponse(const Value& raw) {
  // Opening the character select empties the screen host: this screen stays alive until the reply is handled.
  auto self = shared_from_this();
  shell().loading(false);
  // A moved-from optional still holds a value, so the reset is needed to really empty m_pending.
  // From here the credentials live in the local alone and vanish when this method returns.
  auto pending = std::move(m_pending);
  m_pending.reset();
  Reply reply(raw);
  if (reply.ok()) {
    // The reply must carry this run's login key back ("__"); a missing one reads "null" and never matches.
    if (platform::toString(reply["__"]) != Character::login_cipher_key || !pending) {
      shell().showMessage("Incorrect Session. Please restart the game");
      return;
    }
    // Saving waits until the reply is accepted and its key matches, so a mistyped password never
    // replaces a saved one.
    saveLogin(pending->user, pending->password);
    Character::account_id = reply.text("uid");
    Character::sessionkey = reply.text("sessionkey");
    // The record is complete before the next screen reads it.
    Character::fillFromLogin(raw);
    OutfitManager::ENABLE_CLAN_LOGO_ON_BODY = reply.flag("clan_logo_on_body");
    // The shell reference is taken before loadPanel, which removes this screen from its host;
    // destroy() then comes last.
    main& host = shell();
    host.loadPanel("Panels.CharacterSelect");
    destroy();
    return;
  }
  // The known statuses each have their own message. A ban, status 0, shows its details, and 429
  // shows the server's own text. What is left falls through to getError with the reply's error.
  if (reply.is(2)) return shell().showMessage("You've entered the wrong username or password!");
  if (reply.is(-1)) return shell().showMessage("This client was modified. Please reinstall the game.");
  if (reply.is(505)) return shell().showMessage("Game is under maintenance, please try again later");
  if (reply.is(0)) {
    const Value& ban = reply["ban_info"];
    return shell().showBanInfo(platform::at(ban, "ban_type"), platform::at(ban, "reason"), platform::at(ban, "message"),
                               platform::at(ban, "punishment"));
  }
  if (reply.is(429)) return shell().showMessage(reply.message());
  shell().getError(reply.error());
}

// --- registration --------------------------------------------------------------------------------------------------

void LoginManager::registerAccount() {
  // Checks the form in a fixed order and reports the first problem only, so a completely empty
  // form gets the message about password length.
  auto text = [this](std::string_view name) { return field("ui_register", name)->text(); };
  std::string user = text("txt_user"), mail = text("txt_mail"), password = text("txt_pass"),
              repeat = text("txt_repeat");
  // The length is in 16-bit units: three emoji count as 6 and pass, while five "é" count as 5 and
  // are refused, although they take 10 bytes.
  if (utf16Length(password) < 6) return shell().showMessage("Password should contain at least 6 symbols !");
  if (password != repeat) return shell().showMessage("Incorrect password !");
  if (user.empty()) return shell().showMessage("Username can't be empty !");
  if (mail.empty()) return shell().showMessage("Mail can't be empty !");
  registerUser(user, mail, password);
}

std::string LoginManager::capabilities() const {
  // The cast is there because shell() cannot be called on a const object; the stage is only read.
  auto stage = const_cast<LoginManager*>(this)->shell().stage();
  std::vector<std::pair<std::string, std::string>> summary { { "OS", "Linux" },
                                                             { "L", "en" },
                                                             { "V", Character::build_num } };
  // The size is left out when there is no stage. Fractions are cut off, so a stage of 1280.5 by
  // 720 is sent as "1280x720".
  if (stage)
    summary.emplace_back("R", std::to_string(static_cast<int>(stage->stageWidth())) + "x" +
                                  std::to_string(static_cast<int>(stage->stageHeight())));
  return platform::url::encodeForm(summary);
}

void LoginManager::registerUser(const std::string& user, const std::string& mail, const std::string& password) {
  // The overlay stays up until regResponse takes it down.
  shell().loading(true);
  shell().amf()->service("SystemLogin.registerUser", Value::array({ user, mail, password, capabilities() }),
                         guard([this](const Value& reply) { regResponse(reply); }));
}

// Success leads back to the first view, where the player logs in with the new account; on failure
// the form stays open with its text, ready for another try.
void LoginManager::regResponse(const Value& raw) {
  shell().loading(false);
  Reply reply(raw);
  if (reply.ok()) {
    shell().showMessage("Registered Succesfully !");
    showOnly("ui_login");
    return;
  }
  // A status above 1 comes with a message meant for the player; the rest goes to getError, which
  // gets the reply's error instead.
  if (reply.status() > 1) return shell().showMessage(reply.message());
  shell().getError(reply.error());
}

// --- teardown ------------------------------------------------------------------------------------------------------

void LoginManager::teardown() {
  platform::Log::debug("DESTROY");
  // The popup is released here and leaves the display with the other children below. Dropping
  // m_pending discards the credentials of a login still waiting for its reply; logResponse has
  // already moved its own copy out when it calls destroy().
  m_confirmation.reset();
  m_pending.reset();
  removeChildren();
  m_store.reset();
  m_credentials.reset();
}

}  // namespace dw
