// A table of colour entries, converted in and out with the pixel converter.
#ifndef GR_PALETTE_H
#define GR_PALETTE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>

namespace gr
{

class Palette : public ContextObject
{
public:
    // Converts count entries from sourceFormat into the palette from entry first.
    virtual void setEntries(int first, const void* source, const SurfaceFormat& sourceFormat, int count) = 0;
    // Converts count entries from entry first out into destinationFormat.
    virtual void getEntries(int first, void* destination, const SurfaceFormat& destinationFormat, int count) = 0;
    virtual int getSize() const = 0;
};

} // namespace gr

#endif
