// Environment variables set or cleared for one message box test and
// restored after it.
#ifndef TESTS_PLATFORM_MESSAGEBOXENVIRONMENT_H
#define TESTS_PLATFORM_MESSAGEBOXENVIRONMENT_H

#include "support/Environment.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace test
{

// Sets or clears environment variables for one test and restores them.
class Environment
{
public:
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
                test::setEnv(it->name.c_str(), it->value.c_str());
            else
                test::unsetEnv(it->name.c_str());
        }
    }

    void set(const char* name, const char* value)
    {
        save(name);
        if (value)
            test::setEnv(name, value);
        else
            test::unsetEnv(name);
    }

private:
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };

    void save(const char* name)
    {
        const char* old = getenv(name);
        m_saved.push_back({name, old != nullptr, old ? old : ""});
    }

    std::vector<Saved> m_saved;
};

} // namespace test

#endif
