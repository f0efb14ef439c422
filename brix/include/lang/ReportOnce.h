// One log line per name that a script used and nothing has: a misspelt body
// or sprite name otherwise makes its entry do nothing, silently.
#ifndef LANG_REPORTONCE_H
#define LANG_REPORTONCE_H

#include <lang/String.h>

#include <set>
#include <string>

namespace lang
{

class ReportOnce
{
public:
    // text is the log line with {0} for the name, e.g. "No body is named
    // \"{0}\"; the body entries do nothing for it".
    explicit ReportOnce(const char* text) : m_text(text) {}

    // Logs the line the first time name is reported, and nothing later.
    void report(const lang::String& name);

private:
    const char* m_text;
    std::set<std::string> m_reported;
};

} // namespace lang

#endif
