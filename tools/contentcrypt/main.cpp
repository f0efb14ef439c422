// contentcrypt's program entry.
#include "ContentCrypt.h"

#include <iostream>

int main(int argc, char* argv[])
{
    // The exit code is run's: 0, 1, or 2 for a usage error.
    return contentcrypt::run(argc, argv, std::cerr);
}
