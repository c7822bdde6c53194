#pragma once
// The character creation: name, gender, one of 18 hair styles, two hair colours and one of five elements. Create
// sends them with the digest of the session key; success returns to the login screen, close to the select.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "platform/widgets/ColorPicker.h"
#include "shell/ScreenRegistry.h"

namespace dw {

class CharacterCreate : public Screen {
 public:
  static constexpr int HAIR_STYLES = 18;

  CharacterCreate(main& shell, const platform::Value& argument = nullptr);
  ~CharacterCreate() override;

  void createChar();
  void regResponse(const platform::Value& reply);
  void swapGender();
  void swapHair(bool next);
  void selectElement(int element);
  void colorChange(int picker, uint32_t color);
  void changeCharacter();
  void killEverything();
  void destroy() override { killEverything(); Screen::destroy(); }

  // The movie ids the preview shows now: weapon, back item, set, hair, face.
  const std::vector<std::string>& shownItems() const { return m_items; }
  int gender() const { return m_gender; }
  int hairStyle() const { return m_hair; }
  const std::string& hairColors() const { return m_colors; }
  const platform::Value& element() const { return m_element; }
  std::shared_ptr<platform::display::DisplayObject> part(std::string_view name) const;
  std::shared_ptr<platform::ColorPicker> picker(int index) const;

 private:
  void wire(std::string_view name, std::string_view type, std::function<void()> action);
  void loadDefaults();
  void loadItem(const std::string& id, int slot);
  // A movie of the shared queue arrived: its parts go into the preview when it is the one shown for its slot.
  void onItemComplete(const platform::LoaderEvent& event);
  void addHairColor();
  std::shared_ptr<platform::display::DisplayObjectContainer> body() const;
  void setText(std::string_view name, const std::string& text);

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;
  std::vector<std::pair<std::weak_ptr<platform::display::EventDispatcher>, platform::display::EventListenerId>>
      m_listeners;
  std::vector<std::string> m_items = std::vector<std::string>(5);
  std::shared_ptr<platform::LoaderQueue> m_assets;
  platform::LoaderQueue::ListenerToken m_assetsListener { 0 };
  int m_gender { 0 };
  int m_hair { 1 };
  std::string m_colors { "0|0" };
  platform::Value m_element = 1;
  std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
  bool m_killed { false };
};

}  // namespace dw
