// The engine's random generator: the same sequence as the Windows C run-time's
// rand(), which content was tuned with. One process-wide state, shared by Lua's
// math.random and the engine's own draws.
#ifndef PLATFORM_CRTRANDOM_H
#define PLATFORM_CRTRANDOM_H

// Next value in 0..32767.
int brix_crt_rand();
// Restarts the sequence; the state is 1 until the first seed.
void brix_crt_srand(unsigned int seed);

#endif
