// A named node of the scene hierarchy: a local transform, flags, an id and
// links to its parent, first child and siblings.
#ifndef HGR_NODE_H
#define HGR_NODE_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float4x4.h>

#include <cstdint>

namespace hgr
{

// A node owns its first child and its next sibling; the parent and previous
// sibling links are plain pointers back up and left.
class Node : public lang::Object
{
public:
    // Identity transform, flags 1, id -1, no links, empty name.
    Node();
    ~Node() override;

    // A new node copied from this one (transform, flags, id and name) with
    // every child cloned in the same order. Derived classes return a copy of
    // their own kind, or null when they cannot be copied.
    virtual Node* clone() const;
    // Logs a line of 57 dashes, then this node and its descendants depth
    // first, one line each: 4 blanks per level below this node, then the name.
    virtual void printHierarchy() const;

    // Makes child the first child of this node; it must have no parent.
    void linkChild(Node* child);

    const lang::String& getName() const { return m_name; }
    void setName(const lang::String& name) { m_name = name; }
    // The local transform; the last row stays (0, 0, 0, 1).
    const math::float4x4& getTransform() const { return m_transform; }
    void setTransform(const math::float4x4& transform) { m_transform = transform; }
    uint16_t getFlags() const { return m_flags; }
    int16_t getId() const { return m_id; }
    void setId(int16_t id) { m_id = id; }

    Node* getParent() const { return m_parent; }
    Node* getFirstChild() const { return m_firstChild.get(); }
    Node* getNextSibling() const { return m_nextSibling.get(); }
    Node* getPreviousSibling() const { return m_previousSibling; }

protected:
    // Copies transform, flags, id and name; no links.
    Node(const Node& other);

    void setFlags(uint16_t flags) { m_flags = flags; }
    // Clones every child of source, last to first, each linked as first child
    // of this node, so that the children keep their order.
    void cloneChildrenOf(const Node& source);

private:
    math::float4x4 m_transform;
    uint16_t m_flags;
    int16_t m_id;
    Node* m_parent;
    lang::Ptr<Node> m_firstChild;
    lang::Ptr<Node> m_nextSibling;
    Node* m_previousSibling;
    lang::String m_name;

    Node& operator=(const Node&) = delete;
};

} // namespace hgr

#endif
