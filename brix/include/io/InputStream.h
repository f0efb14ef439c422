// Abstract byte input: files, memory, the application-data folder and the
// network all read through this interface.
#ifndef IO_INPUTSTREAM_H
#define IO_INPUTSTREAM_H

#include <lang/Object.h>
#include <lang/String.h>

namespace io
{

class InputStream : public lang::Object
{
public:
    // Positions for seek.
    enum Whence
    {
        SEEK_FROM_START = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2
    };

    // Up to n bytes into buffer; returns the count, 0 at the end. Failures throw io::IOException.
    virtual int read(char* buffer, int n) = 0;

    // Consumes up to n bytes; returns the count. This generic version reads
    // them through a small local buffer until n are consumed or a read gives 0.
    virtual int skip(int n);

    // whence 0: from the start, 1: from the current position, 2: from the end.
    // Returns whether the position moved as asked.
    virtual bool seek(int offset, int whence) = 0;

    // Bytes left until the end; negative for a stream without a length.
    virtual int available() = 0;

    // The stream's name, which stands in its error messages.
    virtual lang::String toString() const = 0;
};

} // namespace io

#endif
