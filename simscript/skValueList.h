/*
 * A growable array that takes elements in by assignment. Capacity doubles from one as elements are
 * added, insert and deleteElt shift the later elements along, and a bad index throws
 * skBoundsException. Slots beyond entries are live default-made elements that stay until the array
 * is freed.
 */
#pragma once

#include "simscript/skBoundsException.h"

// A growable array of elements held by value (T needs a default constructor, assignment and
// equality).
template <class T>
class skValueList {
public:
  skValueList() = default;
  skValueList(const skValueList& other);
  skValueList& operator=(const skValueList& other);
  // delete[] destroys every slot of the capacity, used or not.
  virtual ~skValueList() { delete[] m_array; }

  void append(const T& element);
  void prepend(const T& element);
  void insert(const T& element, unsigned index); // index == entries() appends
  T& operator[](unsigned index);
  const T& operator[](unsigned index) const;
  void deleteElt(unsigned index);
  int index(const T& element) const;
  bool contains(const T& element) const { return index(element) >= 0; }
  void remove(const T& element);
  void clearAll();
  // Empties the list but keeps its array, so that refilling it allocates nothing.
  void removeAll();
  void growTo(unsigned size);
  unsigned entries() const { return m_count; }
  unsigned capacity() const { return m_capacity; }

private:
  void makeRoom();
  void reallocate(unsigned size);

  T* m_array = nullptr;
  unsigned m_capacity = 0;
  unsigned m_count = 0;
};

template <class T>
skValueList<T>::skValueList(const skValueList& other)
{
  if (other.m_capacity == 0)
    return;
  // A copy keeps other's capacity, not only its count.
  m_array = new T[other.m_capacity];
  m_capacity = other.m_capacity;
  for (unsigned i = 0; i < other.m_count; i++)
    m_array[i] = other.m_array[i];
  m_count = other.m_count;
}

template <class T>
skValueList<T>& skValueList<T>::operator=(const skValueList& other)
{
  if (this == &other)
    return *this;
  // The new array is built before the old one is freed, so a throw while copying leaves this list
  // unchanged; the capacity shrinks to the count.
  T* array = other.m_count ? new T[other.m_count] : nullptr;
  for (unsigned i = 0; i < other.m_count; i++)
    array[i] = other.m_array[i];
  delete[] m_array;
  m_array = array;
  m_capacity = m_count = other.m_count;
  return *this;
}

template <class T>
void skValueList<T>::reallocate(unsigned size)
{
  // Every slot is default-constructed and then assigned; old elements are copied, not moved.
  T* array = new T[size];
  for (unsigned i = 0; i < m_count; i++)
    array[i] = m_array[i];
  delete[] m_array;
  m_array = array;
  m_capacity = size;
}

template <class T>
void skValueList<T>::makeRoom()
{
  if (m_count == m_capacity)
    reallocate(m_capacity ? m_capacity * 2 : 1);
}

// The element is copied before the array may move, so an element of this very list can be added.
template <class T>
void skValueList<T>::append(const T& element)
{
  T copy(element);
  makeRoom();
  m_array[m_count++] = copy;
}

template <class T>
void skValueList<T>::prepend(const T& element)
{
  insert(element, 0);
}

template <class T>
void skValueList<T>::insert(const T& element, unsigned index)
{
  if (index > m_count)
    throw skBoundsException("Invalid index to Insert", "skValueList.h", 252);
  // Copied first, for the same reason as in append.
  T copy(element);
  makeRoom();
  // Shifts from the end back, so no element is overwritten before it has moved.
  for (unsigned i = m_count; i > index; i--)
    m_array[i] = m_array[i - 1];
  m_array[index] = copy;
  m_count++;
}

template <class T>
T& skValueList<T>::operator[](unsigned index)
{
  if (index >= m_count)
    throw skBoundsException("Invalid index to []", "skValueList.h", 311);
  return m_array[index];
}

template <class T>
const T& skValueList<T>::operator[](unsigned index) const
{
  if (index >= m_count)
    throw skBoundsException("Invalid index to []", "skValueList.h", 311);
  return m_array[index];
}

template <class T>
void skValueList<T>::deleteElt(unsigned index)
{
  if (index >= m_count)
    throw skBoundsException("Invalid index to DeleteElt", "skValueList.h", 235);
  // Each later element moves down one slot.
  for (unsigned i = index; i + 1 < m_count; i++)
    m_array[i] = m_array[i + 1];
  m_count--;
}

template <class T>
int skValueList<T>::index(const T& element) const
{
  // Compares the stored element == element, so in a skValue list the searched value is converted
  // to each stored value's kind.
  for (unsigned i = 0; i < m_count; i++)
    if (m_array[i] == element)
      return static_cast<int>(i);
  return -1;
}

template <class T>
void skValueList<T>::remove(const T& element)
{
  const int at = index(element);
  if (at >= 0)
    deleteElt(static_cast<unsigned>(at));
}

template <class T>
void skValueList<T>::clearAll()
{
  // Unlike removeAll, this frees the array, so the next append allocates again.
  delete[] m_array;
  m_array = nullptr;
  m_capacity = m_count = 0;
}

template <class T>
void skValueList<T>::removeAll()
{
  // Assigning a default element lets go of what each element held, while the slots stay.
  for (unsigned i = 0; i < m_count; i++)
    m_array[i] = T();
  m_count = 0;
}

template <class T>
void skValueList<T>::growTo(unsigned size)
{
  // Never shrinks the array.
  if (size > m_capacity)
    reallocate(size);
}
