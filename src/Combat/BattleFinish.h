#pragma once
// What the end of a PvE battle sends, and how it reads the answer: the result payload, the digest of a request's
// inputs, the finish request of every mode and event, and the reward triple of a finish reply. These are plain
// functions of the player record and the battle state, so that each request can be checked without a battle; the
// battle screen's end (Battle::endBattle, BattleFinish.cpp) sends them and hands the replies on
// (BattleFinishReply.cpp).
//
// Digests. The inputs of a request are joined with no separator and digested by the deployment's result digest
// (REVAD::battleHash, Managers/REVAD.h). Most requests turn every input into text first. A few keep the join
// of the values as the record holds them ("held"): leading inputs that are numbers are added up, and from the first
// text on every further value is appended as text; so a floor of 3 and a character id of 70001 join to "70004"
// when the server sent the id as a number, and to "370001" when it sent a text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class main;

struct FinishRequest {
  std::string call;  // "BattleSystem.finishMission", ...
  platform::Value args;  // the argument list, in order
  std::string digestInput;  // the joined text the digest was made of
};

class BattleFinish {
 public:
  BattleFinish() = delete;

  static constexpr int64_t END_DELAY_MS = 1200;
  static constexpr std::string_view TUTORIAL_MISSION = "msn0";

  // --- the result payload -----------------------------------------------------------------------------------------
  // {"status": the five element points, "items": weapon, set, back item and accessory} of the player record.
  static platform::Value payloadRecord();
  // The record's JSON text as standard Base64.
  static std::string payload();

  // --- digests ----------------------------------------------------------------------------------------------------
  static std::string textJoin(const std::vector<platform::Value>& inputs);
  static std::string heldJoin(const std::vector<platform::Value>& inputs);
  static std::string digest(std::string_view joined);

  // --- requests ---------------------------------------------------------------------------------------------------
  // damage: what the player's side did to the enemies in this battle.
  static FinishRequest missionRequest(const std::string& payload, double damage);
  static FinishRequest friendlyRequest(const std::string& payload);
  static FinishRequest shadowWarRequest(const std::string& payload, double damage, bool won);
  static FinishRequest dragonHuntRequest(const std::string& payload, double damage);
  // The first event row whose flag is set, with the flag changes the row makes before its request. None: no row
  // holds. A service named in Character::ext_event_service that is not one of KNOWN_EVENT_SERVICES is refused
  // (logged) and counts as no row. The chained rows (two-step specials, Delivery, Poseidon, Confronting Death) are
  // tested by eventRow first; this gives their request.
  static std::optional<FinishRequest> eventRequest(const std::string& payload, double damage);
  // The event row that holds: its number (1 to 32), 0 when none.
  static int eventRow();
  // The services an event battle may name for its own finish (the ".finishBattle" of that service).
  static bool isKnownEventService(std::string_view service);

  // The Delivery finish's check value: the result digest of the battle code and the payload.
  static std::string deliveryCheckValue(const std::string& payload);

  // --- the reply --------------------------------------------------------------------------------------------------
  struct Rewards {
    platform::Value xp = "0", gold = "0";
    platform::Value items = platform::Value::array();
  };
  // The xp text, gold text and reward list of a finish reply's `result`, by its accepted shapes.
  static Rewards normalizeBattleRewardResult(const platform::Value& reply);
  // A won finish's reply taken: the record's experience, level and free points, then the result popup with its
  // rewards. A figure the client cannot use changes nothing and is the refusal returned.
  static std::optional<std::string> takeWonFinish(main& shell, const platform::Value& reply);

  // --- the reset after every battle end ---------------------------------------------------------------------------
  // The per-battle flags of the shell (when there is one; none is logged) and of the player record.
  static void resetGameModes(main* shell);
};

}  // namespace dw
