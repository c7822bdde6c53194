#pragma once
// <regex> for the tests, without g++ 12's false -Wmaybe-uninitialized in it. The test programs' own files are
// compiled at -Og, where g++ does not follow a pattern state's opcode into its move, which moves the state's matcher
// only when the opcode says the state has one: it warns that the matcher may be moved uninitialized, from inside
// libstdc++'s regex_automaton.h. The warning is off for the lines of this include only; a test file that uses
// std::regex includes this header instead of <regex>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
