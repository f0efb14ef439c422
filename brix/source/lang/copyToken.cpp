// Token copier for the engine's simple text formats.
#include <lang/copyToken.h>

#include <cctype>

namespace lang
{

int copyToken(const char* text, char* buffer, const char** end)
{
    const char* p = text ? text : "";
    while (*p && isspace(static_cast<unsigned char>(*p)))
        ++p;
    int length = 0;
    // A longer token is cut; the rest of it is still skipped, so the next call
    // starts at the next token.
    for (; *p && !isspace(static_cast<unsigned char>(*p)); ++p)
    {
        if (length < MAX_TOKEN_LENGTH)
            buffer[length++] = *p;
    }
    buffer[length] = 0;
    if (end)
        *end = p;
    return length;
}

} // namespace lang
