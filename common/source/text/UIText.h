// The scripts' user-interface texts on the screen: a localised text placed
// by its anchors, scaled, rotated about a pivot and faded, or a clipped text
// whose lines (made by the line breaker) each draw themselves when any of
// them shows on the screen.
#ifndef COMMON_TEXT_UITEXT_H
#define COMMON_TEXT_UITEXT_H

#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{
class Resources;
}

class UIText
{
public:
    // The font of a text that names none.
    static constexpr const char* BASIC_FONT = "FONT_BASIC";

    // One text as the scripts describe it.
    struct Text
    {
        bool visible = false;
        // Position and scale in the text's own units.
        float x = 0;
        float y = 0;
        float scaleX = 0;
        float scaleY = 0;
        // The registered font to draw with.
        lang::String font = BASIC_FONT;
        // The text is a list of clipped lines (UIText::Lines).
        bool clipped = false;
        // Plain texts: the id in its text group, the anchor names, and the rest
        // of how it is drawn.
        lang::String group;
        lang::String text;
        lang::String horizontalAnchor;
        lang::String verticalAnchor;
        bool floorCoordinates = false;
        bool pivoted = false;
        float pivotX = 0;
        float pivotY = 0;
        // Faded when below 1.
        bool hasAlpha = false;
        float alpha = 1;
    };

    // One line of a clipped text: its offset from the text, anchors and id.
    struct Line
    {
        float x = 0;
        float y = 0;
        lang::String horizontalAnchor;
        lang::String verticalAnchor;
        lang::String group;
        lang::String text;
    };

    // Where the caller puts the text: an offset on the screen, scales that
    // multiply the text's own, and a rotation; scale also scales the
    // position.
    struct Placement
    {
        float x = 0;
        float y = 0;
        float scaleX = 1;
        float scaleY = 1;
        float angle = 0;
        float scale = 1;
    };

    // The lines of a clipped text, read one at a time as they are reached,
    // since a line that draws itself may change the font or the lines after it.
    class Lines
    {
    public:
        virtual ~Lines() = default;
        // Line number (from 1) into line; false past the last one.
        virtual bool read(int number, Line& line) = 0;
        // The line draws itself from the text's point on the screen at the
        // text's scale and angle.
        virtual void draw(int number, float x, float y, float scaleX, float scaleY, float angle) = 0;
    };

    // Neither is owned.
    UIText(gr::Context* device, game::Resources* resources) : m_device(device), m_resources(resources) {}

    // Draws a visible text: its font becomes the current one when it is
    // registered, then a clipped text draws the lines that show (lines may be
    // null for a text that is not clipped), a plain text itself through the
    // render state (angle, scale and origin set, translation as it is, the
    // alpha back at 1 after a faded text). A plain text scaled to nothing
    // draws nothing. Anchor names fail as the registry's parser fails.
    void draw(const Text& text, const Placement& placement, Lines* lines) const;

private:
    gr::Context* m_device;
    game::Resources* m_resources;

    // Whether a line's text, anchored at (x, y) by vertical and scaled,
    // meets the screen with the current font.
    bool shows(const lang::String& shown, float x, float y, float scaleX, float scaleY, int vertical) const;

    void drawLines(const Text& text, const Placement& placement, float scaleX, float scaleY, Lines& lines) const;
    void drawPlain(const Text& text, const Placement& placement, float scaleX, float scaleY) const;
};

#endif
