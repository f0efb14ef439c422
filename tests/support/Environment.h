// Setting and removing environment variables in the tests' own process, in
// the C library's copy that getenv reads and in the one children inherit.
#ifndef TESTS_SUPPORT_ENVIRONMENT_H
#define TESTS_SUPPORT_ENVIRONMENT_H

#include <cstdlib>

namespace test
{

inline void setEnv(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void unsetEnv(const char* name)
{
#ifdef _WIN32
    // An empty value removes the variable there.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

} // namespace test

#endif
