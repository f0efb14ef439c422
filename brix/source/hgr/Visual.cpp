// Drawable scene nodes: the bounding box and the visual flag bits.
#include <hgr/Visual.h>

namespace hgr
{

Visual::Visual() : m_reserved(0), m_boundsMin(-1e10f, -1e10f, -1e10f), m_boundsMax(1e10f, 1e10f, 1e10f)
{
    setFlags(static_cast<uint16_t>((getFlags() & 0xFE0F) | 0x81));
}

Visual::Visual(const Visual& other) :
    Node(other), m_reserved(0), m_boundsMin(other.m_boundsMin), m_boundsMax(other.m_boundsMax)
{
}

Node* Visual::clone() const
{
    return nullptr;
}

} // namespace hgr
