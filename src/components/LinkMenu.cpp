/*
 * Turns a destination name into either a chain of server calls or a screen opened at once. In the
 * clan and crew routes each reply handler starts the next call, from season to login to the
 * player's records, so a step runs only when the reply before it allowed it. The handlers keep no
 * state of their own: what a reply brings goes to the static fields of Character or to the Clan
 * and Crew instances. The Shadow War and PvP routes make a single call and decide on its reply.
 */
#include "components/LinkMenu.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "net/ClanData.h"
#include "net/Crew.h"
#include "net/CrewData.h"
#include "platform/log/Log.h"
#include "shell/AppManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr std::string_view PANELS = "Panels.";

// Looked up on every call and never kept, because a reply can arrive after the shell has gone.
// Callers must test for null before using it.
main* appShell() { return AppManager::exists() ? &AppManager::getInstance().main : nullptr; }

void refuse(std::string_view name, std::string_view why) {
  platform::Log::warning("link not opened (" + std::string(why) + "): \"" + std::string(name) + "\"");
}

// A result that holds no value reads as the null value, so a caller may ask for a field without
// testing the result first.
const Value& field(const LinkMenu::Result& result, std::string_view key) {
  return result ? platform::at(*result, key) : platform::nullValue();
}
bool has(const LinkMenu::Result& result, std::string_view key) { return result && platform::has(*result, key); }

// The notice of a failed login: the message, else the error, else the fixed text with the reply's code.
void loginFailed(main& m, const LinkMenu::Result& result, std::string_view text, std::string_view codeField) {
  // The service's own words win over the fixed text. With neither message present, a crew reply
  // whose code is "500" reads "Unable login to Crew Server", then "Code: 500" on a second line.
  if (has(result, "errorMessage")) return m.getNotice(platform::toString(field(result, "errorMessage")));
  if (has(result, "error")) return m.getNotice(platform::toString(field(result, "error")));
  std::string notice(text);
  if (has(result, codeField)) notice += "\nCode: " + platform::toString(field(result, codeField));
  m.getNotice(notice);
}

// A crew war battle's claim returns through the crew route: season, login, crew data, crew village.
[[maybe_unused]] const bool crewWarReturn = [] {
  // The lambda ignores the shell it is handed, because the route finds the shell itself at each
  // step.
  main::openCrewWar = [](main&) { LinkMenu::open(LinkMenu::CrewWar); };
  return true;
}();

}  // namespace

bool LinkMenu::plainName(std::string_view name) {
  if (name.empty()) return false;
  // The cast matters where char is signed: isalnum is undefined for negative values other than
  // EOF. Dots, slashes and bars fail the test, so a name such as "../x" cannot become part of a
  // path.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

void LinkMenu::open(std::string_view name) {
  // Routes are tested before screens. Their names carry neither the "Panels." prefix nor a bar, so
  // openOther would refuse them as "not a link".
  if (name == ClanWar) return clanRoute();
  if (name == CrewWar) return crewRoute();
  if (name == ShadowWar) return shadowWarRoute();
  if (name == PvP) return pvpRoute();
  openOther(name);
}

void LinkMenu::openOther(std::string_view name) {
  main* m = appShell();
  if (!m) return;
  // Only the part after the prefix must be plain: "Panels.Pets" passes, while "Panels." (nothing
  // left) and "Panels.a.b" (a second dot) are refused. The lookup and the load take the whole
  // name, prefix included.
  if (name.starts_with(PANELS)) {
    if (!plainName(name.substr(PANELS.size()))) return refuse(name, "not a screen name");
    if (!m->screenClassExists(name)) return refuse(name, "no such screen");
    m->loadPanel(std::string(name));
    return;
  }
  // Splits at the first bar, so in "A|B|C" the movie is "B|C", which the plain name test then
  // refuses. "A|" fails there too, its movie being empty.
  const auto bar = name.find('|');
  if (bar == std::string_view::npos || bar == 0) return refuse(name, "not a link");
  const std::string_view screen = name.substr(0, bar), movie = name.substr(bar + 1);
  if (!plainName(screen) || !plainName(movie)) return refuse(name, "not a screen and movie name");
  // Only the screen half is looked up; the movie's name is checked for its form alone.
  if (!FeatureRegistry::instance().has(featureClassName(screen)) && !m->screenClassExists(screen))
    return refuse(name, "no such external screen");
  m->loadExternalSwfPanel(std::string(screen), std::string(movie));
}

// --- clan ----------------------------------------------------------------------------------------------------------

void LinkMenu::clanRoute() {
  main* m = appShell();
  if (!m) return;
  m->loading(true);
  // The handler is a static method, so no object has to stay alive while the call is out.
  Clan::instance().getSeason(clanOnGetStatus);
}

void LinkMenu::clanOnGetStatus(const Result& result, const Error& error) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  // Tested before the general failure, so that a message from the service is shown in preference
  // to the "unreachable" text.
  if (has(result, "errorMessage")) return m->getNotice(platform::toString(field(result, "errorMessage")));
  if (error || !result || result->is_null()) return m->getNotice(CLAN_UNREACHABLE);
  // Each value is stored only when the reply carries it; an absent one leaves the earlier value in
  // Character. This happens before the login, so the season's figures stay updated even if the
  // login then fails.
  if (has(result, "timestamp")) Character::clan_timestamp = field(result, "timestamp");
  if (has(result, "create_cost")) Character::clan_create_cost = platform::toInt(field(result, "create_cost"));
  if (has(result, "rename_cost")) Character::clan_rename_cost = platform::toInt(field(result, "rename_cost"));
  if (has(result, "open_ended")) Character::clan_season_open_ended = platform::toBoolean(field(result, "open_ended"));
  if (has(result, "season")) Character::clan_season = field(result, "season");
  if (has(result, "rewards")) Character::clan_season_rewards = field(result, "rewards");
  // The overlay came down with the season's reply and goes up again for the login, whose handler
  // takes it down.
  m->loading(true);
  Clan::instance().login(Character::char_id, Character::sessionkey, clanOnAuth);
}

void LinkMenu::clanOnAuth(const Result& result, const Error&) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  // The token alone decides. The error argument is left unread, and any reply without a token ends
  // in loginFailed.
  if (has(result, "access_token")) {
    // Handed over first, so that the Clan instance holds the token when the records are asked for.
    Clan::instance().authToken(platform::toString(field(result, "access_token")));
    Clan::instance().getClanData(clanOnGetData);
    return;
  }
  loginFailed(*m, result, CLAN_LOGIN_FAILED, "statusCode");
}

void LinkMenu::clanOnGetData(const Result& result, const Error& error) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  // There are three outcomes: usable records, records refused with a reason, or neither. Only the
  // last goes on to ask whether the player is in a clan.
  const Typed<clan::Records> records = clan::readClanData(result);
  if (records) {
    // Both halves are stored before the village is loaded, so that it finds the clan and the
    // member from the same reply.
    Character::clan_data = records->clan;
    Character::clan_char_data = records->member;
    m->loadPanel("Panels.ClanVillage");
    return;
  }
  // Records whose figures do not stand change nothing: the player is told, and stays where the route began.
  if (!records.refusal().empty()) return m->getNotice(records.refusal());
  // Only the service's own "not a member" answer leads to founding a clan; a failed or unreadable reply is a
  // refusal, so that a clan's members are never asked to found another.
  if (clan::notAMember(result, error)) {
    m->loadPanel("Panels.ClanCreate");
    return;
  }
  if (has(result, "errorMessage")) return m->getNotice(platform::toString(field(result, "errorMessage")));
  m->getNotice(CLAN_DATA_FAILED);
}

// --- crew ----------------------------------------------------------------------------------------------------------

void LinkMenu::crewRoute() {
  main* m = appShell();
  if (!m) return;
  m->loading(true);
  Crew::instance().getSeason(crewOnGetStatus);
}

void LinkMenu::crewOnGetStatus(const Result& result, const Error& error) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  if (has(result, "errorMessage")) return m->getNotice(platform::toString(field(result, "errorMessage")));
  if (error || !result || result->is_null()) return m->getNotice(CREW_UNREACHABLE);
  if (has(result, "timestamp")) Character::crew_timestamp = field(result, "timestamp");
  if (has(result, "create_cost")) Character::crew_create_cost = platform::toInt(field(result, "create_cost"));
  if (has(result, "rename_cost")) Character::crew_rename_cost = platform::toInt(field(result, "rename_cost"));
  if (has(result, "season")) Character::crew_season = field(result, "season");
  // The phase and the rewards go to the Crew instance, not to Character like the rest of the
  // season.
  if (has(result, "phase")) Crew::instance().setPhase(platform::toInt(field(result, "phase")));
  // Replaced only as a pair: a reply with "rp1" alone leaves the earlier reward data as it was.
  if (has(result, "rp1") && has(result, "rp2"))
    Crew::instance().setRewardData(Value { { "phase_1", field(result, "rp1") }, { "phase_2", field(result, "rp2") } });
  m->loading(true);
  Crew::instance().login(Character::char_id, Character::sessionkey, crewOnAuth);
}

void LinkMenu::crewOnAuth(const Result& result, const Error&) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  if (has(result, "access_token")) {
    Crew::instance().authToken(platform::toString(field(result, "access_token")));
    Crew::instance().getCrewData(crewOnGetData);
    return;
  }
  // The crew login's code is read from "code", where the clan login's is read from "statusCode".
  loginFailed(*m, result, CREW_LOGIN_FAILED, "code");
}

void LinkMenu::crewOnGetData(const Result& result, const Error&) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  const Typed<crew::Records> records = crew::readCrewData(result);
  if (records) {
    Character::crew_data = records->crew;
    Character::crew_char_data = records->member;
    m->loadExternalSwfPanel("CrewVillage", "CrewVillage");
    return;
  }
  // Records whose figures do not stand change nothing: the player is told, and stays where the route began.
  if (!records.refusal().empty()) return m->getNotice(records.refusal());
  // Only the service's own not-a-member answer (its code the number 404) leads to creating a crew.
  if (const Value& code = field(result, "code"); code.is_number() && code.get<double>() == 404) {
    m->loadExternalSwfPanel("CrewCreate", "CrewCreate");
    return;
  }
  // A missing code, another number or a "404" sent as text ends here, so an unclear answer never
  // leads to creating a crew.
  m->getNotice(CREW_DATA_FAILED);
}

// --- Shadow War and PvP --------------------------------------------------------------------------------------------

void LinkMenu::shadowWarRoute() {
  main* m = appShell();
  // The manager is tested before the overlay goes up: without a call there would be no reply to
  // take it down.
  if (!m || !m->amf_manager) return;
  m->loading(true);
  // The method's name travels in the arguments, followed by its own argument list as a nested
  // array. The PvP call instead names its method in the service string and sends a flat array.
  Value args = Value::array({ "getSeason", Value::array({ Character::char_id, Character::sessionkey }) });
  m->amf_manager->service("ShadowWar.executeService", args, [](const Value& reply) { swOnGetSeason(reply); });
}

void LinkMenu::swOnGetSeason(const Value& raw) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  Reply reply(raw);
  if (reply.ok()) {
    // The whole reply is kept, and before "active" is looked at, so an inactive season replaces
    // the stored one too.
    Character::shadow_war_season = raw;
    if (reply.flag("active"))
      m->loadExternalSwfPanel("ArenaVillage", "ArenaVillage");
    else
      m->getNotice(NO_ACTIVE_SEASON);
    return;
  }
  // The status may be absent, hence the test before it is read. A failure with no status, or with
  // one of 1 or less, is shown as an error instead of a message.
  if (reply.status() && *reply.status() > 1) return m->getNotice(reply.message());
  m->getError(reply.error());
}

void LinkMenu::pvpRoute() {
  main* m = appShell();
  if (!m || !m->amf_manager) return;
  m->loading(true);
  Value args = Value::array({ Character::char_id, Character::sessionkey });
  m->amf_manager->service("PvPService.checkAccess", args, [](const Value& reply) { pvpCheckAccess(reply); });
}

void LinkMenu::pvpCheckAccess(const Value& raw) {
  main* m = appShell();
  if (!m) return;
  m->loading(false);
  Reply reply(raw);
  // The "url" field only has to be present; its value is not used, and the lobby opened is the
  // fixed one. A good reply without it falls through to the message or the error below.
  if (reply.ok() && reply.has("url")) {
    m->loadPanel(std::string(PVP_LOBBY));
    return;
  }
  if (reply.has("result")) return m->showMessage(reply.message());
  m->getError(Value(std::string(UNKNOWN_ERROR)));
}

}  // namespace dw
