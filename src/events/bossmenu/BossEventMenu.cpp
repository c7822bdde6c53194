/*
 * Carries a boss-event menu from construction to closing: it reads the event record, asks the
 * service for the opening data, switches pages and keeps the battle energy. open() hides what must
 * wait and sends the call; onOpening() checks the reply, shows the hub and hands over to the
 * member's opened(). The energy figure in m_energy is set by the opening and by each refill, and
 * drawHearts() draws from it. Minigames, battle launches and screens opened over the menu depend
 * on shared ownership of the menu, which teardown() gives up again.
 */
#include "events/bossmenu/BossEventMenu.h"

#include <utility>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/EventMenu.h"
#include "platform/display/Event.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw::bossevent {

BossEventMenu::BossEventMenu(main& shell, const std::shared_ptr<DisplayObject>& movie, const Row& row,
                             std::span<const Part> parts)
    : Screen(shell, row.name,
             Options { .parts = parts, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }),
      m_row(row),
      m_energyPage(std::make_unique<EnergyPage>(*this, EnergyPage::Row { .service = std::string(row.service) },
                                                [this](int64_t energy) {
                                                  // The figure is stored first because drawHearts()
                                                  // reads m_energy; refilled() runs last, so a
                                                  // member's own drawing finds everything up to date.
                                                  m_energy = energy;
                                                  writeTokens();
                                                  drawHearts();
                                                  refilled();
                                                })) {
  // Without a record m_record stays an empty object, and the member's readable() can then refuse
  // the opening.
  if (const auto data = GameData::get(row.record)) m_record = *data;
  if (!row.skillPreview.empty()) {
    const std::string pane(row.skillPreview);
    part(pane + ".skillMc")->setScaleX(1.5);
    part(pane + ".skillMc")->setScaleY(1.5);
    m_skillPreview = std::make_unique<SkillPreviewPane>(
        shell, events(), part<platform::display::DisplayObjectContainer>(pane), "btn_close", "btn_replay", true);
  }
}

// Defined here because the header only declares SkillPreviewPane, and a unique_ptr needs the
// complete type to delete it.
BossEventMenu::~BossEventMenu() = default;

void BossEventMenu::open() {
  // The hub alone until the opening reply, and the way out from the start, whatever that reply says.
  hidePages();
  m_hubButtons.clear();
  // There is nothing to hide when the row has no hub, when its buttons need not wait, or when the
  // hub part is not a container.
  if (auto* hub = m_row.hub.empty() || !m_row.hubWaits
                      ? nullptr
                      : dynamic_cast<platform::display::DisplayObjectContainer*>(part(m_row.hub).get()))
    for (const auto& child : hub->children())
      if (child && child->visible() && child->name().starts_with("btn_") && child->name() != "btn_close") {
        // Only children visible now are hidden and remembered, so a button the art itself keeps
        // hidden does not appear when the reply comes.
        child->setVisible(false);
        m_hubButtons.push_back(child);
      }
  wire(m_row.close, [this] { destroy(); });
  auto screenEscape = [this] { escapeKeys().addListener(childAt(""), [this] { destroy(); }); };
  if (m_row.escape == Row::Escape::FromStart) screenEscape();
  if (m_row.endsOffStage)
    events().addListener(art(), platform::display::Event::REMOVED_FROM_STAGE, [this](platform::display::Event& e) {
      // Once the shell is done taking the screen apart.
      if (e.targetObject() == art().get()) after(0, [this] { destroy(); });
    });
  // The method name is joined from the row: service "YinYangEvent" with the default dataCall gives
  // "YinYangEvent.getBattleData".
  call(
      std::string(m_row.service) + "." + std::string(m_row.dataCall), Value::array(),
      [this](const Reply& reply) { onOpening(reply); }, toldShort(shell(), { .first = [this, screenEscape] {
                                                                    if (m_row.escape == Row::Escape::FromAnswer)
                                                                      screenEscape();
                                                                  } }));
}

void BossEventMenu::onOpening(const Reply& reply) {
  // Both checks come before any change, so after a refused reply the energy and the waiting hub
  // buttons stay as they were.
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (!readable(reply)) return shell().showMessage(unreadable(reply));
  m_energy = *energy;
  drawHearts();
  hidePages();
  if (!m_row.hub.empty()) part(m_row.hub)->setVisible(true);
  for (const auto& button : m_hubButtons) button->setVisible(true);
  // Emptied once shown, so the list does not hold on to the buttons.
  m_hubButtons.clear();
  // Last, so that the member finds the energy kept, the hearts drawn and the hub visible.
  opened(reply);
}

// For a row with Escape::None the call does nothing, so members can give their entries without
// checking the row.
void BossEventMenu::onEscape(std::string_view page, std::function<void()> close) {
  if (m_row.escape != Row::Escape::None) escapeKeys().addListener(part(page), std::move(close));
}

void BossEventMenu::hidePages() {
  for (std::string_view page : m_row.pages) part(page)->setVisible(false);
}

// Hiding all pages first keeps at most one of the row's pages visible, even when one page is
// opened from another.
void BossEventMenu::openPage(std::string_view page) {
  hidePages();
  if (!m_row.hub.empty()) part(m_row.hub)->setVisible(false);
  part(page)->setVisible(true);
}

// Returns to the hub, not to a page that was open before.
void BossEventMenu::closePage(std::string_view page) {
  part(page)->setVisible(false);
  if (!m_row.hub.empty()) part(m_row.hub)->setVisible(true);
}

void BossEventMenu::drawHearts() {
  if (m_row.hearts.empty()) return;
  // The qualified name is needed: plain drawHearts would find this member function instead of the
  // free one. Before the opening reply there is no figure, and 0 is drawn.
  bossevent::drawHearts(part(m_row.hearts), "heart_", m_row.heartCount, m_energy.value_or(0));
}

void BossEventMenu::writeTokens() {
  // The balance comes from Character, not from a reply, so it must be up to date there before this
  // runs.
  for (std::string_view path : m_row.tokens) text(path, std::to_string(Character::account_tokens.get()));
}

void BossEventMenu::drawSkillSlot(const std::string& path, const std::string& id, const std::string& amount,
                                  bool ownership, const std::function<void(const std::string&)>& preview) {
  auto slot = part(path);
  slot->setVisible(true);
  drawPrize(shell(), events(), slot, { id, amount, ownership }, preview);
  // Set after drawPrize(), so this line decides. The text may stand anywhere in the id: "skill_12"
  // shows the button, "item_12" hides it.
  part(path + ".btn_preview")->setVisible(id.find("skill_") != std::string::npos);
}

void BossEventMenu::addMinigameEnergy(MinigameHost& self, std::function<void()> drawn) {
  // minigameRefill() dereferences this pointer, so a member calls addMinigameEnergy() before using
  // it. The callback refers to `self`, which must live as long as the page.
  m_minigameRefill = std::make_unique<EnergyPage>(
      *this, EnergyPage::Row { .service = std::string(m_row.service), .method = "refillMinigameEnergy" },
      [this, &self, drawn = std::move(drawn)](int64_t energy) {
        self.minigameResponse["energy"] = energy;
        writeTokens();
        drawHearts();
        drawn();
      });
}

void BossEventMenu::fetchMinigame(MinigameHost& self, std::function<void()> drawn) {
  askMinigameData("energy", [&self, drawn = std::move(drawn)](const Reply& reply, int64_t energy) {
    // The whole reply goes in first and the checked energy over it; the other way round, the raw
    // reply would overwrite the checked figure.
    self.minigameResponse = reply.raw();
    self.minigameResponse["energy"] = energy;
    drawn();
  });
}

void BossEventMenu::askMinigameData(std::string_view field,
                                    std::function<void(const Reply& reply, int64_t energy)> got) {
  call(
      std::string(m_row.service) + ".getMinigameData", Value::array(),
      [this, field = std::string(field), got = std::move(got)](const Reply& reply) {
        const auto energy = reply.read([&field](Figures& f) { return f.get(field, range::count); });
        if (!energy) return shell().showMessage(energy.refusal());
        got(reply, *energy);
      },
      toldShort(shell()));
}

bool BossEventMenu::playMinigame(const std::string& code, MinigameHost& self, const MakeGame& make) {
  // Tested before closeMinigame(), so a start without a code leaves a game that is already open
  // running.
  if (code.empty()) {
    shell().showMessage("The server's reply could not be used (it holds no game). Nothing was changed.");
    return false;
  }
  closeMinigame();
  Character::battle_code = code;
  // This pointer shares ownership of the menu but points at `self`. The game thus keeps the menu
  // alive through its host, and `self` must be the menu or a part of it.
  std::shared_ptr<MinigameHost> host(shared_from_this(), &self);
  m_game = make(shell(), host);
  shell().loader()->addChild(m_game);
  return true;
}

void BossEventMenu::closeMinigame() {
  // With no game open this does nothing, so playMinigame() and teardown() can both call it freely.
  if (!m_game) return;
  m_game->destroy();
  m_game.reset();
}

void BossEventMenu::launchStarted(const StartRow& row, const Value& reply, const std::string& background,
                                  const std::vector<std::string>& ids, bool namesFailedCheck) {
  // The cover comes down before the answer is judged, so a refusal is not left under it.
  cover(false);
  const StartAnswer answer = readStart(row, reply);
  if (!answer.accepted()) return shell().showMessage(BossPicker::startRefusal(reply, answer, namesFailedCheck));
  // The launch replaces the menu: the menu is kept for it.
  auto keep = shared_from_this();
  // The flag is dereferenced here, so a row used for a start must have one.
  startEventBattle(shell(), *row.flag, answer.code, background, ids);
  destroy();
}

void BossEventMenu::openOver(std::string_view name) {
  const std::string screen(name);
  // An unknown screen is refused before m_keep is set, so the menu does not start holding itself
  // for nothing.
  if (!FeatureRegistry::instance().has(featureClassName(screen))) return shell().showMessage(EventMenu::NOT_AVAILABLE);
  // The screen's controller takes the menu's place as the shell's newest external screen; the menu stays beneath.
  m_keep = std::static_pointer_cast<Screen>(shared_from_this());
  // m_keep makes the menu own itself while the other screen has the shell's slot. That cycle lasts
  // until teardown() resets it.
  shell().loadExternalSwfPanel(screen, screen);
}

std::unique_ptr<BossPicker> BossEventMenu::cardsOnRecord(BossPicker::Row row) {
  // The callbacks capture this menu, so the picker must not outlive it. Drops are drawn with an
  // empty amount.
  auto picker = std::make_unique<BossPicker>(
      *this, std::move(row), [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", false); },
      [this] {
        writeTokens();
        drawHearts();
      });
  picker->setBosses(bossRows(m_record));
  return picker;
}

std::unique_ptr<MilestoneTrack> BossEventMenu::trackOnRecord(MilestoneTrack::Row row) {
  auto track = std::make_unique<MilestoneTrack>(
      *this, std::move(row), [this](const std::string& slot, const std::string& id, const std::string& amount) {
        drawSlot(slot, id, amount, true);
      });
  track->setTiers(milestoneRows(m_record));
  return track;
}

void BossEventMenu::wireCardHub(BossPicker& cards, MilestoneTrack& track, std::function<void()> rewardList) {
  wire("menuMC.btn_rewardList", std::move(rewardList));
  // Cards and track are captured by reference and must stay in place as long as these buttons can
  // be pressed.
  wire("menuMC.btn_milestone", [&track] { track.open(); });
  wire("menuMC.btn_battle", [&cards] { cards.open(); });
  wire("menuMC.btn_materialmarket", [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

bool BossEventMenu::holds(const BossPicker& picker, size_t bosses, const MilestoneTrack& track, size_t tiers) {
  // More than needed is accepted, fewer is not: for 2 bosses and 8 tiers, a record giving 3 and 8
  // passes, one giving 2 and 7 fails.
  return picker.bosses().size() >= bosses && track.tiers().size() >= tiers;
}

void BossEventMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                             bool ownership) {
  // The lambda calls the virtual previewSkill() at the click, so each member's override decides
  // what is shown.
  drawSkillSlot(path, id, amount, ownership, [this](const std::string& shown) { previewSkill(shown); });
}

void BossEventMenu::teardown() {
  // Ends the menu's hold on itself; the caller's own reference has to carry it through the
  // remaining steps. The member's closing() comes last, once game and preview are gone.
  m_keep.reset();
  closeMinigame();
  if (m_skillPreview) m_skillPreview->close();
  m_skillPreview.reset();
  closing();
}

}  // namespace dw::bossevent
