/*
 * Fills a scrolling viewport with one icon clip per reward id. A fill first clears the old icons,
 * then for each id makes a clip, detaches its icon child into the shared content sprite, starts
 * the picture load, sets the texts and steps the position. Only then is the viewport sized, since
 * a missing width or height is measured from the filled content. The two clip lists recorded
 * during a fill are what the next clear, or the teardown, works from.
 */
#include "components/RewardScrollPane.h"

#include <charconv>
#include <cmath>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "platform/gesture/PanGesture.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/ExternalClasses.h"
#include "shell/Tolvenhart.h"

namespace dw {

using platform::ScrollPane;

namespace {

constexpr double MARGIN = 20;

// A text of the icon, shown only when it says something.
void showText(const std::shared_ptr<DisplayObjectContainer>& icon, std::string_view name, std::string_view text) {
  Screen::text(icon, name, text);
  // Visibility changes only when the child is a TextField; art without that field is left as it
  // is.
  if (std::dynamic_pointer_cast<TextField>(icon->getChildByName(name))) Screen::show(icon, name, !text.empty());
}

void emptyHolder(const std::shared_ptr<DisplayObjectContainer>& icon, std::string_view path) {
  if (auto holder = icon->getChildByPath(path)) GF::removeAllChild(holder.get());
}

}  // namespace

RewardScrollPane::RewardScrollPane(Screen& host)
    : RewardScrollPane(host, [weak = std::weak_ptr<DisplayObjectContainer>(host.art())] {
        // Art that is already gone gives null, and the fill then skips that reward.
        auto root = weak.lock();
        return root ? std::dynamic_pointer_cast<DisplayObjectContainer>(externalclasses::make(*root, "IconReward"))
                    : nullptr;
      }) {}

RewardScrollPane::RewardScrollPane(Screen& host, IconMaker maker)
    : View(host),
      m_maker(std::move(maker)),
      m_scrollPane(std::make_shared<ScrollPane>()),
      m_content(std::make_shared<Sprite>()),
      m_pan(std::make_unique<platform::PanGesture>(m_scrollPane)) {
  // The content follows the pointer: each step of the pan moves the view the other way.
  m_pan->onChanged = [pane = std::weak_ptr<ScrollPane>(m_scrollPane)](platform::PanGesture& g) {
    auto p = pane.lock();
    if (!p) return;
    // The offset is subtracted: at scroll position 50, an offsetY of 10 gives 40.
    p->setVerticalScrollPosition(p->verticalScrollPosition() - g.offsetY());
    p->setHorizontalScrollPosition(p->horizontalScrollPosition() - g.offsetX());
  };
}

// Called here because a virtual call made from the base destructor would no longer reach this
// class's teardown().
RewardScrollPane::~RewardScrollPane() { destroy(); }

// Takes everything after the first colon and accepts it only if the whole of it parses as a finite
// number above 1. "material_1:12" gives "x12", while "a:b:3" leaves "b:3" and "a:12k" stops at the
// k, so both give none. The text is returned as written, so "a:05" gives "x05".
std::optional<std::string> RewardScrollPane::amountText(const std::string& rewardId) {
  const size_t colon = rewardId.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string amount = rewardId.substr(colon + 1);
  double value = 0;
  const auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
  if (ec != std::errc() || end != amount.data() + amount.size() || !std::isfinite(value) || value <= 1)
    return std::nullopt;
  return "x" + amount;
}

void RewardScrollPane::updateRewardPane(const Settings& settings) {
  if (destroyed()) return;
  clear();
  m_settings = settings;
  const bool vertical = settings.scroll_direction == "vertical";
  // At least 1, because it is the divisor of the line-end test below.
  const int perLine = std::max(1, settings.item_per_line);
  double cx = 0, cy = 0;
  for (size_t i = 0; i < settings.rewards.size(); ++i) {
    const std::string& id = settings.rewards[i];
    auto made = m_maker ? m_maker() : nullptr;
    auto icon = made ? made->getChild<DisplayObjectContainer>("icon") : nullptr;
    if (!icon) continue;
    Tolvenhart::loadItemIcon(icon, id);
    const bool owned = Character::hasSkill(id) > 0 || Character::isItemOwned(id);
    showText(icon, "ownedTxt", owned ? "Owned" : "");
    showText(icon, "amtTxt", amountText(id).value_or(""));
    icon->setPosition(cx, cy);
    // With 3 per line, x 60 and y 70 in the vertical layout, index 2 ends the row and index 3
    // stands at (0, 70).
    const bool lineEnds = (i + 1) % static_cast<size_t>(perLine) == 0;
    if (vertical) {
      cx += settings.x;
      if (lineEnds) {
        cx = 0;
        cy += settings.y;
      }
    } else {
      cy += settings.y;
      if (lineEnds) {
        cy = 0;
        cx += settings.x;
      }
    }
    // The clip is kept as well as its icon: addChild moves the icon out of it, and clear() still
    // has to empty what remains.
    iconRewardList.push_back(made);
    m_icons.push_back(icon);
    m_content->addChild(icon);
  }
  // Measured after the loop, so the icons just added count: a content width of 180.6 becomes 200.6
  // and is floored to 200.
  const double width = settings.width ? *settings.width : m_content->width() + MARGIN;
  const double height = settings.height ? *settings.height : m_content->height() + MARGIN;
  m_scrollPane->setSize(std::floor(width), std::floor(height));
  const auto policy = settings.scroll_visible.value_or(false) ? ScrollPane::Policy::Auto : ScrollPane::Policy::Off;
  m_scrollPane->setHorizontalScrollPolicy(policy);
  m_scrollPane->setVerticalScrollPolicy(policy);
  m_scrollPane->setSource(m_content);
  m_scrollPane->refreshPane();
}

// Loads and listeners go first, while the icons still stand in the content that both calls are
// given; the lists go last because the loops read them.
void RewardScrollPane::clear() {
  Tolvenhart::clearLoader(*m_content);
  Tolvenhart::clearEventListener(*m_content);
  for (const auto& icon : m_icons) {
    emptyHolder(icon, "rewardIcon.iconHolder");
    emptyHolder(icon, "skillIcon.iconHolder");
  }
  for (const auto& made : iconRewardList) GF::removeAllChild(made.get());
  m_content->removeChildren();
  iconRewardList.clear();
  m_icons.clear();
  m_settings = Settings {};
}

void RewardScrollPane::teardown() {
  m_pan->dispose();
  clear();
  m_scrollPane->setSource(nullptr);
  m_scrollPane->removeFromParent();
}

}  // namespace dw
