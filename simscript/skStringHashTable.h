#pragma once

#include <vector>

#include "simscript/skString.h"

struct skStringHashEntry {
  skString key;
  void* value;
};

// A chained hash table from skString keys to untyped values. Keys are bucketed by the string's
// table hash, and the bucket array doubles once there are more entries than buckets, so lookups
// stay constant-time however many keys a script makes. Derived tables say how a value is deleted;
// the table owns its values.
class skStringHashTable {
public:
  explicit skStringHashTable(unsigned size);
  skStringHashTable(const skStringHashTable&) = delete;
  skStringHashTable& operator=(const skStringHashTable&) = delete;
  virtual ~skStringHashTable();

  void insertEntry(const skString& key, void* value);
  void* value(const skString& key) const;
  void del(const skString& key);
  void clear();
  void clearDeletingValues();
  unsigned entries() const { return m_count; }

protected:
  virtual void deleteValue(void* value) = 0;

private:
  // Entries are held in place in their bucket, so a call's locals cost few allocations.
  using Bucket = std::vector<skStringHashEntry>;

  skStringHashEntry* findEntry(const skString& key) const;
  Bucket& bucketOf(const skString& key) const;
  void grow();

  Bucket* m_buckets = nullptr;
  unsigned m_size;
  unsigned m_count = 0;
};

// A table whose values are heap objects of class T, deleted through T's destructor (virtual where
// T is a base). The interpreter's variables and the tree-node objects' method caches are of this
// kind.
template <class T>
class skOwningStringHashTable : public skStringHashTable {
public:
  explicit skOwningStringHashTable(unsigned size) : skStringHashTable(size) {}
  ~skOwningStringHashTable() override { clearDeletingValues(); }

  void insertEntry(const skString& key, T* value) { skStringHashTable::insertEntry(key, value); }
  T* value(const skString& key) const { return static_cast<T*>(skStringHashTable::value(key)); }

protected:
  void deleteValue(void* value) override { delete static_cast<T*>(value); }
};
