// A text-tree node seen as a script object: labelled children are fields, children holding a
// parameter list and a braced body are methods (parsed on first call and cached).
#pragma once

#include <vector>

#include "simscript/skExecutable.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeWatch.h"
#include "simscript/skValue.h"

class skMethodCache;
class skMethodDefinitionNode;

class skTreeNodeObject : public skExecutable, public skTreeNodeWatcher {
 public:
  skTreeNodeObject(const skString& location, skTreeNode* node, bool owns);
  ~skTreeNodeObject() override;
  skTreeNodeObject(const skTreeNodeObject&) = delete;
  skTreeNodeObject& operator=(const skTreeNodeObject&) = delete;

  skTreeNode* getNode() const { return m_Node; }
  const skString& getLocation() const;
  void setAddIfMissing(bool add) { m_AddIfMissing = add; }
  bool addIfMissing() const { return m_AddIfMissing; }
  void setNode(const skString& location, skTreeNode* node, bool owns);

  int objectKind() const override { return 1; }
  int asInt() const override;
  bool asBool() const override;
  char asChar() const override;
  skString asString() const override;
  float asFloat() const override;
  bool setField(const skString& name, const skString& attribute, const skValue& value) override;
  unsigned long long fieldsStamp() const override { return plainFieldsStamp(); }
  // What this class's fieldsStamp gives, for callers that know the object is of this class.
  unsigned long long plainFieldsStamp() const {
    return m_Node != nullptr && !m_AddIfMissing ? m_Node->childrenStamp() : 0;
  }
  bool setElement(const skValue& index, const skString& attribute, const skValue& value) override;
  bool getField(const skString& name, const skString& attribute, skValue& value) override;
  bool getElement(const skValue& index, const skString& attribute, skValue& value) override;
  bool callMethod(const skString& name, const skArgumentList& arguments, skValue& result,
                  skCallContext& context) override;
  bool equals(const skExecutableInterface* other) const override;
  skExecutableIterator* makeIterator() override;
  skExecutableIterator* makeLabelIterator(const skString& qualifier) override;
  skString getSourceText(const skString& location) override;
  void listFields(skValueTable& table) override;
  // This object, unless its class is a derived one: a class that answers some fields or methods
  // itself must not be bypassed, and one that adds nothing may override this to return itself.
  skTreeNodeObject* treeObject() override;

  // For callers that found the child which getField or setField of name would use (the interpreter
  // keeps it while the node's children stay the same): what getField gives for it, and setField.
  void readField(skTreeNode* child, const skString& name, skValue& value) { fieldObject(child, name, -1, value); }
  void writeField(skTreeNode* child, const skValue& value) {
    if (value.type() == skValue::T_Float)
      child->setFloatData(value.asFloat());
    else if (value.type() == skValue::T_Int)
      child->setIntData(value.asInt());
    else if (value.type() == skValue::T_String)
      child->setData(value.heldText());
    else
      assign(child, value);
  }

  // The parsed method that callMethod would run for a call of name (other than "enumerate"), null
  // when it has none parsed.
  skMethodDefinitionNode* parsedMethod(const skString& name) {
    if (m_Node == nullptr || m_MethodCache == nullptr) return nullptr;
    if (m_LastMethod != nullptr && name.sharesText(m_LastMethodName)) return m_LastMethod;
    return cachedMethod(name);
  }
  // A number unique in the process, renewed whenever a method is parsed or dropped and when the node
  // changes or is forgotten while methods are parsed: while it stays the same, parsedMethod gives
  // what it gave before for any name it found a method for, so a caller may keep that.
  unsigned long long methodsStamp() const { return m_MethodsStamp; }

  // Objects for children and enumerated nodes are made here, so derived classes make their own kind.
  virtual skTreeNodeObject* makeTreeNodeObject(const skString& location, skTreeNode* node, bool owns);

  // An object over a node of this tree, watching the tree with this object.
  skTreeNodeObject* makeChildObject(const skString& location, skTreeNode* node);
  skTreeNodeWatch* watch();

 private:
  const skTreeNode* watchedNode() const override { return m_Node; }
  void forgetNode() override {
    m_Node = nullptr;
    if (m_MethodCache != nullptr) methodsChanged();
  }
  friend class skTreeNodeIterator;  // its private maker object moves to the watch of another tree
  void joinWatch(skTreeNodeWatch* watch);
  void leaveWatch();
  void releaseNode();
  skTreeNode* childNamed(const skString& name);
  skTreeNode* childAtIndex(const skValue& index, int& position);
  void assign(skTreeNode* child, const skValue& value);
  skString methodLocation(const skString& name) const;
  // A child's location is this object's location followed by ":" name or "[" index "]"; it is
  // joined only when asked for, since most field reads never need it.
  skTreeNodeObject* makeFieldObject(skTreeNode* node, const skString& name, int index);
  // The object for a field or element read: one made before for the same child and name or index
  // when it still shows that child, else a new one.
  void fieldObject(skTreeNode* node, const skString& name, int index, skValue& value);

  // Objects handed out for the latest field and element reads, so that a loop reading the same
  // fields makes no object per read. A few suffice; a miss replaces the oldest.
  struct FieldObject {
    skString name;
    int index;
    skValue value;
    skTreeNodeObject* object;
  };
  static constexpr unsigned FieldObjectsKept = 8;
  std::vector<FieldObject> m_FieldObjects;
  unsigned m_NextFieldObject = 0;

  mutable skString m_Location;
  mutable skString m_PendingName;
  mutable int m_PendingIndex = -1;
  skTreeNode* m_Node = nullptr;
  bool m_Owns = false;
  skMethodCache* m_MethodCache = nullptr;
  // The method found by the latest call and the name it was called by: a call site calls by the
  // same name text each time, so it finds its method without a lookup.
  skString m_LastMethodName;
  skMethodDefinitionNode* m_LastMethod = nullptr;
  skMethodDefinitionNode* cachedMethod(const skString& name);
  void forgetLastMethod();
  void methodsChanged() { m_MethodsStamp = ++s_MethodsStamps; }
  unsigned long long m_MethodsStamp = ++s_MethodsStamps;
  static inline unsigned long long s_MethodsStamps = 0;
  bool m_AddIfMissing = false;
  // Whether the object is of this class or skScriptFileObject (-1: not known yet).
  signed char m_PlainClass = -1;
  skTreeNodeWatch* m_Watch = nullptr;
};
