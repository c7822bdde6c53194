#include "events/AnniversarySento.h"

#include <algorithm>
#include <utility>

#include "Managers/AmfManager.h"
#include "Managers/StatManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(AnniversarySento::NAME, AnniversarySento);

namespace {

// clang-format off
#define DW_OBJ(PATH) { "panelMC." PATH, Screen::Object, Screen::REQUIRED }
#define DW_HOLD(PATH) { "panelMC." PATH, Screen::Holder, Screen::REQUIRED }
#define DW_TXT(PATH) { "panelMC." PATH, Screen::Text, Screen::REQUIRED }
#define DW_LIST "patpat.panel.popupSelectPet.panel."
#define DW_SLOT(N) DW_OBJ(DW_LIST "pet_selectInnerFrame" #N), DW_TXT(DW_LIST "pet_selectInnerFrame" #N ".pet_name"), \
  DW_TXT(DW_LIST "pet_selectInnerFrame" #N ".current_lvl"), DW_TXT(DW_LIST "pet_selectInnerFrame" #N ".xpTxt"),   \
  DW_HOLD(DW_LIST "pet_selectInnerFrame" #N ".iconMc_0.rewardIcon.iconHolder"),                                 \
  DW_OBJ(DW_LIST "pet_selectInnerFrame" #N ".thistxt")
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("btnClose"), DW_OBJ("manBtn"), DW_OBJ("petBtn"), DW_OBJ("getMoreBtn"), DW_TXT("tokenTxt"),
  DW_HOLD("popupRewardList"), DW_TXT("popupRewardList.panel.titleTxt"), DW_OBJ("popupRewardList.panel.combine_btn_mc"),
  DW_TXT("popupRewardList.panel.timeTxt"), DW_OBJ("popupRewardList.panel.btnClose"),
  DW_TXT("popupRewardList.panel.tokenTxt"), DW_OBJ("popupRewardList.panel.getMoreBtn"),
  DW_HOLD("patpat"), DW_OBJ("patpat.panel.combine_btn_mc"), DW_OBJ("patpat.panel.iconMc_0"),
  DW_HOLD("patpat.panel.iconMc_0.petIcon.iconHolder"), DW_OBJ("patpat.panel.petcar"), DW_TXT("patpat.panel.xpTxt"),
  DW_OBJ("patpat.panel.btnClose"), DW_TXT("patpat.panel.tokenTxt"), DW_OBJ("patpat.panel.getMoreBtn"),
  DW_HOLD("patpat.panel.popupSelectPet"),
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3),
  DW_OBJ(DW_LIST "btnPrevPage"), DW_OBJ(DW_LIST "btnNextPage"), DW_TXT(DW_LIST "pageTxt"),
  DW_OBJ(DW_LIST "btnClose"), DW_OBJ(DW_LIST "btnConfirm"),
};
#undef DW_OBJ
#undef DW_HOLD
#undef DW_TXT
#undef DW_LIST
#undef DW_SLOT
// clang-format on
DW_REGISTER_PARTS(AnniversarySento::NAME, PARTS);

constexpr size_t MOST_PETS = 1000;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view path) { return "panelMC." + std::string(path); }
std::string slot(int k, std::string_view child = "") {
  return p("patpat.panel.popupSelectPet.panel.pet_selectInnerFrame" + std::to_string(k) +
           (child.empty() ? "" : "." + std::string(child)));
}
std::string list(std::string_view child) { return p("patpat.panel.popupSelectPet.panel." + std::string(child)); }

}  // namespace

AnniversarySento::AnniversarySento(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&host, NAME, artOf(movie), PARTS) {
  part(p("popupRewardList"))->setVisible(false);
  part(p("patpat"))->setVisible(false);
  part(p("patpat.panel.popupSelectPet"))->setVisible(false);
  overlay(true);
  host.amf_manager->service(
      std::string(SERVICE) + ".getSento", Value::array({ Character::char_id, Character::sessionkey }),
      guard([this](const Value& raw) {
        overlay(false);
        if (accepted(raw)) {
          const Reply reply(raw);
          const bool timed = !reply["timestamp"].is_null() && reply.text("timestamp") != "";
          const auto baths = reply.read([timed](Figures& f) {
            Baths b { f.get("ninja", range::count, 0) == 1, f.get("pet", range::count, 0) == 1, {} };
            if (timed) b.secondsLeft = f.get("timestamp", range::amount);
            return b;
          });
          if (baths)
            m_baths = *baths;
          else
            shell().showMessage(baths.refusal());
        }
        // Whatever the reply, the screen works: the baths open and the close is there.
        restartCountdown();
        wire(p("btnClose"), [this] { destroy(); });
        wire(p("manBtn"), [this] { openNinja(); });
        wire(p("petBtn"), [this] { openPet(); });
        for (const char* more : { "getMoreBtn", "popupRewardList.panel.getMoreBtn", "patpat.panel.getMoreBtn" })
          wire(p(more), [this] { shell().loadPanel("Panels.Recharge"); });
        part<TextField>(p("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
      }));
}

AnniversarySento::~AnniversarySento() = default;

std::string AnniversarySento::timeText(int64_t seconds) {
  const int64_t t = std::max<int64_t>(0, seconds);
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return std::to_string(days) + ":" + std::to_string(hours) + ":" + std::to_string(minutes);
}

int AnniversarySento::pageCount(size_t pets) {
  return std::max(1, static_cast<int>((pets + PETS_A_PAGE - 1) / PETS_A_PAGE));
}

void AnniversarySento::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

bool AnniversarySento::accepted(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) return true;
  if (reply.status() && *reply.status() > 1)
    shell().showMessage(reply.message());
  else
    shell().getError(reply.error());
  return false;
}

// --- the countdown ---------------------------------------------------------------------------------------------

void AnniversarySento::restartCountdown() {
  // At most one tick is pending.
  if (m_tick) shell().runtime().clearTimer(std::exchange(m_tick, 0));
  updateTimeLeft();
}

void AnniversarySento::updateTimeLeft() {
  if (!m_baths || !m_baths->secondsLeft) return;
  part<TextField>(p("popupRewardList.panel.timeTxt"))->setText(timeText(*m_baths->secondsLeft));
  m_tick = shell().runtime().setTimeout(TICK_MS, guard([this] {
                                          m_tick = 0;
                                          updateTimeLeft();
                                        }));
  m_baths->secondsLeft = std::max<int64_t>(0, *m_baths->secondsLeft - TICK_SECONDS);
}

// --- the ninja bath --------------------------------------------------------------------------------------------

void AnniversarySento::openNinja() {
  part(p("popupRewardList"))->setVisible(true);
  part<TextField>(p("popupRewardList.panel.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(p("popupRewardList.panel.titleTxt"))->setText("Ninja Sento");
  part(p("popupRewardList.panel.combine_btn_mc"))->setVisible(!(m_baths && m_baths->ninja));
  wire(p("popupRewardList.panel.combine_btn_mc"), [this] { claimNinja(); });
  wire(p("popupRewardList.panel.btnClose"), [this] { part(p("popupRewardList"))->setVisible(false); });
}

void AnniversarySento::claimNinja() {
  overlay(true);
  shell().amf_manager->service(
      std::string(SERVICE) + ".claimNinjaSento", Value::array({ Character::char_id, Character::sessionkey }),
      guard([this](const Value& raw) {
        overlay(false);
        if (!accepted(raw)) return;
        const auto remaining = Reply(raw).read([](Figures& f) { return f.get("remaining", range::amount); });
        if (!remaining) return shell().showMessage(remaining.refusal());
        shell().showMessage("Double XP & Gold Claimed for 1 Hour");
        if (!m_baths) m_baths = Baths {};
        m_baths->ninja = true;
        m_baths->secondsLeft = *remaining;
        part(p("popupRewardList.panel.combine_btn_mc"))->setVisible(false);
        restartCountdown();
      }));
}

// --- the pet bath ----------------------------------------------------------------------------------------------

void AnniversarySento::openPet() {
  part(p("patpat"))->setVisible(true);
  part<TextField>(p("patpat.panel.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(p("patpat.panel.xpTxt"))->setText("");
  part(p("patpat.panel.combine_btn_mc"))->setVisible(!(m_baths && m_baths->pet));
  m_slotOpensList = true;
  wire(p("patpat.panel.iconMc_0"), [this] {
    if (m_slotOpensList) openList();
  });
  wire(p("patpat.panel.petcar"), [this] {
    if (m_slotOpensList) openList();
  });
  wire(p("patpat.panel.combine_btn_mc"), [this] { claimPet(); });
  wire(p("patpat.panel.btnClose"), [this] { closePet(); });
}

void AnniversarySento::closePet() {
  part(p("patpat"))->setVisible(false);
  part(p("patpat.panel.petcar"))->setVisible(true);
  m_slotOpensList = false;
  auto petSlot = part(p("patpat.panel.iconMc_0"));
  Tolvenhart::clearDynamicTooltip(petSlot);
  if (art()) Tolvenhart::clearEventListener(*art());
  GF::removeAllChild(part<DisplayObjectContainer>(p("patpat.panel.iconMc_0.petIcon.iconHolder")).get());
}

void AnniversarySento::claimPet() {
  if (!m_chosen) return shell().getNotice("Please select pet first.");
  const Pet pet = *m_chosen;
  overlay(true);
  shell().amf_manager->service(
      std::string(SERVICE) + ".claimPetSento", Value::array({ Character::char_id, Character::sessionkey, pet.id }),
      guard([this, pet](const Value& raw) {
        overlay(false);
        if (!accepted(raw)) return;
        const auto gained = Reply(raw).read([](Figures& f) { return f.get("gained_xp", range::xp); });
        if (!gained) return shell().showMessage(gained.refusal());
        shell().showMessage(std::to_string(*gained) + " " + pet.name + " Pet XP Claimed");
        shell().giveReward(1, Value::array({ "xp_" + std::to_string(*gained) }));
        part(p("patpat.panel.petcar"))->setVisible(false);
      }));
}

// --- the pet list ----------------------------------------------------------------------------------------------

void AnniversarySento::openList() {
  part(p("patpat.panel.popupSelectPet"))->setVisible(true);
  wire(list("btnPrevPage"), [this] {
    m_page = std::max(1, m_page - 1);
    drawPage();
  });
  wire(list("btnNextPage"), [this] {
    m_page = std::min(pageCount(m_pets ? m_pets->size() : 0), m_page + 1);
    drawPage();
  });
  wire(list("btnClose"), [this] { closeList(); });
  wire(list("btnConfirm"), [this] { closeList(); });
  for (int k = 0; k < PETS_A_PAGE; ++k) wire(slot(k), [this, k] { choose(k); });
  overlay(true);
  shell().amf_manager->service(
      "PetService.executeService",
      Value::array({ "getPets", Value::array({ Character::char_id, Character::sessionkey }) }),
      guard([this](const Value& raw) {
        overlay(false);
        if (accepted(raw)) {
          const auto pets = Reply(raw).read([](Figures& f) {
            std::vector<Pet> out;
            for (const Value& entry : f.list("pets", MOST_PETS)) {
              Figures pet = f.in(entry);
              out.push_back({ pet.get("pet_id", range::id), platform::getString(entry, "pet_name"),
                              platform::getString(entry, "pet_swf"), pet.get("pet_level", range::level),
                              pet.get("pet_xp", range::xp) });
            }
            return out;
          });
          // A list that cannot be used changes nothing: the one received before stays.
          if (!pets)
            shell().showMessage(pets.refusal());
          else
            m_pets = *pets;
        }
        drawPage();
      }));
}

void AnniversarySento::drawPage() {
  m_chosen.reset();
  const size_t total = m_pets ? m_pets->size() : 0;
  const int pages = pageCount(total);
  m_page = std::clamp(m_page, 1, pages);
  for (int k = 0; k < PETS_A_PAGE; ++k) {
    part(slot(k, "thistxt"))->setVisible(false);
    const size_t at = static_cast<size_t>((m_page - 1) * PETS_A_PAGE + k);
    const bool shown = m_pets && at < total;
    part(slot(k))->setVisible(shown);
    auto holder = part<DisplayObjectContainer>(slot(k, "iconMc_0.rewardIcon.iconHolder"));
    GF::removeAllChild(holder.get());
    if (!shown) continue;
    const Pet& pet = (*m_pets)[at];
    part<TextField>(slot(k, "pet_name"))->setText(pet.name);
    part<TextField>(slot(k, "current_lvl"))->setText(std::to_string(pet.level));
    part<TextField>(slot(k, "xpTxt"))
        ->setText(std::to_string(pet.xp) + "/" +
                  std::to_string(StatManager::calculate_pet_xp(static_cast<int32_t>(pet.level))));
    Tolvenhart::loadItemIcon(holder, pet.swf, "icon");
  }
  part<TextField>(list("pageTxt"))->setText(std::to_string(m_page) + "/" + std::to_string(pages));
}

void AnniversarySento::choose(int k) {
  if (!m_pets) return;
  const size_t at = static_cast<size_t>((m_page - 1) * PETS_A_PAGE + k);
  if (at >= m_pets->size()) return;
  for (int s = 0; s < PETS_A_PAGE; ++s) part(slot(s, "thistxt"))->setVisible(s == k);
  m_chosen = (*m_pets)[at];
  auto holder = part<DisplayObjectContainer>(p("patpat.panel.iconMc_0.petIcon.iconHolder"));
  Tolvenhart::loadItemIcon(holder, m_chosen->swf, "icon");
  part(p("patpat.panel.petcar"))->setVisible(false);
}

void AnniversarySento::closeList() {
  part(p("patpat.panel.popupSelectPet"))->setVisible(false);
  m_page = 1;
  for (int k = 0; k < PETS_A_PAGE; ++k)
    GF::removeAllChild(part<DisplayObjectContainer>(slot(k, "iconMc_0.rewardIcon.iconHolder")).get());
}

// --- closing ---------------------------------------------------------------------------------------------------

void AnniversarySento::teardown() {
  auto keepAlive = shared_from_this();
  if (m_tick) shell().runtime().clearTimer(std::exchange(m_tick, 0));
  overlay(false);
  bossevent::releaseArt(shell(), art(), part("panelMC"));
  m_baths.reset();
  m_pets.reset();
  m_chosen.reset();
}

}  // namespace dw
