// The OS interface of an application without one: every call does nothing
// and every question is answered with nothing (false, the empty text), so
// the host's OS calls need no null checks.
#ifndef COMMON_SERVICES_NOOS_H
#define COMMON_SERVICES_NOOS_H

#include <framework/OSInterface.h>

class NoOS : public framework::OSInterface
{
public:
    void reserved1(int, int) override {}
    lang::String getBasePath() const override { return ""; }
    void setWindowSize(int, int) override {}
    void setOrientation(int) override {}
    void setIdleAllowed(bool) override {}
    bool isOtherAudioPlaying() override { return false; }
    void activate() override {}
    void deactivate() override {}
    void setFullscreen(bool) override {}
    bool isFullscreen() const override { return false; }
    bool setMouseCapture(bool) override { return false; }
    bool isMouseCaptured() const override { return false; }
    bool setMousePosition(int, int) override { return false; }
    void setCursor(const lang::String&) override {}
    lang::String getClipboardText() const override { return ""; }
};

#endif
