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
    if (m_Depth == m_Capacity) return nullptr;
    if (!m_Records) m_Records.reset(new unsigned char[m_Capacity * sizeof(Record)]);
    return m_Records.get() + m_Depth * sizeof(Record);
  }
  // Counts the record made in room().
  void pushed() { ++m_Depth; }
  // The latest record (null: none).
  template <class Record>
  Record* top() const {
    return m_Depth == 0 ? nullptr : reinterpret_cast<Record*>(m_Records.get()) + (m_Depth - 1);
  }
  // Forgets the latest record (its owner has destroyed it).
  void pop() { --m_Depth; }

 private:
  size_t m_Capacity;
  std::unique_ptr<unsigned char[]> m_Records;
  size_t m_Depth = 0;
};
