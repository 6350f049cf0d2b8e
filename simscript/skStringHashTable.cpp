#include "simscript/skStringHashTable.h"

#include <vector>

skStringHashTable::skStringHashTable(unsigned size) : m_size(size ? size : 1) {}

skStringHashTable::~skStringHashTable() { delete[] m_buckets; }

skStringHashEntryList& skStringHashTable::bucketOf(const skString& key) const
{
  return m_buckets[key.hashValue() % m_size];
}

skStringHashEntry* skStringHashTable::findEntry(const skString& key) const
{
  if (m_buckets == nullptr)
    return nullptr;
  const skStringHashEntryList& bucket = bucketOf(key);
  for (unsigned i = 0; i < bucket.entries(); i++)
    if (bucket[i]->key == key)
      return bucket[i];
  return nullptr;
}

// A replaced value is deleted only after the entry holds the new one, and not at all when it is
// the same object.
void skStringHashTable::insertEntry(const skString& key, void* value)
{
  if (m_buckets == nullptr)
    m_buckets = new skStringHashEntryList[m_size];
  if (skStringHashEntry* entry = findEntry(key)) {
    void* old = entry->value;
    entry->key = key;
    entry->value = value;
    if (old != value)
      deleteValue(old);
    return;
  }
  bucketOf(key).append(new skStringHashEntry{key, value});
  m_count++;
}

void* skStringHashTable::value(const skString& key) const
{
  const skStringHashEntry* entry = findEntry(key);
  return entry ? entry->value : nullptr;
}

// The entry is unlinked before its value is deleted: the value's destructor may use this table.
void skStringHashTable::del(const skString& key)
{
  skStringHashEntry* entry = findEntry(key);
  if (entry == nullptr)
    return;
  void* value = entry->value;
  bucketOf(key).deleteElt(static_cast<void*>(entry));
  m_count--;
  deleteValue(value);
}

void skStringHashTable::clear()
{
  if (m_buckets)
    for (unsigned i = 0; i < m_size; i++)
      m_buckets[i].clearAndDestroy();
  m_count = 0;
}

// Every entry is gone before the first value is deleted, for the same reason as in del.
void skStringHashTable::clearDeletingValues()
{
  if (m_buckets == nullptr)
    return;
  std::vector<void*> values;
  values.reserve(m_count);
  for (unsigned i = 0; i < m_size; i++)
    for (unsigned j = 0; j < m_buckets[i].entries(); j++)
      values.push_back(m_buckets[i][j]->value);
  clear();
  for (void* value : values)
    deleteValue(value);
}
