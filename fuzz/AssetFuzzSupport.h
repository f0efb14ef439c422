// Shared by the asset loader fuzz targets: a recording device on which any
// picture name loads (at a fixed size, without reading the file), so the
// records after the picture name are reached, and the checks of a run.
#ifndef FUZZ_ASSETFUZZSUPPORT_H
#define FUZZ_ASSETFUZZSUPPORT_H

#include "silenceDebugOutput.h"
#include "support/RecordingContext.h"

#include <game/Anchor.h>
#include <lang/Ptr.h>

namespace assetfuzz
{

// A device that records nothing but counts, with 50 x 40 pictures in 64 x 64 textures.
inline lang::Ptr<test::RecordingContext> makeDevice()
{
    fuzz::silenceDebugOutput();
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    device->fixedImageWidth = 50;
    device->fixedImageHeight = 40;
    device->recording = false;
    return device;
}

// Every anchor pair, including values outside the named ones.
const int VERTICAL_ANCHORS[] = {game::ANCHOR_TOP,      game::ANCHOR_VCENTER, game::ANCHOR_BOTTOM,
                                game::ANCHOR_BASELINE, game::ANCHOR_VPIVOT,  9};
const int HORIZONTAL_ANCHORS[] = {game::ANCHOR_LEFT, game::ANCHOR_HCENTER, game::ANCHOR_RIGHT, game::ANCHOR_HPIVOT, -1};

} // namespace assetfuzz

#endif
