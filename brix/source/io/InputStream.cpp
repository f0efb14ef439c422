// The generic skip of input streams, for sources that cannot seek.
#include <io/InputStream.h>

namespace io
{

int InputStream::skip(int n)
{
    char buffer[256];
    int done = 0;
    while (done < n)
    {
        int chunk = n - done < static_cast<int>(sizeof(buffer)) ? n - done : static_cast<int>(sizeof(buffer));
        int got = read(buffer, chunk);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

} // namespace io
