// The engine's debug-output channel: printf-style lines to standard error,
// through one replaceable sink so that tests can capture them.
#ifndef LANG_DEBUGPRINT_H
#define LANG_DEBUGPRINT_H

namespace lang
{

// Receives each rendered debug text (at most 1999 characters, zero-terminated).
typedef void (*DebugSink)(void* context, const char* text);

// Renders into a 2000-character buffer (longer output is cut to 1999 characters)
// and hands the text to the sink; no prefix and no added line end.
void debugPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Replaces the sink; a null sink restores standard error. Calls are serialised,
// so a sink must not call debugPrint itself.
void setDebugSink(DebugSink sink, void* context);

} // namespace lang

#endif
