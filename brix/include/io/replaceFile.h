// Replacing a file only with a complete new one: the bytes go to a temporary
// file beside it, reach the disk, and the temporary file is then renamed over
// the old one. A failed write, a full disk or a crash before the rename leave
// the old file as it was.
#ifndef IO_REPLACEFILE_H
#define IO_REPLACEFILE_H

#include <io/OutputStream.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <functional>

namespace io
{

// Opens a stream that creates or truncates the named file, throwing when it cannot.
typedef std::function<lang::Ptr<OutputStream>(const lang::String& name)> OpenOutput;

// Writes bytes through open(name + ".tmp"), flushes that file to the disk and
// renames it to the name the stream reports without ".tmp". Throws
// io::IOException when any step fails; the temporary file is then removed.
void replaceFile(const lang::String& name, const lang::Array<char>& bytes, const OpenOutput& open);

// Renames from to to, replacing to; io::IOException "Failed to rename {0} to
// {1}, with errno {2}" on failure.
void moveFile(const lang::String& from, const lang::String& to);

} // namespace io

#endif
