#pragma once
// The fourth anniversary's pet offers, both opened by name:
//
// - "Panels.Anniversary4th_Pet": the showcase of the zodiac pet "pet_zodiac_capricorn", its full-body picture and
//   the skills its movie exports ("Skill_0" .. "Skill_5", each in its slot with a tooltip), and the links to the pet
//   shop and the token top-up, which open over it. No server call.
// - "Panels.Anniversary4th_Pets": ten tailed-beast packs, one a page, on "TailedBeasts.executeService": the pack's
//   six items as icons (hair and set of the player's gender), its pet's picture and skills, and a male and a female
//   figure wearing it; a pack is bought with tokens ("buyPack": 1 bought, 2 too few tokens, 3 already owned) at
//   6999 for a free account and 5999 for any other, unless the server's `packs` name a price. A pet movie that
//   arrives for a page no longer shown is dropped; each page's figures are drawn by a fresh outfit composer, the
//   previous one destroyed first.
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Managers/SWFInventory.h"
#include "components/Pager.h"
#include "events/Anniversary4th.h"

namespace dw {

class OutfitManager;
class ToolTip;

class Anniversary4th_Pet : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Pet";
  static constexpr std::string_view PET = "pet_zodiac_capricorn";
  static constexpr int SLOTS = 6;

  struct Tip {
    std::string name;
    int level { 0 };
    std::string text;
  };

  Anniversary4th_Pet(main& shell, const platform::Value& argument);

  // The tooltip's text of a skill entry: the name, "Level " and the level, a blank line and the text.
  static std::string tipText(const Tip& tip);
  const std::array<std::optional<Tip>, SLOTS>& tips() const { return m_tips; }

 private:
  void setUp() override;
  void resetSlots();
  void onPetMovie(const SWFInventory::Loaded& loaded);
  void showTip(int slot);
  void teardown() override;

  std::array<std::optional<Tip>, SLOTS> m_tips;
  std::shared_ptr<ToolTip> m_tooltip;
};

class Anniversary4th_Pets : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Pets";
  static constexpr std::string_view SERVICE = "TailedBeasts";
  static constexpr int PAGES = 10;
  static constexpr int64_t FREE_PRICE = 6999, PREMIUM_PRICE = 5999;
  static constexpr std::string_view TOO_FEW = "You don't have enough tokens to buy the package !";
  static constexpr std::string_view OWNED = "You already own this package !";

  struct Pack {
    std::string_view title, weapon, back, accessory, hair, set, pet;
  };
  static const std::array<Pack, PAGES> PACKS;

  Anniversary4th_Pets(main& shell, const platform::Value& argument);

  // The six ids of a page (weapon, back item, accessory, hair, set, pet), hair and set of the gender.
  static std::array<std::string, 6> idsOf(int page, int gender);
  // The price of the page: the server's when above 0, else the account type's.
  int64_t priceOf(int page) const;

  // The pack on show, from 0.
  int page() const { return m_pager.page() - 1; }
  const std::string& petShown() const { return m_petShown; }
  // The outfit composers made so far (one a page drawn), for the figures.
  int composersMade() const { return m_composers; }

 private:
  struct PackInfo {
    int64_t price { 0 };
    bool locked { false };
  };

  void setUp() override;
  void getData();
  void getDataResponse(const platform::Value& reply);
  void drawFigures();
  void changePage(int step);
  void updatePurchase();
  void drawItemsAndPet();
  void onPetMovie(uint64_t request, const SWFInventory::Loaded& loaded);
  size_t pack() const { return m_pager.first(); }
  void onBuy();
  void buyPackResponse(const platform::Value& reply);
  void teardown() override;

  int m_gender { 0 };
  Pager m_pager { 1 };
  std::vector<int64_t> m_status;
  std::optional<std::vector<PackInfo>> m_packs;
  std::shared_ptr<OutfitManager> m_outfit;
  int m_composers { 0 };
  uint64_t m_petRequest { 0 };
  std::string m_petShown;
};

}  // namespace dw
