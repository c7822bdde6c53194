// The chat lines' log that every text chat draws from: lines of one frame drawn once at its tick, only the kept ones
// formatted, a clear that drops the waiting draw, and a draw at once where no runtime ticks.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "components/ChatLog.h"
#include "platform/runtime/Runtime.h"

namespace dw {
namespace {

struct Drawn {
  std::vector<std::deque<std::string>> draws;
  ChatLog::Draw draw() {
    return [this](const std::deque<std::string>& lines) { draws.push_back(lines); };
  }
};

std::string shout(const std::string& line) { return line + "!"; }

TEST(ChatLog, TheLinesOfAFrameAreDrawnOnceAtItsTickAndOnlyTheKeptOnesFormatted) {
  auto clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime(clock);
  runtime.makeCurrent();
  Drawn drawn;
  ChatLog log(3, drawn.draw(), shout);
  for (int n = 0; n < 100000; ++n) log.add("line " + std::to_string(n));
  EXPECT_TRUE(drawn.draws.empty()) << "nothing before the frame";
  EXPECT_EQ(log.waiting(), 3u);
  runtime.advance(1000 / platform::Runtime::DEFAULT_FRAME_RATE);
  ASSERT_EQ(drawn.draws.size(), 1u);
  EXPECT_EQ(drawn.draws[0], (std::deque<std::string> { "line 99997!", "line 99998!", "line 99999!" }));
  EXPECT_EQ(log.formatted(), 3u);
  EXPECT_EQ(log.lines(), drawn.draws[0]);

  // A later line joins the kept ones, the oldest going; frames without lines draw nothing.
  log.add("next");
  runtime.advance(100);
  ASSERT_EQ(drawn.draws.size(), 2u);
  EXPECT_EQ(drawn.draws[1], (std::deque<std::string> { "line 99998!", "line 99999!", "next!" }));
  EXPECT_EQ(log.draws(), 2u);

  // A clear forgets the lines and the draw that waited for them.
  log.add("dropped");
  log.clear();
  runtime.advance(100);
  EXPECT_EQ(drawn.draws.size(), 2u);
  EXPECT_TRUE(log.lines().empty());
  log.add("after");
  log.flush();
  ASSERT_EQ(drawn.draws.size(), 3u);
  EXPECT_EQ(drawn.draws[2], (std::deque<std::string> { "after!" }));
  runtime.advance(100);
  EXPECT_EQ(drawn.draws.size(), 3u) << "a flushed draw does not come again at the tick";
}

TEST(ChatLog, JoinedPutsTheHeadingAboveTheLines) {
  EXPECT_EQ(ChatLog::joined("Chat:", { "a", "b" }), "Chat:\na\nb");
  EXPECT_EQ(ChatLog::joined("", { "a", "b" }), "a\nb");
  EXPECT_EQ(ChatLog::joined("Chat:", {}), "Chat:");
}

}  // namespace
}  // namespace dw
