// A plain HTTP/1.1 GET whose response body is read as an input stream.
#include <net/HttpFileInputStream.h>

#include <io/IOException.h>
#include <lang/Array.h>
#include <lang/Format.h>

#include <cstring>
#include <string>

namespace net
{

namespace
{

const char CONTENT_LENGTH[] = "Content-Length: ";

bool hasLineBreak(const lang::String& text)
{
    return std::strpbrk(text.c_str(), "\r\n") != nullptr;
}

lang::String numberText(long long value)
{
    return std::to_string(value).c_str();
}

// The decimal number at text, up to the end of its line. -1 when the line
// holds anything but digits (blanks around them aside); values past the
// body limit come back as MAX_BODY_BYTES + 1.
long long parseLength(const char* text)
{
    const long long tooLarge = static_cast<long long>(HttpFileInputStream::MAX_BODY_BYTES) + 1;
    while (*text == ' ' || *text == '\t')
        ++text;
    long long value = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits)
    {
        value = value * 10 + (*text - '0');
        if (value > tooLarge)
            value = tooLarge;
    }
    while (*text == ' ' || *text == '\t')
        ++text;
    if (digits == 0 || (*text != '\r' && *text != '\n' && *text != 0))
        return -1;
    return value;
}

} // namespace

HttpFileInputStream::HttpFileInputStream(const lang::String& url, const lang::String& userAgent) :
    m_contentLength(-1), m_status(0), m_url(url), m_bodyRead(0)
{
    open(userAgent, HTTP_PORT, InetSocket::TIMEOUT_MILLIS);
}

HttpFileInputStream::HttpFileInputStream(const lang::String& url, const lang::String& userAgent, int port,
                                         int timeoutMillis) :
    m_contentLength(-1),
    m_status(0), m_url(url), m_bodyRead(0)
{
    open(userAgent, port, timeoutMillis);
}

void HttpFileInputStream::open(const lang::String& userAgent, int port, int timeoutMillis)
{
    lang::String host;
    lang::String path;
    splitUrl(m_url, host, path);
    // A line break would let the text write header lines of its own.
    if (hasLineBreak(m_url))
        throw io::IOException(lang::Format("Line break in url {0}", m_url));
    if (hasLineBreak(userAgent))
        throw io::IOException(lang::Format("Line break in user agent {0}", userAgent));

    m_connection = new InetStream;
    m_connection->connect(host, port, timeoutMillis);
    lang::String request = buildRequest(host, path, userAgent);
    m_connection->write(request.c_str(), request.length());
    parseHeader(readHeader(), m_url, m_status, m_contentLength);
}

void HttpFileInputStream::splitUrl(const lang::String& url, lang::String& host, lang::String& path)
{
    int start = url.indexOf("://");
    start = start < 0 ? 0 : start + 3;
    const char* text = url.c_str();
    int hostEnd = start;
    while (hostEnd < url.length() && text[hostEnd] != ':' && text[hostEnd] != '/')
        ++hostEnd;
    int slash = url.indexOf("/", start);
    if (slash < 0)
        throw io::IOException(lang::Format("Missing filename in url {0}", url));
    host = url.substring(start, hostEnd);
    path = url.substring(slash);
}

lang::String HttpFileInputStream::buildRequest(const lang::String& host, const lang::String& path,
                                               const lang::String& userAgent)
{
    lang::String request = "GET ";
    request += path;
    request += " HTTP/1.1\r\nHost: ";
    request += host;
    request += "\r\nAccept: */*\r\n";
    if (!userAgent.isEmpty())
    {
        request += "User-Agent: ";
        request += userAgent;
        request += "\r\n";
    }
    request += "Connection: close\r\n\r\n";
    return request;
}

lang::String HttpFileInputStream::readHeader()
{
    // One byte per receive, so that not a byte of the body goes with it.
    lang::Array<char> header;
    for (;;)
    {
        const int n = header.size();
        if (n >= 4 && std::memcmp(header.data() + n - 4, "\r\n\r\n", 4) == 0)
            break;
        if (n >= MAX_HEADER_BYTES)
            throw io::IOException(
                lang::Format("Response header from {0} is longer than {1} bytes", m_url, numberText(MAX_HEADER_BYTES)));
        char byte = 0;
        if (m_connection->read(&byte, 1) == 0)
            throw io::IOException(lang::Format("Connection closed in the response header from {0}", m_url));
        header.add(byte);
    }
    lang::String text;
    text.assignChars(header.data(), header.size());
    return text;
}

void HttpFileInputStream::parseHeader(const lang::String& header, const lang::String& url, int& status,
                                      int& contentLength)
{
    const char* text = header.c_str();

    // The status field starts after the first blank of the first line; its
    // characters count as decimal digits, whatever they are.
    status = 0;
    const char* lineEnd = std::strpbrk(text, "\r\n");
    if (!lineEnd)
        lineEnd = text + header.length();
    const char* blank = static_cast<const char*>(std::memchr(text, ' ', lineEnd - text));
    if (blank)
    {
        unsigned value = 0; // wraps rather than overflows on a silly field
        for (const char* p = blank + 1; p < lineEnd && *p != ' '; ++p)
            value = value * 10u + static_cast<unsigned>(*p - '0');
        status = static_cast<int>(value);
    }

    // Every occurrence counts; the last one wins.
    contentLength = -1;
    for (const char* p = std::strstr(text, CONTENT_LENGTH); p; p = std::strstr(p + 1, CONTENT_LENGTH))
    {
        long long value = parseLength(p + sizeof(CONTENT_LENGTH) - 1);
        if (value < 0)
            throw io::IOException(lang::Format("Malformed Content-Length from {0}", url));
        if (value > MAX_BODY_BYTES)
            throw io::IOException(lang::Format("Content-Length from {0} is over the limit of {1} bytes", url,
                                               numberText(MAX_BODY_BYTES)));
        contentLength = static_cast<int>(value);
    }
}

int HttpFileInputStream::read(char* buffer, int n)
{
    if (n <= 0)
        return 0;
    if (m_contentLength >= 0)
    {
        const int left = m_contentLength - m_bodyRead;
        if (left <= 0)
            return 0;
        if (n > left)
            n = left;
        const int got = m_connection->read(buffer, n);
        m_bodyRead += got;
        if (got < n)
            throw io::IOException(lang::Format("Connection closed after {0} of {1} body bytes from {2}",
                                               numberText(m_bodyRead), numberText(m_contentLength), m_url));
        return got;
    }

    // Without a length the body runs until the server closes; one byte past
    // the limit is enough to know it is too long.
    const int room = MAX_BODY_BYTES + 1 - m_bodyRead;
    if (n > room)
        n = room;
    const int got = m_connection->read(buffer, n);
    m_bodyRead += got;
    if (m_bodyRead > MAX_BODY_BYTES)
        throw io::IOException(
            lang::Format("Response body from {0} is longer than {1} bytes", m_url, numberText(MAX_BODY_BYTES)));
    return got;
}

bool HttpFileInputStream::seek(int, int)
{
    return false;
}

int HttpFileInputStream::available()
{
    return m_contentLength;
}

lang::String HttpFileInputStream::toString() const
{
    return lang::String();
}

} // namespace net
