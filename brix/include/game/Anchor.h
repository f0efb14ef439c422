// The anchors that place sprites, composite sprites and text: which point of
// the drawn item lands on the drawing position. Scripts pass them by name.
#ifndef GAME_ANCHOR_H
#define GAME_ANCHOR_H

namespace game
{

// Values other than these act like TOP and LEFT. For sprites BASELINE and
// VPIVOT both mean the pivot; fonts give BASELINE a meaning of its own.
enum VerticalAnchor
{
    ANCHOR_TOP = 0,
    ANCHOR_VCENTER = 1,
    ANCHOR_BOTTOM = 2,
    ANCHOR_BASELINE = 3,
    ANCHOR_VPIVOT = 4
};

enum HorizontalAnchor
{
    ANCHOR_LEFT = 0,
    ANCHOR_HCENTER = 1,
    ANCHOR_RIGHT = 2,
    ANCHOR_HPIVOT = 3
};

} // namespace game

#endif
