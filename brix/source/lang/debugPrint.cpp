// The engine's debug-output channel: standard error unless a sink is installed.
#include <lang/debugPrint.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace lang
{

namespace
{

const int DEBUG_BUFFER_SIZE = 2000;

void standardErrorSink(void*, const char* text)
{
    fputs(text, stderr);
    fflush(stderr);
}

struct DebugChannel
{
    std::mutex lock;
    DebugSink sink = standardErrorSink;
    void* context = nullptr;
};

DebugChannel& channel()
{
    // Never destroyed: threads and static destructors may still log at exit.
    static DebugChannel* instance = new DebugChannel;
    return *instance;
}

} // namespace

void debugPrint(const char* format, ...)
{
    char buffer[DEBUG_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = 0;

    DebugChannel& ch = channel();
    std::lock_guard<std::mutex> guard(ch.lock);
    ch.sink(ch.context, buffer);
}

void setDebugSink(DebugSink sink, void* context)
{
    DebugChannel& ch = channel();
    std::lock_guard<std::mutex> guard(ch.lock);
    ch.sink = sink ? sink : standardErrorSink;
    ch.context = sink ? context : nullptr;
}

} // namespace lang
