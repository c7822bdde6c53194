// The co-op health snapshot between two engines: the host packs its units, a guest brings its own units in line,
// and a guest refuses what its room's host did not send for this battle in order.
#include "support/BattleFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Runs a host and a guest engine side by side in one process, has the host pack its units' health
// and effects into a snapshot, and hands that value straight to the guest. Both engines agree on
// host id "7" and battle "raid-1", which a snapshot must match to be accepted. The role is a
// static flag shared by both engines, so it is on while the host packs and off while the guest
// reads. The tests cover the merging of effects, the refusal of foreign or repeated snapshots and
// the limits on received figures.
class CoopSnapshot : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    BattleVars::IS_ONLINE_PVE = true;
    for (auto* engine : { &host, &guest }) {
      *engine = std::make_shared<Battle>(*shell);
      (*engine)->coopHostId = "7";
      (*engine)->coopBattleId = "raid-1";
      for (const char* team : { "player", "enemy" }) {
        auto unit = std::make_shared<FieldUnit>(std::string(team) == "player" ? UnitKind::Character : UnitKind::Enemy,
                                                team, 0, std::string(team) + "0");
        auto& health = *unit->health_manager;
        // Both sides start from the same full figures, so a difference seen later comes from the
        // test or from a snapshot. The maxima of 1000 HP and 100 CP are also the upper limits for
        // what a guest takes over.
        health.max_hp = health.original_max_hp = health.current_hp = 1000;
        health.max_cp = health.original_max_cp = health.current_cp = 100;
        health.max_sp = health.original_max_sp = 100;
        unit->effects_manager->setModel(unit);
        (std::string(team) == "player" ? (*engine)->character_team_players : (*engine)->enemy_team_players)
            .push_back(unit);
      }
    }
  }
  // Files the record by its type and returns the same record that the manager was given, so a test
  // can hold on to it and see whether a snapshot changes it in place.
  static EffectRecord give(Battle& engine, const char* team, Value record) {
    auto& unit = *ITEM_OF(std::string(team) == "player" ? engine.character_team_players : engine.enemy_team_players, 0);
    auto stored = makeEffectRecord(std::move(record));
    const bool debuff = platform::getString(*stored, "type") == "Debuff";
    if (debuff)
      unit.effects_manager->pushDebuff(stored);
    else
      unit.effects_manager->pushBuff(stored);
    return stored;
  }
  static Combatant& player(Battle& engine) { return *ITEM_OF(engine.character_team_players, 0); }
  static Combatant& enemy(Battle& engine) { return *ITEM_OF(engine.enemy_team_players, 0); }
  // The flag goes off again before returning because an engine refuses snapshots while it is set.
  // Each call packs the host's state as it is at that moment.
  Value hostSnapshot() {
    BattleVars::IS_ONLINE_HOST = true;
    Value snapshot = host->buildHpSnapshot();
    BattleVars::IS_ONLINE_HOST = false;
    return snapshot;
  }
  std::shared_ptr<Battle> host, guest;
};

TEST_F(CoopSnapshot, TheGuestTakesTheHostsFiguresAndTimedEffects) {
  auto& hostHealth = *player(*host).health_manager;
  hostHealth.current_hp = 800;
  hostHealth.current_cp = 50;
  hostHealth.current_sp = 20;
  // On the player, strengthen is new to the guest, poison is known there with other figures, and
  // protection is passive and must stay out. On the enemy, two locking effects and two skip
  // chances compete for one summary.
  give(*host, "player",
       { { "effect", "strengthen" },
         { "type", "Buff" },
         { "duration", 3 },
         { "amount", 20 },
         { "effect_name", "Strengthen" },
         { "display_name", "" } });
  give(*host, "player", { { "effect", "poison" }, { "type", "Debuff" }, { "duration", 1 }, { "amount", 20 } });
  give(*host, "player", { { "effect", "protection" }, { "type", "Buff" }, { "duration", 2 }, { "passive", true } });
  give(*host, "enemy", { { "effect", "stun" }, { "type", "Debuff" }, { "duration", 2 } });
  give(*host, "enemy", { { "effect", "weaken" }, { "type", "Debuff" }, { "duration", 4 }, { "amount", 37 } });
  give(*host, "enemy", { { "effect", "sleep" }, { "type", "Debuff" }, { "duration", 1 } });
  give(*host, "enemy", { { "effect", "skip_turn" }, { "type", "Debuff" }, { "duration", 2 }, { "chance", 40 } });
  give(*host, "enemy", { { "effect", "skip_turn" }, { "type", "Debuff" }, { "duration", 2 }, { "chance", 70 } });

  // The guest's own effects cover the four outcomes: poison is updated, weaken has no match on the
  // host and goes, while counter_effect (passive) and serene_mind (999 turns, which counts as
  // permanent) are left alone.
  auto guestPoison = give(*guest, "player",
                          { { "effect", "poison" },
                            { "type", "Debuff" },
                            { "duration", 2 },
                            { "amount", 10 },
                            { "calc_type", "percent" },
                            { "source", "x" } });
  give(*guest, "player", { { "effect", "weaken" }, { "type", "Debuff" }, { "duration", 2 }, { "amount", 5 } });
  give(*guest, "player",
       { { "effect", "counter_effect" }, { "type", "Buff" }, { "duration", 2 }, { "is_passive", true } });
  give(*guest, "player", { { "effect", "serene_mind" }, { "type", "Buff" }, { "duration", 999 } });

  const Value snapshot = hostSnapshot();
  const Value& entries = snapshot["snapshot"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["fx"].size(), 2u) << "the passive buff is not reported";
  EXPECT_FALSE(ITEM_OF(entries[0]["fx"], 0).contains("dn")) << "an empty display name is left out";
  // The control summary names one lock, here stun and not sleep, and the highest skip chance, 70
  // of 40 and 70. A unit without such effects has no summary.
  EXPECT_EQ(entries[1]["cc"], Value({ { "lock", "stun" }, { "skipChance", 70 } }));
  EXPECT_FALSE(entries[0].contains("cc"));

  ASSERT_TRUE(guest->onlineSetAttackResults(snapshot));
  const auto& health = *player(*guest).health_manager;
  EXPECT_EQ(health.current_hp, 800);
  EXPECT_EQ(health.current_cp, 50);
  EXPECT_EQ(health.current_sp, 20);
  EffectsManager& effects = *player(*guest).effects_manager;
  // Read through the record held since before the snapshot, so the effect was updated in place:
  // duration 2 becomes 1 and amount 10 becomes 20, while fields the snapshot does not carry
  // survive.
  EXPECT_EQ(platform::getNumber(*guestPoison, "duration"), 1);
  EXPECT_EQ(platform::getNumber(*guestPoison, "amount"), 20);
  EXPECT_EQ(platform::getString(*guestPoison, "calc_type"), "percent") << "kept";
  EXPECT_EQ(platform::getString(*guestPoison, "source"), "x") << "kept";
  EXPECT_FALSE(effects.hadEffect("weaken")) << "a timed effect the host lacks goes";
  EXPECT_TRUE(effects.hadEffect("strengthen")) << "a timed effect the host has comes";
  EXPECT_EQ(platform::getNumber(*effects.getEffect("strengthen"), "duration"), 3) << "with the host's turns left";
  EXPECT_TRUE(effects.hadEffect("counter_effect")) << "passive effects are never reconciled";
  EXPECT_TRUE(effects.hadEffect("serene_mind")) << "nor permanent ones";
  EXPECT_TRUE(enemy(*guest).effects_manager->hadEffect("stun"));
  EXPECT_EQ(platform::getNumber(*enemy(*guest).effects_manager->getEffect("stun"), "duration"), 2);
  // An effect that counts down after its holder's attacks is stored with a turn more when it is dealt; restored from
  // a snapshot it keeps the host's count.
  ASSERT_TRUE(enemy(*guest).effects_manager->hadEffect("weaken"));
  EXPECT_EQ(platform::getNumber(*enemy(*guest).effects_manager->getEffect("weaken"), "duration"), 4);
}

TEST_F(CoopSnapshot, AGuestRefusesSnapshotsNotSentByTheHostForThisBattleInOrder) {
  player(*host).health_manager->current_hp = 600;
  const Value genuine = hostSnapshot();
  ASSERT_TRUE(guest->onlineSetAttackResults(genuine));
  // Accepting the genuine snapshot set this to 600. Back at 1000, it would show at once if a
  // forged one, which carries 1, were taken.
  player(*guest).health_manager->current_hp = 1000;

  struct Case {
    const char* name;
    // The forgeries with another sender, no sender or another battle get sequence number 99, well
    // ahead of the last one accepted, so that they are not refused merely as old. The replay keeps
    // its number, and the last case has the number as a string.
    std::function<void(Value&)> forge;
  } cases[] = {
    { "a replay of the last one", [](Value&) {} },
    { "another sender", [](Value& s) { s["sender"] = "8", s["seq"] = 99; } },
    { "no sender", [](Value& s) { s.erase("sender"), s["seq"] = 99; } },
    { "another battle", [](Value& s) { s["battle"] = "raid-2", s["seq"] = 99; } },
    { "a sequence number that is no whole number", [](Value& s) { s["seq"] = "99"; } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value forged = genuine;
    ITEM_OF(forged["snapshot"], 0)["hp"] = 1;
    c.forge(forged);
    EXPECT_FALSE(guest->onlineSetAttackResults(forged));
    EXPECT_EQ(player(*guest).health_manager->current_hp, 1000);
  }
  // A fresh snapshot with the right sender and battle, so that the host role is what gets it
  // refused.
  const Value own = hostSnapshot();
  BattleVars::IS_ONLINE_HOST = true;
  EXPECT_FALSE(host->onlineSetAttackResults(own)) << "a host takes no snapshot";
}

// Bad figures do not make the guest refuse the whole snapshot; they are corrected or skipped one
// by one. HP of 1e12 is cut to the maximum of 1000 and CP of -5 is raised to 0.
TEST_F(CoopSnapshot, FiguresAreHeldToTheirRanges) {
  Value snapshot = hostSnapshot();
  Value& entry = ITEM_OF(snapshot["snapshot"], 0);
  entry["hp"] = 1e12;
  entry["cp"] = -5;
  entry["sp"] = "lots";
  // A duration of 5000 must be brought below 999, or the effect would count as permanent and later
  // snapshots could no longer remove it. An effect with a negative duration is not added, and the
  // third entry has no id to restore it by.
  entry["fx"] = Value::array({ { { "e", "poison" }, { "d", 5000 }, { "b", false }, { "a", "NaN" } },
                               { { "e", "weaken" }, { "d", -3 }, { "b", false } },
                               { { "d", 2 }, { "b", true } } });
  snapshot["snapshot"].push_back({ { "team", "enemy" }, { "slot", 7 }, { "hp", 0 } });
  // A value that is neither 0 nor the maximum, so that leaving it alone can be told from clamping
  // it.
  player(*guest).health_manager->current_sp = 30;
  ASSERT_TRUE(guest->onlineSetAttackResults(snapshot));
  const auto& health = *player(*guest).health_manager;
  EXPECT_EQ(health.current_hp, 1000);
  EXPECT_EQ(health.current_cp, 0);
  EXPECT_EQ(health.current_sp, 30) << "a figure that is no number leaves the value";
  EffectsManager& effects = *player(*guest).effects_manager;
  ASSERT_TRUE(effects.hadEffect("poison"));
  EXPECT_LT(platform::getNumber(*effects.getEffect("poison"), "duration"), 999) << "stays a timed effect";
  EXPECT_FALSE(platform::at(*effects.getEffect("poison"), "amount").is_string());
  EXPECT_FALSE(effects.hadEffect("weaken"));
  EXPECT_EQ(enemy(*guest).health_manager->current_hp, 1000) << "a slot out of range is passed over";
}

// Packed effects use short keys: e is the effect id, d the duration and a the amount. With no name
// packed, the id "poison" also becomes the effect_name. The comparison is of the whole record, so
// an extra field would fail it too.
TEST_F(CoopSnapshot, AnUnnamedEffectIsRestoredUnderItsId) {
  const Value record = Battle::unpackEffect({ { "e", "poison" }, { "d", 2 }, { "a", 20 } });
  EXPECT_EQ(record,
            Value({ { "effect", "poison" }, { "duration", 2 }, { "amount", 20 }, { "effect_name", "poison" } }));
}

}  // namespace
}  // namespace dw::test
