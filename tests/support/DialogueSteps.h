#pragma once
// Reading the shell's dialogue box in a test: what the open box shows, then clicked through to its end (which may
// open the next one).
#include <gtest/gtest.h>

#include <string>

#include "shell/Dialogue.h"
#include "shell/main.h"
#include "support/ListReads.h"

namespace dw::test {

struct DialogueBox {
  size_t lines;
  std::string first, portrait;
};

inline bool dialogueOpen(const main& shell) { return shell.dialogue && shell.dialogue->parent(); }

inline DialogueBox readDialogueBox(main& shell) {
  EXPECT_TRUE(dialogueOpen(shell));
  if (!dialogueOpen(shell)) return {};
  DialogueBox box { shell.dialogue_texts.size(), FIRST_OF(shell.dialogue_texts), shell.dialogue->portrait() };
  for (size_t i = 0; i < box.lines; ++i) shell.nextDialog();
  return box;
}

}  // namespace dw::test
