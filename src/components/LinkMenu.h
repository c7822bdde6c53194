#pragma once
// The link router: takes the player to a destination given by name, running first the server checks that the
// destination needs. Callers keep nothing of it and get no result: the router opens the screen or tells the player
// why not.
//
//   LinkMenu::open(LinkMenu::PvP);                    // a route: access check, then the PvP lobby
//   LinkMenu::open("Panels.Pets");                    // a screen of the host, by its qualified name
//   LinkMenu::open("Social|Social");                  // an external screen and its movie, joined by a bar
//
// Routes: "ClanWar" (clan season, login, the player's clan: the clan village, clan creation for a player in no
// clan), "Crew" (the same for crews: the crew village, crew creation for a player in no crew), "ShadowWar" (the
// season: the arena when it is active) and "PvP" (the access check: the lobby). Route names are compared exactly.
//
// Any other name opens a screen, and only one that the client knows: a "Panels." name must be a registered screen
// (DW_REGISTER_SCREEN, or art of the program's library), an external screen a registered controller
// (DW_REGISTER_FEATURE) or a class the program knows by that name. Names come from the server too (a promotion
// banner's `menu`), and the movie's name becomes a path under swfpanels/, so screen and movie names must be plain
// names (letters, digits, "_"). A name that is refused or unknown opens nothing and shows the player nothing; the
// log names it. To make a screen reachable, register it: there is nothing to add here.
//
// Every step reaches the shell through AppManager; a reply that comes when there is no shell does nothing. The
// overlay is shown at most once per route at a time and taken down in every reply handler.
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/Value.h"

namespace dw {

class LinkMenu {
 public:
  using Value = platform::Value;
  using Result = std::optional<Value>;
  using Error = std::optional<std::string>;

  static constexpr std::string_view ClanWar = "ClanWar";
  static constexpr std::string_view CrewWar = "Crew";
  static constexpr std::string_view ShadowWar = "ShadowWar";
  static constexpr std::string_view PvP = "PvP";

  static constexpr std::string_view CLAN_UNREACHABLE =
      "Clan server is unreachable.\nProbably maintenance.\nPlease try again later";
  static constexpr std::string_view CREW_UNREACHABLE =
      "Crew server is unreachable.\nProbably maintenance.\nPlease try again later";
  static constexpr std::string_view CLAN_LOGIN_FAILED = "Unable login to Clan Server";
  static constexpr std::string_view CREW_LOGIN_FAILED = "Unable login to Crew Server";
  static constexpr std::string_view CLAN_DATA_FAILED = "Unable to get info from Clan Server";
  static constexpr std::string_view CREW_DATA_FAILED = "Unable to get info from Crew Server";
  static constexpr std::string_view NO_ACTIVE_SEASON = "No active season";
  static constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";
  static constexpr std::string_view PVP_LOBBY = "yoq.duskwarden.pvp.PvP";

  // Routes the name (see the header comment).
  static void open(std::string_view name);

  // The steps' reply handlers, each taking down the overlay first.
  static void clanOnGetStatus(const Result& result, const Error& error);
  static void clanOnAuth(const Result& result, const Error& error);
  static void clanOnGetData(const Result& result, const Error& error);
  static void crewOnGetStatus(const Result& result, const Error& error);
  static void crewOnAuth(const Result& result, const Error& error);
  static void crewOnGetData(const Result& result, const Error& error);
  static void swOnGetSeason(const Value& reply);
  static void pvpCheckAccess(const Value& reply);

  // A plain name: letters, digits and "_", at least one.
  static bool plainName(std::string_view name);

 private:
  static void openOther(std::string_view name);
  static void clanRoute();
  static void crewRoute();
  static void shadowWarRoute();
  static void pvpRoute();
};

}  // namespace dw
