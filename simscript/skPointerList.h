#pragma once

// A growable array of untyped item pointers. The list owns its items only where a derived class's
// deleteItem deletes them; the base deletes just the array.
class skPointerList {
public:
  skPointerList() = default;
  skPointerList(const skPointerList&) = delete;
  skPointerList& operator=(const skPointerList&) = delete;
  virtual ~skPointerList();

  void append(void* item);
  void prepend(void* item);
  void insert(void* item, unsigned index); // index == entries() appends
  void* operator[](unsigned index) const {
    if (index >= m_count) throwOutOfRange();
    return m_items[index];
  }
  int index(const void* item) const;
  bool contains(const void* item) const { return index(item) >= 0; }
  void remove(const void* item);
  void deleteElt(void* item);
  void deleteElt(unsigned index);
  void clear();
  void clearAndDestroy();
  void growTo(unsigned size);
  unsigned entries() const { return m_count; }
  unsigned capacity() const { return m_capacity; }

protected:
  virtual void deleteItem(void* item) = 0;

private:
  [[noreturn]] void throwOutOfRange() const;
  void makeRoom();
  void removeAt(unsigned index);

  void** m_items = nullptr;
  unsigned m_capacity = 0;
  unsigned m_count = 0;
};

// A pointer list that owns its items and deletes them with itself.
template <class T>
class skOwningList : public skPointerList {
public:
  skOwningList() = default;
  ~skOwningList() override { clearAndDestroy(); }

  T* operator[](unsigned index) const { return static_cast<T*>(skPointerList::operator[](index)); }

protected:
  void deleteItem(void* item) override { delete static_cast<T*>(item); }
};

// Walks a pointer list from its first item; next gives null at the end (and at a null item).
class skPointerListIterator {
public:
  explicit skPointerListIterator(const skPointerList& list) : m_list(list) {}
  void* next();
  void reset() { m_index = 0; }

private:
  const skPointerList& m_list;
  unsigned m_index = 0;
};

template <class T>
class skTypedPointerListIterator : public skPointerListIterator {
public:
  explicit skTypedPointerListIterator(const skPointerList& list) : skPointerListIterator(list) {}
  T* next() { return static_cast<T*>(skPointerListIterator::next()); }
};
