#pragma once
// The chunin exam's five stage records as the local server keeps them after a road, asked through the run's own
// call layer and session: each record's status (0 locked, 1 open, 2 passed), or -1 for all when the server refused.
#include <array>

#include "Storage/Character.h"
#include "app/Application.h"
#include "com/amf/Reply.h"
#include "shell/main.h"

namespace dw::test {

inline std::array<int, 5> chuninExamStatuses(app::Application& app) {
  std::array<int, 5> out;
  out.fill(-1);
  platform::Value data;
  bool answered = false;
  app.document()->amf()->service("ChuninExam.getData",
                                 platform::Value::array({ Character::sessionkey, Character::char_id }),
                                 [&](const platform::Value& reply) {
                                   data = reply;
                                   answered = true;
                                 });
  if (!app.runtime().runUntil([&] { return answered; }, 5000) || !Reply(data).ok()) return out;
  for (size_t stage = 0; stage < out.size(); ++stage) out[stage] = platform::toInt(data["data"][stage]["status"]);
  return out;
}

}  // namespace dw::test
