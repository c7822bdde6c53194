// The effect tooltip panel over a stage on the virtual clock: its layout, where it goes beside the pointer, the
// re-poll that rebuilds only on change, the blinking last-turn badge, the art it borrows from a battle screen and
// its watermark; and the effects tooltip button that opens it.
#include <gtest/gtest.h>

#include <filesystem>

#include "Combat/EffectTooltipData.h"
#include "Combat/EffectsTooltipButton.h"
#include "net/ShellServices.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/net/http/HttpClient.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using namespace platform::display;
using platform::Value;

std::vector<std::string> textsOf(const DisplayObjectContainer& root) {
  std::vector<std::string> out;
  for (const auto& child : root.children()) {
    if (auto field = std::dynamic_pointer_cast<TextField>(child)) out.push_back(field->text());
    if (auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
      for (auto& t : textsOf(*box)) out.push_back(t);
  }
  return out;
}

bool shows(const std::string& text) {
  auto panel = EffectTooltipView::panel();
  if (!panel) return false;
  auto texts = textsOf(*panel);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

EffectTooltipRow row(std::string text, int32_t turns, bool locked = false, std::string kind = "buff") {
  EffectTooltipRow r;
  r.kind = std::move(kind);
  r.icon = "Attack";
  r.text = std::move(text);
  r.turns = turns;
  r.locked = locked;
  return r;
}

EffectTooltipData unitData() {
  EffectTooltipData d;
  d.hp = 640, d.maxHp = 1000, d.cp = 90, d.maxCp = 400, d.sp = 0, d.maxSp = 0;
  return d;
}

class EffectTooltipPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.makeCurrent();
    EffectTooltipView::forgetArt();
    stage->setStageSize(1920, 1080);
  }
  void TearDown() override {
    EffectTooltipView::hide();
    EffectTooltipView::forgetArt();
    setShell(nullptr);
  }
  void advance(int64_t ms) { runtime.advance(ms); }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  std::shared_ptr<Stage> stage = Stage::create(nullptr);
};

// Heights follow from the bars, the stat grid and the rows; widths from 300 (320 with stats) and the longest row.
TEST_F(EffectTooltipPanelTest, LayoutGrowsWithBarsStatsAndRows) {
  struct Case {
    const char* what;
    int32_t maxSp;
    int stats;
    std::vector<EffectTooltipRow> rows;
    double width, height;  // width 0: wider than the minimum
  } cases[] = {
    { "two bars, nothing else", 0, 0, {}, 300, 118 },
    { "an SP bar", 50, 0, {}, 300, 140 },
    { "seven stats", 0, 7, {}, 320, 218 },
    { "two rows", 0, 0, { row("Attack +10%", 2), row("Burn", 1, true, "debuff") }, 300, 140 },
    { "a long row", 0, 0, { row(std::string(80, 'W'), 3) }, 0, 118 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectTooltipData d = unitData();
    d.maxSp = c.maxSp;
    d.sp = c.maxSp / 2;
    if (c.stats) {
      d.stats.emplace();
      for (int i = 0; i < c.stats; ++i) d.stats->push_back({ "Agility", "30" });
    }
    d.rows = c.rows;
    EffectTooltipView::show(stage, d);
    if (c.width > 0)
      EXPECT_EQ(EffectTooltipView::panelWidth(), c.width);
    else
      EXPECT_GT(EffectTooltipView::panelWidth(), 300);
    EXPECT_EQ(EffectTooltipView::panelHeight(), c.height);
    EXPECT_EQ(shows("No active effects"), c.rows.empty());
    EXPECT_EQ(EffectTooltipView::panel()->scaleX(), EffectTooltipView::SCALE);
  }
}

TEST_F(EffectTooltipPanelTest, PanelStaysBesideThePointerAndOnTheStage) {
  EffectTooltipView::show(stage, unitData());
  const double w = EffectTooltipView::panelWidth() * EffectTooltipView::SCALE;
  const double h = EffectTooltipView::panelHeight() * EffectTooltipView::SCALE;
  struct Case {
    double mx, my, x, y;
  } cases[] = {
    { 100, 100, 116, 116 },  // below and to the right
    { 1900, 100, 1900 - w - 8, 116 },  // near the right edge: to the left, 8 from the pointer
    { 100, 1070, 116, 1080 - h - 4 },  // near the bottom: 4 above the bottom edge
    { 10, 1070, 26, 1080 - h - 4 },
  };
  for (const Case& c : cases) {
    stage->handleMouseMove(c.mx, c.my);
    EXPECT_DOUBLE_EQ(EffectTooltipView::panel()->x(), std::max(0.0, c.x)) << c.mx << "," << c.my;
    EXPECT_DOUBLE_EQ(EffectTooltipView::panel()->y(), std::max(0.0, c.y)) << c.mx << "," << c.my;
  }
  // A stage too small for the panel keeps it at the origin rather than off the stage.
  stage->setStageSize(200, 150);
  stage->handleMouseMove(150, 100);
  EXPECT_EQ(EffectTooltipView::panel()->x(), 0);
  EXPECT_EQ(EffectTooltipView::panel()->y(), 0);
}

// The source is asked every 200 ms: the same data leaves the panel as it is, a changed turn count rebuilds it and
// starts the last-turn badge blinking between full and 0.4 opacity every 450 ms; a throwing source changes nothing.
TEST_F(EffectTooltipPanelTest, RepollRebuildsOnlyOnChangeAndTheLastTurnBadgeBlinks) {
  EffectTooltipData d = unitData();
  d.rows = { row("Attack +10%", 2) };
  int asked = 0;
  bool fail = false;
  EffectTooltipView::show(stage, d, [&]() -> std::optional<EffectTooltipData> {
    ++asked;
    if (fail) throw std::runtime_error("unit gone");
    return d;
  });
  auto first = EffectTooltipView::panel();
  advance(EffectTooltipView::REFRESH_MS * 3);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(EffectTooltipView::panel(), first) << "unchanged data: no rebuild";
  EXPECT_TRUE(shows("2 Turns"));

  ITEM_OF(d.rows, 0).turns = 1;
  advance(EffectTooltipView::REFRESH_MS);
  auto second = EffectTooltipView::panel();
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->parent()) << "the old panel is gone";
  EXPECT_TRUE(shows("1 Turn"));
  // The badge is the one sprite beside the bars' and rows' shapes that holds a text.
  std::shared_ptr<DisplayObject> badge;
  std::function<void(const DisplayObjectContainer&)> find = [&](const DisplayObjectContainer& box) {
    for (const auto& child : box.children()) {
      auto sprite = std::dynamic_pointer_cast<Sprite>(child);
      if (!sprite) continue;
      auto texts = textsOf(*sprite);
      if (texts.size() == 1 && ITEM_OF(texts, 0) == "1 Turn") badge = child;
      find(*sprite);
    }
  };
  find(*second);
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->alpha(), 1);
  std::vector<double> alphas;
  for (int i = 0; i < 3; ++i) {
    advance(EffectTooltipView::BLINK_MS);
    alphas.push_back(badge->alpha());
  }
  EXPECT_EQ(alphas, (std::vector<double> { 0.4, 1, 0.4 }));

  fail = true;
  advance(EffectTooltipView::REFRESH_MS * 2);
  EXPECT_EQ(EffectTooltipView::panel(), second) << "a failing source keeps what is shown";

  EffectTooltipView::hide();
  EffectTooltipView::hide();
  EXPECT_FALSE(EffectTooltipView::panel());
  EXPECT_FALSE(second->parent());
  const int before = asked;
  advance(1000);
  EXPECT_EQ(asked, before) << "no re-poll after hide";
  EXPECT_EQ(runtime.timerCount(), 0u) << "no timer left";

  EffectTooltipView::show(nullptr, d);
  EXPECT_FALSE(EffectTooltipView::panel()) << "no stage: stays closed";
}

// A battle screen's enemy info card (a vector background and two icons) and its HP/CP/SP box give the panel its
// frame, icons and bar art; a screen without them leaves everything to the vector stand-ins.
std::shared_ptr<Sprite> battleScreenArt() {
  auto screen = std::make_shared<Sprite>();
  auto bar = std::make_shared<Sprite>();
  bar->setName("actionBar");
  auto card = std::make_shared<Sprite>();
  card->setName("enemyMcInfo_0");
  auto back = std::make_shared<Shape>();
  back->graphics().lineStyle(2, 0x3a2412);
  back->graphics().beginFill(0x2c3e50);
  back->graphics().drawRoundRect(0, 0, 200, 90, 12);
  back->graphics().endFill();
  card->addChild(back);
  for (uint32_t color : { 0xd6342au, 0x2a78d4u }) {
    auto icon = std::make_shared<Shape>();
    icon->graphics().beginFill(color);
    icon->graphics().drawCircle(20, 20, 8);  // drawn off its origin: the capture trims it
    icon->graphics().endFill();
    card->addChild(icon);
  }
  bar->addChild(card);
  screen->addChild(bar);
  auto box = std::make_shared<Sprite>();
  box->setName("char_hpcp");
  auto rect = [&](const char* name, uint32_t color, double scaleX) {
    auto s = std::make_shared<Shape>();
    s->setName(name);
    s->graphics().beginFill(color);
    s->graphics().drawRect(0, 0, 120, 10);
    s->graphics().endFill();
    s->setScaleX(scaleX);  // a bar fill shows a part of itself; the capture takes it whole
    box->addChild(s);
  };
  rect("spBarBg", 0x222222, 1);
  rect("hpBar", 0xe04030, 0.3);
  rect("cpBar", 0x3070e0, 1);
  rect("spBar", 0xe0b020, 0);
  auto sp = std::make_shared<Shape>();
  sp->setName("spIcon");
  sp->setVisible(false);  // drawn for the capture, hidden again after
  sp->graphics().beginFill(0xdea814);
  sp->graphics().drawCircle(6, 6, 6);
  sp->graphics().endFill();
  box->addChild(sp);
  screen->addChild(box);
  return screen;
}

EffectTooltipData richData() {
  EffectTooltipData d = unitData();
  d.sp = 20, d.maxSp = 80;
  d.stats = std::vector<std::pair<std::string, std::string>> {
    { "Agility", "30" },  { "Critical", "12.5%" }, { "Dodge", "8%" },           { "Purify", "0%" },
    { "Accuracy", "4%" }, { "Combustion", "2%" },  { "Reactive Force", "10%" },
  };
  d.rows = { row("Attack +10%", 3), row("Burn -5%", 1, true, "debuff"), row("Guard", -1, true) };
  return d;
}

TEST_F(EffectTooltipPanelTest, ArtFromTheBattleScreenOrVectorStandInsAsPictures) {
  auto bare = std::make_shared<Sprite>();
  EffectTooltipView::captureArt(bare.get());
  EffectTooltipView::captureArt(nullptr);
  EXPECT_EQ(EffectTooltipView::capturedArt(), std::vector<bool>(8, false));
  stage->setColor(0x20242a);
  stage->setStageSize(840, 540);
  stage->handleMouseMove(4, 4);
  platform::Renderer renderer;
  EffectTooltipView::show(stage, richData());
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/Combat/snapshots/effect_tooltip_vector.png");

  auto screen = battleScreenArt();
  EffectTooltipView::captureArt(screen.get());
  EXPECT_EQ(EffectTooltipView::capturedArt(), std::vector<bool>(8, true));
  EXPECT_FALSE(screen->getChildByPath("char_hpcp.spIcon")->visible()) << "visibility restored";
  EffectTooltipView::show(stage, richData());
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/Combat/snapshots/effect_tooltip_captured.png");
  EXPECT_TRUE(shows("640/1000")) << "bars drawn from art write their numbers unspaced";
  EffectTooltipView::forgetArt();
  EffectTooltipView::show(stage, richData());
  EXPECT_TRUE(shows("640 / 1000"));
}

// The watermark loads once through the shell's own loader queue, from the content folder.
TEST_F(EffectTooltipPanelTest, LogoLoadsOnceFromTheContentThroughTheShell) {
  struct FakeShell : ShellServices {
    explicit FakeShell(platform::AssetLoader& loader) : assets(loader) {}
    std::shared_ptr<Stage> stage() override { return nullptr; }
    std::shared_ptr<DisplayObjectContainer> loader() override { return nullptr; }
    void showMessage(std::string_view) override {}
    std::shared_ptr<DisplayObjectContainer> makeArt(std::string_view) override { return nullptr; }
    std::shared_ptr<platform::LoaderQueue> getTempLoader() override {
      ++queues;
      return assets.createQueue("temp" + std::to_string(queues), 1);
    }
    platform::AssetLoader& assets;
    int queues { 0 };
  };
  const std::string content = std::string(DW_BINARY_DIR) + "/content";
  ASSERT_TRUE(std::filesystem::exists(content + "/" + std::string(EffectTooltipView::LOGO_PATH)))
      << "build the dw_content target";
  platform::HttpClient http { runtime };
  platform::AssetLoader assets { http, content };
  FakeShell fake(assets);
  setShell(&fake);
  auto screen = std::make_shared<Sprite>();
  EffectTooltipView::captureArt(screen.get());
  EffectTooltipView::captureArt(screen.get());
  EXPECT_EQ(fake.queues, 1) << "one load while it is under way";
  ASSERT_TRUE(runtime.runUntil([] { return EffectTooltipView::hasLogo(); }, 5000));
  EffectTooltipView::captureArt(screen.get());
  EXPECT_EQ(fake.queues, 1) << "never again once loaded";

  EffectTooltipView::show(stage, unitData());
  auto panel = EffectTooltipView::panel();
  ASSERT_GE(panel->numChildren(), 3);
  auto mark = panel->getChildAt(1);
  EXPECT_DOUBLE_EQ(mark->alpha(), EffectTooltipView::LOGO_ALPHA);
  EXPECT_LE(mark->width(), 0.75 * EffectTooltipView::panelWidth() + 1e-9);
}

// The button's data: passives and spent effects never reach the tooltip, the stat grid only when asked for.
TEST_F(EffectTooltipPanelTest, ButtonDataLeavesOutPassivesAndShowsStatsOnlyWhenAsked) {
  EffectsTooltipButton button;
  EffectTooltipData empty = button.tooltipData();
  EXPECT_EQ(empty.maxHp, 0);
  EXPECT_FALSE(empty.stats);
  EXPECT_TRUE(empty.rows.empty());

  button.updateEffectsFromArray(Value::array({
      Value { { "effect", "attack_up" }, { "type", "Buff" }, { "duration", 2 }, { "amount", 10 } },
      Value { { "effect", "burn" }, { "type", "Debuff" }, { "duration", 3 }, { "amount", 5 } },
      Value { { "effect", "guard" }, { "duration", 999 }, { "type", "Debuff" } },  // passive
      Value { { "effect", "dodge_up" }, { "duration", 4 }, { "display_duration", 0 } },  // shown 0: out
      Value { { "effect", "focus" }, { "duration", 1 } },  // no type: a buff
      nullptr,
  }));
  EXPECT_EQ(button.passiveCount(), 1u);
  button.updateLiveStats(Value { { "hp", 640.7 },
                                 { "maxHp", 1000 },
                                 { "cp", 90 },
                                 { "maxCp", 400 },
                                 { "sp", 0 },
                                 { "maxSp", 0 },
                                 { "agility", 30 },
                                 { "crit", 12.345 },
                                 { "dodge", 12.96 } });
  EffectTooltipData d = button.tooltipData();
  EXPECT_EQ(d.hp, 640);
  EXPECT_FALSE(d.stats) << "an enemy's button shows no stats unless the caller asks";
  ASSERT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(d.rows[0].kind, "buff");
  EXPECT_EQ(d.rows[1].kind, "buff") << "buffs first, in list order";
  EXPECT_EQ(d.rows[2].kind, "debuff");

  button.showStats = true;
  d = button.tooltipData();
  ASSERT_TRUE(d.stats);
  const std::vector<std::pair<std::string, std::string>> stats = {
    { "Agility", "30" },  { "Critical", "12.3%" }, { "Dodge", "13%" },         { "Purify", "0%" },
    { "Accuracy", "0%" }, { "Combustion", "0%" },  { "Reactive Force", "0%" },
  };
  EXPECT_EQ(*d.stats, stats);
}

TEST_F(EffectTooltipPanelTest, ButtonOpensThePanelWhileThePointerRestsOnIt) {
  auto button = std::make_shared<EffectsTooltipButton>();
  button->setPosition(300, 300);
  stage->addChild(button);
  button->updateEffects(Value::array({ Value { { "effect", "attack_up" }, { "type", "Buff" }, { "duration", 2 } } }),
                        nullptr);
  MouseEvent over { std::string(MouseEvent::ROLL_OVER) };
  button->dispatchEvent(over);
  ASSERT_TRUE(EffectTooltipView::panel());
  EXPECT_EQ(EffectTooltipView::panel()->parent(), stage.get());
  // The unit's effects change while the panel is open: it follows within one re-poll.
  button->updateEffects(nullptr, nullptr);
  advance(EffectTooltipView::REFRESH_MS);
  EXPECT_TRUE(shows("No active effects"));
  MouseEvent out { std::string(MouseEvent::ROLL_OUT) };
  button->dispatchEvent(out);
  EXPECT_FALSE(EffectTooltipView::panel());

  button->dispatchEvent(over);
  ASSERT_TRUE(EffectTooltipView::panel());
  button->destroy();
  EXPECT_FALSE(EffectTooltipView::panel()) << "destroying the button closes its panel";
  button->dispatchEvent(over);
  EXPECT_FALSE(EffectTooltipView::panel()) << "a destroyed button no longer listens";
}

}  // namespace
}  // namespace dw::test
