/*
 * Enumerates the children of a tree-node object's node, optionally only those whose label equals a
 * qualifier, handing each out as an object made by a private maker. The iterator joins the maker's
 * watch, so deleting the tree calls forgetNode, which nulls m_Node and makes next return false.
 * restart reuses an iterator for another object and moves it to that object's watch when it
 * differs.
 */
#include "simscript/skTreeNodeIterator.h"

#include "simscript/skCallContext.h"
#include "simscript/skInterpreter.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeObject.h"

skTreeNodeIterator::skTreeNodeIterator(skTreeNodeObject* object, const skString& location)
    : skTreeNodeIterator(object, location, skString()) {}

skTreeNodeIterator::skTreeNodeIterator(skTreeNodeObject* object, const skString& location,
                                       const skString& qualifier)
    : m_Qualifier(qualifier), m_Node(object->getNode()), m_Location(location),
      m_Maker(object->makeChildObject(location, object->getNode())) {
  // Registering here lets the watch clear m_Node when the watched tree is deleted.
  m_Maker->watch()->add(this);
}

skTreeNodeIterator::~skTreeNodeIterator() {
  m_Delivered.clear();
  // The maker still holds the watch here, so the iterator leaves it before the maker goes.
  m_Maker->watch()->remove(this);
  delete m_Maker;
}

// The object delivered last is shown again (deliver) only within the tree that the new maker watches.
void skTreeNodeIterator::restart(skTreeNodeObject* object, const skString& qualifier) {
  m_Qualifier = qualifier;
  m_Node = object->getNode();
  m_Index = 0;
  m_Location = object->getLocation();
  skTreeNodeWatch* watch = object->watch();
  if (m_Maker->watch() != watch) {
    // The last delivered object watches the old tree, so it is dropped rather than pointed at a
    // node of the new one.
    m_Delivered.clear();
    m_Maker->watch()->remove(this);
    m_Maker->joinWatch(watch);
    watch->add(this);
  }
  m_Maker->setNode(m_Location, m_Node, false);
  m_Maker->setAddIfMissing(object->addIfMissing());
}

bool skTreeNodeIterator::next(skValue& value) {
  if (m_Node == nullptr) return false;
  const unsigned count = m_Node->numChildren();
  for (; m_Index < count; ++m_Index) {
    skTreeNode* child = m_Node->childAt(m_Index);
    if (m_Qualifier.length() == 0 || child->label() == m_Qualifier) {
      // Advancing past the match lets the next call resume after it: for labels a, b, a and
      // qualifier "a", the calls deliver indexes 0 and 2, then return false.
      ++m_Index;
      deliver(child, value);
      return true;
    }
  }
  return false;
}

void skTreeNodeIterator::deliver(skTreeNode* child, skValue& value) {
  auto* object = static_cast<skTreeNodeObject*>(m_Delivered.obj());
  // The object is reused only when the value is its only other holder and it is of a plain class,
  // whose fields and methods come from the node alone.
  if (m_Delivered.onlyHolderBesides(value) && object->treeObject() == object) {
    object->setNode(m_Location, child, false);
    object->setAddIfMissing(m_Maker->addIfMissing());
    return;
  }
  value.assignObject(m_Maker->makeChildObject(m_Location, child), true);
  m_Delivered = value;
}

bool skTreeNodeIterator::callMethod(const skString& name, const skArgumentList& arguments,
                                    skValue& result, skCallContext& context) {
  if (name == "next") {
    // Once the children run out, the script gets the interpreter's null object.
    if (!next(result)) result.assignObject(context.getInterpreter()->nullObject(), false);
    return true;
  }
  if (name == "reset") {
    reset();
    return true;
  }
  return skExecutable::callMethod(name, arguments, result, context);
}
