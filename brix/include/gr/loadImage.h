// Loading an image file by name through a rendering device.
#ifndef GR_LOADIMAGE_H
#define GR_LOADIMAGE_H

#include <gr/Image.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{

class Context;

// Opens the file and returns the image the device makes from it (the path
// chooses the reader and names the texture). Throws io::IOException when the
// file cannot be opened, and whatever the device throws.
lang::Ptr<Image> loadImage(Context* device, const lang::String& path);

} // namespace gr

#endif
