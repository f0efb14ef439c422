// Shared pieces of the streams on runtime-library files: name shortening,
// checked reads, writes and size measurement, and application-data paths.
#ifndef IO_STDIOFILE_H
#define IO_STDIOFILE_H

#include <lang/String.h>

#include <cstdio>

namespace io
{
namespace stdio
{

// Names over 128 characters become "... " and their last 124 characters.
lang::String shortenedName(const lang::String& name);

// fread of up to n bytes; a short count with the error indicator set throws
// "Failed to read {1} bytes from {0}".
int read(FILE* file, char* buffer, int n, const lang::String& name);

// Bytes from the current position to the end, the position kept; false when
// a seek or tell failed. Sizes beyond the int range count as INT_MAX.
bool available(FILE* file, int& bytes);

// Writes and flushes n bytes, so that a full device fails here and not
// silently when the file is closed; throws "Failed to write {1} bytes to {0}".
void write(FILE* file, const char* buffer, int n, const lang::String& name);

// The path of name inside the application-data folder root. Returns false,
// and leaves path alone, when the name is absolute or leads outside the
// folder ("..", or dot segments that reach into the root). Path-name
// failures (too long names) throw io::IOException.
bool appDataPath(const lang::String& root, const lang::String& name, lang::String& path);

} // namespace stdio
} // namespace io

#endif
