#pragma once
// A clan battle whose turns the clan service decides: each of the player's actions goes to the service as one turn
// ("/clan/battle/manual/turn"); the reply carries the events of that turn (attacks, dodges, damage, skips, deaths,
// prevented deaths), every unit's health, and whether the service now waits for the player or the battle is
// finished. The events are shown on the battle screen's units one after another, EVENT_SPACING apart, on the
// screen's own timers (so a teardown stops the chain); the health the service reports is applied; the action bar
// opens again when it is the player's turn; and at the end the result is claimed from the clan service and handed
// to the battle screen's clan result.
//
// A static player with no instances, working on a battle screen already set up for a clan battle. Replies that
// arrive after reset() or the next begin() find nothing to do.
//
// Reply (and start data) members, all optional: turnSeq, state (unit records), events, outcome, finished,
// awaitingHumanAction, refused, errorMessage. Unit record: team ("attacker" is the player's side, anything else
// the enemy side), slot, id, hp, cp, isPet (skipped). Event: type ("weapon", "skill", "pet": targetTeam,
// targetSlot, dodged, damage; "death": team, slot; "skip": actor, reason; "deathPrevented": actor) and stats.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/value/Value.h"

namespace dw {

class Battle;
class Combatant;
class main;

class ClanServerBattle {
 public:
  static constexpr int64_t EVENT_SPACING = 220;

  // Starts a battle from the start data: its turn number, health and first events are taken and shown.
  static void begin(main& shell, const std::shared_ptr<Battle>& battle, const platform::Value& start);
  // Sends one of the player's actions as the next turn. false when no battle runs; true without sending while a
  // turn waits for its reply or the battle is finished.
  static bool submit(const std::string& type, const std::string& skillId, int32_t targetSlot = -1);
  // Sets each listed unit's HP and CP and redraws its bars; pets and records that find no unit change nothing.
  static void applyState(const platform::Value& records);

  static bool isActive();
  static bool isFinished();
  static const platform::Value& getOutcome();
  // A turn waits for its reply, or the battle is finished: callers send no further actions.
  static bool isBusy();
  static void reset();

  // The events still to show and the turn number the service gave last (tests and the staff tools).
  static size_t queuedEvents();
  static int32_t turnSeq();

 private:
  static void onTurnReply(uint64_t generation, const std::optional<platform::Value>& reply, bool failed);
  static void play(uint64_t generation, const platform::Value& context);
  static void applyEvent(const platform::Value& event);
  static void finishOrResume(const platform::Value& context);
  static void resume(const platform::Value& context);
  static void claim();
  static void onClaimReply(uint64_t generation, const platform::Value& reply);
  static std::shared_ptr<Combatant> findUnit(const platform::Value& team, int32_t slot);
  static std::shared_ptr<Combatant> findActor(const platform::Value& id);
  static void notice(const std::string& text);
};

}  // namespace dw
