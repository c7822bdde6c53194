/*
 * Runs two baths, one for the character and one for a chosen pet, each started free or with
 * tokens. The opening request and both start calls answer through bathReply, which stores a
 * Record, lowers the tokens and calls redraw; the free buttons and the countdown then read
 * m_record afresh whenever they run. The pet bath first needs a choice: openPicker asks for the
 * pets, petsReply fills m_pets and the pager, drawPet marks the slots that may be picked, and
 * choose stores the id that startPet sends.
 */
#include "events/Anniversary4th_Sento.h"

#include <cmath>
#include <utility>

#include "Managers/NinjaLoader.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/AnniversaryParts.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Sento::NAME, Anniversary4th_Sento);

namespace {

// The pet picker's slots.
constexpr Screen::Part PICK_SLOT[] = { { "pet_name", Screen::Text },   { "current_lvl", Screen::Text },
                                       { "requiredLv", Screen::Text }, { "current_gp", Screen::Text },
                                       { "requiredMp", Screen::Text }, { "tick_1" },
                                       { "iconMc0", Screen::Holder } };
const PartsTable PARTS = PartsTable {
  { "txt_tokens", Screen::Text },
  { "ninjaSentoBtn" },
  { "petSentoBtn" },
  { "btn_Recharge" },
  { "btn_close" },
  { "ninjaSentoMc", Screen::Holder },
  { "ninjaSentoMc.btn_free" },
  { "ninjaSentoMc.btn_token_60" },
  { "ninjaSentoMc.btn_close" },
  { "ninjaSentoMc.freeTimeTxt", Screen::Text },
  { "ninjaSentoMc.tokenTimeTxt", Screen::Text },
  { "petSentoMc", Screen::Holder },
  { "petSentoMc.btn_free" },
  { "petSentoMc.btn_token_20" },
  { "petSentoMc.btn_close" },
  { "petSentoMc.changePet" },
  { "petSentoMc.iconMc0", Screen::Holder },
  { "petSentoMc.iconMc0.icon.iconHolder", Screen::Holder },
  { "petSentoMc.iconMc0.skillIcon" },
  { "petSentoMc.panelMC", Screen::Holder },
  { "petSentoMc.panelMC.btnClose" },
  { "petSentoMc.panelMC.btnPrev" },
  { "petSentoMc.panelMC.btnNext" },
  { "petSentoMc.panelMC.pageTxt", Screen::Text }
}.rows("petSentoMc.panelMC.pet_selectInnerFrame", 6, PICK_SLOT, Screen::Holder);
DW_REGISTER_PARTS(Anniversary4th_Sento::NAME, PARTS);

constexpr size_t MOST_PETS = 1000;
constexpr Range SECONDS { "time left", -range::EXACT, range::EXACT };
constexpr Range AVAILABLE { "availability", 0, range::EXACT };

std::string slot(int i, std::string_view child = "") {
  return "petSentoMc.panelMC.pet_selectInnerFrame" + std::to_string(i) +
         (child.empty() ? "" : "." + std::string(child));
}

}  // namespace

Anniversary4th_Sento::Anniversary4th_Sento(main& host, const Value&) : Anniversary4thScreen(host, NAME, PARTS) {}

std::string Anniversary4th_Sento::timeText(int64_t seconds) {
  // Time below 0 reads as "00:00:00". Hours are not turned into days: 3725 gives "01:02:05" and
  // 360000 gives "100:00:00".
  const int64_t t = std::max<int64_t>(0, seconds);
  auto two = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return two(t / 3600) + ":" + two(t % 3600 / 60) + ":" + two(t % 60);
}

int64_t Anniversary4th_Sento::priceOf(std::string_view kind) {
  constexpr std::string_view TOKEN = "btn_token_";
  // The price is the number at the end of the button's name: "btn_token_60" costs 60, and a name
  // without the prefix, such as "btn_free", costs 0.
  if (!kind.starts_with(TOKEN)) return 0;
  return anniversary::whole(Value(std::string(kind.substr(TOKEN.size()))));
}

void Anniversary4th_Sento::setUp() {
  wire("ninjaSentoBtn", [this] { part("ninjaSentoMc")->setVisible(true); });
  wire("petSentoBtn", [this] { part("petSentoMc")->setVisible(true); });
  for (const char* close : { "ninjaSentoMc.btn_close", "petSentoMc.btn_close" })
    wire(close, [this] {
      part("ninjaSentoMc")->setVisible(false);
      part("petSentoMc")->setVisible(false);
    });
  wire("ninjaSentoMc.btn_token_60", [this] { startNinja("btn_token_60"); });
  wire("petSentoMc.btn_token_20", [this] { startPet("btn_token_20"); });
  wire("petSentoMc.changePet", [this] { openPicker(); });
  wire("petSentoMc.panelMC.btnClose", [this] { part("petSentoMc.panelMC")->setVisible(false); });
  m_pager.attach(*this, { .label = part<TextField>("petSentoMc.panelMC.pageTxt"),
                          .previous = part("petSentoMc.panelMC.btnPrev"),
                          .next = part("petSentoMc.panelMC.btnNext"),
                          .drawSlot = [this](int i, std::optional<size_t> k) { drawPet(i, k); } });
  for (int i = 0; i < PETS_A_PAGE; ++i) wire(slot(i), [this, i] { choose(i); });
  wire("btn_Recharge", [this] { recharge(); });
  wire("btn_close", [this] { closeTo(); });
  command(
      "getSentoData", Value::array(), [this](const Reply& reply) { bathReply(reply.raw()); }, Replies::Every);
  part("ninjaSentoMc")->setVisible(false);
  part("petSentoMc")->setVisible(false);
  part("petSentoMc.panelMC")->setVisible(false);
  part("petSentoMc.iconMc0.skillIcon")->setVisible(false);
  // -1 stands for no pet chosen, which startPet tests before it sends anything.
  m_chosen = -1;
}

void Anniversary4th_Sento::bathReply(const Value& raw) {
  const Reply reply(raw);
  // Only status 0 fails here.
  if (reply.is(0) || !reply.status()) {
    shell().showMessage(reply.message());
    return;
  }
  const Value& data = reply["data"];
  const Value& extra = reply["extraData"];
  const auto record = reply.read([&data](Figures& f) {
    Figures d = f.in(data);
    Record r;
    // An absent availability reads as 1, so the bath counts as free.
    r.ninjaFree = d.get("charSentoAvailable", AVAILABLE, 1) != 0;
    r.petFree = d.get("petSentoAvailable", AVAILABLE, 1) != 0;
    // Without a time secondsLeft stays empty, and redraw then starts no countdown.
    if (!platform::at(data, "charSentoTimestamp").is_null()) r.secondsLeft = d.get("charSentoTimestamp", SECONDS);
    r.freeKind = anniversary::textAt(data, "charSentoType") == "free";
    return r;
  });
  if (!record) {
    shell().showMessage(record.refusal());
    return;
  }
  m_record = *record;
  if (const std::string message = anniversary::textAt(extra, "message"); !message.empty()) shell().showMessage(message);
  // The price is taken from the type in the reply, not from the button pressed, and comes off
  // before redraw writes the token label.
  if (const std::string kind = anniversary::textAt(extra, "type"); !kind.empty() && kind != "btn_free")
    lowerTokens(priceOf(kind));
  redraw();
}

void Anniversary4th_Sento::redraw() {
  if (!m_record) return;
  part<TextField>("txt_tokens")->setText(std::to_string(Character::account_tokens.get()));
  if (!m_freeWired) {
    // The free buttons answer from the first bath record on, and only while their bath is free.
    m_freeWired = true;
    // The record is looked up at the click, so a later reply that ends the free bath also stops
    // this handler, which is wired only once.
    wire("ninjaSentoMc.btn_free", [this] {
      if (m_record && m_record->ninjaFree) startNinja("btn_free");
    });
    wire("petSentoMc.btn_free", [this] {
      if (m_record && m_record->petFree) startPet("btn_free");
    });
  }
  for (const auto& [button, free] : { std::pair { "ninjaSentoMc.btn_free", m_record->ninjaFree },
                                      std::pair { "petSentoMc.btn_free", m_record->petFree } }) {
    if (free)
      shell().enableButton(*part(button));
    else
      shell().disableButton(*part(button));
  }
  // Both labels are zeroed because countdown writes just one of them, chosen by freeKind; the
  // other would keep the time of an earlier record.
  part<TextField>("ninjaSentoMc.freeTimeTxt")->setText("00:00:00");
  part<TextField>("ninjaSentoMc.tokenTimeTxt")->setText("00:00:00");
  // A pending tick picks up the new record by itself. A second chain of ticks beside it would
  // lower the time twice as fast.
  if (m_record->secondsLeft && !m_tick) countdown();
}

void Anniversary4th_Sento::countdown() {
  // The newest record's time is read at each tick.
  if (m_record && m_record->secondsLeft && *m_record->secondsLeft >= 0) {
    // The time is written before it is lowered: from 2 the label shows 2, 1 and 0 seconds, then
    // the value rests at -1 and the label is left alone.
    part<TextField>(m_record->freeKind ? "ninjaSentoMc.freeTimeTxt" : "ninjaSentoMc.tokenTimeTxt")
        ->setText(timeText(*m_record->secondsLeft));
    *m_record->secondsLeft -= 1;
  }
  // The tick is set again even when no time is left, so a later record with a time is counted
  // without a new start.
  m_tick = after(TICK_MS, [this] {
    m_tick = 0;
    countdown();
  });
}

void Anniversary4th_Sento::startNinja(const std::string& kind) {
  command(
      "startNinjaSento", Value::array({ kind }), [this](const Reply& reply) { bathReply(reply.raw()); },
      Replies::Every);
}

void Anniversary4th_Sento::startPet(const std::string& kind) {
  if (m_chosen == -1) {
    shell().showMessage(NO_PET);
    return;
  }
  command(
      "startPetSento", Value::array({ kind, m_chosen }), [this](const Reply& reply) { bathReply(reply.raw()); },
      Replies::Every);
}

void Anniversary4th_Sento::openPicker() {
  part("petSentoMc.panelMC")->setVisible(true);
  command(
      "getPets", Value::array(), [this](const Reply& reply) { petsReply(reply.raw()); }, Replies::Every, PET_SERVICE);
}

void Anniversary4th_Sento::petsReply(const Value& raw) {
  const Reply reply(raw);
  // Cleared before the status is tested, so a failed or refused reply leaves an empty list; the
  // pager is told the new count on each path, as its rows index m_pets.
  m_pets.clear();
  if (reply.ok()) {
    const auto pets = reply.read([](Figures& f) {
      std::vector<Pet> out;
      for (const Value& entry : f.list("pets", MOST_PETS)) {
        Figures p = f.in(entry);
        out.push_back({ p.get("pet_id", range::id), anniversary::textAt(entry, "pet_name"),
                        anniversary::textAt(entry, "pet_swf"), anniversary::textAt(entry, "pet_mp"),
                        p.get("pet_level", range::level, 1) });
      }
      return out;
    });
    if (pets)
      m_pets = *pets;
    else
      shell().showMessage(pets.refusal());
  } else {
    shell().showMessage(reply.message());
  }
  m_pager.show(m_pets.size());
}

void Anniversary4th_Sento::drawPet(int i, std::optional<size_t> k) {
  auto box = part<DisplayObjectContainer>(slot(i));
  box->setVisible(k.has_value());
  if (!k) return;
  const Pet& pet = m_pets[*k];
  part<TextField>(slot(i, "pet_name"))->setText(pet.name);
  part<TextField>(slot(i, "current_lvl"))->setText(std::to_string(pet.level));
  part<TextField>(slot(i, "requiredLv"))->setText("Max " + Character::character_lvl);
  part<TextField>(slot(i, "current_gp"))->setText(pet.mp);
  part<TextField>(slot(i, "requiredMp"))->setText("-");
  // The pet has to be below the character's level: at character level 20 a pet of 19 can be picked
  // and one of 20 cannot. The result is kept on the slot as a property, where choose reads it.
  const bool selectable = pet.level < anniversary::whole(Value(Character::character_lvl));
  part(slot(i, "tick_1"))->setVisible(selectable);
  if (selectable)
    shell().enableClip(*box);
  else
    shell().disableClip(*box);
  box->setProperty("selectable", selectable);
  auto icon = part<DisplayObjectContainer>(slot(i, "iconMc0"));
  // petIcon remembers which swf the slot shows, so drawing the same pet again loads nothing. For
  // another pet the old icon is removed first, and an empty swf leaves the slot without one.
  if (const std::string* shown = icon->property<std::string>("petIcon"); !shown || *shown != pet.swf) {
    icon->setProperty("petIcon", pet.swf);
    if (auto holder = icon->getChild<DisplayObjectContainer>("icon")) GF::removeAllChild(holder.get());
    if (!pet.swf.empty()) NinjaLoader::create(art())->loadIcons({ pet.swf }, box, "iconMc", "pets");
  }
}

void Anniversary4th_Sento::choose(int i) {
  auto box = part<DisplayObjectContainer>(slot(i));
  const bool* selectable = box->property<bool>("selectable");
  const std::optional<size_t> k = m_pager.row(i);
  if (!selectable || !*selectable || !k) return;
  part("petSentoMc.panelMC")->setVisible(false);
  auto chosen = part<DisplayObjectContainer>("petSentoMc.iconMc0.icon.iconHolder");
  GF::removeAllChild(chosen.get());
  // The id is kept, not the index, because m_pets is filled anew at each opening of the picker.
  m_chosen = m_pets[*k].id;
  // The slot's icon moves to the chosen pet.
  auto loaded = std::dynamic_pointer_cast<DisplayObjectContainer>(box->getChildByPath("iconMc0.icon.iconHolder"));
  // The children are copied into a vector first, since addChild takes them out of the list being
  // walked.
  if (loaded)
    for (const auto& child : std::vector(loaded->children())) chosen->addChild(child);
  // The slot has given its icon away, so its petIcon is emptied; the next drawPet then finds a
  // different swf and loads the icon again.
  part<DisplayObjectContainer>(slot(i, "iconMc0"))->setProperty("petIcon", std::string());
}

void Anniversary4th_Sento::teardown() {
  // Emptied before the base teardown, so a tick or a click on a free button that still comes finds
  // no record and touches no part.
  m_record.reset();
  Anniversary4thScreen::teardown();
}

}  // namespace dw
