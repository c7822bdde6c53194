#pragma once
// The exchange shops: Panels.Friendship_Shop spends Friendship Kunai (the material "material_1002", won in friend
// challenges; opened by the friends screen's btn_Friendship_Shop) and Panels.ReferralShop spends referral credits
// (opened by the shop scroll menu's btn_referalShop). Both load the rewards the server lists (up to ten, each with
// its price and an id sent back to buy it), and buy one after a confirmation; the reply's rewards go into the record
// and the reward popup, and the balance becomes the one the reply gives. The two differ only in the points of
// MEMBERS. Art: fixtures/art/Packages.cpp.
//
// What a caller may rely on:
// - A list reply that is no success, or whose figures do not stand, says so and closes the shop.
// - One purchase is sent at a time; a refused or failed purchase changes nothing and leaves the shop open.
// - The referral shop's banner and side button open the referral page and leave the shop open; the friendship
//   shop's close it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ExchangeShop : public Screen {
 public:
  struct Member {
    std::string_view name, listCall, buyCall, confirmText, sideTooltip;
    bool referral;
  };
  static constexpr Member FRIENDSHIP { "Panels.Friendship_Shop",
                                       "FriendService.getItems",
                                       "FriendService.buyItem",
                                       "Are you sure want to exchange this reward?",
                                       "Receive a 'Friendship Kunai' After Winning Challenge Friends!",
                                       false };
  static constexpr Member REFERRAL { "Panels.ReferralShop",
                                     "ReferralShop.getData",
                                     "ReferralShop.buyItem",
                                     "Spend Referral Credits on this reward?",
                                     "Earn a Referral Credit for every friend who signs up with your link and reaches "
                                     "the qualifying level.",
                                     true };
  static constexpr int SLOTS = 10;
  static constexpr std::string_view KUNAI = "material_1002";
  static constexpr std::string_view CALL_FAILED = "The shop did not answer. Nothing was changed.";

  struct Entry {
    int64_t id { 0 }, price { 0 };
    std::string item;
  };
  struct List {
    std::vector<Entry> items;
    std::optional<int64_t> credits;
  };
  static Typed<List> readList(const platform::Value& reply, bool referral);

  ExchangeShop(main& shell, const Member& member);
  ~ExchangeShop() override;

  const std::vector<Entry>& entries() const { return m_entries; }
  std::optional<int64_t> selectedExchange() const { return m_selected; }
  bool buying() const { return m_buying; }

 private:
  void onList(const Reply& reply);
  void fail(std::string_view message);
  void initUI();
  void showBalance();
  void exchangeConfirmation(size_t entry);
  void exchangeItem();
  void onBought(const Reply& reply);
  void openReferralPage();
  void teardown() override;

  Member m_member;
  std::vector<Entry> m_entries;
  std::optional<int64_t> m_selected;
  bool m_buying { false };
};

class Friendship_Shop : public ExchangeShop {
 public:
  static constexpr std::string_view NAME = FRIENDSHIP.name;
  Friendship_Shop(main& shell, const platform::Value&) : ExchangeShop(shell, FRIENDSHIP) {}
};

class ReferralShop : public ExchangeShop {
 public:
  static constexpr std::string_view NAME = REFERRAL.name;
  ReferralShop(main& shell, const platform::Value&) : ExchangeShop(shell, REFERRAL) {}
};

}  // namespace dw
