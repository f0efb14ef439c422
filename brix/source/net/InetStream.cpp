// A connected TCP socket as a byte stream.
#include <net/InetStream.h>

#include <io/IOException.h>
#include <lang/Format.h>

namespace net
{

InetStream::InetStream()
{
}

void InetStream::connect(const lang::String& host, int port, int timeoutMillis)
{
    m_socket.connect(host, port, timeoutMillis);
}

// Loops until all n bytes are sent, since one send may take only part of them.
void InetStream::write(const char* data, int n)
{
    int done = 0;
    while (done < n)
    {
        int sent = m_socket.send(data + done, n - done);
        if (sent <= 0)
            throw io::IOException(lang::Format("Send made no progress after {0} of {1} bytes", done, n));
        done += sent;
    }
}

// Returns fewer than n bytes only when a receive gives 0, which HttpFileInputStream::read takes as
// a closed connection. Errors arrive as exceptions from InetSocket.
int InetStream::read(char* buffer, int n)
{
    int done = 0;
    while (done < n)
    {
        int got = m_socket.recv(buffer + done, n - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace net
