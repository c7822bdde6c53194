#pragma once
// A block of simple-HTML text in a scroll pane that can also be dragged by touch or mouse. Links are not left inline:
// each is taken out of the text and shown as a clickable line of its own under the body, opening its address in the
// browser (an address without http:// or https:// opens as https). The caller adds getScrollPane() to its own art
// and fills it with updatePane(); every updatePane replaces the whole content. After destroy() the object is spent.
//
// The data record's keys, each read only when present: text, text_width (280), height (400), font_size (12),
// font_name ("_sans"), font_color (0xFFFFFF), align ("left"), x and y (0), scroll_visible ("off", for both bars),
// and width (x + text_width + 20 when absent or null).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Filters.h"
#include "platform/display/TextField.h"
#include "platform/gesture/PanGesture.h"
#include "platform/value/Value.h"
#include "platform/widgets/ScrollPane.h"

namespace dw {

class TextScrollPane {
 public:
  // One link taken out of the text.
  struct Link {
    std::string address;  // the href, "event:" cut off; "" when there is none
    std::string text;  // the inner text without tags
    bool bold { false }, italic { false };
    std::optional<uint32_t> color;  // from the anchor's style, when it names one
  };
  struct Split {
    std::string body;
    std::vector<Link> links;
  };

  static constexpr double DEFAULT_TEXT_WIDTH = 280, DEFAULT_HEIGHT = 400, DEFAULT_FONT_SIZE = 12;
  static constexpr uint32_t DEFAULT_COLOR = 0xFFFFFF, LINK_BLUE = 0x3399FF;

  TextScrollPane();
  ~TextScrollPane();
  TextScrollPane(const TextScrollPane&) = delete;
  TextScrollPane& operator=(const TextScrollPane&) = delete;

  const std::shared_ptr<platform::ScrollPane>& getScrollPane() const { return m_pane; }
  void updatePane(const platform::Value& data);
  void destroy();

  // The links of an HTML text, in text order, and the body without them (trimmed).
  static Split splitLinks(std::string_view html);
  // A colour word, "#hex" or "0xhex" (any letter case); anything else is blue, unreadable hex black.
  static uint32_t colorOf(std::string_view value);
  // The address a link opens: https:// in front of one that does not start with http:// or https://.
  static std::string openAddress(std::string_view address);

  // The content: the body field (none for a text made only of links) and the link lines.
  const std::shared_ptr<platform::display::Sprite>& holder() const { return m_holder; }
  std::shared_ptr<platform::display::TextField> body() const { return m_body; }
  const std::vector<std::shared_ptr<platform::display::TextField>>& links() const { return m_links; }
  // Opens the address of the link line of that name; nothing for a name without one.
  void openLink(const std::string& name);
  const platform::Value& data() const { return m_data; }

 private:
  void clearContent();
  std::shared_ptr<platform::display::TextField> baseField(double width) const;
  void onPan(platform::PanGesture& gesture);

  std::shared_ptr<platform::ScrollPane> m_pane;
  std::shared_ptr<platform::display::Sprite> m_holder;
  std::shared_ptr<platform::display::TextField> m_body;
  std::vector<std::shared_ptr<platform::display::TextField>> m_links;
  std::vector<platform::display::EventListenerId> m_linkListeners;
  std::map<std::string, std::string> m_addresses;
  std::unique_ptr<platform::PanGesture> m_pan;
  platform::display::FilterList m_glow;
  platform::Value m_data = platform::Value::object();
  // Link clicks reach this object only while it lives.
  std::shared_ptr<TextScrollPane*> m_self { std::make_shared<TextScrollPane*>(this) };
};

}  // namespace dw
