// The HUD on its own art: the figures from the record and their refresh, the rank bar's table, the feature
// buttons with their gates, the icon rail's stray-button pass, the mail poll and the server clock on the virtual
// clock, against a scripted gateway.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Managers/AmfManager.h"
#include "amf/ReplyBalance.h"
#include "amf/amfConnect.h"
#include "components/IconCarousel.h"
#include "platform/display/Shape.h"
#include "platform/movie/ClassSpace.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/AppManager.h"
#include "shell/Confirmation.h"
#include "support/FeedbackFixture.h"
#include "support/HostileFigures.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "tasks/core/ImageDownloadTask.h"
#include "village/HUD.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

class HUDTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    shell->setScreenClass(std::string(HUD::NAME), [](main& m, const Value& arg) {
      return ScreenRegistry::instance().make(std::string(HUD::NAME), m, arg);
    });
    for (const char* name :
         { "Panels.UI_Profile", "Panels.TalentPanel", "Panels.Pets", "Panels.Mailbox", "Panels.Recharge",
           "Panels.DailyRewards", "Panels.DailyLogin", "Panels.BattlePassNew", "yoq.duskwarden.pvp.PvP" })
      addScreen(name);
    amfConnect::useGateway([this] { return gateway.connect(); });
    // The start-up's event catalogue, which the shell asks for as it boots: unanswered, its call gives up after its
    // retries and the reconnect notice covers the screen.
    gateway.answerWith(ImageDownloadTask::CALL, Value { { "seasonal", Value::array() },
                                                        { "event:permanent", Value::array() },
                                                        { "features", Value::array() },
                                                        { "packages", Value::array() } });
    shell->amf_manager = std::make_shared<AmfManager>();
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_name = "Kaito";
    Character::character_lvl = "42";
    Character::character_rank = "3";
    Character::character_xp = "100";
    Character::character_gold = "12345";
    Character::account_tokens = 77;
    stage->addChild(shell);
    // The HUD opens once the start-up has run to its login screen, as in the program.
    auto loginShown = [&] {
      return std::find(journal->made.begin(), journal->made.end(), "Managers.LoginManager") != journal->made.end();
    };
    for (int i = 0; i < 600 && !loginShown(); ++i) runtime.advance(100);
    ASSERT_TRUE(loginShown()) << "the start-up never ended";
    journal->made.clear();
    shell->loader()->removeChildren();
    if (!AppManager::exists()) m_app = std::make_unique<AppManager>(*shell, *stage);
    // The program's shared tweener, which the icon rail settles on.
    m_tweener.makeShared();
  }
  void TearDown() override {
    shell->removeAllLoadedPanels();
    m_app.reset();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  std::shared_ptr<HUD> open() {
    shell->removeAllLoadedPanels();
    return std::dynamic_pointer_cast<HUD>(shell->loadPanel(std::string(HUD::NAME)));
  }
  DisplayObjectPtr at(const std::shared_ptr<HUD>& hud, const std::string& path) {
    auto part = hud->art()->getChildByPath(path);
    EXPECT_TRUE(part) << path;
    return part;
  }
  std::string text(const std::shared_ptr<HUD>& hud, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(at(hud, path));
    return field ? field->text() : "<no text " + path + ">";
  }
  std::string label(const std::shared_ptr<HUD>& hud, const std::string& path) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(hud, path));
    return clip ? clip->currentFrameLabel() : "<no clip " + path + ">";
  }
  std::vector<std::string> notices() {
    std::vector<std::string> out;
    feedback_test::collectNotices(*shell, out);
    return out;
  }
  std::vector<std::shared_ptr<Confirmation>> confirmations() {
    std::vector<std::shared_ptr<Confirmation>> out;
    for (const auto& child : shell->loader()->children())
      if (auto c = std::dynamic_pointer_cast<Confirmation>(child)) out.push_back(c);
    return out;
  }
  // Answers every mail poll with the latest mail id (and a tournament when given).
  void mailReplies(std::vector<Value> replies) {
    auto queue = std::make_shared<std::vector<Value>>(std::move(replies));
    gateway.answer("MailService.executeService", [queue](const ScriptedGateway::Call&) {
      Value reply = queue->empty() ? Value { { "status", 0 } } : FIRST_OF(*queue);
      if (!queue->empty()) queue->erase(queue->begin());
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply, {} });
    });
  }
  // The mail polls sent so far.
  std::vector<std::shared_ptr<ScriptedGateway::Call>> polls() const {
    std::vector<std::shared_ptr<ScriptedGateway::Call>> out;
    for (const auto& call : gateway.calls())
      if (call->command == "MailService.executeService") out.push_back(call);
    return out;
  }
  static Value mail(int latest) { return Value { { "status", 1 }, { "latest_mail_id", latest } }; }
  // Pages the icon rail by its down arrow, as the player does, until the button stands in a slot of it; a button
  // off the rail is left as it is.
  void pageIntoView(const std::shared_ptr<HUD>& hud, const DisplayObjectPtr& button) {
    const IconCarousel* rail = hud->rightCarousel();
    if (!rail) return;
    const auto& members = rail->shown();
    if (std::none_of(members.begin(), members.end(), [&](const IconCarousel::Member& m) { return m.btn == button; }))
      return;
    auto inSlot = [&] {
      const platform::display::Rectangle box = button->getBounds(stage.get());
      return box.width > 0 && box.height > 0;
    };
    for (size_t step = 0; step < members.size() && !inSlot(); ++step) {
      feedback_test::click(*at(hud, "rightIconDown"));
      runtime.advance(1000);
    }
    EXPECT_TRUE(inSlot()) << button->name() << " never comes into the rail's slots";
  }

  ScriptedGateway gateway { runtime };
  platform::Tweener m_tweener { runtime };
  std::unique_ptr<AppManager> m_app;
};

TEST_F(HUDTest, TheRankBarFollowsTheLevelAndRank) {
  struct Case {
    const char* level;
    const char* rank;
    const char* frame;
    const char* current;
    const char* currentIcon;
    const char* next;
    const char* nextIcon;
    const char* text;
  } cases[] = {
    { "1", "1", "lv1", "Genin", "rank1", "Chunin", "rank3", "19 levels to go" },
    { "19", "1", "lv19", "Genin", "rank1", "Chunin", "rank3", "1 levels to go" },
    { "20", "1", "lv20", "Genin", "rank1", "Chunin", "rank3", "Take the exam now!" },
    { "20", "3", "lv0", "Chunin", "rank3", "Jounin", "rank5", "20 levels to go" },
    { "35", "3", "lv15", "Chunin", "rank3", "Jounin", "rank5", "5 levels to go" },
    { "40", "3", "lv20", "Chunin", "rank3", "Jounin", "rank5", "Take the exam now!" },
    { "40", "5", "lv0", "Jounin", "rank5", "Special Jounin", "rank7", "20 levels to go" },
    { "59", "5", "lv19", "Jounin", "rank5", "Special Jounin", "rank7", "1 levels to go" },
    { "60", "5", "lv20", "Jounin", "rank5", "Special Jounin", "rank7", "Take the exam now!" },
    { "60", "7", "lv0", "Special Jounin", "rank7", "Ninja Tutor", "rank9", "20 levels to go" },
    { "75", "7", "lv15", "Special Jounin", "rank7", "Ninja Tutor", "rank9", "5 levels to go" },
    { "80", "7", "lv20", "Special Jounin", "rank7", "Ninja Tutor", "rank9", "Take the exam now!" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level + " rank " + c.rank);
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    auto hud = open();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->missingParts().empty());
    EXPECT_TRUE(at(hud, "lvStatusBar")->visible());
    EXPECT_EQ(label(hud, "lvStatusBar.bar"), c.frame);
    EXPECT_EQ(text(hud, "lvStatusBar.bar.rankbasetxt"), c.current);
    EXPECT_EQ(label(hud, "lvStatusBar.bar.iconBase"), c.currentIcon);
    EXPECT_EQ(text(hud, "lvStatusBar.bar.ranktxt"), c.next);
    EXPECT_EQ(label(hud, "lvStatusBar.bar.icon"), c.nextIcon);
    EXPECT_EQ(text(hud, "lvStatusBar.bar.txt"), c.text);
  }
}

TEST_F(HUDTest, TheSpRowAndTheRankBarShowOnlyForTheirRanks) {
  struct Case {
    const char* level;
    const char* rank;
    bool spRow;
    bool rankBar;
  } cases[] = {
    { "42", "3", false, true }, { "80", "7", false, true }, { "80", "8", true, false },
    { "85", "9", true, false }, { "81", "7", true, true },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level + " rank " + c.rank);
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    auto hud = open();
    for (const char* part : { "frame.txt_sp", "frame.spBar", "frame.spBarBg", "frame.spIcon" })
      EXPECT_EQ(at(hud, part)->visible(), c.spRow) << part;
    if (!c.spRow) { EXPECT_DOUBLE_EQ(at(hud, "frame.black_bg")->height(), HUD::FOUR_ROW_BACKING); }
    EXPECT_EQ(at(hud, "lvStatusBar")->visible(), c.rankBar);
  }
}

TEST_F(HUDTest, FiguresComeFromTheRecordAndFollowItOnlyWhenAsked) {
  Character::character_recruit_ids = {};
  auto hud = open();
  EXPECT_EQ(text(hud, "frame.txt_name"), "Kaito");
  EXPECT_EQ(text(hud, "frame.txt_lvl"), "42");
  EXPECT_EQ(text(hud, "txt_gold"), "12345");
  EXPECT_EQ(text(hud, "txt_token"), "77");
  EXPECT_EQ(text(hud, "rekrut"), "0/2");
  EXPECT_FALSE(at(hud, "txt_mcoin")->visible());
  // HP and CP are shown full: the maximum twice.
  const std::string hp = text(hud, "frame.txt_hp");
  const auto slash = hp.find(" / ");
  ASSERT_NE(slash, std::string::npos);
  EXPECT_EQ(hp.substr(0, slash), hp.substr(slash + 3));

  // A reply changed the record: the recruits wait for setBasicData, which a write of a balance or a figure calls by
  // itself on the HUD the record was given when it opened; a level's write redraws the frame and the rank bar too.
  Character::character_recruit_ids = { "npc_1", "char_7" };
  EXPECT_EQ(text(hud, "rekrut"), "0/2");
  Character::character_gold = "99";
  EXPECT_EQ(text(hud, "txt_gold"), "99");
  EXPECT_EQ(text(hud, "rekrut"), "2/2");
  Character::account_tokens = 5;
  EXPECT_EQ(text(hud, "txt_token"), "5");
  Character::character_lvl = "45";
  EXPECT_EQ(text(hud, "lvStatusBar.bar.txt"), "15 levels to go");
  EXPECT_EQ(text(hud, "frame.txt_lvl"), "45");

  // Experience beyond the requirement fills the bar and no more; the text keeps the real figures.
  Character::character_xp = "999999999";
  hud->loadFrame();
  EXPECT_DOUBLE_EQ(at(hud, "frame.xpBar")->scaleX(), 1);
  EXPECT_EQ(text(hud, "frame.txt_xp").substr(0, 12), "999999999 / ");
  Character::character_xp = "0";
  hud->loadFrame();
  EXPECT_DOUBLE_EQ(at(hud, "frame.xpBar")->scaleX(), 0);
  EXPECT_DOUBLE_EQ(at(hud, "frame.spBar")->scaleX(), 0);

  // The badge follows the flag only when checkNotification runs.
  EXPECT_FALSE(at(hud, "notification")->visible());
  Character::has_notification = true;
  EXPECT_FALSE(at(hud, "notification")->visible());
  hud->checkNotification();
  EXPECT_TRUE(at(hud, "notification")->visible());
}

// Every way a balance of the record is written redraws the HUD that is shown, with nobody asking it to; a HUD that
// was closed is no longer drawn on, and the one opened after it is.
TEST_F(HUDTest, EveryWriterOfABalanceRedrawsTheShownHud) {
  struct Writer {
    const char* what;
    std::function<void()> write;
    const char* tokens;
    const char* gold;
    const char* xpStart = "";  // how the frame's XP text starts, "" for any
    const char* level = "42";
  };
  const std::vector<Writer> writers {
    { "a token balance set", [] { Character::account_tokens = 1210; }, "1210", "12345" },
    { "a gold balance set", [] { Character::character_gold = "100000"; }, "77", "100000" },
    { "a reply's token figure",
      [] {
        setTokensFrom(Value::object({ { "tokens", "1100" } }), "tokens");
      },
      "1100", "12345" },
    { "a token prize", [] { Character::addRewards(Value::array({ "tokens_10" })); }, "87", "12345" },
    { "a gold prize", [] { Character::addRewards(Value::array({ "gold_1000" })); }, "77", "13345" },
    { "a gold and XP prize",
      [] {
        Character::addRewards(Value::array({ "gold_5", "xp_10" }));
      },
      "77", "12350" },
    { "a price taken off", [] { Character::account_tokens = Character::account_tokens.get() - 40; }, "37", "12345" },
    { "an XP prize", [] { Character::addRewards(Value::array({ "xp_2000" })); }, "77", "12345", "2100 / " },
    { "an XP set", [] { Character::character_xp = "5000"; }, "77", "12345", "5000 / " },
    { "a level set", [] { Character::character_lvl = "43"; }, "77", "12345", "", "43" },
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    Character::character_gold = "12345";
    Character::account_tokens = 77;
    Character::character_xp = "100";
    Character::character_lvl = "42";
    auto hud = open();
    ASSERT_TRUE(hud);
    ASSERT_EQ(text(hud, "txt_token"), "77");
    ASSERT_EQ(text(hud, "frame.txt_xp").substr(0, 6), "100 / ");
    w.write();
    EXPECT_EQ(text(hud, "txt_token"), w.tokens);
    EXPECT_EQ(text(hud, "txt_gold"), w.gold);
    EXPECT_EQ(text(hud, "frame.txt_xp").substr(0, std::string(w.xpStart).size()), w.xpStart);
    EXPECT_EQ(text(hud, "frame.txt_lvl"), w.level);
  }

  Character::account_tokens = 37;
  auto closed = std::dynamic_pointer_cast<TextField>(at(open(), "txt_token"));
  ASSERT_TRUE(closed);
  shell->removeAllLoadedPanels();
  Character::account_tokens = 5;
  EXPECT_EQ(closed->text(), "37") << "a closed HUD is not drawn on";
  auto reopened = open();
  Character::account_tokens = 6;
  EXPECT_EQ(text(reopened, "txt_token"), "6");
}

TEST_F(HUDTest, FeatureButtonsShowByTheirGatesAndOpenTheirScreens) {
  struct Case {
    const char* button;
    const char* level;
    const char* rank;
    int account;
    std::vector<std::string> words;
    bool shown;
    const char* notice;  // the refusal at a click, "" for none
    const char* panel;  // the screen made by a click, "" for none
    const char* external;  // the external screen opened by a click, "" for none
  } cases[] = {
    { "btn_UI_Profile", "1", "1", 0, {}, true, "", "Panels.UI_Profile", "" },
    { "btn_DailyRewards", "1", "1", 0, {}, false, "", "", "" },
    { "btn_DailyRewards", "1", "1", 1, {}, true, "", "Panels.DailyRewards", "" },
    { "btn_DailyRewards", "1", "1", 99, {}, true, "", "Panels.DailyRewards", "" },
    { "btn_ChuninExam", "25", "2", 0, {}, false, "", "", "" },
    { "btn_ChuninExam", "25", "1", 0, {}, true, "", "", "ChuninExam" },
    { "btn_JouninExam", "40", "3", 0, {}, true, "", "", "JouninExam" },
    { "btn_Pets", "20", "3", 0, {}, true, "", "Panels.Pets", "" },
    { "btn_Pets", "25", "1", 0, {}, true, HUD::PET_LOCK.data(), "", "" },
    { "btn_TalentPanel", "40", "3", 0, {}, true, HUD::TALENT_LOCK.data(), "", "" },
    { "btn_TalentPanel", "40", "4", 0, {}, true, "", "Panels.TalentPanel", "" },
    { "btn_SenjutsuProfile", "80", "7", 0, {}, true, HUD::SENJUTSU_LOCK.data(), "", "" },
    { "btn_SenjutsuProfile", "81", "1", 0, {}, true, "", "", "SenjutsuProfile" },
    { "btn_Mailbox", "1", "1", 0, {}, true, "", "Panels.Mailbox", "" },
    { "buyTokens", "1", "1", 0, {}, true, "", "Panels.Recharge", "" },
    { "btn_DailyRoulette", "1", "1", 0, {}, true, "", "", "LuckyDraw2014" },
    { "btn_Social", "1", "1", 0, {}, true, "", "", "Social" },
    { "btn_BattlePass", "1", "1", 0, {}, false, "", "", "" },
    { "btn_BattlePass", "1", "1", 0, { "battle-pass" }, true, "", "Panels.BattlePassNew", "" },
    { "btn_MekkorvathPackage", "1", "1", 0, { "elementalars" }, true, "", "", "ElementalArsPackage" },
    { "btn_DailyLogin", "1", "1", 0, { "daily-login" }, true, "", "Panels.DailyLogin", "" },
    { "btn_Notification", "1", "1", 0, {}, false, "", "", "" },
    { "btn_Recharge", "1", "1", 0, {}, false, "", "", "" },
    { "buyMcoin", "1", "1", 0, {}, false, "", "", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at level " + c.level + " rank " + c.rank);
    Character::character_lvl = c.level;
    Character::character_rank = c.rank;
    Character::account_type = c.account;
    Character::hide_event = c.words;
    auto hud = open();
    auto button = at(hud, c.button);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->visible(), c.shown);
    if (!c.shown) continue;
    journal->made.clear();
    shell->extSwfPanel.clear();
    pageIntoView(hud, button);
    feedback_test::click(*button);
    EXPECT_EQ(notices(), *c.notice ? std::vector<std::string> { c.notice } : std::vector<std::string> {});
    if (*c.panel) {
      EXPECT_EQ(journal->made, (std::vector<std::string> { c.panel }));
    } else {
      EXPECT_TRUE(journal->made.empty());
    }
    EXPECT_EQ(shell->extSwfPanel, c.external);
    for (const auto& child : std::vector(shell->loader()->children()))
      if (dynamic_cast<GetNotice*>(child.get())) child->removeFromParent();
  }
}

TEST_F(HUDTest, TheRailTakesTheVisibleMembersAndHidesStrayButtons) {
  Character::account_type = 1;
  Character::hide_event = { "anniversary4th" };
  auto hud = open();
  ASSERT_TRUE(hud->rightCarousel());
  std::vector<std::string> shown;
  for (const auto& m : hud->rightCarousel()->shown()) shown.push_back(m.btn->name());
  EXPECT_EQ(shown, (std::vector<std::string> { "btn_Mailbox", "btn_DailyStamp", "btn_DailyRoulette", "btn_DailyScratch",
                                               "btn_JouninExam", "btn_DailyRewards", "btn_WelcomeLogin",
                                               "btn_WelcomePackage" }));
  // Off the rail: the fixed chrome, and the anniversary menu that its word shows.
  EXPECT_TRUE(at(hud, "btn_Anniversary4th_Menu")->visible());
  EXPECT_TRUE(at(hud, "btn_UI_Profile")->visible());
  EXPECT_FALSE(at(hud, "btn_ChuninExam")->visible());

  IconCarousel::ENABLED = false;
  hud = open();
  IconCarousel::ENABLED = true;
  EXPECT_FALSE(hud->rightCarousel());
  EXPECT_FALSE(at(hud, "rightIconUp")->visible());
  EXPECT_FALSE(at(hud, "rightIconDown")->visible());
}

TEST_F(HUDTest, TheMailPollLightsTheBadgeOnlyForNewerMail) {
  mailReplies({ mail(12), mail(12), mail(13), Value { { "status", 2 }, { "latest_mail_id", 20 } }, mail(11) });
  auto hud = open();
  runtime.advance(50);
  ASSERT_EQ(polls().size(), 1u) << "the first request goes at once";
  EXPECT_EQ(LAST_OF(polls())->parametersValue(),
            Value::array({ Value::array({ "checkNewMail", Value::array({ 70001, "session-1" }) }) }));
  EXPECT_EQ(hud->lastMailId(), 12);
  runtime.advance(HUD::MAIL_POLL_MS);
  EXPECT_FALSE(Character::has_notification);
  runtime.advance(HUD::MAIL_POLL_MS);
  EXPECT_TRUE(Character::has_notification);
  EXPECT_TRUE(at(hud, "notification")->visible());
  EXPECT_EQ(hud->lastMailId(), 13);
  runtime.advance(2 * HUD::MAIL_POLL_MS);  // a refusal and an older id change nothing
  EXPECT_EQ(hud->lastMailId(), 13);
  EXPECT_EQ(polls().size(), 5u);

  // A rebuilt HUD's first answer only sets its mark.
  Character::has_notification = false;
  mailReplies({ mail(14) });
  hud = open();
  runtime.advance(50);
  EXPECT_EQ(hud->lastMailId(), 14);
  EXPECT_FALSE(at(hud, "notification")->visible());

  // Destroyed, it polls no more.
  const size_t calls = polls().size();
  shell->removeAllLoadedPanels();
  runtime.advance(3 * HUD::MAIL_POLL_MS);
  EXPECT_EQ(polls().size(), calls);
}

// The poll's reply with a hostile mail id or match id is dropped whole: the mark stays, no badge, no notice. A record
// whose level is no level shows a dash, and its stats do not wrap.
TEST_F(HUDTest, HostileFiguresInThePollOrTheRecordChangeNothingShown) {
  const Value good = { { "status", 1 },
                       { "latest_mail_id", 30 },
                       { "tournament_ready", { { "match_id", 4 }, { "name", "Cup" } } } };
  std::vector<Value> replies = { mail(12) };
  for (const hostile::Case& c :
       hostile::variants(good, {}, { { "latest_mail_id" }, { "tournament_ready", "match_id" } }))
    replies.push_back(c.reply);
  mailReplies(replies);
  auto hud = open();
  runtime.advance(50);
  ASSERT_EQ(hud->lastMailId(), 12);
  for (size_t i = 1; i < replies.size(); ++i) {
    SCOPED_TRACE(replies[i].dump());
    runtime.advance(HUD::MAIL_POLL_MS);
    EXPECT_EQ(hud->lastMailId(), 12);
    EXPECT_FALSE(Character::has_notification);
  }
  EXPECT_EQ(polls().size(), replies.size());
  EXPECT_TRUE(feedback_test::toastTexts(*shell->loader()).empty());

  for (const char* level : { "1000000000", "NaN", "x42", "\"a\":[1", "-5", "" }) {
    SCOPED_TRACE(level);
    Character::character_lvl = level;
    hud->loadFrame();
    EXPECT_EQ(text(hud, "frame.txt_lvl"), "-");
    if (std::string(level) == "1000000000") {
      // 40 HP a level from a level of a billion: held at the largest figure, not wrapped round.
      const std::string hp = text(hud, "frame.txt_hp");
      EXPECT_EQ(hp.find('-'), std::string::npos) << hp;
      EXPECT_GE(hp.size(), 10u) << hp;
    }
  }
}

TEST_F(HUDTest, ATournamentNoticeShowsOnceAndOnlyWhileTheHudShows) {
  const Value ready { { "status", 1 },
                      { "latest_mail_id", 1 },
                      { "tournament_ready", { { "match_id", "31" }, { "name", "Winter Cup" } } } };
  mailReplies({ ready, ready, ready, ready });
  auto hud = open();
  hud->setVisible(false);
  runtime.advance(50);
  EXPECT_TRUE(confirmations().empty());
  hud->setVisible(true);
  runtime.advance(HUD::MAIL_POLL_MS);
  ASSERT_EQ(confirmations().size(), 1u);
  EXPECT_EQ(ITEM_OF(confirmations(), 0)->txt()->text(),
            "Your match in Winter Cup is ready!\nGo to PvP now and press Ready before the time runs out.");
  runtime.advance(2 * HUD::MAIL_POLL_MS);
  ASSERT_EQ(confirmations().size(), 1u);
  // Its confirm button takes the PvP route.
  gateway.answerWith("PvPService.checkAccess", Value { { "status", 1 }, { "url", "wss://pvp" } });
  feedback_test::click(*ITEM_OF(confirmations(), 0)->btn_confirm());
  runtime.advance(50);
  EXPECT_NE(std::find(journal->made.begin(), journal->made.end(), "yoq.duskwarden.pvp.PvP"), journal->made.end());
}

TEST_F(HUDTest, TheServerClockTicksOnTheVirtualClockInUtc) {
  EXPECT_EQ(HUD::clockTextFor(86400 + 3600), "Fri 2 Jan 1970 - 01:00:00");
  EXPECT_EQ(HUD::clockTextFor(1798761599), "Thu 31 Dec 2026 - 23:59:59");

  Character::server_time = 0;
  EXPECT_FALSE(open()->clockText()) << "no server time, no clock";

  struct Case {
    const char* rank;
    bool spRow;
  } cases[] = { { "3", false }, { "8", true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    Character::character_lvl = "80";
    Character::character_rank = c.rank;
    Character::server_time = 86400;
    Character::server_utc_offset = 3600;
    Character::server_time_at = runtime.now();
    auto hud = open();
    ASSERT_TRUE(hud->clockText());
    EXPECT_EQ(hud->clockText()->text(), "Fri 2 Jan 1970 - 01:00:00");
    runtime.advance(61000);
    EXPECT_EQ(hud->clockText()->text(), "Fri 2 Jan 1970 - 01:01:01");
    // In place of the hidden SP row, or one row below the shown one.
    const double spY = at(hud, "frame.spBar")->y(), xpY = at(hud, "frame.xpBar")->y();
    const double clockMid = hud->clockText()->y() + hud->clockText()->height() / 2;
    const double spMid =
        at(hud, "frame.spIcon")->getBounds(at(hud, "frame").get()).y + at(hud, "frame.spIcon")->height() / 2;
    EXPECT_NEAR(clockMid, c.spRow ? spMid + (spY - xpY) : spMid, 1);
  }
}

// The board grows on its nine-slice grid for the clock's row: it is one row step taller, and it is redrawn, not
// stretched, so its rims and corners keep their size.
TEST_F(HUDTest, TheBoardGrowsOnItsGridInsteadOfStretching) {
  Character::character_lvl = "80";
  Character::server_time = 86400;
  Character::server_time_at = runtime.now();
  auto boardOf = [&](const std::shared_ptr<HUD>& hud) {
    auto frame = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at(hud, "frame"));
    return frame ? std::dynamic_pointer_cast<platform::display::Shape>(frame->getChildAt(0)) : nullptr;
  };
  Character::character_rank = "3";
  auto plain = boardOf(open());
  ASSERT_TRUE(plain);
  const double height = plain->height(), scale = plain->scaleY();
  const auto own = plain->graphics().bounds(false);
  const size_t drawn = plain->graphics().commands().size();
  Character::character_rank = "8";
  auto hud = open();
  auto grown = boardOf(hud);
  ASSERT_TRUE(grown);
  const double step = at(hud, "frame.spBar")->y() - at(hud, "frame.xpBar")->y();
  EXPECT_NEAR(grown->height(), height + step, 1e-6);
  EXPECT_DOUBLE_EQ(grown->scaleY(), scale) << "redrawn, not stretched";
  const auto redrawn = grown->graphics().bounds(false);
  EXPECT_EQ(grown->graphics().commands().size(), drawn);
  EXPECT_NEAR(redrawn.y, own.y, 1e-9) << "the top stays";
  EXPECT_NEAR(redrawn.height, own.height + step / scale, 1e-6) << "the bottom rim moves down by the row";
}

// A character of rank 8 and above gets the grown board: it still leaves the village's row of scroll buttons below it
// uncovered (the village's art under the HUD, both at the stage's origin).
TEST_F(HUDTest, TheGrownBoardLeavesTheVillagesScrollButtonsUncovered) {
  Character::character_lvl = "80";
  Character::server_time = 86400;
  Character::server_time_at = runtime.now();
  Character::character_rank = "8";
  auto hud = open();
  ASSERT_TRUE(hud);
  const platform::display::Rectangle board = at(hud, "frame")->getBounds(hud->art().get());
  auto village = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
      platform::movie::ClassSpace::applicationSpace()->make("Panels.Village"));
  ASSERT_TRUE(village);
  for (const char* name : { "btn_Scroll_Shop", "btn_Scroll_Academy", "btn_Scroll_Battle", "btn_Scroll_Hunting" }) {
    auto button = village->getChildByName(name);
    ASSERT_TRUE(button) << name;
    const platform::display::Rectangle place = button->getBounds(village.get());
    EXPECT_FALSE(board.intersects(place))
        << name << " at y " << place.y << " under the board's bottom " << board.y + board.height;
  }
}

}  // namespace
}  // namespace dw::test
