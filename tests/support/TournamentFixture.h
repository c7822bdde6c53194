#pragma once
// Tournament state records as the PvP server pushes them, made to measure (a bracket of 8 to 64, its players with
// their heads, the matches of its rounds), and the panel's parts found by name, for the tournament tests and the
// redraw benchmark.
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "support/StageClick.h"

namespace dw::test::tournament {

using platform::Value;

// A player of the record: id 80000 + i, "Player i", seed i + 1, a head of its own.
inline Value player(int i, bool head = true) {
  Value p {
    { "id", 80000 + i }, { "name", "Player " + std::to_string(i + 1) }, { "seed", i + 1 }, { "online", i % 3 != 0 }
  };
  p["sets"] = head ? Value { { "hairstyle", "hair_0" + std::to_string(1 + i % 3) + "_0" },
                             { "face", "face_01_0" },
                             { "hair_color", "0|0" },
                             { "skin_color", "0|0" } }
                   : Value::object();
  return p;
}

inline Value match(int id, int round, int slot, Value a, Value b, const std::string& status, Value winner = 0) {
  return Value { { "id", id },
                 { "kind", "main" },
                 { "round", round },
                 { "slot", slot },
                 { "label", "Match" },
                 { "a", std::move(a) },
                 { "b", std::move(b) },
                 { "status", status },
                 { "winner", std::move(winner) },
                 { "aWins", 0 },
                 { "bWins", 0 },
                 { "bestOf", 3 },
                 { "games", Value::array() } };
}

// A tournament of `max` players, `filled` of them in, in the status; a running one has its first round drawn (side
// a wins the even slots' matches, the others live) and the later rounds waiting.
inline Value record(int max, int filled, const std::string& status = "open", bool creator = true) {
  Value r { { "status", status },
            { "you", Value { { "isCreator", creator }, { "isPlayer", true } } },
            { "name", "Lantern Cup" },
            { "code", "K7Q2XM" },
            { "startsAt", "2027-01-03 13:00 UTC" },
            { "startsIn", 3725 },
            { "rules", Value { { "matchBo", 3 }, { "longerBo", 5 }, { "longerFrom", "sf" }, { "thirdBo", 3 } } },
            { "max", max } };
  int rounds = 0;
  for (int n = max; n > 1; n /= 2) ++rounds;
  r["rounds"] = rounds;
  Value players = Value::array();
  for (int i = 0; i < filled; ++i) players.push_back(player(i));
  r["players"] = players;
  Value matches = Value::array();
  if (status != "open") {
    int id = 1;
    for (int round = 1; round <= rounds; ++round) {
      const int count = max >> round;
      for (int slot = 0; slot < count; ++slot) {
        if (round == 1) {
          const Value a = 80000 + 2 * slot, b = 80000 + 2 * slot + 1;
          matches.push_back(slot % 2 == 0 ? match(id++, round, slot, a, b, "done", a)
                                          : match(id++, round, slot, a, b, "live"));
        } else {
          matches.push_back(match(id++, round, slot, nullptr, nullptr, "waiting"));
        }
      }
    }
  }
  r["matches"] = matches;
  r["prizes"] = Value::array({ Value { { "place", "1st Place" }, { "prize", "5,000 Tokens" } },
                               Value { { "place", "2nd Place" }, { "prize", "2,500 Tokens" } } });
  return r;
}

// The first display object of the name below the root, depth first; null when there is none.
inline std::shared_ptr<platform::display::DisplayObject> find(const platform::display::DisplayObject& root,
                                                              const std::string& name) {
  auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&root);
  if (!container) return nullptr;
  for (const auto& child : container->children()) {
    if (child->name() == name) return child;
    if (auto deeper = find(*child, name)) return deeper;
  }
  return nullptr;
}

inline std::string textOf(const platform::display::DisplayObject& root, const std::string& name) {
  auto field = std::dynamic_pointer_cast<platform::display::TextField>(find(root, name));
  return field ? field->text() : "<no " + name + ">";
}

// A click on the named part at its place through the stage's hit test; fails when there is no such part or the
// click reaches another object.
inline ::testing::AssertionResult click(const platform::display::DisplayObject& root, const std::string& name) {
  auto target = find(root, name);
  if (!target) return ::testing::AssertionFailure() << "no part " << name;
  return clickOnStage(target);
}

// Text typed into the named field, which tells of the change.
inline bool type(const platform::display::DisplayObject& root, const std::string& name, const std::string& text) {
  auto field = std::dynamic_pointer_cast<platform::display::TextField>(find(root, name));
  if (!field) return false;
  field->setText(text);
  field->dispatchEvent(platform::display::Event::CHANGE);
  return true;
}

}  // namespace dw::test::tournament
