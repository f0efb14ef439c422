// A table of A8R8G8B8 colour entries, the palette of both OpenGL devices.
#include <gr/glcommon/ArgbPalette.h>

#include <gr/convertSurface.h>
#include <gr/throwGraphicsException.h>
#include <lang/Format.h>

namespace gr
{

// Each entry takes 4 bytes; a negative size throws, and a size of zero gives an empty palette.
ArgbPalette::ArgbPalette(int count) : m_count(count), m_format(SurfaceFormat::A8R8G8B8)
{
    if (count < 0)
        throwGraphicsException(lang::Format("Invalid palette size {0}", count));
    m_entries.resize(count * 4);
}

void ArgbPalette::checkRange(int first, int count) const
{
    // The check compares first against m_count - count, which avoids computing first + count; for
    // example, with 256 entries, first 250 and count 10 throw, since 250 > 246.
    if (first < 0 || count < 0 || first > m_count - count)
        throwGraphicsException(lang::Format("Palette entries {0} to {1} are outside the palette of {2}", first,
                                            first + count - 1, m_count));
}

void ArgbPalette::setEntries(int first, const void* source, const SurfaceFormat& sourceFormat, int count)
{
    checkRange(first, count);
    // The source entries are converted into A8R8G8B8, starting at byte first * 4 of the table.
    convertPixels(m_entries.data() + first * 4, source, m_format, sourceFormat, SurfaceFormat(), nullptr, count);
}

void ArgbPalette::getEntries(int first, void* destination, const SurfaceFormat& destinationFormat, int count)
{
    // Read from entry first, the entry setEntries wrote to.
    checkRange(first, count);
    // This is the reverse conversion, from the stored A8R8G8B8 into the caller's format.
    convertPixels(destination, m_entries.data() + first * 4, destinationFormat, m_format, SurfaceFormat(), nullptr,
                  count);
}

} // namespace gr
