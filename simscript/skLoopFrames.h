// Room for the records of script calls that run inside their caller's dispatch loop
// (skRunCompiled.cpp). Records of one size sit in blocks that never move and are reused call after
// call, so such a call allocates nothing once its depth has been reached before.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class skLoopFrames {
 public:
  // What one call run inside the loop is charged against the native stack budget: about what a
  // nested call took on the native stack before, so the nesting limit stays where it was.
  static constexpr unsigned long BytesPerCall = 464;

  size_t depth() const { return m_Depth; }
  unsigned long chargedBytes() const { return m_Depth * BytesPerCall; }

  // Room for one more record (every record has the same size); pushed() counts it once it is made.
  void* room(size_t size) {
    const size_t block = m_Depth / PerBlock;
    if (block == m_Blocks.size()) m_Blocks.push_back(std::make_unique<unsigned char[]>(PerBlock * size));
    return m_Blocks[block].get() + (m_Depth % PerBlock) * size;
  }
  void pushed(void* record) {
    ++m_Depth;
    m_Top = record;
  }
  // The latest record (null: none).
  void* top() const { return m_Top; }
  // Forgets the latest record (its owner has destroyed it); the one below becomes the latest.
  void pop(void* below) {
    --m_Depth;
    m_Top = below;
  }

 private:
  static constexpr size_t PerBlock = 256;
  std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
  size_t m_Depth = 0;
  void* m_Top = nullptr;
};
