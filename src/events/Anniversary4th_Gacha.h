#pragma once
// The anniversary's card-and-box gacha, the screen "Panels.Anniversary4th_Gacha" (the hub's Gacha building): the
// player plays one of three cards, pays a draw of 1, 3 or 9 boxes with tokens or of 1 or 3 with platinum coins, and
// opens the draw's boxes one by one on a board of nine. The server holds the lottery: every card, draw and box is a
// request, and each reply carries the whole board, which the screen mirrors (gotGachaData). Beside the board: the
// coin track (12 milestones, 6 a page), the draw track (16, 8 a page), the built-in prize catalogue (24 grand
// prizes, 240 prizes in 8 pages of 30) and the winners' list (10 rows).
//
// The screen checks only what it holds: a pending draw, a card in play, and its own token and coin balances
// (GUARDS below); the server may still refuse, and its `result` is shown. A refused or unreadable reply changes
// nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "events/Anniversary4th.h"
#include "platform/value/Value.h"

namespace dw {

class Anniversary4th_Gacha : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Gacha";
  static constexpr int BOXES = 9;
  // The prize clip's first frame of its opening.
  static constexpr int OPENING_FRAME = 14;
  static constexpr std::string_view PRIZE_EVENT = "addRewardFrame";
  static constexpr int CATALOGUE_PAGE = 30;
  static constexpr std::string_view PLATINUM = "material_260", SILVER = "essential_121", GOLD = "essential_122";

  static constexpr std::string_view PENDING = "Open remaining boxes before starting new one.";
  static constexpr std::string_view NO_CARD = "Use one of the three cards.";
  static constexpr std::string_view NO_METHOD = "Select draw method below.";
  static constexpr std::string_view NOT_ENOUGH = "Not enough resources.";

  // The board as the last gacha-state reply left it.
  struct Board {
    int card_type { 0 };  // 0 none, 1 to 3
    int ready { 0 };  // 0 a card is to be chosen, 1 a draw method; any other value neither
    int play_amount { 0 }, played_amount { 0 };
    std::array<std::string, BOXES> rewards_got;  // "" while the box is unopened
    bool pending() const { return play_amount > played_amount; }
  };
  // A gacha-state reply, read whole before any of it is applied.
  struct GachaState {
    int64_t reduce_tokens { 0 }, reduce_coins { 0 };
    std::string used_material;
    bool changed_card { false }, new_gacha { false };
    std::optional<platform::Value> reward;
    Board board;
    std::array<bool, BOXES> open {};
  };
  static Typed<GachaState> readGachaState(const platform::Value& reply);

  // A draw button: its request's kind and last argument, the boxes it buys and the balance it needs.
  struct Draw {
    std::string_view button, kind;
    int boxes;
    int need;  // tokens, or platinum coins
    int argument;  // the token price, or the coin count
  };
  static constexpr std::array<Draw, 5> DRAWS = { {
      { "play_coin_1", "coins", 1, 1, 1 },
      { "play_coin_3", "coins", 3, 3, 3 },
      { "play_token_20", "tokens", 1, 20, 20 },
      { "play_token_60", "tokens", 3, 60, 60 },
      { "play_token_100", "tokens", 9, 100, 100 },
  } };

  // The built-in lists, completed with the gender digit.
  static std::vector<std::string> grandPrizes(int gender);
  static std::vector<std::string> catalogue(int gender);
  struct Milestone {
    int requirement;
    std::string_view reward;  // a trailing "_" is completed with the gender digit
  };
  static const std::array<Milestone, 12> COIN_TRACK;
  static const std::array<Milestone, 16> DRAW_TRACK;
  static std::string rewardOf(const Milestone& milestone, int gender);

  Anniversary4th_Gacha(main& shell, const platform::Value& argument);
  ~Anniversary4th_Gacha() override;

  const Board& board() const { return m_board; }
  int cataloguePage() const { return m_cataloguePage; }
  int trackPage(bool draws) const { return m_tracks[draws].page; }

 private:
  // A milestone track's popup: bonusMC (coins) or bonusDrawsMC (draws).
  struct Track {
    std::string popup;
    int pageSize;
    std::span<const Milestone> milestones;
    std::string_view ask, claim, countKey, totalText;
    int64_t count { 0 };
    std::vector<int> claimed;
    int page { 1 }, pages { 1 };
  };

  void setUp() override;
  void gotGachaData(const Reply& reply);
  void addRewardFrame(int box);
  void useCard(int card);
  void playGacha(const Draw& draw);
  void selectReward(int box);
  void updateDisplay();
  void showPopup(std::string_view popup);
  void hidePopups();
  void openTrack(bool draws);
  void gotTrack(bool draws, const Reply& reply, bool claim);
  void fillTrack(bool draws);
  void pageTrack(bool draws, int step);
  void claimMilestone(bool draws, int slot);
  void openCatalogue();
  void showCataloguePage();
  void pageCatalogue(int step);
  void openHistory();
  void gotGachaHistory(const Reply& reply);
  void drawIcon(const platform::display::DisplayObjectPtr& slot, const std::string& id);

  Board m_board;
  std::array<Track, 2> m_tracks;
  std::vector<std::string> m_grand, m_catalogue;
  int m_cataloguePage { 1 }, m_cataloguePages { 1 };
};

}  // namespace dw
