/*
 * Keeps an array of bucket lists created on first use, plus a list of every stored key in
 * insertion order. Insert and Find both go through BucketOf; Clear walks the key list to reach
 * each used bucket instead of scanning the whole array.
 */
#include "engine/core/HashTable.h"

#include <cstdint>
#include <iterator>

namespace {

constexpr int kPrimes[] = {1009, 5009, 10009, 20011, 50021, 100003, 200003, 500009};

// A hint of 6000 gives 10009; a hint above 500009 still gives 500009.
int BucketCountFor(int sizeHint) {
    for (int prime : kPrimes)
        if (prime >= sizeHint) return prime;
    return kPrimes[std::size(kPrimes) - 1];
}

}  // namespace

HashTable::HashTable(int sizeHint, HashFunction function)
    : bucketCount(BucketCountFor(sizeHint)),
      hashFunction(function),
      buckets(std::make_unique<std::unique_ptr<Bucket>[]>(static_cast<size_t>(bucketCount))) {}

HashTable::~HashTable() {
    Clear(true);
}

int HashTable::Hash(std::string_view key, int bucketCount) {
    // Unsigned arithmetic wraps where the signed form would overflow; the bits are the same.
    uint32_t h = 0;
    // For "ab": h = 97, then 98 + 4 x 97 = 486.
    for (char c : key) h = static_cast<uint32_t>(static_cast<int8_t>(c)) + 4u * h;
    const int64_t signedHash = static_cast<int32_t>(h);
    if (signedHash == INT32_MIN) return static_cast<int>(signedHash % bucketCount);
    return static_cast<int>((signedHash < 0 ? -signedHash : signedHash) % bucketCount);
}

int HashTable::BucketOf(std::string_view key) const {
    if (!hashFunction || bucketCount < 1 || key.empty()) return -1;
    const int bucket = hashFunction(key, bucketCount);
    return bucket >= 0 && bucket < bucketCount ? bucket : -1;
}

bool HashTable::Insert(std::string_view key, int* value) {
    const int bucket = BucketOf(key);
    if (bucket < 0) return false;
    std::unique_ptr<Bucket>& list = buckets[static_cast<size_t>(bucket)];
    // Buckets stay null until their first key, so an unused bucket costs one pointer.
    if (!list) list = std::make_unique<Bucket>();
    for (const HashTableEntry& entry : *list)
        if (entry.key == key) return false;
    list->push_back({std::string(key), value});
    // Recorded only after the entry is stored, so Clear sees each stored key exactly once.
    keys.emplace_back(key);
    return true;
}

int* HashTable::Find(std::string_view key) const {
    const int bucket = BucketOf(key);
    if (bucket < 0) return nullptr;
    const std::unique_ptr<Bucket>& list = buckets[static_cast<size_t>(bucket)];
    if (!list) return nullptr;
    for (const HashTableEntry& entry : *list)
        if (entry.key == key) return entry.value;
    return nullptr;
}

void HashTable::Clear(bool deleteValues) {
    for (const std::string& key : keys) {
        // Only stored keys are listed, so BucketOf here never gives -1.
        std::unique_ptr<Bucket>& list = buckets[static_cast<size_t>(BucketOf(key))];
        if (!list) continue;  // emptied with an earlier key of the same bucket
        // With deleteValues false the values are left to the caller while the chain is still
        // dropped.
        if (deleteValues)
            for (HashTableEntry& entry : *list) delete entry.value;
        list.reset();
    }
    keys.clear();
}
