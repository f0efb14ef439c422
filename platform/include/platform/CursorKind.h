// The system cursor shapes a window can show over its client area.
#pragma once

namespace platform
{

enum class CursorKind
{
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
};

} // namespace platform
