// Hash functions of the engine's container keys.
#include <lang/Hash.h>
#include <lang/String.h>

#include <cstdint>

namespace lang
{

int Hash::hash(const String& str)
{
    // Unsigned arithmetic gives the 32-bit wrap-around without overflow.
    uint32_t h = 0;
    const char* chars = str.c_str();
    for (int i = 0; i < str.length(); ++i)
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(chars[i])));
    return static_cast<int32_t>(h);
}

} // namespace lang
