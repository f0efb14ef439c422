// Anchor names as scripts write them ("TOP", "VCENTER", "BOTTOM", "BASELINE",
// "VPIVOT", "LEFT", "HCENTER", "RIGHT", "HPIVOT") turned into anchor values.
#ifndef GAME_PARSEANCHOR_H
#define GAME_PARSEANCHOR_H

namespace game
{

// A vertical name sets vertical, a horizontal one sets horizontal (exact,
// case-sensitive), so two names may come in either order; a null or empty name
// changes nothing. Any other name throws lang::Exception "Invalid anchor: {0}".
void parseAnchor(const char* name, int& vertical, int& horizontal);

} // namespace game

#endif
