#include "simscript/skTreeNodeObject.h"

#include <typeinfo>

#include "simscript/skCallContext.h"
#include "simscript/skInterpreter.h"
#include "simscript/skMethodCache.h"
#include "simscript/skNumber.h"
#include "simscript/skScriptFileObject.h"
#include "simscript/skStringTokenizer.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeIterator.h"
#include "simscript/skValueTable.h"

skTreeNodeObject::skTreeNodeObject(const skString& location, skTreeNode* node, bool owns)
    : m_Location(location), m_Node(node), m_Owns(owns) {}

skTreeNodeObject::~skTreeNodeObject() {
  m_FieldObjects.clear();
  releaseNode();
  leaveWatch();
}

skTreeNodeWatch* skTreeNodeObject::watch() {
  if (m_Watch == nullptr) m_Watch = skTreeNodeWatch::create();
  return m_Watch;
}

const skString& skTreeNodeObject::getLocation() const {
  if (m_PendingName.length() > 0) {
    m_Location = skString::concat(m_Location, ":", m_PendingName);
    m_PendingName = skString();
  } else if (m_PendingIndex >= 0) {
    m_Location = skString::concat(m_Location, "[", skString::fromInt(m_PendingIndex), "]");
    m_PendingIndex = -1;
  }
  return m_Location;
}

void skTreeNodeObject::joinWatch(skTreeNodeWatch* watch) {
  leaveWatch();
  m_Watch = watch;
  m_Watch->retain();
  m_Watch->add(this);
}

void skTreeNodeObject::leaveWatch() {
  if (m_Watch == nullptr) return;
  m_Watch->remove(this);
  m_Watch->release();
  m_Watch = nullptr;
}

// An owned tree goes with its owner, and every object still pointing into it forgets its node.
void skTreeNodeObject::releaseNode() {
  if (m_Owns && m_Node != nullptr) {
    skTreeNode* node = m_Node;
    if (m_Watch != nullptr) m_Watch->forgetAll();
    delete node;
  }
  m_Node = nullptr;
  forgetLastMethod();
  if (m_MethodCache == nullptr) return;
  delete m_MethodCache;
  m_MethodCache = nullptr;
  methodsChanged();
}

void skTreeNodeObject::forgetLastMethod() {
  if (m_LastMethod == nullptr) return;
  m_LastMethodName = skString();
  m_LastMethod = nullptr;
}

skMethodDefinitionNode* skTreeNodeObject::cachedMethod(const skString& name) {
  if (m_LastMethod != nullptr && name.sharesText(m_LastMethodName)) return m_LastMethod;
  skMethodDefinitionNode* tree = m_MethodCache->value(name);
  if (tree != nullptr) {
    m_LastMethodName = name;
    m_LastMethod = tree;
  }
  return tree;
}

// An iterator shows each child through one object: what it holds is let go only when it holds any.
// The kept field objects stay while the location does, as their own locations follow from it: they
// show children of the old node, which no read of the new node matches, and may be pointed at its
// children (fieldObject).
void skTreeNodeObject::setNode(const skString& location, skTreeNode* node, bool owns) {
  if (!m_Location.sharesText(location) || m_PendingName.length() > 0 || m_PendingIndex >= 0) {
    if (!m_FieldObjects.empty()) m_FieldObjects.clear();
    m_NextFieldObject = 0;
    if (!m_Location.sharesText(location)) m_Location = location;
    if (m_PendingName.length() > 0) m_PendingName = skString();
    m_PendingIndex = -1;
  }
  releaseNode();
  m_Node = node;
  m_Owns = owns;
}

skTreeNodeObject* skTreeNodeObject::makeTreeNodeObject(const skString& location, skTreeNode* node,
                                                       bool owns) {
  auto* object = new skTreeNodeObject(location, node, owns);
  object->m_AddIfMissing = m_AddIfMissing;
  return object;
}

skTreeNodeObject* skTreeNodeObject::makeChildObject(const skString& location, skTreeNode* node) {
  skTreeNodeObject* object = makeTreeNodeObject(location, node, false);
  object->joinWatch(watch());
  return object;
}

skTreeNodeObject* skTreeNodeObject::makeFieldObject(skTreeNode* node, const skString& name, int index) {
  skTreeNodeObject* object = makeChildObject(getLocation(), node);
  object->m_PendingName = name;
  object->m_PendingIndex = index;
  return object;
}

// A kept object is handed out again only while it looks exactly as a new one would: it still shows
// the child (an object over a deleted node has forgotten it), was made for the same name or index,
// has the same add-if-missing setting, and has parsed no methods of its own (a new object would parse
// the child's current text). Else a kept object made for the same name or index that nothing but
// this list holds is pointed at the child: nothing can tell it from a new one.
void skTreeNodeObject::fieldObject(skTreeNode* node, const skString& name, int index, skValue& value) {
  FieldObject* spare = nullptr;
  for (FieldObject& kept : m_FieldObjects) {
    skTreeNodeObject* object = kept.object;
    if (kept.index != index || kept.name != name) continue;
    if (object->m_Node == node && object->m_AddIfMissing == m_AddIfMissing && object->m_MethodCache == nullptr) {
      // value may hold the last reference to this object: the kept one is copied out first.
      const skValue found = kept.value;
      value = found;
      return;
    }
    if (spare == nullptr && kept.value.soleHolder() && object->m_Watch == m_Watch && object->treeObject() == object)
      spare = &kept;
  }
  if (spare != nullptr) {
    skTreeNodeObject* object = spare->object;
    object->releaseNode();
    object->m_Node = node;
    object->m_AddIfMissing = m_AddIfMissing;
    const skValue found = spare->value;
    value = found;
    return;
  }
  skTreeNodeObject* object = makeFieldObject(node, name, index);
  skValue made;
  made.assignObject(object, true);
  FieldObject entry{name, index, made, object};
  if (m_FieldObjects.size() < FieldObjectsKept) {
    m_FieldObjects.push_back(entry);
  } else {
    m_FieldObjects[m_NextFieldObject] = entry;
    m_NextFieldObject = (m_NextFieldObject + 1) % FieldObjectsKept;
  }
  value = made;
}

int skTreeNodeObject::asInt() const { return m_Node != nullptr ? m_Node->dataAsInt() : 0; }
bool skTreeNodeObject::asBool() const { return m_Node != nullptr && m_Node->dataAsBool(); }
char skTreeNodeObject::asChar() const { return m_Node != nullptr ? m_Node->data().at(0) : 0; }
skString skTreeNodeObject::asString() const { return m_Node != nullptr ? m_Node->data() : skString(); }
float skTreeNodeObject::asFloat() const { return m_Node != nullptr ? m_Node->dataAsFloat() : 0.0f; }

skTreeNode* skTreeNodeObject::childNamed(const skString& name) {
  if (m_Node == nullptr) return nullptr;
  skTreeNode* child = m_Node->findChild(name);
  if (child == nullptr && m_AddIfMissing) {
    child = new skTreeNode(name);
    m_Node->addChild(child);
  }
  return child;
}

// A negative index names no child.
skTreeNode* skTreeNodeObject::childAtIndex(const skValue& index, int& position) {
  position = index.asInt();
  if (m_Node == nullptr || position < 0) return nullptr;
  const unsigned count = m_Node->numChildren();
  if (static_cast<unsigned>(position) < count) return m_Node->childAt(static_cast<unsigned>(position));
  if (!m_AddIfMissing) return nullptr;
  skTreeNode* child = nullptr;
  for (unsigned i = count; i <= static_cast<unsigned>(position); ++i) {
    child = new skTreeNode();
    m_Node->addChild(child);
  }
  return child;
}

// A tree-node object gives the child copies of its children; any other value becomes the data.
void skTreeNodeObject::assign(skTreeNode* child, const skValue& value) {
  skExecutableInterface* object = value.obj();
  if (value.type() == skValue::T_Object && object != nullptr && object->objectKind() == 1) {
    if (const auto* source = dynamic_cast<const skTreeNodeObject*>(object)) {
      const skTreeNode* sourceNode = source->m_Node;
      if (m_Watch != nullptr) m_Watch->forgetDescendants(child);
      if (sourceNode != nullptr) {
        child->copyItems(*sourceNode);
      } else {
        const skTreeNode empty{};
        child->copyItems(empty);
      }
      return;
    }
  }
  if (value.type() == skValue::T_Float) {
    child->setFloatData(value.asFloat());
    return;
  }
  if (value.type() == skValue::T_Int) {
    child->setIntData(value.asInt());
    return;
  }
  child->setData(value.asString());
}

bool skTreeNodeObject::setField(const skString& name, const skString&, const skValue& value) {
  skTreeNode* child = childNamed(name);
  if (child == nullptr) return skExecutable::setField(name, skString(), value);
  assign(child, value);
  return true;
}

// Only the node's children decide a refusal, unless missing fields are added.
bool skTreeNodeObject::setElement(const skValue& index, const skString&, const skValue& value) {
  int position = 0;
  skTreeNode* child = childAtIndex(index, position);
  if (child == nullptr) return skExecutable::setElement(index, skString(), value);
  assign(child, value);
  return true;
}

bool skTreeNodeObject::getField(const skString& name, const skString& attribute, skValue& value) {
  if (name.length() == 11 && name == "numChildren") {
    value = static_cast<int>(m_Node != nullptr ? m_Node->numChildren() : 0);
    return true;
  }
  if (name.length() == 5 && name == "label") {
    value = m_Node != nullptr ? m_Node->label() : skString();
    return true;
  }
  skTreeNode* child = childNamed(name);
  if (child == nullptr) return skExecutable::getField(name, attribute, value);
  fieldObject(child, name, -1, value);
  return true;
}

bool skTreeNodeObject::getElement(const skValue& index, const skString& attribute, skValue& value) {
  int position = 0;
  skTreeNode* child = childAtIndex(index, position);
  if (child == nullptr) return skExecutable::getElement(index, attribute, value);
  fieldObject(child, skString(), position, value);
  return true;
}

skString skTreeNodeObject::methodLocation(const skString& name) const {
  return skString::concat(getLocation(), ":", name);
}

bool skTreeNodeObject::callMethod(const skString& name, const skArgumentList& arguments,
                                  skValue& result, skCallContext& context) {
  if (arguments.entries() < 2 && name.length() == 9 && name == "enumerate") {
    skTreeNodeIterator* iterator =
        arguments.entries() == 0 ? new skTreeNodeIterator(this, getLocation())
                                 : new skTreeNodeIterator(this, getLocation(), arguments[0].asString());
    result.assignObject(iterator, true);
    return true;
  }
  if (m_Node == nullptr) return skExecutable::callMethod(name, arguments, result, context);
  skInterpreter* interpreter = context.getInterpreter();
  if (m_MethodCache != nullptr) {
    if (skMethodDefinitionNode* tree = cachedMethod(name)) {
      interpreter->runParseTree(tree->location, this, tree, arguments, result, context);
      return true;
    }
  }
  const skTreeNode* child = m_Node->findChild(name);
  if (child == nullptr) return skExecutable::callMethod(name, arguments, result, context);
  const skString& text = child->data();
  const int open = text.find('(');
  const int close = text.find(')');
  const int brace = text.find('{');
  if (open < 0 || close <= open || brace <= close)
    return skExecutable::callMethod(name, arguments, result, context);

  skStringList params;
  // Names are separated by commas and any white space, line breaks included.
  skStringTokenizer names(text.substring(static_cast<unsigned>(open) + 1,
                                         static_cast<unsigned>(close - open - 1)),
                          ", \t\r\n\f\v");
  while (names.hasMoreTokens()) params.append(names.nextToken());
  const skString body = text.substring(static_cast<unsigned>(brace) + 1).stripLeadingBlankLines();
  const skString location = methodLocation(name);

  // The tree is cached before it runs, so that a method calling itself is parsed only once; a run
  // that fails takes it out again.
  skMethodDefinitionNode* tree = interpreter->compileMethod(location, params, body, context);
  if (tree == nullptr) return true;
  tree->location = location;
  if (m_MethodCache == nullptr) m_MethodCache = new skMethodCache;
  m_MethodCache->insertEntry(name, tree);
  methodsChanged();
  try {
    interpreter->runParseTree(location, this, tree, arguments, result, context);
  } catch (...) {
    if (m_MethodCache != nullptr && m_MethodCache->value(name) == tree) {
      if (m_LastMethod == tree) forgetLastMethod();
      m_MethodCache->del(name);
      methodsChanged();
    }
    throw;
  }
  return true;
}

skTreeNodeObject* skTreeNodeObject::treeObject() {
  if (m_PlainClass < 0)
    m_PlainClass = typeid(*this) == typeid(skTreeNodeObject) || typeid(*this) == typeid(skScriptFileObject) ? 1 : 0;
  return m_PlainClass == 1 ? this : nullptr;
}

bool skTreeNodeObject::equals(const skExecutableInterface* other) const {
  if (other != nullptr && other->objectKind() == objectKind() && m_Node != nullptr) {
    const auto* treeObject = dynamic_cast<const skTreeNodeObject*>(other);
    if (treeObject != nullptr) return treeObject->m_Node != nullptr && m_Node->equals(*treeObject->m_Node);
  }
  return other != nullptr && asString() == other->asString();
}

skExecutableIterator* skTreeNodeObject::makeIterator() { return new skTreeNodeIterator(this, getLocation()); }

skExecutableIterator* skTreeNodeObject::makeLabelIterator(const skString& qualifier) {
  return new skTreeNodeIterator(this, getLocation(), qualifier);
}

skString skTreeNodeObject::getSourceText(const skString& location) {
  if (m_Node == nullptr) return skString();
  const int colon = location.findLast(':');
  const skString name = colon < 0 ? location : location.substring(static_cast<unsigned>(colon) + 1);
  const skTreeNode* child = m_Node->findChild(name);
  if (child == nullptr) return skString();
  const skString& text = child->data();
  const int first = text.find('{');
  const int last = text.findLast('}');
  if (first < 0 || last <= first) return skString();
  return text.substring(static_cast<unsigned>(first) + 1, static_cast<unsigned>(last - first - 1))
      .stripLeadingBlankLines();
}

void skTreeNodeObject::listFields(skValueTable& table) {
  if (m_Node == nullptr) return;
  for (unsigned i = 0; i < m_Node->numChildren(); ++i) {
    skTreeNode* child = m_Node->childAt(i);
    table.insertEntry(child->label(), new skValue(makeChildObject(child->label(), child), true));
  }
}
