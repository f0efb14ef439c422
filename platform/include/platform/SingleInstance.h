// Keeps a program to one running copy per user: the first copy holds a lock
// file (flock, in $XDG_RUNTIME_DIR or else the user's cache folder, either
// only if no other user can write to it) and listens on an abstract Unix
// socket; a later copy finds the lock taken, pokes the first through the
// socket so that it comes forward, and ends. The socket's name is no secret:
// the first copy takes pokes only from its own user, a later copy counts
// only a listener of its own user as the first copy, and when another user
// holds the name the first copy runs on alone without pokes.
// On Windows the lock is a named mutex and the poke a named event in the
// user's session, which other users' sessions do not see.
#ifndef PLATFORM_SINGLEINSTANCE_H
#define PLATFORM_SINGLEINSTANCE_H

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <functional>
#include <string>
#include <thread>

namespace platform
{

class SingleInstance
{
public:
    // The name tells programs apart (the program path as started); onPoke
    // runs on a thread of its own each time another copy pokes this one.
    SingleInstance(const std::string& name, std::function<void()> onPoke);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; true when this is the first copy, which then listens
    // for pokes. False when another copy holds it. A copy that has no lock
    // of the user's own (no folder of its own, a lock file that cannot be
    // opened or belongs to another user) cannot tell, and runs as the first.
    bool acquire();
    // From a later copy: asks the first to come forward; true when it was
    // reached (a listener of another user is not it).
    bool pokeFirst();

    // After acquire made this the first copy: why it listens for no pokes
    // (the socket's name held by another user, or the system's error);
    // empty while it listens.
    const std::string& noPokesReason() const { return m_noPokesReason; }

    // After acquire made this the first copy: why it runs without the lock
    // (and without pokes); empty while it holds the lock.
    const std::string& unlockedReason() const { return m_unlockedReason; }

    // Empty when the user has no folder of their own for it. On Windows the
    // mutex's name.
    const std::string& lockPath() const { return m_lockPath; }
    // The socket's abstract name, without its leading zero byte. On Windows
    // the poke event's name.
    const std::string& socketName() const { return m_socketName; }

private:
    void listen();

    std::function<void()> m_onPoke;
    std::string m_lockPath;
    std::string m_noPokesReason;
    std::string m_unlockedReason;
    std::string m_socketName;
#ifdef _WIN32
    // The system's handles, kept as what they are to the compiler.
    void* m_mutex = nullptr;
    void* m_pokeEvent = nullptr;
    void* m_stopEvent = nullptr;
    bool m_first = false;
#else
    uid_t m_user;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
#endif
    std::thread m_listener;
};

} // namespace platform

#endif
