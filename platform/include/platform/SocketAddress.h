// One resolved address of a host: what a stream socket is made with and
// connects to.
#ifndef PLATFORM_SOCKETADDRESS_H
#define PLATFORM_SOCKETADDRESS_H

#ifndef _WIN32
#include <sys/socket.h>
#endif

#include <string>

namespace platform
{

#ifdef _WIN32
// The bytes of a sockaddr_storage, so that the socket headers (and all of
// windows.h with them) stay out of every file that speaks of addresses.
struct alignas(8) SocketAddressBytes
{
    unsigned char bytes[128];
};
#endif

struct SocketAddress
{
    int family = 0;
    int socketType = 0;
    int protocol = 0;
#ifdef _WIN32
    SocketAddressBytes storage{};
    int length = 0;
#else
    sockaddr_storage storage{};
    socklen_t length = 0;
#endif

    // The numeric address and port, as "127.0.0.1:80" or "[::1]:80".
    std::string text() const;
};

} // namespace platform

#endif
