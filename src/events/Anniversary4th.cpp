/*
 * Gives the anniversary screens their common service calls, one-time set-up, rewards, token
 * balance and closing. A derived screen sends its requests through command, which picks where a
 * refused reply goes, and applies the results through grant and setTokens.
 */
#include "events/Anniversary4th.h"

#include <algorithm>
#include <utility>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

namespace anniv4th {

bool isOverlay(std::string_view screen) { return std::ranges::find(OVERLAYS, screen) != OVERLAYS.end(); }

// Empty parts are kept, so "a,,b" gives "a", "" and "b", and a trailing comma adds an empty last
// part; callers that need real ids have to skip them.
std::vector<std::string> split(const std::string& joined) {
  std::vector<std::string> out;
  if (joined.empty()) return out;
  size_t from = 0;
  while (true) {
    const size_t at = joined.find(',', from);
    out.push_back(joined.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

std::string callName(std::string_view service) { return std::string(service) + ".executeService"; }

}  // namespace anniv4th

Anniversary4thScreen::Anniversary4thScreen(main& host, std::string_view name, std::span<const Part> parts,
                                           std::string service)
    : Screen(host, name, parts), m_service(std::move(service)) {
  setScaleX(anniv4th::SCALE);
  setScaleY(anniv4th::SCALE);
  // The art is the screen's first child: it reaches the stage with the screen.
  events().addListener(art(), Event::ADDED_TO_STAGE, guard([this](Event&) {
                         // The event can come again when the screen is put back on the stage; the
                         // flag stops the buttons being wired and the data requested twice.
                         if (m_setUp) return;
                         m_setUp = true;
                         setUp();
                       }));
}

void Anniversary4thScreen::command(std::string_view subCommand, const Value& further, Handler onReply, Replies replies,
                                   std::string_view service) {
  // The sub-command first; the session's arguments go into its list, before the further ones.
  Value args = Value::array({ std::string(subCommand) });
  // Further arguments are appended one by one, not nested: [3] after "getBattleProgress" gives
  // ["getBattleProgress", 3]. Anything but an array is ignored.
  if (further.is_array())
    for (const Value& v : further) args.push_back(v);
  Call how { .session = Session::InCommand };
  if (replies == Replies::Every)
    how.refused = onReply;
  else
    how.refused = [this](const Reply& reply) { shell().showMessage(reply.message()); };
  call(anniv4th::callName(service.empty() ? m_service : service), std::move(args), std::move(onReply), std::move(how));
}

void Anniversary4thScreen::grant(const Value& rewards) {
  // A non-empty text is the reason the rewards were not added; it is shown in place of the reward
  // popup.
  if (const std::string refused = Character::addRewards(rewards); !refused.empty()) return shell().showMessage(refused);
  shell().giveReward(1, rewards);
}

void Anniversary4thScreen::setTokens(int64_t tokens) {
  // Clamped while still 64-bit, so the cast cannot overflow. Lowering 50 tokens by 80 gives -30,
  // which is stored as 0.
  Character::account_tokens = static_cast<int32_t>(std::clamp<int64_t>(tokens, 0, 2147483647));
  bossevent::refreshHud(shell());
}

void Anniversary4thScreen::lowerTokens(int64_t cost) { setTokens(Character::account_tokens.get() - cost); }

void Anniversary4thScreen::confirm(std::string_view question, std::function<void()> onConfirm) {
  shell().showConfirmation(question, guard(std::move(onConfirm)));
}

void Anniversary4thScreen::recharge() { shell().openRecharge(); }

void Anniversary4thScreen::closeTo(std::string_view target) {
  main& host = shell();
  // Host and target are taken before destroy, as the view might point into something the teardown
  // releases. An empty target only closes the screen.
  const std::string next(target);
  destroy();
  if (!next.empty()) host.loadPanel(next);
}

std::shared_ptr<DisplayObjectContainer> Anniversary4thScreen::holder(std::string_view path) const {
  return art() ? std::dynamic_pointer_cast<DisplayObjectContainer>(art()->getChildByPath(path)) : nullptr;
}

void Anniversary4thScreen::teardown() {
  if (art()) GF::stopAll(art().get());
}

}  // namespace dw
