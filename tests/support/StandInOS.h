// Test helper shared by the test folders: the only stand-in for the platform's
// OS interface. It has no window: the full-screen switch only remembers its
// state, the pointer never moves, and the base folder and whether other audio
// plays are what the test sets.
#ifndef TESTS_SUPPORT_STANDINOS_H
#define TESTS_SUPPORT_STANDINOS_H

#include <framework/OSInterface.h>
#include <lang/String.h>

namespace test
{

class StandInOS : public framework::OSInterface
{
public:
    // The folder data paths are relative to.
    lang::String basePath;
    bool otherAudioPlaying = false;
    bool fullscreen = false;
    // How often the application asked to be activated.
    int activations = 0;

    explicit StandInOS(const char* base = "") : basePath(base) {}

    void reserved1(int, int) override {}
    lang::String getBasePath() const override { return basePath; }
    void setWindowSize(int, int) override {}
    void setOrientation(int) override {}
    void setIdleAllowed(bool) override {}
    bool isOtherAudioPlaying() override { return otherAudioPlaying; }
    void activate() override { ++activations; }
    void deactivate() override {}
    void setFullscreen(bool on) override { fullscreen = on; }
    bool isFullscreen() const override { return fullscreen; }
    bool setMouseCapture(bool) override { return true; }
    bool isMouseCaptured() const override { return false; }
    bool setMousePosition(int, int) override { return false; }
    void setCursor(const lang::String&) override {}
};

} // namespace test

#endif
