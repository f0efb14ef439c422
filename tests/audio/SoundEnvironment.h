// Test support: chooses SDL's audio driver and its files for one test, and
// waits for a condition that the sound threads make true, giving up after
// ten seconds so that no test can hang.
#ifndef TESTS_AUDIO_SOUNDENVIRONMENT_H
#define TESTS_AUDIO_SOUNDENVIRONMENT_H

#include "support/Environment.h"

#include <lang/Thread.h>

#include <cstdlib>
#include <functional>
#include <string>

class SoundEnvironment
{
public:
    // driver: "disk" or "dummy"; empty file names are left unset.
    SoundEnvironment(const std::string& driver, const std::string& outputFile, const std::string& inputFile)
    {
        test::setEnv("SDL_AUDIODRIVER", driver.c_str());
        if (!outputFile.empty())
            test::setEnv("SDL_DISKAUDIOFILE", outputFile.c_str());
        if (!inputFile.empty())
            test::setEnv("SDL_DISKAUDIOFILEIN", inputFile.c_str());
    }
    ~SoundEnvironment()
    {
        test::setEnv("SDL_AUDIODRIVER", "dummy");
        test::unsetEnv("SDL_DISKAUDIOFILE");
        test::unsetEnv("SDL_DISKAUDIOFILEIN");
    }
    SoundEnvironment(const SoundEnvironment&) = delete;
    SoundEnvironment& operator=(const SoundEnvironment&) = delete;
};

// True once done() holds; false when ten seconds passed first.
inline bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (done())
            return true;
        lang::Thread::sleep(1);
    }
    return done();
}

#endif
