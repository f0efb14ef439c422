// Test helper shared by the test folders: SDL key and window events built
// the way SDL delivers them, for tests that push or translate them.
#ifndef TESTS_SUPPORT_SDLEVENTS_H
#define TESTS_SUPPORT_SDLEVENTS_H

#include <SDL.h>

inline SDL_Event keyEvent(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event windowEvent(Uint8 event, int data1 = 0, int data2 = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

#endif
