/*
 * Shows the followed Kage's two skills and runs the purchase of the advanced one. The constructor
 * prepares the movie and requests the state; draw() then lays out the panel from m_state and runs
 * again with the new state after a purchase. Buying goes from askBuy() through the confirmation to
 * buy() and onBought(), which books the reward before it replaces the state. missions() leads back
 * to the menu and sets the menu's static flag on the way.
 */
#include "events/KageSkillPackage.h"

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "amf/ReplyBalance.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "events/KageMenu.h"
#include "platform/display/MovieClip.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using kage::child;

DW_REGISTER_FEATURE(KageSkillPackage::NAME, KageSkillPackage);

namespace {

constexpr Screen::Part ART_PARTS[] = {
  { "panel", Screen::Clip },
  { "panel.panel", Screen::Holder },
  { "panel.panel.skill1.buyBtn_free.buyBtn_1", Screen::Holder },
  { "panel.panel.skill1.buyBtn_emb.buyBtn_1", Screen::Holder },
  { "panel.panel.skill_info_1.skillName", Screen::Text },
  { "panel.panel.MaterialsMarket", Screen::Holder },
  { "panel.panel.needItem4", Screen::Holder },
};
DW_REGISTER_PARTS(KageSkillPackage::NAME, ART_PARTS);

std::shared_ptr<MovieClip> clipOf(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<MovieClip>(object);
}

}  // namespace

// Cuts the id at the colon, fills in the gender, then picks the catalogue by the text before the
// first underscore. With gender 1, set_5_%s:2 becomes set_5_1, whose kind, set, goes to the item
// catalogue. A name that is absent, empty or the word null falls back to the cut id.
std::string KageSkillPackage::nameOf(std::string_view rewardId) {
  std::string id(rewardId.substr(0, rewardId.find(':')));
  if (const size_t at = id.find("%s"); at != std::string::npos)
    id.replace(at, 2, platform::toString(Value(Character::character_gender)));
  const std::string kind = id.substr(0, id.find('_'));
  std::string name;
  if (kind == "skill" || kind == "sen") {
    if (auto row = SkillLibrary::getSkillInfo(id)) name = row->skill_name.present() ? row->skill_name.toString() : "";
  } else if (kind == "pet") {
    if (auto row = PetInfo::getPetStats(id)) name = row->pet_name.present() ? row->pet_name.toString() : "";
  } else if (auto row = Library::getItemInfo(id)) {
    name = row->item_name.present() ? row->item_name.toString() : "";
  }
  return name.empty() || name == "null" ? id : name;
}

// Only price_index 1 selects the second price; another value takes the first. With prices 400 and
// 200, index 1 and 10 essences, the text asks for 200 tokens and 10 of each Kage Essence; with 0
// essences it names the tokens alone.
std::string KageSkillPackage::question(const kage::State& state, std::string_view advancedName) {
  const kage::Kage* k = state.followed();
  const kage::Shop shop = k ? k->shop : kage::Shop {};
  const size_t index = state.price_index == 1 ? 1 : 0;
  std::string text = "Buy " + std::string(advancedName) + " for " + std::to_string(shop.price[index]) + " tokens";
  if (shop.essences > 0) text += " and " + std::to_string(shop.essences) + " of each Kage Essence";
  return text + "?";
}

KageSkillPackage::KageSkillPackage(main& host, const std::shared_ptr<DisplayObject>& movie)
    : KageScreen(host, NAME, movie) {
  if (auto root = clipOf(m_root)) root->stop();
  show(child(m_root, "FatherDays2017_icon"), false);
  m_outer = child(m_root, "panel");
  // The inner panel is fetched after the outer clip stands on REST, the frame that holds it.
  if (auto outer = clipOf(m_outer)) outer->gotoAndStop(REST);
  m_panel = child(m_outer, "panel");
  if (m_panel) {
    kage::rewind(*m_panel);
    for (const char* name : { "popupMessageMc", "buyreset", "gold_tooltip" }) show(child(m_panel, name), false);
    static constexpr std::string_view EXCLUDED[] = { "popupMessageMc" };
    if (auto* panel = dynamic_cast<DisplayObjectContainer*>(m_panel.get()))
      kage::fit(*m_root, *m_outer, *panel, EXCLUDED, 99, kage::BACKDROP);
  }
  getData();
}

// What cannot show the package closes the screen.
void KageSkillPackage::getData() {
  getFollowedState([this] { draw(); }, [this] { close(); });
}

void KageSkillPackage::draw() {
  if (!m_state || !m_panel) return;
  const kage::State& s = *m_state;
  const kage::Kage* k = s.followed();
  const kage::Shop shop = k ? k->shop : kage::Shop {};
  for (int i = 0; i < kage::KAGES; ++i) show(child(m_panel, LAYERS[i]), i == s.kage);
  text(m_panel, "titleTxt", kage::TITLE);
  // The count in the state wins; the local account balance fills in when the state has none.
  text(m_panel, "tokenTxt", std::to_string(s.tokens.value_or(Character::account_tokens.get())));
  // Index 0 is the base skill and 1 the advanced one, matching skill_info_0 and skill_info_1. The
  // pointers refer to the local shop, which lives until draw() returns.
  const std::string* ids[] = { &shop.base, &shop.advanced };
  for (int i = 0; i < 2; ++i) {
    auto info = child(m_panel, "skill_info_" + std::to_string(i));
    show(info, !ids[i]->empty());
    if (ids[i]->empty() || !info) continue;
    icon(child(info, "IconMC"), *ids[i]);
    text(info, "skillName", nameOf(*ids[i]));
  }
  show(child(m_panel, "tick0"), false);
  show(child(m_panel, "tick1"), s.owns_advanced);
  auto box = child(m_panel, "skill1");
  // The purchase box disappears once the advanced skill is owned, or when the shop has none.
  const bool boxShown = !s.owns_advanced && !shop.advanced.empty();
  show(box, boxShown);
  text(box, "price", std::to_string(shop.price[0]));
  text(box, "price_2", std::to_string(shop.price[1]));
  text(box, "free1", "Free User");
  text(box, "emb1", "Emblem User");
  const bool open = s.owns_base || shop.base.empty();
  // Only the button that matches price_index is enabled: index 0 leaves buyBtn_emb disabled, index
  // 1 buyBtn_free. While a base skill exists and is not owned, both are disabled.
  for (auto [name, index] : { std::pair { "buyBtn_free", 0 }, std::pair { "buyBtn_emb", 1 } }) {
    auto buyButton = child(box, name);
    kage::button(
        shell(), events(), buyButton, [this] { askBuy(); }, open && s.price_index == index);
    text(child(buyButton, "buyBtn_1"), "txt", "Buy");
  }
  auto emblem = child(box, "getEmblemBtn");
  show(emblem, s.price_index == 0);
  kage::button(
      shell(), events(), emblem, [this] { topUp(); }, true, "Get Emblem");
  auto discount = child(m_panel, "discount");
  show(discount, s.price_index == 0);
  text(discount, "emblemTxt_0", "Emblem User\nprivilege");
  text(discount, "emblemTxt_1", "");
  kage::button(
      shell(), events(), child(discount, "emblemBtn"), [this] { topUp(); }, true);
  // Essences are asked for only while the box is up, so aand and the needItem row vanish with it;
  // the haveItem row stays.
  const bool both = shop.essences > 0 && boxShown;
  show(child(m_panel, "aand"), both);
  for (int e = 0; e < kage::ESSENCES; ++e) {
    const std::string& id = s.essences[static_cast<size_t>(e)];
    auto have = child(m_panel, "haveItem" + std::to_string(e));
    auto need = child(m_panel, "needItem" + std::to_string(e));
    show(have, !id.empty());
    show(need, !id.empty() && both);
    if (id.empty()) continue;
    icon(child(have, "holder"), id);
    text(have, "txt", std::to_string(s.owned[static_cast<size_t>(e)]));
    icon(child(need, "holder"), id);
    text(need, "txt", std::to_string(shop.essences));
  }
  kage::button(
      shell(), events(), child(m_panel, "MaterialsMarket"), [this] { missions(); }, true, "Kage Missions");
  kage::button(
      shell(), events(), child(m_panel, "getMoreBtn"), [this] { topUp(); }, true);
  kage::button(
      shell(), events(), child(m_panel, "btnClose"), [this] { close(); }, true);
}

void KageSkillPackage::askBuy() {
  if (!m_state) return;
  // The name is read back from the drawn field, so the question uses the words on screen. Without
  // that field the name is empty.
  auto field = std::dynamic_pointer_cast<TextField>(child(child(m_panel, "skill_info_1"), "skillName"));
  confirm(question(*m_state, field ? field->text() : std::string()), [this] { buy(); });
}

void KageSkillPackage::buy() {
  // The call carries no price or price index; the amount in the question is not part of the
  // request.
  send("buyAdvanced", Value::array(), [this](const Reply& reply) { onBought(reply); });
}

void KageSkillPackage::onBought(const Reply& reply) {
  auto got = kage::readState(reply.raw());
  if (!got) return shell().showMessage(got.refusal());
  if (const std::string refused = Character::addRewards(got->reward); !refused.empty())
    return shell().showMessage(refused);
  // Takes the old and the new state, so it must come before m_state is replaced. The HUD refresh
  // follows once the token balance is written too.
  kage::syncEssences(*m_state, *got);
  if (got->tokens) Character::account_tokens = static_cast<int32_t>(*got->tokens);
  bossevent::refreshHud(shell());
  shell().giveReward(1, got->reward, "independence");
  m_state = *got;
  draw();
}

void KageSkillPackage::topUp() { shell().loadPanel("Panels.Recharge"); }

void KageSkillPackage::missions() {
  main& host = shell();
  destroy();
  // Set before the menu loads, because its onData() reads the flag when the state arrives. Without
  // it the menu would find a complete path and hand straight back to this screen.
  KageMenu::stayOnTree = true;
  host.loadExternalSwfPanel("KageMenu", "KageMenu");
}

void KageSkillPackage::close() { destroy(); }

void KageSkillPackage::teardown() { release(); }

}  // namespace dw
