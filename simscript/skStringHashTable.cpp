#include "simscript/skStringHashTable.h"

skStringHashTable::skStringHashTable(unsigned size) : m_size(size ? size : 1) {}

skStringHashTable::~skStringHashTable() { delete[] m_buckets; }

skStringHashTable::Bucket& skStringHashTable::bucketOf(const skString& key) const
{
  return m_buckets[key.tableHash() % m_size];
}

void skStringHashTable::grow()
{
  const unsigned size = m_size * 2 + 1;
  Bucket* buckets = new Bucket[size];
  for (unsigned i = 0; i < m_size; i++)
    for (skStringHashEntry& entry : m_buckets[i])
      buckets[entry.key.tableHash() % size].push_back(std::move(entry));
  delete[] m_buckets;
  m_buckets = buckets;
  m_size = size;
}

skStringHashEntry* skStringHashTable::findEntry(const skString& key) const
{
  if (m_buckets == nullptr)
    return nullptr;
  for (skStringHashEntry& entry : bucketOf(key))
    if (entry.key == key)
      return &entry;
  return nullptr;
}

// A replaced value is deleted only after the entry holds the new one, and not at all when it is
// the same object.
void skStringHashTable::insertEntry(const skString& key, void* value)
{
  if (m_buckets == nullptr)
    m_buckets = new Bucket[m_size];
  if (skStringHashEntry* entry = findEntry(key)) {
    void* old = entry->value;
    entry->key = key;
    entry->value = value;
    if (old != value)
      deleteValue(old);
    return;
  }
  if (m_count >= m_size && m_size < (1u << 30))
    grow();
  bucketOf(key).push_back(skStringHashEntry{key, value});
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
  Bucket& bucket = bucketOf(key);
  bucket.erase(bucket.begin() + (entry - bucket.data()));
  m_count--;
  deleteValue(value);
}

void skStringHashTable::clear()
{
  if (m_buckets)
    for (unsigned i = 0; i < m_size; i++)
      m_buckets[i].clear();
  m_count = 0;
}

// The table is emptied before the first value is deleted, for the same reason as in del.
void skStringHashTable::clearDeletingValues()
{
  Bucket* buckets = m_buckets;
  m_buckets = nullptr;
  m_count = 0;
  if (buckets == nullptr)
    return;
  for (unsigned i = 0; i < m_size; i++)
    for (const skStringHashEntry& entry : buckets[i])
      deleteValue(entry.value);
  delete[] buckets;
}
