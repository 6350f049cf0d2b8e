/*
 * Tells watchers to drop nodes that are about to be deleted, either the nodes below one node or
 * every node of the tree.
 */
#include "simscript/skTreeNodeWatch.h"

#include "simscript/skTreeNode.h"

void skTreeNodeWatch::remove(skTreeNodeWatcher* watcher) {
  // Scans from the end and moves the last watcher into the gap, so the order of watchers is not
  // kept.
  for (size_t i = m_Watchers.size(); i-- > 0;) {
    if (m_Watchers[i] == watcher) {
      m_Watchers[i] = m_Watchers.back();
      m_Watchers.pop_back();
      return;
    }
  }
}

static void collectDescendants(const skTreeNode* node, std::unordered_set<const skTreeNode*>& nodes) {
  // Uses an explicit stack instead of recursion, so a deep tree needs no deep call chain; node
  // itself is never inserted.
  std::vector<const skTreeNode*> pending{node};
  while (!pending.empty()) {
    const skTreeNode* current = pending.back();
    pending.pop_back();
    for (unsigned i = 0; i < current->numChildren(); ++i) {
      const skTreeNode* child = current->childAt(i);
      nodes.insert(child);
      pending.push_back(child);
    }
  }
}

void skTreeNodeWatch::forgetDescendants(const skTreeNode* node) {
  if (m_Watchers.empty() || node->numChildren() == 0) return;
  std::unordered_set<const skTreeNode*> doomed;
  collectDescendants(node, doomed);
  for (skTreeNodeWatcher* watcher : m_Watchers)
    if (doomed.count(watcher->watchedNode()) != 0) watcher->forgetNode();
}

void skTreeNodeWatch::forgetAll() {
  for (skTreeNodeWatcher* watcher : m_Watchers) watcher->forgetNode();
}
