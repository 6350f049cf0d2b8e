// Every object and iterator made over one tree shares one watch list, so that nodes deleted by a
// field assignment, or with the tree's owner, are forgotten by whatever still points at them.
#pragma once

#include <unordered_set>
#include <vector>

class skTreeNode;

class skTreeNodeWatcher {
 public:
  virtual const skTreeNode* watchedNode() const = 0;
  virtual void forgetNode() = 0;

 protected:
  ~skTreeNodeWatcher() = default;
};

class skTreeNodeWatch {
 public:
  static skTreeNodeWatch* create() { return new skTreeNodeWatch; }
  void retain() { ++m_References; }
  void release() {
    if (--m_References == 0) delete this;
  }

  void add(skTreeNodeWatcher* watcher) { m_Watchers.push_back(watcher); }
  void remove(skTreeNodeWatcher* watcher);
  // Every watcher of a node below `node` (not `node` itself) forgets it.
  void forgetDescendants(const skTreeNode* node);
  // Every watcher forgets its node: the whole tree is gone.
  void forgetAll();

 private:
  skTreeNodeWatch() = default;
  ~skTreeNodeWatch() = default;

  int m_References = 1;
  std::vector<skTreeNodeWatcher*> m_Watchers;
};
