#pragma once
// Putting outside text into the simple HTML of text fields. Player names and colours come from other players and
// the server, so a name is escaped before it is wrapped in markup and a colour is used only when it is a plain
// "#" followed by six hexadecimal digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dw::HtmlText {

// "&", "<", ">", '"' and "'" as character references; everything else unchanged.
std::string escape(std::string_view text);

// Whether the text is "#" followed by exactly six hexadecimal digits (either case).
bool isColorText(std::string_view text);
// The colour of such a text as 0xRRGGBB; nothing for any other text.
std::optional<uint32_t> parseColor(std::string_view text);

// "<font color=\"#rrggbb\">" + escaped text + "</font>"; the escaped text alone when the colour is not valid.
std::string fontTag(std::string_view colorText, std::string_view text);

// Chat text that may carry simple markup from another player or a server: only <font color="#rrggbb">, <b>, <i> and
// <br> (any case, <br/> too) pass, written in one form; every other "<", ">", "&" and quote is escaped, so links,
// pictures and any other element show as text. Closing tags without an opener are dropped and the open ones closed
// at the end.
std::string allowSimpleMarkup(std::string_view text);

}  // namespace dw::HtmlText
