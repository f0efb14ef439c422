// Reading whole fields from engine streams for the image readers.
#include "readExactly.h"

#include <img/throwReadError.h>
#include <io/InputStream.h>

#include <climits>

namespace img
{

size_t readAtMost(io::InputStream& stream, void* buffer, size_t count)
{
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count)
    {
        const size_t left = count - done;
        // read takes an int count, so larger requests go in steps of at most INT_MAX.
        const int step = left > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(left);
        const int got = stream.read(p + done, step);
        // Zero or a negative result ends the loop, and the caller sees a count below the one asked
        // for.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void readExactly(io::InputStream& stream, void* buffer, int count)
{
    // A negative count is refused like a short read, and throwReadError reports the stream and the
    // count wanted.
    if (count < 0 || readAtMost(stream, buffer, static_cast<size_t>(count)) != static_cast<size_t>(count))
        throwReadError(stream, count);
}

} // namespace img
