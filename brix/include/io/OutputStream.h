// Abstract byte output: files, memory and the application-data folder.
#ifndef IO_OUTPUTSTREAM_H
#define IO_OUTPUTSTREAM_H

#include <lang/Object.h>
#include <lang/String.h>

namespace io
{

class OutputStream : public lang::Object
{
public:
    // Writes all n bytes or throws io::IOException.
    virtual void write(const char* buffer, int n) = 0;

    // The stream's name, which stands in its error messages.
    virtual lang::String toString() const = 0;
};

} // namespace io

#endif
