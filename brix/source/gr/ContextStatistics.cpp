// The object counts of a rendering device.
#include <gr/ContextStatistics.h>

#include <gr/Context.h>

namespace gr
{

ContextStatistics::ContextStatistics()
{
    reset();
}

ContextStatistics::~ContextStatistics()
{
}

void ContextStatistics::reset()
{
    for (uint32_t& count : m_counts)
        count = 0;
}

ContextStatistics* ContextStatistics::of(Context* device)
{
    // The devices keep their counts beside the interface, not in it.
    return dynamic_cast<ContextStatistics*>(device);
}

} // namespace gr
