// The converter's command line and console texts: langconv switch dat_file
// text_file langID, with the switch "EXP" or "IMP" in any case.
#ifndef LANGCONV_CONVERTER_H
#define LANGCONV_CONVERTER_H

#include <functional>
#include <ostream>

namespace langconv
{

extern const char* const ConverterVersion;

// Pauses the console for the given number of milliseconds before the program
// ends, so that a window opened for the run stays readable.
using ConsoleWait = std::function<void(unsigned milliseconds)>;

// Runs the program on its arguments (argv[0] is the program's path), writing
// every console text to out and, after a failure, one line to err that says
// why. Returns the exit code: 0 after a successful export or import, 1
// otherwise.
int RunConverter(int argc, const char* const argv[], std::ostream& out, std::ostream& err, const ConsoleWait& wait);

} // namespace langconv

#endif
