// The updater beside the program: a check on a thread of its own, whose
// yes-or-no answer waits in result() until the host's frame takes it, and a
// start in updating mode. Also the hand-off of the latest version numbers,
// which nothing on this platform sends.
#ifndef COMMON_SERVICES_UPDATECHECK_H
#define COMMON_SERVICES_UPDATECHECK_H

#include "BackgroundResult.h"

#include <lang/Ptr.h>
#include <lang/Thread.h>

#include <memory>

class UpdateCheck
{
public:
    UpdateCheck();
    // Waits for a check still running.
    ~UpdateCheck();

    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts a check on a thread of its own; a check still running is
    // waited for first, so that two never write the answer together.
    void start();
    // Starts the updater in updating mode; when it cannot start, an answer
    // not yet taken is dropped.
    void startUpdater();
    // The check's body: runs the updater in check mode and waits at most
    // waitMillis for its exit code (0: an update is available). Writes only
    // result.
    static void run(UpdateCheckResult& result, int waitMillis);
    // How long a check waits for the updater; only tests change it.
    void setWaitMillis(int millis) { m_waitMillis = millis; }

    // Shared with the check's thread.
    const std::shared_ptr<UpdateCheckResult>& result() const { return m_result; }
    const std::shared_ptr<BackgroundResult>& latestVersion() const { return m_latestVersion; }

private:
    std::shared_ptr<BackgroundResult> m_latestVersion;
    std::shared_ptr<UpdateCheckResult> m_result;
    int m_waitMillis = 10000;
    // Last, so that it is joined before the rest goes.
    lang::Ptr<lang::Thread> m_thread;
};

#endif
