// A TCP connection to a named host over the platform's sockets.
#include <net/InetSocket.h>

#include <io/IOException.h>
#include <lang/Format.h>
#include <platform/MonotonicClock.h>

#include <cerrno>
#include <string>
#include <vector>

namespace net
{

namespace
{

// Errors that mean no socket could be made at all, rather than that the
// address did not answer.
bool isCreationError(int error)
{
    // Any other code, 0 included, counts as a socket having been made. ESOCKTNOSUPPORT is checked
    // only where the platform defines it.
    switch (error)
    {
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
#ifdef ESOCKTNOSUPPORT
    case ESOCKTNOSUPPORT:
#endif
        return true;
    default:
        return false;
    }
}

} // namespace

InetSocket::InetSocket() : m_connected(false)
{
}

InetSocket::~InetSocket()
{
    close();
}

void InetSocket::connect(const lang::String& host, int port, int timeoutMillis)
{
    // Drops any earlier connection first; m_connected stays false until every step below succeeds.
    close();
    std::vector<platform::SocketAddress> addresses;
    // An empty host fails here without a lookup.
    if (host.isEmpty() || platform::TcpSocket::resolve(host.c_str(), std::to_string(port), addresses) != 0)
        throw io::IOException(lang::Format("Failed to resolve address for {0}", host));

    // One deadline for all addresses: a host with several silent addresses
    // still gives up in time.
    platform::MonotonicClock& clock = platform::MonotonicClock::instance();
    // A timeout of zero or less makes the deadline now, yet the first address is still tried, with
    // 1 ms.
    const int64_t deadline = clock.millis() + (timeoutMillis > 0 ? timeoutMillis : 0);
    bool madeSocket = false;
    bool connected = false;
    for (size_t i = 0; i < addresses.size() && !connected; ++i)
    {
        int64_t left = deadline - clock.millis();
        // Only later addresses are skipped once the deadline has passed. Example: with 5000 ms and
        // a first address that takes all of it, the second is never tried.
        if (left <= 0 && i > 0)
            break;
        int error = m_socket.connect(addresses[i], left > 0 ? static_cast<int>(left) : 1);
        connected = error == 0;
        // A success (0) also counts as a made socket.
        if (!isCreationError(error))
            madeSocket = true;
    }
    // Also reached when resolution gave no addresses, since nothing was tried.
    if (!madeSocket)
        throw io::IOException(lang::Format("Failed to create sockey to {0}", host));
    // Send and receive timeouts take the connect timeout; failing to set them closes the socket
    // and counts as a failed connection.
    if (!connected || m_socket.setTimeouts(timeoutMillis, timeoutMillis) != 0)
    {
        m_socket.close();
        throw io::IOException(lang::Format("Could not connect to host {0}", host));
    }
    m_connected = true;
}

int InetSocket::send(const char* data, int n)
{
    if (!m_connected)
        throw io::IOException(lang::Format("Trying to send to unconnected socket"));
    // Tested after the connection check, so n of zero on an unconnected socket still throws.
    if (n <= 0)
        return 0;
    int error = 0;
    long sent = m_socket.send(data, static_cast<size_t>(n), error);
    if (sent < 0)
        throw io::IOException(lang::Format("Send failed, error: {0}", error));
    return static_cast<int>(sent);
}

int InetSocket::recv(char* buffer, int n)
{
    if (!m_connected)
        throw io::IOException(lang::Format("Trying to recv from unconnected socket"));
    if (n <= 0)
        return 0;
    int error = 0;
    long got = m_socket.receive(buffer, static_cast<size_t>(n), error);
    if (got < 0)
        throw io::IOException(lang::Format("Receive failed, error: {0}", error));
    // 0 is passed on unchanged; InetStream::read takes it as the end of the stream.
    return static_cast<int>(got);
}

void InetSocket::close()
{
    m_socket.close();
    m_connected = false;
}

} // namespace net
