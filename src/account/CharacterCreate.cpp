/*
 * Runs the screen where a player makes a character: name, gender, hair style, two hair colours and
 * an element. Clicks change the chosen values held in the object, and choices that alter the
 * figure's items ask the shared assets loader for movies. Their parts are placed on the preview
 * when they arrive, matched by the ids in m_items. createChar() sends the choices to the server,
 * and regResponse() either leaves the screen or lets the player try another name. The loader
 * outlives a visit to this screen, so the listener must be removed when the screen goes.
 */
#include "account/CharacterCreate.h"

#include <cstdio>

#include "Managers/AmfManager.h"
#include "Managers/AssetsLoader.h"
#include "Managers/LoginManagerShell.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "components/HoverFrames.h"
#include "platform/display/MovieClip.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(CharacterCreate::NAME, CharacterCreate);

namespace {

// The pickers' places are marks in the art; live controls take them.
// clang-format off
constexpr Screen::Part PARTS[] = {
  { "char_name", Screen::Text, Screen::REQUIRED },
  { "txt_gender", Screen::Text, Screen::REQUIRED },
  { "txt_hair", Screen::Text, Screen::REQUIRED },
  { "btn_gen_prev", Screen::Object, Screen::REQUIRED },
  { "btn_gen_next", Screen::Object, Screen::REQUIRED },
  { "btn_hair_prev", Screen::Object, Screen::REQUIRED },
  { "btn_hair_next", Screen::Object, Screen::REQUIRED },
  { "cPicker1", Screen::Object, Screen::OPTIONAL },
  { "cPicker2", Screen::Object, Screen::OPTIONAL },
  { "btn_element_1", Screen::Clip, Screen::REQUIRED },
  { "btn_element_2", Screen::Clip, Screen::REQUIRED },
  { "btn_element_3", Screen::Clip, Screen::REQUIRED },
  { "btn_element_4", Screen::Clip, Screen::REQUIRED },
  { "btn_element_5", Screen::Clip, Screen::REQUIRED },
  { "char_mc", Screen::Holder, Screen::OPTIONAL },  // the preview figure; without it nothing is dressed
  { "btn_create", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(CharacterCreate::NAME, PARTS);

}  // namespace

CharacterCreate::CharacterCreate(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // Comes first because the wiring below uses both entries of m_pickers without a null check.
  placePickers();
  if (auto figure = body()) AssetsLoader::setFigureColours(*figure, m_colors, -1);
  m_assets = shell.getLoader("assets");
  if (m_assets)
    m_assetsListener = m_assets->addListener(platform::LoaderEventKind::ItemComplete,
                                             guard([this](const platform::LoaderEvent& e) { onItemComplete(e); }));
  // The listener is added before this, so that it is in place when the first movies complete.
  loadDefaults();
  // These texts are set by hand and must agree with the starting values of m_gender and m_hair.
  text("txt_gender", "Male");
  text("txt_hair", "1 /18");

  wire("btn_gen_prev", [this] { swapGender(); });
  wire("btn_gen_next", [this] { swapGender(); });
  wire("btn_hair_prev", [this] { swapHair(false); });
  wire("btn_hair_next", [this] { swapHair(true); });
  for (int i = 1; i <= 2; ++i) {
    const auto& control = m_pickers[i - 1];
    control->setEditable(true);
    // The handler holds the control weakly, so it does not keep the control alive by itself.
    std::weak_ptr<platform::ColorPicker> weak = control;
    wire(
        control,
        [this, i, weak] {
          if (auto c = weak.lock())
            i == 1 ? colorChangeHandler1(c->selectedColor()) : colorChangeHandler2(c->selectedColor());
        },
        "change");
  }
  for (int i = 1; i <= ELEMENTS; ++i) {
    auto button = elementButton(i);
    // Frame 3 shows a chosen element and frame 1 one that is not chosen, as in selectElement().
    // Element 1 starts out chosen, which m_element has to match.
    button->gotoAndStop(i == 1 ? 3 : 1);
    button->setButtonMode(true);
    wire(button, [this, i] { selectElement(i); });
    const HoverFrames look = hoverFrames(button);
    wire(button, look.over, MouseEvent::MOUSE_OVER);
    wire(button, look.out, MouseEvent::MOUSE_OUT);
  }
  wire("btn_create", [this] { createChar(); });
  wire("btn_close", [this] { changeCharacter(); });
}

// Covers a screen destroyed without teardown(). After teardown() both members are cleared, so the
// listener is not removed twice.
CharacterCreate::~CharacterCreate() {
  if (m_assets && m_assetsListener) m_assets->removeListener(m_assetsListener);
}

// Leaves both entries of m_pickers filled: a live picker in the art is used as it is, otherwise a
// new one takes the mark's name and position. Without a mark, the new picker stays at its default
// position.
void CharacterCreate::placePickers() {
  for (int i = 1; i <= 2; ++i) {
    std::string name = "cPicker" + std::to_string(i);
    auto mark = part(name);
    if (auto live = std::dynamic_pointer_cast<platform::ColorPicker>(mark)) {
      m_pickers[i - 1] = live;
      continue;
    }
    auto control = std::make_shared<platform::ColorPicker>();
    control->setName(name);
    if (mark) {
      control->setX(mark->x());
      control->setY(mark->y());
      mark->removeFromParent();
    }
    art()->addChild(control);
    m_pickers[i - 1] = control;
  }
}

std::shared_ptr<platform::ColorPicker> CharacterCreate::picker(int index) const {
  // The index counts from 1, as in the part names; other values give null.
  return index == 1 || index == 2 ? m_pickers[index - 1] : nullptr;
}

std::shared_ptr<MovieClip> CharacterCreate::elementButton(int element) const {
  return part<MovieClip>("btn_element_" + std::to_string(element));
}

// The slot numbers must match the order of the parts table in onItemComplete(). Set, hair and face
// depend on the gender, so gender 1 loads set_01_1, hair_01_1 and face_01_1; weapon and back item
// are the same for both.
void CharacterCreate::loadDefaults() {
  std::string digit = std::to_string(m_gender);
  loadItem("wpn_01", 0);
  loadItem("back_01", 1);
  loadItem("set_01_" + digit, 2);
  loadItem("hair_01_" + digit, 3);
  loadItem("face_01_" + digit, 4);
}

std::shared_ptr<DisplayObjectContainer> CharacterCreate::body() const {
  return part<DisplayObjectContainer>("char_mc");
}

// Called before another hair is loaded, since a hair movie may have no back part and the previous
// one would then stay on the figure.
void CharacterCreate::clearBackHair() {
  if (auto figure = body())
    if (auto back = figure->getChild<DisplayObjectContainer>("back_hair")) back->removeChildren();
}

void CharacterCreate::loadItem(const std::string& id, int slot) {
  // Recorded before the request, because onItemComplete() finds the slot by this id. It is
  // recorded even when there is no loader.
  m_items[static_cast<size_t>(slot)] = id;
  if (!m_assets) return;
  m_assets->add("items/" + id + std::string(AssetsLoader::MOVIE_EXTENSION));
  m_assets->start();
}

void CharacterCreate::onItemComplete(const platform::LoaderEvent& event) {
  if (!event.item) return;
  const std::string& key = event.item->key;
  // The parts of each movie, by the preview slot it fills (weapon, back item, set, hair, face).
  static const AssetsLoader::PartList parts[] = { AssetsLoader::weaponParts, AssetsLoader::backItemParts,
                                                  AssetsLoader::clothingParts, AssetsLoader::hairstyleParts,
                                                  AssetsLoader::faceParts };
  // The loader is shared and movies can arrive late, so a key that matches no current id is
  // ignored. If the player has moved on from hair_02_0 to hair_03_0, the late hair_02_0 finds no
  // slot and does not replace the newer choice.
  for (size_t slot = 0; slot < m_items.size(); ++slot) {
    if (key != "items/" + m_items[slot] + std::string(AssetsLoader::MOVIE_EXTENSION)) continue;
    auto figure = body();
    // The content is taken from the loader even when there is no figure to dress.
    auto movie = platform::movie::Movie::load(m_assets->takeContent(key));
    if (!figure || !movie) {
      if (!movie) Log::warning(this, "onItemComplete", m_items[slot] + ": " + movie.error);
      return;
    }
    auto root = movie.movie->makeRoot();
    GF::stopAll(root.get());
    root->gotoAndStop(1);
    if (slot == 3 && !root->getChildByName("back_hair")) {
      // The front hair still shows; only the back hair's place stays empty.
      Log::error(this, "hair model error ", m_items[slot]);
    }
    AssetsLoader::placeParts(*root, figure, parts[slot], m_items[slot]);
    return;
  }
}

void CharacterCreate::swapGender() {
  // loadDefaults() loads hair style 1, so the number must go back with it; createChar() sends
  // m_hair as the chosen style.
  m_hair = 1;
  text("txt_hair", "1 /18");
  clearBackHair();
  m_gender = m_gender == 0 ? 1 : 0;
  text("txt_gender", m_gender == 0 ? "Male" : "Female");
  // Runs after m_gender has changed, as the ids are built from it.
  loadDefaults();
}

void CharacterCreate::swapHair(bool next) {
  clearBackHair();
  // Wraps at both ends: next from HAIR_STYLES gives 1, and previous from 1 gives HAIR_STYLES. The
  // "/18" in the texts is written separately, here, in the constructor and in swapGender(), so a
  // new number of styles must be changed there too.
  m_hair = next ? (m_hair >= HAIR_STYLES ? 1 : m_hair + 1) : (m_hair <= 1 ? HAIR_STYLES : m_hair - 1);
  text("txt_hair", std::to_string(m_hair) + " /18");
  char id[32];
  // The style is padded to two digits to fit the item ids: style 7 with gender 1 gives hair_07_1.
  std::snprintf(id, sizeof id, "hair_%02d_%d", m_hair, m_gender);
  loadItem(id, 3);
}

void CharacterCreate::selectElement(int element) {
  for (int i = 1; i <= ELEMENTS; ++i) elementButton(i)->gotoAndStop(i == element ? 3 : 1);
  // Kept as text, and sent to the server in that form.
  m_element = std::to_string(element);
}

void CharacterCreate::colorChangeHandler1(uint32_t color) { changeHairColour(true, color); }

void CharacterCreate::colorChangeHandler2(uint32_t color) { changeHairColour(false, color); }

// The first or the second colour of the hair colours text takes the picked colour, and the hair shows it.
void CharacterCreate::changeHairColour(bool first, uint32_t color) {
  // The text holds two decimal colours with a bar between them. Picking 255 as the second colour
  // turns "100|200" into "100|255". Without a bar, the whole text counts as the first colour and
  // the second starts as "0".
  auto bar = m_colors.find('|');
  std::string one = m_colors.substr(0, bar), two = bar == std::string::npos ? "0" : m_colors.substr(bar + 1);
  (first ? one : two) = std::to_string(color);
  m_colors = one + "|" + two;
  addHairColor();
}

void CharacterCreate::addHairColor() {
  auto figure = body();
  if (!figure) return;
  // Hairs that arrive later take the same colours.
  AssetsLoader::setFigureColours(*figure, m_colors, -1);
  std::vector<std::shared_ptr<DisplayObjectContainer>> holders { figure->getChild<DisplayObjectContainer>(
      "back_hair") };
  // The front hair sits inside the head when the figure has one, else directly on the figure.
  auto head = figure->getChild<DisplayObjectContainer>("head");
  holders.push_back(head ? head->getChild<DisplayObjectContainer>("hair")
                         : figure->getChild<DisplayObjectContainer>("hair"));
  // A holder may be missing, or empty while its movie is still loading; it is then passed over.
  for (const auto& holder : holders)
    if (holder && holder->numChildren() > 0) AssetsLoader::addHairColor(holder->getChildAt(0).get(), m_colors);
}

void CharacterCreate::createChar() {
  auto name = part<TextField>("char_name");
  std::string text = name->text();
  // A name that is too short ends here with a message, and nothing is sent.
  if (name->length() < 2) return shell().giveMessage("Character's name at least have 2 characters");
  // The account and the digest of the session key, never the key itself.
  Value values = Value::array({ Character::account_id, LoginRoadShell::hash(Character::sessionkey), text, m_gender,
                                m_element, m_colors, m_hair });
  // The service takes one argument, itself a list of seven values told apart by position, so their
  // order must not change. Refusals go to the same handler as other replies, which sorts them by
  // status.
  call(
      "CharacterService.characterRegister", Value::array({ values }),
      [this](const Reply& reply) { regResponse(reply); },
      Call { .session = Session::None, .refused = [this](const Reply& reply) { regResponse(reply); } });
}

void CharacterCreate::regResponse(const Reply& reply) {
  // Fetched before destroy(), so that the shell is still at hand once the screen has been taken
  // down.
  main& host = shell();
  if (reply.ok()) {
    destroy();
    host.loadPanel("Managers.LoginManager");
  } else if (reply.is(2)) {
    // A taken name leaves the screen open with the choices intact, so the player can change the
    // name and send again. Other failures close it.
    host.getNotice(reply.text("error", "Character name already taken. Please choose a different name."));
  } else {
    destroy();
    host.getError(reply.error());
  }
}

void CharacterCreate::changeCharacter() {
  // Holds a reference to the screen until the end of the method, as loading the other panel could
  // drop the last one before destroy() runs.
  auto self = shared_from_this();
  main& host = shell();
  host.loadPanel("Panels.CharacterSelect");
  destroy();
}

// --- teardown ------------------------------------------------------------------------------------------------------

void CharacterCreate::teardown() {
  for (int i = 1; i <= ELEMENTS; ++i) elementButton(i)->setButtonMode(false);
  if (m_assets) {
    // The listener goes before the loader is emptied, so nothing that happens during removeAll()
    // reaches this screen. Clearing both members tells the destructor that the work is done.
    if (m_assetsListener) m_assets->removeListener(m_assetsListener);
    m_assetsListener = 0;
    m_assets->removeAll();
    m_assets.reset();
  }
}

}  // namespace dw
