// Where the main loop takes its events from: a poll that never blocks, a
// wait that does, and the quit request that ends the loop once the queue is
// empty. Tests put a scripted queue in its place.
#ifndef PLATFORM_EVENTSOURCE_H
#define PLATFORM_EVENTSOURCE_H

#include <platform/Event.h>

namespace platform
{

class EventSource
{
public:
    virtual ~EventSource();

    // Takes the next event when one is waiting; false when none is.
    virtual bool poll(Event& event) = 0;
    // Blocks until an event arrives; false only when waiting failed.
    virtual bool wait(Event& event) = 0;
    // Waits at most timeoutMs milliseconds; false when none arrived.
    virtual bool waitFor(Event& event, int timeoutMs) = 0;
    // Asks for a Quit event with this code after the events already queued.
    virtual void postQuit(int code) = 0;
    // Queues an event from any thread and wakes a waiting loop.
    virtual void post(const Event& event) = 0;

protected:
    EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;
};

} // namespace platform

#endif
