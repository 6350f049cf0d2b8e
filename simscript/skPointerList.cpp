/*
 * Keeps item pointers in a heap array. Capacity doubles when full, out-of-range indexes throw
 * skBoundsException, and removal shifts later items left and nulls the vacated slot. The list
 * forgets items without deleting them unless a removal goes through the virtual deleteItem.
 */
#include "simscript/skPointerList.h"

#include "simscript/skBoundsException.h"

static const char* const sourceFile = "skPointerList.cpp";

skPointerList::~skPointerList() { delete[] m_items; }

void skPointerList::growTo(unsigned size)
{
  if (size <= m_capacity)
    return;
  // The trailing () zeroes the new array, so slots past the count start null.
  void** items = new void*[size]();
  for (unsigned i = 0; i < m_count; i++)
    items[i] = m_items[i];
  delete[] m_items;
  m_items = items;
  m_capacity = size;
}

void skPointerList::makeRoom()
{
  // Capacity goes 0, 1, 2, 4, 8…, so repeated appends copy the array only a logarithmic number of
  // times.
  if (m_count == m_capacity)
    growTo(m_capacity ? m_capacity * 2 : 1);
}

void skPointerList::append(void* item)
{
  makeRoom();
  m_items[m_count++] = item;
}

void skPointerList::prepend(void* item) { insert(item, 0); }

void skPointerList::insert(void* item, unsigned index)
{
  // Equal to the count is allowed and inserts at the end.
  if (index > m_count)
    throw skBoundsException("Invalid index to insert", sourceFile, 52);
  makeRoom();
  // Shifting runs from the end backwards so each item moves before its slot is overwritten.
  for (unsigned i = m_count; i > index; i--)
    m_items[i] = m_items[i - 1];
  m_items[index] = item;
  m_count++;
}

void skPointerList::throwOutOfRange() const
{
  throw skBoundsException("Invalid index in []", sourceFile, 44);
}

int skPointerList::index(const void* item) const
{
  for (unsigned i = 0; i < m_count; i++)
    if (m_items[i] == item)
      return static_cast<int>(i);
  return -1;
}

void skPointerList::removeAt(unsigned index)
{
  // No bounds check here; both callers pass an index already found or checked.
  for (unsigned i = index; i + 1 < m_count; i++)
    m_items[i] = m_items[i + 1];
  m_items[--m_count] = nullptr;
}

void skPointerList::remove(const void* item)
{
  const int at = index(item);
  if (at >= 0)
    removeAt(static_cast<unsigned>(at));
}

// The item leaves the list before it is deleted, so a destructor that looks at the list does not
// find it.
void skPointerList::deleteElt(void* item)
{
  const int at = index(item);
  // An item not in the list is neither removed nor deleted.
  if (at < 0)
    return;
  removeAt(static_cast<unsigned>(at));
  deleteItem(item);
}

void skPointerList::deleteElt(unsigned index)
{
  if (index >= m_count)
    throw skBoundsException("Invalid index to deleteElt", sourceFile, 115);
  void* item = m_items[index];
  removeAt(index);
  deleteItem(item);
}

void skPointerList::clear()
{
  for (unsigned i = 0; i < m_count; i++)
    m_items[i] = nullptr;
  m_count = 0;
}

void skPointerList::clearAndDestroy()
{
  for (unsigned i = 0; i < m_count; i++) {
    void* item = m_items[i];
    // The slot is nulled before deleteItem runs on the item.
    m_items[i] = nullptr;
    deleteItem(item);
  }
  m_count = 0;
}

void* skPointerListIterator::next()
{
  // At the end it keeps returning null without advancing the index.
  if (m_index >= m_list.entries())
    return nullptr;
  return m_list[m_index++];
}
