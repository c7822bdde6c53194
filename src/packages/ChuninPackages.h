#pragma once
// The Chunin and Ancestor packages, the external screen "ChuninPackages" (swfpanels/ChuninPackages, parts under
// panelMC), opened by the HUD's btn_ChuninPackages: two token packages whose contents and prices come from
// "PackageEvent.getChuninPackagesData" (chunin_package and ancestor_package, each with its `items` and `cost`). The
// Chunin package shows three item icons, the Ancestor package four, its ids in the character's gender ("%s"). Each
// is bought after a confirmation ("PackageEvent.buyChuninPackage", "PackageEvent.buyAncestorPackage"): the items go
// into the record and the reward popup, the cost comes off the tokens, the HUD is redrawn; a refusal is a toast and
// changes nothing. Art: fixtures/art/Packages.cpp.
//
// What a caller may rely on:
// - The close button works from the start; the buy buttons only once a data reply of status 1 has been read.
// - One purchase is sent at a time; either package may be bought again once its reply has come.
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

class ChuninPackages : public Screen {
 public:
  static constexpr std::string_view NAME = "ChuninPackages";
  static constexpr std::string_view GET = "PackageEvent.getChuninPackagesData";
  static constexpr std::string_view BUY_CHUNIN = "PackageEvent.buyChuninPackage";
  static constexpr std::string_view BUY_ANCESTOR = "PackageEvent.buyAncestorPackage";
  static constexpr std::string_view BUY_FAILED = "The purchase could not be completed. Nothing was paid.";
  static constexpr std::string_view LOAD_FAILED = "The packages could not be loaded. Please try again.";
  static constexpr int CHUNIN_SLOTS = 3, ANCESTOR_SLOTS = 4;

  struct Package {
    std::vector<std::string> items;
    int64_t cost { 0 };
  };
  struct Packages {
    Package chunin, ancestor;  // the Ancestor items in the character's gender
  };
  // The two packages of a data reply of status 1, the Ancestor ids with their first "%s" as the gender digit.
  static Typed<Packages> read(const platform::Value& reply, int gender);

  ChuninPackages(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ChuninPackages() override;

  const std::optional<Packages>& packages() const { return m_packages; }
  bool buying() const { return m_buying; }

 private:
  enum class Kind { Chunin, Ancestor };
  void onData(const Reply& reply);
  void confirmBuy(Kind kind);
  void buy(Kind kind);
  void onBought(Kind kind);
  const Package& package(Kind kind) const;
  void teardown() override;

  std::optional<Packages> m_packages;
  bool m_buying { false };
};

}  // namespace dw
