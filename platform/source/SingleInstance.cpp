// One running copy per user: a flock lock file and an abstract Unix socket
// through which a later copy pokes the first. Any local user can compute the
// socket's name and connect to it, or bind it first, so both ends check the
// other's user through the socket's peer credentials.
#include <platform/SingleInstance.h>

#include <platform/MonotonicClock.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform
{

namespace
{

// A name that is safe in a file name and a socket address: the user, the
// last part of the name for people reading the folder, and a hash of all of it.
std::string identity(const std::string& name)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name)
    {
        hash = (hash ^ c) * 1099511628211ull;
    }
    std::size_t slash = name.find_last_of("/\\");
    std::string tail = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string tag;
    for (char c : tail)
    {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        tag += plain ? c : '_';
        if (tag.size() == 32)
        {
            break;
        }
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "brix-" + std::to_string(static_cast<unsigned long>(getuid())) + "-" + tag + "-" + hex;
}

// Whether the folder is one that only this user can change: a directory (not
// a link to one) of the user's own that no one else may write to. In any
// other folder another user could take the lock first.
bool isOwnFolder(const std::string& path)
{
    struct stat st
    {
    };
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// $XDG_RUNTIME_DIR, or else the user's cache folder (made when missing);
// empty when neither is a folder of the user's own.
std::string lockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isOwnFolder(runtime))
    {
        return runtime;
    }
    std::string cache;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cacheHome && cacheHome[0] == '/')
    {
        cache = cacheHome;
    }
    else if (home && home[0] == '/')
    {
        cache = std::string(home) + "/.cache";
    }
    else
    {
        return "";
    }
    mkdir(cache.c_str(), 0700);
    return isOwnFolder(cache) ? cache : "";
}

// The user of the process at the other end of a connected Unix socket.
bool peerUser(int fd, uid_t& user)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
    {
        return false;
    }
    user = credentials.uid;
    return true;
}

// Why the socket's name cannot be bound: another user's listener on it, or
// the system's error.
std::string whyNotBound(int error, const sockaddr_un& address, socklen_t length)
{
    if (error == EADDRINUSE)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        uid_t holder = 0;
        bool known =
            fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && peerUser(fd, holder);
        if (fd >= 0)
        {
            close(fd);
        }
        if (known && holder != getuid())
        {
            return "the poke socket's name is held by user " + std::to_string(static_cast<unsigned long>(holder));
        }
        return "the poke socket's name is held by another process";
    }
    return std::string("the poke socket cannot be made: ") + std::strerror(error);
}

socklen_t abstractAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

} // namespace

SingleInstance::SingleInstance(const std::string& name, std::function<void()> onPoke) :
    m_onPoke(std::move(onPoke)), m_user(getuid())
{
    std::string id = identity(name);
    const std::string folder = lockFolder();
    if (!folder.empty())
    {
        m_lockPath = folder + "/" + id + ".lock";
    }
    m_socketName = id;
}

SingleInstance::~SingleInstance()
{
    if (m_listener.joinable())
    {
        char stop = 1;
        while (write(m_wakeFds[1], &stop, 1) < 0 && errno == EINTR)
        {
        }
        m_listener.join();
    }
    for (int fd : {m_listenFd, m_wakeFds[0], m_wakeFds[1], m_lockFd})
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
}

bool SingleInstance::acquire()
{
    if (m_lockFd >= 0)
    {
        return true;
    }
    // Without a lock of the user's own a copy cannot tell whether another
    // runs; it runs as the only one rather than not at all.
    if (m_lockPath.empty())
    {
        m_unlockedReason = "no folder of the user's own for the lock file";
        return true;
    }
    int fd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        m_unlockedReason = "the lock file " + m_lockPath + " cannot be opened: " + std::strerror(errno);
        return true;
    }
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || st.st_uid != m_user)
    {
        m_unlockedReason =
            "the lock file " + m_lockPath + " belongs to user " + std::to_string(static_cast<unsigned long>(st.st_uid));
        close(fd);
        return true;
    }
    int r;
    do
    {
        r = flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
    {
        int e = errno;
        close(fd);
        if (e != EWOULDBLOCK)
        {
            m_unlockedReason = "the lock file " + m_lockPath + " cannot be locked: " + std::strerror(e);
        }
        return e != EWOULDBLOCK;
    }
    m_lockFd = fd;

    // Pokes are a courtesy: without the socket the program still runs alone.
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
    {
        m_noPokesReason = std::string("the poke socket cannot be made: ") + std::strerror(errno);
        return true;
    }
    sockaddr_un address;
    socklen_t length = abstractAddress(m_socketName, address);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0)
    {
        m_noPokesReason = whyNotBound(errno, address, length);
        close(m_listenFd);
        m_listenFd = -1;
        return true;
    }
    if (::listen(m_listenFd, 8) != 0 || pipe2(m_wakeFds, O_CLOEXEC) != 0)
    {
        m_noPokesReason = std::string("the poke socket cannot listen: ") + std::strerror(errno);
        close(m_listenFd);
        m_listenFd = -1;
        return true;
    }
    m_listener = std::thread([this] { listen(); });
    return true;
}

void SingleInstance::listen()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        if (fds[1].revents)
        {
            return;
        }
        if (fds[0].revents & POLLIN)
        {
            int peer = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0)
            {
                // Only a copy run by the same user may bring this one forward.
                uid_t user = 0;
                if (peerUser(peer, user) && user == m_user && m_onPoke)
                {
                    m_onPoke();
                }
                // Closed after the poke is handled, so a poker that waits for
                // the end of the stream knows it was heard.
                close(peer);
            }
        }
    }
}

bool SingleInstance::pokeFirst()
{
    sockaddr_un address;
    socklen_t length = abstractAddress(m_socketName, address);
    // The first copy may hold the lock a moment before it listens.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
        {
            return false;
        }
        int r = connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        int e = errno;
        uid_t listener = 0;
        bool ours = r == 0 && peerUser(fd, listener) && listener == m_user;
        close(fd);
        if (r == 0)
        {
            // Another user's listener on the name is not the first copy.
            return ours;
        }
        if (e != ECONNREFUSED && e != EAGAIN && e != EINTR)
        {
            return false;
        }
        MonotonicClock::instance().sleepMillis(20);
    }
    return false;
}

} // namespace platform
