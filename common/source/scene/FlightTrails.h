// The flight trails of the last two shots: six lists of dots and of puffs in
// world coordinates, in two groups of three, each group with the sprite names
// it draws with (three dots taken in turn, then the puff). A new shot takes
// the other group and empties it, so the shot before stays on the screen.
#ifndef COMMON_SCENE_FLIGHTTRAILS_H
#define COMMON_SCENE_FLIGHTTRAILS_H

#include <lang/Array.h>
#include <lang/String.h>
#include <math/float2.h>

namespace game
{
class Resources;
}

class FlightTrails
{
public:
    static constexpr int LISTS = 6;
    static constexpr int LISTS_PER_GROUP = 3;

    // Group 0 current, with its names.
    FlightTrails();

    // Empties every list; the current group stays.
    void clear();
    // The next group becomes current: its lists emptied, its names filled.
    void startNew();
    // A script's trail number counts from the current group's first list; a
    // negative one, or one that reaches past the sixth list, adds nothing.
    void addDot(float trail, float x, float y);
    void addPuff(float trail, float x, float y);
    // Every list of a group with its four names, through the render state as
    // it is: dot j with name j % 3, each puff with the fourth name.
    void draw(game::Resources* resources) const;

    const lang::Array<math::float2>& getTrail(int list) const { return m_dots[list]; }
    const lang::Array<math::float2>& getPuffs(int list) const { return m_puffs[list]; }
    const lang::Array<lang::String>& getTrailNames(int group) const { return m_names[group]; }
    int getTrailBase() const { return m_base; }

private:
    // ---- Data ----
    lang::Array<math::float2> m_dots[LISTS];
    lang::Array<math::float2> m_puffs[LISTS];
    // The first list of the current group: 0 or 3.
    int m_base = 0;
    // Each group's sprite names; a group without all four draws nothing.
    lang::Array<lang::String> m_names[LISTS / LISTS_PER_GROUP];

    void fillNames(int group);
    // The list of a script's trail number, -1 for none.
    int listOf(float trail) const;
};

#endif
