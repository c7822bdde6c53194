#pragma once
// What the ninja tutor roads share: the exam service's calls as the board sends them (the character id and the
// session key first), a chapter's status in the server's record, and the board's controller while it is open; on
// any road test base (the village road, the battle road). And what a played tutor chapter leaves: the battle gone,
// the village in the screen host, the chapter done and the next one open in the server's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/amf/Reply.h"
#include "missions/NinjaTutorExam.h"
#include "road/RoadScript.h"
#include "shell/main.h"

namespace dw::test {

template <class Road>
class NinjaTutorRoadOf : public Road {
 protected:
  using Road::Road;
  platform::Value call(const std::string& method, platform::Value args = platform::Value::array()) {
    platform::Value full = platform::Value::array({ Character::char_id, Character::sessionkey });
    for (const platform::Value& a : args) full.push_back(a);
    return this->send("NinjaTutorExam." + method, full);
  }
  int status(int index) {
    platform::Value data = call("getData");
    return Reply(data).ok() ? platform::toInt(data["data"][static_cast<size_t>(index)]["status"]) : -1;
  }
  // The board's controller; its art is what the screen host shows.
  std::shared_ptr<NinjaTutorExam> board() {
    if (!this->shell->extClassLoaded) return nullptr;
    return std::dynamic_pointer_cast<NinjaTutorExam>(
        std::static_pointer_cast<Destroyable>(this->shell->extClassLoaded));
  }
};

// After a scripted chapter: no battle open, the village kept in the screen host, and the server's record (asked
// through the run's own call layer) with the chapter `done` finished and the chapter after it open.
inline void expectTutorChapterDone(RoadRun& run, size_t done) {
  const auto& shell = run.app->document();
  EXPECT_FALSE(shell->combat);
  ASSERT_TRUE(shell->keptScreen("Panels.Village"));
  EXPECT_EQ(shell->keptScreen("Panels.Village")->parent(), shell->loader().get());
  const auto reply =
      replyTo(run, "NinjaTutorExam.getData", platform::Value::array({ Character::char_id, Character::sessionkey }));
  ASSERT_TRUE(reply);
  const platform::Value& data = *reply;
  ASSERT_TRUE(data["data"].is_array());
  EXPECT_EQ(platform::toInt(data["data"][done]["status"]), 2);
  EXPECT_EQ(platform::toInt(data["data"][done + 1]["status"]), 1);
}

}  // namespace dw::test
