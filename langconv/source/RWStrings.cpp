// Lookup and replacement of stored strings in a string list.
#include <langconv/RWStrings.h>

namespace langconv
{

int FindRWString(const Quillstorm_RWStringArrayType& list, const std::string& text)
{
    // A linear search by exact bytes that returns the first match, or -1 when none matches or the
    // list is empty.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].bytes == text)
            return static_cast<int>(i);
    return -1;
}

bool SetRWString(Quillstorm_RWStringArrayType& list, int index, const std::string& text)
{
    // An index out of range or a text over MaxTextBytes returns false and leaves the list as it
    // was.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || text.size() > MaxTextBytes)
        return false;
    list[static_cast<std::size_t>(index)].bytes = text;
    // The length is kept equal to the byte count, which the check above keeps within a u16.
    list[static_cast<std::size_t>(index)].length = static_cast<std::uint16_t>(text.size());
    return true;
}

} // namespace langconv
