/*
 * Five shops differ only in what their constructors do: hide the tabs they do not offer, then call
 * initShopData with a shop key and, for some, a page size. Loading, drawing and buying are left to
 * BaseShop. Hiding comes before initShopData in all five.
 */
#include "shops/Shop.h"

#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Shop::NAME, Shop);
DW_REGISTER_SCREEN(ClanShop::NAME, ClanShop);
DW_REGISTER_SCREEN(CrewShop::NAME, CrewShop);
DW_REGISTER_SCREEN(PvpShop::NAME, PvpShop);
DW_REGISTER_SCREEN(CooperativeShop::NAME, CooperativeShop);

namespace {
// All five share one list of parts, so a part added in BaseShop::parts() applies to them all.
DW_REGISTER_PARTS(Shop::NAME, BaseShop::parts());
DW_REGISTER_PARTS(ClanShop::NAME, BaseShop::parts());
DW_REGISTER_PARTS(CrewShop::NAME, BaseShop::parts());
DW_REGISTER_PARTS(PvpShop::NAME, BaseShop::parts());
DW_REGISTER_PARTS(CooperativeShop::NAME, BaseShop::parts());
}  // namespace

Shop::Shop(main& shell, const platform::Value&) : BaseShop(shell, NAME) {
  hideClips();
  initShopData("normal");
}

void Shop::hideClips() {
  for (std::string_view tab : { "mcSkill", "mcHairstyle", "mcSet" }) hideTab(tab);
  // Runs after the loop, once the full set of hidden tabs is known.
  packTabs();
}

ClanShop::ClanShop(main& shell, const platform::Value&) : BaseShop(shell, NAME) {
  hideClips();
  initShopData("clan");
  // The clan forge opens above the shop, which stays open.
  if (auto forge = art() ? art()->getChildByName("btn_ClanItemUpgrade") : nullptr)
    wire(forge, [this] { this->shell().loadPanel("Panels.ClanItemUpgrade"); });
}

void ClanShop::hideClips() {
  for (std::string_view tab : { "mcSkill", "mcSet", "mcHairstyle", "mcAccessory" }) hideTab(tab);
}

CrewShop::CrewShop(main& shell, const platform::Value&) : BaseShop(shell, NAME) {
  hideClips();
  // The tile count is passed where it differs; the shops that leave it out take the default of
  // initShopData.
  initShopData("crew", 10);
}

void CrewShop::hideClips() { hideTab("mcSkill"); }

PvpShop::PvpShop(main& shell, const platform::Value&) : BaseShop(shell, NAME) {
  hideClips();
  initShopData("pvp");
}

void PvpShop::hideClips() { hideTab("mcItems"); }

CooperativeShop::CooperativeShop(main& shell, const platform::Value&) : BaseShop(shell, NAME) {
  hideClips();
  initShopData("coop", 10);
}

void CooperativeShop::hideClips() { hideTab("mcSkill"); }

}  // namespace dw
