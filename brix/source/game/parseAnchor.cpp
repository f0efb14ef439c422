// Anchor names to anchor values.
#include <game/Anchor.h>
#include <game/parseAnchor.h>
#include <lang/Exception.h>

#include <cstring>

namespace game
{

namespace
{

// Each row is one accepted name. vertical picks which of the two outputs receives value.
struct AnchorName
{
    const char* name;
    bool vertical;
    int value;
};

const AnchorName NAMES[] = {
    {"TOP", true, ANCHOR_TOP},           {"VCENTER", true, ANCHOR_VCENTER}, {"BOTTOM", true, ANCHOR_BOTTOM},
    {"BASELINE", true, ANCHOR_BASELINE}, {"VPIVOT", true, ANCHOR_VPIVOT},   {"LEFT", false, ANCHOR_LEFT},
    {"HCENTER", false, ANCHOR_HCENTER},  {"RIGHT", false, ANCHOR_RIGHT},    {"HPIVOT", false, ANCHOR_HPIVOT},
};

} // namespace

void parseAnchor(const char* name, int& vertical, int& horizontal)
{
    // A null or empty name leaves both outputs unchanged and does not throw.
    if (!name || !*name)
        return;
    for (const AnchorName& anchor : NAMES)
    {
        // The match is exact and case-sensitive, so "top" is rejected. Only the output the row
        // names is written, and the other keeps the caller's value.
        if (std::strcmp(anchor.name, name) == 0)
        {
            (anchor.vertical ? vertical : horizontal) = anchor.value;
            return;
        }
    }
    // Any name not in the table is reported as invalid.
    throw lang::Exception(lang::Format("Invalid anchor: {0}", name));
}

} // namespace game
