/*
 * Shows another player's character card, with a detail view of worn items and pet and with friend
 * actions. The constructor hides what depends on the reply and requests the character; the
 * accepted reply is split into member records, and fill() draws the card from them. The detail
 * view reads the same records later, so it opens only once fill() has finished. Hover texts for
 * skills, items and the pet are collected in one list that pairs each display object with its tip.
 * The clan banner arrives separately through the shared "assets" queue, whose listener teardown()
 * must detach if it is still waiting.
 */
#include "profile/UI_Friend_Profile.h"

#include "Combat/BattleVars.h"
#include "Managers/OutfitManager.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/HtmlText.h"
#include "com/utils/TalentLogoFix.h"
#include "net/ContentAddress.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/render/Png.h"
#include "profile/ProfileCard.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

DW_REGISTER_SCREEN(UI_Friend_Profile::NAME, UI_Friend_Profile);

namespace {

// These add to the shared card's parts. The card already lists classMC itself, so only the button
// inside it appears here.
constexpr Screen::Part OWN_PARTS[] = {
  { "btn_close", Screen::Object },
  { "btn_detail", Screen::Object },
  { "btn_unfriend", Screen::Object },
  { "btn_AddFriend", Screen::Object },
  { "profileTitle", Screen::Text },
  { "classMC.changeClassBtn", Screen::Object },
  { "bgSkill", Screen::Object },
  { "skill_1", Screen::Holder },
  { "skill_2", Screen::Holder },
  { "skill_3", Screen::Holder },
  { "skill_4", Screen::Holder },
  { "skill_5", Screen::Holder },
  { "skill_6", Screen::Holder },
  { "skill_7", Screen::Holder },
  { "skill_8", Screen::Holder },
  { "detailMC", Screen::Holder },
  { "detailMC.nicknameTxt", Screen::Text },
  { "detailMC.item0", Screen::Holder },
  { "detailMC.item1", Screen::Holder },
  { "detailMC.item2", Screen::Holder },
  { "detailMC.item3", Screen::Holder },
  { "detailMC.item4", Screen::Holder },
  { "detailMC.item5", Screen::Holder },
  { "detailMC.petTxt", Screen::Text },
  { "detailMC.petMc.charMc", Screen::Holder },
  { "detailMC.char_mc", Screen::Holder },
  { "detailMC.closeBtn", Screen::Object },
};
const PartsTable PARTS = PartsTable {}.add(profilecard::PARTS).add(OWN_PARTS);
DW_REGISTER_PARTS(UI_Friend_Profile::NAME, PARTS);

constexpr std::string_view ID_PREFIX = "ID  ";
constexpr std::string_view BANNER_KEY = "clanBanner";
// The worn parts in the order of the detail cells item0 .. item4.
constexpr std::string_view DETAIL_PARTS[] = { "hairstyle", "clothing", "back_item", "weapon", "accessory" };

// Null becomes empty text, so callers can test for a missing entry with empty().
std::string recordText(const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  return v.is_null() ? std::string() : platform::toString(v);
}
int32_t number(const Value& record, std::string_view key) { return platform::getInt(record, key); }

// "wpn_12" gives "wpn"; an id without an underscore comes back whole, because substr() accepts
// npos as a length.
std::string beforeUnderscore(std::string_view id) { return std::string(id.substr(0, id.find('_'))); }

// A worn id whose second "_"-separated part is "00" stands for nothing worn.
bool wornNothing(std::string_view id) {
  // "back_00" and "hair_00_1" both count as nothing worn, while "back_100" does not, since the
  // whole second part is compared. An id without an underscore counts as worn.
  const size_t first = id.find('_');
  if (first == std::string_view::npos) return false;
  const std::string_view rest = id.substr(first + 1);
  return rest.substr(0, rest.find('_')) == "00";
}

// A field that is absent and one that is null both read as empty text, so a tooltip can be put
// together from an incomplete record.
std::string fieldText(const Field& f) { return f.present() && !f.isNull() ? f.toString() : std::string(); }

// The kind comes from the prefix of the item's own id, not from the cell it is shown in. Weapons
// get an extra damage line, and an unknown prefix gives an empty tooltip.
std::string itemTooltip(const ItemRecord& item) {
  const std::string kind = beforeUnderscore(fieldText(item.item_id));
  const std::string name = fieldText(item.item_name), level = fieldText(item.item_level),
                    description = fieldText(item.item_description);
  if (kind == "wpn")
    return name + "\n(Weapon)\n" + "\nLevel " + level +
           "\n<font color=\"#ff0000\">Damage: " + fieldText(item.item_damage) + "</font>\n\n" + description;
  const char* label = kind == "back"        ? "Back Item"
                      : kind == "set"       ? "Clothes"
                      : kind == "hair"      ? "Hairstyle"
                      : kind == "accessory" ? "Accessory"
                                            : nullptr;
  if (!label) return "";
  return name + "\n(" + label + ")\n" + "\nLevel " + level + "\n\n" + description;
}

std::string skillTooltip(const SkillRecord& skill) {
  return fieldText(skill.skill_name) + "\n(Skill)\n" + "\nLevel " + fieldText(skill.skill_level) +
         "\n<font color=\"#ff0000\">Damage: " + fieldText(skill.skill_damage) +
         "</font>\n<font color=\"#0000ff\">CP Cost: " + fieldText(skill.skill_cp_cost) +
         "</font>\n<font color=\"#ffcc00\">Cooldown: " + fieldText(skill.skill_cooldown) + "</font>\n\n" +
         fieldText(skill.skill_description);
}

// Accepts either a bare id or an object holding it under "char_id". A null id becomes empty text.
std::string idOf(const Value& argument) {
  const Value& id = argument.is_object() ? platform::at(argument, "char_id") : argument;
  return id.is_null() ? std::string() : platform::toString(id);
}

}  // namespace

// Only the object form can switch on the "is_sw" mode; a bare id always leaves it off.
UI_Friend_Profile::UI_Friend_Profile(main& shell, const Value& argument)
    : UI_Friend_Profile(shell, idOf(argument), argument.is_object() && platform::getBool(argument, "is_sw")) {}

UI_Friend_Profile::UI_Friend_Profile(main& shell, std::string charId, bool isSw)
    : Screen(shell, NAME, PARTS), m_charId(std::move(charId)), m_isSw(isSw) {
  wire("btn_close", [this] { closePanel(); });
  wire("btn_detail", [this] { openDetail(); });
  part("detailMC")->setVisible(false);
  // Both friend buttons stay hidden until the reply tells which of them applies.
  part("btn_unfriend")->setVisible(false);
  part("btn_AddFriend")->setVisible(false);
  // Made before the request is sent, because fill() dresses the figure through it as soon as the
  // reply is handled.
  m_outfit = OutfitManager::create(true);
  loadProfile();
}

UI_Friend_Profile::~UI_Friend_Profile() = default;

bool UI_Friend_Profile::onContentHost(std::string_view address, std::string_view contentBase) {
  return ContentAddress::onHost(address, contentBase);
}

// --- loading -------------------------------------------------------------------------------------------------------

void UI_Friend_Profile::loadProfile() {
  // A refusal: above 1 the server's text in the notice, else the error screen; the popup stays empty.
  call(
      "CharacterService.getInfo", Value::array({ m_charId }),
      [this](const Reply& reply) { friendProfileCallback(reply); },
      Call { .refused = [this](const Reply& reply) { refusedInNotice(reply); } });
}

void UI_Friend_Profile::refusedInNotice(const Reply& reply) {
  // The status is optional and must be tested before it is read. A reply without one goes to the
  // error screen, as does a status of 1 or less.
  if (reply.status() && *reply.status() > 1) return shell().getNotice(reply.message());
  shell().getError(reply.error());
}

void UI_Friend_Profile::friendProfileCallback(const Reply& reply) {
  // The records are kept as members because the detail view, the tooltips and the unfriend
  // question read them long after this reply is gone.
  m_data = reply["character_data"];
  m_sets = reply["character_sets"];
  m_points = reply["character_points"];
  m_inventory = reply["character_inventory"];
  m_pet = reply["pet_data"];
  m_clan = reply["clan"];
  m_accountType = reply.integer("account_type");
  // Only a real boolean true counts as a friend; a number or a text in its place counts as not a
  // friend.
  m_friend = reply["friend"].is_boolean() && reply["friend"].get<bool>();
  fill();
}

void UI_Friend_Profile::fill() {
  // The character's own logo wins. The clan's logo is used only when there is none, body logos are
  // on and the clan record has one. This must be settled before dressFigure(), which passes it to
  // the outfit.
  m_armLogo = OutfitManager::ownLogo(m_charId);
  if (m_armLogo.empty() && OutfitManager::bodyLogoOn() && m_clan.is_object() && !platform::at(m_clan, "logo").is_null())
    m_armLogo = platform::toString(platform::at(m_clan, "logo"));
  showBanner();

  // Ids are compared as text since m_charId is a string. On the player's own profile neither
  // friend button appears nor gets a handler.
  if (m_charId != platform::toString(Character::char_id)) {
    part(m_friend ? "btn_unfriend" : "btn_AddFriend")->setVisible(true);
    wire("btn_unfriend", [this] { unfriendConfirmation(); });
    wire("btn_AddFriend", [this] { sendFriendRequest(); });
  }

  const int32_t level = number(m_data, "character_level");
  const int32_t rank = number(m_data, "character_rank");
  const Value& cls = platform::at(m_data, "character_class");
  auto badge = part<MovieClip>("classMC");
  badge->gotoAndStop(cls.is_null() ? std::string("classNull") : platform::toString(cls));
  // The badge is hidden only when all three conditions hold. A character of level 60 without a
  // class, for example, still shows the "classNull" frame.
  if (level < 60 && cls.is_null() && rank < 7) badge->setVisible(false);
  part("classMC.changeClassBtn")->setVisible(false);

  const std::string name = recordText(m_data, "character_name");
  part<TextField>("profileTitle")->setText(name + "'s Profile");
  part<TextField>("txt_id")->setText(std::string(ID_PREFIX) + m_charId);
  // Set as markup because the name comes back coloured, unlike the plain title above.
  part<TextField>("txt_name")->setHtmlText(Character::colorifyText(Value(m_charId), name, part<TextField>("txt_name")));
  part<TextField>("txt_lvl")->setText("Lv. " + std::to_string(level));
  part<MovieClip>("rankMC")->gotoAndStop(rank);
  // Frames count from 1 while the stored elements can be 0, hence the shift: element 0 shows frame
  // 1 and element 3 shows frame 4.
  for (int i = 1; i <= 3; ++i)
    part<MovieClip>("element_" + std::to_string(i))
        ->gotoAndStop(number(m_data, "character_element_" + std::to_string(i)) + 1);
  for (std::string_view e : { "wind", "fire", "lightning", "water", "earth" })
    part<TextField>("txt_" + std::string(e))->setText(recordText(m_points, "atrrib_" + std::string(e)));

  showStats();
  const int32_t xp = number(m_data, "character_xp");
  const int32_t needed = StatManager(&shell()).calculate_xp(level);
  part<TextField>("txt_xp")->setText(std::to_string(xp) + " / " + std::to_string(needed));
  // The bar is scaled by the share of XP reached, so 50 of 200 gives 0.25. The test avoids a
  // division by zero and leaves the bar empty.
  part("xpBar")->setScaleX(needed > 0 ? static_cast<double>(xp) / needed : 0);
  // The same shift as for the elements: account type 0 shows frame 1.
  part<MovieClip>("emblemMC")->gotoAndStop(m_accountType + 1);

  // The last argument is the frame shown when the slot has no talent or its logo can't be found;
  // the first slot's differs from the other two.
  showTalent(1, platform::at(m_data, "character_talent_1"), 3);
  showTalent(2, platform::at(m_data, "character_talent_2"), 4);
  showTalent(3, platform::at(m_data, "character_talent_3"), 4);

  dressFigure(part<DisplayObjectContainer>("char_mc"));
  // In this mode the skill row and its background are hidden and no skill icons are requested.
  if (m_isSw) {
    part("bgSkill")->setVisible(false);
    for (int i = 1; i <= SKILL_SLOTS; ++i) part("skill_" + std::to_string(i))->setVisible(false);
  } else {
    fillSkills();
  }
  wire("txt_id", [this] { copyText("txt_id"); });
  wire("txt_name", [this] { copyText("txt_name"); });
  // Set last, so openDetail() does nothing while the records are still missing.
  m_filled = true;
}

void UI_Friend_Profile::showBanner() {
  auto holder = part<DisplayObjectContainer>("clanLogoHolder");
  if (!m_clan.is_object()) return;
  const Value& banner = platform::at(m_clan, "banner");
  auto assets = shell().getLoader("assets");
  const std::string address = banner.is_null() ? std::string() : platform::toString(banner);
  // A banner is loaded only when its address passes the host check against the queue's own content
  // base. Without a banner, without a queue or with an address elsewhere the holder is hidden. A
  // character with no clan record has already returned above.
  if (banner.is_null() || !assets || !onContentHost(address, assets->remoteAddress(""))) {
    holder->setVisible(false);
    return;
  }
  // The clan name is escaped because tooltips are read as markup, where a "<" in a name would
  // otherwise start a tag.
  const std::string tip = "[" + recordText(m_clan, "id") + "] " + HtmlText::escape(recordText(m_clan, "name"));
  platform::LoadOptions options;
  options.key = std::string(BANNER_KEY);
  assets->add(address, options);
  // The listener is stored in the queue, so a strong pointer captured in it would make the queue
  // keep itself alive.
  std::weak_ptr<platform::LoaderQueue> weak = assets;
  m_bannerQueue = assets;
  m_bannerListener = assets->addListener(
      platform::LoaderEventKind::Complete, guard([this, weak, holder, tip](const platform::LoaderEvent&) {
        auto queue = weak.lock();
        // The queue is shared, so a completion may belong to other content. Without the banner in
        // it, the listener stays attached and waits for a later one.
        if (!queue || !queue->hasItem(BANNER_KEY)) return;
        queue->removeListener(m_bannerListener);
        // Zero marks the listener as gone, so teardown() doesn't try to remove it a second time.
        m_bannerListener = 0;
        const std::string bytes = queue->takeContent(BANNER_KEY);
        // Frees the key as well as the bytes, so the next profile can queue its own banner under
        // the same name.
        queue->remove(BANNER_KEY);
        auto picture = platform::decodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // Bytes that aren't a readable PNG leave the holder without a picture and without a
        // tooltip.
        if (!picture) return;
        auto bitmap = std::make_shared<platform::display::Bitmap>(
            std::make_shared<platform::display::BitmapData>(std::move(*picture)), true);
        // Drawn at half size: a picture 200 pixels wide takes up 100 on the stage.
        bitmap->setScale(0.5);
        holder->addChild(bitmap);
        m_banner = bitmap;
        Tolvenhart::showDynamicTooltip(holder, tip);
      }));
  assets->start();
}

void UI_Friend_Profile::showStats() {
  const int32_t level = number(m_data, "character_level");
  // Each call works out one stat from level, element points, worn gear and the two skill lists.
  // The points go in as earth, water, wind, lightning, an order that differs from the one the card
  // displays; fire is not passed.
  auto figure = [&](std::string_view stat) {
    return StatManager::calculate_stats_with_data(
        stat, level, number(m_points, "atrrib_earth"), number(m_points, "atrrib_water"),
        number(m_points, "atrrib_wind"), number(m_points, "atrrib_lightning"), recordText(m_sets, "weapon"),
        recordText(m_sets, "back_item"), recordText(m_sets, "accessory"), recordText(m_inventory, "char_talent_skills"),
        recordText(m_inventory, "char_senjutsu_skills"));
  };
  // Each figure is computed once and written on both sides of the slash, as the card shows a full
  // bar's worth and not a current value.
  const std::string hp = platform::toString(figure("hp")), cp = platform::toString(figure("cp"));
  part<TextField>("txt_hp")->setText(hp + " / " + hp);
  part<TextField>("txt_cp")->setText(cp + " / " + cp);
  part<TextField>("txt_agility")->setText(platform::toString(figure("agility")));
  for (const auto& [field, stat] : profilecard::PERCENT_FIGURES)
    part<TextField>(field)->setText(platform::toString(figure(stat)) + "%");
}

void UI_Friend_Profile::showTalent(int slot, const Value& talent, int fallbackFrame) {
  auto badge = part<MovieClip>("talent_" + std::to_string(slot));
  const std::string id = talent.is_null() ? std::string() : platform::toString(talent);
  // The text "null" is treated like a missing talent, so it never reaches the logo or label
  // lookup.
  if (id.empty() || id == "null") return (void)badge->gotoAndStop(fallbackFrame);
  // A logo drawn into the badge takes precedence. Only when none is produced does the badge fall
  // back to its own frame labelled with the id, and after that to the fallback frame.
  if (auto logo = TalentLogoFix::renderInto(badge, id, "FRIEND")) {
    TalentLogoLab::attach(logo, id, "FRIEND");
    return;
  }
  GF::gotoLabelSafe(badge.get(), id, Value(fallbackFrame));
}

// Splits the comma-separated skill list and fills the slots in its order, the first id in skill_1.
// Ids beyond the number of slots are ignored.
void UI_Friend_Profile::fillSkills() {
  const std::string list = recordText(m_sets, "skills");
  std::vector<std::string> ids;
  // The bound includes the list's size so that a trailing comma yields a last empty id: "a,b,"
  // gives "a", "b" and "". An empty list yields no ids at all.
  for (size_t start = 0; !list.empty() && start <= list.size();) {
    const size_t comma = list.find(',', start);
    ids.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (int n = 1; n <= SKILL_SLOTS && n <= static_cast<int>(ids.size()); ++n) {
    const SkillLibrary::Ptr skill = SkillLibrary::getSkillInfo(ids[n - 1]);
    // The first id without a usable skill record ends the filling, so the slots after it stay
    // empty even if later ids are valid.
    if (!skill || !skill->skill_id.present() || skill->skill_id.isNull() || skill->skill_id.sameAs("null")) break;
    auto slot = part<DisplayObjectContainer>("skill_" + std::to_string(n));
    // Only ids with the prefix "skill" get a text; for others an empty tip is stored.
    m_tips.emplace_back(slot, beforeUnderscore(ids[n - 1]) == "skill" ? skillTooltip(*skill) : "");
    wire(
        slot, [this, slot] { tooltipOnHover(slot); }, MouseEvent::ROLL_OVER);
    wire(
        slot, [this] { tooltipOnOut(); }, MouseEvent::ROLL_OUT);
    Tolvenhart::loadIconSWF("skills", ids[n - 1], slot);
  }
}

void UI_Friend_Profile::dressFigure(const std::shared_ptr<DisplayObjectContainer>& figure) {
  // A null entry is passed on as "no value" and not as empty text, which keeps the two cases apart
  // for the outfit.
  auto worn = [&](std::string_view key) -> OutfitManager::Text {
    const Value& v = platform::at(m_sets, key);
    if (v.is_null()) return std::nullopt;
    return platform::toString(v);
  };
  m_outfit->fillOutfit(figure, worn("weapon"), worn("back_item"), worn("clothing"), worn("hairstyle"), worn("face"),
                       worn("hair_color"), worn("skin_color"), m_armLogo);
}

void UI_Friend_Profile::copyText(std::string_view which) {
  std::string value = part<TextField>(which)->text();
  const bool id = which == "txt_id";
  // The id field shows the prefix before the number, so "ID  123" is copied as "123".
  if (id && value.starts_with(ID_PREFIX)) value.erase(0, ID_PREFIX.size());
  platform::Clipboard::current().setText(value);
  shell().showMessage(id ? "ID Copied!" : "Nickname Copied!");
}

// --- detail view ---------------------------------------------------------------------------------------------------

void UI_Friend_Profile::openDetail() {
  if (!m_filled) return;
  part("detailMC")->setVisible(true);
  part<TextField>("detailMC.nicknameTxt")->setText(recordText(m_data, "character_name"));
  for (int i = 0; i < 5; ++i) {
    auto cell = part<DisplayObjectContainer>("detailMC.item" + std::to_string(i));
    const std::string id = recordText(m_sets, DETAIL_PARTS[i]);
    // A cell with nothing worn is hidden and skipped, so it gets no icon, tip or hover handler in
    // this pass.
    if (id.empty() || wornNothing(id)) {
      cell->setVisible(false);
      continue;
    }
    cell->setVisible(true);
    auto holder = cell->getChild<DisplayObjectContainer>("iconHolder");
    // Empties what an earlier opening may have left, so icons don't pile up in the holder.
    if (holder) holder->removeChildren();
    Tolvenhart::loadIconSWF("items", id, holder ? holder : cell, IconType("icon"));
    const Library::Ptr item = Library::getItemInfo(id);
    // Each opening appends another entry for the same cell; tooltipOf() takes the latest.
    m_tips.emplace_back(cell, item ? itemTooltip(*item) : "");
    wire(
        cell, [this, cell] { tooltipOnHover(cell); }, MouseEvent::ROLL_OVER);
    wire(
        cell, [this] { tooltipOnOut(); }, MouseEvent::ROLL_OUT);
  }
  // The sixth cell belongs to the pet and is filled from the pet record, not from the worn parts.
  auto petCell = part<DisplayObjectContainer>("detailMC.item5");
  const Value& swf = platform::at(m_pet, "pet_swf");
  if (swf.is_null() || platform::toString(swf).empty()) {
    petCell->setVisible(false);
  } else {
    const std::string petId = platform::toString(swf);
    petCell->setVisible(true);
    auto holder = petCell->getChild<DisplayObjectContainer>("iconHolder");
    Tolvenhart::loadIconSWF("pets", petId, holder ? holder : petCell, IconType("icon"));
    part<TextField>("detailMC.petTxt")->setText(recordText(m_pet, "pet_name"));
    auto figure = part<DisplayObjectContainer>("detailMC.petMc.charMc");
    figure->setScale(1.2);
    // The same pet id is loaded twice: above as an "icon" for the cell, here under its own id as
    // the larger figure.
    Tolvenhart::loadIconSWF("pets", petId, figure, IconType(petId));
    const PetInfo::Ptr pet = PetInfo::getPetStats(petId);
    // The pet's name is escaped for the markup of the tooltip. Without a record for the pet the
    // description is simply left empty.
    m_tips.emplace_back(petCell, HtmlText::escape(recordText(m_pet, "pet_name")) + "\n(Pet)\n" + "\nLevel " +
                                     recordText(m_pet, "pet_level") + "\n\n" +
                                     (pet ? fieldText(pet->description) : std::string()));
    wire(
        petCell, [this, petCell] { tooltipOnHover(petCell); }, MouseEvent::ROLL_OVER);
    wire(
        petCell, [this] { tooltipOnOut(); }, MouseEvent::ROLL_OUT);
  }
  dressFigure(part<DisplayObjectContainer>("detailMC.char_mc"));
  wire("detailMC.closeBtn", [this] { closeDetail(); });
}

void UI_Friend_Profile::closeDetail() {
  part("detailMC")->setVisible(false);
  // Runs to 5 to include the pet cell. Emptying the holders here means a reopened view starts with
  // fresh icons.
  for (int i = 0; i <= 5; ++i)
    if (auto holder = part<DisplayObjectContainer>("detailMC.item" + std::to_string(i))
                          ->getChild<DisplayObjectContainer>("iconHolder"))
      holder->removeChildren();
  // Without this the next opening would add a second pet figure on top of the first.
  part<DisplayObjectContainer>("detailMC.petMc.charMc")->removeChildren();
}

std::string UI_Friend_Profile::tooltipOf(const DisplayObjectPtr& target) const {
  std::string found;
  // The search runs through the whole list without stopping, so the newest entry for an object
  // wins. An object without an entry gives empty text.
  for (const auto& [object, tip] : m_tips)
    if (object == target) found = tip;
  return found;
}

void UI_Friend_Profile::tooltipOnHover(const DisplayObjectPtr& target) {
  auto tip = ToolTip::getInstance();
  // The text is looked up at hover time, so a tip stored after the handler was wired is still the
  // one shown.
  tip->showFollowing(this, 350, tooltipOf(target));
}

void UI_Friend_Profile::tooltipOnOut() { ToolTip::getInstance()->hide(); }

// --- friends -------------------------------------------------------------------------------------------------------

void UI_Friend_Profile::sendFriendRequest() {
  // The popup stays as it is, so the request can be sent again.
  call(
      "FriendService.addFriend", Value::array({ m_charId }),
      [this](const Reply& reply) { shell().showMessage(reply.message()); }, Call { .cover = false });
}

void UI_Friend_Profile::unfriendConfirmation() {
  confirm("Are you sure want to unfriend " + recordText(m_data, "character_name") + "?",
          [this] { unfriendCharacter(); });
}

void UI_Friend_Profile::unfriendCharacter() {
  // A refusal leaves the popup open and is told the same way as a failed load; only an accepted
  // reply reaches unfriendCallback(), which closes it.
  call(
      "FriendService.removeFriend", Value::array({ m_charId }), [this](const Reply& reply) { unfriendCallback(reply); },
      Call { .cover = false, .refused = [this](const Reply& reply) { refusedInNotice(reply); } });
}

void UI_Friend_Profile::unfriendCallback(const Reply& reply) {
  shell().giveMessage(reply.message());
  closePanel();
}

// --- closing -------------------------------------------------------------------------------------------------------

void UI_Friend_Profile::teardown() {
  // The test covers a teardown with no outfit manager left to destroy.
  if (m_outfit) m_outfit->destroy();
  m_outfit = nullptr;
  // Removes the banner listener only if the queue still exists and the banner hasn't arrived yet,
  // so that a late completion doesn't reach a closed popup.
  if (auto queue = m_bannerQueue.lock(); queue && m_bannerListener) queue->removeListener(m_bannerListener);
  // The queue is shared with other code, so it is emptied only while no match is running; during
  // one, its pending content is left alone.
  if (!BattleVars::MATCH_RUNNING)
    if (auto assets = shell().getLoader("assets")) assets->removeAll();
  GF::removeAllChild(part("char_mc").get());
  ToolTip::getInstance()->hide();
  m_data = m_sets = m_points = m_inventory = m_pet = m_clan = Value();
  for (int i = 1; i <= SKILL_SLOTS; ++i)
    if (auto holder =
            part<DisplayObjectContainer>("skill_" + std::to_string(i))->getChild<DisplayObjectContainer>("iconHolder"))
      holder->removeChildren();
  // The banner's tooltip is set on the holder separately from m_tips, so clearing that list alone
  // would not remove it.
  Tolvenhart::clearDynamicTooltip(part("clanLogoHolder"));
  // The entries hold shared pointers to the cells and slots, which would otherwise keep those
  // objects alive.
  m_tips.clear();
  m_banner = nullptr;
  removeChildren();
}

}  // namespace dw
