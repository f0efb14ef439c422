// The report-once log lines.
#include "ReportOnce.h"

#include <lang/Format.h>
#include <lang/debugPrint.h>

// Logs m_text formatted with name only the first time that name reaches here; m_reported remembers
// every name logged.
void ReportOnce::report(const lang::String& name)
{
    if (!m_reported.insert(std::string(name.c_str(), static_cast<size_t>(name.length()))).second)
        return;
    lang::debugPrint("%s\n", lang::Format(m_text, name).toString().c_str());
}
