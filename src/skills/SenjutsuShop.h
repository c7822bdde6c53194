#pragma once
// The sage-mode shop, the external screen "SenjutsuShop" (art swfpanels/SenjutsuShop, fixtures/art/Senjutsu.cpp):
// a tutorial of three pages comparing the modes, a picker of three modes a page and a page for each mode, from which
// the mode is learned for gold or tokens ("SenjutsuService.discoverSenjutsu"); after a success the player's sage-mode
// skills are loaded again into the record (SenjutsuProfile::syncSkillsFromReply).
//
// The screen clip ("panelMC" of the movie) drives the views by its timeline: the opening plays from frame 2, frame 5
// hides the village and the HUD, frame 60 builds the tutorial and stops; the label "show" is the picker and a label
// per mode ("toad" .. "fire") its page. Each frame's own child "panelMC" is the content panel the view works on.
//
// The tutorial draws part of itself over the art: a one-column table for its third page, a layer of five mode
// pictures (PNG pictures embedded in the program, decoded from Base64; anything that is not a PNG leaves its place
// empty) and two page buttons (named btnTutPrev and btnTutNext, for the input scripts). The art's own four-column table and column icons have no names; they are found by
// their place in the screen clip.
//
// What a caller may rely on:
// - The shop checks no level, rank or balance: the server decides, and its message is shown.
// - A learn call is sent once until its reply; its reply is applied to the mode the request named (its price and
//   its page), whatever page is shown by then.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ToolTip;

class SenjutsuShop : public Screen {
 public:
  static constexpr std::string_view NAME = "SenjutsuShop";
  static constexpr int PICKER_PER_PAGE = 3, TUTORIAL_PAGES = 3, TREE_SIZE = 10;
  static constexpr double TOOLTIP_WIDTH = 350, PICTURE_W = 86, PICTURE_H = 52, NAV_W = 178, NAV_H = 36;
  static constexpr std::array<std::string_view, 8> senjutsuTypes = { "toad",   "snake", "slug",  "shark",
                                                                     "monkey", "wood",  "kyubi", "fire" };
  static constexpr std::array<std::string_view, 8> RELEASED_TYPES = senjutsuTypes;
  // The types that have an embedded picture, in the order of the picture layer.
  static constexpr std::array<std::string_view, 5> PICTURE_TYPES = { "shark", "monkey", "wood", "kyubi", "fire" };
  static constexpr std::string_view COMING_SOON = "Coming Soon!";

  SenjutsuShop(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~SenjutsuShop() override;

  // Whether the mode can be opened: the row's `released` when it has one, else RELEASED_TYPES.
  static bool isReleased(std::string_view type);
  // The mode's tree: the row's `skills` when it is a non-empty list, else the built-in list.
  static std::vector<std::string> getSkillArrayForType(std::string_view type);
  // The standard Base64 alphabet with "=" filling; nothing for text that is no Base64.
  static std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);
  // A picture holder that takes no pointer input, holding the picture drawn at 86 by 52 when the text is a PNG's
  // Base64; empty otherwise.
  static std::shared_ptr<platform::display::Sprite> createCustomIconSprite(std::string_view base64);

  // --- state, for the tests and scripts ---------------------------------------------------------------------------
  std::shared_ptr<platform::display::MovieClip> screenClip() const { return m_screen; }
  std::shared_ptr<platform::display::MovieClip> content() const;
  int tutPage() const { return m_tutPage; }
  int pickerPage() const { return m_pickerPage; }
  const std::string& selectedSenjutsu() const { return m_selectedSenjutsu; }
  const std::vector<std::string>& selectedSkillArray() const { return m_selectedSkillArray; }
  // The drawn overlay of the tutorial (null outside it).
  const std::shared_ptr<platform::display::Shape>& drawnTable() const { return m_singleTable; }
  const std::shared_ptr<platform::display::Sprite>& pictureLayer() const { return m_pictureLayer; }
  std::shared_ptr<platform::display::Sprite> picture(std::string_view type) const;
  const std::shared_ptr<platform::display::DisplayObject>& artTable() const { return m_artTable; }
  const std::vector<std::shared_ptr<platform::display::DisplayObject>>& artIcons() const { return m_artIcons; }
  const std::shared_ptr<platform::display::Sprite>& prevButton() const { return m_prevBtn; }
  const std::shared_ptr<platform::display::Sprite>& nextButton() const { return m_nextBtn; }

  void onShowTutorial();
  void onShowSelectSenjutsu();
  void selectSenjutsuMode(std::string_view type);

 protected:
  void teardown() override;

 private:
  // A child of the content panel the frame shows.
  std::shared_ptr<platform::display::DisplayObject> at(std::string_view path) const;
  void button(std::string_view path, std::function<void()> onClick, std::string_view label = "");

  // Tutorial.
  void renderTutorialPage();
  void onTutPrev();
  void onTutNext();
  void findArtTable();
  std::shared_ptr<platform::display::Sprite> makeTutNavButton(std::string_view label, double w, double h);
  std::shared_ptr<platform::display::Shape> buildSingleColTableShape() const;
  void cleanupTutorialOverlay();

  // Picker and mode page.
  void showPickerPage(int page);
  void initSenjutsuUI(const std::string& type);
  void loadSenjutsuSkillTree();
  void learnSenjutsuConfirmation();
  void buySelectedSenjutsu();
  void onBuySenjutsuResponse(const std::string& type, const platform::Value& row, const Reply& reply);
  void closeConfirmationBox();
  void closeSkillTree();
  void closePanel() { destroy(); }

  std::shared_ptr<platform::display::MovieClip> m_screen;
  std::shared_ptr<ToolTip> m_tooltip;
  int m_tutPage { 0 }, m_pickerPage { 0 };
  std::string m_selectedSenjutsu;
  std::vector<std::string> m_selectedSkillArray;
  std::array<std::optional<std::pair<std::string, std::string>>, TREE_SIZE> m_toolTipInfoHolder {};
  bool m_learnSent { false };

  // The tutorial overlay.
  std::shared_ptr<platform::display::DisplayObject> m_artTable;
  std::vector<std::shared_ptr<platform::display::DisplayObject>> m_artIcons;
  std::shared_ptr<platform::display::Shape> m_singleTable;
  std::shared_ptr<platform::display::Sprite> m_pictureLayer;
  std::vector<std::pair<std::string, std::shared_ptr<platform::display::Sprite>>> m_pictures;
  std::array<double, 4> m_firstColumnWidths {};
  std::shared_ptr<platform::display::Sprite> m_prevBtn, m_nextBtn;
};

}  // namespace dw
