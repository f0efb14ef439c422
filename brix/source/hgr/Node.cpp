// Scene nodes: links, clones and the hierarchy dump.
#include <hgr/Node.h>

#include <lang/debugPrint.h>

namespace hgr
{

// A new node has flags 1, id -1, no parent, no siblings and no children.
Node::Node() :
    m_transform(math::float4x4::identity()), m_flags(1), m_id(-1), m_parent(nullptr), m_previousSibling(nullptr)
{
}

// Copies transform, flags, id and name but none of the links, so the copy starts detached; clone()
// adds copies of the children.
Node::Node(const Node& other) :
    lang::Object(), m_transform(other.m_transform), m_flags(other.m_flags), m_id(other.m_id), m_parent(nullptr),
    m_previousSibling(nullptr), m_name(other.m_name)
{
}

Node::~Node()
{
    // Children and the next sibling may outlive this node through other
    // references: they must not point back at it.
    for (Node* child = m_firstChild.get(); child; child = child->m_nextSibling.get())
        child->m_parent = nullptr;
    if (m_nextSibling)
        m_nextSibling->m_previousSibling = nullptr;
}

Node* Node::clone() const
{
    Node* copy = new Node(*this);
    copy->cloneChildrenOf(*this);
    return copy;
}

// Walks to the last child and then back through m_previousSibling. Because linkChild() pushes at
// the front, the copies end in the source's order. For children A, B, C, C is linked first, then B
// in front of it, then A. A null clone is skipped.
void Node::cloneChildrenOf(const Node& source)
{
    Node* last = source.m_firstChild.get();
    while (last && last->m_nextSibling)
        last = last->m_nextSibling.get();
    for (Node* child = last; child; child = child->m_previousSibling)
    {
        Node* copy = child->clone();
        if (copy)
            linkChild(copy);
    }
}

// Pushes child at the front of the child list. Any links the child had to a former parent or
// siblings are overwritten, not undone.
void Node::linkChild(Node* child)
{
    child->m_nextSibling = m_firstChild;
    if (m_firstChild)
        m_firstChild->m_previousSibling = child;
    child->m_previousSibling = nullptr;
    child->m_parent = this;
    m_firstChild = child;
}

// An iterative depth-first walk over this node's subtree. Each depth indents by 4 spaces, capped
// at the length of BLANKS.
void Node::printHierarchy() const
{
    lang::debugPrint("---------------------------------------------------------\n");
    static const char BLANKS[] = "                                                                ";
    const int maxIndent = static_cast<int>(sizeof(BLANKS)) - 1;
    const Node* node = this;
    int depth = 0;
    while (node)
    {
        const int indent = depth * 4 < maxIndent ? depth * 4 : maxIndent;
        // BLANKS + maxIndent - indent points at the last indent spaces before the string's
        // terminator.
        lang::debugPrint("%s%s\n", BLANKS + maxIndent - indent, node->m_name.c_str());
        if (node->m_firstChild)
        {
            node = node->m_firstChild.get();
            ++depth;
            continue;
        }
        // Climb until a node with a next sibling, never past the start.
        while (node != this && !node->m_nextSibling)
        {
            node = node->m_parent;
            --depth;
        }
        // Reaching this node again ends the walk, so this node's own siblings are never printed.
        node = node == this ? nullptr : node->m_nextSibling.get();
    }
}

} // namespace hgr
