// A string-keyed table of heap ints with chained buckets, the base of the engine's name tables.
// A key keeps the first value stored under it.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>

struct HashTableEntry {
    std::string key;
    int* value;
};

class HashTable {
public:
    using HashFunction = int (*)(std::string_view key, int bucketCount);

    // The bucket count is the first of a fixed list of primes not below the size hint.
    HashTable(int sizeHint, HashFunction hashFunction);
    ~HashTable();  // deletes the values still held: nothing else can reach them
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // Bucket of key: the remainder of |h| by the bucket count, h built from the key's signed
    // bytes as h = c + 4h with 32-bit wrap-around. For h = -2^31 the answer is negative, and such
    // a key cannot be stored.
    static int Hash(std::string_view key, int bucketCount);

    // False, storing nothing, for an empty key, a key that hashes outside the buckets or a key
    // already present. The table keeps the pointer; on false the caller still owns it.
    bool Insert(std::string_view key, int* value);
    int* Find(std::string_view key) const;
    void Clear(bool deleteValues);

    int GetBucketCount() const { return bucketCount; }
    const std::list<std::string>& GetKeys() const { return keys; }

private:
    using Bucket = std::list<HashTableEntry>;
    int BucketOf(std::string_view key) const;  // -1 when the key cannot be stored

    std::list<std::string> keys;
    int bucketCount;
    HashFunction hashFunction;
    std::unique_ptr<std::unique_ptr<Bucket>[]> buckets;
};
