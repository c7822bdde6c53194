#pragma once
// Clan creation "Panels.ClanCreate": the screen of a player in no clan on the way into the clan screens (the clan
// route loads it when the clan service has no clan for the player). It shows the founding fee and five reward
// icons, founds a clan under the name as typed after a confirmation (the service judges the name; only an empty one
// is refused here, after the confirmation), lowers the tokens by the fee, fetches the new clan's records and opens
// the clan village. Its list button leaves for the clans that take join requests ("Panels.ClanRequest").
//
// Art: "Panels.ClanCreate" (fixtures/art/Clan.cpp); the confirmation is the shell's "Confirmation".
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "clan/ClanPopup.h"
#include "net/ClanData.h"
#include "shell/Screen.h"

namespace dw {

class ClanCreate : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanCreate";
  static constexpr std::string_view EMPTY_NAME = "Clan name should not be empty!";
  static constexpr std::string_view QUESTION = "Are you sure want to create clan?";

  ClanCreate(main& shell, const platform::Value& argument = nullptr);

  // The five reward ids in holder order, with the character's gender digit.
  static std::array<std::string, 5> rewards(int gender);
  // "Fee:  " + fee + " Tokens".
  static std::string feeText(int fee);

 protected:
  void teardown() override;

 private:
  void showRewards();
  void showFee();
  void askToCreate();
  void create();
  void onCreateClanRes(const service::Result& result);
  void onGetClanData(const service::Result& result);
};

}  // namespace dw
