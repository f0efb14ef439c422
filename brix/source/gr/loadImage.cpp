// Image files opened by name and handed to the device.
#include <gr/loadImage.h>

#include <gr/Context.h>
#include <io/FileInputStream.h>

namespace gr
{

lang::Ptr<Image> loadImage(Context* device, const lang::String& path)
{
    // Held through a reference so that a device keeping the stream past the
    // call cannot leave it dangling.
    lang::Ptr<io::FileInputStream> stream(new io::FileInputStream(path));
    return lang::Ptr<Image>(device->loadImage(*stream, path));
}

} // namespace gr
