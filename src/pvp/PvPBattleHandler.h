#pragma once
// The handler of a running PvP battle, as far as the shell needs it: it knows which skill animation is being
// played and holds the battle updates that wait for it, and it tells the PvP server over the battle's socket when
// a skill action has finished, so that the turn goes on.
//
// Updates that arrive while an animation plays wait (whenAnimationDone) and are applied in their order once the
// animation is marked done; with no animation playing they are applied at once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socketio/SocketIo.h"

namespace dw {

class PvPBattleHandler {
 public:
  static constexpr const char* ACTION_FINISHED = "Battle.action.finished";

  // Sends an event with its arguments to the PvP server.
  using Emit = std::function<void(const std::string& event, platform::Value args)>;
  // The battle's socket as the way to the server.
  static Emit overSocket(std::shared_ptr<platform::SocketIoSocket> socket);

  PvPBattleHandler(Emit emit, std::string battleId);

  // The skill whose animation starts now ("" when the animation is not a skill's).
  void startAnimation(std::string skillId);
  bool animationPlaying() const { return m_playing; }
  // The skill of the animation being played, "" when none plays.
  const std::string& playingSkill() const { return m_playingSkill; }
  void whenAnimationDone(std::function<void()> update);

  // Marks the current animation done, applies the updates that waited for it and reports the finished skill
  // action ({battle_id, action: "skill", skillId}) on the battle's socket.
  void handleSkillFinished(std::string_view skillId);

  const std::string& battleId() const { return m_battleId; }

 private:
  Emit m_emit;
  std::string m_battleId;
  bool m_playing { false };
  std::string m_playingSkill;
  std::vector<std::function<void()>> m_waiting;
};

}  // namespace dw
