// Test helpers of the io tests: a fresh temp folder per test and exception texts.
#ifndef TESTS_IO_TESTSUPPORT_H
#define TESTS_IO_TESTSUPPORT_H

#include "support/LangText.h"
#include "support/TempDir.h"

#endif
