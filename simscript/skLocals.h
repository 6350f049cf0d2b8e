// A method's local variables as numbered slots: every plain name a method text uses gets a slot
// once, when the method is first run, so a running call finds its locals by number instead of by
// name, and a call takes its slots from a stack kept by the interpreter instead of the heap.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "simscript/skString.h"
#include "simscript/skValue.h"

class skMethodDefinitionNode;

// One local: its value, and whether the method has set it yet (an unset name is looked up further,
// among the fields of self and the globals).
struct skLocalSlot {
  skValue value;
  bool set = false;
};

struct skStringTableHash {
  size_t operator()(const skString& text) const { return static_cast<size_t>(text.tableHash()); }
};

// The slot of each name of one method; parameters take the first slots, in order of first mention.
class skLocalLayout {
 public:
  // Numbers the names of the tree's parameters and of its body, and stores the slot in each name
  // node, loop statement and in the layout.
  explicit skLocalLayout(skMethodDefinitionNode& tree);

  unsigned slotCount() const { return static_cast<unsigned>(m_Names.size()); }
  // -1 when the method never names it (only an indirect name can then reach it).
  int slotOf(const skString& name) const {
    const auto found = m_Slots.find(name);
    return found == m_Slots.end() ? -1 : static_cast<int>(found->second);
  }
  // Whether a call may set the slot: a parameter, a plain assignment target or a loop variable, or
  // any slot when the method assigns through an indirect name. Other names are never set locals.
  bool maySet(int slot) const { return m_AnyAssigned || writesOf(slot) != Unwritten; }
  // Whether only one `for` statement sets the slot: inside that loop's body it holds the loop's int.
  bool onlyCounter(int slot) const { return !m_AnyAssigned && writesOf(slot) == OneCounter; }

 private:
  class Numbering;
  enum Writes : uint8_t { Unwritten, OneCounter, Other };
  Writes writesOf(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_Assigned.size() ? m_Assigned[static_cast<size_t>(slot)]
                                                                       : Unwritten;
  }
  int add(const skString& name);
  void assigned(int slot, bool byCounter = false);

  std::vector<skString> m_Names;
  std::vector<Writes> m_Assigned;
  bool m_AnyAssigned = false;
  std::unordered_map<skString, unsigned, skStringTableHash> m_Slots;
};

// The slots of every running call, one contiguous run per call. Blocks never move, so a slot stays
// where it is while its call runs; calls end in the reverse order of their start.
class skLocalStack {
 public:
  skLocalSlot* push(unsigned count) {
    if (count <= static_cast<unsigned>(m_End - m_Next)) {
      skLocalSlot* slots = m_Next;
      m_Next += count;
      return slots;
    }
    return pushInNewBlock(count);
  }
  // Ends the last call's slots: their values are released and they read as unset again (a slot may
  // keep a number, which nothing reads before it is set again).
  void pop(skLocalSlot* slots, unsigned count) {
    release(slots, count);
    giveBack(slots, count);
  }
  // The same for a call of which only the slots at `release` can be set or hold a text or an object
  // (the others are temporaries that only ever hold numbers).
  void pop(skLocalSlot* slots, unsigned count, const std::vector<uint16_t>& release) {
    for (const uint16_t i : release) {
      slots[i].set = false;
      if (slots[i].value.holdsReference()) slots[i].value.clear();
    }
    giveBack(slots, count);
  }

 private:
  static void release(skLocalSlot* slots, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      slots[i].set = false;
      if (slots[i].value.holdsReference()) slots[i].value.clear();
    }
  }
  void giveBack(skLocalSlot* slots, unsigned count) {
    if (m_Current > 0 && count != 0 && slots == m_Blocks[m_Current].slots.get()) {
      backToPreviousBlock();
    } else {
      m_Next = slots != nullptr ? slots : m_Next;
    }
  }
  struct Block {
    std::unique_ptr<skLocalSlot[]> slots;
    unsigned size;
    skLocalSlot* next;  // where the block's free slots began when the next block was entered
  };
  static constexpr unsigned BlockSize = 1024;
  skLocalSlot* pushInNewBlock(unsigned count);
  void backToPreviousBlock();

  std::vector<Block> m_Blocks;
  unsigned m_Current = 0;
  skLocalSlot* m_Next = nullptr;
  skLocalSlot* m_End = nullptr;
};
