// One resolved address of a host: what a stream socket is made with and
// connects to.
#ifndef PLATFORM_SOCKETADDRESS_H
#define PLATFORM_SOCKETADDRESS_H

#include <sys/socket.h>

#include <string>

namespace platform
{

struct SocketAddress
{
    int family = 0;
    int socketType = 0;
    int protocol = 0;
    sockaddr_storage storage{};
    socklen_t length = 0;

    // The numeric address and port, as "127.0.0.1:80" or "[::1]:80".
    std::string text() const;
};

} // namespace platform

#endif
