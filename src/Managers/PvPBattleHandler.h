#pragma once
// The handler of a running PvP battle, as far as the shell needs it: it knows which skill animation is being
// played and holds the battle updates that wait for it, and it tells the PvP server over the battle's socket when
// a skill action has finished, so that the turn goes on.
//
// Updates that arrive while an animation plays wait (whenAnimationDone) and are applied in their order once the
// animation is marked done; with no animation playing they are applied at once.
//
// The battle's item bag: handleOpenGear opens a new bag (the one before is destroyed) on the local player's own turn
// and relays each item chosen in it to the PvP server ("Battle.action.scroll" {battle_id, scroll_id}), before the
// bag's own use call goes out; the server decides what follows. The bag opened last is destroyed with the handler.
//
// The end of the battle: onBattleEnded waits for the running animation (800 ms after it is done, or 10 s after the
// end record at the most; 800 ms when none plays), closes a result panel that is still open and shows the one its
// builder makes. The panel stays until it closes itself, a rematch closes it (closeResultForRematch) or the handler
// goes, which closes it too. A second end record replaces the first one still waiting, and a panel still open gives
// way to the new one without a return to the lobby.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/ListenerList.h"
#include "platform/display/DisplayObject.h"
#include "platform/net/socketio/SocketIo.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class PvPBattleHandler {
 public:
  static constexpr const char* ACTION_FINISHED = "Battle.action.finished";
  static constexpr const char* ACTION_SCROLL = "Battle.action.scroll";
  static constexpr int64_t END_DELAY_MS = 800;
  static constexpr int64_t END_LIMIT_MS = 10'000;

  // The panel that closes a battle, as the handler keeps it.
  class Result {
   public:
    virtual ~Result() = default;
    // Closes it the ordinary way (back to the lobby).
    virtual void closeResult() = 0;
    // Closes it for the next battle, leaving the lobby and the battle to the caller.
    virtual void closeForRematch() = 0;
    virtual bool closed() const = 0;
  };
  using BuildResult = std::function<std::shared_ptr<Result>()>;

  // Sends an event with its arguments to the PvP server.
  using Emit = std::function<void(const std::string& event, platform::Value args)>;
  // The battle's socket as the way to the server.
  static Emit overSocket(std::shared_ptr<platform::SocketIoSocket> socket);

  PvPBattleHandler(Emit emit, std::string battleId);
  ~PvPBattleHandler();

  // The skill whose animation starts now ("" when the animation is not a skill's).
  void startAnimation(std::string skillId);
  bool animationPlaying() const { return m_playing; }
  // The skill of the animation being played, "" when none plays.
  const std::string& playingSkill() const { return m_playingSkill; }
  void whenAnimationDone(std::function<void()> update);

  // Marks the current animation done, applies the updates that waited for it and reports the finished skill
  // action ({battle_id, action: "skill", skillId}) on the battle's socket.
  void handleSkillFinished(std::string_view skillId);
  // The same for an act of another kind ("weapon", "pet", "dodge", "charge", "scroll"), reported without a skill.
  void handleActionFinished(std::string_view action, std::string_view skillId = "");
  // Told first when a playing animation is marked done, however that came (its clip's end, its movie's failure):
  // the battle screen ends the act it shows before the updates that waited for it apply.
  std::function<void()> onAnimationDone;

  const std::string& battleId() const { return m_battleId; }

  // The end record arrived: the builder runs once the animations are over (see above).
  void onBattleEnded(platform::Runtime& runtime, BuildResult build);
  bool endPending() const { return static_cast<bool>(m_pendingEnd); }
  // Closes an open result panel for a rematch and forgets it; false when none is open.
  bool closeResultForRematch();
  const std::shared_ptr<Result>& result() const { return m_result; }

  // The bag button: nothing unless it is the local player's turn; otherwise the bag before is destroyed and the one
  // the opener makes is shown and listened to. Returns the new bag (null when none was opened).
  using OpenBag = std::function<platform::display::DisplayObjectPtr()>;
  platform::display::DisplayObjectPtr handleOpenGear(bool ownTurn, const OpenBag& open);
  // An item chosen in the bag: relayed to the server; then the battle screen's own pause (its action bar hidden,
  // its turn timer stopped), when it set one.
  void handleItemUseGear(const std::string& itemId);
  std::function<void()> onItemUsed;
  const platform::display::DisplayObjectPtr& gear() const { return m_gear; }

 private:
  Emit m_emit;
  std::string m_battleId;
  bool m_playing { false };
  std::string m_playingSkill;
  std::vector<std::function<void()>> m_waiting;
  platform::display::DisplayObjectPtr m_gear;
  platform::display::EventListenerId m_gearListener { 0 };
  BuildResult m_pendingEnd;
  uint64_t m_endGeneration { 0 };
  std::shared_ptr<Result> m_result;
  // Guards the end timers: they do nothing once the handler has gone.
  ListenerList m_life;
  void destroyGear();
  void showResult(uint64_t generation);
};

}  // namespace dw
