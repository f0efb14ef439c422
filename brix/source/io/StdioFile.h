// Shared pieces of the streams on runtime-library files: name shortening,
// opening for reading, checked reads, writes, seeks and size measurement, and
// application-data paths.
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

// fopen(path, "rb"): null with errno set when it fails. A folder is refused
// with "Failed to open {0}, it is a folder" (name shortened): it opens on
// some systems, and its end then lies at the largest offset, so a reader that
// sizes its buffer by available() would allocate gigabytes before its first
// read fails.
FILE* openForReading(const lang::String& path, const lang::String& name);

// fread of up to n bytes; a short count with the error indicator set throws
// "Failed to read {1} bytes from {0}".
int read(FILE* file, char* buffer, int n, const lang::String& name);

// Bytes from the current position to the end, the position kept; a failed
// seek or tell throws "Failed to seek {0}". Sizes beyond the int range count
// as INT_MAX.
int available(FILE* file, const lang::String& name);

// Moves to offset from the start, the current position or the end, whence
// being one of InputStream's SEEK_FROM_* values; false for any other whence
// or a move that failed.
bool seek(FILE* file, int offset, int whence);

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
