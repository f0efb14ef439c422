// Starting the system's sockets before the first use: nothing to do on
// POSIX, Winsock once on Windows. Private to the platform layer.
#ifndef PLATFORM_SOCKETSTART_H
#define PLATFORM_SOCKETSTART_H

namespace platform
{

// 0, or the code the start failed with, the same for every caller.
int startSockets();

} // namespace platform

#endif
