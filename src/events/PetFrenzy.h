#pragma once
// The slime-popping minigame of the winter event, built by the winter menu after the menu's start call was accepted
// (Character::battle_code then holds the start's code). For 60 one-second ticks slimes appear in sixteen slots of the
// field and each click on one pops it for a point; then the score goes to "ChristmasEvent2025.finishMinigame" under
// the SHA-256 of char_id|sessionkey|score|battle_code, whatever the score. An accepted finish writes the reply's
// `current_energy` into the menu's minigame record, adds the rewards and shows the result popup (the rank, the score
// and up to five rewards) whose claim closes the game; a refused one says so and closes at once. Closing shows the
// menu's panel again (MinigameHost::showThisPanel) and destroys the game.
//
// Runs on the runtime clock: the game clock and the spawn chains are timers; all draws come from one generator
// seeded once a game.
//
// Art: the class "PetFrenzy" of the winter menu's movie, its field under panelMC; each slime a new clip of the class
// "Slimes" (fixtures/art/Minigames.cpp), made through the ClassMaker the menu gives.
// A slime: labels "stand" and "die"; `body` (24 colour frames) with `eyes` (labels "idle", "hit", "oh", "phew") and
// its `color` (24 frames); optionally `bubble0` .. `bubble7`, each with a `color` of 24 frames.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class MinigameHost;

class PetFrenzy : public Screen {
 public:
  static constexpr std::string_view NAME = "PetFrenzy";
  static constexpr std::string_view FINISH = "ChristmasEvent2025.finishMinigame";
  static constexpr int SLOTS = 16;
  static constexpr int SPAWN_TRIES = 15;
  static constexpr int MAX_SCORE = 120;
  static constexpr int SECONDS = 60;
  static constexpr int COLOURS = 24;
  static constexpr int BUBBLES = 8;
  static constexpr int REWARD_SLOTS = 5;
  static constexpr int64_t CHAIN_DELAY_MS = 2000, CHAIN_SPREAD_MS = 1000;

  using ClassMaker = std::function<platform::display::DisplayObjectPtr(std::string_view)>;

  // The rank letter of a score: up to 20 "E", to 40 "D", to 60 "C", to 80 "B", to 120 "A", above "S".
  static std::string_view rankOf(int64_t score);
  // The point bar's horizontal scale for a score.
  static double barScale(int64_t score);
  // How far down the field a slot's slime sits at least: the random height or the slot's row, whichever is lower.
  static double slimeY(int slot, int randomHeight);

  PetFrenzy(main& shell, std::weak_ptr<MinigameHost> host, const platform::display::DisplayObjectPtr& art,
            ClassMaker classes, uint32_t seed = std::random_device {}());
  ~PetFrenzy() override;

  std::string_view getRank() const { return rankOf(m_score); }
  // The host's panel shown again, then destroy.
  void closePanel();

  // --- state ---
  int64_t score() const { return m_score; }
  bool won() const { return m_won; }
  int secondsLeft() const { return m_secondsLeft; }
  // The slime in each slot, null where none is.
  const std::array<std::shared_ptr<platform::display::MovieClip>, SLOTS>& slots() const { return m_slots; }
  int slimeCount() const;
  // Places a slime in a free slot (fifteen tries at random slots); false when every try met a taken slot.
  bool spawn();

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> panel() const;
  double random01();
  int randomInt(int low, int high);
  void startChain();
  void place(int slot);
  void relayer(const std::shared_ptr<platform::display::MovieClip>& placed);
  void hookSlime(const std::shared_ptr<platform::display::MovieClip>& slime, int colour);
  void pop(const std::shared_ptr<platform::display::MovieClip>& slime, int colour);
  void death(const std::shared_ptr<platform::display::MovieClip>& slime);
  void addPoint();
  void tick();
  void sendResult();
  void onResult(const platform::Value& reply);
  void teardown() override;

  std::weak_ptr<MinigameHost> m_host;
  ClassMaker m_classes;
  std::mt19937 m_random;
  int64_t m_score { 0 };
  bool m_won { false };
  int m_secondsLeft { SECONDS };
  std::array<std::shared_ptr<platform::display::MovieClip>, SLOTS> m_slots {};
  uint64_t m_clock { 0 };
};

}  // namespace dw
