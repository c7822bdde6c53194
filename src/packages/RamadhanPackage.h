#pragma once
// The Ramadhan package, the external screen "RamadhanPackage" (swfpanels/RamadhanPackage, parts under panelMC),
// opened by the HUD's btn_RamadhanPackage: the event's one token package, bought once per player. Its name, token
// prices (free and premium account) and contents come from the game data's "ramadhan2026" entry (`paket`); whether
// the player has bought it from "RamadhanEvent2026.getPackage". Each content has a slot with its icon and "Owned"
// when the player has it; a skill has a preview button. A free account sees the free price and the emblem button, a
// premium one the premium price; once bought, the tick stands instead of the buy buttons. Buying asks for
// confirmation at the account's price, sends "RamadhanEvent2026.buyItem", then shows the contents (theme
// "ramadhan"), adds them to the record and takes the price off the tokens. Art: fixtures/art/Packages.cpp.
//
// What a caller may rely on:
// - Without the game-data entry (or with one whose figures do not stand) the screen does not open: it makes no
//   call and leaves the view at once.
// - The close button always works; the buy buttons only once a package reply of status 1 has been read.
// - One purchase is sent at a time; a refused or failed purchase changes nothing.
// - A skill preview that fails, or a close while it loads, takes the loading overlay down.
// - Closing cancels only this screen's icon loads and takes only its own icon tooltips off.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SkillPreviewPane;

class RamadhanPackage : public Screen {
 public:
  static constexpr std::string_view NAME = "RamadhanPackage";
  static constexpr std::string_view GAME_DATA = "ramadhan2026";
  static constexpr std::string_view GET = "RamadhanEvent2026.getPackage";
  static constexpr std::string_view BUY = "RamadhanEvent2026.buyItem";
  static constexpr std::string_view THEME = "ramadhan";
  static constexpr std::string_view LOAD_FAILED = "The package could not be loaded. Please try again.";
  static constexpr std::string_view BUY_FAILED = "The purchase could not be completed. Nothing was paid.";
  static constexpr int SLOTS = 6;

  struct Package {
    std::string name;
    int64_t price[2] { 0, 0 };  // free account, premium account
    std::vector<std::string> rewards;
  };
  // The `paket` of the game-data entry, or a refusal naming what does not stand (no `paket` at all among them).
  static Typed<Package> readPackage(const platform::Value& entry);
  static std::string confirmText(const Package& package, int64_t price);

  RamadhanPackage(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~RamadhanPackage() override;

  const std::optional<Package>& package() const { return m_package; }
  bool bought() const { return m_bought; }
  bool buying() const { return m_buying; }
  const SkillPreviewPane* preview() const { return m_preview.get(); }

 private:
  RamadhanPackage(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie,
                  const Typed<Package>& read);
  void onData(const Reply& reply);
  void setUp();
  void confirmBuy();
  void buy();
  void onBought();
  void teardown() override;

  std::optional<Package> m_package;
  std::unique_ptr<SkillPreviewPane> m_preview;
  int64_t m_confirmedPrice { 0 };
  bool m_ready { false }, m_bought { false }, m_buying { false };
};

}  // namespace dw
