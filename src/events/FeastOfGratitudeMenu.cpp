/*
 * Assembles the thanksgiving boss menu from shared pages: a boss picker, a milestone track and a
 * package offer, which the constructor builds before it calls open(). readable() judges the picker
 * and the track against the expected counts, and opened() wires the hub and the boss detail to the
 * pages. The same row and look values feed both the parts table and the pages, so the declared
 * names and the used ones agree. The reward list and the skill preview are handled here, and the
 * preview can dress its figure in the package.
 */
#include "events/FeastOfGratitudeMenu.h"

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

using eventparts::NONE;
using eventparts::PRIZE;

// Unnamed cards, each opening its detail by its own button, the gold, experience and drops in the detail's rewardMC.
bossevent::BossPicker::Row pickerRow() {
  // Called once for the parts table and again for the picker itself, so the names the two use
  // cannot drift apart.
  return bossevent::BossEventMenu::cardPicker<FeastOfGratitudeMenu>(
      { .cardButton = "btn_openDetail", .figures = "rewardMC" });
}

// Shared by the parts table and the offer built in the constructor; a change of layout or icon
// count here reaches both.
constexpr bossevent::PackageOffer::Look PACKAGE_LOOK { .prices = bossevent::PackageOffer::Look::Prices::Columns,
                                                       .icons = FeastOfGratitudeMenu::PACKAGE_ICONS,
                                                       .tokenText = true };

// A second argument to add() is the prefix its names go under: energyMC.heartBtn with
// bossDetailMc.content is the part that opened() wires as bossDetailMc.content.energyMC.heartBtn.
// The "lock" given to the milestone parts must be the same name the track gets in the constructor.
const PartsTable PARTS =
    eventparts::hub({ { "btn_package" }, { "btn_materialmarket" } })
        .add({ { "bossDetailMc", Screen::Holder }, { "bossDetailMc.btn_milestone" } })
        .add(bossevent::BossPicker::parts(pickerRow()), "bossDetailMc")
        .add({ { "energyMC", Screen::Holder }, { "energyMC.heartBtn" }, { "tokenTxt", Screen::Text } },
             "bossDetailMc.content")
        .rows("bossDetailMc.content.energyMC.heart_", FeastOfGratitudeMenu::HEARTS, NONE, Screen::Object)
        .add({ { "milestoneMC", Screen::Holder } })
        .add(bossevent::MilestoneTrack::parts(FeastOfGratitudeMenu::MILESTONES, "lock"), "milestoneMC")
        .add(bossevent::PackageOffer::parts(PACKAGE_LOOK))
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add(eventparts::SKILL_PREVIEW)
        .add({ { "previewMC.txt_name", Screen::Text } });
DW_REGISTER_BOSS_EVENT_MENU(FeastOfGratitudeMenu, PARTS);

constexpr std::string_view FEAST_OVERLAYS[] = { "milestoneMC",  "rewardListMC",         "packageMC",
                                                "bossDetailMc", "bossDetailMc.content", "previewMC" };
// One kind per row of the reward list, in row order: row 0 holds hair and row 4 skills.
// openRewardList() indexes this array with every row below LIST_ROWS, so it needs at least that
// many entries.
constexpr std::string_view FEAST_PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };

// Finds the text anywhere in the id, not just at its start.
bool feastSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

constexpr std::string_view FEAST_TOKENS[] = { "bossDetailMc.content.tokenTxt" };

}  // namespace

namespace {

// The heart count and the heart_ parts declared in PARTS both come from HEARTS, so they change
// together.
const auto ROW =
    bossevent::BossEventMenu::memberRow<FeastOfGratitudeMenu>({ .pages = FEAST_OVERLAYS,
                                                                .hearts = "bossDetailMc.content.energyMC",
                                                                .heartCount = FeastOfGratitudeMenu::HEARTS,
                                                                .tokens = FEAST_TOKENS,
                                                                .escape = bossevent::BossEventMenu::Row::Escape::None,
                                                                .endsOffStage = true,
                                                                .skillPreview = "previewMC" });

}  // namespace

// The pages must exist before open(), because readable() and opened() dereference the picker and
// the track, and the package button wired in opened() uses the offer.
FeastOfGratitudeMenu::FeastOfGratitudeMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, ROW, PARTS) {
  m_picker = cardsOnRecord(pickerRow());
  m_track = trackOnRecord(
      { .service = std::string(SERVICE), .theme = std::string(THEME), .lock = "lock", .battles = [](int64_t n) {
         // A milestone of 20 battles reads "You've Battles 20 times !".
         return "You've Battles " + std::to_string(n) + " times !";
       } });
  // Any reply of the fetch opens the package, which it names bought or not; the purchase reply holds no balance.
  m_package = std::make_unique<bossevent::PackageOffer>(
      *this, bossevent::PackageOffer::Row {
                 .service = std::string(SERVICE),
                 .theme = std::string(THEME),
                 .look = PACKAGE_LOOK,
                 .fetchSaysBought = true,
                 .balanceFromReply = false,
                 .show = [this] { openPage(bossevent::PackageOffer::PAGE); },
                 .closed = [this] { closePage(bossevent::PackageOffer::PAGE); },
                 .draw = [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", true); } });
  m_package->setPackage(bossevent::PackageOffer::read(record()));
  open();
}

FeastOfGratitudeMenu::~FeastOfGratitudeMenu() = default;

// --- the state and the hub -------------------------------------------------------------------------------------

bool FeastOfGratitudeMenu::readable(const Reply&) const { return holds(*m_picker, BOSSES, *m_track, MILESTONES); }

void FeastOfGratitudeMenu::opened(const Reply&) {
  // The reward list is passed in as a callback because it is this menu's own page, while the cards
  // and the track are objects the hub can be given directly.
  wireCardHub(*m_picker, *m_track, [this] { openRewardList(); });
  wire("menuMC.btn_package", [this] { m_package->open(); });
  // The track is reached from the boss list too.
  wire("bossDetailMc.btn_milestone", [this] { m_track->open(); });
  wire("bossDetailMc.content.energyMC.heartBtn", [this] { energyPage().ask(); });
}

// --- the reward preview list and the skill preview -------------------------------------------------------------

void FeastOfGratitudeMenu::openRewardList() {
  openPage("rewardListMC");
  // The list is emptied on closing and drawn again from the record on the next opening, so nothing
  // needs to be kept in it.
  wire("rewardListMC.btn_close", [this] {
    closePage("rewardListMC");
    bossevent::emptyPreviewList(part("rewardListMC"));
  });
  wire("rewardListMC.btn_mm", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const Value& lists = platform::at(record(), "rewards_preview");
  bossevent::drawPreviewList(shell(), events(), part("rewardListMC"), lists,
                             [this](const std::string& id) { previewSkill(id); });
  // Only skills are previewed here.
  for (int r = 0; r < bossevent::LIST_ROWS; ++r) {
    // Runs after drawPreviewList(), so that what it sets on the preview buttons is what stands.
    // With two skill ids, row 4 shows buttons on slots 0 and 1 and hides the rest; the size test
    // comes first, so a slot past the end of its list is never read.
    const auto ids = bossevent::recordTexts(platform::at(lists, FEAST_PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < bossevent::LIST_SLOTS; ++k) {
      const bool skill = static_cast<size_t>(k) < ids.size() && feastSkill(ids[static_cast<size_t>(k)]);
      part("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k) + ".btn_preview")
          ->setVisible(skill);
    }
  }
}

// Does nothing for an id that is not a skill, or while there is no skill preview to play it. The
// name is left blank when the library has no row for the skill or the row has no name.
void FeastOfGratitudeMenu::previewSkill(const std::string& id) {
  if (!feastSkill(id) || !skillPreview()) return;
  std::string name;
  if (auto row = SkillLibrary::getSkillInfo(id)) name = row->skill_name.present() ? row->skill_name.toString() : "";
  part<TextField>("previewMC.txt_name")->setText(name);
  part("previewMC")->setVisible(true);
  // From the package, the figure wears it: its weapon, back item, set and hair, with the character's own face and
  // colours; anywhere else the character's own outfit.
  m_outfit.reset();
  // The package must be open and hold at least four rewards; otherwise the outfit stays empty. The
  // reset above matters after a package preview: without it, a skill opened next from the reward
  // list would still be shown on a figure wearing the package.
  if (m_package->isOpen() && m_package->package().rewards.size() >= 4) {
    const auto worn = bossevent::PackageOffer::figureOutfit(m_package->package(), Character::character_gender);
    m_outfit = PreviewManager::Outfit { worn[0],
                                        worn[1],
                                        worn[2],
                                        worn[3],
                                        Character::character_face,
                                        Character::character_color_hair,
                                        Character::character_color_skin };
  }
  skillPreview()->play(id, m_outfit);
}

}  // namespace dw
