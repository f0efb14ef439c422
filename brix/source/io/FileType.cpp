// File-type codes from the last three letters of a file name.
#include <io/FileType.h>

#include <cctype>

namespace io
{

namespace
{

// In code order: index + 1 is the code.
const char* const FILE_TYPE_LETTERS[] = {
    "bmp", "tga", "jpg", "dds", "psd", "png", "pcx", "pnm", "gif", "tif", "ntx", "pvr", "wav", "mp3", "hgr",
};

} // namespace

FileType getFileType(const lang::String& fileName)
{
    int len = fileName.length();
    if (len <= 4)
        return FILE_TYPE_UNKNOWN;
    char letters[3];
    for (int i = 0; i < 3; ++i)
        letters[i] = static_cast<char>(tolower(static_cast<unsigned char>(fileName[len - 3 + i])));
    const int count = static_cast<int>(sizeof(FILE_TYPE_LETTERS) / sizeof(FILE_TYPE_LETTERS[0]));
    for (int code = 0; code < count; ++code)
    {
        const char* t = FILE_TYPE_LETTERS[code];
        if (letters[0] == t[0] && letters[1] == t[1] && letters[2] == t[2])
            return static_cast<FileType>(code + 1);
    }
    return FILE_TYPE_UNKNOWN;
}

} // namespace io
