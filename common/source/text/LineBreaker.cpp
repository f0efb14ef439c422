// The line breaker, on the text's UTF-16 units: the font measures unit ranges.
#include "LineBreaker.h"

#include <lang/TempBuffer.h>
#include <lang/UTFConverter.h>
#include <lang/toInt32.h>

#include <cstdint>
#include <vector>

namespace
{

const uint16_t LINE_BREAK = 0x0A;
const uint16_t SPACE = 0x20;
const uint16_t HYPHEN = 0x2D;
const uint16_t ZERO_WIDTH_SPACE = 0x200B;

bool isBreak(uint16_t unit)
{
    return unit == LINE_BREAK || unit == SPACE || unit == HYPHEN || unit == ZERO_WIDTH_SPACE;
}

// A break that is dropped between lines: neither kept on the line (a
// hyphen) nor ending it (a line break).
bool isGap(uint16_t unit)
{
    return isBreak(unit) && unit != HYPHEN && unit != LINE_BREAK;
}

// The text's UTF-16 units (the converter's encoding of it).
std::vector<uint16_t> unitsOf(const lang::String& text)
{
    // Never more units than bytes; one more for the terminator.
    lang::TempBuffer buffer(2 * text.length() + 2);
    lang::UTFConverter utf16(lang::UTFConverter::KIND_UTF16LE);
    int bytes = text.isEmpty() ? 0 : text.getBytes(buffer.data(), 2 * text.length() + 2, utf16);
    std::vector<uint16_t> units(static_cast<size_t>(bytes / 2));
    for (size_t i = 0; i < units.size(); ++i)
    {
        const unsigned char* pair = reinterpret_cast<const unsigned char*>(buffer.data()) + 2 * i;
        units[i] = static_cast<uint16_t>(pair[0] | pair[1] << 8);
    }
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    return units;
}

lang::String textOf(const std::vector<uint16_t>& units, int begin, int end)
{
    std::vector<uint16_t> piece(units.begin() + begin, units.begin() + end);
    piece.push_back(0);
    return lang::String::fromUTF16(piece.data());
}

// The text's units, every read of one counted.
class CountedUnits
{
public:
    CountedUnits(const std::vector<uint16_t>& units, std::size_t& reads) : m_units(units), m_reads(reads) {}
    uint16_t operator[](int i) const
    {
        ++m_reads;
        return m_units[static_cast<size_t>(i)];
    }
    int size() const { return static_cast<int>(m_units.size()); }

private:
    const std::vector<uint16_t>& m_units;
    std::size_t& m_reads;
};

// The index after the character at i (a surrogate pair is one character).
int nextCharacter(const CountedUnits& units, int i)
{
    const int n = units.size();
    if (i + 1 < n && units[i] >= 0xD800 && units[i] < 0xDC00 && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
        return i + 2;
    return i + 1;
}

} // namespace

LineBreaker::Lines LineBreaker::breakText(const lang::String& text) const
{
    const std::vector<uint16_t> stored = unitsOf(text);
    const CountedUnits units(stored, m_unitsRead);
    const int n = units.size();
    // The widths of the units before each index, and from each index the next
    // break at or after it (n for none): any range is measured and any word
    // found in constant time.
    std::vector<long long> before(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        before[i + 1] = before[i] + m_measure.unitWidth(units[i]);
    std::vector<int> nextBreak(static_cast<size_t>(n) + 1, n);
    for (int i = n - 1; i >= 0; --i)
        nextBreak[i] = isBreak(units[i]) ? i : nextBreak[i + 1];
    auto width = [&](int begin, int end) -> long long
    {
        return end > begin ? before[end] - before[begin] + static_cast<long long>(end - begin - 1) * m_measure.tracking
                           : 0;
    };
    auto fits = [&](int begin, int end) { return static_cast<float>(width(begin, end)) < m_maxWidth; };

    Lines result;
    long long widest = 0;
    int start = 0;
    while (start < n)
    {
        int end = start;
        bool firstWord = true;
        int c = start;
        for (;;)
        {
            const int b = nextBreak[c];
            const int wordEnd = b < n && units[b] == HYPHEN ? b + 1 : b;
            if (fits(start, wordEnd))
            {
                end = wordEnd;
                if (wordEnd >= n || units[b] == LINE_BREAK)
                    break;
                c = wordEnd;
                while (c < n && isGap(units[c]))
                    ++c;
                if (c >= n)
                    break;
                firstWord = false;
                continue;
            }
            if (firstWord)
            {
                // A word wider than the line is cut: as many whole characters as fit, at least one.
                end = nextCharacter(units, start);
                for (int next = nextCharacter(units, end); end < wordEnd && next <= wordEnd && fits(start, next);
                     next = nextCharacter(units, end))
                    end = next;
            }
            break;
        }

        const long long lineWidth = width(start, end);
        if (lineWidth > widest)
            widest = lineWidth;
        result.lines.add(textOf(stored, start, end));

        int next = end;
        while (next < n && isGap(units[next]))
            ++next;
        if (next < n && units[next] == LINE_BREAK)
            ++next;
        start = next > start ? next : start + 1;
    }
    result.widestLine = lang::clampToInt32(static_cast<double>(widest));
    return result;
}
