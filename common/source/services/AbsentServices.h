// The services the scripts' API names that this platform does not provide:
// a video player that plays nothing, the application settings, the store
// (purchases and its status), achievements and advertisements. The platform
// objects are kept for the game's life as elsewhere; the rest answers as a
// stub: a log line, nothing or no.
#ifndef COMMON_SERVICES_ABSENTSERVICES_H
#define COMMON_SERVICES_ABSENTSERVICES_H

#include "NookStoreStatusListener.h"

#include <lang/Ptr.h>
#include <lang/String.h>
#include <pf/AppSettings.h>
#include <pf/CommerceListener.h>
#include <pf/VideoPlayer.h>
#include <pf/VideoPlayerObserver.h>

#include <functional>

class AbsentServices : public pf::VideoPlayerObserver, public pf::CommerceListener, public NookStoreStatusListener
{
public:
    // videoFinished is what a finished video gives back to the application
    // (it and its audio active again).
    explicit AbsentServices(std::function<void()> videoFinished);

    AbsentServices(const AbsentServices&) = delete;
    AbsentServices& operator=(const AbsentServices&) = delete;

    void onVideoFinished() override { m_videoFinished(); }
    void onPurchaseCompleted(const lang::String&) override {}
    void onPurchaseFailed(const lang::String&) override {}
    void onPurchasesRestored() override {}
    void onStoreStatusChanged() override {}

    // Logs "Unlocking achievement <id> <text>".
    void unlockAchievement(const lang::String& id, const lang::String& text);
    // Logs that there is no such advertisement.
    void checkMainMenuAd(const lang::String& text);
    int storeItemCount() const { return 0; }
    bool answerFalse() const { return false; }

    // The entries of services without a provider here (leaderboards,
    // advertisements, analytics, the store, motion): their arguments are
    // read as the entries declare them, and dropped.
    void noService() {}
    void noServiceFlag(bool) {}
    void noServiceText(const lang::String&) {}
    void noServiceTextText(const lang::String&, const lang::String&) {}
    void noServiceTextTextText(const lang::String&, const lang::String&, const lang::String&) {}
    void noServiceTextNumberFlag(const lang::String&, float, bool) {}
    void noServiceTextNumberNumber(const lang::String&, float, float) {}
    void noServiceNumberText(float, const lang::String&) {}

private:
    std::function<void()> m_videoFinished;
    lang::Ptr<pf::VideoPlayer> m_videoPlayer;
    lang::Ptr<pf::AppSettings> m_appSettings;
};

#endif
