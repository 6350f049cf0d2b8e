/*
 * Tests skTreeNode, a labelled node with text data and a list of children, together with its list
 * iterator. Trees are built by passing heap nodes to addChild and freed only through the root, so
 * the parent holds its children. The tests cover lookup by label, deep copies, copyItems when
 * source and target share one tree, and equals, which compares shape and child labels but not the
 * two roots' own label or data.
 */
#include <gtest/gtest.h>

#include "simscript/skBoundsException.h"
#include "simscript/skTreeNode.h"

namespace {

// root { a [1] { x [2] } b [3] }
skTreeNode* sampleTree()
{
  // Returns an owning raw pointer; each caller wraps it in a unique_ptr.
  skTreeNode* root = new skTreeNode("root");
  skTreeNode* a = new skTreeNode("a");
  a->setData("1");
  skTreeNode* x = new skTreeNode("x");
  x->setData("2");
  a->addChild(x);
  skTreeNode* b = new skTreeNode("b");
  b->setData("3");
  root->addChild(a);
  root->addChild(b);
  return root;
}

} // namespace

TEST(skTreeNode, ChildrenAndData)
{
  std::unique_ptr<skTreeNode> root(sampleTree());
  EXPECT_EQ(root->numChildren(), 2u);
  EXPECT_EQ(root->childAt(1)->label(), "b");
  // An index past the end throws on a node with children, while the childless leaf below answers
  // nullptr for index 0.
  EXPECT_THROW(root->childAt(2), skBoundsException);
  EXPECT_EQ(root->findChild("a")->numChildren(), 1u);
  EXPECT_EQ(root->findChild("missing"), nullptr);
  EXPECT_EQ(root->dataOfChild("b"), "3");
  EXPECT_EQ(root->dataOfChild("missing"), "");
  // Adding a node as its own child is refused, so no cycle forms and the count stays 2.
  root->addChild(root.get()); // ignored
  EXPECT_EQ(root->numChildren(), 2u);

  skTreeNode leaf;
  EXPECT_EQ(leaf.numChildren(), 0u);
  EXPECT_EQ(leaf.childAt(0), nullptr);
  leaf.setData("true");
  EXPECT_TRUE(leaf.dataAsBool());
  leaf.setData("12.5");
  // "12.5" is not "true", so it reads as false; as an int it truncates to 12.
  EXPECT_FALSE(leaf.dataAsBool());
  EXPECT_EQ(leaf.dataAsInt(), 12);
  EXPECT_EQ(leaf.dataAsFloat(), 12.5f);

  skTreeNodeListIterator it(*root);
  EXPECT_EQ(it.next()->label(), "a");
  EXPECT_EQ(it.next()->label(), "b");
  EXPECT_EQ(it.next(), nullptr);
  it.reset();
  EXPECT_EQ(it.next()->label(), "a");
}

TEST(skTreeNode, CopiesAreDeep)
{
  std::unique_ptr<skTreeNode> root(sampleTree());
  skTreeNode copy(*root);
  root->findChild("a")->findChild("x")->setData("changed");
  EXPECT_EQ(copy.findChild("a")->dataOfChild("x"), "2");
  EXPECT_EQ(copy.label(), "root");
  EXPECT_TRUE(copy.equals(*root));
}

TEST(skTreeNode, CopyItems)
{
  std::unique_ptr<skTreeNode> root(sampleTree());
  skTreeNode target("target");
  target.setData("kept");
  target.addChild(new skTreeNode("old"));
  // The children are replaced by copies of the source's children while the target's own data
  // stays; copying an empty node clears them.
  target.copyItems(*root);
  EXPECT_EQ(target.data(), "kept");
  ASSERT_EQ(target.numChildren(), 2u);
  EXPECT_EQ(target.childAt(0)->dataOfChild("x"), "2");
  skTreeNode empty;
  target.copyItems(empty);
  EXPECT_EQ(target.numChildren(), 0u);
}

// Copying from itself or from one of its own descendants is safe.
TEST(skTreeNode, CopyItemsFromItsOwnTree)
{
  std::unique_ptr<skTreeNode> root(sampleTree());
  root->copyItems(*root);
  ASSERT_EQ(root->numChildren(), 2u);
  EXPECT_EQ(root->childAt(0)->dataOfChild("x"), "2");

  // The source a is itself one of root's children, so its children must be copied before a goes;
  // root ends with a copy of x alone.
  root->copyItems(*root->findChild("a")); // a is deleted while its children are copied
  ASSERT_EQ(root->numChildren(), 1u);
  EXPECT_EQ(root->childAt(0)->label(), "x");
  EXPECT_EQ(root->childAt(0)->data(), "2");

  std::unique_ptr<skTreeNode> deep(sampleTree());
  skTreeNode* a = deep->findChild("a");
  a->copyItems(*deep); // a takes copies of its parent's children, itself included
  // The copy of a was taken from a before its children were replaced, so it still holds x.
  ASSERT_EQ(a->numChildren(), 2u);
  EXPECT_EQ(a->childAt(0)->label(), "a");
  EXPECT_EQ(a->childAt(0)->childAt(0)->label(), "x");
}

namespace {

// What findChild must answer: the first child with the label, by a plain walk over the children.
skTreeNode* firstWithLabel(const skTreeNode& node, const char* label)
{
  // A plain scan, so with duplicate labels the lowest index wins.
  for (unsigned i = 0; i < node.numChildren(); i++)
    if (node.childAt(i)->label() == label)
      return node.childAt(i);
  return nullptr;
}

void expectLookupsMatchWalk(const skTreeNode& node, const char* when)
{
  for (const char* label : {"c0", "c3", "c7", "c9", "dup", "new", "moved", "x", "", "none"})
    EXPECT_EQ(node.findChild(label), firstWithLabel(node, label)) << label << " after " << when;
}

} // namespace

// Lookups among many children go through an index; it must follow every change to the children.
TEST(skTreeNode, LookupsAmongManyChildrenFollowChanges)
{
  skTreeNode root("root");
  // Labels run c0, dup, c2, c3, c4, dup, c6, c7, c8, dup, c10, c11: i % 4 == 1 picks 1, 5 and 9,
  // so "c9" is absent and the first "dup" is at index 1.
  for (int i = 0; i < 12; i++)
    root.addChild(new skTreeNode(i % 4 == 1 ? skString("dup") : skString::concat("c", skString::fromInt(i))));
  expectLookupsMatchWalk(root, "building");
  root.addChild(new skTreeNode("dup"));
  root.addChild(new skTreeNode("new"));
  root.addChild(new skTreeNode(""));
  expectLookupsMatchWalk(root, "adding");
  root.findChild("c3")->setLabel("moved");
  // The first "dup" becomes a second "c0"; looking up "c0" must still give index 0.
  root.findChild("dup")->setLabel("c0");
  expectLookupsMatchWalk(root, "relabelling");
  // The copy's lookups are its own: relabelling its first child must change lookups in the copy
  // only.
  skTreeNode copy(root);
  copy.childAt(0)->setLabel("x");
  expectLookupsMatchWalk(copy, "relabelling a copy");
  expectLookupsMatchWalk(root, "relabelling a copy's child");

  skTreeNode other("other");
  for (const char* label : {"x", "c9", "c7", "dup", "c7", "a", "b", "c", "d"})
    other.addChild(new skTreeNode(label));
  // copyItems replaces every child, so no earlier label may still be found.
  root.copyItems(other);
  expectLookupsMatchWalk(root, "copying items");
  root.findChild("c7")->setLabel("c9");
  expectLookupsMatchWalk(root, "relabelling a copied child");
  root.childAt(3)->copyItems(root); // the node copies its parent's children into itself
  root.copyItems(*root.childAt(3)); // and the parent takes them back from its descendant
  expectLookupsMatchWalk(root, "copying from a descendant");
  expectLookupsMatchWalk(*root.childAt(3), "copying into a child");
}

TEST(skTreeNode, EqualityComparesShapeAndChildLabels)
{
  std::unique_ptr<skTreeNode> one(sampleTree());
  std::unique_ptr<skTreeNode> two(sampleTree());
  two->setLabel("other root");
  two->findChild("b")->setData("other data");
  EXPECT_TRUE(one->equals(*two));
  two->findChild("b")->setLabel("c");
  EXPECT_FALSE(one->equals(*two));
  two->findChild("c")->setLabel("b");
  two->findChild("a")->addChild(new skTreeNode("y"));
  EXPECT_FALSE(one->equals(*two));
  // Two childless nodes are equal whatever their labels, but a childless node never equals one
  // with children.
  EXPECT_TRUE(skTreeNode().equals(skTreeNode("x")));
  EXPECT_FALSE(skTreeNode().equals(*one));
}
