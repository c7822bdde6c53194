/*
 * Runs the login screen: three views in one piece of art, of which one is shown at a time, for the
 * start page, the login form and the registration form. A login takes its name and password from
 * the form or from the saved login, encrypts the password, sends the request and waits in
 * m_pending for the reply. A good reply saves the login, fills the session fields in Character,
 * opens the character select and destroys this screen. Replies arrive later, so their callbacks
 * test the shared m_alive flag before they touch the screen.
 */
#include "Managers/LoginManager.h"

#include "Managers/AmfManager.h"
#include "Managers/Crypt.h"
#include "Managers/LoginManagerShell.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "net/Deployment.h"
#include "platform/browser/Browser.h"
#include "platform/display/DisplayObject.h"
#include "platform/log/Log.h"
#include "platform/net/UrlEncode.h"
#include "shell/Confirmation.h"
#include "shell/main.h"
#include "tasks/core/PatchTask.h"

namespace dw {

using namespace platform::display;
using platform::Value;

DW_REGISTER_SCREEN("Managers.LoginManager", LoginManager);

namespace {

// The views that showOnly switches between. A view left out of this list would be neither hidden
// at the start nor switched later.
constexpr std::string_view VIEWS[] = { "ui_login", "ui_continue", "ui_register" };

// Values compare across number and text: "2" is 2.
bool statusIs(const Value& status, double code) {
  // Null and empty text are turned away before the conversion, so that a reply without a status
  // can't pass for 0, which logResponse treats as a ban.
  if (status.is_null()) return false;
  if (status.is_string() && status.get<std::string>().empty()) return false;
  return platform::toNumber(status) == code;
}

bool truthy(const Value& value) { return !value.is_null() && platform::toBoolean(value); }

// Length in 16-bit units, as the server counts it.
size_t utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a character and add nothing. A lead byte from 0xF0 up
    // starts a character that needs a surrogate pair, so it counts 2: a two-byte "é" is 1 unit, a
    // four-byte emoji is 2.
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

LoginManager::LoginManager(main& shell, const Value&) : Screen(shell) {
  setName("Managers.LoginManager");
  m_art = shell.makeArt("Managers.LoginManager");
  // With an empty sprite in place of the art, the lookups by name find nothing and the wiring
  // below is skipped piece by piece.
  if (!m_art) m_art = std::make_shared<Sprite>();
  addChild(m_art);
  // The store offered by the shell goes first; the current local store is the fallback.
  m_store = shell.platformServices().store ? shell.platformServices().store : platform::store::LocalStore::current();
  m_credentials = platform::store::CredentialStore::current();

  for (auto name : VIEWS)
    if (auto v = view(name)) v->setVisible(false);
  shell.removeAllChildsFromLoader();

  // This has to run before savedLogin, which reads the password from the credential store alone
  // and would miss one still lying in the local store.
  migrateClearPassword();
  showOnly("ui_login");
  // Only the user name is filled into the form. The saved password is used by the quick login and
  // is not put into a text field.
  if (auto saved = savedLogin())
    if (auto user = field("ui_continue", "txt_user")) user->setText(saved->user);

  wire("ui_login", "btn_quicklogin", [this] { login(true); });
  wire("ui_login", "btn_login", [this] { navigate("ui_login", "btn_login"); });
  wire("ui_login", "btn_register", [this] { navigate("ui_login", "btn_register"); });
  wire("ui_login", "btn_clearSaved", [this] { navigate("ui_login", "btn_clearSaved"); });
  wire("ui_continue", "btn_login", [this] { login(false); });
  wire("ui_register", "btn_register", [this] { registerAccount(); });
  for (auto form : { "ui_continue", "ui_register" }) {
    // The handlers run long after this loop has ended, so they capture an owned string by value.
    std::string v = form;
    wire(v, "btn_back", [this, v] { navigate(v, "btn_back"); });
    wire(v, "btn_empty", [this, v] { navigate(v, "btn_empty"); });
  }
  for (auto button : { "btn_show", "btn_hide" })
    wire("ui_continue", button, [this, b = std::string(button)] { hideShowPassword("ui_continue", b); });
  for (auto button : { "btn_show1", "btn_hide1", "btn_show2", "btn_hide2" })
    wire("ui_register", button, [this, b = std::string(button)] { hideShowPassword("ui_register", b); });
  // The listeners are attached once here, but a label sends link events only after setLinks has
  // turned it into an anchor, which happens when its view is opened.
  for (auto [form, links] : { std::pair { "ui_continue", std::vector<std::string> { "txt_forgot", "txt_website", "txt_help" } },
                              std::pair { "ui_register", std::vector<std::string> { "txt_tnc", "txt_policy", "txt_help" } } })
    for (const auto& link : links)
      if (auto text = field(form, link))
        m_eventHandler.addListener(text, TextEvent::LINK, [this, link](Event&) { navigateLink(link); });
  for (auto name : VIEWS)
    if (auto version = field(name, "txt_version")) version->setText(Character::build_num);
  if (auto v = view("ui_continue")) v->setVisible(false);
  if (auto v = view("ui_register")) v->setVisible(false);

  if (auto exit = child("ui_login", "btn_exitGame")) {
    // On the web and on iOS the button is hidden and gets no handler.
    if (Character::web || PatchTask::isIOS()) {
      exit->setVisible(false);
    } else {
      wire("ui_login", "btn_exitGame", [] {
        if (!LoginRoadShell::quitApplication()) platform::Log::warning("the application could not quit");
      });
    }
  }
}

// Covers a screen that is dropped without destroy(): a reply callback that still reaches the flag
// finds it false.
LoginManager::~LoginManager() { *m_alive = false; }

std::shared_ptr<DisplayObjectContainer> LoginManager::view(std::string_view name) const {
  // destroy() resets m_art, so after it this lookup, and child and field that build on it, give
  // null instead of failing.
  return m_art ? m_art->getChild<DisplayObjectContainer>(name) : nullptr;
}

std::shared_ptr<DisplayObject> LoginManager::child(std::string_view viewName, std::string_view name) const {
  auto v = view(viewName);
  return v ? v->getChildByName(name) : nullptr;
}

std::shared_ptr<TextField> LoginManager::field(std::string_view viewName, std::string_view name) const {
  // Null also when the object exists but is not a text field, so callers need just one test.
  return std::dynamic_pointer_cast<TextField>(child(viewName, name));
}

void LoginManager::showOnly(std::string_view name) {
  // A name that is not in VIEWS hides all the views.
  for (auto v : VIEWS)
    if (auto clip = view(v)) clip->setVisible(v == name);
}

void LoginManager::wire(std::string_view viewName, std::string_view name, std::function<void()> action) {
  auto target = child(viewName, name);
  // A button missing from the art is passed over without a message. Listeners go through
  // m_eventHandler so that destroy() can remove them in one call; their actions capture this and
  // must not outlive the screen.
  if (!target) return;
  if (auto sprite = std::dynamic_pointer_cast<Sprite>(target)) sprite->setButtonMode(true);
  m_eventHandler.addListener(target, MouseEvent::CLICK, [action = std::move(action)](Event&) { action(); });
}

// --- saved login ---------------------------------------------------------------------------------------------------

void LoginManager::migrateClearPassword() {
  if (!m_store || !m_store->has(STORE, PASSWORD_KEY)) return;
  Value clear = m_store->get(STORE, PASSWORD_KEY);
  // The password moves to the credential store if that is available. The clear copy is removed
  // below in either case, so when the move fails the user has to type the password again.
  if (clear.is_string() && !clear.get<std::string>().empty() && m_credentials && m_credentials->available()) {
    auto saved = m_credentials->save(PASSWORD_KEY, clear.get<std::string>());
    if (!saved) platform::Log::warning("saved password not moved to protected storage: " + saved.error());
  }
  m_store->remove(STORE, PASSWORD_KEY);
  if (auto written = m_store->flush(STORE); !written) platform::Log::warning("login store: " + written.error());
}

std::optional<LoginManager::SavedLogin> LoginManager::savedLogin() const {
  if (!m_store || !m_credentials) return std::nullopt;
  Value user = m_store->get(STORE, USER_KEY);
  if (!user.is_string() || user.get<std::string>().empty()) return std::nullopt;
  auto password = m_credentials->load(PASSWORD_KEY);
  // Two tests: the load itself may fail, or it may succeed with nothing stored. Both count as no
  // saved login, as does a missing user name.
  if (!password || !*password) return std::nullopt;
  return SavedLogin { user.get<std::string>(), **password };
}

void LoginManager::saveLogin(const std::string& user, const std::string& password) {
  if (!m_store) return;
  // The user name goes to the local store, the password only to the credential store. Where that
  // is not available the name alone is kept, and the next quick login reports no saved account
  // unless a password is already stored there.
  m_store->set(STORE, USER_KEY, user);
  if (m_credentials && m_credentials->available()) {
    auto saved = m_credentials->save(PASSWORD_KEY, password);
    if (!saved) platform::Log::warning("password not saved: " + saved.error());
  }
  if (auto written = m_store->flush(STORE); !written) platform::Log::warning("login store: " + written.error());
}

void LoginManager::forgetSavedLogin() {
  if (m_store) {
    m_store->remove(STORE, USER_KEY);
    // The password key is removed from the local store too, in case a clear copy is still there.
    // Each store is handled by itself, so a missing one doesn't stop the other from being emptied.
    m_store->remove(STORE, PASSWORD_KEY);
    if (auto written = m_store->flush(STORE); !written) platform::Log::warning("login store: " + written.error());
  }
  if (m_credentials)
    if (auto removed = m_credentials->remove(PASSWORD_KEY); !removed)
      platform::Log::warning("saved password not removed: " + removed.error());
}

// --- login ---------------------------------------------------------------------------------------------------------

void LoginManager::login(bool quick) {
  if (quick) {
    // The quick login never looks at the form: it needs both halves of the saved login and
    // otherwise ends with a message.
    auto saved = savedLogin();
    if (!saved) {
      shell().showMessage("You don't have saved account");
      return;
    }
    Character::account_username = saved->user;
    sendLogin(saved->user, saved->password);
    return;
  }
  auto userField = field("ui_continue", "txt_user");
  auto passField = field("ui_continue", "txt_pass");
  std::string user = userField ? userField->text() : "";
  std::string password = passField ? passField->text() : "";
  Character::account_username = user;
  if (user.empty()) return shell().showMessage("Username can't be empty !");
  if (password.empty()) return shell().showMessage("Password can't be empty !");
  sendLogin(user, password);
}

void LoginManager::sendLogin(const std::string& user, const std::string& password) {
  // The cipher works with the decimal text of the number, while the request below carries the
  // number itself. Both must come from the same Character::login_cipher_iv, or the vector used
  // here would not match the one sent.
  std::string iv = Crypt::ivText(Character::login_cipher_iv);
  auto sealed = Crypt::encrypt(password, Character::login_cipher_key, iv);
  if (!sealed) {
    platform::Log::error(sealed.error());
    shell().showMessage("Incorrect Session. Please restart the game");
    return;
  }
  // Held until the reply, because a login is saved only once the server has accepted it. It is set
  // after the encryption has succeeded, so a failed attempt leaves nothing pending.
  m_pending = SavedLogin { user, password };
  shell().loading(true);
  // Client-integrity values: the build and the digest of the build with the client version.
  std::string integrity = LoginRoadShell::hash(Character::build_num + "|" + Character::client_version);
  // The arguments are positional, so their order is part of the call. The last one is the length
  // of the typed password in 16-bit units, not in bytes and not the length of the ciphertext.
  Value args = Value::array({ user, *sealed, Character::login_cipher_iv, Character::build_num, integrity,
                              Character::login_cipher_key, Character::client_version, std::string(Crypt::CIPHER),
                              static_cast<double>(utf16Length(password)) });
  // The callback captures a bare this, which may be gone when the reply comes. The weak pointer
  // fails to lock once the screen is freed, and the flag reads false once it is destroyed; either
  // way the reply is dropped.
  std::weak_ptr<bool> alive = m_alive;
  shell().amf_manager->service("SystemLogin.loginUser", std::move(args), [this, alive](const Value& reply) {
    if (auto on = alive.lock(); on && *on) logResponse(reply);
  });
}

void LoginManager::logResponse(const Value& reply) {
  // Opening the character select empties the screen host: this screen stays alive until the reply is handled.
  auto self = shared_from_this();
  shell().loading(false);
  // Moving from an optional leaves it holding a moved-from value, so the reset is needed to make
  // m_pending really empty. From here on the login lives in the local copy and is dropped on each
  // path that doesn't save it.
  auto pending = std::move(m_pending);
  m_pending.reset();
  const Value& status = platform::at(reply, "status");
  if (statusIs(status, 1)) {
    // A status of 1 is not enough: the reply must also echo the key this login used, and a login
    // must be waiting. Otherwise nothing is saved and no session is opened.
    if (platform::toString(platform::at(reply, "__")) != Character::login_cipher_key || !pending) {
      shell().showMessage("Incorrect Session. Please restart the game");
      return;
    }
    // Must come before destroy(), which lets go of both stores; after that saveLogin would return
    // without saving.
    saveLogin(pending->user, pending->password);
    Character::account_id = platform::toString(platform::at(reply, "uid"));
    Character::sessionkey = platform::toString(platform::at(reply, "sessionkey"));
    // An own copy keeps the fields readable below, whatever the change of screens releases.
    Value fields = reply;
    main& host = shell();
    host.loadPanel("Panels.CharacterSelect");
    // From this point the art, stores and listeners are gone. The code below uses only the copied
    // fields and static members, and self keeps the object in memory until the return.
    destroy();

    // Emptied first, so a second login in the same run doesn't add its words to those of the
    // first. The banners below are treated the same way.
    Character::hide_event.clear();
    if (const Value& events = platform::at(fields, "events"); events.is_array())
      for (const auto& word : events) Character::hide_event.push_back(platform::toString(word));
    const Value& theme = platform::at(fields, "village_theme");
    Character::village_theme = theme.is_null() ? "" : platform::toString(theme);
    const Value& bulk = platform::at(fields, "bulk_use_max");
    // A reply without the field allows 1 per use, not 0.
    Character::bulk_use_max = bulk.is_null() ? 1 : platform::toInt(bulk);
    Character::is_staff = truthy(platform::at(fields, "is_staff"));
    OutfitManager::ENABLE_CLAN_LOGO_ON_BODY = truthy(platform::at(fields, "clan_logo_on_body"));
    Character::clan_season_number = platform::at(fields, "clan_season");
    Character::crew_season_number = platform::at(fields, "crew_season");
    Character::sw_season_number = platform::at(fields, "sw_season");
    Character::banners.clear();
    if (const Value& banners = platform::at(fields, "banners"); banners.is_array())
      for (const auto& banner : banners) Character::banners.push_back(banner);
    return;
  }
  if (statusIs(status, 2)) return shell().showMessage("You've entered the wrong username or password!");
  if (statusIs(status, -1)) return shell().showMessage("This client was modified. Please reinstall the game.");
  if (statusIs(status, 505)) return shell().showMessage("Game is under maintenance, please try again later");
  if (statusIs(status, 0)) {
    const Value& ban = platform::at(reply, "ban_info");
    return shell().showBanInfo(platform::at(ban, "ban_type"), platform::at(ban, "reason"), platform::at(ban, "message"),
                               platform::at(ban, "punishment"));
  }
  // For this status the server supplies the text to show. A status that matches no case, a missing
  // one included, falls through to getError.
  if (statusIs(status, 429)) return shell().showMessage(platform::getString(reply, "result"));
  shell().getError(platform::at(reply, "error"));
}

// --- registration --------------------------------------------------------------------------------------------------

void LoginManager::registerAccount() {
  auto text = [this](std::string_view name) {
    auto f = field("ui_register", name);
    return f ? f->text() : std::string();
  };
  std::string user = text("txt_user"), mail = text("txt_mail"), password = text("txt_pass"),
              repeat = text("txt_repeat");
  // Counted in 16-bit units, so three emoji of 2 units each reach the minimum of 6. The checks
  // stop at the first failure, and a field missing from the art reads as empty text.
  if (utf16Length(password) < 6) return shell().showMessage("Password should contain at least 6 symbols !");
  if (password != repeat) return shell().showMessage("Incorrect password !");
  if (user.empty()) return shell().showMessage("Username can't be empty !");
  if (mail.empty()) return shell().showMessage("Mail can't be empty !");
  registerUser(user, mail, password);
}

std::string LoginManager::capabilities() const {
  auto stage = const_cast<LoginManager*>(this)->shell().stage();
  std::vector<std::pair<std::string, std::string>> summary { { "OS", "Linux" }, { "L", "en" },
                                                              { "V", Character::build_num } };
  // The size is left out when there is no stage. Fractions are dropped, so 800.5 by 600 is sent as
  // "800x600".
  if (stage) summary.emplace_back("R", std::to_string(static_cast<int>(stage->stageWidth())) + "x" +
                                           std::to_string(static_cast<int>(stage->stageHeight())));
  return platform::url::encodeForm(summary);
}

void LoginManager::registerUser(const std::string& user, const std::string& mail, const std::string& password) {
  shell().loading(true);
  std::weak_ptr<bool> alive = m_alive;
  // Guarded like the login call: the reply is ignored once the screen is destroyed. The loading
  // display started above is ended by regResponse.
  shell().amf_manager->service("SystemLogin.registerUser", Value::array({ user, mail, password, capabilities() }),
                               [this, alive](const Value& reply) {
                                 if (auto on = alive.lock(); on && *on) regResponse(reply);
                               });
}

void LoginManager::regResponse(const Value& reply) {
  shell().loading(false);
  const Value& status = platform::at(reply, "status");
  if (statusIs(status, 1)) {
    shell().showMessage("Registered Succesfully !");
    showOnly("ui_login");
    return;
  }
  // Statuses above 1 bring their own text in "result". Zero, negative and missing ones go to
  // getError instead.
  if (!status.is_null() && platform::toNumber(status) > 1)
    return shell().showMessage(platform::getString(reply, "result"));
  shell().getError(platform::at(reply, "error"));
}

// --- views ---------------------------------------------------------------------------------------------------------

void LoginManager::setLinks(std::string_view viewName) {
  for (auto name : { "txt_forgot", "txt_website", "txt_help", "txt_tnc", "txt_policy" })
    if (auto text = field(viewName, name)) {
      std::string label = text->text();
      // Only labels with a square bracket become links; the others keep their plain text.
      if (label.find('[') == std::string::npos) continue;
      // Each anchor carries the same event text, so it can't tell the links apart. The listener
      // from the constructor does that with the field name it captured.
      text->setHtmlText("<a href=\"event:myEvent\">" + label + "</a>");
    }
}

void LoginManager::navigate(const std::string& viewName, const std::string& button) {
  if (viewName == "ui_login" && button == "btn_register") {
    showOnly("ui_register");
    // The password fields are masked when the form opens, so only the show buttons may be visible.
    for (auto hide : { "btn_hide1", "btn_hide2" })
      if (auto b = child("ui_register", hide)) b->setVisible(false);
    setLinks("ui_register");
  } else if (viewName == "ui_login" && button == "btn_login") {
    showOnly("ui_continue");
    if (auto b = child("ui_continue", "btn_hide")) b->setVisible(false);
    setLinks("ui_continue");
  } else if (button == "btn_back") {
    showOnly("ui_login");
    // Masks the fields again and makes both kinds of button visible. The next opening hides the
    // hide buttons, which brings buttons and masking back into step. The typed text stays; only
    // btn_empty clears it.
    for (auto [v, f] : { std::pair { "ui_continue", "txt_pass" }, { "ui_register", "txt_pass" },
                         { "ui_register", "txt_repeat" } })
      if (auto text = field(v, f)) text->setDisplayAsPassword(true);
    for (auto [v, b] : { std::pair { "ui_continue", "btn_show" }, { "ui_continue", "btn_hide" },
                         { "ui_register", "btn_show1" }, { "ui_register", "btn_hide1" },
                         { "ui_register", "btn_show2" }, { "ui_register", "btn_hide2" } })
      if (auto object = child(v, b)) object->setVisible(true);
  } else if (button == "btn_empty") {
    // Clears both forms, whichever view the button was pressed in.
    for (auto [v, f] : { std::pair { "ui_continue", "txt_user" }, { "ui_continue", "txt_pass" },
                         { "ui_register", "txt_user" }, { "ui_register", "txt_pass" },
                         { "ui_register", "txt_mail" }, { "ui_register", "txt_repeat" } })
      if (auto text = field(v, f)) text->setText("");
  } else if (button == "btn_clearSaved") {
    clearSavedLoginConfirmation();
  }
}

void LoginManager::hideShowPassword(const std::string& viewName, const std::string& button) {
  bool show = button.rfind("btn_show", 0) == 0;
  // Both prefixes are 8 characters long, so the rest is the field's number: "btn_show2" leaves "2"
  // and picks txt_repeat, "btn_show1" leaves "1" and picks txt_pass. The login form's buttons have
  // no number and leave an empty suffix.
  std::string suffix = button.substr(show ? 8 : 8);
  std::string text = viewName == "ui_register" ? (suffix == "2" ? "txt_repeat" : "txt_pass") : "txt_pass";
  if (auto f = field(viewName, text)) f->setDisplayAsPassword(!show);
  if (auto b = child(viewName, button)) b->setVisible(false);
  // The partner has the same suffix, so pressing btn_show2 brings up btn_hide2 and leaves the
  // first pair alone.
  if (auto other = child(viewName, (show ? "btn_hide" : "btn_show") + suffix)) other->setVisible(true);
}

void LoginManager::navigateLink(const std::string& name) {
  // Only the forgotten-password link has its own page; the other links open the root of the web
  // address.
  std::string path = name == "txt_forgot" ? "/login" : "/";
  if (!platform::Browser::current().open(Deployment::webAddress(path))) platform::Log::warning("page not opened: " + path);
}

void LoginManager::clearSavedLoginConfirmation() {
  // While a popup is open a second press does nothing. close() empties the pointer, which lets the
  // question be asked again.
  if (m_confirmation) return;
  auto popup = std::make_shared<Confirmation>();
  if (auto text = popup->txt()) text->setText("Are you sure that you want to clear your saved login data?");
  m_confirmation = popup;
  addChild(popup);
  // Captures this and not the popup: a popup whose own listeners held a shared pointer to it would
  // never be freed.
  auto close = [this] {
    if (m_confirmation) m_confirmation->removeFromParent();
    m_confirmation.reset();
  };
  // Wired directly: the popup's answers make no click sound.
  if (auto b = popup->btn_close()) b->addEventListener(MouseEvent::CLICK, [close](Event&) { close(); });
  if (auto b = popup->btn_confirm())
    b->addEventListener(MouseEvent::CLICK, [this, close](Event&) {
      forgetSavedLogin();
      close();
    });
}

void LoginManager::destroy() {
  // Makes a second call harmless, such as one that follows the call in logResponse.
  if (m_destroyed) return;
  m_destroyed = true;
  platform::Log::debug("DESTROY");
  *m_alive = false;
  // Listeners go before the art they are attached to. The pending login is dropped as well, so the
  // password doesn't stay in a screen that something else still holds.
  m_eventHandler.removeAllEventListeners();
  m_confirmation.reset();
  m_pending.reset();
  removeChildren();
  m_art.reset();
  m_store.reset();
  m_credentials.reset();
  // The base class comes last, after this screen has let go of its own children and stores.
  Screen::destroy();
}

}  // namespace dw
