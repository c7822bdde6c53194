#pragma once
// The JSON value's member functions are compiled once, in JsonOnce.cpp, instead of in every file that uses a JSON
// value: a file of the game made its own copies of a third of the JSON library's functions (the value's copy,
// destruction, lookups and the errors they raise), code that each file then optimized and described for the debugger
// again. The compiler still inlines them where it finds that worth it; the copies it does not inline come from the
// one file. The precompiled headers of the libraries, the game and the tests hold this header, so a file of theirs
// needs no include of it.
#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<>;
