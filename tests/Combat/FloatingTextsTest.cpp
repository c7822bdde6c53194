#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Combat/Effects.h"
#include "Combat/FloatingTexts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "support/ListReads.h"

namespace dw {
namespace {

using platform::Value;
using namespace platform::display;

// A battle screen as far as the texts see it: holders at fixed places, a layer, the interface switch and the acting
// unit's kind; text clips made like the battle art's, remembering their class.
class FakeBattle : public FloatingTextHost {
 public:
  FakeBattle() {
    for (const char* team : { "player", "enemy", "player_pet", "enemy_pet" })
      for (int slot = 0; slot < 3; ++slot) {
        auto holder = std::make_shared<Sprite>();
        holder->setPosition(100.0 * slot + (std::string(team).starts_with("enemy") ? 1000 : 0),
                            std::string(team).ends_with("_pet") ? 700 : 500);
        holders[std::string(team) + "_" + std::to_string(slot)] = holder;
      }
  }
  DisplayObjectPtr getObjectHolder(std::string_view team, int slot) const override {
    auto it = holders.find(std::string(team) + "_" + std::to_string(slot));
    return it == holders.end() ? nullptr : it->second;
  }
  DisplayObjectContainer* textLayer() override { return layer.get(); }
  std::optional<Rectangle> textRoom() override { return room; }
  bool showsInterface() const override { return gui; }
  std::string attackerType() const override { return attacker; }
  DisplayObjectPtr makeTextClip(std::string_view className) override {
    ++made;
    auto clip = std::make_shared<MovieClip>();
    auto txt = std::make_shared<TextField>();
    txt->setName("txt");
    txt->setTextColor(0xFFFF00);
    clip->addChild(txt);
    clip->setName(std::string(className));
    return clip;
  }

  std::map<std::string, DisplayObjectPtr> holders;
  std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
  std::optional<Rectangle> room;  // none: texts go where their place puts them
  bool gui { true };
  std::string attacker;
  int made { 0 };  // text clips made
};

struct Shown {
  std::string clipClass;
  std::string text;
  double x, y;
  uint32_t color;
  bool visible;
};

class FloatingTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { texts->init(); }

  // What the battle layer shows, in the order it was added.
  std::vector<Shown> shown() const {
    std::vector<Shown> out;
    for (const auto& child : battle->layer->children()) {
      auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(child);
      auto txt = clip->getChild<TextField>("txt");
      out.push_back({ clip->name(), txt->text(), clip->x(), clip->y(), txt->textColor(), clip->visible() });
    }
    return out;
  }

  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::Tweener tweener { runtime };
  std::shared_ptr<FakeBattle> battle = std::make_shared<FakeBattle>();
  std::shared_ptr<FloatingTexts> texts = FloatingTexts::create(battle, &runtime, &tweener);
};

TEST_F(FloatingTextsTest, ABurstAppearsOneTextEveryPaceSpreadOverTheUnitThenRisesAndLeaves) {
  // "player" slot 1 stands at (100, 500): texts start at (220, 400).
  for (const char* text : { "- 120 HP", "Burn 2", "Strengthen 3" }) texts->showEffectInfo("player", 1, text);
  EXPECT_EQ(texts->buff_overlay().size(), 3u);
  runtime.advance(199);
  EXPECT_TRUE(shown().empty());
  struct Step {
    int64_t at;  // ms since the texts were queued
    std::vector<double> ys;
  };
  const Step steps[] = {
    { 200, { 325 } },  // raised 25 px for each of the three waiting
    { 400, { 325 - 200 * 0.2 / 1.5, 350 } },  // the first has risen for 200 ms
    { 600, { 325 - 200 * 0.4 / 1.5, 350 - 200 * 0.2 / 1.5, 375 } },
    { 1700, { 350 - 200 * 1.3 / 1.5, 375 - 200 * 1.1 / 1.5 } },  // the first has gone after its 1.5 s
    { 2100, {} },
  };
  int64_t now = 199;
  for (const Step& s : steps) {
    runtime.advance(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    const auto on = shown();
    ASSERT_EQ(on.size(), s.ys.size());
    for (size_t i = 0; i < on.size(); ++i) {
      EXPECT_EQ(on[i].x, 220);
      EXPECT_NEAR(on[i].y, s.ys[i], 0.01);
    }
  }
  EXPECT_TRUE(texts->buff_overlay().empty());
}

TEST_F(FloatingTextsTest, TextsQueuedWhileTheLastRisesStartALineBelowItNotOnIt) {
  // One text appears; two more are queued while it rises. The second's raise (two waiting) would put it where the
  // first has risen to by then, 1.7 px apart; the third's where the second stands.
  texts->showEffectInfo("player", 1, "Stun");
  runtime.advance(FloatingTexts::PACE_MS);
  texts->showEffectInfo("player", 1, "Stun");
  texts->showEffectInfo("player", 1, "- 92 HP");
  for (int step = 0; step < 2; ++step) {
    runtime.advance(FloatingTexts::PACE_MS);
    SCOPED_TRACE(step);
    const auto on = shown();
    ASSERT_EQ(on.size(), static_cast<size_t>(step + 2));
    for (size_t i = 1; i < on.size(); ++i) EXPECT_GE(on[i].y - on[i - 1].y, 31) << "a text's line is 31 px high";
  }
  // A text of another unit stands where it stands.
  texts->showEffectInfo("enemy", 0, "Dodge");
  runtime.advance(FloatingTexts::PACE_MS);
  const Shown other = LAST_OF(shown());
  EXPECT_EQ(other.text, "Dodge");
  EXPECT_NEAR(other.y, battle->getObjectHolder("enemy", 0)->y() + FloatingTexts::OFFSET_Y - FloatingTexts::STACK_PX,
              0.01);
}

// Where a text clip's field draws its glyphs on the layer: its laid-out lines inside its box.
Rectangle glyphsOnLayer(const DisplayObject& clip) {
  const auto txt = static_cast<const DisplayObjectContainer&>(clip).getChild<TextField>("txt");
  Rectangle lines;
  for (const auto& line : txt->layout().lines)
    lines = lines.united(
        { TextField::GUTTER + line.x, TextField::GUTTER + line.y, line.width, line.ascent + line.descent });
  return txt->matrix().concat(clip.matrix()).transformRect(lines);
}

// A text keeps clear of the texts still rising, whose glyphs are kept while they only rise: one whose words changed
// or whose field moved as it rose is measured again, and the next text keeps clear of where it draws now.
TEST_F(FloatingTextsTest, ATextKeepsClearOfARisingTextWhoseWordsOrFieldChanged) {
  battle->room = Rectangle { 0, 0, 2000, 1000 };
  // The second text's unit stands 200 px to the right of the first's and as much higher as the first rises in a
  // pacing step: the second's own place is level with the first, right of it.
  const DisplayObjectPtr secondUnit = battle->getObjectHolder("player", 2);
  secondUnit->setY(secondUnit->y() -
                   FloatingTexts::RISE_PX * FloatingTexts::PACE_MS / 1000.0 / FloatingTexts::RISE_SECONDS);
  const struct {
    const char* change;
    std::function<void(TextField&)> apply;  // puts the first text's glyphs in the second's way
  } changes[] = {
    { "its words changed", [](TextField& txt) { txt.setText("Dodged, and dodged again, and again"); } },
    // Last: the clip keeps its field's place when it serves a later text.
    { "its field moved", [](TextField& txt) { txt.setX(txt.x() + 200); } },
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    texts->showEffectInfo("player", 0, "Dodge");
    runtime.advance(FloatingTexts::PACE_MS);
    ASSERT_EQ(battle->layer->numChildren(), 1);
    const DisplayObjectPtr first = FIRST_OF(battle->layer->children());
    c.apply(*static_cast<DisplayObjectContainer&>(*first).getChild<TextField>("txt"));
    texts->showEffectInfo("player", 2, "Stun");
    runtime.advance(FloatingTexts::PACE_MS);
    ASSERT_EQ(battle->layer->numChildren(), 2);
    const DisplayObjectPtr second = LAST_OF(battle->layer->children());
    // Its own place (its holder's, raised for itself) would put it on the first: it starts elsewhere, clear of it
    // (but for what the first rose in the frame the second appeared in, before the second's rise began).
    const double own = secondUnit->y() + FloatingTexts::OFFSET_Y - FloatingTexts::STACK_PX;
    Rectangle atOwn = glyphsOnLayer(*second);
    atOwn.y += own - second->y();
    ASSERT_TRUE(atOwn.intersects(glyphsOnLayer(*first))) << "the change put the first text in the second's way";
    EXPECT_NE(second->y(), own);
    EXPECT_LT(glyphsOnLayer(*second).intersection(glyphsOnLayer(*first)).height,
              FloatingTexts::RISE_PX / FloatingTexts::RISE_SECONDS / runtime.frameRate());
    runtime.advance(2000);  // both have risen and gone
    ASSERT_EQ(battle->layer->numChildren(), 0);
  }
}

TEST_F(FloatingTextsTest, HealTextsShowTheirAmountInTheHealClip) {
  struct Case {
    const char* text;
    const char* clip;
    const char* shows;
  };
  const Case cases[] = {
    { "HealMC 150", "healing", "150" },
    { "BloodfeedMC 20 HP", "healing", "20" },
    { "LiquidationArmor", "healing", "0" },  // no amount
    { "HealMC  150", "healing", "" },  // the empty word between two blanks reads as 0
    { "DamageToHp -35", "healing", "-35" },
    { "HealMC150", "damagedeal", "HealMC150" },  // not a word of its own
    { "Charge + 40 CP", "damagedeal", "Charge + 40 CP" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Effects::getMcModel(c.text), c.clip);
    texts->showEffectInfo("enemy", 0, c.text);
    runtime.advance(FloatingTexts::PACE_MS);
    const auto on = shown();
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on.back().clipClass, c.clip);
    EXPECT_EQ(on.back().text, c.shows);
  }
  EXPECT_EQ(Effects::getNumberFromText("Shield: 200"), "200");
  EXPECT_EQ(Effects::getNumberFromText("Dodge"), "0");
}

TEST_F(FloatingTextsTest, WhileAPetActsTextsForItsSideRiseOverThePet) {
  struct Case {
    const char* attacker;
    const char* team;
    bool toPet;
    const char* holder;
  };
  const Case cases[] = {
    { "PET", "player", true, "player_pet_1" },   { "PET", "player", false, "player_1" },
    { "PET", "enemy_pet", true, "enemy_pet_1" },  // already a pet side
    { "ENEMY", "player", true, "player_1" },     { "", "enemy", true, "enemy_1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attacker) + " " + c.team);
    battle->attacker = c.attacker;
    texts->showEffectInfo(c.team, 1, "Dodge", c.toPet);
    ASSERT_EQ(texts->buff_overlay().size(), 1u);
    const auto& holder = *battle->holders.at(c.holder);
    EXPECT_EQ(FIRST_OF(texts->buff_overlay()).x, holder.x() + 120);
    EXPECT_EQ(FIRST_OF(texts->buff_overlay()).y, holder.y() - 100);
    texts->destroy();
  }
  battle->attacker = "PET";
  texts->showEffectAdded("player", 1, Value::parse(R"({"effect":"burn"})"));  // no pet rule here
  texts->showEffectResisted("player", 1);
  for (const auto& item : texts->buff_overlay()) EXPECT_EQ(item.y, 400);
  texts->showEffectInfo("player", 5, "Dodge");  // no such holder
  texts->showMcAndPlay(nullptr, "Dodge");
  EXPECT_EQ(texts->buff_overlay().size(), 2u);
}

TEST_F(FloatingTextsTest, AddedEffectsShowTheirOwnNameElseTheCatalogueNameElseTheId) {
  struct Case {
    const char* record;
    const char* shows;
  };
  const Case cases[] = {
    { R"({"effect":"pet_burn"})", "Burn" },  // no " (Pet)" and no renames here
    { R"({"effect":"covid"})", "Covid" },
    { R"({"effect":"pet_burn","display_name":"Hellfire"})", "Hellfire" },
    { R"({"effect":"pet_burn","display_name":""})", "Burn" },
    { R"({"effect":"kira_kuin"})", "kira_kuin" },
    { R"({"effect":"debuff_clear_next_turn"})", "" },
  };
  for (const Case& c : cases) texts->showEffectAdded("enemy", 2, Value::parse(c.record));
  ASSERT_EQ(texts->buff_overlay().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(texts->buff_overlay()[i].text, cases[i].shows) << i;
}

TEST(FloatingTextColours, KeysOfNamesAndTextsPickGreenOrRed) {
  constexpr uint32_t G = Effects::BUFF_TEXT_COLOR, R = Effects::DEBUFF_TEXT_COLOR;
  struct Case {
    const char* text;
    std::optional<uint32_t> color;
  };
  const Case cases[] = {
    { "Strengthen 2", G },
    { "Burn 2", R },
    { "Purify", G },
    { "Resisted", std::nullopt },
    { "150", G },  // the empty buff name: a bare amount
    { "+ 50 HP", G },
    { "- 120 HP", std::nullopt },
    { "Illuminated Chakra Mode 3", G },
    { "Toad Spirit: Attention 2", G },
    { "Reduce HP 1", R },
    { "Conefinement!", R },
    { "Wind + 2 CD", R },
    { "HP + 30 HP", G },
    { "Regeneration+ 10", G },  // a buff name before the first "+"
    { "Burn+", std::nullopt },  // not after a debuff's name
    { "Burn-", R },
    { "Burn Immune", std::nullopt },
    { "FastForward: -300 HP", R },
    { "Dodge", std::nullopt },
    { "strengthen 2", std::nullopt },  // letter case matters
    { "Strength\ten\n 2", G },  // any white space goes
    { "Illuminated Chakra Mode + a text of more letters than any key kept", G },  // a long key, never kept
  };
  // Asked again, after enough other texts that the latest keys known have all changed, the colours are the same.
  std::vector<std::string> others;
  for (char c = 'a'; c <= 'z'; ++c) others.push_back(std::string("Nothing ") + c + c);
  for (char c = 'A'; c <= 'Z'; ++c) others.push_back(std::string("Nothing ") + c);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    for (const Case& c : cases) EXPECT_EQ(Effects::textColorFor(c.text), c.color) << c.text;
    for (const std::string& other : others) EXPECT_EQ(Effects::textColorFor(other), std::nullopt) << other;
  }
  EXPECT_TRUE(Effects::getAllBuffsEffectNames().contains("ToadSpirit:Attention+"));
  EXPECT_TRUE(Effects::getAllDebuffsEffectNames().contains("+CPConsumption-"));
}

TEST_F(FloatingTextsTest, AnEffectsNameIsColouredByItsTypeAndAgainWhenItAppears) {
  struct Case {
    const char* record;
    std::optional<uint32_t> queued;  // the type's colour, over the clip's own
    uint32_t appeared;
  };
  const Case cases[] = {
    { R"({"effect":"burn","type":"Buff"})", 0x00FF00, 0xFF0000 },  // the name's colour wins where it matches
    { R"({"effect":"x","effect_name":"Lucky Charm","type":"Debuff"})", 0xFF0000, 0xFF0000 },
    { R"({"effect":"x","effect_name":"Lucky Charm"})", std::nullopt, 0xFFFF00 },  // the clip's own colour
    { R"({"effect":"strengthen","effect_name":"","type":"Debuff"})", 0xFF0000, 0x00FF00 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    texts->displayEffect("player", 0, Value::parse(c.record));
    ASSERT_EQ(texts->buff_overlay().size(), 1u);
    EXPECT_EQ(FIRST_OF(texts->buff_overlay()).color, c.queued);
    runtime.advance(FloatingTexts::PACE_MS);
    EXPECT_EQ(LAST_OF(shown()).color, c.appeared);
  }
  EXPECT_EQ(LAST_OF(shown()).text, "Strengthen");  // the whole name, from the catalogue
}

TEST_F(FloatingTextsTest, AClipWhoseTextHasGoneServesTheNextTextOfItsClassInTheColourOfANewOne) {
  texts->displayEffect("player", 0, Value::parse(R"({"effect":"x","effect_name":"Lucky Charm","type":"Debuff"})"));
  runtime.advance(FloatingTexts::PACE_MS);
  ASSERT_EQ(shown().size(), 1u);
  const DisplayObjectPtr first = battle->layer->getChildAt(0);
  EXPECT_EQ(ITEM_OF(shown(), 0).color, 0xFF0000u);
  runtime.advance(1600);  // gone after its 1.5 s, and on the pace's beat again
  ASSERT_TRUE(shown().empty());
  // The class's first text made its clip and the spares beside it.
  const int made = static_cast<int>(FloatingTexts::SPARE_CLIPS);
  EXPECT_EQ(battle->made, made);

  // Two texts of that class: the first takes the kept clip, plain again; the second a spare, made with the first.
  texts->showEffectInfo("enemy", 1, "Lucky Charm");
  texts->showEffectInfo("enemy", 1, "Lucky Charm");
  runtime.advance(2 * FloatingTexts::PACE_MS);
  const auto on = shown();
  ASSERT_EQ(on.size(), 2u);
  EXPECT_EQ(battle->layer->getChildAt(0), first);
  EXPECT_EQ(battle->made, made) << "no clip made on a later turn";
  for (const Shown& s : on) {
    EXPECT_EQ(s.color, 0xFFFF00u) << "a kept clip shows the colour of a new one";
    EXPECT_EQ(s.text, "Lucky Charm");
    EXPECT_EQ(s.x, 1220);
  }
  EXPECT_NEAR(on[0].y, 350 - 200 * 0.2 / 1.5, 0.01) << "placed again over its new unit, rising from there";
  EXPECT_NEAR(on[1].y, 375, 0.01);
}

TEST_F(FloatingTextsTest, ALongQueueTakesNoMoreClipsThanTextsRiseAtOnce) {
  // Thirty texts queued together appear one a pace for 6 s; each rises for 1.5 s, so eight rise at once at most.
  for (int i = 0; i < 30; ++i) texts->showEffectInfo("enemy", 1, "- " + std::to_string(i) + " HP");
  EXPECT_EQ(battle->made, static_cast<int>(FloatingTexts::SPARE_CLIPS))
      << "the first text of a class learns its clip at once, and makes the spares of those that rise with it";
  std::vector<std::string> appeared;
  size_t most = 0;
  for (int step = 0; step < 30; ++step) {
    runtime.advance(FloatingTexts::PACE_MS);
    const auto on = shown();
    ASSERT_FALSE(on.empty());
    appeared.push_back(on.back().text);
    EXPECT_NEAR(on.back().y, 400 - 25.0 * (30 - step), 0.01) << step;  // raised for those waiting
    most = std::max(most, on.size());
  }
  EXPECT_EQ(most, 8u);
  EXPECT_EQ(battle->made, 8) << "no more clips than texts rise at once";
  for (int i = 0; i < 30; ++i) EXPECT_EQ(appeared[i], "- " + std::to_string(i) + " HP");
  runtime.advance(2000);
  EXPECT_TRUE(shown().empty());
}

TEST_F(FloatingTextsTest, TheInterfaceSwitchIsReadWhenATextAppears) {
  battle->gui = false;
  texts->showEffectInfo("player", 0, "Dodge");
  texts->showEffectInfo("player", 0, "Parry");
  runtime.advance(FloatingTexts::PACE_MS);
  battle->gui = true;
  runtime.advance(FloatingTexts::PACE_MS);
  const auto on = shown();
  ASSERT_EQ(on.size(), 2u);
  EXPECT_FALSE(on[0].visible);  // stays hidden though the interface came back
  EXPECT_TRUE(on[1].visible);
}

TEST_F(FloatingTextsTest, OnlyTheOwnersStopDropsWaitingTextsAndRisingOnesFinish) {
  for (int unit = 0; unit < 3; ++unit) texts->init();  // every unit's engine starts it: still one pace
  for (const char* text : { "A", "B", "C", "D" }) texts->showEffectInfo("enemy", 0, text);
  runtime.advance(FloatingTexts::PACE_MS);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(texts->buff_overlay().size(), 3u);
  texts->destroy();
  EXPECT_FALSE(texts->running());
  runtime.advance(1000);
  EXPECT_EQ(shown().size(), 1u);  // B, C and D never appear
  runtime.advance(500);
  EXPECT_TRUE(shown().empty());  // A finished its rise
  // The next battle starts it again.
  texts->init();
  texts->showEffectInfo("enemy", 0, "E");
  runtime.advance(FloatingTexts::PACE_MS);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(ITEM_OF(shown(), 0).text, "E");
  // A queue dropped with its battle leaves no pacing timer behind; the text rising then still takes itself off.
  const size_t timers = runtime.timerCount();
  texts.reset();
  EXPECT_EQ(runtime.timerCount(), timers - 1);
  runtime.advance(1500);
  EXPECT_TRUE(shown().empty());
}

TEST_F(FloatingTextsTest, TextsQueuedWhileOthersWaitAppearInTheOrderQueuedWithTheirOwnRaise) {
  // Bursts that arrive while earlier texts still wait, so that the waiting line moves in its room and grows.
  struct Step {
    std::vector<std::string> queue;  // queued over "enemy" 0, whose texts start at y 400
    int paces;  // then the clock runs that many paces
    std::vector<std::string> waiting;
  };
  const Step steps[] = {
    { { "a1", "a2", "a3" }, 1, { "a2", "a3" } },
    { { "b1" }, 2, { "b1" } },
    { { "c1", "c2", "c3", "c4" }, 1, { "c1", "c2", "c3", "c4" } },
    { { "d1" }, 3, { "c4", "d1" } },
    { {}, 2, {} },
    { { "e1", "e2" }, 0, { "e1", "e2" } },
  };
  std::vector<std::string> appeared;
  std::vector<double> raised;  // where each text appeared, above its start
  for (const Step& step : steps) {
    for (const std::string& text : step.queue) texts->showEffectInfo("enemy", 0, text);
    for (int i = 0; i < step.paces; ++i) {
      runtime.advance(FloatingTexts::PACE_MS);
      const auto on = shown();
      ASSERT_FALSE(on.empty());
      appeared.push_back(on.back().text);
      raised.push_back(400 - on.back().y);
    }
    std::vector<std::string> waiting;
    for (const auto& item : texts->buff_overlay()) waiting.emplace_back(item.text);
    EXPECT_EQ(waiting, step.waiting);
  }
  EXPECT_EQ(appeared, (std::vector<std::string> { "a1", "a2", "a3", "b1", "c1", "c2", "c3", "c4", "d1" }));
  // 25 px for each text waiting as it appears, itself included: b1 appeared with the four c texts behind it. a2 and
  // c2 would have started where a1 and c1 had risen to (one raise more, one pace later): each starts a line below.
  const std::vector<double> raises = { 75, 64.333, 50, 125, 114.333, 100, 75, 50, 25 };
  ASSERT_EQ(raised.size(), raises.size());
  for (size_t i = 0; i < raises.size(); ++i) EXPECT_NEAR(raised[i], raises[i], 0.01) << appeared[i];
}

TEST_F(FloatingTextsTest, LongBurstsKeepEveryWaitingTextWhole) {
  // Far more words waiting than a battle's set-up keeps room for: the waiting texts move to the front of their room,
  // then to a larger one, and each still reads as queued and appears in turn.
  std::vector<std::string> queued;
  auto queue = [&](int count) {
    for (int i = 0; i < count; ++i) {
      queued.push_back("Wheel Flame x" + std::to_string(queued.size()) + std::string(30, 'a' + queued.size() % 26));
      texts->showEffectInfo("enemy", 0, LAST_OF(queued));
    }
  };
  std::vector<std::string> appeared;
  auto pace = [&](int paces) {
    for (int i = 0; i < paces; ++i) {
      runtime.advance(FloatingTexts::PACE_MS);
      appeared.push_back(LAST_OF(shown()).text);
    }
  };
  auto waitingAreTheRest = [&] {
    std::vector<std::string> waiting;
    for (const auto& item : texts->buff_overlay()) waiting.emplace_back(item.text);
    EXPECT_EQ(waiting,
              std::vector<std::string>(queued.begin() + static_cast<std::ptrdiff_t>(appeared.size()), queued.end()));
  };
  queue(150);
  pace(100);
  queue(100);
  waitingAreTheRest();
  queue(400);
  waitingAreTheRest();
  pace(static_cast<int>(queued.size() - appeared.size()));
  EXPECT_EQ(appeared, queued);
  EXPECT_TRUE(texts->buff_overlay().empty());
}

TEST(FloatingTextPath, OnlyWhatStandsAcrossTheTextsColumnBlocksItsPlaceOrCapsItsRise) {
  // The text's glyphs stand 100..160 across and 300..320 down, in a room of 800 by 600.
  const Rectangle room { 0, 0, 800, 600 };
  const Rectangle ink { 100, 300, 60, 20 };
  // More in the column than a place is worked out from at once, all below it, then one in its way.
  std::vector<Rectangle> manyThenOneInTheWay;
  manyThenOneInTheWay.reserve(101);
  for (int i = 0; i < 100; ++i) manyThenOneInTheWay.push_back({ 110, 400.0 + i, 10, 1 });
  manyThenOneInTheWay.push_back({ 100, 290, 60, 40 });
  struct Case {
    const char* what;
    Rectangle ink;
    std::vector<Rectangle> obstacles, rising;
    double shift, nudge, rise;
  };
  const Case cases[] = {
    { "nothing in the way", ink, {}, {}, 0, 0, 200 },
    { "obstacles touching the column's edges, beside and above the text",
      ink,
      { { 40, 250, 60, 100 }, { 160, 250, 50, 100 }, { 40, 200, 60, 60 }, { 160, 200, 50, 60 } },
      {},
      0,
      0,
      200 },
    // It stands over 290..330: the nearest place clear of it is 32 up.
    { "an obstacle a hair into the column", ink, { { 40, 290, 60.5, 40 } }, {}, -32, 0, 200 },
    // Over 290..330 and 220..270: the way up is blocked by one, then the other, to 100 up; down, the first place
    // clear (32 down) has a rise of 2 under the first, and one with 80 comes later than the way up.
    { "two obstacles up the column, one after the other",
      ink,
      { { 100, 290, 60, 40 }, { 100, 220, 60, 50 } },
      {},
      -100,
      0,
      200 },
    // Its bottom at 260 leaves 40 of rise; the first place with 80 is 40 down (the places up stand under it).
    { "an obstacle above, in the column", ink, { { 120, 200, 10, 60 } }, {}, 40, 0, 80 },
    { "an obstacle above, beside the column", ink, { { 200, 200, 10, 60 } }, {}, 0, 0, 200 },
    { "a rising text in the column blocks but caps nothing",
      ink,
      { { 200, 0, 10, 10 } },
      { { 100, 310, 60, 20 } },
      -12,
      0,
      200 },
    // Moved 30 into the room, its column is 0..60: what stands at 50..70 blocks it, what stands at -40..-10 not.
    { "the column of a text moved into the room",
      { -30, 300, 60, 20 },
      { { -40, 290, 30, 40 }, { 50, 290, 20, 40 } },
      {},
      -32,
      30,
      200 },
    // Starting past the room's top or bottom, the text is taken into the room the other way.
    { "a text above the room", { 100, -50, 60, 20 }, {}, {}, 132, 0, 82 },
    { "a text below the room", { 100, 620, 60, 20 }, {}, {}, -40, 0, 200 },
    { "many in the column, the one in the way last", ink, manyThenOneInTheWay, {}, -32, 0, 200 },
    { "many rising in the column, the one in the way last", ink, {}, manyThenOneInTheWay, -32, 0, 200 },
  };
  for (const Case& c : cases) {
    const FloatingTexts::Path path = FloatingTexts::pathFor(c.ink, room, c.obstacles, c.rising);
    EXPECT_EQ(path.shift, c.shift) << c.what;
    EXPECT_EQ(path.nudge, c.nudge) << c.what;
    EXPECT_EQ(path.rise, c.rise) << c.what;
  }
  // Above a room too short for a full rise, whose lower half is taken: the way down comes into the room at its top,
  // and the widest place is the last one clear of what stands below.
  const std::vector<Rectangle> below { { 100, 30, 60, 30 } };
  const FloatingTexts::Path inShortRoom =
      FloatingTexts::pathFor({ 100, -50, 60, 20 }, Rectangle { 0, 0, 800, 60 }, below, {});
  EXPECT_EQ(inShortRoom.shift, 60);
  EXPECT_EQ(inShortRoom.rise, 10);
}

}  // namespace
}  // namespace dw
