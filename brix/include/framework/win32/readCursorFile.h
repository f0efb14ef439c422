// Reading a Windows cursor file: an icon directory whose images are device-
// independent bitmaps (a colour bitmap of any depth and a 1-bit mask) or PNG
// pictures, each with its hot spot.
//
// It stands in for the system's cursor loading, not for an image reader, so
// it keeps the system's shape rather than img/'s: a failure is an error code,
// because setCursor reports the code in its message ("Setting cursor \"{0}\"
// failed! Code: {1}"). The file is therefore read with fopen, whose errno
// (ENOENT, EISDIR, ...) the engine's streams would turn into message text;
// the pictures inside go through the engine's PNG and BMP readers, and what
// they refuse is EINVAL, as is every other fault of the file's own layout.
#ifndef FRAMEWORK_READCURSORFILE_H
#define FRAMEWORK_READCURSORFILE_H

#include <lang/String.h>
#include <platform/CursorImage.h>

namespace framework
{

// The cursor size the system gives a cursor file's picture by default; of
// several pictures the one nearest it is taken.
const int DEFAULT_CURSOR_SIZE = 32;

// Reads the picture of the named file into image. Returns 0, or the error
// code: the errno of opening or reading the file, EINVAL for a file that is
// not a cursor file.
int readCursorFile(const lang::String& name, platform::CursorImage& image);

} // namespace framework

#endif
