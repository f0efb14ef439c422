// Finding the stream addresses of a host, on every system.
#include <platform/TcpSocket.h>

#include "SocketStart.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

#include <cstring>

namespace platform
{

int TcpSocket::resolve(const std::string& host, const std::string& service, std::vector<SocketAddress>& out)
{
    // Cleared first, so any failure leaves the list empty.
    out.clear();
    // Only a nonzero start code comes back here, unchanged.
    if (int started = startSockets())
        return started;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // Failures return getaddrinfo's own EAI code, not an errno; resolveErrorText turns these codes
    // into text.
    int r = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (r != 0)
    {
        return r;
    }
    for (addrinfo* a = list; a; a = a->ai_next)
    {
        // An entry too long for the address bytes is skipped rather than cut short.
        if (a->ai_addrlen > sizeof(sockaddr_storage))
        {
            continue;
        }
        SocketAddress address;
        address.family = a->ai_family;
        address.socketType = a->ai_socktype;
        address.protocol = a->ai_protocol;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = static_cast<decltype(address.length)>(a->ai_addrlen);
        out.push_back(address);
    }
    freeaddrinfo(list);
    // EAI_NONAME when every entry was skipped, so success always comes with at least one address.
    return out.empty() ? EAI_NONAME : 0;
}

std::string TcpSocket::resolveErrorText(int code)
{
    return gai_strerror(code);
}

} // namespace platform
