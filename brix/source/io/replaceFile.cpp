// Replacing a file through a temporary file and a rename.
#include <io/IOException.h>
#include <io/replaceFile.h>
#include <lang/Format.h>

#include <platform/FileReplace.h>

#include <cstdio>

namespace io
{

namespace
{

const char TEMP_SUFFIX[] = ".tmp";
const int TEMP_SUFFIX_LENGTH = sizeof(TEMP_SUFFIX) - 1;

// The stream has written every byte already; this makes them durable before
// the rename makes them the file.
void syncToDisk(const lang::String& path)
{
    if (int error = platform::syncFileToDisk(path.c_str()))
        throw IOException(lang::Format("Failed to flush {0} to disk, with errno {1}", path, error));
}

} // namespace

void moveFile(const lang::String& from, const lang::String& to)
{
    if (int error = platform::renameReplacing(from.c_str(), to.c_str()))
        throw IOException(lang::Format("Failed to rename {0} to {1}, with errno {2}", from, to, error));
}

void replaceFile(const lang::String& name, const lang::Array<char>& bytes, const OpenOutput& open)
{
    lang::String tempName = name;
    tempName += TEMP_SUFFIX;
    lang::String tempPath;
    {
        lang::Ptr<io::OutputStream> out = open(tempName);
        tempPath = out->toString();
        try
        {
            if (!bytes.isEmpty())
                out->write(bytes.data(), bytes.size());
        }
        catch (...)
        {
            out.reset();
            std::remove(tempPath.c_str());
            throw;
        }
    }
    try
    {
        syncToDisk(tempPath);
        moveFile(tempPath, tempPath.substring(0, tempPath.length() - TEMP_SUFFIX_LENGTH));
    }
    catch (...)
    {
        std::remove(tempPath.c_str());
        throw;
    }
}

} // namespace io
