/*
 * Turns a list of reward ids into a popup of icon cells with amounts and names. The static helpers
 * work on text alone or with the item catalogue: entries makes the strings that create takes, and
 * parseEntry and label turn each one into what its cell shows. From create, control passes to
 * show, which picks the grid frame for the number of rewards, fills that frame's cells and has
 * loadIcon ask for each picture. Cells are looked up by name on the grid's current frame each
 * time, so the frame must be set before a cell is used and kept until teardown has emptied the
 * holders.
 */
#include "shell/GetReward.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/RewardString.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/TextField.h"
#include "shell/PlaceholderArt.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "bg", Screen::Object, Screen::OPTIONAL },  // the backdrop closes it too
  { "backgroundMC", Screen::Clip, Screen::REQUIRED },  // a frame labelled for each theme
  { "rewardMC", Screen::Clip, Screen::REQUIRED },  // frame n holds the cells iconMC0 .. iconMC(n-1)
  { "txt_title", Screen::Text, Screen::REQUIRED },
  { "txt_description", Screen::Text, Screen::REQUIRED },
  { "btn_confirm", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on

bool hasText(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Looks two levels down, from the cell to the named frame and on to its iconHolder. The result is
// null when either is absent, which the callers test.
std::shared_ptr<DisplayObjectContainer> holderOf(const DisplayObjectContainer& cell, std::string_view frame) {
  auto part = cell.getChild<DisplayObjectContainer>(frame);
  return part ? part->getChild<DisplayObjectContainer>("iconHolder") : nullptr;
}

// Currencies have no icon movie: their cell names the amount.
const std::pair<std::string_view, std::string_view> CURRENCIES[] = {
  { "gold", "Gold" }, { "golds", "Gold" }, { "tokens", "Tokens" }, { "token", "Tokens" }, { "tp", "TP" },
  { "tps", "TP" },    { "ss", "SS" },      { "xp", "XP" },         { "exp", "XP" },
};

// Matches the whole kind, case included: "golds" gives "Gold", but "Golds" gives nothing, and
// label then treats the id as an item.
std::optional<std::string_view> currencyName(std::string_view kind) {
  for (const auto& [k, name] : CURRENCIES)
    if (k == kind) return name;
  return std::nullopt;
}

}  // namespace

DW_REGISTER_PARTS(GetReward::CLASS_NAME, PARTS);

std::vector<std::string> GetReward::entries(const Value& rewards) {
  std::vector<std::string> out;
  if (rewards.is_null()) return out;
  if (rewards.is_array()) {
    for (const Value& r : rewards)
      if (!r.is_null() && !(r.is_string() && r.get_ref<const std::string&>().empty()))
        out.push_back(platform::toString(r));
    return out;
  }
  // A value that is not an array is split at its commas. Empty stretches are skipped and spaces
  // are kept: "a,,b," gives "a" and "b".
  const std::string text = platform::toString(rewards);
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

GetReward::Entry GetReward::parseEntry(std::string_view entry, int gender) {
  Entry out;
  std::string_view id = entry;
  // With gender 1, "item_5_%s:3:x" gives the id "item_5_1" and the amount "x3"; what follows the
  // second colon is dropped. Without a colon the whole entry is the id and the amount stays empty.
  if (size_t colon = entry.find(':'); colon != std::string_view::npos) {
    id = entry.substr(0, colon);
    std::string_view rest = entry.substr(colon + 1);
    out.amount = "x" + std::string(rest.substr(0, rest.find(':')));
  }
  out.id = std::string(id);
  if (size_t s = out.id.find("%s"); s != std::string::npos) out.id.replace(s, 2, std::to_string(gender));
  // "skill_" can also stand inside another kind's id, so the other kinds are ruled out: "skill_7"
  // is a skill, "pet_skill_7" is not.
  out.skill =
      hasText(entry, "skill_") && !hasText(entry, "pet_") && !hasText(entry, "essential_") && !hasText(entry, "item_");
  return out;
}

int32_t GetReward::amountAfterKind(std::string_view entry) {
  size_t first = entry.find('_');
  if (first == std::string_view::npos) return 0;
  // Without a second underscore find gives npos, and substr then keeps everything that is left.
  std::string_view rest = entry.substr(first + 1);
  return platform::parseInt(rest.substr(0, rest.find('_')));
}

std::string GetReward::label(std::string_view id) {
  RewardString reward = RewardString::parse(id);
  // For the kind "tokens" an amount of 100 reads "100 Tokens"; an amount of zero or less leaves
  // just "Tokens".
  if (auto currency = currencyName(reward.kind)) {
    return reward.amount > 0 ? platform::numberToString(reward.amount) + " " + std::string(*currency)
                             : std::string(*currency);
  }
  if (Library::constructed()) {
    auto item = Library::getItemInfo(id);
    // The item found must carry the very id asked for, so that another item's name is not shown
    // for it. A missing or empty name falls through to the id.
    if (item && item->item_id.sameAs(id) && item->item_name.isString() && !item->item_name.text().empty())
      return std::string(item->item_name.text());
  }
  return std::string(id);
}

std::shared_ptr<GetReward> GetReward::create(main& shell, int kind, const std::vector<std::string>& rewards,
                                             std::string_view theme, const std::optional<std::string>& title,
                                             const std::optional<std::string>& text) {
  auto art = placeholder::art(CLASS_NAME);
  if (!art) {
    Log::warning("GetReward", "create", "no art for " + std::string(CLASS_NAME));
    return nullptr;
  }
  auto popup = std::make_shared<GetReward>(shell, std::move(art));
  popup->show(kind, rewards, theme, title, text);
  return popup;
}

GetReward::GetReward(main& shell, std::shared_ptr<MovieClip> art) : Screen(&shell, CLASS_NAME, std::move(art), PARTS) {}

std::shared_ptr<MovieClip> GetReward::cell(size_t index) const {
  return grid()->getChild<MovieClip>("iconMC" + std::to_string(index));
}

// Frame n of the grid holds n cells, so the frame number doubles as the cell count.
size_t GetReward::shownCells() const { return static_cast<size_t>(grid()->currentFrame()); }

void GetReward::show(int kind, const std::vector<std::string>& rewards, std::string_view theme,
                     const std::optional<std::string>& title, const std::optional<std::string>& text) {
  const size_t n = std::min(rewards.size(), MAX_ICONS);
  auto background = part<MovieClip>("backgroundMC");
  background->gotoAndStop(1);
  // The theme may come from the server: a theme the art has no frame for keeps the first one.
  if (theme != DEFAULT_THEME && !background->gotoAndStop(theme))
    Log::warning("GetReward", "show", "no background for the theme " + std::string(theme));
  // The frame comes first because cell searches the frame now showing. With fifteen rewards n is
  // 12: the first twelve get cells and the rest are not shown.
  grid()->gotoAndStop(static_cast<int>(n));
  for (size_t i = 0; i < n; ++i) {
    auto slot = cell(i);
    if (!slot) continue;
    Entry entry = parseEntry(rewards[i], Character::character_gender);
    slot->setVisible(true);
    Screen::text(slot, "amtTxt", entry.amount);
    // Both frames are set every time, so that only the one loadIcon fills is visible.
    if (auto item = slot->getChildByName("icon")) item->setVisible(!entry.skill);
    if (auto skill = slot->getChildByName("skillIcon")) skill->setVisible(entry.skill);
    Screen::text(slot, "nameTxt", label(entry.id));
    loadIcon(i, entry);
  }
  auto setTexts = [&](std::string_view defaultText) {
    part<TextField>("txt_title")->setText(title && !title->empty() ? *title : "Congratulations !");
    part<TextField>("txt_description")->setText(text && !text->empty() ? *text : defaultText);
  };
  // Another kind leaves both texts as the art has them, even when a title or text was passed.
  if (kind == 1)
    setTexts("You got");
  else if (kind == 2)
    setTexts("You learned");

  for (const char* closer : { "btn_confirm", "btn_close", "bg" }) wire(closer, [this] { destroy(); });
}

void GetReward::loadIcon(size_t index, const Entry& entry) {
  auto slot = cell(index);
  auto holder = slot ? holderOf(*slot, entry.skill ? "skillIcon" : "icon") : nullptr;
  if (!holder) return;
  // The name stands in for the picture only: it goes as soon as the holder has one.
  std::weak_ptr<MovieClip> weakSlot = slot;
  // Wired before the load below, so that a picture added at once still hides the name. The weak
  // pointer keeps the listener from holding its own cell alive.
  wire(
      holder,
      [weakSlot] {
        if (auto s = weakSlot.lock())
          if (auto name = s->getChildByName("nameTxt")) name->setVisible(false);
      },
      Event::ADDED);
  Tolvenhart::loadItemIcon(holder, entry.id, "icon");
}

void GetReward::teardown() {
  // Both holders of each cell are emptied, since which one was filled is not recorded. The art
  // goes last, after the cells have been walked.
  for (size_t i = 0, n = shownCells(); i < n; ++i) {
    auto slot = cell(i);
    if (!slot) continue;
    for (const char* frame : { "icon", "skillIcon" })
      if (auto holder = holderOf(*slot, frame)) GF::removeAllChild(holder.get());
  }
  GF::removeAllChild(this);
}

}  // namespace dw
