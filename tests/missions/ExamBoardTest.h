#pragma once
// The set-up of the rank exam boards' tests (ExamBoard.h): a board of the class opened on its placeholder movie with
// a scripted data reply, and what the tests read and click on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missions/GatewayShellTest.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/GetReward.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {

// Stage records of the statuses in order, the first with `claimed`.
inline platform::Value examRecords(const std::vector<const char*>& statuses, const char* claimed = "0") {
  platform::Value list = platform::Value::array();
  for (const char* s : statuses) list.push_back({ { "status", s } });
  if (!list.empty()) ITEM_OF(list, 0)["claimed"] = claimed;
  return list;
}

template <class Board>
class ExamBoardTest : public GatewayShellTest {
 protected:
  // The board with the stage records as its data reply.
  std::shared_ptr<Board> open(platform::Value data) {
    gateway.answerWith(std::string(Board::NAME) + ".getData", { { "status", 1 }, { "data", std::move(data) } });
    return openWithReply();
  }
  // The board with whatever data reply the gateway has.
  std::shared_ptr<Board> openWithReply() {
    auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" +
                                                  std::string(Board::NAME) + ".dwm");
    EXPECT_TRUE(movie) << movie.error;
    if (!movie) return nullptr;
    auto art = movie.movie->makeRoot();
    auto board = std::make_shared<Board>(*shell, art);
    EXPECT_TRUE(board->missingParts().empty());
    shell->loader()->addChild(art);
    shell->extContent = art;
    frames(4);
    return board;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.advance(25);
  }
  static void click(const std::shared_ptr<platform::display::DisplayObject>& target) {
    ASSERT_TRUE(target);
    ASSERT_TRUE(dw::test::clickOnStage(*target));
  }
  // Whether the part and every parent up to the board's art are visible.
  static bool shown(Board& board, const std::string& path) {
    auto part = board.art()->getChildByPath(path);
    if (!part) return false;
    for (const platform::display::DisplayObject* o = part.get(); o && o != board.art().get(); o = o->parent())
      if (!o->visible()) return false;
    return true;
  }
  static std::string text(Board& board, const std::string& path) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(board.art()->getChildByPath(path));
    return field ? field->text() : "<missing " + path + ">";
  }
  std::shared_ptr<GetReward> rewardPopup() {
    for (const auto& child : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<GetReward>(child)) return popup;
    return nullptr;
  }
};

}  // namespace dw::test
