// lp_linklist_test.cpp - ordered index lists and run-length packed vectors.
#include "support/lp_linklist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace {

// Builds the 1-based mark array that createLink reads: n + 1 entries, with entry 0 unused.
// marks(5, {2, 4}) has six entries and is TRUE at 2 and 4. Listed indices must not exceed n, as
// m[i] has no bounds check.
std::vector<MYBOOL> marks(int n, std::initializer_list<int> set) {
  std::vector<MYBOOL> m(n + 1, FALSE);
  for (int i : set) m[i] = TRUE;
  return m;
}

// Follows the successor links until 0, which can serve as the end marker because indices start at
// 1. An index linked to itself would keep this loop running forever.
std::vector<int> forward(const linklist *l) {
  std::vector<int> out;
  for (int i = firstActiveLink(l); i != 0; i = nextActiveLink(l, i)) out.push_back(i);
  return out;
}

// Uses the predecessor links alone, so comparing both walks with the same set catches a list whose
// two directions disagree.
std::vector<int> backward(const linklist *l) {
  std::vector<int> out;
  for (int i = lastActiveLink(l); i != 0; i = prevActiveLink(l, i)) out.push_back(i);
  return out;
}

// Every query of the list agrees with the reference set.
void expect_matches(const linklist *l, int n, const std::set<int> &ref) {
  // A failed ASSERT returns from this helper only; the calling test carries on with its next
  // statement.
  ASSERT_EQ(countActiveLink(l), static_cast<int>(ref.size()));
  EXPECT_EQ(countInactiveLink(l), n - static_cast<int>(ref.size()));
  EXPECT_EQ(forward(l), std::vector<int>(ref.begin(), ref.end()));
  EXPECT_EQ(backward(l), std::vector<int>(ref.rbegin(), ref.rend()));
  EXPECT_EQ(l->first, ref.empty() ? 0 : *ref.begin());
  EXPECT_EQ(l->last, ref.empty() ? 0 : *ref.rbegin());
  // The map has an anchor at each end: slot 0 repeats the first active index and slot 2n + 1 the
  // last. For n = 5 these are map[0] and map[11].
  EXPECT_EQ(l->map[0], l->first);
  EXPECT_EQ(l->map[2 * n + 1], l->last);
  // Both stay 0 if every index is active, which is also what the list must report then.
  int firstin = 0, lastin = 0;
  for (int i = 1; i <= n; i++) {
    bool active = ref.count(i) > 0;
    EXPECT_EQ(isActiveLink(l, i) != 0, active) << i;
    if (!active) {
      if (firstin == 0) firstin = i;
      lastin = i;
    }
    // next/prev from every position, active or not.
    auto up = ref.upper_bound(i);
    // upper_bound finds the first element above i. With {2, 4}, i = 3 expects 4, and i = 4 reaches
    // the end and expects 0.
    EXPECT_EQ(nextActiveLink(l, i), up == ref.end() ? 0 : *up) << "next of " << i;
    auto below = ref.lower_bound(i);
    // lower_bound finds the first element not below i, so the one before it is the predecessor.
    // The begin() test must come first, since nothing precedes begin().
    EXPECT_EQ(prevActiveLink(l, i), below == ref.begin() ? 0 : *std::prev(below)) << "prev " << i;
    // Unlike the active walks, a search that finds no later inactive index ends at n + 1, not 0.
    // With n = 5 and {2, 4}, i = 3 expects 5 and i = 5 expects 6.
    int nextin = i + 1;
    while (nextin <= n && ref.count(nextin)) nextin++;
    EXPECT_EQ(nextInactiveLink(l, i), nextin) << i;
  }
  // The positions just outside 1..n are valid starting points and lead to the two ends of the
  // list.
  EXPECT_EQ(nextActiveLink(l, 0), ref.empty() ? 0 : *ref.begin());
  EXPECT_EQ(prevActiveLink(l, n + 1), ref.empty() ? 0 : *ref.rbegin());
  EXPECT_EQ(firstInactiveLink(l), firstin);
  EXPECT_EQ(lastInactiveLink(l), lastin);
}

TEST(LinkList, CreateFromMarks) {
  auto m = marks(5, {2, 4});
  linklist *l = nullptr;
  ASSERT_EQ(createLink(5, &l, m.data()), 2);
  EXPECT_EQ(sizeLink(l), 5);
  EXPECT_EQ(l->first, 2);
  EXPECT_EQ(l->last, 4);
  EXPECT_EQ(nextActiveLink(l, 2), 4);
  EXPECT_EQ(nextActiveLink(l, 3), 4);
  EXPECT_EQ(nextActiveLink(l, 4), 0);
  expect_matches(l, 5, {2, 4});
  freeLink(&l);

  // A negative size inverts the marks: the list has size 5 and holds the unmarked indices 1, 3 and
  // 5. Freeing clears the pointer, so the second freeLink returns FALSE.
  ASSERT_EQ(createLink(-5, &l, m.data()), 3);
  expect_matches(l, 5, {1, 3, 5});
  EXPECT_TRUE(freeLink(&l));
  EXPECT_EQ(l, nullptr);
  EXPECT_FALSE(freeLink(&l));

  // Without marks the list starts empty; without a place to store the list the result is -1
  // instead of a count.
  ASSERT_EQ(createLink(4, &l, nullptr), 0);
  expect_matches(l, 4, {});
  freeLink(&l);
  EXPECT_EQ(createLink(3, nullptr, nullptr), -1);
}

TEST(LinkList, FillRemoveAndInactiveWalks) {
  linklist *l = nullptr;
  createLink(5, &l, nullptr);
  EXPECT_TRUE(fillLink(l));
  expect_matches(l, 5, {1, 2, 3, 4, 5});
  EXPECT_EQ(firstInactiveLink(l), 0);
  EXPECT_EQ(prevInactiveLink(l, 5), 0);

  // removeLink returns the successor of the removed index, 0 if it was the last, and -1 if the
  // index is inactive or out of range.
  EXPECT_EQ(removeLink(l, 1), 2);
  EXPECT_EQ(l->first, 2);
  EXPECT_FALSE(fillLink(l)) << "a non-empty list is not refilled";
  EXPECT_EQ(removeLink(l, 1), -1);
  EXPECT_EQ(removeLink(l, 0), -1);
  EXPECT_EQ(removeLink(l, 6), -1);
  EXPECT_EQ(removeLink(l, 5), 0);
  expect_matches(l, 5, {2, 3, 4});
  freeLink(&l);

  auto m = marks(5, {1, 2, 4});
  createLink(5, &l, m.data());
  EXPECT_EQ(firstInactiveLink(l), 3);
  EXPECT_EQ(nextInactiveLink(l, 3), 5);
  EXPECT_EQ(lastInactiveLink(l), 5);
  freeLink(&l);

  auto one = marks(3, {2});
  createLink(3, &l, one.data());
  EXPECT_EQ(removeLink(l, 2), 0);
  EXPECT_EQ(l->map[0], 0);
  expect_matches(l, 3, {});
  freeLink(&l);
}

// Appending or inserting an index that is already the last active one used to
// pass a "has no successor" test and linked it to itself.
TEST(LinkList, LinkingAnActiveIndexIsRefusedAndChangesNothing) {
  auto m = marks(5, {1, 2, 3});
  linklist *l = nullptr;
  createLink(5, &l, m.data());
  // The clone is a snapshot; comparing against it afterwards shows that the refused calls altered
  // nothing.
  linklist *before = cloneLink(l, 0, FALSE);
  EXPECT_FALSE(appendLink(l, 3));
  EXPECT_FALSE(appendLink(l, 1));
  EXPECT_FALSE(insertLink(l, 1, 3));
  EXPECT_FALSE(insertLink(l, 3, 3));
  EXPECT_FALSE(appendLink(l, 0));
  EXPECT_FALSE(appendLink(l, 6));
  EXPECT_EQ(compareLink(l, before), 0);
  expect_matches(l, 5, {1, 2, 3});
  // Appending 5 skips 4, which leaves the gap that the following insert fills.
  EXPECT_TRUE(appendLink(l, 5));
  EXPECT_TRUE(insertLink(l, 3, 4));
  expect_matches(l, 5, {1, 2, 3, 4, 5});
  freeLink(&l);
  freeLink(&before);
}

TEST(LinkList, InsertKeepsTheOrder) {
  auto m = marks(9, {3, 6});
  linklist *l = nullptr;
  createLink(9, &l, m.data());
  // The second argument is the active index to insert after, with 0 standing for the front.
  EXPECT_TRUE(insertLink(l, 0, 1));  // at the front
  EXPECT_TRUE(insertLink(l, 3, 5));  // between 3 and 6
  EXPECT_TRUE(insertLink(l, 6, 8));  // after the last
  EXPECT_FALSE(insertLink(l, 3, 7)) << "7 does not lie between 3 and its successor 5";
  EXPECT_FALSE(insertLink(l, 2, 4)) << "2 is not active";
  expect_matches(l, 9, {1, 3, 5, 6, 8});
  freeLink(&l);
}

TEST(LinkList, RandomOperationsAgreeWithASet) {
  const int n = 40;
  std::mt19937 gen(7);
  // Picks run from 0 to n + 1, so both out-of-range neighbours are exercised too.
  std::uniform_int_distribution<int> pick(0, n + 1), op(0, 2);
  linklist *l = nullptr;
  createLink(n, &l, nullptr);
  std::set<int> ref;
  for (int step = 0; step < 400; step++) {
    int i = pick(gen);
    bool inrange = i >= 1 && i <= n;
    switch (op(gen)) {
      case 0:
        // Setting an index that is already active also succeeds, just as the set ignores a
        // duplicate insert.
        EXPECT_EQ(setLink(l, i) != 0, inrange);
        if (inrange) ref.insert(i);
        break;
      case 1: {
        auto it = ref.find(i);
        // The successor is read before ref.erase(i), which would invalidate the iterator.
        int succ = -1;
        if (it != ref.end()) succ = std::next(it) == ref.end() ? 0 : *std::next(it);
        EXPECT_EQ(removeLink(l, i), succ);
        ref.erase(i);
        break;
      }
      default:
        if (inrange) {
          bool active = ref.count(i) > 0;
          // The last argument is FALSE for an active index and TRUE for an inactive one.
          EXPECT_TRUE(verifyLink(l, i, active ? FALSE : TRUE)) << i;
        }
    }
    if (step % 20 == 0) expect_matches(l, n, ref);
    if (HasFailure()) break;
  }
  expect_matches(l, n, ref);
  freeLink(&l);
}

TEST(LinkList, CloneAndCompare) {
  auto m = marks(8, {2, 5, 7, 8});
  linklist *l = nullptr;
  createLink(8, &l, m.data());
  linklist *same = cloneLink(l, 8, FALSE);
  EXPECT_EQ(compareLink(l, same), 0);
  removeLink(same, 5);
  EXPECT_NE(compareLink(l, same), 0);

  // Shrinking to 6 drops 7 and 8; enlarging keeps all indices and adds only inactive ones.
  linklist *smaller = cloneLink(l, 6, FALSE);
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(sizeLink(smaller), 6);
  expect_matches(smaller, 6, {2, 5});
  linklist *larger = cloneLink(l, 12, TRUE);  // frees l
  expect_matches(larger, 12, {2, 5, 7, 8});
  EXPECT_NE(compareLink(larger, same), 0);
  freeLink(&same);
  freeLink(&smaller);
  freeLink(&larger);
}

TEST(PackedVector, PacksRunsAndRestoresTheVector) {
  const REAL v[] = {0, 7, 7, 7, 7, 2, 2, 2, 2};  // 1-based, length 8
  packedvector *pv = createPackedVector(8, v, nullptr);
  ASSERT_NE(pv, nullptr);
  ASSERT_EQ(pv->count, 2);
  EXPECT_EQ(pv->startpos[0], 1);
  EXPECT_EQ(pv->startpos[1], 5);
  // startpos has one entry more than there are runs. Run k covers startpos[k] to startpos[k + 1] -
  // 1, so the closing 9 ends the second run at 8.
  EXPECT_EQ(pv->startpos[2], 9);
  EXPECT_EQ(pv->value[0], 7);
  EXPECT_EQ(pv->value[1], 2);
  for (int i = 1; i <= 8; i++) EXPECT_EQ(getvaluePackedVector(pv, i), v[i]) << i;
  EXPECT_EQ(getvaluePackedVector(pv, 0), 0);
  EXPECT_EQ(getvaluePackedVector(pv, 9), 0);

  // With a null target, unpacking allocates the array and the caller must free it.
  REAL *out = nullptr;
  ASSERT_TRUE(unpackPackedVector(pv, &out));
  for (int i = 1; i <= 8; i++) EXPECT_EQ(out[i], v[i]);
  std::free(out);

  EXPECT_TRUE(pushPackedVector(pv, 17));
  EXPECT_EQ(popPackedVector(pv), 17);  // releases pv
}

TEST(PackedVector, ManyRunsAndTheWorkArray) {
  // 20 runs of 3 equal values over 60 entries, found through the binary lookup.
  std::vector<REAL> v(61);
  // Integer division makes the runs: entries 1 to 3 hold 0, 4 to 6 hold 1, and 58 to 60 hold 19.
  for (int i = 1; i <= 60; i++) v[i] = (i - 1) / 3;
  std::vector<int> work(61);
  packedvector *pv = createPackedVector(60, v.data(), work.data());
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(pv->count, 20);
  for (int i = 1; i <= 60; i++) EXPECT_EQ(getvaluePackedVector(pv, i), v[i]) << i;
  std::vector<REAL> out(61, -1);
  // A non-null target is filled in place, so the vector keeps ownership of its storage.
  REAL *target = out.data();
  ASSERT_TRUE(unpackPackedVector(pv, &target));
  std::vector<REAL> expected = v;
  expected[0] = -1;  // entry 0 is not written
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(freePackedVector(&pv));
  EXPECT_EQ(pv, nullptr);
  EXPECT_FALSE(freePackedVector(&pv));

  // More changes than half the length: not packed.
  const REAL alt[] = {0, 1, 2, 1, 2, 1, 2};
  EXPECT_EQ(createPackedVector(6, alt, nullptr), nullptr);
  EXPECT_EQ(createPackedVector(0, alt, nullptr), nullptr);
}

}  // namespace
