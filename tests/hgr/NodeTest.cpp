// Scene nodes: child links, clones in order, the hierarchy dump and the flag bits.
#include "support/DebugCapture.h"
#include "support/LangText.h"

#include <hgr/Node.h>
#include <hgr/Visual.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks how hgr::Node keeps its children and how a Visual subclass differs from a plain node.
// node() makes a named node held by lang::Ptr, and childNames() walks getFirstChild and
// getNextSibling so that the order of the child list can be compared with an expected vector.
// linkChild puts each new child at the head of the list. clone copies a whole subtree with fresh
// nodes in the same order. printHierarchy's debug output is collected through DebugCapture.
lang::Ptr<hgr::Node> node(const char* name)
{
    lang::Ptr<hgr::Node> n = new hgr::Node;
    n->setName(name);
    return n;
}

// Lists names from the first child to the last, so that insertion at the head shows as a reversed
// order.
std::vector<std::string> childNames(const hgr::Node& parent)
{
    std::vector<std::string> names;
    for (hgr::Node* c = parent.getFirstChild(); c; c = c->getNextSibling())
        names.push_back(toStd(c->getName()));
    return names;
}

TEST(Node, FreshNode)
{
    hgr::Node n;
    // A plain node starts with flags 1 and id -1; compare a Visual's 0x81 below.
    EXPECT_EQ(1, n.getFlags());
    EXPECT_EQ(-1, n.getId());
    EXPECT_EQ(math::float4x4::identity(), n.getTransform());
    EXPECT_EQ(nullptr, n.getParent());
    EXPECT_EQ(nullptr, n.getFirstChild());
}

TEST(Node, LinkedChildComesFirst)
{
    lang::Ptr<hgr::Node> root = node("root");
    lang::Ptr<hgr::Node> a = node("a");
    lang::Ptr<hgr::Node> b = node("b");
    root->linkChild(a.get());
    root->linkChild(b.get());
    // Linking a and then b leaves b first, because each new child goes to the head of the list.
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), childNames(*root));
    EXPECT_EQ(root.get(), a->getParent());
    EXPECT_EQ(root.get(), b->getParent());
    EXPECT_EQ(b.get(), a->getPreviousSibling());
    EXPECT_EQ(nullptr, b->getPreviousSibling());
    EXPECT_EQ(a.get(), b->getNextSibling());
}

TEST(Node, CloneCopiesChildrenInOrder)
{
    lang::Ptr<hgr::Node> root = node("root");
    math::float4x4 moved = math::float4x4::identity();
    moved.m[0][3] = 5;
    root->setTransform(moved);
    root->setId(7);
    lang::Ptr<hgr::Node> second = node("second");
    // Linking third, second and first in that order leaves first at the head; second is kept in a
    // named pointer so a child can be linked under it.
    for (const char* name : {"third", "second", "first"})
        root->linkChild(name == std::string("second") ? second.get() : node(name).get());
    second->linkChild(node("inner").get());

    lang::Ptr<hgr::Node> copy = root->clone();
    EXPECT_EQ("root", toStd(copy->getName()));
    EXPECT_EQ(moved, copy->getTransform());
    EXPECT_EQ(7, copy->getId());
    EXPECT_EQ(nullptr, copy->getParent());
    // The clone keeps the source's order rather than reversing it, as linking the copies one by
    // one would do.
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), childNames(*copy));
    hgr::Node* copiedSecond = copy->getFirstChild()->getNextSibling();
    // Children are copied, not shared: the copied second is a new node whose parent is the copy.
    EXPECT_NE(second.get(), copiedSecond);
    EXPECT_EQ(copy.get(), copiedSecond->getParent());
    EXPECT_EQ((std::vector<std::string>{"inner"}), childNames(*copiedSecond));
    // The source keeps its own children.
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), childNames(*root));
}

TEST(Node, PrintHierarchyIndentsByDepth)
{
    lang::Ptr<hgr::Node> root = node("root");
    lang::Ptr<hgr::Node> child = node("child");
    lang::Ptr<hgr::Node> sibling = node("sibling");
    root->linkChild(sibling.get());
    root->linkChild(child.get());
    child->linkChild(node("grandchild").get());
    sibling->linkChild(node("nephew").get());

    DebugCapture capture;
    root->printHierarchy();
    // A line of dashes heads the dump, and each level of depth adds four spaces. child prints
    // before sibling because it was linked last and so heads the list.
    EXPECT_EQ("---------------------------------------------------------\n"
              "root\n"
              "    child\n"
              "        grandchild\n"
              "    sibling\n"
              "        nephew\n",
              capture.text());

    // From an inner node the walk stays inside its subtree.
    capture.clear();
    child->printHierarchy();
    EXPECT_EQ("---------------------------------------------------------\n"
              "child\n"
              "    grandchild\n",
              capture.text());
}

// A Visual with empty overrides, used only to look at Visual's defaults and how clone treats it.
class Plain : public hgr::Visual
{
public:
    void render(gr::Context*, const hgr::Camera&, int) override {}
    void collectShaders(lang::Array<gr::Shader*>&) override {}
    void update(float) override {}
};

TEST(Node, VisualBoundsFlagsAndNoClone)
{
    lang::Ptr<Plain> visual = new Plain;
    EXPECT_EQ(0x81, visual->getFlags());
    EXPECT_EQ(math::float3(-1e10f, -1e10f, -1e10f), visual->getBoundsMin());
    EXPECT_EQ(math::float3(1e10f, 1e10f, 1e10f), visual->getBoundsMax());
    // Visual's clone returns null, and the Node clone below leaves such a child out instead of
    // keeping a null entry.
    EXPECT_EQ(nullptr, visual->clone());
    // A child that cannot be copied is left out of a clone.
    lang::Ptr<hgr::Node> root = node("root");
    root->linkChild(visual.get());
    root->linkChild(node("kept").get());
    lang::Ptr<hgr::Node> copy = root->clone();
    EXPECT_EQ((std::vector<std::string>{"kept"}), childNames(*copy));
}

} // namespace
