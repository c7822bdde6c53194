#pragma once
// What every screen of the fourth anniversary does alike (Anniversary4thScreen), and the one client of its service:
//
// - Built by main::loadPanel as "Panels.Anniversary4th_<name>", drawn at twice the art's size. Its set-up (setUp)
//   runs once, the first time the screen is added to the stage: it wires the buttons and asks for the data.
// - Listeners go through the kit's registry (wire): a target keeps the first handler of a type, so refilling a slot
//   never doubles one.
// - Calls: command(sub-command, further arguments, handler) sends "<service>.executeService" with
//   [sub-command, [char_id, sessionkey, further arguments...]] under the loading cover (the kit's call); the cover is
//   lifted before the handler runs. The service is "AnniversaryService" unless the screen names another (the ranking
//   and its rewards take it as their argument; the pet packs and the sento's pet picker use services of the same
//   shape).
// - Replies: the rule of most replies is that status 1 goes on to the handler; any other shows the reply's `result`
//   and changes nothing. The screens whose reply has another rule (the hub's and the battles' "getData", the sento,
//   the pet packs, the ranking rewards' bare list) take every reply and read it themselves (Replies::Every).
// - Rewards and balances: grant() adds a reward list to the character and shows it in the reward popup;
//   setTokens() / lowerTokens() change the account's tokens and refresh the HUD.
// - Returning: a screen opened in place of the hub closes with closeTo(), which tears it down and opens its target
//   (a new hub by default, which asks for its data again); a screen of the overlay list closes with destroy() and
//   uncovers what lies beneath.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Reply;

namespace anniv4th {

inline constexpr std::string_view SERVICE = "AnniversaryService";
inline constexpr std::string_view PREFIX = "Panels.Anniversary4th_";
inline constexpr std::string_view HUB = "Panels.Anniversary4th_Menu";
inline constexpr double SCALE = 2;
// The screens over which the hub stays open, in this order.
inline constexpr std::array<std::string_view, 5> OVERLAYS = {
  "Panels.Anniversary4th_Package1", "Panels.Anniversary4th_Package2", "Panels.Anniversary4th_SkillTraining",
  "Panels.Anniversary4th_Ranking",  "Panels.Anniversary4th_Rewards",
};
bool isOverlay(std::string_view screen);

// The call name of a service: "<service>.executeService".
std::string callName(std::string_view service);
// The parts of a text joined by ","; none for an empty text.
std::vector<std::string> split(const std::string& joined);

}  // namespace anniv4th

class Anniversary4thScreen : public Screen {
 public:
  using Handler = std::function<void(const Reply&)>;
  // Which replies reach a command's handler: those whose status is 1 (any other shows its `result`), or all.
  enum class Replies { Accepted, Every };

  const std::string& service() const { return m_service; }

 protected:
  Anniversary4thScreen(main& shell, std::string_view name, std::span<const Part> parts,
                       std::string service = std::string(anniv4th::SERVICE));

  // Wires the screen and asks for its data; runs once, when the screen is first added to the stage.
  virtual void setUp() = 0;

  // A sub-command of the screen's service (or of another service of the same shape) under the loading cover.
  void command(std::string_view subCommand, const platform::Value& further, Handler onReply,
               Replies replies = Replies::Accepted, std::string_view service = {});
  // Adds the rewards to the character and shows them in the reward popup.
  void grant(const platform::Value& rewards);
  // The account's tokens set, or lowered by a cost (never below 0), and the HUD refreshed.
  void setTokens(int64_t tokens);
  void lowerTokens(int64_t cost);
  // The yes/no popup; its confirm button runs the handler.
  void confirm(std::string_view question, std::function<void()> onConfirm);
  // The token top-up screen.
  void recharge();
  // Tears the screen down and opens the target (a new hub by default).
  void closeTo(std::string_view target = anniv4th::HUB);
  // The art's part under a path, as a container (null when missing).
  std::shared_ptr<platform::display::DisplayObjectContainer> holder(std::string_view path) const;

  void teardown() override;

 private:
  std::string m_service;
  bool m_setUp { false };
};

}  // namespace dw
