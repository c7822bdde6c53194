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

#include "events/MinigameHost.h"
#include "events/bossmenu/EnergyPage.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw::bossevent {

class BossEventMenu : public Screen {
 public:
  struct Row {
    std::string_view name, service, record;
    // The pages beside the hub, hidden until opened.
    std::span<const std::string_view> pages;
    // Where the battle hearts stand (heart_0 .. below the holder), how many, and the token texts drawn with them.
    std::string_view hearts;
    int heartCount { 8 };
    std::span<const std::string_view> tokens {};
    std::string_view dataCall { "getBattleData" };
    // Whether Escape closes the question, the pages and the screen, and from when on: from the start, or from the
    // opening's answer on (whatever it says).
    enum class Escape { None, FromStart, FromAnswer } escape { Escape::FromStart };
    // Taken off the stage with its host (a change of screen), the menu ends with it.
    bool endsOffStage { false };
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

 protected:
  BossEventMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Row& row,
                std::span<const Part> parts);

  // The game data's record of the event.
  const platform::Value& record() const { return m_record; }
  // The opening, at the end of the member's construction.
  void open();
  // Whether the member can show the record with this opening reply (its bosses, its milestones).
  virtual bool readable(const Reply&) const { return true; }
  // The hub is shown: the member wires its buttons and gives its Escape entries.
  virtual void opened(const Reply& reply) = 0;
  // A page's Escape entry, after the screen's and the ones given before it.
  void onEscape(std::string_view page, std::function<void()> close);

  // The battle energy's refill page, and the hearts and token texts it draws.
  EnergyPage& energyPage() { return *m_energyPage; }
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

  // A minigame over the hidden menu, with the menu as its host (which gets the cover back when the game closes):
  // any game still open goes first and the game's code becomes the battle code. A start without a code says so,
  // starts nothing and returns false.
  using MakeGame = std::function<std::shared_ptr<Screen>(main& shell, const std::shared_ptr<MinigameHost>& host)>;
  bool playMinigame(const std::string& code, MinigameHost& self, const MakeGame& make);
  void closeMinigame();
  const std::shared_ptr<Screen>& minigameScreen() const { return m_game; }

  // The named external screen over the menu, which stays beneath with its state; one this client has not says so.
  void openOver(std::string_view name);

  // What the member lets go of at its close.
  virtual void closing() {}

 private:
  void onOpening(const Reply& reply);
  void teardown() final;

  Row m_row;
  platform::Value m_record = platform::Value::object();
  std::optional<int64_t> m_energy;
  std::unique_ptr<EnergyPage> m_energyPage, m_minigameRefill;
  std::shared_ptr<Screen> m_game;
  // Held while a screen opened over the menu holds the shell's external screen slot.
  std::shared_ptr<Screen> m_keep;
};

}  // namespace dw::bossevent
