// The login gift and the reward popup the shell opens for every screen; the replies are read once as typed results
// (shell/RewardReplies.h), and one that is refused adds and shows nothing but its refusal.
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "shell/GetReward.h"
#include "shell/RewardReplies.h"
#include "shell/main.h"

namespace dw {

namespace {

// The record changed: the running HUD, when it shows the record's figures, shows them anew.
void refreshHudFigures(const main::DisplayObjectPtr& hud) {
  if (auto* figures = dynamic_cast<CharacterHud*>(hud.get())) figures->setBasicData();
}

}  // namespace

std::shared_ptr<GetReward> main::giveReward(int kind, const Value& rewards, std::string_view theme,
                                            std::optional<std::string> title, std::optional<std::string> text) {
  std::vector<std::string> entries = GetReward::entries(rewards);
  if (entries.empty()) return nullptr;
  auto popup = GetReward::create(*this, kind, entries, theme, title, text);
  if (!popup) return nullptr;
  m_loader->addChild(popup);
  popup->setPosition(55, 55);
  popup->setWidth(1950);
  popup->setHeight(1100);
  return popup;
}

void main::applyMarketRewards(const Value& reply) {
  if (!Reply(reply).ok()) return;
  const auto rewards = rewards::readMarketRewards(reply);
  if (!rewards) return showMessage(rewards.refusal());
  const Value& list = *rewards;
  const bool empty = list.is_null() || ((list.is_array() || list.is_object()) && list.empty()) ||
                     (list.is_string() && list.get_ref<const std::string&>().empty());
  if (empty) return;
  if (const std::string refused = Character::addRewards(list); !refused.empty()) return showMessage(refused);
  giveReward(1, list);
}

void main::checkLoginGift() {
  if (!amf_manager) return;  // before the start-up made the call layer
  std::weak_ptr<DisplayObject> self = weak_from_this();
  amf_manager->service("LoginGift.getData", Value::array({ Character::char_id, Character::sessionkey }),
                       [self](const Value& reply) {
                         if (auto shell = std::static_pointer_cast<main>(self.lock())) shell->onLoginGiftData(reply);
                       });
}

void main::onLoginGiftData(const Value& reply) {
  if (!Reply(reply).ok()) return;
  const auto gift = rewards::readLoginGift(reply);
  if (!gift) return showMessage(gift.refusal());
  if (const std::string refused = Character::addRewards(gift->rewards); !refused.empty()) return showMessage(refused);
  refreshHudFigures(HUD);
  showLoginGift(*gift);
}

void main::showLoginGift(const rewards::LoginGift& gift) {
  if (!gift.rewards.is_array() || gift.rewards.empty()) return;
  const std::string theme = gift.theme.empty() ? std::string(GetReward::DEFAULT_THEME) : gift.theme;
  auto popup = giveReward(1, gift.rewards, theme, gift.title, gift.message);
  auto confirm = popup ? popup->btn_confirm() : nullptr;
  if (!confirm) return;
  // Runs after the popup's own listener has closed it.
  const int giftId = gift.giftId;
  std::weak_ptr<DisplayObject> self = weak_from_this();
  confirm->addEventListener(platform::display::MouseEvent::CLICK, [self, giftId](platform::display::Event&) {
    if (auto shell = std::static_pointer_cast<main>(self.lock())) shell->claimLoginGift(giftId);
  });
}

void main::claimLoginGift(int giftId) {
  if (!amf_manager) return;
  std::weak_ptr<DisplayObject> self = weak_from_this();
  amf_manager->service("LoginGift.claim", Value::array({ Character::char_id, Character::sessionkey, giftId }),
                       [self](const Value& reply) {
                         if (auto shell = std::static_pointer_cast<main>(self.lock())) shell->onLoginGiftClaimed(reply);
                       });
}

void main::onLoginGiftClaimed(const Value& reply) {
  if (Reply(reply).ok()) {
    if (const auto claimed = rewards::readRewards(reply)) {
      if (const std::string refused = Character::addRewards(*claimed); !refused.empty()) showMessage(refused);
      refreshHudFigures(HUD);
    } else {
      showMessage(claimed.refusal());
    }
  }
  // Gifts still waiting come one after another.
  checkLoginGift();
}

}  // namespace dw
