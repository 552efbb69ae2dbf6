// Tests of the chained name tables: bucket counts, the hash function, insertion order and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lp_hash.h"

namespace {

TEST(HashTable, BucketCountIsTheFirstListedPrimeAboveTheRequest) {
  struct Case {
    int request, buckets;
  } cases[] = {{0, 8629},          {5000, 8629},       {8628, 8629},
               {8629, 10007},      {10007, 15289},     {1000000, 1000619},
               {9999990, 9999991}, {9999991, 9999991}, {50000000, 9999991}};
  for (const Case &c : cases) {
    hash_table *ht = create_hash_table(c.request, 1);
    ASSERT_NE(ht, nullptr);
    EXPECT_EQ(ht->size, c.buckets) << "request " << c.request;
    EXPECT_EQ(ht->base, 1);
    EXPECT_EQ(ht->count, 0);  // base - 1
    free_hash_table(ht);
  }
}

// Bucket numbers of the ELF hash with every byte taken as a signed 8-bit
// value, computed independently; bytes above 127 used to overflow a signed
// accumulator.
TEST(HashTable, HashValueMatchesTheSignedByteDefinitionForEveryByte) {
  struct Case {
    const char *text;
    int mod8629, mod9999991;
  } cases[] = {{"", 0, 0},
               {"a", 97, 97},
               {"R1", 1361, 1361},
               {"quoril", 3224, 6642536},
               {"\xff", 4283, 8435449},
               {"\x80"
                "abc",
                5983, 7884893},
               {"abcdefghijklmnopqrstuvwxyz", 2014, 7972232},
               {"x\xe9y\xff\xfe", 454, 7801070}};
  for (const Case &c : cases) {
    EXPECT_EQ(hashval(c.text, 8629), c.mod8629) << c.text;
    EXPECT_EQ(hashval(c.text, 9999991), c.mod9999991) << c.text;
  }
  // Long texts of high bytes keep the value inside the table.
  const std::string high(1000, '\xff');
  const int h = hashval(high.c_str(), 10007);
  EXPECT_GE(h, 0);
  EXPECT_LT(h, 10007);
}

TEST(HashTable, PutFindDropKeepListAndCountsInStep) {
  hash_table *ht = create_hash_table(10, 0);
  std::vector<hash_entry *> list(6, nullptr);
  hash_entry *a = puthash("alpha", 1, list.data(), ht);
  hash_entry *b = puthash("beta", 2, list.data(), ht);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(list[1], a);
  EXPECT_EQ(hash_count(ht), 2);
  EXPECT_EQ(ht->count, 1);  // base - 1 + 2
  // An existing text is returned unchanged and the list is not touched.
  EXPECT_EQ(puthash("alpha", 3, list.data(), ht), a);
  EXPECT_EQ(list[3], nullptr);
  EXPECT_EQ(a->index, 1);
  // Texts differ by case.
  EXPECT_EQ(findhash("Alpha", ht), nullptr);
  EXPECT_EQ(findhash("beta", ht), b);
  // A slot that gets another text drops its previous entry from the table.
  hash_entry *g = puthash("gamma", 2, list.data(), ht);
  EXPECT_EQ(list[2], g);
  EXPECT_EQ(findhash("beta", ht), nullptr);
  EXPECT_EQ(hash_count(ht), 2);

  drophash("alpha", list.data(), ht);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(findhash("alpha", ht), nullptr);
  EXPECT_EQ(hash_count(ht), 1);
  drophash("unknown", list.data(), ht);  // ignored
  EXPECT_EQ(hash_count(ht), 1);
  EXPECT_EQ(ht->first, g);
  EXPECT_EQ(ht->last, g);
  free_hash_table(ht);
}

TEST(HashTable, CopyKeepsInsertionOrderAndRepointsTheList) {
  hash_table *ht = create_hash_table(0, 1);
  std::vector<hash_entry *> list(5, nullptr);
  const char *names[] = {"d", "b", "c", "a"};
  for (int i = 0; i < 4; i++) ASSERT_NE(puthash(names[i], i + 1, list.data(), ht), nullptr);

  hash_table *copy = copy_hash_table(ht, list.data(), 20000);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->size, 25303);
  EXPECT_EQ(copy->base, 1);
  EXPECT_EQ(hash_count(copy), 4);
  int i = 0;
  for (hash_entry *e = copy->first; e != nullptr; e = e->nextelem, i++) {
    EXPECT_STREQ(e->name, names[i]);
    EXPECT_EQ(e->index, i + 1);
    EXPECT_EQ(list[i + 1], e);  // the list now refers to the copy
    EXPECT_EQ(findhash(names[i], copy), e);
  }
  EXPECT_EQ(i, 4);
  // A smaller request keeps at least the old bucket count.
  hash_table *same = copy_hash_table(copy, nullptr, 1);
  ASSERT_NE(same, nullptr);
  EXPECT_GE(same->size, copy->size);
  free_hash_table(same);
  free_hash_table(ht);
  free_hash_table(copy);
}

// Entries that share a text are each owned by their own slot: removing or
// renaming one leaves the other intact (no shared entry, no dangling slot).
TEST(HashTable, SharedTextsKeepOneEntryPerSlot) {
  hash_table *ht = create_hash_table(0, 0);
  std::vector<hash_entry *> list(4, nullptr);
  hash_entry *first = hash_insert("x", 1, list.data(), ht);
  hash_entry *second = hash_insert("x", 2, list.data(), ht);
  ASSERT_NE(first, second);
  EXPECT_EQ(findhash("x", ht), first);  // the earlier holder is found
  ASSERT_TRUE(hash_rename(first, "y", ht));
  EXPECT_EQ(findhash("x", ht), second);
  EXPECT_EQ(findhash("y", ht), first);
  hash_remove(second, list.data(), ht);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(list[1], first);
  EXPECT_EQ(findhash("x", ht), nullptr);
  EXPECT_EQ(hash_count(ht), 1);
  free_hash_table(ht);
}

}  // namespace
