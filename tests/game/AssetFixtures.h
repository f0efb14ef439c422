// Test support of the asset tests: the generated fixture folder (sheets,
// composites, fonts, a language file and their pictures, written by
// make_fixtures.py), and the failure a call throws.
#ifndef TESTS_GAME_ASSETFIXTURES_H
#define TESTS_GAME_ASSETFIXTURES_H

#include "support/LangText.h"

#include <lang/Throwable.h>

#include <functional>
#include <string>

// The folder of the generated fixtures, and a file in it.
const std::string& assetFolder();
std::string asset(const std::string& name);

// What body throws: "TYPE: message" for the engine's exceptions (TYPE one of
// IOException, LuaException, Exception, Throwable), "std: what()" for a
// standard exception, "" when it throws nothing.
std::string failureOf(const std::function<void()>& body);

#endif
