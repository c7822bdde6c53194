#pragma once
// Parts-table entries of the event screens whose art stands under panelMC, for their .cpp files: a prize slot (the
// holder with its amount and owned texts and its preview button, events/BossEvent.h), a button, a text and a page.
// PATH is a string literal below panelMC, e.g. DW_BUTTON("menuMC.btn_close").
#include "shell/Screen.h"

// clang-format off
#define DW_PRIZE(PATH)                                                      \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },                    \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::REQUIRED },         \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED },          \
  { "panelMC." PATH ".btn_preview", Screen::Object, Screen::REQUIRED }
#define DW_BUTTON(PATH) { "panelMC." PATH, Screen::Object, Screen::REQUIRED }
#define DW_TEXT(PATH) { "panelMC." PATH, Screen::Text, Screen::REQUIRED }
#define DW_PAGE(PATH) { "panelMC." PATH, Screen::Holder, Screen::REQUIRED }
// clang-format on
