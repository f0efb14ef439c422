// The system cursor shapes a window can show over its client area.
#ifndef PLATFORM_CURSORKIND_H
#define PLATFORM_CURSORKIND_H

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

#endif
