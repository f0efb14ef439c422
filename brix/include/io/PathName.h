// A file path joined from a directory and a name, with separators and dot
// segments normalised and split into drive, directory, base name and extension.
#ifndef IO_PATHNAME_H
#define IO_PATHNAME_H

#include <lang/String.h>

namespace io
{

// All parts live in one fixed buffer inside the object, so building a path
// never touches the heap; that buffer sets the limits. Accepted are a path of
// at most MAX_PATH_LENGTH (249) characters, and a directory of at most 249
// with a name making at most MAX_JOINED_LENGTH (252) together; longer ones
// throw io::IOException "Too long path name". Within those, what fits after
// normalising depends on the parts: a single name without a dot may have at
// most 248 characters, a path with drive, directory, base name and extension
// at most 246; a longer one throws io::IOException "Path name buffer
// overflow".
class PathName
{
public:
    static const int BUFFER_SIZE = 500;
    // Longest accepted single path or directory (characters).
    static const int MAX_PATH_LENGTH = 249;
    // Longest accepted directory plus name (characters).
    static const int MAX_JOINED_LENGTH = 252;

    // All parts empty.
    PathName();
    // Throws io::IOException when the path has 250 characters or more.
    explicit PathName(const lang::String& path);
    // One leading separator of the name is dropped when the directory is not
    // empty. Throws io::IOException when the directory has 250 characters or
    // more or directory plus name exceed 252.
    PathName(const lang::String& directory, const lang::String& name);

    // Copies rebase the part pointers onto the copy's own buffer.
    PathName(const PathName& other);
    PathName& operator=(const PathName& other);

    // The containing folder: one trailing "/" removed, then cut at the last
    // "/"; empty when there is no "/".
    PathName getParent() const;

    lang::String getFileName() const;
    lang::String getBaseName() const;
    lang::String toString() const;

    const char* c_str() const { return m_full; }
    // Up to and including the first ":"; empty when there is none.
    const char* drive() const { return m_drive; }
    // After the drive, up to and including the last "/".
    const char* directory() const { return m_directory; }
    const char* baseName() const { return m_baseName; }
    // From the last "." of the file name on, dot included.
    const char* extension() const { return m_extension; }

    // Bytes of the buffer in use.
    int used() const { return m_used; }

private:
    char* m_full;
    char* m_drive;
    char* m_directory;
    char* m_baseName;
    char* m_extension;
    int m_used;
    char m_buffer[BUFFER_SIZE];

    void set(const char* directory, int directoryLength, const char* name, int nameLength, bool hasName);
    char* allocate(int n);
    char* copyPart(const char* begin, int n);
    void copyFrom(const PathName& other);
};

} // namespace io

#endif
