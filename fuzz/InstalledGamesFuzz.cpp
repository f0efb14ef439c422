// Fuzz target: a downloaded installed-games list as the game parses it. Any
// bytes give a list text (empty here) and never an exception.
#include "services/InstalledGames.h"
#include "silenceDebugOutput.h"

#include <lang/String.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    fuzz::silenceDebugOutput();
    lang::String text;
    text.assignChars(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int number = -1;
    try
    {
        lang::String list = InstalledGames::parse(text, number);
        // No game is ever installed on this platform.
        if (!list.isEmpty())
            std::abort();
    }
    catch (const lang::Throwable&)
    {
        std::abort();
    }
    return 0;
}
