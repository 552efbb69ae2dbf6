// lp_hash.cpp - chained hash tables from names to indices, with an insertion-order list.
#include "model/lp_hash.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/lp_utils.h"

namespace {

// Bucket counts: primes, each table takes the first one above its request.
constexpr int kBucketCounts[] = {
    8629,    10007,   15289,   25303,   34843,   65269,   99709,   129403,  147673,      166669,
    201403,  222163,  242729,  261431,  303491,  320237,  402761,  501131,  602309,      701507,
    800999,  900551,  1000619, 1100837, 1200359, 1300021, 1400017, 1500007, 1750009,     2000003,
    2500009, 3000017, 4000037, 5000011, 6000011, 7000003, 8000009, 9000011, HASH_MAXSIZE};
// Small requests are raised to this figure, so even a tiny table starts with 8629 buckets.
constexpr int kMinRequest = 5000;

int bucket_count_for(int size) {
  const int request = size > kMinRequest ? size : kMinRequest;
  // The comparison is strict: a request of 10007 skips that entry and gets 15289. The list must
  // stay in ascending order for the first hit to be the smallest fit.
  for (int count : kBucketCounts)
    if (count > request) return count;
  return HASH_MAXSIZE;
}

// Owned copy of a text; null when memory runs out.
char *copy_text(const char *text) {
  const std::size_t len = std::strlen(text);
  // The allocator takes an int count, so the length plus the terminator has to fit in one.
  if (len >= static_cast<std::size_t>(INT32_MAX)) return nullptr;
  char *copy = nullptr;
  if (!allocCHAR(nullptr, &copy, static_cast<int>(len) + 1, ALLOC_NEW)) return nullptr;
  std::memcpy(copy, text, len + 1);
  return copy;
}

// Links `entry` into the chain of bucket `bucket` behind the last entry that
// holds the same text, or at the head when there is none.
void link_bucket(hash_table *ht, hash_entry *entry, int bucket) {
  // Placing equal texts in order of arrival lets findhash, which stops at the first match, return
  // the oldest. With a chain A1, B, A2, another A goes behind A2, whereas an unseen C goes to the
  // head.
  hash_entry *after = nullptr;
  for (hash_entry *e = ht->table[bucket]; e != nullptr; e = e->next)
    if (std::strcmp(e->name, entry->name) == 0) after = e;
  if (after == nullptr) {
    entry->next = ht->table[bucket];
    ht->table[bucket] = entry;
  } else {
    entry->next = after->next;
    after->next = entry;
  }
}

void unlink_bucket(hash_table *ht, hash_entry *entry) {
  // The bucket is found again from the entry's current text, so this must run before the name is
  // changed or freed. Walking a pointer to the link removes the head and inner entries in the same
  // way.
  hash_entry **link = &ht->table[hashval(entry->name, ht->size)];
  while (*link != nullptr && *link != entry) link = &(*link)->next;
  if (*link == entry) *link = entry->next;
  entry->next = nullptr;
}

void release_entry(hash_entry *entry) {
  allocFREE(nullptr, &entry->name);
  std::free(entry);
}

}  // namespace

hash_table *create_hash_table(int size, int base) {
  // calloc leaves first and last null, which is the empty insertion-order list.
  auto *ht = static_cast<hash_table *>(std::calloc(1, sizeof(hash_table)));
  if (ht == nullptr) return nullptr;
  ht->size = bucket_count_for(size);
  ht->table = static_cast<hash_entry **>(std::calloc(ht->size, sizeof(hash_entry *)));
  if (ht->table == nullptr) {
    std::free(ht);
    return nullptr;
  }
  ht->base = base;
  // An empty table starts one below its base, so for a table without gaps the count equals the
  // highest index: base 0 starts at -1 and three names bring it to 2.
  ht->count = base - 1;
  return ht;
}

void free_hash_table(hash_table *ht) {
  if (ht == nullptr) return;
  // The insertion-order list reaches every entry once, so the buckets need no walk. The successor
  // is read before the entry is released.
  hash_entry *e = ht->first;
  while (e != nullptr) {
    hash_entry *next = e->nextelem;
    release_entry(e);
    e = next;
  }
  std::free(ht->table);
  std::free(ht);
}

int hashval(const char *string, int size) {
  if (string == nullptr || size < 1) return 0;
  // h = 16 h + byte with the byte sign-extended, all modulo 2^32; the top
  // nibble is folded back into bits 4..7 and cleared, so h stays below 2^28.
  std::uint32_t h = 0;
  for (const char *p = string; *p != '\0'; p++) {
    // The cast through signed char fixes the result for bytes above 127, whether plain char is
    // signed or not on the platform.
    const auto byte = static_cast<std::int32_t>(static_cast<signed char>(*p));
    h = (h << 4) + static_cast<std::uint32_t>(byte);
    const std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h = (h ^ g) ^ (g >> 24);
  }
  // For "ab" h is 97 * 16 + 98 = 1650, which stays 1650 in a table of 8629 buckets. The result
  // depends on size, so a chain position is valid for one table only.
  return static_cast<int>(h % static_cast<std::uint32_t>(size));
}

hash_entry *findhash(const char *name, hash_table *ht) {
  if (name == nullptr || ht == nullptr) return nullptr;
  for (hash_entry *e = ht->table[hashval(name, ht->size)]; e != nullptr; e = e->next)
    if (std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

hash_entry *hash_insert(const char *name, int index, hash_entry **list, hash_table *ht) {
  if (name == nullptr || ht == nullptr) return nullptr;
  auto *entry = static_cast<hash_entry *>(std::calloc(1, sizeof(hash_entry)));
  if (entry == nullptr) return nullptr;
  // Both allocations are finished before anything is linked, so running out of memory leaves the
  // table as it was.
  entry->name = copy_text(name);
  if (entry->name == nullptr) {
    std::free(entry);
    return nullptr;
  }
  entry->index = index;
  link_bucket(ht, entry, hashval(name, ht->size));
  entry->prevelem = ht->last;
  if (ht->last != nullptr)
    ht->last->nextelem = entry;
  else
    ht->first = entry;
  ht->last = entry;
  ht->count++;
  // The slot is overwritten without a look at its old content; puthash empties it first through
  // hash_remove.
  if (list != nullptr) list[index] = entry;
  return entry;
}

void hash_remove(hash_entry *entry, hash_entry **list, hash_table *ht) {
  if (entry == nullptr || ht == nullptr) return;
  // Leaving the bucket comes first because it needs the entry's name, and release_entry comes last
  // because the steps between still read the entry.
  unlink_bucket(ht, entry);
  if (entry->prevelem != nullptr)
    entry->prevelem->nextelem = entry->nextelem;
  else
    ht->first = entry->nextelem;
  if (entry->nextelem != nullptr)
    entry->nextelem->prevelem = entry->prevelem;
  else
    ht->last = entry->prevelem;
  // The slot is cleared only if it points to this very entry, since another entry with the same
  // index may own it.
  if (list != nullptr && list[entry->index] == entry) list[entry->index] = nullptr;
  ht->count--;
  release_entry(entry);
}

MYBOOL hash_rename(hash_entry *entry, const char *name, hash_table *ht) {
  if (entry == nullptr || name == nullptr || ht == nullptr) return FALSE;
  // Copying before anything is freed keeps the old name on failure and also allows name to point
  // into the entry's own text.
  char *copy = copy_text(name);
  if (copy == nullptr) return FALSE;
  // The order matters: unlinking hashes the old text, linking hashes the new one. The entry's
  // index and its place in the insertion order are unaffected.
  unlink_bucket(ht, entry);
  allocFREE(nullptr, &entry->name);
  entry->name = copy;
  link_bucket(ht, entry, hashval(copy, ht->size));
  return TRUE;
}

hash_entry *puthash(const char *name, int index, hash_entry **list, hash_table *ht) {
  if (name == nullptr || ht == nullptr) return nullptr;
  hash_entry *existing = findhash(name, ht);
  // An existing text wins even if it was stored under another index, so the caller should look at
  // the returned entry's index.
  if (existing != nullptr) return existing;
  if (list != nullptr && list[index] != nullptr) hash_remove(list[index], list, ht);
  return hash_insert(name, index, list, ht);
}

void drophash(const char *name, hash_entry **list, hash_table *ht) {
  // An unknown name makes findhash return null, which hash_remove ignores.
  hash_remove(findhash(name, ht), list, ht);
}

hash_table *copy_hash_table(hash_table *ht, hash_entry **list, int newsize) {
  if (ht == nullptr) return nullptr;
  // Since bucket counts are chosen strictly above the request, the copy gets more buckets than the
  // original until the largest size is reached: 8629 becomes 10007.
  hash_table *copy = create_hash_table(newsize > ht->size ? newsize : ht->size, ht->base);
  if (copy == nullptr) return nullptr;
  // Insert without touching the list, so that a failure leaves it intact.
  for (hash_entry *e = ht->first; e != nullptr; e = e->nextelem) {
    // hash_insert is used instead of puthash because puthash would merge entries that share a
    // text.
    if (hash_insert(e->name, e->index, nullptr, copy) == nullptr) {
      free_hash_table(copy);
      return nullptr;
    }
  }
  if (list != nullptr) {
    // Both lists have the same length and order, so walking them in step pairs each old entry with
    // its copy. This runs after all insertions have succeeded.
    hash_entry *n = copy->first;
    for (hash_entry *e = ht->first; e != nullptr; e = e->nextelem, n = n->nextelem)
      if (list[e->index] == e) list[e->index] = n;
  }
  return copy;
}

int hash_count(const hash_table *ht) {
  // Reverses the offset set at creation: base 0 and count 2 give 3 entries.
  return ht == nullptr ? 0 : ht->count - ht->base + 1;
}
