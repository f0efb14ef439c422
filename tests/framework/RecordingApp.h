// An application that writes every call the platform makes on it into a log,
// then passes it to the base behaviour.
#ifndef TESTS_FRAMEWORK_RECORDINGAPP_H
#define TESTS_FRAMEWORK_RECORDINGAPP_H

#include <framework/App.h>

#include <string>

namespace test
{

class RecordingApp : public framework::App
{
public:
    std::string log;
    // Set to true by the destructor.
    bool* destroyed = nullptr;

    explicit RecordingApp(framework::OSInterface* os = nullptr) : App(os) {}
    ~RecordingApp() override
    {
        if (destroyed)
            *destroyed = true;
    }

    void update(float, gr::Context*, int mode) override { log += "update(" + std::to_string(mode) + ") "; }
    void keyDown(int key) override { log += "keyDown(" + std::to_string(key) + ") "; }
    void keyUp(int key) override { log += "keyUp(" + std::to_string(key) + ") "; }
    void orientationChanged() override { log += "orientationChanged "; }
    void resolutionChanged() override { log += "resolutionChanged "; }
    void activate(bool active) override
    {
        log += std::string("activate(") + (active ? "1" : "0") + ") ";
        App::activate(active);
    }
    bool setAudioActive(bool active) override
    {
        log += std::string("setAudioActive(") + (active ? "1" : "0") + ") ";
        return App::setAudioActive(active);
    }
};

} // namespace test

#endif
