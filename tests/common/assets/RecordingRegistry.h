// Test helper of the dynamic asset tests: a registry that notes every call as
// one word and the file's name after the base folder "gfx/", and keeps the
// queue of requested loads.
#ifndef TESTS_COMMON_ASSETS_RECORDINGREGISTRY_H
#define TESTS_COMMON_ASSETS_RECORDINGREGISTRY_H

#include "assets/DynamicAssets.h"

#include <deque>
#include <string>

namespace test
{

class RecordingRegistry : public DynamicAssets::Registry
{
public:
    std::string calls;
    std::deque<std::string> queue;

    void queueSpriteSheet(const lang::String& path) override { enqueue("queue-sheet", path); }
    void queueCompoSpriteSet(const lang::String& path) override { enqueue("queue-set", path); }
    void loadNextQueued() override
    {
        if (queue.empty())
            return;
        note("load", queue.front().c_str());
        queue.pop_front();
    }
    int getQueuedCount() const override { return static_cast<int>(queue.size()); }
    void releaseSpriteSheet(const lang::String& path) override { note("release-sheet", path); }
    void releaseCompoSpriteSet(const lang::String& path) override { note("release-set", path); }
    void createSpriteSheet(const lang::String& path) override { note("create-sheet", path); }
    void createCompoSpriteSet(const lang::String& path) override { note("create-set", path); }

    // The calls noted since the last take.
    std::string take()
    {
        std::string out = calls;
        calls.clear();
        return out;
    }

private:
    void enqueue(const char* what, const lang::String& path)
    {
        note(what, path);
        queue.push_back(path.c_str());
    }
    void note(const char* what, const lang::String& path)
    {
        std::string name = path.c_str();
        const std::string base = "gfx/";
        if (name.compare(0, base.size(), base) == 0)
            name = name.substr(base.size());
        calls += std::string(what) + " " + name + "; ";
    }
};

} // namespace test

#endif
