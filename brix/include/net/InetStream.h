// A connected TCP socket seen as a byte stream: writes that send everything
// or fail, reads that fill the buffer unless the peer closes first.
#ifndef NET_INETSTREAM_H
#define NET_INETSTREAM_H

#include <net/InetSocket.h>

namespace net
{

class InetStream : public lang::Object
{
public:
    InetStream();

    InetStream(const InetStream&) = delete;
    InetStream& operator=(const InetStream&) = delete;

    // See InetSocket::connect.
    void connect(const lang::String& host, int port, int timeoutMillis = InetSocket::TIMEOUT_MILLIS);

    // Sends all n bytes. A send that moves nothing is an error too ("Send
    // made no progress after {0} of {1} bytes"), so a request is never cut
    // short without a word.
    void write(const char* data, int n);
    // Receives until n bytes have arrived or the peer closes; the count.
    int read(char* buffer, int n);

    InetSocket& socket() { return m_socket; }

private:
    InetSocket m_socket;
};

} // namespace net

#endif
