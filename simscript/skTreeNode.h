#pragma once

#include <atomic>
#include <memory>
#include <unordered_map>

#include "simscript/skNumber.h"
#include "simscript/skPointerList.h"
#include "simscript/skString.h"

class skTreeNode;
class skTextSink;

// The children of a node; deleting the list deletes them. Copies are deep.
class skTreeNodeList : public skOwningList<skTreeNode> {
public:
  skTreeNodeList() = default;
  skTreeNodeList(const skTreeNodeList& other);
  skTreeNodeList& operator=(const skTreeNodeList& other);
};

// One node of a text tree: an optional label, an optional text (data) and optional children.
// A node owns its children.
class skTreeNode {
public:
  skTreeNode() = default;
  explicit skTreeNode(const skString& label);
  skTreeNode(const skTreeNode& other);
  skTreeNode& operator=(const skTreeNode&) = delete;
  virtual ~skTreeNode();

  const skString& label() const { return m_label; }
  void setLabel(const skString& label);
  const skString& data() const {
    if (m_pending != Pending::None) writeText();
    return m_data;
  }
  void setData(const skString& data) {
    m_data = data;
    m_floatKnown = false;
    m_intKnown = false;
    m_pending = Pending::None;
  }
  // The data becomes the "%d" text of the int or the "%f" text of the float. The text is written
  // when first asked for; the numbers it reads as are known at once.
  void setIntData(int value) {
    m_writtenInt = value;
    m_float = static_cast<float>(value); // the decimal text reads back as the int rounded to a float
    m_floatKnown = true;
    m_int = value;
    m_intKnown = true;
    m_pending = Pending::Int;
  }
  void setFloatData(float value) {
    m_writtenFloat = value;
    // A whole number up to 2^24 is written with zero decimals and reads back as itself.
    const bool whole = value >= -16777216.0f && value <= 16777216.0f &&
                       static_cast<float>(static_cast<int>(value)) == value;
    m_float = whole ? value : skFloatReadBack(value);
    m_floatKnown = true;
    m_intKnown = false;
    m_pending = Pending::Float;
  }

  bool dataAsBool() const { return m_pending == Pending::None && m_data == "true"; }
  // Both kept once read: scripts read numeric fields far more often than they write them.
  int dataAsInt() const {
    if (!m_intKnown) readInt();
    return m_int;
  }
  float dataAsFloat() const {
    if (!m_floatKnown) {
      m_float = m_data.asFloat();
      m_floatKnown = true;
    }
    return m_float;
  }

  unsigned numChildren() const;
  skTreeNode* childAt(unsigned index) const; // null without children; out of range throws
  void addChild(skTreeNode* child);          // the node takes ownership; adding itself does nothing
  skTreeNode* findChild(const skString& label) const;
  // Unique in the process to this node with its current children and their labels: it changes
  // whenever a child is added, relabelled or the children are replaced.
  unsigned long long childrenStamp() const { return m_childrenStamp; }
  skString dataOfChild(const skString& label) const;
  // Replaces the children by deep copies of the other's; the other may be this node or one of its
  // descendants.
  void copyItems(const skTreeNode& other);
  // Same shape and child labels, recursively; the nodes' own labels and all data are not compared.
  bool equals(const skTreeNode& other) const;

  // Reads a text-tree file and returns its root, owned by the caller; throws
  // skTreeNodeReaderException on a syntax error. A file that cannot be opened reads as an empty
  // root; the second form tells the caller whether the file was opened.
  static skTreeNode* read(const skString& fileName);
  static skTreeNode* read(const skString& fileName, bool& opened);

  // Writes the node in the text-tree format at the given depth (tabs when indent is on).
  void write(skTextSink& out, unsigned depth, bool indent) const;
  // False when the file could not be created or written.
  bool writeToFile(const skString& fileName) const;

private:
  friend class skTreeNodeListIterator;

  struct LabelHash {
    size_t operator()(const skString& label) const { return label.tableHash(); }
  };
  // Label to first child with that label. Built on the first lookup among many children, extended
  // by addChild, and dropped when the children are replaced or one of them is relabelled.
  using LabelIndex = std::unordered_map<skString, skTreeNode*, LabelHash>;
  static constexpr unsigned IndexedFrom = 8;

  void adoptChildren();
  void childrenChanged() { m_childrenStamp = ++s_stamps; }

  void writeText() const;
  void readInt() const;

  // A number written whose text is not made yet.
  enum class Pending : unsigned char { None, Int, Float };

  skString m_label;
  mutable skString m_data;
  mutable float m_float = 0;
  union {
    int m_writtenInt = 0;
    float m_writtenFloat;
  };
  mutable bool m_floatKnown = false;
  mutable Pending m_pending = Pending::None;
  mutable bool m_intKnown = false;
  mutable int m_int = 0;  // the data read as an int, while m_intKnown
  skTreeNodeList* m_children = nullptr;
  skTreeNode* m_parent = nullptr;
  mutable std::unique_ptr<LabelIndex> m_index;
  // Trees may be built on more than one thread.
  static inline std::atomic<unsigned long long> s_stamps{0};
  unsigned long long m_childrenStamp = ++s_stamps;
};

// Walks the children of one node; next gives null after the last.
class skTreeNodeListIterator {
public:
  explicit skTreeNodeListIterator(const skTreeNode& node) : m_node(node) {}
  skTreeNode* next();
  void reset() { m_index = 0; }

private:
  const skTreeNode& m_node;
  unsigned m_index = 0;
};
