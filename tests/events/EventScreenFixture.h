#pragma once
// The event screens on their generated movies (content/swfpanels/) against a scripted gateway: a signed-in free
// character of level 60 with 500 tokens, the shell on the stage, and open(), which makes a screen's controller on
// its movie as the shell opens an external screen; part paths start from the movie's panelMC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventPopupClicks.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "events/MinigameHost.h"
#include "platform/display/Event.h"
#include "platform/movie/Movie.h"
#include "platform/tween/Tweener.h"
#include "shell/Confirmation.h"
#include "shell/GetReward.h"
#include "support/GatewayScreenFixture.h"

namespace dw::test {

class EventScreenFixture : public GatewayScreenTest {
 protected:
  void SetUp() override {
    GatewayScreenTest::SetUp();
    Character::char_id = 70401;
    Character::sessionkey = "session-1";
    Character::character_lvl = "60";
    Character::character_gender = 0;
    Character::account_tokens = 500;
    Character::account_type = 0;
    stage->addChild(shell);
  }

  // The controller made on its movie; the shell holds it as its external screen.
  template <class T, class... Rest>
  std::shared_ptr<T> open(const std::string& name, const Rest&... rest) {
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" + name + ".dwm");
    EXPECT_TRUE(loaded.movie) << name;
    if (!loaded.movie) return nullptr;
    auto art = std::dynamic_pointer_cast<DisplayObjectContainer>(loaded.movie->makeRoot());
    m_root = art ? std::dynamic_pointer_cast<DisplayObjectContainer>(art->getChildByName("panelMC")) : nullptr;
    auto controller = std::make_shared<T>(*shell, art, rest...);
    shell->loader()->addChild(art);
    shell->extContent = art;
    shell->extClassLoaded = controller;
    return controller;
  }
  void step(int ms = 200) {
    for (int i = 0; i < ms / 20; ++i) {
      runtime.advance(20);
      stage->tick();
    }
  }
  std::shared_ptr<ScriptedGateway::Call> pending(const std::string& command) const {
    for (const auto& c : gateway.unanswered())
      if (c->command == command) return c;
    return nullptr;
  }
  // Answers the call of the command that waits for its reply (false when none waits).
  bool answerPending(const std::string& command, const Value& reply) {
    auto call = pending(command);
    if (!call) return false;
    gateway.reply(*call, reply);
    step(60);
    return true;
  }
  std::vector<std::string> toasts() {
    step(100);
    return feedback_test::toastTexts(*shell->loader());
  }
  std::shared_ptr<DisplayObject> at(const std::string& path) const {
    return m_root ? m_root->getChildByPath(path) : nullptr;
  }
  std::string text(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  bool visible(const std::string& path) const {
    auto o = at(path);
    return o && o->visible();
  }
  int frame(const std::string& path) const {
    auto c = std::dynamic_pointer_cast<MovieClip>(at(path));
    return c ? c->currentFrame() : 0;
  }
  void press(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(60);
  }
  // Moves the pointer onto the middle of the part, as the player hovers it; what lies on top there must be the part
  // or something inside it.
  void hover(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    const platform::display::Rectangle box = target->getBounds(stage.get());
    const double x = box.x + box.width / 2, y = box.y + box.height / 2;
    const auto over = stage->hitTarget(x, y);
    bool reaches = false;
    for (const DisplayObject* o = over.get(); o && !reaches; o = o->parent()) reaches = o == target.get();
    EXPECT_TRUE(reaches) << "hover " << path << " reaches " << stagePath(over.get());
    stage->handleMouseMove(x, y);
  }
  // Clicks a backdrop where its panel leaves it bare.
  void pressBackdrop(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(clickBackdrop(*target)) << path;
    step(60);
  }
  // The indexes i below n whose part prefix + i is shown.
  std::vector<int> shown(const std::string& prefix, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (visible(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }
  bool villageShown() {
    return shell->keptScreen("Panels.Village")->visible() && shell->keptScreen("Panels.HUD")->visible();
  }
  // The question shown: the shell's confirmation while it is up, else the screen's own (Screen::confirm, on the
  // screen's root); null when none is.
  std::shared_ptr<Confirmation> shownQuestion() const {
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
    if (confirmation && confirmation->parent()) return confirmation;
    if (m_root)
      for (const auto& child : m_root->children())
        if (auto own = std::dynamic_pointer_cast<Confirmation>(child)) return own;
    return nullptr;
  }
  // The text of the confirmation shown, "" when none is.
  std::string confirmationText() const {
    auto confirmation = shownQuestion();
    return confirmation && confirmation->txt() ? confirmation->txt()->text() : "";
  }
  void confirm() {
    auto confirmation = shownQuestion();
    ASSERT_TRUE(confirmation && confirmation->btn_confirm());
    feedback_test::click(*confirmation->btn_confirm());
    step(60);
  }
  // Whether a reward popup is in the screen host.
  bool rewardPopup() const {
    for (const auto& child : shell->loader()->children())
      if (std::dynamic_pointer_cast<GetReward>(child)) return true;
    return false;
  }
  // Closes the reward popup on top by its confirm button, as the player does before going on.
  void closeReward() {
    EXPECT_TRUE(closeRewardIn(*shell->loader()));
    step(60);
  }
  // Closes the notice on top by its close button.
  void closeNotice() {
    EXPECT_TRUE(closeNoticeIn(*shell->loader()));
    step(60);
  }
  // Every frame a skill preview plays (frame 2 to the last) draws its clip inside the frame, on the stage: all but its
  // full-screen effect, which the preview lifts onto the screen as it shows.
  static void expectPlaysInside(platform::display::MovieClip& clip, const platform::display::Rectangle& frame) {
    EXPECT_GT(clip.totalFrames(), 2);
    for (int f = 2; f <= clip.totalFrames(); ++f) {
      clip.gotoAndStop(f);
      platform::display::Rectangle b;
      for (const auto& child : clip.children())
        if (child && child->visible() && child->name() != "fullScreenEffect") b = b.united(child->getBounds(nullptr));
      if (b.isEmpty()) continue;
      if (b.left() < frame.left() || b.top() < frame.top() || b.right() > frame.right() || b.bottom() > frame.bottom())
        return ADD_FAILURE() << "frame " << f << ": the clip " << b.x << "," << b.y << " " << b.width << "x" << b.height
                             << " leaves the frame " << frame.x << "," << frame.y << " " << frame.width << "x"
                             << frame.height;
    }
  }

 private:
  std::shared_ptr<DisplayObjectContainer> m_root;
};

// A screen fixture whose skill movies come by their address below this build's content, as a web client loads them:
// the skill previews play the movies the art generates.
template <class Fixture>
class ServedSkillMovies : public Fixture {
 public:
  ServedSkillMovies() { this->contentHost = std::string(DW_BINARY_DIR) + "/content/"; }

 protected:
  void SetUp() override {
    Fixture::SetUp();
    Character::web = true;
  }
  void TearDown() override {
    Character::web = false;
    Fixture::TearDown();
  }
};

// A minigame on its library art, built as its event menu builds it, with a stand-in for the menu that counts how
// often its panel was shown again, and the shared tweener on the test's clock.
class MinigameFixture : public EventScreenFixture {
 protected:
  class Host : public MinigameHost {
   public:
    void showThisPanel() override { ++shown; }
    int shown { 0 };
  };

  void SetUp() override {
    EventScreenFixture::SetUp();
    tweener = std::make_unique<platform::Tweener>(runtime);
    tweener->makeShared();
    host = std::make_shared<Host>();
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    if (m_game) m_game->destroy();
    m_game.reset();
    tweener.reset();
    EventScreenFixture::TearDown();
  }

  template <class Game>
  std::shared_ptr<Game> startGame(uint32_t seed = 7) {
    auto art = shell->makeArt(Game::NAME);
    EXPECT_TRUE(art) << Game::NAME;
    auto game = std::make_shared<Game>(
        *shell, host, art, [this](std::string_view name) { return shell->makeArt(name); }, seed);
    shell->loader()->addChild(game);
    m_game = game;
    return game;
  }
  // The game's own part by its path.
  template <class T = DisplayObject>
  std::shared_ptr<T> gamePart(const std::shared_ptr<Screen>& game, const std::string& path) const {
    return std::dynamic_pointer_cast<T>(game->art()->getChildByPath(path));
  }

  std::unique_ptr<platform::Tweener> tweener;
  std::shared_ptr<Host> host;

 private:
  std::shared_ptr<Screen> m_game;
};

// An event boss menu on its movie: the boss's enemy rows, the event record under its key in the game data (none
// without a key), the kept village and HUD and the screens the menu opens over itself; openMenu() opens the menu and
// answers its data call. Escape through the stage, and the menu's own question on its panel.
template <class Menu>
class BossMenuFixture : public EventScreenFixture {
 protected:
  void setUpMenu(const char* enemies, const std::string& key = "", const Value& record = Value::object()) {
    if (!key.empty()) GameData::constructData(Value::array({ { { "id", key }, { "data", record } } }));
    EnemyInfo::constructData(Value::parse(enemies));
    for (const char* name : { "Panels.Recharge", "Panels.MaterialMarket", "Popups.PreviewSkill", "Popups.PreviewItem" })
      addScreen(name);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  void TearDown() override {
    if (menu) menu->destroy();
    Character::resetBattleInfo();
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
  void openMenu(const std::string& dataCall, const Value& reply) {
    if (menu) menu->destroy();
    menu = open<Menu>(std::string(Menu::NAME));
    ASSERT_TRUE(answerPending(dataCall, reply));
  }
  void escape() {
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN), 27);
    shell->stage()->dispatchEvent(key);
    step(20);
  }
  std::shared_ptr<Confirmation> question() const {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(menu->art()->getChildByName("panelMC"));
    for (const auto& child : holder->children())
      if (auto c = std::dynamic_pointer_cast<Confirmation>(child)) return c;
    return nullptr;
  }
  void accept() {
    auto q = question();
    ASSERT_TRUE(q);
    feedback_test::click(*q->btn_confirm());
    step(60);
  }

  std::shared_ptr<Menu> menu;
};

}  // namespace dw::test
