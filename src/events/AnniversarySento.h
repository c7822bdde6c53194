#pragma once
// The anniversary's bath house, the external screen "AnniversarySento" (swfpanels/AnniversarySento; parts under
// panelMC), opened over the anniversary hub: the ninja bath (an hour of double XP and gold, with the bonus's time
// left counted down) and the pet bath (pet XP for one pet picked from the character's pets, four a page). The server
// decides whether a bath can still be taken, what it gives and how long the bonus lasts; the screen deducts nothing.
// Art: fixtures/art/Anniversary.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "shell/Screen.h"

namespace dw {

class AnniversarySento : public Screen {
 public:
  static constexpr std::string_view NAME = "AnniversarySento";
  static constexpr std::string_view SERVICE = "AnniversaryEvent2026";
  static constexpr int PETS_A_PAGE = 4;
  static constexpr int64_t TICK_MS = 10000;
  static constexpr int64_t TICK_SECONDS = 10;

  struct Baths {
    bool ninja { false }, pet { false };
    std::optional<int64_t> secondsLeft;  // of the double XP and gold bonus
  };
  struct Pet {
    int64_t id { 0 };
    std::string name, swf;
    int64_t level { 0 }, xp { 0 };
  };

  AnniversarySento(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~AnniversarySento() override;

  // Draws the bonus's time left and schedules the next tick (none without a held state or its time).
  void updateTimeLeft();
  // Days, hours and minutes of the seconds, joined by ":" without leading zeros (125 -> "0:0:2").
  static std::string timeText(int64_t seconds);
  // The pages a list of n pets needs; an empty list reads page 1 of 1.
  static int pageCount(size_t pets);

  const std::optional<Baths>& baths() const { return m_baths; }
  const std::optional<Pet>& chosen() const { return m_chosen; }
  int page() const { return m_pager.page(); }

 private:
  // The bath state of the opening's reply, then the screen's buttons (wired whatever the reply).
  void holdBaths(const Reply& reply);
  void open();
  void openNinja();
  void claimNinja();
  void openPet();
  void closePet();
  void claimPet();
  void openList();
  void drawPet(int slot, std::optional<size_t> pet);
  void choose(int slot);
  void closeList();
  void restartCountdown();
  void teardown() override;

  std::optional<Baths> m_baths;
  std::optional<std::vector<Pet>> m_pets;
  std::optional<Pet> m_chosen;
  Pager m_pager { PETS_A_PAGE };
  bool m_slotOpensList { false };
  uint64_t m_tick { 0 };
};

}  // namespace dw
