// The report-once log lines.
#include <lang/Format.h>
#include <lang/ReportOnce.h>
#include <lang/debugPrint.h>

namespace lang
{

void ReportOnce::report(const lang::String& name)
{
    // The insert fails for a name seen before, so each distinct name is printed once, with the
    // name as {0} of m_text.
    if (!m_reported.insert(std::string(name.c_str(), static_cast<size_t>(name.length()))).second)
        return;
    lang::debugPrint("%s\n", lang::Format(m_text, name).toString().c_str());
}

} // namespace lang
