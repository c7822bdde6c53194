#pragma once
// The host of a boss-event menu: an external screen of swfpanels/ (parts under panelMC) on an event service and the
// game data's record of the event, with its pages beside the hub page menuMC. The host keeps what every member does
// alike, and a member is its row plus its own ways:
// - the record: the game data's record under the row's key, read once at construction (an empty record without it);
// - the opening: the pages hidden and the close wired from the start, then service.<dataCall> under the cover, told
//   the short way; a reply whose energy figure stands and that the member can use shows the hub, anything else is
//   told and changes nothing, and the close still leads back to the village;
// - page switching: openPage() hides every page and the hub and shows one, closePage() hides it and shows the hub;
// - the Escape order (for a member whose row has it): the open question first, then the pages in the order their
//   entries were given, then the screen, whose entry is there from the start or from the opening's answer on;
// - the battle energy: hearts drawn from the figure the opening and each refill bring, its refill on the energy page;
// - the screens opened over the menu (which holds itself meanwhile), and the closing.
//
//   class WinterMenu : public bossevent::BossEventMenu {
//     WinterMenu(main& shell, const DisplayObjectPtr& movie) : BossEventMenu(shell, movie, ROW, PARTS) { open(); }
//     void opened(const Reply& reply) override { wire("menuMC.btn_battle", [this] { openPage("battleMC"); }); }
//   };
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/MinigameHost.h"
#include "events/bossmenu/BossPicker.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/MilestoneTrack.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenRegistry.h"

namespace dw {
class SkillPreviewPane;
}

namespace dw::bossevent {

class BossEventMenu : public Screen {
 public:
  struct Row {
    std::string_view name, service, record;
    // The pages beside the hub, hidden until opened.
    std::span<const std::string_view> pages;
    // The hub page ("" for a menu whose buttons stand on its root, which the pages leave as they are) and the close,
    // wired from the start.
    std::string_view hub { "menuMC" };
    std::string_view close { "menuMC.btn_close" };
    // Whether the hub's buttons besides its close wait for a usable opening reply (or show from the start).
    bool hubWaits { true };
    // Where the battle hearts stand (heart_0 .. below the holder; "" none), how many, and the token texts drawn with
    // them.
    std::string_view hearts;
    int heartCount { 8 };
    std::span<const std::string_view> tokens {};
    std::string_view dataCall { "getBattleData" };
    // Whether Escape closes the question, the pages and the screen, and from when on: from the start, or from the
    // opening's answer on (whatever it says).
    enum class Escape { None, FromStart, FromAnswer } escape { Escape::FromStart };
    // Taken off the stage with its host (a change of screen), the menu ends with it.
    bool endsOffStage { false };
    // The menu's skill preview pane ("" none): its skillMc at one and a half times its size, btn_close and
    // btn_replay; closed at the menu's close, so that a movie still on its way shows nothing.
    std::string_view skillPreview {};
  };
  static constexpr std::string_view UNREADABLE =
      "The event's bosses and milestones could not be read. Nothing was changed.";

  ~BossEventMenu() override;

  const Row& row() const { return m_row; }
  bool questionOpen() const { return confirmation() != nullptr; }
  // The battle energy the server last gave; none before the opening reply.
  std::optional<int64_t> energy() const { return m_energy; }

  // Every page and the hub hidden, then the page shown.
  void openPage(std::string_view page);
  // The page hidden and the hub shown.
  void closePage(std::string_view page);
  void hidePages();

  // --- the rows of the card-menu members (the winter and thanksgiving menus) --------------------------------------
  // A member's row with its name, service and record from the member's own constants.
  template <class Menu>
  static Row memberRow(Row row) {
    row.name = Menu::NAME;
    row.service = Menu::SERVICE;
    row.record = Menu::RECORD;
    return row;
  }
  // The member's boss cards on the page bossDetailMc, each card opening the boss's detail.
  template <class Menu>
  static BossPicker::Row cardPicker(BossPicker::Row row) {
    row.service = std::string(Menu::SERVICE);
    row.look = BossPicker::Look::Cards;
    row.bosses = Menu::BOSSES;
    row.drops = Menu::BOSS_ICONS;
    row.page = "bossDetailMc";
    return row;
  }
  // The row's skill preview pane; none without one, and none once the menu is closed.
  SkillPreviewPane* skillPreview() const { return m_skillPreview.get(); }

 protected:
  BossEventMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Row& row,
                std::span<const Part> parts);

  // The game data's record of the event.
  const platform::Value& record() const { return m_record; }
  // The opening, at the end of the member's construction.
  void open();
  // Whether the member can show the record with this opening reply (its bosses, its milestones), and what the
  // player is told when it cannot.
  virtual bool readable(const Reply&) const { return true; }
  virtual std::string unreadable(const Reply&) const { return std::string(UNREADABLE); }
  // The hub is shown: the member wires its buttons and gives its Escape entries.
  virtual void opened(const Reply& reply) = 0;
  // A page's Escape entry, after the screen's and the ones given before it.
  void onEscape(std::string_view page, std::function<void()> close);

  // The battle energy's refill page, and the hearts and token texts it draws.
  EnergyPage& energyPage() { return *m_energyPage; }
  const EnergyPage& energyPage() const { return *m_energyPage; }
  void drawHearts();
  void writeTokens();
  // A refill of the battle energy is done (the figure kept, the hearts and tokens drawn); a member drawing more
  // adds it.
  virtual void refilled() {}

  // A prize slot of the menu whose preview button shows for skills alone; `preview` hears of a click.
  void drawSkillSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership,
                     const std::function<void(const std::string& id)>& preview);

  // A minigame's own energy beside the battles': its refill (the event's refillMinigameEnergy), whose figure goes to
  // the host's minigame reply before the tokens and both energies are drawn again (`drawn` draws the minigame's);
  // and the minigame's data call, whose reply (its energy figure read with its range) becomes the host's minigame
  // reply before `drawn` opens the cover. A refusal or an unreadable figure is told and changes nothing.
  void addMinigameEnergy(MinigameHost& self, std::function<void()> drawn);
  EnergyPage& minigameRefill() { return *m_minigameRefill; }
  void fetchMinigame(MinigameHost& self, std::function<void()> drawn);
  // The minigame's data call alone: its energy figure `field` read with its range goes to `got` with the reply; a
  // refusal or an unreadable figure is told and changes nothing.
  void askMinigameData(std::string_view field, std::function<void(const Reply& reply, int64_t energy)> got);

  // A minigame over the hidden menu, with the menu as its host (which gets the cover back when the game closes):
  // any game still open goes first and the game's code becomes the battle code. A start without a code says so,
  // starts nothing and returns false.
  using MakeGame = std::function<std::shared_ptr<Screen>(main& shell, const std::shared_ptr<MinigameHost>& host)>;
  bool playMinigame(const std::string& code, MinigameHost& self, const MakeGame& make);
  void closeMinigame();
  const std::shared_ptr<Screen>& minigameScreen() const { return m_game; }

  // The named external screen over the menu, which stays beneath with its state; one this client has not says so.
  void openOver(std::string_view name);

  // The reply to a boss's signed start on `row`, sent under the cover: the cover comes down; an accepted answer
  // launches the battle of `ids` on `background` under the row's flag and closes the menu, any other is told (as
  // BossPicker::startRefusal words it) and changes nothing. The caller hands a copy of its boss: the launch replaces
  // the menu, whose closing empties its bosses.
  void launchStarted(const StartRow& row, const platform::Value& reply, const std::string& background,
                     const std::vector<std::string>& ids, bool namesFailedCheck = false);

  // What the member lets go of at its close.
  virtual void closing() {}

  // --- what the card-menu members (the winter and thanksgiving menus) share ---------------------------------------
  // The member's boss cards and milestone track on the record's bosses and tiers: the drops drawn as prize slots
  // without ownership, the energy drawn with a boss's detail, the tiers' prizes with it.
  std::unique_ptr<BossPicker> cardsOnRecord(BossPicker::Row row);
  std::unique_ptr<MilestoneTrack> trackOnRecord(MilestoneTrack::Row row);
  // The hub's buttons to them: the battle to the cards, the milestones to the track, the reward list to `rewardList`
  // and the material market (the plain one) over the menu.
  void wireCardHub(BossPicker& cards, MilestoneTrack& track, std::function<void()> rewardList);
  // Whether the record gave the member its bosses and milestones, at least as many as its art shows.
  static bool holds(const BossPicker& picker, size_t bosses, const MilestoneTrack& track, size_t tiers);
  // A prize slot whose preview button shows for skills alone, a click on it going to previewSkill.
  void drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership);
  virtual void previewSkill(const std::string& /*id*/) {}

 private:
  void onOpening(const Reply& reply);
  void teardown() final;

  Row m_row;
  platform::Value m_record = platform::Value::object();
  std::optional<int64_t> m_energy;
  // The hub's buttons besides its close that the art shows, hidden until a usable opening reply.
  std::vector<platform::display::DisplayObjectPtr> m_hubButtons;
  std::unique_ptr<EnergyPage> m_energyPage, m_minigameRefill;
  std::unique_ptr<SkillPreviewPane> m_skillPreview;
  std::shared_ptr<Screen> m_game;
  // Held while a screen opened over the menu holds the shell's external screen slot.
  std::shared_ptr<Screen> m_keep;
};

}  // namespace dw::bossevent

// A member's registration: the feature under its name and its parts table below panelMC.
#define DW_REGISTER_BOSS_EVENT_MENU(Menu, Parts) \
  DW_REGISTER_FEATURE(Menu::NAME, Menu);         \
  DW_REGISTER_PARTS_UNDER(Menu::NAME, "panelMC", Parts)
