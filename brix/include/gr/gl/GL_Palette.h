// A table of A8R8G8B8 colour entries of the OpenGL 2.0 device.
#ifndef GR_GL_PALETTE_H
#define GR_GL_PALETTE_H

#include <gr/Palette.h>
#include <lang/Array.h>

#include <cstdint>

namespace gr
{

class GL_Palette : public Palette
{
public:
    // Throws gr::GraphicsException for a negative count.
    explicit GL_Palette(int count);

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
