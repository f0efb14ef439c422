// Input stream that forwards to another stream and counts the bytes consumed
// through it.
#ifndef IO_FILTERINPUTSTREAM_H
#define IO_FILTERINPUTSTREAM_H

#include <io/InputStream.h>

namespace io
{

class FilterInputStream : public InputStream
{
public:
    // The source is neither owned nor reference-counted: the creator keeps it
    // alive for the filter's lifetime.
    explicit FilterInputStream(InputStream* source) : m_source(source), m_position(0) {}

    FilterInputStream(const FilterInputStream&) = delete;
    FilterInputStream& operator=(const FilterInputStream&) = delete;

    int read(char* buffer, int n) override;
    int skip(int n) override;
    // On success the count follows a seek from the start or from the current
    // position; a seek from the end leaves it unchanged.
    bool seek(int offset, int whence) override;
    int available() override;
    // The source's name.
    lang::String toString() const override;

    // Bytes consumed through this stream.
    int position() const { return m_position; }

protected:
    InputStream* m_source;
    int m_position;
};

} // namespace io

#endif
