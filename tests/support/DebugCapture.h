// Test helper shared by the test folders: collects everything written through
// lang::debugPrint while it lives, and restores standard error afterwards.
#ifndef TESTS_SUPPORT_DEBUGCAPTURE_H
#define TESTS_SUPPORT_DEBUGCAPTURE_H

#include <lang/debugPrint.h>

#include <string>

class DebugCapture
{
public:
    DebugCapture() { lang::setDebugSink(&DebugCapture::collect, this); }
    ~DebugCapture() { lang::setDebugSink(nullptr, nullptr); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::string& text() const { return m_text; }
    int calls() const { return m_calls; }
    void clear()
    {
        m_text.clear();
        m_calls = 0;
    }

private:
    static void collect(void* context, const char* text)
    {
        DebugCapture* self = static_cast<DebugCapture*>(context);
        self->m_text += text;
        ++self->m_calls;
    }

    std::string m_text;
    int m_calls = 0;
};

#endif
