// Test support of the hgr tests: the generated base description, variants of
// it with keys changed or removed, and reading them from files.
#ifndef TESTS_HGR_DESCRIPTIONFILES_H
#define TESTS_HGR_DESCRIPTIONFILES_H

#include "support/LangText.h"
#include "support/TempDir.h"

#include <hgr/ParticleSystemDescription.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hgrtest
{

// One key set to a value, or removed with a null value.
typedef std::vector<std::pair<std::string, const char*>> KeyChanges;

// The valid description that make_descriptions.py writes.
inline std::string baseDescription()
{
    std::ifstream in(BRIX_TESTS_DIR "/hgr/data/base.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The base description without the changed keys' lines, then "key = value"
// for each changed key at the end (so that an empty value stays empty).
inline std::string describe(const KeyChanges& changes)
{
    std::istringstream lines(baseDescription());
    std::string out;
    std::string line;
    while (std::getline(lines, line))
    {
        std::string key = line.substr(0, line.find_first_of(" ="));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        bool replaced = false;
        for (const auto& change : changes)
            replaced = replaced || change.first == key;
        if (!replaced)
            out += line + "\n";
    }
    for (const auto& change : changes)
    {
        if (change.second)
            out += change.first + " = " + change.second + "\n";
    }
    return out;
}

// Reads text from a file of dir into description; the io::IOException's
// message, or "" when it reads.
inline std::string readDescription(const TempDir& dir, const std::string& text,
                                   hgr::ParticleSystem::Description& description)
{
    const std::string path = dir.write("fountain.txt", text);
    try
    {
        io::FileInputStream in(path.c_str());
        description.read(in);
    }
    catch (const io::IOException& e)
    {
        return messageOf(e);
    }
    return "";
}

// Every "{file}" of pattern replaced by name.
inline std::string naming(std::string pattern, const std::string& name)
{
    for (size_t at = pattern.find("{file}"); at != std::string::npos; at = pattern.find("{file}"))
        pattern.replace(at, 6, name);
    return pattern;
}

} // namespace hgrtest

#endif
