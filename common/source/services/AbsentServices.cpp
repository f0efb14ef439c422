// The stubs' log lines.
#include "AbsentServices.h"

#include <lang/debugPrint.h>

// The video player and the settings are created here and held for as long as the services object
// lives.
AbsentServices::AbsentServices(std::function<void()> videoFinished) :
    m_videoFinished(std::move(videoFinished)), m_videoPlayer(new pf::VideoPlayer), m_appSettings(new pf::AppSettings)
{
}

void AbsentServices::unlockAchievement(const lang::String& id, const lang::String& text)
{
    lang::debugPrint("Unlocking achievement %s %s\n", id.c_str(), text.c_str());
}

void AbsentServices::checkMainMenuAd(const lang::String&)
{
    // The text argument is ignored.
    lang::debugPrint("Native: checkMainMenuAd() not implemented\n");
}
