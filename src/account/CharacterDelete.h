#pragma once
// The delete popup of the character select ("Popups.CharacterDelete"): asks for the account's password and deletes
// the selected character. A deletion the server accepts ends the stay on character select: the login screen opens.
// The password typed goes into the call only: it leaves the field as soon as it is sent, and is never kept, logged
// or shown.
//
// Art (fixtures/art/AccountPopups.cpp): backdrop `bg`, buttons `btn_close` and `btn_confirm`, the question `txt`
// and the masked entry `txt_pass`.
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class CharacterDelete : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.CharacterDelete";
  static constexpr std::string_view CALL = "CharacterService.deleteCharacter";
  static constexpr double WIDTH = 2100, HEIGHT = 1150, X = -20, Y = 0;

  CharacterDelete(main& shell, const platform::Value& argument = nullptr);

  void deleteCharacter();
  void onDeleted(const platform::Value& reply);
};

}  // namespace dw
