// Bitmap fonts: reading the glyph table, measuring and drawing text by code unit.
#include <game/Anchor.h>
#include <game/BitmapFont.h>
#include <game/ChunkReader.h>
#include <gr/loadImage.h>
#include <lang/TempBuffer.h>
#include <lang/UTFConverter.h>

#include <cstdio>
#include <cstring>

namespace game
{

namespace
{

// Loads a bitmap font from a chunk file or a bare payload, makes a sprite per glyph on a sheet
// built from the named image, and measures, draws and filters text glyph by glyph. Glyphs with
// codes below FAST_CODES are kept pre-placed in a flat array, and all glyphs are kept in a map by
// code. Pure ASCII text is used straight from its bytes. Other text is first converted to UTF-16
// code units in a scratch buffer, so start and length always count code units.
const uint32_t FONT = ChunkReader::tag("FONT");
// A FONT chunk whose leading unsigned short differs from this is not read.
const int FONT_VERSION = 1;

// The UTF-16 code units of a text in a scratch buffer (2n + 2 bytes for n
// bytes of UTF-8, at most n units), with a range cut to them.
class CodeUnits
{
public:
    // Start and length are clamped to the units: a negative start counts as 0, and the range never
    // runs past the end. For example, start 3 and length 10 over 5 units give rangeCount 2.
    CodeUnits(const lang::String& text, int start, int length) :
        m_buffer(2 * text.length() + 2), m_units(reinterpret_cast<uint16_t*>(m_buffer.data())), m_count(0), m_first(0),
        m_rangeCount(0)
    {
        // Empty text leaves every count at zero, so range() has nothing to read.
        if (text.isEmpty())
            return;
        m_count = toUnits(text);
        m_first = start > 0 ? start : 0;
        const int available = m_count > m_first ? m_count - m_first : 0;
        const int wanted = length > 0 ? length : 0;
        m_rangeCount = wanted < available ? wanted : available;
    }

    CodeUnits(const CodeUnits&) = delete;
    CodeUnits& operator=(const CodeUnits&) = delete;

    // All units of the text.
    const uint16_t* all() const { return m_units; }
    int count() const { return m_count; }
    // The units of the range.
    const uint16_t* range() const { return m_units + m_first; }
    int rangeCount() const { return m_rangeCount; }

private:
    lang::TempBuffer m_buffer;

    // Plain ASCII, the common case of game texts, is widened directly; any
    // other text goes through the converter.
    int toUnits(const lang::String& text)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
        const int length = text.length();
        for (int i = 0; i < length; ++i)
        {
            // At the first non-ASCII byte, the units widened so far are overwritten, because the
            // whole text is converted again from its start.
            if (bytes[i] >= 0x80)
            {
                lang::UTFConverter utf16(lang::UTFConverter::KIND_UTF16LE);
                // getBytes reports bytes, and each UTF-16LE unit takes two of them.
                return text.getBytes(m_buffer.data(), m_buffer.size(), utf16) / 2;
            }
            m_units[i] = bytes[i];
        }
        return length;
    }

    uint16_t* m_units;
    int m_count;
    int m_first;
    int m_rangeCount;
};

// The range of an ASCII text, whose bytes are its code units; isAscii is
// false for any other text, which must be converted.
class AsciiRange
{
public:
    // The range is clamped as in CodeUnits but counted in bytes, which for ASCII text are the same
    // as code units.
    AsciiRange(const lang::String& text, int start, int length) : m_bytes(text.c_str()), m_rangeCount(0)
    {
        const int count = text.length();
        m_ascii = isAsciiText(reinterpret_cast<const unsigned char*>(m_bytes), count);
        const int first = start > 0 ? start : 0;
        const int available = count > first ? count - first : 0;
        const int wanted = length > 0 ? length : 0;
        m_rangeCount = wanted < available ? wanted : available;
        // The pointer moves only when something is available, so a start past the end leaves it at
        // the text's start with a count of 0.
        m_bytes += available > 0 ? first : 0;
    }

    bool isAscii() const { return m_ascii; }
    const unsigned char* range() const { return reinterpret_cast<const unsigned char*>(m_bytes); }
    int rangeCount() const { return m_rangeCount; }

private:
    const char* m_bytes;
    int m_rangeCount;
    bool m_ascii;

    // Eight bytes at a time: a text is checked in a fraction of drawing it.
    static bool isAsciiText(const unsigned char* bytes, int count)
    {
        // Any byte with its top bit set leaves that bit in the OR of all bytes, so one mask test
        // checks the whole text. memcpy reads eight bytes without needing alignment.
        uint64_t high = 0;
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof(word));
            high |= word;
        }
        for (; i < count; ++i)
            high |= bytes[i];
        return (high & 0x8080808080808080ull) == 0;
    }
};

} // namespace

BitmapFont::BitmapFont(gr::Context* device, const lang::String& path) :
    m_tracking(0), m_maxAscending(0), m_maxDescending(0), m_leading(0), m_fastGlyphs()
{
    ChunkReader file(path);
    read(device, file);
}

BitmapFont::BitmapFont(gr::Context* device, ChunkReader& file) :
    m_tracking(0), m_maxAscending(0), m_maxDescending(0), m_leading(0), m_fastGlyphs()
{
    read(device, file);
}

BitmapFont::~BitmapFont()
{
}

// A file without the container header is read as one bare payload. In a container each FONT chunk
// is read in turn, and all of them add to the same tables.
void BitmapFont::read(gr::Context* device, ChunkReader& file)
{
    if (!file.isContainer())
    {
        readPayload(device, file);
        return;
    }
    file.readChunks(FONT,
                    [&]
                    {
                        if (file.readUnsignedShort() == FONT_VERSION)
                            readPayload(device, file);
                    });
}

void BitmapFont::readPayload(gr::Context* device, ChunkReader& file)
{
    lang::String imageName = file.readUTF();
    // The image is named relative to the folder of the font file.
    lang::Ptr<gr::Image> image = gr::loadImage(device, file.pathBeside(imageName));
    // Glyphs of an earlier chunk stay in the table, so their sheet stays too.
    if (m_glyphSheet)
        m_earlierSheets.add(m_glyphSheet);
    m_glyphSheet = new SpriteSheet(image.get());
    // These fields are read in a fixed order, so the field order is the file format.
    m_leading = file.readShort();
    m_tracking = file.readShort();
    int count = file.readShort();
    for (int i = 0; i < count; ++i)
    {
        uint16_t code = file.readUnsignedShort();
        int x = file.readShort();
        int y = file.readShort();
        int width = file.readShort();
        int height = file.readShort();
        int baseline = file.readShort();
        // Ascent and descent keep the largest values over all glyphs of all chunks; for example, a
        // glyph 12 high with baseline 9 gives ascent 9 and descent 3.
        if (baseline > m_maxAscending)
            m_maxAscending = baseline;
        if (height - baseline > m_maxDescending)
            m_maxDescending = height - baseline;
        // A 16-bit code has at most five decimal digits, which fit in 8 bytes with the terminator.
        char name[8];
        std::snprintf(name, sizeof(name), "%u", static_cast<unsigned>(code));
        Sprite* glyph = m_glyphSheet->addSprite(name, x, y, width, height, baseline);
        // When a code appears again, its newer glyph replaces the earlier one in both tables.
        m_glyphs[code] = glyph;
        if (code < FAST_CODES)
            m_fastGlyphs[code] = place(glyph);
    }
}

BitmapFont::PlacedGlyph BitmapFont::place(Sprite* glyph)
{
    // The pivot is negated so that adding left and top to a pen position puts the sprite's pivot
    // on the pen.
    PlacedGlyph placed = {glyph,
                          glyph->getSheet(),
                          -static_cast<float>(glyph->getPivotX()),
                          -static_cast<float>(glyph->getPivotY()),
                          static_cast<float>(glyph->getWidth()),
                          static_cast<float>(glyph->getHeight())};
    return placed;
}

Sprite* BitmapFont::getGlyph(uint16_t code) const
{
    if (code < FAST_CODES)
        return m_fastGlyphs[code].sprite;
    Sprite* const* glyph = m_glyphs.find(code);
    return glyph ? *glyph : nullptr;
}

template <class Unit>
int BitmapFont::widthOf(const Unit* units, int count) const
{
    // Tracking is added between neighbouring units, count − 1 times; for example, widths 5 and 7
    // with tracking 1 give 13.
    int width = (count - 1) * m_tracking;
    for (int i = 0; i < count; ++i)
    {
        if (Sprite* glyph = getGlyph(units[i]))
            width += glyph->getWidth();
    }
    return width;
}

int BitmapFont::getStringWidth(const lang::String& text, int start, int length)
{
    if (text.isEmpty())
        return 0;
    // ASCII text is measured from its bytes and is converted only when it holds other characters.
    AsciiRange ascii(text, start, length);
    if (ascii.isAscii())
        return widthOf(ascii.range(), ascii.rangeCount());
    CodeUnits units(text, start, length);
    return widthOf(units.range(), units.rangeCount());
}

int BitmapFont::getUnitWidth(uint16_t unit)
{
    Sprite* glyph = getGlyph(unit);
    return glyph ? glyph->getWidth() : 0;
}

void BitmapFont::drawSubstring(gr::Context* device, const lang::String& text, int start, int length, float x, float y,
                               int vertical, int horizontal)
{
    if (text.isEmpty())
        return;
    // An ASCII text is its own code units: drawn from its bytes, unconverted.
    AsciiRange ascii(text, start, length);
    if (ascii.isAscii())
    {
        drawUnits(device, ascii.range(), ascii.rangeCount(), x, y, vertical, horizontal);
        return;
    }
    CodeUnits units(text, start, length);
    drawUnits(device, units.range(), units.rangeCount(), x, y, vertical, horizontal);
}

template <class Unit>
void BitmapFont::drawUnits(gr::Context* device, const Unit* units, int count, float x, float y, int vertical,
                           int horizontal) const
{
    // Vertical anchors move the baseline so that the top of the tallest ascent, the bottom of the
    // deepest descent or the middle of that box lands on y. For example, ascent 10 and descent 4
    // centered give y += 10 − 7 = 3.
    switch (vertical)
    {
    case ANCHOR_TOP:
        y += m_maxAscending;
        break;
    case ANCHOR_VCENTER:
        y += m_maxAscending - ((m_maxAscending + m_maxDescending) >> 1);
        break;
    case ANCHOR_BOTTOM:
        y -= m_maxDescending;
        break;
    default:
        break;
    }
    if (horizontal == ANCHOR_HCENTER || horizontal == ANCHOR_RIGHT)
    {
        const int width = widthOf(units, count);
        // Centering shifts the pen left by half the measured width, and right-alignment shifts it
        // by the whole width.
        x -= horizontal == ANCHOR_HCENTER ? (width >> 1) : width;
    }

    // Each glyph lands with its pivot (left edge, baseline) on the pen. The
    // image is looked at once per run of glyphs from one sheet.
    const SpriteSheet* sheet = nullptr;
    gr::Image* image = nullptr;
    bool textured = false;
    const float tracking = static_cast<float>(m_tracking);
    for (int i = 0; i < count; ++i)
    {
        const unsigned code = units[i];
        PlacedGlyph other;
        // A code at or above FAST_CODES starts at slot 0 and is replaced below by a placed copy of
        // its map entry, or skipped if the map has none.
        const PlacedGlyph* glyph = &m_fastGlyphs[code < FAST_CODES ? code : 0];
        if (code >= FAST_CODES)
        {
            Sprite* const* found = m_glyphs.find(static_cast<uint16_t>(code));
            if (!found)
                continue;
            other = place(*found);
            glyph = &other;
        }
        if (!glyph->sprite)
            continue;
        // The image and whether it has a texture are fetched again only when the sheet changes,
        // which can happen inside one text when glyphs come from several chunks.
        if (glyph->sheet != sheet)
        {
            sheet = glyph->sheet;
            image = sheet ? sheet->getImage() : nullptr;
            textured = image && image->getTexture();
        }
        if (image)
            glyph->sprite->drawAt(device, image, textured, x + glyph->left, y + glyph->top, glyph->width,
                                  glyph->height);
        // A unit without a glyph does not move the pen. A glyph moves it by its width plus
        // tracking, even when its sheet has no image.
        x += glyph->width + tracking;
    }
}

void BitmapFont::drawString(gr::Context* device, const lang::String& text, float x, float y, int vertical,
                            int horizontal)
{
    drawSubstring(device, text, 0, WHOLE_TEXT, x, y, vertical, horizontal);
}

lang::String BitmapFont::filterDrawable(const lang::String& text)
{
    if (text.isEmpty())
        return lang::String();
    // Only units that have a glyph are kept. They are compacted in place, which works because the
    // write index never passes the read index.
    CodeUnits units(text, 0, WHOLE_TEXT);
    uint16_t* kept = const_cast<uint16_t*>(units.all());
    int keptCount = 0;
    for (int i = 0; i < units.count(); ++i)
    {
        if (getGlyph(units.all()[i]))
            kept[keptCount++] = units.all()[i];
    }
    // Each kept unit is two bytes of UTF-16LE.
    return lang::String(kept, 2 * keptCount, lang::UTFConverter(lang::UTFConverter::KIND_UTF16LE));
}

} // namespace game
