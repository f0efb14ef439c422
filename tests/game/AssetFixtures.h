// Test support of the asset tests: the generated fixture folder (sheets,
// composites, fonts, a language file and their pictures, written by
// make_fixtures.py), and the failure a call throws.
#ifndef TESTS_GAME_ASSETFIXTURES_H
#define TESTS_GAME_ASSETFIXTURES_H

#include "support/Failures.h"
#include "support/LangText.h"

#include <string>

// The folder of the generated fixtures, and a file in it.
const std::string& assetFolder();
std::string asset(const std::string& name);

// What a call throws, "TYPE: message" (TYPE the exception's class).
using test::typedFailureOf;

#endif
