#include "daily/DailyScratch.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_SCREEN(DailyScratch::NAME, DailyScratch);

namespace {

// clang-format off
#define DW_SCRATCH_CARD(N)                                                      \
  { "scratch_" #N, Screen::Clip, Screen::REQUIRED },                            \
  { "scratch_" #N ".iconMC", Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_reward", Screen::Object, Screen::REQUIRED },
  { "iconMC", Screen::Holder, Screen::REQUIRED },
  { "loginView", Screen::Clip, Screen::REQUIRED },
  { "ticketMc", Screen::Clip, Screen::REQUIRED },
  { "ticketMc.remainScratch_Txt", Screen::Text, Screen::REQUIRED },
  { "ticketMc.plusIcon", Screen::Object, Screen::REQUIRED },
  { "ticketMc.scratch", Screen::Object, Screen::REQUIRED },
  { "ticketMc.spcScratchNum", Screen::Text, Screen::REQUIRED },
  DW_SCRATCH_CARD(0), DW_SCRATCH_CARD(1), DW_SCRATCH_CARD(2),
  { "popupRewardMC", Screen::Holder, Screen::REQUIRED },
  { "popupRewardMC.iconMC", Screen::Holder, Screen::REQUIRED },
  { "popupRewardMC.btn_confirm", Screen::Object, Screen::REQUIRED },
  { "rewardMc", Screen::Holder, Screen::REQUIRED },
  { "rewardMc.btn_close", Screen::Object, Screen::REQUIRED },
};
#undef DW_SCRATCH_CARD
// clang-format on
DW_REGISTER_PARTS(DailyScratch::NAME, PARTS);

constexpr Range TICKETS { "number of scratches", 0, 1000000 };
constexpr Range STREAK { "streak", 0, 100000 };

std::vector<std::string> ids(const Value& list, bool gendered) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const Value& v : list) {
    std::string id = platform::toString(v);
    if (const size_t at = id.find("%s"); gendered && at != std::string::npos)
      id.replace(at, 2, std::to_string(Character::character_gender));
    out.push_back(std::move(id));
  }
  return out;
}

std::string card(int k) { return "scratch_" + std::to_string(k); }

struct Prize {
  std::string reward;
  int64_t level { -1 }, xp { -1 };
};

}  // namespace

DailyScratch::DailyScratch(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  if (auto record = GameData::get("scratch")) {
    m_grandPrize = ids(platform::at(*record, "grand_prize"), false);
    m_rewards = ids(platform::at(*record, "rewards"), true);
  }
  wire("btn_close", [this] { destroy(); });
  wire("btn_reward", [this] { openPrizeList(); });
  wire("rewardMc.btn_close", [this] { closePrizeList(); });
  part("popupRewardMC")->setVisible(false);
  part("rewardMc")->setVisible(false);
  part<MovieClip>("loginView")->gotoAndStop(1);
  part<MovieClip>("ticketMc")->gotoAndStop(1);
  for (int k = 0; k < CARDS; ++k) {
    auto c = part<MovieClip>(card(k));
    c->stop();
    c->addFrameScript(REVEAL_FRAME - 1, guard([this, k] { onRevealed(k); }));
    wire(c, [this, k] { scratch(k); });
  }
  setCards(false);
  if (!m_grandPrize.empty()) drawPrize(part("iconMC"), m_grandPrize.front());
  overlay(true);
  shell.amf_manager->service("DailyScratch.getData", Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }));
}

void DailyScratch::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

// --- prize slots ------------------------------------------------------------------------------------------------

void DailyScratch::drawPrize(const DisplayObjectPtr& slot, const std::string& id) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  for (const char* text : { "amtTxt", "ownedTxt" })
    if (auto t = holder->getChildByName(text)) t->setVisible(false);
  if (!id.empty()) Tolvenhart::loadItemIcon(holder, id);
}

void DailyScratch::emptyPrize(const DisplayObjectPtr& slot) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  if (!holder) return;
  for (const char* inner : { "rewardIcon", "skillIcon" })
    if (auto part = std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildByName(inner)))
      if (auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(part->getChildByName("iconHolder")))
        icon->removeChildren();
}

// --- the tickets ------------------------------------------------------------------------------------------------

DailyScratch::Tickets DailyScratch::ticketsOf(int64_t t) {
  const bool bonus = t > BONUS_SCRATCH;
  const int64_t normal = bonus ? t - 1 : t;
  return { "left_" + std::to_string(std::clamp<int64_t>(normal, 1, MOST_LABEL)), bonus,
           "You have " + std::to_string(t) + " FREE SCRATCH now" };
}

void DailyScratch::onData(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  if (!reply.ok()) {
    if (reply.status().value_or(0) > 1) {
      const std::string told = reply.message();
      shell().showMessage(told.empty() ? "Unknown Error" : told);
    } else {
      shell().getError(reply.error());
    }
    return;
  }
  struct Day {
    int64_t ticket, streak;
  };
  const auto day = reply.read([](Figures& f) {
    return Day { f.get("ticket", TICKETS), f.get("consecutive", STREAK, 0) };
  });
  if (!day) {
    shell().showMessage(day.refusal());
    return;
  }
  m_haveData = true;
  m_ticket = day->ticket;
  if (day->streak > 0) part<MovieClip>("loginView")->gotoAndStop(static_cast<int>(day->streak));
  checkScratch();
}

void DailyScratch::checkScratch() {
  const Tickets t = ticketsOf(m_ticket);
  part<TextField>("ticketMc.remainScratch_Txt")->setText(t.text);
  part<MovieClip>("ticketMc")->gotoAndStop(t.label);
  for (const char* badge : { "ticketMc.plusIcon", "ticketMc.scratch", "ticketMc.spcScratchNum" })
    part(badge)->setVisible(t.bonus);
  part<TextField>("ticketMc.spcScratchNum")->setText("x" + std::to_string(BONUS_SCRATCH));
  if (m_ticket <= 0) shell().showMessage("You can scratch again tomorrow");
  setCards(m_ticket > 0);
}

void DailyScratch::setCards(bool open) {
  m_cardsOpen = open;
  for (int k = 0; k < CARDS; ++k) {
    auto c = part<MovieClip>(card(k));
    c->gotoAndStop("idle");
    c->setMouseEnabled(open);
  }
}

// --- scratching -------------------------------------------------------------------------------------------------

void DailyScratch::scratch(int k) {
  if (!m_cardsOpen || k < 0 || k >= CARDS) return;
  setCards(false);
  m_selected = k;
  main& m = shell();
  std::weak_ptr<DailyScratch> self = std::static_pointer_cast<DailyScratch>(shared_from_this());
  m.amf_manager->service("DailyScratch.scratch", Value::array({ Character::char_id, Character::sessionkey }),
                         [self, &m](const Value& reply) { onScratch(self, m, reply); });
}

void DailyScratch::onScratch(const std::weak_ptr<DailyScratch>& weak, main& m, const Value& raw) {
  auto screen = weak.lock();
  if (screen && screen->destroyed()) screen = nullptr;
  Reply reply(raw);
  if (!reply.ok()) {
    if (!screen) return;
    if (reply.status().value_or(0) > 1) {
      const std::string told = reply.message();
      m.showMessage(told.empty() ? "Unknown Error" : told);
      // Without a reason the player may try again; with one, the cards stay closed until the screen opens again.
      if (told.empty()) screen->setCards(true);
    } else {
      m.getError(reply.error());
    }
    screen->m_selected = -1;
    return;
  }
  const auto prize = reply.read([](Figures& f) {
    return Prize { "", f.get("level", range::level, -1), f.get("xp_curr", range::xp, -1) };
  });
  const std::string reward = reply.text("reward");
  if (!prize || reward.empty()) {
    if (screen) {
      m.showMessage(prize ? std::string("The server's reply named no prize. Nothing was changed.") : prize.refusal());
      screen->m_selected = -1;
      screen->setCards(true);
    }
    return;
  }
  if (prize->level >= 0) Character::character_lvl = std::to_string(prize->level);
  if (prize->xp >= 0) Character::character_xp = std::to_string(prize->xp);
  if (!screen) {
    Character::addRewards(Value(reward));
    return;
  }
  screen->m_obtained = reward;
  screen->m_prizeAdded = false;
  auto c = screen->part<MovieClip>(card(screen->m_selected));
  c->gotoAndPlay("select");
  screen->drawPrize(screen->part(card(screen->m_selected) + ".iconMC"), reward);
}

void DailyScratch::onRevealed(int k) {
  if (k != m_selected || m_obtained.empty() || m_prizeAdded) return;
  part<MovieClip>(card(k))->stop();
  drawPrize(part("popupRewardMC.iconMC"), m_obtained);
  Character::addRewards(Value(m_obtained));
  m_prizeAdded = true;
  part("popupRewardMC")->setVisible(true);
  wire("popupRewardMC.btn_confirm", [this] { confirmPrize(); });
}

void DailyScratch::confirmPrize() {
  if (!m_prizeAdded) return;
  m_ticket = std::max<int64_t>(0, m_ticket - 1);
  part("popupRewardMC")->setVisible(false);
  events().removeListener(part("popupRewardMC.btn_confirm").get(), EventHandler::CLICK);
  emptyPrize(part("popupRewardMC.iconMC"));
  m_selected = -1;
  m_obtained.clear();
  m_prizeAdded = false;
  checkScratch();
}

// --- the prize list ---------------------------------------------------------------------------------------------

void DailyScratch::openPrizeList() {
  auto list = std::dynamic_pointer_cast<DisplayObjectContainer>(part("rewardMc"));
  list->setVisible(true);
  for (size_t i = 0; i < m_rewards.size(); ++i) {
    auto slot = list->getChildByName("iconMC" + std::to_string(i));
    if (!slot) break;
    drawPrize(slot, m_rewards[i]);
  }
}

void DailyScratch::closePrizeList() {
  auto list = std::dynamic_pointer_cast<DisplayObjectContainer>(part("rewardMc"));
  list->setVisible(false);
  for (size_t i = 0;; ++i) {
    auto slot = list->getChildByName("iconMC" + std::to_string(i));
    if (!slot) break;
    emptyPrize(slot);
  }
}

void DailyScratch::teardown() {
  // A prize granted but not yet revealed is the player's all the same.
  if (!m_obtained.empty() && !m_prizeAdded) Character::addRewards(Value(m_obtained));
  m_obtained.clear();
  m_selected = -1;
  Tolvenhart::clearLoader(*this);
  Tolvenhart::clearEventListener(*this);
  overlay(false);
  closePrizeList();
  emptyPrize(part("popupRewardMC.iconMC"));
  removeChildren();
}

}  // namespace dw
