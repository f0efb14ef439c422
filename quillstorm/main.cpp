// quillstorm: the game. The optional argument names its content folder or
// configuration file.
#include <framework/win32/runProgram.h>

#include "QuillstormVanta.h"

int main(int argc, char* argv[])
{
    return framework::runProgram(
        argc, argv, [](gr::Context* device, framework::OSInterface* os) { return new QuillstormVanta(device, os); });
}
