// The clan-war board: the live board's updates (gaps, changes and colours over payloads in turn) on its own and on
// the local server's "/clan-leaderboard" channel, where a clan battle publishes the board again; the season member
// list (pages of 15, role words and colours, digit grouping); the wall of fame that opens the member lists, with its
// logos arriving in any order.
#include <gtest/gtest.h>

#include "clan/ClanWarLeaderboard.h"
#include "clan/WallOfFame.h"
#include "platform/net/socketio/SocketIo.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;
using Board = ClanWarLeaderboard;

// The entry carries only the fields the board's update reads from a clan here. The id goes in as a
// number, while the rows are compared by text ids and the gain maps are keyed by text.
Value clan(int id, const char* name, double reputation) {
  return Value { { "id", id }, { "name", name }, { "reputation", reputation } };
}

// One set of records runs through both updates, so the second payload's changes and gap colours
// are measured against what the first one left. Running the second payload alone would give other
// figures.
TEST(ClanWarBoardRules, TwoPayloadsInTurnGiveTheGapsChangesAndColours) {
  Board::Records records;
  // B and C tie at 300, which makes C's gap 0 although it stands a place lower. Clans 2 and 3 are
  // absent from "rpm", and "rp15m" is empty: a missing gain counts as 0.
  const Value first { { "clans", Value::array({ clan(1, "A", 500), clan(2, "B", 300), clan(3, "C", 300) }) },
                      { "rpm", Value { { "1", 5 } } },
                      { "rp15m", Value::object() } };
  // B passes A; C falls back; D is new; A's minute gain falls.
  const Value second { { "clans",
                         Value::array({ clan(2, "B", 520), clan(1, "A", 510), clan(4, "D", 400), clan(3, "C", 290) }) },
                       { "rpm", Value { { "2", 220 }, { "1", -3 } } },
                       { "rp15m", Value { { "2", 240 }, { "3", -10 } } } };
  struct Row {
    const char* id;
    double gap, change, minute, quarter;
    std::string_view reputationColour, gapColour, minuteColour, quarterColour;
  };
  // The gap is to the row directly above, the change is against the same clan's last reputation.
  // In the second update B has 520 - 300 = 220 and leads with gap 0, where it was 200 before; A is
  // 520 - 510 = 10 behind after a gap of 0, so its gap colour falls while its reputation rises. D
  // is new: its change is 0, yet its gap of 510 - 400 = 110 is coloured against an earlier gap of
  // 0.
  const std::vector<std::vector<Row>> expected = {
    { { "1", 0, 0, 5, 0, Board::SAME, Board::SAME, Board::RISING, Board::SAME },
      { "2", 200, 0, 0, 0, Board::SAME, Board::FALLING, Board::SAME, Board::SAME },
      { "3", 0, 0, 0, 0, Board::SAME, Board::SAME, Board::SAME, Board::SAME } },
    { { "2", 0, 220, 220, 240, Board::RISING, Board::RISING, Board::RISING, Board::RISING },
      { "1", 10, 10, -3, 0, Board::RISING, Board::FALLING, Board::FALLING, Board::SAME },
      { "4", 110, 0, 0, 0, Board::SAME, Board::FALLING, Board::SAME, Board::SAME },
      { "3", 110, -10, 0, -10, Board::FALLING, Board::FALLING, Board::SAME, Board::FALLING } },
  };
  const Value* payloads[] = { &first, &second };
  for (size_t u = 0; u < 2; ++u) {
    // The flag marks the first update only; after that the records serve as the earlier board. A
    // refused payload gives no rows, and its reason is printed.
    const auto rows = Board::update(records, u == 0, *payloads[u]);
    ASSERT_TRUE(rows) << rows.refusal();
    ASSERT_EQ(rows->size(), expected[u].size());
    for (size_t i = 0; i < rows->size(); ++i) {
      SCOPED_TRACE("update " + std::to_string(u + 1) + ", row " + std::to_string(i));
      // Two layers are unwrapped: the result of the update, then the row, which can be empty for
      // an entry without a reputation. Both payloads here give each clan one, and the size check
      // above keeps the index in range.
      const auto& got = *(*rows)[i];
      const Row& want = expected[u][i];
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.gap, want.gap);
      EXPECT_EQ(got.change, want.change);
      EXPECT_EQ(got.minute, want.minute);
      EXPECT_EQ(got.quarter, want.quarter);
      EXPECT_EQ(Board::colourOf(got.change), want.reputationColour);
      // The gap is coloured by how much it narrowed, not by its size: B going from 200 to 0
      // narrows by 200 and rises, C going from 0 to 110 narrows by -110 and falls.
      EXPECT_EQ(Board::colourOf(got.narrowing), want.gapColour);
      EXPECT_EQ(Board::colourOf(got.minute), want.minuteColour);
      EXPECT_EQ(Board::colourOf(got.quarter), want.quarterColour);
    }
  }
}

// The number of rows drawn and the number of clans recorded are separate limits. A clan below the
// last row must still be remembered, or its later climb into view would show no change.
TEST(ClanWarBoardRules, FifteenRowsAtMostASkippedEntryAndAClanBackFromOutsideTheTop) {
  Board::Records records;
  Value clans = Value::array();
  // Ids 100 to 116 with reputations from 2000 down to 1840 in steps of 10, so the last two clans
  // fall outside the 15 rows.
  for (int i = 0; i < 17; ++i) clans.push_back(clan(100 + i, "X", 2000 - 10 * i));
  auto rows = Board::update(records, true, Value { { "clans", clans } });
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 15u);
  EXPECT_EQ(records.size(), 17u) << "the first update records every clan";
  // 116 was last drawn never, but recorded at 1840 by the first update; 103 has no reputation this time.
  clans = Value::array({ clan(116, "X", 1900), Value { { "id", 103 }, { "name", "X" } }, clan(101, "X", 1990) });
  // No first-update flag this time: 116 is compared with its recorded 1840 and gains 1900 - 1840 =
  // 60. The entry for 103 yields an empty row but keeps its place, so the result still has three
  // rows and 101 stays in the third.
  rows = Board::update(records, false, Value { { "clans", clans } });
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ(ITEM_OF(*rows, 0)->change, 60);
  EXPECT_FALSE(ITEM_OF(*rows, 1)) << "a row without a reputation keeps what it showed";
  EXPECT_EQ(ITEM_OF(*rows, 2)->gap, 0) << "no reputation above counts as 0";
  // Two payloads that must be refused as a whole: a reputation that is text, and a minute gain far
  // too large. The second has an empty clan list, so the gains are checked even when no listed
  // clan uses them.
  for (const Value& bad : { Value { { "clans", Value::array({ Value { { "id", 1 }, { "reputation", "lots" } } }) } },
                            Value { { "clans", Value::array() }, { "rpm", Value { { "1", 1e300 } } } } }) {
    // Each payload works on its own copy, so whatever one update does to the records cannot affect
    // the next case.
    Board::Records untouched = records;
    EXPECT_FALSE(Board::update(untouched, false, bad)) << bad.dump();
  }
}

// Role words match exactly, case included: "Master" with a capital is not "master" and falls back
// to the plain member's word and colour, as an empty role does.
TEST(ClanWarBoardRules, RoleWordsColoursAndDigitGroups) {
  struct Role {
    const char* role;
    const char* word;
    std::string_view colour;
  } roles[] = { { "master", "Master", "#ffcc00" },
                { "elder", "Elder", "#78d2ff" },
                { "member", "Member", "#ffffff" },
                { "", "Member", "#ffffff" },
                { "Master", "Member", "#ffffff" } };
  for (const Role& r : roles) {
    EXPECT_EQ(Board::roleWord(r.role), r.word) << r.role;
    EXPECT_EQ(Board::roleColour(r.role), r.colour) << r.role;
  }
  // Groups of three are counted from the right over the digits alone. The sign takes no part, so
  // -999 gets no comma and -1234 gets one after the 1.
  struct Group {
    int64_t n;
    const char* text;
  } groups[] = { { 0, "0" },          { 999, "999" },  { 1000, "1,000" }, { 1234567, "1,234,567" },
                 { -1234, "-1,234" }, { -999, "-999" } };
  for (const Group& g : groups) EXPECT_EQ(Board::groupDigits(g.n), g.text) << g.n;
  // The text is escaped before it is wrapped in the font tag; otherwise a name holding markup
  // would be read as part of the field's own.
  EXPECT_EQ(Board::coloured("<b>x</b>", Board::RISING), "<font color=\"#01ff10\">&lt;b&gt;x&lt;/b&gt;</font>");
}

// Opens boards against the local server or builds season lists directly, and reads their rows by
// field name. The wall of fame's fixture builds on it to read the member lists.
class ClanWarBoardServer : public ClanServerTest {
 protected:
  std::shared_ptr<Board> board() const { return screen<Board>(); }
  static std::string field(const Board& b, int row, const char* name) {
    auto text = b.row(row)->getChild<TextField>(name);
    return text ? text->text() : "<none>";
  }
  // The field's markup, its colours in lower case as the board writes them.
  static std::string html(const Board& b, int row, const char* name) {
    auto text = b.row(row)->getChild<TextField>(name);
    std::string out = text ? text->htmlText() : "<none>";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  // Builds a season list without a server reply: row 0 is the master, row 1 the elder, the rest
  // members, with reputations falling by 1000 from 1234567. The names hold markup on purpose, to
  // show whether the board escapes them. The caller closes the board.
  std::shared_ptr<Board> seasonList(int members) {
    Value list = Value::array();
    const char* roles[] = { "master", "elder", "member" };
    for (int i = 0; i < members; ++i)
      list.push_back(Value { { "name", "<i>M" + std::to_string(i) + "</i>" },
                             { "role", roles[std::min(i, 2)] },
                             { "reputation", 1234567 - i * 1000 } });
    Board::Options options;
    options.season = true;
    options.title = "Lantern Hall - Season 6";
    options.members = list;
    // A sprite with nothing drawn has no extent; the filled rectangle gives the pager's arrow an
    // area that a click can hit.
    auto arrow = std::make_shared<platform::display::Sprite>();
    arrow->graphics().beginFill(0xffffff);
    arrow->graphics().drawRect(0, 0, 40, 30);
    options.arrow = arrow;
    auto b = std::make_shared<Board>(*shell, options);
    shell->loader()->addChild(b);
    return b;
  }
};

// The first board sets the baseline and the second, published after a battle, shows the
// differences. The counter of updates is waited on before the fields are read, since both boards
// arrive through the channel at their own time.
TEST_F(ClanWarBoardServer, TheLiveBoardSubscribesAndDrawsEachPublishedBoard) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  click(village->part("btn_ClanWarLeaderboard"));
  auto b = board();
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->live());
  ASSERT_TRUE(until([&] { return b->updates() == 1; })) << "subscribed, and the board came";
  EXPECT_EQ(field(*b, 0, "txt_name"), "[501] Lantern Hall");
  EXPECT_EQ(field(*b, 1, "txt_name"), "[502] Mist Lotus");
  // 12840 for Lantern Hall less 9800 for Mist Lotus.
  EXPECT_EQ(field(*b, 1, "txt_gap"), "3040");
  EXPECT_NE(html(*b, 1, "txt_gap").find(Board::FALLING), std::string::npos) << "every earlier gap was 0";
  // The first board has no earlier reputation to compare with, so the change is 0 and takes the
  // neutral colour.
  EXPECT_NE(html(*b, 1, "txt_rp1s").find(Board::SAME), std::string::npos);
  EXPECT_FALSE(b->row(9)->visible()) << "nine listed clans";

  // A quick attack on Iron Bark: the service publishes the board again.
  Clan::instance().quickAttack(503, "QUICKATTACKCODE000000001", [](const service::Result&, const service::Error&) {});
  ASSERT_TRUE(until([&] { return b->updates() == 2; }));
  // The attack brings 25: 12840 + 25 = 12865. The change since the last board and the gain of the
  // minute agree, because this battle is the only one in both.
  EXPECT_EQ(field(*b, 0, "txt_reputation"), "12865");
  EXPECT_EQ(field(*b, 0, "txt_rp1s"), "25");
  EXPECT_EQ(field(*b, 0, "txt_rp1m"), "25");
  EXPECT_NE(html(*b, 0, "txt_rp1s").find(Board::RISING), std::string::npos);
  EXPECT_EQ(field(*b, 2, "txt_name"), "[503] Iron Bark");
  // The attacked clan loses half of the attacker's gain, and the fraction is shown: 7600 - 12.5 =
  // 7587.5, which puts it 9800 - 7587.5 = 2212.5 behind Mist Lotus.
  EXPECT_EQ(field(*b, 2, "txt_rp1s"), "-12.5");
  EXPECT_NE(html(*b, 2, "txt_rp1s").find(Board::FALLING), std::string::npos);
  EXPECT_EQ(field(*b, 2, "txt_gap"), "2212.5");
  EXPECT_NE(html(*b, 2, "txt_gap").find(Board::FALLING), std::string::npos) << "2200 before, wider now";

  // The socket is fetched before the board closes, so that its state can still be read once the
  // board is destroyed.
  auto socket = b->socket();
  ASSERT_TRUE(socket);
  click(b->part("btn_close"));
  EXPECT_TRUE(b->destroyed());
  EXPECT_FALSE(socket->active()) << "the channel goes with the board";
}

// Fifteen and sixteen members lie on either side of the page size. A single page makes no page
// text at all, so the pager's text is tested for null and not for its wording.
TEST_F(ClanWarBoardServer, ASeasonListOfFifteenHasNoPagerAndOneOfSixteenPages) {
  auto fifteen = seasonList(15);
  EXPECT_FALSE(fifteen->pageText());
  EXPECT_TRUE(fifteen->row(14)->visible());
  EXPECT_EQ(field(*fifteen, 0, "txt_name"), "<i>M0</i>") << "names as plain text";
  // A season list reuses the live board's fields: the role goes into the gap column, whose heading
  // becomes "Position", and the reputation into the minute column, while the live reputation and
  // quarter-hour columns are hidden.
  EXPECT_EQ(field(*fifteen, 0, "txt_gap"), "Master");
  EXPECT_NE(html(*fifteen, 1, "txt_gap").find("#78d2ff"), std::string::npos);
  EXPECT_EQ(field(*fifteen, 2, "txt_gap"), "Member");
  EXPECT_EQ(field(*fifteen, 0, "txt_rp1m"), "1,234,567");
  EXPECT_NE(html(*fifteen, 0, "txt_rp1m").find(Board::REP_GAINED), std::string::npos);
  EXPECT_FALSE(fifteen->row(0)->getChildByName("txt_reputation")->visible());
  EXPECT_FALSE(fifteen->panel()->getChildByName("lbl_rp15m")->visible());
  EXPECT_EQ(fifteen->panel()->getChild<TextField>("lbl_gap")->text(), "Position");
  EXPECT_DOUBLE_EQ(fifteen->panel()->scaleX(), Board::SEASON_SCALE);
  // The first list is closed before the second is built, so that it does not lie in the loader
  // beside it when the arrows are clicked.
  fifteen->closePanel();

  auto sixteen = seasonList(16);
  ASSERT_TRUE(sixteen->pageText());
  EXPECT_EQ(sixteen->pageText()->text(), "1 / 2");
  EXPECT_FALSE(sixteen->prevArrow()->visible());
  EXPECT_TRUE(sixteen->nextArrow()->visible());
  click(sixteen->nextArrow());
  EXPECT_EQ(sixteen->pageText()->text(), "2 / 2");
  // Ranks run on over the pages while the rows are used again: row 0 of page 2 is 15 + 0 + 1 = 16,
  // and the rows after it have no member and hide.
  EXPECT_EQ(field(*sixteen, 0, "txt_rank"), "16");
  EXPECT_FALSE(sixteen->row(1)->visible());
  // Called directly because the next arrow is hidden on the last page and offers nothing to click.
  sixteen->changePage(1);
  EXPECT_EQ(sixteen->pageText()->text(), "2 / 2") << "clamped at the last page";
  EXPECT_FALSE(sixteen->nextArrow()->visible());
  EXPECT_TRUE(sixteen->prevArrow()->visible());
  click(sixteen->prevArrow());
  EXPECT_EQ(sixteen->page(), 1);

  // Members that are no list count as none: the board is still built, with no pager and no rows.
  // No title or arrow is given either, so both must be optional.
  Board::Options none;
  none.season = true;
  none.members = "not a list";
  auto empty = std::make_shared<Board>(*shell, none);
  EXPECT_FALSE(empty->pageText());
  EXPECT_FALSE(empty->row(0)->visible());
}

// The figures fit nine tenths of the band divided by the crest's size, held to at most 1.6: 0.9 *
// 60 / 90 = 0.6, while 0.9 * 100 / 50 = 1.8 becomes 1.6. A band of 20 or a crest of size 0 leaves
// the scale at 1, the latter avoiding a division by zero.
TEST(WallOfFameRules, CrestScalesAndTitles) {
  struct Case {
    double band, crest, scale;
  } cases[] = { { 100, 50, 1.6 }, { 100, 100, 0.9 }, { 20, 10, 1 }, { 21, 0, 1 }, { 60, 90, 0.6 } };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(WallOfFame::crestScale(c.band, c.crest), c.scale) << c.band;
  // The title is built from "season_no" alone. An entry that has only "season" gives no title, and
  // the wall then leaves the one it shows.
  EXPECT_EQ(WallOfFame::title(Value { { "season_no", 7 } }), "Wall of Fame - Season 7");
  EXPECT_FALSE(WallOfFame::title(Value { { "season", 7 } }));
}

class WallOfFameServer : public ClanWarBoardServer {
 protected:
  // Makes the server keep back the replies for these logos until they are released. It must run
  // before the wall opens, or a logo could arrive ahead of the rule.
  void hold(const std::vector<std::string>& logos) {
    Value rules = Value::array();
    for (const std::string& logo : logos)
      rules.push_back(Value { { "target", "/logos/" + logo + ".dwm" }, { "kind", "hold" }, { "times", 0 } });
    send("DevServer.hostile", Value::array({ rules }));
  }
  // Repeats the release at each check, because a request may reach the server only after an
  // earlier release. The virtual clock is moved one crest step each time, since crests are placed
  // by the clock and not on arrival.
  bool releaseUntil(const std::string& logo, const std::function<bool()>& done) {
    return until([&] {
      send("DevServer.release", Value::array({ "/logos/" + logo + ".dwm" }));
      runtime.advance(WallOfFame::CREST_STEP_MS);
      return done();
    });
  }
  static std::string cardText(const WallOfFame& w, int card, const char* name) {
    return text(w, "clanWinnerMC" + std::to_string(card) + "." + name);
  }
  std::vector<bool> shown(const WallOfFame& w) const {
    std::vector<bool> out;
    for (int i = 0; i < WallOfFame::CARDS; ++i) out.push_back(w.part("clanWinnerMC" + std::to_string(i))->visible());
    return out;
  }
  std::vector<bool> crests(const WallOfFame& w) const {
    std::vector<bool> out;
    for (int i = 0; i < WallOfFame::CARDS; ++i) out.push_back(w.crested(i));
    return out;
  }
};

// The same wall is opened twice with the first two logos released in opposite order, and must end
// with the same crests. After that, paging and the member lists are tried with nothing held back.
TEST_F(WallOfFameServer, PagesOfFourCrestsInAnyOrderAndTheMemberListsOfTheCards) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  for (const auto& order : { std::pair { "logo_15", "logo_03" }, std::pair { "logo_03", "logo_15" } }) {
    SCOPED_TRACE(order.first);
    hold({ "logo_15", "logo_03", "logo_07" });
    click(village->part("btn_fame"));
    auto wall = screen<WallOfFame>();
    ASSERT_TRUE(wall);
    ASSERT_TRUE(until([&] { return wall->entries().size() == 5; }));
    EXPECT_EQ(shown(*wall), (std::vector<bool> { true, true, true, true }));
    EXPECT_FALSE(wall->part("btn_prev")->visible());
    EXPECT_TRUE(wall->part("btn_next")->visible());
    EXPECT_EQ(cardText(*wall, 0, "clanSeasonTxt"), "Season 6 Champion");
    EXPECT_EQ(cardText(*wall, 1, "clanSeasonTxt"), "Season 5");
    EXPECT_EQ(cardText(*wall, 0, "clanNameTxt"), "Lantern Hall");
    EXPECT_EQ(cardText(*wall, 0, "reputationTxt"), "152,340") << "as the service writes it";
    EXPECT_EQ(cardText(*wall, 2, "endedDateTxt"), "2026-08-01");
    EXPECT_EQ(wall->titleField()->text(), "Wall of Fame - Season 6");
    // Lantern Hall's logo serves cards 0 and 3. Held back, no card has its crest; the pass after the last logo
    // crests every card of the page, whichever logo came first.
    EXPECT_EQ(crests(*wall), (std::vector<bool> { false, false, false, false }));
    // The condition is true at once, so this releases the logo a single time without waiting for a
    // crest; only the last logo is waited for, through card 2.
    ASSERT_TRUE(releaseUntil(order.first, [] { return true; }));
    ASSERT_TRUE(releaseUntil(order.second, [] { return true; }));
    ASSERT_TRUE(releaseUntil("logo_07", [&] { return wall->crested(2); }));
    // One more step for each card, so that cards whose turn comes after card 2 are crested as
    // well.
    runtime.advance(WallOfFame::CREST_STEP_MS * WallOfFame::CARDS);
    EXPECT_EQ(crests(*wall), (std::vector<bool> { true, true, true, true }));
    // Each crest stands in its card's band, under the season and over the name, on the name's middle: Iron Bark's
    // logo (card 2), which has no crest class and shows as it comes, too.
    for (int c = 0; c < WallOfFame::CARDS; ++c) {
      const std::string card = "clanWinnerMC" + std::to_string(c);
      // The three bounds are taken in the wall's coordinates; in their own parents' they could not
      // be compared.
      const auto crest = wall->part(card + ".clanLogoHolder")->getBounds(wall.get());
      const auto season = wall->part(card + ".clanSeasonTxt")->getBounds(wall.get());
      const auto name = wall->part(card + ".clanNameTxt")->getBounds(wall.get());
      EXPECT_TRUE(crest.y >= season.bottom() - 2 && crest.bottom() <= name.y + 2 &&
                  std::abs(crest.x + crest.width / 2 - (name.x + name.width / 2)) < 5)
          << "card " << c << ": the crest " << crest.x << "," << crest.y << " " << crest.width << "x" << crest.height;
    }
    // An empty rule list lifts the holds, so the next opening of the wall starts without them.
    send("DevServer.hostile", Value::array({ Value::array() }));
    click(wall->part("btn_close"));
    EXPECT_TRUE(wall->destroyed());
  }

  click(village->part("btn_fame"));
  auto wall = screen<WallOfFame>();
  ASSERT_TRUE(until([&] { return wall->entries().size() == 5; }));
  click(wall->part("btn_next"));
  EXPECT_EQ(wall->page(), 2);
  // Five entries at four to a page leave one for page 2.
  EXPECT_EQ(shown(*wall), (std::vector<bool> { true, false, false, false }));
  EXPECT_TRUE(wall->part("btn_prev")->visible());
  EXPECT_FALSE(wall->part("btn_next")->visible());
  EXPECT_EQ(wall->titleField()->text(), "Wall of Fame - Season 6") << "no season number: the title stays";
  ASSERT_TRUE(until([&] {
    runtime.advance(WallOfFame::CREST_STEP_MS);
    return wall->crested(0);
  })) << "page 2's crest from the logos already in";
  click(wall->part("clanWinnerMC0"));
  auto first = wall->memberList();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->panel()->getChild<TextField>("lbl_name")->text(), "Name");
  EXPECT_FALSE(first->pageText()) << "two members";
  // The member list covers the wall: the player closes it by its button before paging on.
  click(first->part("btn_close"));
  EXPECT_TRUE(first->destroyed());
  click(wall->part("btn_prev"));
  // The value kept here may be the closed list or null; the check after the click only needs it to
  // be unchanged.
  const auto closed = wall->memberList();
  click(wall->part("clanWinnerMC2"));
  EXPECT_EQ(wall->memberList(), closed) << "a card without members opens nothing";
  // The same card opened a list of two on page 2 and opens one of sixteen here: the card's number
  // must be combined with the page to find its entry.
  click(wall->part("clanWinnerMC0"));
  auto second = wall->memberList();
  ASSERT_TRUE(second && second != first);
  ASSERT_TRUE(second->pageText());
  EXPECT_EQ(second->pageText()->text(), "1 / 2") << "sixteen members";
  EXPECT_EQ(field(*second, 1, "txt_gap"), "Elder");
  EXPECT_EQ(field(*second, 0, "txt_rp1m"), "152,340");
  // The list over the wall closes by its button, then the wall by its own.
  click(second->part("btn_close"));
  EXPECT_TRUE(second->destroyed());
  click(wall->part("btn_close"));
  EXPECT_TRUE(wall->destroyed());
}

// Crests come only from the content host: a logo the service names on another host (here the same local server
// under another name, which would serve it) is never fetched; one below the content host or on it is.
TEST_F(WallOfFameServer, CrestsComeOnlyFromTheContentHost) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  const std::string own = server.httpUrl();
  ASSERT_TRUE(own.starts_with("http://127.0.0.1:")) << own;
  const std::string other = "http://localhost:" + own.substr(own.rfind(':') + 1);
  struct Case {
    std::string banner;
    bool crested;
  } const cases[] = {
    { "logos/logo_15.dwm", true },
    { own + "/logos/logo_03.dwm", true },
    { other + "/logos/logo_07.dwm", false },
    { "//" + other.substr(7) + "/logos/logo_07.dwm", false },
  };
  Value histories = Value::array();
  // One history for each card of a page, so no paging is needed. The table of cases must have at
  // least as many entries as there are cards.
  for (int i = 0; i < WallOfFame::CARDS; ++i)
    histories.push_back(Value { { "clan_id", 501 + i },
                                { "clan_name", "Clan " + std::to_string(i) },
                                { "season", 6 - i },
                                { "banner", cases[i].banner } });
  spoil("/clan/season-histories", "reply", Value { { "histories", histories } });
  click(village->part("btn_fame"));
  auto wall = screen<WallOfFame>();
  ASSERT_TRUE(wall);
  ASSERT_TRUE(until([&] { return wall->entries().size() == histories.size(); }));
  ASSERT_TRUE(until([&] {
    runtime.advance(WallOfFame::CREST_STEP_MS);
    return wall->crested(0) && wall->crested(1);
  }));
  // The condition never holds, so this waits out its full time and gives a wrongly sent request
  // the chance to be answered. The clock steps after it would then show the crest; without both,
  // the two false cases could pass merely by being early.
  until([] { return false; }, 500);
  runtime.advance(WallOfFame::CREST_STEP_MS * WallOfFame::CARDS);
  for (int i = 0; i < WallOfFame::CARDS; ++i) EXPECT_EQ(wall->crested(i), cases[i].crested) << cases[i].banner;
  click(wall->part("btn_close"));
}

// An error reply and an empty list are told apart: the error leaves the wall untouched and raises
// no notice, the empty list is a valid answer that hides the cards and both arrows. Neither brings
// a season number, so the title stays without one.
TEST_F(WallOfFameServer, AFailedOrEmptyHistoryChangesNothingOrHidesTheCards) {
  auto village = enterClanVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  spoil("/clan/season-histories", "reply", Value { { "errorMessage", "Not now." } });
  click(village->part("btn_fame"));
  auto wall = screen<WallOfFame>();
  ASSERT_TRUE(wall);
  // Nothing visible marks the arrival of the error reply, so a fixed wait takes the place of a
  // condition.
  until([] { return false; }, 500);
  EXPECT_EQ(shown(*wall), (std::vector<bool> { true, true, true, true })) << "the cards as the art has them";
  EXPECT_TRUE(notices().empty());
  click(wall->part("btn_close"));
  spoil("/clan/season-histories", "reply", Value { { "histories", Value::array() } });
  click(village->part("btn_fame"));
  wall = screen<WallOfFame>();
  ASSERT_TRUE(until([&] { return !wall->part("clanWinnerMC0")->visible(); }));
  EXPECT_EQ(shown(*wall), (std::vector<bool> { false, false, false, false }));
  EXPECT_FALSE(wall->part("btn_prev")->visible());
  EXPECT_FALSE(wall->part("btn_next")->visible());
  EXPECT_EQ(wall->titleField()->text(), "Wall of Fame");
}

}  // namespace
}  // namespace dw::test
