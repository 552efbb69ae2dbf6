// lp_hash.h - chained hash tables from names to indices, with an insertion-order list.
//
// A table maps a text to an index. Entries hang in singly linked bucket chains
// (`next`) and, independently, in a doubly linked list in insertion order
// (`nextelem` / `prevelem`) that copies and full walks follow. The table never
// grows by itself; copy_hash_table rebuilds it with more buckets.
//
// Entry lists ("list" arguments, may be null) are arrays of entry pointers
// indexed by the entries' index: list[index] is the entry that owns that index.
// Every index owns at most one entry, and an entry is referenced by at most one
// list slot, so releasing an entry never leaves a second slot dangling.
//
// Several entries may carry the same text (two rows given one name). They sit
// in one bucket chain in insertion order, so lookup by text finds the entry
// that took the name first.
#pragma once

#include "model/lp_types.h"

struct hash_entry {
  char *name;            // owned copy of the text
  int index;             // the row or column number the name belongs to
  hash_entry *next;      // next entry in the same bucket
  hash_entry *nextelem;  // next entry in insertion order
  hash_entry *prevelem;  // previous entry in insertion order
};

struct hash_table {
  hash_entry **table;  // bucket heads, `size` entries
  int size;            // bucket count
  int base;            // smallest index served (0 for row names, 1 for column names)
  int count;           // base - 1 + number of stored entries
  hash_entry *first;   // insertion-order list
  hash_entry *last;
};

// Largest bucket count; larger requests are served with it.
constexpr int HASH_MAXSIZE = 9999991;

// New empty table for `size` names: the bucket count is the first of a fixed
// list of primes greater than max(size, 5000), at most HASH_MAXSIZE. Null when
// memory runs out.
hash_table *create_hash_table(int size, int base);
// Releases every entry, its name, the buckets and the table (null is accepted).
void free_hash_table(hash_table *ht);

// Bucket of `string` among `size` buckets: the ELF string hash over the bytes
// taken as signed 8-bit values, computed modulo 2^32 (unsigned), then
// modulo size. The empty text hashes to 0; size < 1 gives 0.
int hashval(const char *string, int size);

// The first entry stored with this text, or null (also for null arguments).
hash_entry *findhash(const char *name, hash_table *ht);

// The entry holding `name`, if one exists, is returned unchanged and the list
// is not touched. Otherwise a new entry (name, index) is stored and, with a
// list, becomes list[index]; an entry that list[index] held before is removed
// from the table first. Null when memory runs out or an argument is null.
hash_entry *puthash(const char *name, int index, hash_entry **list, hash_table *ht);

// Removes the first entry holding `name` (and clears its list slot when the
// slot refers to it). Unknown names are ignored.
void drophash(const char *name, hash_entry **list, hash_table *ht);

// New table for max(newsize, old bucket count) names with the same base,
// holding the same entries in insertion order (duplicates included); list
// slots that referred to old entries refer to the new ones. The old table is
// left untouched. Null on failure (nothing is changed then).
hash_table *copy_hash_table(hash_table *ht, hash_entry **list, int newsize);

// Internal operations of the name tables (the model's row and column names).
//
// Stores a new entry (name, index) even when the text is already held by
// another entry; the new one goes behind those in lookup order. With a list
// the entry becomes list[index] (the caller has emptied that slot). Null when
// memory runs out.
hash_entry *hash_insert(const char *name, int index, hash_entry **list, hash_table *ht);
// Unlinks `entry` from its bucket and the insertion order, clears its list
// slot when that refers to it, and releases it.
void hash_remove(hash_entry *entry, hash_entry **list, hash_table *ht);
// Gives `entry` a copy of `name` and moves it to the matching bucket (behind
// entries that already hold that text). FALSE when memory runs out; the entry
// then keeps its old text.
MYBOOL hash_rename(hash_entry *entry, const char *name, hash_table *ht);
// Number of entries stored.
int hash_count(const hash_table *ht);
