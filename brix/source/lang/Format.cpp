// The message formatter: placeholder walk, number conversions and rendering
// to a caller's buffer or to a lang::String.
#include <lang/Format.h>
#include <lang/FormatException.h>
#include <lang/toInt32.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace lang
{

namespace
{

// One rendered number never needs more: the shortest general form of any
// double and any 32-bit integer fit easily, and a fixed-point rendering that
// would be longer (a huge value, or absurd widths) is cut to this size.
const int NUMBER_BUFFER_SIZE = 128;

// Copies n bytes of text into space bytes at buffer, cut to fit and always
// terminated inside the space; writes nothing when there is no space.
int copyOut(char* buffer, int space, const char* text, int n)
{
    if (space > 0)
    {
        int stored = n < space ? n : space - 1;
        memcpy(buffer, text, static_cast<size_t>(stored));
        buffer[stored] = 0;
    }
    return n;
}

int renderNumber(double value, const char* spec, int specLength, char* out)
{
    int n = -1;
    int integerZeros = 0;
    int decimals = 0;
    bool point = false;
    bool fixed = false;
    for (int i = 0; i < specLength && n < 0; ++i)
    {
        switch (char c = spec[i])
        {
        case 'd':
        case 'i':
            n = snprintf(out, NUMBER_BUFFER_SIZE, "%d", clampToInt32(value));
            break;
        case 'x':
            n = snprintf(out, NUMBER_BUFFER_SIZE, "%x", static_cast<unsigned>(clampToInt32(value)));
            break;
        case 'X':
            n = snprintf(out, NUMBER_BUFFER_SIZE, "%X", static_cast<unsigned>(clampToInt32(value)));
            break;
        case '.':
            point = true;
            break;
        case '0':
        case '#':
            if (point)
            {
                ++decimals;
            }
            else
            {
                fixed = true;
                if (c == '0')
                    ++integerZeros;
            }
            break;
        default:
            break;
        }
    }
    if (n < 0)
    {
        // Widths beyond the buffer could not be shown anyway.
        if (integerZeros > NUMBER_BUFFER_SIZE)
            integerZeros = NUMBER_BUFFER_SIZE;
        if (decimals > NUMBER_BUFFER_SIZE)
            decimals = NUMBER_BUFFER_SIZE;
        if (decimals > 0 || fixed)
        {
            if (integerZeros > 0)
                n = snprintf(out, NUMBER_BUFFER_SIZE, "%0*.*f", integerZeros, decimals, value);
            else
                n = snprintf(out, NUMBER_BUFFER_SIZE, "%.*f", decimals, value);
        }
        else
        {
            n = snprintf(out, NUMBER_BUFFER_SIZE, "%g", value);
        }
    }
    if (n < 0)
        n = 0;
    if (n > NUMBER_BUFFER_SIZE - 1)
        n = NUMBER_BUFFER_SIZE - 1;
    return n;
}

} // namespace

int Format::Argument::format(char* buffer, int size, const char* numberSpec, int numberSpecLength) const
{
    switch (m_kind)
    {
    case KIND_TEXT:
        return copyOut(buffer, size, m_text.c_str(), m_text.length());
    case KIND_NUMBER:
    {
        char out[NUMBER_BUFFER_SIZE];
        int n = renderNumber(m_number, numberSpec, numberSpecLength, out);
        return copyOut(buffer, size, out, n);
    }
    default:
        return 0;
    }
}

Format::Format() : m_argumentCount(0)
{
}

Format::Format(const String& format) : m_format(format), m_argumentCount(0)
{
}

int Format::format(char* buffer, int size) const
{
    if (!buffer || size < 0)
        size = 0;
    const char* fmt = m_format.c_str();
    const int length = m_format.length();
    // Counts every character produced; characters are stored only below size.
    long long pos = 0;
    bool escape = false;
    for (int i = 0; i < length; ++i)
    {
        const char c = fmt[i];
        if (c == '\\' && !escape)
        {
            escape = true;
            continue;
        }
        if (c == '{' && !escape && i + 1 < length)
        {
            const char* close = static_cast<const char*>(memchr(fmt + i + 1, '}', static_cast<size_t>(length - i - 1)));
            if (!close)
                throw FormatException(Format("Failed to format \"{0}\", '}' not found after {1}", m_format, i + 1));
            const int end = static_cast<int>(close - fmt);
            if (end == i + 1)
                throw FormatException(
                    Format("Failed to format \"{0}\", argument index not found at {1}", m_format, end));
            const char digit = fmt[i + 1];
            if (digit < '0' || digit > '9')
                throw FormatException(Format("Failed to format \"{0}\", digit expected at {1}", m_format, i + 1));
            const int index = digit - '0';
            if (index >= m_argumentCount)
                throw FormatException(
                    Format("Failed to format \"{0}\", invalid argument index at {1}", m_format, i + 1));
            int specBegin = i + 2;
            if (specBegin < end && fmt[specBegin] == ',')
                ++specBegin;
            const int space = pos < size ? static_cast<int>(size - pos) : 0;
            pos += m_args[index].format(space > 0 ? buffer + pos : nullptr, space, fmt + specBegin, end - specBegin);
            i = end;
            continue;
        }
        if (pos < size)
            buffer[pos] = c;
        ++pos;
        escape = false;
    }
    if (size > 0)
        buffer[pos < size ? pos : size - 1] = 0;
    // Saturate rather than wrap for texts beyond 2 GB.
    return pos + 1 > INT_MAX - 2 ? INT_MAX - 2 : static_cast<int>(pos + 1);
}

String Format::toString() const
{
    char local[512];
    const int needed = format(local, sizeof(local));
    String result;
    if (needed < static_cast<int>(sizeof(local)))
    {
        result.assignChars(local, needed - 1);
        return result;
    }
    char* heap = new char[static_cast<size_t>(needed) + 2]();
    try
    {
        format(heap, needed + 2);
        result.assignChars(heap, needed - 1);
    }
    catch (...)
    {
        delete[] heap;
        throw;
    }
    delete[] heap;
    return result;
}

} // namespace lang
