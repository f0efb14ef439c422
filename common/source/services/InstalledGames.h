// The list of the maker's other games and which of them are installed: a
// download of the list on a thread of its own per request, whose answer a
// later frame hands on, and the parse of a list text. No game is ever found
// installed on this platform.
#ifndef COMMON_SERVICES_INSTALLEDGAMES_H
#define COMMON_SERVICES_INSTALLEDGAMES_H

#include "BackgroundResult.h"

#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>
#include <net/HttpFileInputStream.h>
#include <net/InetSocket.h>

#include <functional>
#include <memory>

class InstalledGames
{
public:
    // What a delivered download hands on: the installed games' list text,
    // the list's "ttl" and the downloaded text itself.
    using Delivery = std::function<void(const lang::String& installed, int number, const lang::String& text)>;

    // Starts a download of the list at address. Each download has a result
    // of its own; nothing ever waits for one. A thread that cannot start is
    // logged and the download dropped.
    void download(const lang::String& address);
    // The download's body: a GET of address on port; the body text and
    // success into result, then published.
    static void fetch(const lang::String& address, int port, int timeoutMillis, BackgroundResult& result);
    // Hands each finished download to deliver in start order and drops it. A
    // failed one or one whose text is no JSON (or whose deliver throws
    // lang::Throwable) is logged instead.
    void deliver(const Delivery& deliver);

    // The list text of the games the list names that are installed (never
    // any here); a malformed list is logged and gives the empty text. number
    // gets the list's "ttl" once the text parses.
    static lang::String parse(const lang::String& text, int& number);
    lang::String parse(const lang::String& text) { return parse(text, m_number); }
    // The "ttl" of the last list that parsed, 0 before.
    int number() const { return m_number; }

    // The HTTP port and socket time-out of the downloads; only tests change them.
    void setHttpPort(int port, int timeoutMillis)
    {
        m_port = port;
        m_timeoutMillis = timeoutMillis;
    }
    // The downloads not yet delivered, finished or not.
    const lang::Array<std::shared_ptr<BackgroundResult>>& downloads() const { return m_downloads; }

private:
    lang::Ptr<lang::Thread> m_thread;
    lang::Array<std::shared_ptr<BackgroundResult>> m_downloads;
    int m_number = 0;
    int m_port = net::HttpFileInputStream::HTTP_PORT;
    int m_timeoutMillis = net::InetSocket::TIMEOUT_MILLIS;
};

#endif
