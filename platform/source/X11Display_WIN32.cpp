// Windows has no X display: each question gets the answer for a system
// without one, as the declarations say, and the requests do nothing.
#include "X11Display.h"

namespace platform
{

bool isLevelThreeShift(SDL_Window*, SDL_Scancode)
{
    return false;
}

bool offersTouchInput(SDL_Window*)
{
    return false;
}

bool hasWindowManager(SDL_Window*)
{
    return false;
}

bool isViewable(SDL_Window*)
{
    return true;
}

bool clientOrigin(SDL_Window*, int&, int&)
{
    return false;
}

void showAgain(SDL_Window*)
{
}

void requestFullscreen(SDL_Window*, bool)
{
}

void logXErrors()
{
}

} // namespace platform
