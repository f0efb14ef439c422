// The whole program on this platform: the entry on the real window, events,
// configuration reader and OpenGL devices, with the game's application.
#ifndef FRAMEWORK_RUNPROGRAM_H
#define FRAMEWORK_RUNPROGRAM_H

#include <functional>

namespace gr
{
class Context;
}

namespace framework
{

class App;
class OSInterface;

// Runs the program with its command line (see runEntry) and returns the exit
// code. A platform failure before the entry can start (no event queue) is
// reported in the "Error!" box and gives 1.
int runProgram(int argc, char* argv[], const std::function<App*(gr::Context* device, OSInterface* os)>& createApp);

} // namespace framework

#endif
