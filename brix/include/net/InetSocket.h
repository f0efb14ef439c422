// A TCP connection to a named host: resolving, a connect that gives up after
// a time-out, single sends and receives that fail with the socket's error
// code. Failures throw io::IOException.
#ifndef NET_INETSOCKET_H
#define NET_INETSOCKET_H

#include <lang/Object.h>
#include <lang/String.h>
#include <platform/TcpSocket.h>

namespace net
{

class InetSocket : public lang::Object
{
public:
    // How long connecting, each receive and each send may take.
    static const int TIMEOUT_MILLIS = 10000;

    InetSocket();
    ~InetSocket() override;

    InetSocket(const InetSocket&) = delete;
    InetSocket& operator=(const InetSocket&) = delete;

    // Resolves the host and tries its addresses in order until one accepts,
    // all within timeoutMillis; later receives and sends each get the same
    // time-out. Throws "Failed to resolve address for {0}", "Failed to
    // create sockey to {0}" (no socket could be made) or "Could not connect
    // to host {0}" with the host.
    void connect(const lang::String& host, int port, int timeoutMillis = TIMEOUT_MILLIS);

    // One send of up to n bytes; the count sent. Throws "Trying to send to
    // unconnected socket" or "Send failed, error: {0}" with the system's
    // socket error code (errno, or the Winsock code on Windows).
    int send(const char* data, int n);
    // One receive of up to n bytes; the count received, 0 when the peer has
    // closed. Throws "Trying to recv from unconnected socket" or "Receive
    // failed, error: {0}" with the system's socket error code (EAGAIN, or
    // WSAETIMEDOUT on Windows, when the time-out passed).
    int recv(char* buffer, int n);

    void close();
    bool isConnected() const { return m_connected; }

private:
    platform::TcpSocket m_socket;
    bool m_connected;
};

} // namespace net

#endif
