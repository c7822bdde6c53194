/*
 * Gates battle updates behind one playing flag: startAnimation raises it, handleActionFinished
 * lowers it, and updates arriving in between sit in a queue that is drained in order. The end of a
 * battle passes through the same queue, with timers around it, before its panel is built. The item
 * bag and the result panel are each held one at a time, and a member is emptied before its old
 * object is closed, so calls coming back in meanwhile find nothing to close twice.
 */
#include "Managers/PvPBattleHandler.h"

#include <utility>

#include "Managers/BattleAnimationEvent.h"
#include "com/utils/GF.h"

namespace dw {

PvPBattleHandler::Emit PvPBattleHandler::overSocket(std::shared_ptr<platform::SocketIoSocket> socket) {
  // The returned function shares ownership of the socket, keeping it alive as long as any copy of
  // the function exists. With a null socket, events are dropped silently.
  return [socket = std::move(socket)](const std::string& event, platform::Value args) {
    if (socket) socket->emit(event, std::move(args));
  };
}

PvPBattleHandler::PvPBattleHandler(Emit emit, std::string battleId)
    : m_emit(std::move(emit)), m_battleId(std::move(battleId)) {}

PvPBattleHandler::~PvPBattleHandler() {
  m_pendingEnd = nullptr;
  destroyGear();
  if (auto result = std::exchange(m_result, nullptr); result && !result->closed()) result->closeResult();
}

void PvPBattleHandler::onBattleEnded(platform::Runtime& runtime, BuildResult build) {
  m_pendingEnd = std::move(build);
  // Timers carry the number of their end record, so those of a replaced record do nothing when
  // they fire.
  const uint64_t generation = ++m_endGeneration;
  auto later = [this, generation, &runtime](int64_t ms) {
    runtime.setTimeout(ms, m_life.guard([this, generation] { showResult(generation); }));
  };
  if (!m_playing) return later(END_DELAY_MS);
  // Two timers may carry the same number. If the animation ends after 3 s, the panel shows at 3.8
  // s; the 10 s timer then finds m_pendingEnd empty and returns.
  whenAnimationDone([later] { later(END_DELAY_MS); });
  later(END_LIMIT_MS);
}

void PvPBattleHandler::showResult(uint64_t generation) {
  if (generation != m_endGeneration || !m_pendingEnd) return;
  BuildResult build = std::exchange(m_pendingEnd, nullptr);
  // The panel of an earlier end record gives way to the new one in place: closing it the ordinary way would tear the
  // battle down, and the new panel with it.
  if (auto old = std::exchange(m_result, nullptr); old && !old->closed()) old->closeForRematch();
  m_result = build();
}

bool PvPBattleHandler::closeResultForRematch() {
  auto result = std::exchange(m_result, nullptr);
  if (!result || result->closed()) return false;
  result->closeForRematch();
  return true;
}

void PvPBattleHandler::destroyGear() {
  auto bag = std::exchange(m_gear, nullptr);
  if (!bag) return;
  if (m_gearListener) bag->removeEventListener(std::exchange(m_gearListener, 0));
  if (auto* screen = dynamic_cast<Destroyable*>(bag.get()))
    screen->destroy();
  else
    bag->removeFromParent();
}

platform::display::DisplayObjectPtr PvPBattleHandler::handleOpenGear(bool ownTurn, const OpenBag& open) {
  if (!ownTurn || !open) return nullptr;
  // The old bag goes before the opener runs, so an opener that returns null leaves no bag at all.
  destroyGear();
  m_gear = open();
  if (!m_gear) return nullptr;
  // The handler outlives no bag it listens to: the listener goes with destroyGear, at the latest in the destructor.
  m_gearListener = m_gear->on<BattleAnimationEvent>(BattleAnimationEvent::ITEM_USE,
                                                    [this](BattleAnimationEvent& e) { handleItemUseGear(e.id); });
  m_gear->setVisible(true);
  return m_gear;
}

void PvPBattleHandler::handleItemUseGear(const std::string& itemId) {
  if (m_emit)
    m_emit(ACTION_SCROLL, platform::Value::array({ platform::Value {
                              { "battle_id", m_battleId },
                              { "scroll_id", itemId },
                          } }));
  if (onItemUsed) onItemUsed();
}

void PvPBattleHandler::startAnimation(std::string skillId) {
  m_playing = true;
  m_playingSkill = std::move(skillId);
}

void PvPBattleHandler::whenAnimationDone(std::function<void()> update) {
  if (!update) return;
  if (!m_playing) {
    update();
    return;
  }
  m_waiting.push_back(std::move(update));
}

void PvPBattleHandler::handleSkillFinished(std::string_view skillId) { handleActionFinished("skill", skillId); }

void PvPBattleHandler::handleActionFinished(std::string_view action, std::string_view skillId) {
  // A finish with no animation playing skips onAnimationDone but still drains the queue and sends
  // the report.
  const bool wasPlaying = std::exchange(m_playing, false);
  m_playingSkill.clear();
  if (wasPlaying && onAnimationDone) onAnimationDone();
  // An update may start the next animation; what it queues then waits for that one.
  std::vector<std::function<void()>> waiting;
  // Running from a local list lets an update call whenAnimationDone without disturbing this loop.
  waiting.swap(m_waiting);
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (m_playing) {
      // The rest goes in front to keep arrival order: with A, B, C waiting, if A starts an
      // animation and then queues D, m_waiting becomes B, C, D.
      m_waiting.insert(m_waiting.begin(), std::make_move_iterator(waiting.begin() + static_cast<std::ptrdiff_t>(i)),
                       std::make_move_iterator(waiting.end()));
      break;
    }
    waiting[i]();
  }
  if (!m_emit) return;
  platform::Value report { { "battle_id", m_battleId }, { "action", std::string(action) } };
  if (action == "skill") report["skillId"] = std::string(skillId);
  m_emit(ACTION_FINISHED, platform::Value::array({ std::move(report) }));
}

}  // namespace dw
