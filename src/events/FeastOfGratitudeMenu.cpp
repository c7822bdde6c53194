#include "events/FeastOfGratitudeMenu.h"

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/SkillLibrary.h"
#include "amf/Reply.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(FeastOfGratitudeMenu::NAME, FeastOfGratitudeMenu);

namespace {

using eventparts::NONE;
using eventparts::PRIZE;

bossevent::BossPicker::Row pickerRow() {
  return { .service = std::string(FeastOfGratitudeMenu::SERVICE),
           .look = bossevent::BossPicker::Look::Cards,
           .bosses = FeastOfGratitudeMenu::BOSSES,
           .drops = FeastOfGratitudeMenu::BOSS_ICONS,
           .page = "bossDetailMc",
           .cardButton = "btn_openDetail",
           .figures = "rewardMC" };
}

const PartsTable PARTS =
    PartsTable { { "menuMC", Screen::Holder } }
        .add({ { "btn_close" },
               { "btn_rewardList" },
               { "btn_milestone" },
               { "btn_battle" },
               { "btn_package" },
               { "btn_materialmarket" } },
             "menuMC")
        .add({ { "bossDetailMc", Screen::Holder }, { "bossDetailMc.btn_milestone" } })
        .add(bossevent::BossPicker::parts(pickerRow()), "bossDetailMc")
        .add({ { "energyMC", Screen::Holder }, { "energyMC.heartBtn" }, { "tokenTxt", Screen::Text } },
             "bossDetailMc.content")
        .rows("bossDetailMc.content.energyMC.heart_", FeastOfGratitudeMenu::HEARTS, NONE, Screen::Object)
        .add({ { "milestoneMC", Screen::Holder } })
        .add(bossevent::MilestoneTrack::parts(FeastOfGratitudeMenu::MILESTONES, "lock"), "milestoneMC")
        .add({ { "packageMC", Screen::Holder }, { "packageMC.btn_close" }, { "packageMC.tokenTxt", Screen::Text } })
        .rows("packageMC.iconMC_", FeastOfGratitudeMenu::PACKAGE_ICONS, PRIZE)
        .add({ { "freeMC.btn_buy" },
               { "freeMC.txt_price", Screen::Text },
               { "emblemMC.btn_emblem" },
               { "emblemMC.btn_buy" },
               { "emblemMC.txt_price", Screen::Text } },
             "packageMC.priceMC")
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add(eventparts::SKILL_PREVIEW)
        .add({ { "previewMC.txt_name", Screen::Text } });
DW_REGISTER_PARTS_UNDER(FeastOfGratitudeMenu::NAME, "panelMC", PARTS);

constexpr std::string_view FEAST_OVERLAYS[] = { "milestoneMC",  "rewardListMC",         "packageMC",
                                                "bossDetailMc", "bossDetailMc.content", "previewMC" };
constexpr std::string_view FEAST_PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };

bool feastSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

constexpr std::string_view FEAST_TOKENS[] = { "bossDetailMc.content.tokenTxt" };

}  // namespace

namespace {

const bossevent::BossEventMenu::Row ROW = {
  .name = FeastOfGratitudeMenu::NAME,
  .service = FeastOfGratitudeMenu::SERVICE,
  .record = FeastOfGratitudeMenu::RECORD,
  .pages = FEAST_OVERLAYS,
  .hearts = "bossDetailMc.content.energyMC",
  .heartCount = FeastOfGratitudeMenu::HEARTS,
  .tokens = FEAST_TOKENS,
  .escape = bossevent::BossEventMenu::Row::Escape::None,
  .endsOffStage = true,
};

}  // namespace

FeastOfGratitudeMenu::FeastOfGratitudeMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, ROW, PARTS) {
  using bossevent::recordText;
  using bossevent::recordTexts;
  using bossevent::recordWhole;
  m_picker = std::make_unique<bossevent::BossPicker>(
      *this, pickerRow(), [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", false); },
      [this] {
        writeTokens();
        drawHearts();
      });
  m_track = std::make_unique<bossevent::MilestoneTrack>(
      *this,
      bossevent::MilestoneTrack::Row {
          .service = std::string(SERVICE),
          .theme = std::string(THEME),
          .lock = "lock",
          .battles = [](int64_t n) { return "You've Battles " + std::to_string(n) + " times !"; } },
      [this](const std::string& slot, const std::string& id, const std::string& amount) {
        drawSlot(slot, id, amount, true);
      });
  m_picker->setBosses(bossevent::bossRows(record()));
  m_track->setTiers(bossevent::milestoneRows(record()));
  const Value& paket = platform::at(record(), "paket");
  m_package.name = recordText(paket, "name");
  if (const Value& price = platform::at(paket, "price"); price.is_array() && price.size() >= 2)
    m_package.price = { recordWhole(price[0]), recordWhole(price[1]) };
  for (const std::string& id : recordTexts(platform::at(paket, "rewards")))
    m_package.rewards.push_back(bossevent::gendered(id));
  hidePages();
  part("previewMC.skillMc")->setScaleX(1.5);
  part("previewMC.skillMc")->setScaleY(1.5);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>("previewMC"),
                                                      "btn_close", "btn_replay", true);
  open();
}

FeastOfGratitudeMenu::~FeastOfGratitudeMenu() = default;

std::string FeastOfGratitudeMenu::purchaseText(const Package& package, int64_t price) {
  return "Confirm buying " + package.name + " for " + std::to_string(price) + " tokens?";
}

void FeastOfGratitudeMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                                    bool ownership) {
  drawSkillSlot(path, id, amount, ownership, [this](const std::string& shown) { preview(shown); });
}

// --- the state and the hub -------------------------------------------------------------------------------------

bool FeastOfGratitudeMenu::readable(const Reply&) const {
  return m_picker->bosses().size() >= BOSSES && m_track->tiers().size() >= MILESTONES;
}

void FeastOfGratitudeMenu::opened(const Reply&) {
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_milestone", [this] { m_track->open(); });
  wire("menuMC.btn_battle", [this] { m_picker->open(); });
  wire("menuMC.btn_package", [this] { fetchPackage(); });
  wire("menuMC.btn_materialmarket", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  // The track is reached from the boss list too.
  wire("bossDetailMc.btn_milestone", [this] { m_track->open(); });
  wire("bossDetailMc.content.energyMC.heartBtn", [this] { energyPage().ask(); });
}

// --- the event package -----------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::fetchPackage() {
  // Any reply opens the package; a refused one draws it as not bought.
  call(std::string(SERVICE) + ".getPackage", Value::array(),
       [this](const Reply& reply) { openPackage(reply.flag("bought")); },
       { .cover = false, .refused = [this](const Reply&) { openPackage(false); } });
}

void FeastOfGratitudeMenu::openPackage(bool bought) {
  m_bought = bought;
  openPage("packageMC");
  wire("packageMC.btn_close", [this] { closePage("packageMC"); });
  part<TextField>("packageMC.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  for (int i = 0; i < PACKAGE_ICONS; ++i) {
    const std::string slot = "packageMC.iconMC_" + std::to_string(i);
    if (static_cast<size_t>(i) < m_package.rewards.size())
      drawSlot(slot, m_package.rewards[static_cast<size_t>(i)], "", true);
    else
      part(slot)->setVisible(false);
  }
  const std::string price = "packageMC.priceMC.";
  const bool premium = Character::account_type >= 1;
  part(price + "freeMC.btn_buy")->setVisible(!premium && !bought);
  part(price + "emblemMC.btn_emblem")->setVisible(!premium);
  part(price + "emblemMC.btn_buy")->setVisible(premium && !bought);
  part<TextField>(price + "freeMC.txt_price")->setText(std::to_string(m_package.price[0]));
  part<TextField>(price + "emblemMC.txt_price")->setText(std::to_string(m_package.price[1]));
  wire(price + "emblemMC.btn_emblem", [this] { shell().loadPanel("Panels.Recharge"); });
  wire(price + "freeMC.btn_buy", [this] { confirmPurchase(); });
  wire(price + "emblemMC.btn_buy", [this] { confirmPurchase(); });
}

void FeastOfGratitudeMenu::confirmPurchase() {
  if (m_bought || m_buying) return;
  const int64_t price = m_package.price[Character::priceIndex() == 0 ? 0 : 1];
  // The menu's own question: Escape closes it first, and it goes with the menu.
  confirm(purchaseText(m_package, price), [this, price] { buy(price); });
}

void FeastOfGratitudeMenu::buy(int64_t price) {
  if (m_buying) return;
  m_buying = true;
  call(
      std::string(SERVICE) + ".buyPackage", Value::array(),
      [this, price](const Reply&) {
        // The contents as the character gets them: "%s" already replaced by the gender.
        Value rewards = Value::array();
        for (const std::string& id : m_package.rewards) rewards.push_back(id);
        shell().giveReward(1, rewards, THEME);
        Character::addRewards(rewards);
        Character::account_tokens = Character::account_tokens.get() - price;
        fetchPackage();
        bossevent::refreshHud(shell());
      },
      bossevent::toldShort(shell(), { .first = [this] { m_buying = false; } }));
}

// --- the reward preview list and the skill preview -------------------------------------------------------------

void FeastOfGratitudeMenu::openRewardList() {
  openPage("rewardListMC");
  wire("rewardListMC.btn_close", [this] {
    closePage("rewardListMC");
    bossevent::emptyPreviewList(part("rewardListMC"));
  });
  wire("rewardListMC.btn_mm", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const Value& lists = platform::at(record(), "rewards_preview");
  bossevent::drawPreviewList(shell(), events(), part("rewardListMC"), lists,
                             [this](const std::string& id) { preview(id); });
  // Only skills are previewed here.
  for (int r = 0; r < bossevent::LIST_ROWS; ++r) {
    const auto ids = bossevent::recordTexts(platform::at(lists, FEAST_PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < bossevent::LIST_SLOTS; ++k) {
      const bool skill = static_cast<size_t>(k) < ids.size() && feastSkill(ids[static_cast<size_t>(k)]);
      part("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k) + ".btn_preview")
          ->setVisible(skill);
    }
  }
}

void FeastOfGratitudeMenu::preview(const std::string& id) {
  if (!feastSkill(id) || !m_skillPreview) return;
  std::string name;
  if (auto row = SkillLibrary::getSkillInfo(id)) name = row->skill_name.present() ? row->skill_name.toString() : "";
  part<TextField>("previewMC.txt_name")->setText(name);
  part("previewMC")->setVisible(true);
  // From the package, the figure wears it: its weapon, back item, set and hair, with the character's own face and
  // colours; anywhere else the character's own outfit.
  m_outfit.reset();
  if (part("packageMC")->visible() && m_package.rewards.size() >= 4) {
    const auto& r = m_package.rewards;
    m_outfit = PreviewManager::Outfit { r[3],
                                        r[2],
                                        r[1],
                                        r[0],
                                        Character::character_face,
                                        Character::character_color_hair,
                                        Character::character_color_skin };
  }
  m_skillPreview->play(id, m_outfit);
}

// --- closing ---------------------------------------------------------------------------------------------------

void FeastOfGratitudeMenu::closing() {
  // A skill movie still on its way then finds nothing to show, and its loading overlay goes with it.
  if (m_skillPreview) m_skillPreview->close();
  m_skillPreview.reset();
  m_package = {};
}

}  // namespace dw
