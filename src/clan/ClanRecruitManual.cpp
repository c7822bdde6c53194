/*
 * Lets the player pick clan members as recruits for a clan battle and starts that battle. The
 * constructor asks for the defenders, and showMembersInfo stores them and wires the paging. Each
 * click on a row then runs through choose, displayMembers and record, which copies the choice into
 * the player record. m_chosen holds indexes into m_members, so the choice outlasts a change of
 * page.
 */
#include "clan/ClanRecruitManual.h"

#include <algorithm>

#include "Storage/Character.h"
#include "clan/ClanBattleMode.h"
#include "clan/ClanTable.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

namespace {

const PartsTable PARTS = PartsTable {}
                             .numbered("member_", ClanRecruitManual::ROWS, Screen::Clip)
                             .add({
                                 { "txt_page", Screen::Text },
                                 { "txt_recruited", Screen::Text },
                                 { "btn_close" },
                                 { "btn_fight" },
                                 { "btn_next" },
                                 { "btn_prev" },
                             });
DW_REGISTER_PARTS(ClanRecruitManual::NAME, PARTS);

constexpr Range LEVEL { "level", 0, 1000 };

}  // namespace

// Toggles member k and returns the new choice, in the order of picking. With {4, 9}, picking 4
// gives {9}, and picking 11 gives {4, 9, 11} if the limit leaves room. Once the limit is reached a
// new pick is ignored, while removing one still works. The player's own entry never changes the
// choice.
std::vector<int> ClanRecruitManual::choose(std::vector<int> chosen, int k, bool own) {
  if (own || k < 0) return chosen;
  if (auto at = std::find(chosen.begin(), chosen.end(), k); at != chosen.end()) {
    chosen.erase(at);
    return chosen;
  }
  if (chosen.size() < MOST_RECRUITS) chosen.push_back(k);
  return chosen;
}

ClanRecruitManual::ClanRecruitManual(main& shell, ClanVillage& village, ClanBattleMode& mode)
    : ClanPopup(shell, NAME, PARTS, &village) {
  m_mode = std::dynamic_pointer_cast<ClanBattleMode>(mode.shared_from_this());
  wire("btn_close", [this] { close(false); });
  wire("btn_fight", [this] { gotoBattleMode(); });
  for (int r = 0; r < ROWS; ++r) {
    wire(row(r), [this, r] { selectMember(r); });
    part(row(r))->setVisible(false);
  }
  part<TextField>("txt_recruited")->setText("0");
  // Recruits from an earlier opening are dropped at once, even if the list never arrives.
  Character::clan_recruits.clear();
  Character::clan_recruit_names.clear();
  // A reply of no known form leaves the popup open and empty.
  serve(Clan::request(&Clan::getDefenders), [this](const service::Result& r) { showMembersInfo(r); },
        { .needs = "members", .faulted = [this](const service::Error& error) {
           if (error) return tellFault(this->shell());
           platform::Log::warning("clan recruits: the defender list's reply was not understood");
           this->shell().getNotice("The clan members could not be listed.");
         } });
}

void ClanRecruitManual::showMembersInfo(const service::Result& result) {
  // The figures are checked on reading; a refused list leaves the popup without rows and without
  // paging, as the two page buttons are wired only further down.
  const Typed<Value> members = service::readEntries(*result, "members", MOST_MEMBERS, [](Figures& e) {
    e.get("char_id", dw::range::id);
    e.get("level", LEVEL, 0);
    e.get("stamina", clan::range::stamina, 0);
    e.get("reputation", clan::range::reputation, 0);
  });
  if (!members) return shell().getNotice(members.refusal());
  m_members = *members;
  m_page = 1;
  m_pages = ClanTable::pageCount(m_members.size(), ROWS);
  m_listed = true;
  displayMembers();
  wire("btn_next", [this] {
    if (m_page < m_pages) {
      ++m_page;
      displayMembers();
    }
  });
  wire("btn_prev", [this] {
    if (m_page > 1) {
      --m_page;
      displayMembers();
    }
  });
}

void ClanRecruitManual::displayMembers() {
  part<TextField>("txt_page")->setText(std::to_string(m_page) + " / " + std::to_string(m_pages));
  for (int r = 0; r < ROWS; ++r) {
    auto clip = part<MovieClip>(row(r));
    const size_t k = static_cast<size_t>(r + (m_page - 1) * ROWS);
    if (k >= m_members.size()) {
      clip->setVisible(false);
      continue;
    }
    const Value& member = m_members[k];
    // The mark is worked out afresh from m_chosen at every draw, so a member picked on another
    // page is marked again when that page returns.
    const bool chosen = std::find(m_chosen.begin(), m_chosen.end(), static_cast<int>(k)) != m_chosen.end();
    clip->gotoAndStop(chosen ? 2 : 1);
    text(clip, "member_name", platform::getString(member, "name"));
    text(clip, "member_level", platform::numberToString(clan::number(member, "level")));
    text(clip, "member_stamina", platform::numberToString(clan::number(member, "stamina")));
    text(clip, "member_reputation", platform::numberToString(clan::number(member, "reputation")));
    clip->setVisible(true);
  }
}

void ClanRecruitManual::selectMember(int r) {
  const int k = r + (m_page - 1) * ROWS;
  // An index outside the list, as on a page with fewer members than rows, is ignored; record
  // relies on this when it indexes m_members unchecked.
  if (k < 0 || static_cast<size_t>(k) >= m_members.size()) return;
  const bool own = service::sameId(platform::at(m_members[static_cast<size_t>(k)], "char_id"), Character::char_id);
  m_chosen = choose(std::move(m_chosen), k, own);
  displayMembers();
  record();
}

// Rebuilds both lists from nothing, in one loop, so the id and the name at the same position
// belong to the same member.
void ClanRecruitManual::record() {
  Character::clan_recruits.clear();
  Character::clan_recruit_names.clear();
  for (int k : m_chosen) {
    const Value& member = m_members[static_cast<size_t>(k)];
    Character::clan_recruits.push_back("char_" + platform::numberToString(clan::number(member, "char_id")));
    Character::clan_recruit_names.push_back(platform::getString(member, "name"));
  }
  part<TextField>("txt_recruited")->setText(std::to_string(m_chosen.size()));
}

void ClanRecruitManual::gotoBattleMode() {
  if (Character::character_skill_set.empty()) return shell().showMessage(main::NO_SKILL_EQUIPPED);
  auto mode = m_mode.lock();
  if (!mode || mode->destroyed()) return;
  // Keeps the popup alive until the end of this method, since close still runs on it after the
  // battle has been started.
  auto keep = shared_from_this();
  ClanBattleMode::startClanBattle(shell(), mode);
  close(false);
}

void ClanRecruitManual::close(bool withMode) {
  // Set before destroy, because teardown reads it to decide whether the battle mode closes too.
  m_withMode = withMode;
  destroy();
}

void ClanRecruitManual::teardown() {
  // The names go blank; the battle ids stay for the battle.
  for (std::string& name : Character::clan_recruit_names) name.clear();
  auto mode = m_mode.lock();
  // The mode is made to forget this popup first, and only then closed if asked for. The lock taken
  // above keeps it alive through both calls.
  if (mode) mode->forgetSecondPopup(this);
  if (m_withMode && mode) mode->close();
  m_mode.reset();
  ClanPopup::teardown();
}

}  // namespace dw
