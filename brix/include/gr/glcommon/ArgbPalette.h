// A table of A8R8G8B8 colour entries: the palette of both OpenGL devices.
#ifndef GR_GLCOMMON_ARGBPALETTE_H
#define GR_GLCOMMON_ARGBPALETTE_H

#include <gr/Palette.h>
#include <lang/Array.h>

#include <cstdint>

namespace gr
{

class ArgbPalette : public Palette
{
public:
    // Throws gr::GraphicsException for a negative count.
    explicit ArgbPalette(int count);

    // Both convert count entries from entry first; a range outside the
    // palette throws gr::GraphicsException.
    void setEntries(int first, const void* source, const SurfaceFormat& sourceFormat, int count) override;
    void getEntries(int first, void* destination, const SurfaceFormat& destinationFormat, int count) override;
    int getSize() const override { return m_count; }

private:
    lang::Array<uint8_t> m_entries;
    int m_count;
    SurfaceFormat m_format;

    void checkRange(int first, int count) const;
};

} // namespace gr

#endif
