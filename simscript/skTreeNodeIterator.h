// Enumerates the children of a tree-node object, all of them or those with one label.
#pragma once

#include "simscript/skExecutable.h"
#include "simscript/skTreeNodeWatch.h"
#include "simscript/skValue.h"

class skTreeNode;
class skTreeNodeObject;

class skTreeNodeIterator : public skExecutable, public skExecutableIterator, public skTreeNodeWatcher {
 public:
  skTreeNodeIterator(skTreeNodeObject* object, const skString& location);
  skTreeNodeIterator(skTreeNodeObject* object, const skString& location, const skString& qualifier);
  ~skTreeNodeIterator() override;
  skTreeNodeIterator(const skTreeNodeIterator&) = delete;
  skTreeNodeIterator& operator=(const skTreeNodeIterator&) = delete;

  bool next(skValue& value) final;
  void reset() { m_Index = 0; }
  // Starts over as a new iterator over object would, for an object of the plain classes (whose
  // iterators this class makes, with objects of the plain class), when this one was made for such an
  // object too: the interpreter keeps the iterators of ended loops for the next ones.
  void restart(skTreeNodeObject* object, const skString& qualifier);
  bool callMethod(const skString& name, const skArgumentList& arguments, skValue& result,
                  skCallContext& context) override;

 private:
  const skTreeNode* watchedNode() const override { return m_Node; }
  void forgetNode() override { m_Node = nullptr; }
  void deliver(skTreeNode* child, skValue& value);

  skString m_Qualifier;
  skTreeNode* m_Node;
  unsigned m_Index = 0;
  skString m_Location;
  // A private object of the enumerated object's kind that makes the delivered objects; the
  // enumerated object itself may be a temporary that is gone before the iterator.
  skTreeNodeObject* m_Maker;
  // The object delivered last, held so that it can be pointed at the next child when the value it
  // went into is the only other holder: nothing can then tell it from a new object.
  skValue m_Delivered;
};
