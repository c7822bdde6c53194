#pragma once
// A list of reward ids as a grid of item icons in a fixed-size scrolling viewport that the player drags to scroll.
// The package and offer screens make one pane per place, a sub-view of the screen, add its viewport (getRewardPane)
// to a holder of their art once, and refill it (updateRewardPane) whenever the package on show changes.
//
// Each icon is a new clip of the owner's IconReward class (made by the maker the owner gives), whose child `icon`
// holds `ownedTxt`, `amtTxt`, `rewardIcon` and `skillIcon`; only `icon` goes into the content. Its picture comes
// from the icon hub. "Owned" shows when the player has the skill or the item, the id taken whole (an amount part
// included); an amount above 1 shows as "x" and the amount.
//
// Layout: "vertical" fills rows of item_per_line from left to right, stepping x, and adds rows downward, stepping
// y; any other direction fills columns of item_per_line from the top and adds them to the right. A width or height
// not given is the content's plus 20. Scroll bars show as needed only when scroll_visible is true.
//
// What a caller may rely on:
// - A fill leaves nothing of the fill before it behind.
// - destroy() cancels only the pane's own icon loads and takes only its own icon tooltips off; the viewport leaves
//   its holder. The pane does nothing after it, and goes with its screen at the latest.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "shell/ScreenView.h"

namespace platform {
class ScrollPane;
class PanGesture;
}  // namespace platform

namespace dw {

class RewardScrollPane : public Screen::View {
 public:
  struct Settings {
    std::vector<std::string> rewards;
    int item_per_line { 1 };
    std::optional<double> width, height;
    double x { 0 }, y { 0 };
    std::string scroll_direction { "vertical" };
    std::optional<bool> scroll_visible;
  };
  // A new IconReward clip, or null when the owner's art has none.
  using IconMaker = std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()>;

  RewardScrollPane(Screen& host, IconMaker maker);
  // A pane whose icons are new clips of the IconReward class of the host's own art.
  explicit RewardScrollPane(Screen& host);
  ~RewardScrollPane() override;
  RewardScrollPane(const RewardScrollPane&) = delete;
  RewardScrollPane& operator=(const RewardScrollPane&) = delete;

  // The viewport, added once to the owner's holder.
  std::shared_ptr<platform::ScrollPane> getRewardPane() const { return m_scrollPane; }
  void updateRewardPane(const Settings& settings);

  // The amount text of a reward id: "x12" for "material_1:12", none for an amount of 1 or no amount.
  static std::optional<std::string> amountText(const std::string& rewardId);

  // The `icon` children of the last fill's IconReward clips (iconRewardList), in order, and the content they stand
  // in.
  const std::vector<std::shared_ptr<platform::display::DisplayObjectContainer>>& icons() const { return m_icons; }
  const std::shared_ptr<platform::display::Sprite>& content() const { return m_content; }
  const Settings& settings() const { return m_settings; }
  const platform::PanGesture* panGesture() const { return m_pan.get(); }

 private:
  void clear();
  void teardown() override;

  IconMaker m_maker;
  std::shared_ptr<platform::ScrollPane> m_scrollPane;
  std::shared_ptr<platform::display::Sprite> m_content;
  using Clips = std::vector<std::shared_ptr<platform::display::DisplayObjectContainer>>;
  // The IconReward clips the last fill made, kept for clearing under the name the pane's design gives them, and
  // their `icon` children.
  Clips iconRewardList;  // NOLINT(readability-identifier-naming)
  Clips m_icons;
  Settings m_settings;
  std::unique_ptr<platform::PanGesture> m_pan;
};

}  // namespace dw
