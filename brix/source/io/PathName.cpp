// Path names: joining, separator and dot-segment normalisation and splitting,
// all inside the object's own fixed buffer.
#include <io/IOException.h>
#include <io/PathName.h>

#include <cstring>

namespace io
{

namespace
{

// Moves the text from 'from' to 'to' (to < from) inside s of length len and
// clears the freed tail; returns the new length.
int moveDown(char* s, int len, int to, int from)
{
    int tail = len - from;
    memmove(s + to, s + from, static_cast<size_t>(tail));
    int newLength = to + tail;
    memset(s + newLength, 0, static_cast<size_t>(len - newLength));
    return newLength;
}

// Removes "./" and "../" segments in place. The rules are positional and
// deliberately simple, because content was made with them: a component
// ending in "." before a "/" disappears ('x./y' gives 'y'), one ending in
// ".." counts as a "..", a ".." at the very start stops the pass, and a "."
// or ".." at the very end stays.
int removeDotSegments(char* s, int len)
{
    int i = 0;
    while (i + 1 < len)
    {
        if (s[i] == '.' && s[i + 1] == '.' && i + 2 < len)
        {
            if (i == 0)
                break;
            // The text after the three characters at the ".." goes to just
            // after the second "/" before it, or to the start.
            int to = 0;
            int slashes = 0;
            for (int j = i - 1; j >= 0; --j)
            {
                if (s[j] == '/' && ++slashes == 2)
                {
                    to = j + 1;
                    break;
                }
            }
            len = moveDown(s, len, to, i + 3);
            i = to;
            continue;
        }
        if (s[i] == '.' && s[i + 1] == '/' && i + 2 < len)
        {
            int to = 0;
            for (int j = i - 1; j >= 0; --j)
            {
                if (s[j] == '/')
                {
                    to = j + 1;
                    break;
                }
            }
            len = moveDown(s, len, to, i + 2);
            i = to;
            continue;
        }
        ++i;
    }
    return len;
}

int lastIndexOf(const char* s, int len, char c)
{
    for (int i = len - 1; i >= 0; --i)
    {
        if (s[i] == c)
            return i;
    }
    return -1;
}

} // namespace

PathName::PathName()
{
    set("", 0, "", 0, false);
}

PathName::PathName(const lang::String& path)
{
    if (path.length() >= MAX_PATH_LENGTH + 1)
        throw IOException(lang::Format("Too long path name: \"{0}\"", path));
    set(path.c_str(), path.length(), "", 0, false);
}

PathName::PathName(const lang::String& directory, const lang::String& name)
{
    if (directory.length() >= MAX_PATH_LENGTH + 1 || directory.length() + name.length() > MAX_JOINED_LENGTH)
        throw IOException(lang::Format("Too long path name: \"{0}\" and \"{1}\"", directory, name));
    set(directory.c_str(), directory.length(), name.c_str(), name.length(), true);
}

PathName::PathName(const PathName& other)
{
    copyFrom(other);
}

PathName& PathName::operator=(const PathName& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void PathName::copyFrom(const PathName& other)
{
    memcpy(m_buffer, other.m_buffer, sizeof(m_buffer));
    m_used = other.m_used;
    m_full = m_buffer + (other.m_full - other.m_buffer);
    m_drive = m_buffer + (other.m_drive - other.m_buffer);
    m_directory = m_buffer + (other.m_directory - other.m_buffer);
    m_baseName = m_buffer + (other.m_baseName - other.m_buffer);
    m_extension = m_buffer + (other.m_extension - other.m_buffer);
}

// The buffer holds an empty text, the full path once as built and once more
// split into its parts, each part zero-terminated. A path of L characters
// without reducible dot segments therefore needs 1 + (L + 2) bytes, plus the
// length and terminator of each part present (drive, directory, base name,
// extension; a name with a dot has both of the last two, even when the base
// name is empty): 2L + 3 bytes plus one per part. In BUFFER_SIZE (500) bytes
// that is 248 characters for a plain name (2L + 4) and 246 with all four
// parts (2L + 7), less than the length checks let in.
char* PathName::allocate(int n)
{
    if (m_used + n > BUFFER_SIZE)
    {
        throw IOException(
            lang::Format("Path name buffer overflow, {0} bytes. Initial path name was \"{1}\".", m_used + n, m_full));
    }
    char* p = m_buffer + m_used;
    memset(p, 0, static_cast<size_t>(n));
    m_used += n;
    return p;
}

char* PathName::copyPart(const char* begin, int n)
{
    char* part = allocate(n + 1);
    memcpy(part, begin, static_cast<size_t>(n));
    return part;
}

void PathName::set(const char* directory, int directoryLength, const char* name, int nameLength, bool hasName)
{
    if (directoryLength > 0 && hasName && nameLength > 0 && (name[0] == '/' || name[0] == '\\'))
    {
        ++name;
        --nameLength;
    }

    m_used = 0;
    m_full = m_buffer;
    char* empty = allocate(1);
    m_full = m_drive = m_directory = m_baseName = m_extension = empty;

    char* full = allocate(directoryLength + nameLength + 2);
    memcpy(full, directory, static_cast<size_t>(directoryLength));
    int len = directoryLength;
    if (hasName)
    {
        if (directoryLength > 0 && directory[directoryLength - 1] != '/' && directory[directoryLength - 1] != '\\')
            full[len++] = '/';
        memcpy(full + len, name, static_cast<size_t>(nameLength));
        len += nameLength;
    }
    for (int i = 0; i < len; ++i)
    {
        if (full[i] == '\\')
            full[i] = '/';
    }
    len = removeDotSegments(full, len);
    m_full = full;

    const char* rest = full;
    int restLength = len;
    const char* colon = static_cast<const char*>(memchr(rest, ':', static_cast<size_t>(restLength)));
    if (colon)
    {
        int n = static_cast<int>(colon - rest) + 1;
        m_drive = copyPart(rest, n);
        rest += n;
        restLength -= n;
    }
    int slash = lastIndexOf(rest, restLength, '/');
    if (slash >= 0)
    {
        m_directory = copyPart(rest, slash + 1);
        rest += slash + 1;
        restLength -= slash + 1;
    }
    int dot = lastIndexOf(rest, restLength, '.');
    if (dot >= 0)
    {
        // Copied even when empty (a leading dot), which the budget counts.
        m_baseName = copyPart(rest, dot);
        m_extension = copyPart(rest + dot, restLength - dot);
    }
    else if (restLength > 0)
    {
        m_baseName = copyPart(rest, restLength);
    }
}

PathName PathName::getParent() const
{
    int len = static_cast<int>(strlen(m_full));
    if (len > 0 && m_full[len - 1] == '/')
        --len;
    int slash = lastIndexOf(m_full, len, '/');
    if (slash < 0)
        return PathName();
    lang::String parent;
    parent.assignChars(m_full, slash);
    return PathName(parent);
}

lang::String PathName::getFileName() const
{
    lang::String name(m_baseName);
    name.append(m_extension);
    return name;
}

lang::String PathName::getBaseName() const
{
    return lang::String(m_baseName);
}

lang::String PathName::toString() const
{
    return lang::String(m_full);
}

} // namespace io
