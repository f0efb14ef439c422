// Test support of the audio tests: the fixture folder that make_fixtures.py
// fills once per script version, ramp bytes as the script writes them, and
// the failure a body throws.
#ifndef TESTS_AUDIO_AUDIOFIXTURES_H
#define TESTS_AUDIO_AUDIOFIXTURES_H

#include "support/Failures.h"

#include <string>
#include <vector>

// Full path of a generated fixture.
std::string audioFixture(const std::string& name);

// Data byte k of the generated ramps: (k * 7 + 3) % 256.
unsigned char rampByte(long long k);
std::vector<unsigned char> rampBytes(long long first, int count);

// What a call throws, "TYPE: message" (TYPE the exception's class).
using test::typedFailureOf;

#endif
