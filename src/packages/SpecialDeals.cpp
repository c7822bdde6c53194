#include "packages/SpecialDeals.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "components/RewardScrollPane.h"
#include "platform/display/TextField.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/Confirmation.h"
#include "shell/ExternalClasses.h"
#include "shell/RewardReplies.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(SpecialDeals::NAME, SpecialDeals);

namespace {

// clang-format off
#define DW_CARD(N) \
  { "panelMC.item_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".nameTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".endTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".buyBtn", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".scrollPaneHolder", Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.closeBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.btnNextPage", Screen::Object, Screen::REQUIRED },
  { "panelMC.btnPrevPage", Screen::Object, Screen::REQUIRED },
  { "panelMC.pageTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.tokenMc.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.tokenMc.plusTokens", Screen::Object, Screen::REQUIRED },
  DW_CARD(0), DW_CARD(1), DW_CARD(2), DW_CARD(3),
};
#undef DW_CARD
// clang-format on
DW_REGISTER_PARTS(SpecialDeals::NAME, PARTS);

// A price the token balance, held in 32 bits, can pay.
constexpr Range PRICE { "price", 0, 2147483647 };
constexpr size_t MOST_DEALS = 1000, MOST_ITEMS = 100;
constexpr std::string_view UNKNOWN = "Unknown Error";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string card(int c) { return "item_" + std::to_string(c); }
std::string failure(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(UNKNOWN);
}

}  // namespace

Typed<std::vector<SpecialDeals::Deal>> SpecialDeals::readDeals(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    std::vector<Deal> out;
    for (const Value& raw : f.list("deals", MOST_DEALS)) {
      if (!raw.is_object()) {
        f.refuse("a deal is no record");
        break;
      }
      Figures in = f.in(raw);
      Deal deal;
      deal.id = platform::at(raw, "id");
      if (!deal.id.is_string() && !deal.id.is_number()) f.refuse("a deal has no id");
      deal.name = shown(platform::at(raw, "name"));
      deal.end = shown(platform::at(raw, "end"));
      deal.price = in.get("price", PRICE);
      for (const Value& item : in.list("items", MOST_ITEMS)) {
        if (!item.is_string()) {
          f.refuse("an item of a deal is no id");
          break;
        }
        deal.items.push_back(item.get<std::string>());
      }
      out.push_back(std::move(deal));
    }
    return out;
  });
}

std::string SpecialDeals::confirmText(const Deal& deal) {
  return "Are you sure that you want to buy " + deal.name + " for " + std::to_string(deal.price) + " tokens?";
}

// --- opening ----------------------------------------------------------------------------------------------------

SpecialDeals::SpecialDeals(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  overlay(true);
  shell.amf_manager->service(std::string(GET), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onDeals(reply); }), false,
                             guard([this](const Value&) { fail(LOAD_FAILED); }));
}

SpecialDeals::~SpecialDeals() = default;

const RewardScrollPane* SpecialDeals::pane(int c) const {
  return c >= 0 && static_cast<size_t>(c) < m_panes.size() ? m_panes[static_cast<size_t>(c)].get() : nullptr;
}

void SpecialDeals::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void SpecialDeals::onDeals(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return fail(failure(r));
  const auto read = readDeals(reply);
  if (!read) return fail(read.refusal());
  m_deals = *read;
  build();
}

void SpecialDeals::fail(std::string_view message) {
  overlay(false);
  shell().showMessage(message);
  destroy();
}

void SpecialDeals::build() {
  m_built = true;
  shell().handleVillageHUDVisibility(false);
  for (int c = 0; c < CARDS; ++c) {
    m_panes.push_back(std::make_unique<RewardScrollPane>(*this, [weak = std::weak_ptr<DisplayObjectContainer>(art())] {
      auto root = weak.lock();
      return root ? std::dynamic_pointer_cast<DisplayObjectContainer>(externalclasses::make(*root, "IconReward"))
                  : nullptr;
    }));
    part<DisplayObjectContainer>(p(card(c) + ".scrollPaneHolder"))->addChild(m_panes.back()->getRewardPane());
  }
  m_page = 1;
  m_pages = std::max(1, static_cast<int>((m_deals.size() + CARDS - 1) / CARDS));
  showTokens();
  wire(p("closeBtn"), [this] { destroy(); });
  wire(p("btnNextPage"), [this] { turn(1); });
  wire(p("btnPrevPage"), [this] { turn(-1); });
  wire(p("tokenMc.plusTokens"), [this] { shell().loadPanel("Panels.Recharge"); });
  drawPage();
}

void SpecialDeals::drawPage() {
  for (int c = 0; c < CARDS; ++c) {
    const size_t index = static_cast<size_t>((m_page - 1) * CARDS + c);
    part(p(card(c)))->setVisible(false);
    if (index >= m_deals.size()) continue;
    const Deal& deal = m_deals[index];
    part(p(card(c)))->setVisible(true);
    part<TextField>(p(card(c) + ".nameTxt"))->setText(deal.name);
    part<TextField>(p(card(c) + ".endTxt"))->setText(deal.end);
    // The card's button buys the deal the card shows at the time of the click.
    wireButton(
        part(p(card(c) + ".buyBtn")), [this, c] { confirm(static_cast<size_t>((m_page - 1) * CARDS + c)); },
        std::to_string(deal.price));
    RewardScrollPane::Settings settings;
    settings.rewards = deal.items;
    settings.item_per_line = 2;
    settings.width = 365;
    settings.x = 125;
    settings.y = 140;
    settings.scroll_direction = "horizontal";
    settings.scroll_visible = false;
    m_panes[static_cast<size_t>(c)]->updateRewardPane(settings);
  }
  part<TextField>(p("pageTxt"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void SpecialDeals::turn(int by) {
  const int page = m_page + by;
  if (page < 1 || page > m_pages) return;
  m_page = page;
  drawPage();
}

void SpecialDeals::showTokens() {
  part<TextField>(p("tokenMc.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
}

// --- buying -----------------------------------------------------------------------------------------------------

void SpecialDeals::confirm(size_t deal) {
  if (deal >= m_deals.size()) return;
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(confirmText(m_deals[deal]));
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this, deal] { buy(deal); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void SpecialDeals::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void SpecialDeals::buy(size_t deal) {
  closeConfirmation();
  m_buying = true;
  shell().amf_manager->service(
      std::string(BUY), Value::array({ Character::char_id, Character::sessionkey, m_deals[deal].id }),
      guard([this, deal](const Value& reply) { onBought(deal, reply); }), false, guard([this](const Value&) {
        m_buying = false;
        shell().showMessage(BUY_FAILED);
      }));
}

void SpecialDeals::onBought(size_t deal, const Value& reply) {
  m_buying = false;
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(failure(r));
  const auto rewards = rewards::readRewards(reply);
  if (!rewards) return shell().showMessage(rewards.refusal());
  shell().showMessage(BOUGHT);
  Character::addRewards(*rewards);
  shell().giveReward(1, *rewards, THEME);
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_deals[deal].price);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  showTokens();
}

// --- closing ----------------------------------------------------------------------------------------------------

void SpecialDeals::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  overlay(false);
  closeConfirmation();
  if (m_built) m.handleVillageHUDVisibility(true);
  for (const auto& pane : m_panes) pane->destroy();
  m_panes.clear();
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  // The emptied movie leaves the host too.
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_deals.clear();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
