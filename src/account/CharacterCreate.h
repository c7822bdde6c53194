#pragma once
// The character creation: name, gender, one of 18 hair styles, two hair colours and one of five elements. Create
// sends them with the digest of the session key; success returns to the login screen, close to the select.
// Art: "Panels.CharacterCreate" (fixtures/art/LoginRoad.cpp); its parts table is at the top of CharacterCreate.cpp.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "platform/widgets/ColorPicker.h"
#include "shell/Screen.h"

namespace dw {

class CharacterCreate : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.CharacterCreate";
  static constexpr int HAIR_STYLES = 18;
  static constexpr int ELEMENTS = 5;

  CharacterCreate(main& shell, const platform::Value& argument = nullptr);
  ~CharacterCreate() override;

  void swapGender();
  void swapHair(bool next);
  // The pickers' changes: the first and the second hair colour.
  void colorChangeHandler1(uint32_t color);
  void colorChangeHandler2(uint32_t color);
  void selectElement(int element);
  void createChar();
  void regResponse(const Reply& reply);
  void changeCharacter();

  // The movie ids the preview shows now: weapon, back item, set, hair, face.
  const std::vector<std::string>& shownItems() const { return m_items; }
  int gender() const { return m_gender; }
  int hairStyle() const { return m_hair; }
  const std::string& hairColors() const { return m_colors; }
  const platform::Value& element() const { return m_element; }
  std::shared_ptr<platform::ColorPicker> picker(int index) const;

 private:
  void teardown() override;
  void placePickers();
  std::shared_ptr<platform::display::MovieClip> elementButton(int element) const;
  void loadDefaults();
  void loadItem(const std::string& id, int slot);
  // A movie of the shared queue arrived: its parts go into the preview when it is the one shown for its slot.
  void onItemComplete(const platform::LoaderEvent& event);
  void addHairColor();
  void clearBackHair();
  std::shared_ptr<platform::display::DisplayObjectContainer> body() const;
  void changeHairColour(bool first, uint32_t color);

  std::shared_ptr<platform::ColorPicker> m_pickers[2];
  std::vector<std::string> m_items = std::vector<std::string>(5);
  std::shared_ptr<platform::LoaderQueue> m_assets;
  platform::LoaderQueue::ListenerToken m_assetsListener { 0 };
  int m_gender { 0 };
  int m_hair { 1 };
  std::string m_colors { "0|0" };
  platform::Value m_element = 1;
};

}  // namespace dw
