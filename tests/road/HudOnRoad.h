#pragma once
// What the HUD shows at a point of a road, beside what the record and the server hold: the balances a road checks
// after a prize or a purchase.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RoadScript.h"
#include "Storage/Character.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"

namespace dw::test {

// The text of one of the HUD's parts ("txt_token", "txt_gold"), or a text saying that there is none.
inline std::string hudText(RoadRun& run, const std::string& part) {
  auto hud = std::dynamic_pointer_cast<Screen>(run.app->document()->HUD);
  if (!hud || !hud->art()) return "<no HUD>";
  auto field = std::dynamic_pointer_cast<platform::display::TextField>(hud->art()->getChildByPath(part));
  return field ? field->text() : "<no " + part + ">";
}

// The account's tokens as the server holds them, asked through the run's own call layer; nothing when it does not
// answer or does not say.
inline std::optional<int64_t> serverTokens(RoadRun& run) {
  auto record =
      replyTo(run, "CharacterService.getInfo",
              platform::Value::array({ Character::char_id, Character::sessionkey, Character::char_id, "MISSION" }));
  if (!record || !platform::has(*record, "tokens")) return std::nullopt;
  return static_cast<int64_t>(platform::toNumber(platform::at(*record, "tokens")));
}

// The HUD shows the record's balances, and the server holds the tokens the record holds.
inline void expectHudFollowsRecord(RoadRun& run) {
  EXPECT_EQ(hudText(run, "txt_token"), std::to_string(Character::account_tokens.get()));
  EXPECT_EQ(hudText(run, "txt_gold"), Character::character_gold.get());
  EXPECT_EQ(serverTokens(run), std::optional<int64_t>(Character::account_tokens.get()));
}

}  // namespace dw::test
