/*
 * Implements the labelled tree. Each node owns a list of child nodes, points its children back at
 * itself, and keeps its data as text that is formatted lazily from a pending int or float. A node
 * with many children builds a label index on its first lookup, and changing a label or replacing
 * the children drops that index. Copies are deep.
 */
#include "simscript/skTreeNode.h"

#include "simscript/skNumber.h"

#include "simscript/skTextSource.h"
#include "simscript/skTreeNodeReader.h"

// Deep copy: each child node is copied together with its own subtree.
skTreeNodeList::skTreeNodeList(const skTreeNodeList& other)
{
  growTo(other.entries());
  for (unsigned i = 0; i < other.entries(); i++)
    append(new skTreeNode(*other[i]));
}

// The copies are made before the old children go, so other may be part of this list's tree.
skTreeNodeList& skTreeNodeList::operator=(const skTreeNodeList& other)
{
  if (this == &other)
    return *this;
  skTreeNodeList copy(other);
  clearAndDestroy();
  growTo(copy.entries());
  for (unsigned i = 0; i < copy.entries(); i++)
    append(copy[i]);
  // The temporary list gives up its pointers, so the moved nodes are held by this list alone.
  copy.clear();
  return *this;
}

skTreeNode::skTreeNode(const skString& label) : m_label(label) {}

skTreeNode::skTreeNode(const skTreeNode& other)
    : m_label(other.m_label), m_data(other.data()),
      m_children(other.m_children ? new skTreeNodeList(*other.m_children) : nullptr)
{
  // Points every copied child at this node as its parent.
  adoptChildren();
}

void skTreeNode::adoptChildren()
{
  for (unsigned i = 0; i < numChildren(); i++)
    (*m_children)[i]->m_parent = this;
}

void skTreeNode::writeText() const
{
  // Formats the pending int or float into m_data only when the text is wanted, then clears the
  // pending state.
  char text[64];
  if (m_pending == Pending::Int)
    skFormatInt(m_writtenInt, text);
  else
    skFormatFloat(m_writtenFloat, text);
  m_data = skString(text);
  m_pending = Pending::None;
}

void skTreeNode::readInt() const
{
  // A pending float is converted from the number itself rather than through its text.
  if (m_pending == Pending::Float)
    m_int = skFloatTextToInt(m_writtenFloat);
  else
    m_int = m_data.asInt(); // setIntData knows its int at once
  m_intKnown = true;
}

void skTreeNode::setLabel(const skString& label)
{
  m_label = label;
  if (m_parent) {
    // The parent's index is keyed by label, so it is dropped and rebuilt on the next lookup.
    m_parent->m_index.reset();
    m_parent->childrenChanged();
  }
}

skTreeNode::~skTreeNode() { delete m_children; }

unsigned skTreeNode::numChildren() const { return m_children ? m_children->entries() : 0; }

skTreeNode* skTreeNode::childAt(unsigned index) const
{
  return m_children ? (*m_children)[index] : nullptr;
}

void skTreeNode::addChild(skTreeNode* child)
{
  if (child == this || child == nullptr)
    return;
  if (m_children == nullptr)
    m_children = new skTreeNodeList;
  m_children->append(child);
  child->m_parent = this;
  childrenChanged();
  if (m_index)
    m_index->try_emplace(child->m_label, child); // an earlier child with the label stays first
}

skTreeNode* skTreeNode::findChild(const skString& label) const
{
  const unsigned count = numChildren();
  // From IndexedFrom children on, lookups go through the index, which is built lazily from every
  // child. try_emplace keeps the first child with each label, so both paths return the same node
  // when labels repeat.
  if (count >= IndexedFrom) {
    if (!m_index) {
      m_index = std::make_unique<LabelIndex>();
      for (unsigned i = 0; i < count; i++)
        m_index->try_emplace((*m_children)[i]->m_label, (*m_children)[i]);
    }
    const auto found = m_index->find(label);
    return found != m_index->end() ? found->second : nullptr;
  }
  for (unsigned i = 0; i < count; i++) {
    skTreeNode* child = (*m_children)[i];
    if (child->m_label == label)
      return child;
  }
  return nullptr;
}

skString skTreeNode::dataOfChild(const skString& label) const
{
  const skTreeNode* child = findChild(label);
  return child ? child->data() : skString();
}

void skTreeNode::copyItems(const skTreeNode& other)
{
  // The copy is made before the old children are deleted, so other may be a node inside this
  // subtree.
  skTreeNodeList* copy = other.m_children ? new skTreeNodeList(*other.m_children) : nullptr;
  m_index.reset();
  childrenChanged();
  delete m_children;
  m_children = copy;
  adoptChildren();
}

bool skTreeNode::equals(const skTreeNode& other) const
{
  // Compares only the labels and the shape, recursively; node data is not compared. Two nodes with
  // no child list are equal, while one with a list and one without are not.
  if (m_children == nullptr || other.m_children == nullptr)
    return m_children == other.m_children;
  if (m_children->entries() != other.m_children->entries())
    return false;
  for (unsigned i = 0; i < m_children->entries(); i++) {
    const skTreeNode& mine = *(*m_children)[i];
    const skTreeNode& theirs = *(*other.m_children)[i];
    if (mine.m_label != theirs.m_label || !mine.equals(theirs))
      return false;
  }
  return true;
}

skTreeNode* skTreeNode::read(const skString& fileName)
{
  bool opened = false;
  return read(fileName, opened);
}

skTreeNode* skTreeNode::read(const skString& fileName, bool& opened)
{
  skFileTextSource source;
  // A file that cannot be opened is still read, as an empty source.
  opened = source.open(fileName);
  skTreeNodeReader reader(source, fileName);
  return reader.read();
}

skTreeNode* skTreeNodeListIterator::next()
{
  // Gives the children in order, then nullptr once past the last.
  if (m_index >= m_node.numChildren())
    return nullptr;
  return m_node.childAt(m_index++);
}
