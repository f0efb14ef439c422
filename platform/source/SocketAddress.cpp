// The printable form of a resolved address.
#include <platform/SocketAddress.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

namespace platform
{

#ifdef _WIN32
// The address bytes are reinterpreted as a sockaddr and filled by copying a whole resolved
// address, so they must be at least as large and as aligned as sockaddr_storage.
static_assert(sizeof(SocketAddressBytes) >= sizeof(sockaddr_storage) &&
                  alignof(SocketAddressBytes) >= alignof(sockaddr_storage),
              "the address bytes hold any socket address");
#endif

std::string SocketAddress::text() const
{
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    // Numeric flags keep this from looking up names: the host stays as digits and the port as a
    // number. Any failure gives an empty string.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&storage), length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    {
        return std::string();
    }
    if (family == AF_INET6)
    {
        return std::string("[") + host + "]:" + port;
    }
    return std::string(host) + ":" + port;
}

} // namespace platform
