// File-type codes derived from the last three letters of a file name; image
// and sound loaders choose their reader by them.
#ifndef IO_FILETYPE_H
#define IO_FILETYPE_H

#include <lang/String.h>

namespace io
{

// Codes 1 to 12 are also the image readers' format kinds; stored content and
// the readers rely on the numbers.
enum FileType
{
    FILE_TYPE_UNKNOWN = 0,
    FILE_TYPE_BMP = 1,
    FILE_TYPE_TGA = 2,
    FILE_TYPE_JPG = 3,
    FILE_TYPE_DDS = 4,
    FILE_TYPE_PSD = 5,
    FILE_TYPE_PNG = 6,
    FILE_TYPE_PCX = 7,
    FILE_TYPE_PNM = 8,
    FILE_TYPE_GIF = 9,
    FILE_TYPE_TIF = 10,
    FILE_TYPE_NTX = 11,
    FILE_TYPE_PVR = 12,
    FILE_TYPE_WAV = 13,
    FILE_TYPE_MP3 = 14,
    FILE_TYPE_HGR = 15
};

// The code of the name's last three characters, compared without regard to
// case; names of four characters or fewer give FILE_TYPE_UNKNOWN. The dot
// before the letters is not examined.
FileType getFileType(const lang::String& fileName);

} // namespace io

#endif
