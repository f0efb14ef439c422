// Reads BMP, TGA, JPEG, PNG, NTX and PVR image files from a stream into pixel
// rows or levels of any surface format a rendering device asks for.
#ifndef IMG_IMAGEREADER_H
#define IMG_IMAGEREADER_H

#include <gr/SurfaceFormat.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace io
{
class InputStream;
}

namespace img
{

// One load of one image. Every failure, a malformed file included, is an
// io::IOException whose message names the stream.
//
// Reading protocol: take width(), height(), sourceFormat() and levelCount();
// create the texture; then for each level take the current width() and
// height(), size the buffer for the destination format with gr::surfaceSize
// and call readPixels (BMP, TGA, NTX), readJPEGPixels (JPEG) or copyLevel (PNG,
// PVR); readLevel makes that choice.
class ImageReader : public lang::Object
{
public:
    // File-type codes of the kinds read here.
    enum Kind
    {
        KIND_BMP = 1,
        KIND_TGA = 2,
        KIND_JPG = 3,
        KIND_PNG = 6,
        KIND_NTX = 11,
        KIND_PVR = 12
    };

    // Bytes of the palette store: 256 entries of up to 4 bytes.
    static const int PALETTE_BYTES = 1024;

    // A decoded level of a PNG or PVR file: width x height pixels of
    // sourceFormat(), rows packed. The bytes are a std::vector because its
    // zero fill is one memset and a level may take up to gr::MAX_SURFACE_BYTES.
    struct Level
    {
        std::vector<uint8_t> pixels;
        int width;
        int height;

        Level() : width(0), height(0) {}
    };

    // Keeps a pointer to the stream, which must outlive the reader, and reads
    // the header (for PNG and PVR every level, for a compressed NTX file the
    // whole body) at once.
    ImageReader(io::InputStream& stream, int kind);
    ~ImageReader() override;

    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    // Starts over on a stream: resets the state and reads the header of the kind.
    void readHeader(int kind, io::InputStream& stream);

    // The whole image into the destination, rows destinationPitch bytes apart,
    // for BMP, TGA, NTX and JPEG. The NTX direct paths use width and height;
    // the row path uses the reader's own size. A destination palette disables
    // the NTX direct paths and is otherwise not written.
    void readPixels(int width, void* destination, int destinationPitch, int height,
                    const gr::SurfaceFormat& destinationFormat, const void* destinationPalette = nullptr);

    // readPixels for JPEG, then the decompressor is finished and released.
    void readJPEGPixels(int width, void* destination, int destinationPitch, int height,
                        const gr::SurfaceFormat& destinationFormat, const void* destinationPalette = nullptr);

    // The next PNG or PVR level, converted to the destination format (PVRTC
    // levels and ETC1 to ETC1 are copied unchanged); then the reader's width and
    // height move on to the following level.
    void copyLevel(void* destination, int destinationPitch, int width, int height,
                   const gr::SurfaceFormat& destinationFormat, const void* destinationPalette = nullptr);

    // The current level (width() x height()) by the call its kind needs.
    void readLevel(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat);

    // count entries of entrySize (at most 4) bytes in the file's order B, G, R, X
    // into 4-byte slots of the store as R, G, B, X; 2-byte entries are 5-5-5
    // colours widened to 8-bit channels. A short read throws.
    static void readPalette(io::InputStream& stream, uint8_t* palette, int entrySize, int count);

    int width() const;
    int height() const;
    int bitsPerPixel() const;
    int pitch() const;
    int levelCount() const;
    int kind() const;
    // Rows are stored bottom row first.
    bool bottomUp() const;
    // Pixels of a row are stored right to left (TGA).
    bool rightToLeft() const;
    bool rle() const;
    const gr::SurfaceFormat& sourceFormat() const;
    const gr::SurfaceFormat& paletteFormat() const;
    // The palette store, entries in paletteFormat().
    const uint8_t* palette() const;
    // Decoded PNG and PVR levels, in delivery order.
    const lang::Array<Level>& levels() const;

private:
    // The decoding state, private to the image library.
    struct State;
    std::unique_ptr<State> m_state;

    // The header reader of each kind, one source file each.
    void readBMP();
    void readTGA();
    void readJPEG();
    void readPNG();
    void readNTX();
    void readPVR();
    void endJPEG();

    void readRows(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat);
    void readRLERow(uint8_t* row);
    void reversePixels(uint8_t* row) const;
    void readJPEGRows(void* destination, int destinationPitch, const gr::SurfaceFormat& destinationFormat);
    void readNTXDirect(void* destination, int destinationPitch, int width, int height);
    void expandNTXPalette(void* destination, int width, int height, int entryBytes);

    void readExactly(void* buffer, int count);
    void skipBytes(int64_t count);
    void allocateLevel(Level& level, int64_t bytes);
    void checkImageBytes(int64_t width, int64_t height, int64_t bytes) const;
    // Bounds the image, then stores its size and the layout of its rows.
    void setRowLayout(int64_t width, int64_t height, int bits, int64_t pitch);
    [[noreturn]] void throwJPEGFailure();
};

} // namespace img

#endif
