// Checked runtime-library file calls shared by the file and application-data streams.
#include "StdioFile.h"

#include <io/IOException.h>
#include <io/InputStream.h>
#include <io/PathName.h>

#include <platform/FileReplace.h>

#include <climits>
#include <sys/stat.h>
#include <sys/types.h>

namespace io
{
namespace stdio
{

lang::String shortenedName(const lang::String& name)
{
    if (name.length() <= 128)
        return name;
    lang::String shortened("... ");
    shortened.appendString(name.substring(name.length() - 124));
    return shortened;
}

FILE* openForReading(const lang::String& path, const lang::String& name)
{
    FILE* file = fopen(path.c_str(), "rb");
    // Some systems open a folder for reading, others refuse it before anyone
    // could look: either way it is named as a folder.
    bool folder = false;
    if (file)
    {
        struct stat info;
        folder = fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
        if (folder)
            fclose(file);
    }
    else
        folder = platform::isFolder(path.c_str());
    if (folder)
        throw IOException(lang::Format("Failed to open {0}, it is a folder", shortenedName(name)));
    return file;
}

int read(FILE* file, char* buffer, int n, const lang::String& name)
{
    if (n <= 0)
        return 0;
    size_t got = fread(buffer, 1, static_cast<size_t>(n), file);
    if (got < static_cast<size_t>(n) && ferror(file))
        throw IOException(lang::Format("Failed to read {1} bytes from {0}", name, n));
    return static_cast<int>(got);
}

namespace
{

bool measure(FILE* file, int& bytes)
{
    bytes = 0;
    off_t position = ftello(file);
    if (position < 0)
        return false;
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    off_t end = ftello(file);
    bool ok = fseeko(file, position, SEEK_SET) == 0 && end >= 0;
    if (!ok)
        return false;
    off_t left = end - position;
    bytes = left < 0 ? 0 : (left > INT_MAX ? INT_MAX : static_cast<int>(left));
    return true;
}

} // namespace

int available(FILE* file, const lang::String& name)
{
    int bytes = 0;
    if (!measure(file, bytes))
        throw IOException(lang::Format("Failed to seek {0}", name));
    return bytes;
}

bool seek(FILE* file, int offset, int whence)
{
    switch (whence)
    {
    case InputStream::SEEK_FROM_START:
        return fseeko(file, offset, SEEK_SET) == 0;
    case InputStream::SEEK_FROM_CURRENT:
        return fseeko(file, offset, SEEK_CUR) == 0;
    case InputStream::SEEK_FROM_END:
        // Relative to the end itself: past the end available() counts 0, and a
        // move from the current position would then miss the end.
        return fseeko(file, offset, SEEK_END) == 0;
    default:
        return false;
    }
}

void write(FILE* file, const char* buffer, int n, const lang::String& name)
{
    if (n <= 0)
        return;
    size_t written = fwrite(buffer, 1, static_cast<size_t>(n), file);
    bool flushed = fflush(file) == 0;
    if (written < static_cast<size_t>(n) || !flushed || ferror(file))
        throw IOException(lang::Format("Failed to write {1} bytes to {0}", name, n));
}

bool appDataPath(const lang::String& root, const lang::String& name, lang::String& path)
{
    if (!name.isEmpty() && (name[0] == '/' || name[0] == '\\'))
        return false;
    if (name.length() >= 2 && name[1] == ':')
        return false;

    // A ".." that survives normalisation would climb out of the folder once
    // joined, so it is refused.
    lang::String normalised = PathName(name).toString();
    if (normalised.length() >= 2 && normalised[0] == '.' && normalised[1] == '.')
        return false;

    // The normalised name has no segment left that the join could reduce, so
    // the joined path is the root, a "/" and the name, unless the root itself
    // has dot segments that reach into it: refused as well.
    PathName joined(root, normalised);
    lang::String full = joined.toString();
    if (!root.isEmpty())
    {
        lang::String expected = root.replaceBackslashes();
        if (expected[expected.length() - 1] != '/')
            expected.append("/");
        expected.appendString(normalised);
        if (full != expected)
            return false;
    }
    path = full;
    return true;
}

} // namespace stdio
} // namespace io
