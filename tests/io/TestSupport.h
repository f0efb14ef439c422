// Test helpers of the io tests: a fresh temp folder per test and exception texts.
#ifndef TESTS_IO_TESTSUPPORT_H
#define TESTS_IO_TESTSUPPORT_H

#include <lang/Throwable.h>

#include "support/TempDir.h"

#include <string>

inline std::string messageOf(const lang::Throwable& e)
{
    return e.getMessage().toString().c_str();
}

#endif
