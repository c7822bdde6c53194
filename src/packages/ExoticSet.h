#pragma once
// The exotic set screens: a costume set bought whole for tokens. Ten external screens (swfpanels/<name>, parts under
// panelMC.panelMC) share this one implementation and differ only in their name and package key (MEMBERS); the
// generic screen "ExoticSet" takes its key from ExoticSet::nextKey when it is built and empties it. Every set comes
// in one reply of "ExoticPackage.get", keyed by package key; the screen shows the entry under its own key: the
// name, the token price and up to six item icons ("icon_0" to "icon_5"), with the player's tokens and gold. Buying
// asks for confirmation, sends "ExoticPackage.buy" with the key, adds the reply's rewards to the record, shows them
// (theme "anniversary") and takes the price off the token balance. The get-more buttons open the top-up screen.
// Art: fixtures/art/Packages.cpp.
//
// What a caller may rely on:
// - The close button does nothing until the data reply (or its fault) has come; then it always closes.
// - A reply without the screen's entry says "This package is not configured yet." and leaves only the close button
//   working; an entry whose figures do not stand is refused the same way, with the reason.
// - One purchase is sent at a time; a refused or failed purchase leaves the balance and the HUD as they were.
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

class ExoticSet : public Screen {
 public:
  static constexpr std::string_view NAME = "ExoticSet";
  static constexpr std::string_view GET = "ExoticPackage.get";
  static constexpr std::string_view BUY = "ExoticPackage.buy";
  static constexpr std::string_view NOT_CONFIGURED = "This package is not configured yet.";
  static constexpr std::string_view LOAD_FAILED = "The package could not be loaded. Please try again.";
  static constexpr std::string_view BUY_FAILED = "The purchase could not be completed. Nothing was paid.";
  static constexpr std::string_view THEME = "anniversary";
  static constexpr int SLOTS = 6;

  struct Member {
    std::string_view name, key;
  };
  // The named set screens, in the order of the package menu (five a page).
  static constexpr Member MEMBERS[] = {
    { "SpiritOfOrientSet", "spiritoforient" },
    { "NecromancerSet", "necromancer" },
    { "TearsOfKingdomSet", "tearsofkingdom" },
    { "AncientRuinsSet", "ancientruins" },
    { "MechbuserSet", "mechbuser" },
    { "FireBeastSet", "firebeast" },
    { "NightingaleSet", "nightingale" },
    { "MonolithSet", "monolith" },
    { "HanyaoniSet", "hanyaoni" },
    { "DesertDwellerSet", "desertdweller" },
  };

  // The package key of the next generic screen; each generic screen built takes it and leaves it empty.
  static inline std::string nextKey;

  // A package entry: its name, token price and contents.
  struct Entry {
    std::string name;
    int64_t price { 0 };
    std::vector<std::string> items;
  };
  // The entry under the key of a "ExoticPackage.get" reply of status 1: nothing when the key has no entry (the
  // refusal empty), a refusal when the entry's figures do not stand.
  static Typed<std::optional<Entry>> readEntry(const platform::Value& reply, std::string_view key);
  // The confirmation's text.
  static std::string confirmText(const Entry& entry);

  // The generic screen.
  ExoticSet(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  // A named member.
  ExoticSet(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member);
  ~ExoticSet() override;

  const std::string& packageKey() const { return m_key; }
  const std::optional<Entry>& entry() const { return m_entry; }
  bool buying() const { return m_buying; }

 private:
  ExoticSet(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, std::string_view name,
            std::string key);
  void onData(const Reply& reply);
  void showSet();
  void showBalances();
  void confirmBuy();
  void buy();
  void onBought(const Reply& reply);
  void teardown() override;

  std::string m_key;
  std::optional<Entry> m_entry;
  bool m_buying { false };
};

}  // namespace dw
