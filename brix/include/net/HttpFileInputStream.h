// One resource fetched over plain HTTP/1.1: a GET on a fresh connection to
// port 80, the response header read up to its blank line, and the body
// offered as an input stream read straight from the socket.
#ifndef NET_HTTPFILEINPUTSTREAM_H
#define NET_HTTPFILEINPUTSTREAM_H

#include <net/InetStream.h>

#include <io/InputStream.h>
#include <lang/Ptr.h>

namespace net
{

class HttpFileInputStream : public io::InputStream
{
public:
    static const int HTTP_PORT = 80;
    // A header that has not ended after this many bytes is refused.
    static const int MAX_HEADER_BYTES = 64 * 1024;
    // The largest body this stream hands out, with or without a length.
    static const int MAX_BODY_BYTES = 64 * 1024 * 1024;

    // Connects to the url's host on port 80 (a port in the url is not
    // used), sends the request and reads the response header. A response
    // with an error status is not a failure: getStatus tells it. Failures
    // throw io::IOException.
    HttpFileInputStream(const lang::String& url, const lang::String& userAgent);
    // The same against another port and time-out; only tests use it, to
    // talk to a server of their own.
    HttpFileInputStream(const lang::String& url, const lang::String& userAgent, int port, int timeoutMillis);

    HttpFileInputStream(const HttpFileInputStream&) = delete;
    HttpFileInputStream& operator=(const HttpFileInputStream&) = delete;

    // Body bytes; 0 at the end. With a Content-Length the body ends after
    // that many bytes, and a connection that closes before them is a read
    // error; without one it ends when the server closes.
    int read(char* buffer, int n) override;
    // The stream cannot seek.
    bool seek(int offset, int whence) override;
    // The header's Content-Length (not what is still unread), -1 without one.
    int available() override;
    // The empty string.
    lang::String toString() const override;

    int getStatus() const { return m_status; }
    int getContentLength() const { return m_contentLength; }

    // host: after "://" (or from the start) up to the first ":" or "/" or
    // the end; path: from the first "/" after that point to the end. Throws
    // "Missing filename in url {0}" when there is no such "/".
    static void splitUrl(const lang::String& url, lang::String& host, lang::String& path);
    // The exact bytes of the GET request.
    static lang::String buildRequest(const lang::String& host, const lang::String& path, const lang::String& userAgent);
    // The status code of the first line and the value of the last
    // "Content-Length: " line (-1 when none) of a complete header. Throws
    // for a length that is not a number or is over MAX_BODY_BYTES; url
    // names the source in the message.
    static void parseHeader(const lang::String& header, const lang::String& url, int& status, int& contentLength);

private:
    lang::Ptr<InetStream> m_connection;
    int m_contentLength;
    int m_status;
    lang::String m_url;
    // Body bytes handed out so far.
    int m_bodyRead;

    void open(const lang::String& userAgent, int port, int timeoutMillis);
    lang::String readHeader();
};

} // namespace net

#endif
