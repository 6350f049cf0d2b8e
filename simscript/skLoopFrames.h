// Room for the records of script calls that run inside their caller's dispatch loop
// (skRunCompiled.cpp). The records sit in one array indexed by depth: the stack budget bounds how
// many such calls can run at once, so the array is made once, at that size, and never moves; its
// pages are touched only as deep as calls have gone.
#pragma once

#include <cstddef>
#include <memory>

class skLoopFrames {
 public:
  // What one call run inside the loop is charged against the native stack budget: about what a
  // nested call took on the native stack before, so the nesting limit stays where it was.
  static constexpr unsigned long BytesPerCall = 464;

  // Room for as many calls as a budget of native stack bytes can be charged with, and one more: the
  // call that passes the budget is made before the check stops it.
  explicit skLoopFrames(unsigned long budget) : m_Capacity(budget / BytesPerCall + 2) {}

  size_t depth() const { return m_Depth; }
  unsigned long chargedBytes() const { return m_Depth * BytesPerCall; }

  // Room for the next record, all records being of type Record (null: the array is full, which the
  // budget keeps from happening).
  template <class Record>
  void* room() {
    if (m_Next != m_End) return m_Next;
    if (m_Records) return nullptr;
    m_Records.reset(new unsigned char[m_Capacity * sizeof(Record)]);
    m_Next = m_Records.get();
    m_End = m_Next + m_Capacity * sizeof(Record);
    return m_Next;
  }
  // Counts the record made in room().
  template <class Record>
  void pushed() {
    m_Next += sizeof(Record);
    ++m_Depth;
  }
  // The latest record (there must be one).
  template <class Record>
  Record* top() const {
    return reinterpret_cast<Record*>(m_Next - sizeof(Record));
  }
  // Forgets the latest record (its owner has destroyed it).
  template <class Record>
  void pop() {
    m_Next -= sizeof(Record);
    --m_Depth;
  }

 private:
  size_t m_Capacity;
  std::unique_ptr<unsigned char[]> m_Records;
  unsigned char* m_Next = nullptr;
  unsigned char* m_End = nullptr;
  size_t m_Depth = 0;
};
