// A box's text broken into lines short enough for the box to fit the display:
// a box is as wide as its longest line, and a long path in one line made it
// wider than the screen, with its file name off the edge.
#include <platform/MessageBox.h>

namespace platform
{

namespace
{

bool startsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Appends one line of the text (no '\n' in it), broken as the header says.
void wrapLine(const std::string& line, size_t lineLength, std::string& out)
{
    size_t start = 0;
    while (start < line.size())
    {
        // Walk the characters that fit, noting where the line could end.
        size_t characters = 0;
        size_t position = start;
        size_t lastSpace = std::string::npos;
        size_t afterSeparator = std::string::npos;
        size_t cut = std::string::npos;
        while (position < line.size())
        {
            if (startsCharacter(line[position]))
            {
                if (characters == lineLength)
                {
                    cut = position;
                    break;
                }
                ++characters;
            }
            const char c = line[position];
            ++position;
            if (c == ' ')
                lastSpace = position - 1;
            else if (c == '/' || c == '\\')
                afterSeparator = position;
        }
        if (cut == std::string::npos)
        {
            out.append(line, start, std::string::npos);
            return;
        }
        // A space just past the limit ends a line that fits exactly.
        if (line[cut] == ' ')
            lastSpace = cut;

        size_t end = cut;
        size_t next = cut;
        if (lastSpace != std::string::npos && lastSpace > start &&
            (afterSeparator == std::string::npos || lastSpace >= afterSeparator))
        {
            end = lastSpace;
            next = lastSpace + 1;
        }
        else if (afterSeparator != std::string::npos)
        {
            end = afterSeparator;
            next = afterSeparator;
        }
        out.append(line, start, end - start);
        out += '\n';
        start = next;
    }
}

} // namespace

std::string wrapMessageBoxText(const std::string& text, size_t lineLength)
{
    if (lineLength == 0)
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / lineLength + 1);
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find('\n', start);
        wrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), lineLength, out);
        if (end == std::string::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

} // namespace platform
