// The update check: the updater program in the executable's folder, in
// check mode on a thread or in updating mode at once.
#include "UpdateCheck.h"

#include <lang/FuncBase.h>
#include <platform/ExecutablePath.h>
#include <platform/ProcessLauncher.h>

#include <string>
#include <vector>

namespace
{

enum UpdaterMode
{
    UPDATER_CHECK,
    UPDATER_UPDATE
};

std::unique_ptr<platform::Process> launchUpdater(UpdaterMode mode)
{
    std::string program = platform::executableFolder() + "/updater.exe";
    std::vector<std::string> arguments = {"updater.exe", mode == UPDATER_CHECK ? "/justcheck" : "/checknow"};
    return platform::ProcessLauncher::current().start(program, arguments, nullptr);
}

// The thread's body holds only the result it writes, so the check's owner
// can go while it runs.
class CheckBody : public lang::FuncBase
{
public:
    CheckBody(std::shared_ptr<UpdateCheckResult> result, int waitMillis) :
        m_result(std::move(result)), m_waitMillis(waitMillis)
    {
    }
    void call() override { UpdateCheck::run(*m_result, m_waitMillis); }
    lang::FuncBase* clone() const override { return new CheckBody(*this); }

private:
    std::shared_ptr<UpdateCheckResult> m_result;
    int m_waitMillis;
};

} // namespace

UpdateCheck::UpdateCheck() :
    m_latestVersion(std::make_shared<BackgroundResult>()), m_result(std::make_shared<UpdateCheckResult>())
{
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::start()
{
    m_thread = nullptr;
    m_thread = new lang::Thread(lang::Func(new CheckBody(m_result, m_waitMillis)), true);
}

void UpdateCheck::run(UpdateCheckResult& result, int waitMillis)
{
    std::unique_ptr<platform::Process> updater = launchUpdater(UPDATER_CHECK);
    int code = 0;
    // An updater that does not start or is still running gives no answer (it
    // is left to run), and an earlier answer not yet delivered is dropped.
    if (!updater || !updater->waitForExit(waitMillis) || !updater->exitCode(code))
    {
        result.withdraw();
        return;
    }
    result.answer(code == 0);
}

void UpdateCheck::startUpdater()
{
    if (!launchUpdater(UPDATER_UPDATE))
        m_result->withdraw();
}
