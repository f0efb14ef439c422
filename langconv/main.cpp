// langconv: exports a language of the game's language file to an editable
// UTF-8 text file and imports such a file back.
#include <langconv/Converter.h>

#include <chrono>
#include <iostream>
#include <thread>

int main(int argc, char* argv[])
{
    // The pauses are timed, never a wait for a key, so the program ends by
    // itself with standard input closed or redirected.
    return langconv::RunConverter(argc, argv, std::cout, std::cerr,
                                  [](unsigned milliseconds)
                                  { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
}
