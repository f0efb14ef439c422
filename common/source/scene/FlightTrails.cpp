// The trail groups' turn-taking, the lists a trail number reaches, and the
// drawing of dots and puffs.
#include "FlightTrails.h"

#include <game/Resources.h>
#include <lang/toInt32.h>

FlightTrails::FlightTrails()
{
    // Only group 0 gets its names here. Group 1 stays without them, so its lists draw nothing
    // until the first startNew makes it current.
    fillNames(0);
}

void FlightTrails::fillNames(int group)
{
    lang::Array<lang::String>& names = m_names[group];
    names.clear();
    names.add("TRAIL_WHITE_1");
    names.add("TRAIL_WHITE_2");
    names.add("TRAIL_WHITE_3");
    names.add("PROJECTILE_SPECIAL");
}

void FlightTrails::clear()
{
    for (int i = 0; i < LISTS; ++i)
    {
        m_dots[i].clear();
        m_puffs[i].clear();
    }
}

void FlightTrails::startNew()
{
    // From base 0 this gives 3. From 3 it gives 6, which is past the last group and wraps to 0, so
    // the base only ever alternates between 0 and 3.
    m_base += LISTS_PER_GROUP;
    if (m_base > LISTS_PER_GROUP)
        m_base = 0;
    for (int i = 0; i < LISTS_PER_GROUP; ++i)
    {
        m_dots[m_base + i].clear();
        m_puffs[m_base + i].clear();
    }
    fillNames(m_base / LISTS_PER_GROUP);
}

int FlightTrails::listOf(float trail) const
{
    // Compared before the group's base is added, so that no trail number overflows.
    const int number = lang::clampToInt32(trail);
    // With base 3, trail 2 lands in list 5 and trail 3 gives -1. With base 0, trails 3 to 5 reach
    // into the other group's lists.
    return number >= 0 && number < LISTS - m_base ? number + m_base : -1;
}

void FlightTrails::addDot(float trail, float x, float y)
{
    const int list = listOf(trail);
    if (list >= 0)
        m_dots[list].add(math::float2(x, y));
}

void FlightTrails::addPuff(float trail, float x, float y)
{
    const int list = listOf(trail);
    if (list >= 0)
        m_puffs[list].add(math::float2(x, y));
}

void FlightTrails::draw(game::Resources* resources) const
{
    for (int trail = 0; trail < LISTS; ++trail)
    {
        const lang::Array<lang::String>& names = m_names[trail / LISTS_PER_GROUP];
        if (names.size() < 4)
            continue;
        const lang::Array<math::float2>& points = m_dots[trail];
        for (int j = 0; j < points.size(); ++j)
            resources->drawSprite(names[j % 3], points[j].x, points[j].y, 4, 3);
        for (const math::float2& puff : m_puffs[trail])
            resources->drawSprite(names[3], puff.x, puff.y, 4, 3);
    }
}
