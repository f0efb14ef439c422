// The line breaker of the clipped texts: a text cut into lines no wider than
// a width, at spaces, hyphens, zero-width spaces and explicit line breaks, a
// word wider than the line cut between whole characters.
#ifndef COMMON_TEXT_LINEBREAKER_H
#define COMMON_TEXT_LINEBREAKER_H

#include <lang/Array.h>
#include <lang/String.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

class LineBreaker
{
public:
    // The font's measure, as a bitmap font's: a run of UTF-16 units is as
    // wide as its units' glyphs together plus the tracking once between each
    // two units. unitWidth is asked once for each unit of the text, so that
    // a text is laid out in time that grows with its length; it may throw,
    // and the break then fails with it.
    struct Measure
    {
        std::function<int(uint16_t unit)> unitWidth;
        int tracking = 0;
    };

    struct Lines
    {
        lang::Array<lang::String> lines;
        // The widest line's measure, 0 for no lines.
        int widestLine = 0;
    };

    // A line fits while its measure is below maxWidth.
    LineBreaker(Measure measure, float maxWidth) : m_measure(std::move(measure)), m_maxWidth(maxWidth) {}

    // The lines of text, in order: each as many words as fit, the spaces
    // after its last word dropped and a hyphen kept on it; an explicit
    // break ends a line (two in a row leave an empty one). A first word that
    // does not fit gives as many whole characters as fit, at least one; a
    // surrogate pair is one character.
    Lines breakText(const lang::String& text) const;

    // How many times the breaks so far read a unit of their texts: the work a
    // layout does, which must grow with the text's length, not its square.
    std::size_t unitsRead() const { return m_unitsRead; }

private:
    Measure m_measure;
    float m_maxWidth;
    mutable std::size_t m_unitsRead = 0;
};

#endif
