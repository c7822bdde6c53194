/*
 * Asks for the account's password and sends one call that deletes the selected character. The
 * Character record supplies the name in the question, the id and the session key. Accepted and
 * refused replies both end in onDeleted, which tells them apart by status and either leaves for
 * the login screen, closes the popup or keeps it open with an error.
 */
#include "account/CharacterDelete.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(CharacterDelete::NAME, CharacterDelete);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "bg", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_confirm", Screen::Object, Screen::REQUIRED },
  { "txt", Screen::Text, Screen::REQUIRED },
  { "txt_pass", Screen::Text, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(CharacterDelete::NAME, PARTS);

}  // namespace

CharacterDelete::CharacterDelete(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  setWidth(WIDTH);
  setHeight(HEIGHT);
  setX(X);
  setY(Y);
  part<TextField>("txt")->setText("Confirm deleting " + Character::character_name + " ?");
  wire("btn_close", [this] { destroy(); });
  wire("bg", [this] { destroy(); });
  wire("btn_confirm", [this] { deleteCharacter(); });
}

void CharacterDelete::deleteCharacter() {
  auto field = part<TextField>("txt_pass");
  if (field->text().empty()) return shell().showMessage("Please enter a password");
  // An index outside the roster, such as -1 or 4 in a list of four, gives a null id instead of a
  // read past the end.
  Value charId =
      Character::selected_char >= 0 && static_cast<size_t>(Character::selected_char) < Character::char_ids.size()
          ? Character::char_ids[static_cast<size_t>(Character::selected_char)]
          : Value(nullptr);
  Value args = Value::array({ charId, Character::sessionkey, Character::account_username, field->text() });
  // Must follow the line that builds the arguments, or the call would carry an empty password.
  field->setText("");
  // The deletion names the chosen character and the account, with the password typed.
  const auto reached = [this](const Reply& reply) { onDeleted(reply.raw()); };
  call(std::string(CALL), std::move(args), reached, Call { .session = Session::None, .refused = reached });
}

void CharacterDelete::onDeleted(const Value& raw) {
  Reply reply(raw);
  if (reply.ok()) {
    // Taken before destroy(), so the panel load does not go through a closed screen.
    main& host = shell();
    destroy();
    host.loadPanel("Managers.LoginManager");
    return;
  }
  // A missing status counts as 0 and falls through to getError with the popup still open; a status
  // of 2 closes it, after its message if there is one.
  if (reply.status().value_or(0) > 1) {
    if (reply.has("result") && !reply["result"].is_null()) shell().giveMessage(reply.message());
    return destroy();
  }
  shell().getError(reply.error());
}

}  // namespace dw
