#pragma once
// The fourth anniversary's bath house "Panels.Anniversary4th_Sento", from the hub's btn_Sento: the ninja or one
// chosen pet sent to a bath, free when the server allows it or for tokens (btn_token_60, btn_token_20: the price is
// the number in the name). Every bath reply ("getSentoData", "startNinjaSento", "startPetSento") fails only with
// status 0; otherwise it brings the bath record, may bring a message, and for a token bath the price is taken from
// the balance. The free buttons are dimmed and ignore clicks while the record says the free bath cannot be taken.
// The ninja bath's time left counts down once a second ("hh:mm:ss") in the text of its kind, from the newest
// record. The pet picker asks "PetService.executeService" "getPets" each time it opens: six a page, a pet below the
// character's level can be chosen, the others are darkened. Closing opens a new hub.
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "events/Anniversary4th.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class Anniversary4th_Sento : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Sento";
  static constexpr std::string_view PET_SERVICE = "PetService";
  static constexpr std::string_view NO_PET = "Select a Pet first.";
  static constexpr int PETS_A_PAGE = 6;
  static constexpr int64_t TICK_MS = 1000;

  struct Record {
    bool ninjaFree { true }, petFree { true };
    std::optional<int64_t> secondsLeft;
    bool freeKind { false };
  };
  struct Pet {
    int64_t id { 0 };
    std::string name, swf, mp;
    int64_t level { 0 };
  };

  Anniversary4th_Sento(main& shell, const platform::Value& argument);

  // Hours (two digits at least), minutes and seconds of the time, each with a leading 0 below 10 (125 -> "00:02:05").
  static std::string timeText(int64_t seconds);
  // The price of a bath kind: the number after "btn_token_", 0 for the free one.
  static int64_t priceOf(std::string_view kind);

  const std::optional<Record>& record() const { return m_record; }
  int64_t chosenPet() const { return m_chosen; }
  int page() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  bool countingDown() const { return m_tick != 0; }

 private:
  void setUp() override;
  void bathReply(const platform::Value& reply);
  void redraw();
  void countdown();
  void startNinja(const std::string& kind);
  void startPet(const std::string& kind);
  void openPicker();
  void petsReply(const platform::Value& reply);
  void drawPet(int slot, std::optional<size_t> pet);
  void choose(int slot);
  void teardown() override;

  std::optional<Record> m_record;
  std::vector<Pet> m_pets;
  // No pets, no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = PETS_A_PAGE, .emptyHasPage = false } };
  int64_t m_chosen { -1 };
  bool m_freeWired { false };
  uint64_t m_tick { 0 };
};

}  // namespace dw
