// The fuzz targets send the engine's debug lines nowhere: a line for every
// refused input would bury the fuzzer's own output and slow every run.
#ifndef FUZZ_SILENCEDEBUGOUTPUT_H
#define FUZZ_SILENCEDEBUGOUTPUT_H

#include <lang/debugPrint.h>

namespace fuzz
{

inline void discardDebugLine(void*, const char*)
{
}

inline void silenceDebugOutput()
{
    lang::setDebugSink(&discardDebugLine, nullptr);
}

} // namespace fuzz

#endif
