// A failure that follows from one the user has already been shown: the entry
// logs it and ends the program as after any failure, without a second box.
#ifndef FRAMEWORK_REPORTEDFAILURE_H
#define FRAMEWORK_REPORTEDFAILURE_H

#include <lang/Exception.h>

namespace framework
{

class ReportedFailure : public lang::Exception
{
public:
    explicit ReportedFailure(const lang::Format& message) : lang::Exception(message) {}
};

} // namespace framework

#endif
