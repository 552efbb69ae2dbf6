// lp_sort_test.cpp - sorts, searches and the small integer, text and clock helpers.
#include "support/lp_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// The sorts move items and weights together. Items 1 and 3 share weight 5, so their unchanged
// relative order shows stability.
TEST(InsertionSorts, StableByWeightAndUniqueCheck) {
  std::vector<int> item{1, 2, 3};
  std::vector<REAL> w{5, 1, 5};
  EXPECT_EQ(sortByREAL(item.data(), w.data(), 3, 0, FALSE), 0);
  EXPECT_EQ(item, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(w, (std::vector<REAL>{1, 5, 5}));

  item = {1, 2, 3};
  w = {5, 1, 5};
  // With the unique check on, a repeated weight makes the call return an item that has it, here 3,
  // instead of 0.
  EXPECT_EQ(sortByREAL(item.data(), w.data(), 3, 0, TRUE), 3);

  // Offset: positions 1..4 only; all weights distinct gives 0.
  std::vector<int> it2{99, 4, 3, 2, 1};
  std::vector<int> w2{-1, 40, 30, 20, 10};
  EXPECT_EQ(sortByINT(it2.data(), w2.data(), 4, 1, TRUE), 0);
  EXPECT_EQ(it2, (std::vector<int>{99, 1, 2, 3, 4}));
  EXPECT_EQ(w2[0], -1);

  std::vector<REAL> vals{0.5, 1.5, 2.5, 3.5};
  std::vector<int> keys{3, 1, 2, 1};
  // Key 1 belongs to both 1.5 and 3.5, and the later value is returned. Both arrays are refilled
  // before the next call, so that it starts from the unsorted input.
  EXPECT_EQ(sortREALByINT(vals.data(), keys.data(), 4, 0, TRUE), 3.5);
  vals = {0.5, 1.5, 2.5, 3.5};
  keys = {3, 1, 2, 1};
  EXPECT_EQ(sortREALByINT(vals.data(), keys.data(), 4, 0, FALSE), 0);
  EXPECT_EQ(vals, (std::vector<REAL>{1.5, 3.5, 2.5, 0.5}));
}

TEST(InsertionSorts, RandomIntegerWeightsMatchStableSort) {
  std::mt19937 gen(3);
  // Sixty items share ten possible weights, so ties are certain. Each item holds its starting
  // position, which makes any reordering of equal weights visible.
  std::uniform_int_distribution<int> dist(0, 9);
  std::vector<int> item(60), w(60);
  std::vector<std::pair<int, int>> ref;
  for (int i = 0; i < 60; i++) {
    item[i] = i;
    w[i] = dist(gen);
    ref.emplace_back(w[i], i);
  }
  std::stable_sort(ref.begin(), ref.end(), [](auto &a, auto &b) { return a.first < b.first; });
  sortByINT(item.data(), w.data(), 60, 0, FALSE);
  for (int i = 0; i < 60; i++) {
    EXPECT_EQ(w[i], ref[i].first);
    EXPECT_EQ(item[i], ref[i].second);
  }
}

TEST(HeapSort, SortsSlicesBothWaysAndCarriesTags) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<REAL> dist(-100, 100);
  // The lengths include the empty and one-record slices, where there is nothing to exchange.
  for (int n : {0, 1, 2, 3, 10, 101}) {
    for (MYBOOL descending : {FALSE, TRUE}) {
      SCOPED_TRACE(n);
      // Position 0 lies outside the slice (offset 1) and must stay untouched.
      std::vector<REAL> v(n + 1);
      std::vector<int> tags(n + 1);
      v[0] = 1e9;
      tags[0] = -7;
      for (int i = 1; i <= n; i++) {
        v[i] = std::round(dist(gen));  // some duplicates
        tags[i] = i;
      }
      const std::vector<REAL> orig = v;
      hpsortex(v.data(), n, 1, sizeof(REAL), descending, compareREAL, tags.data());
      EXPECT_EQ(v[0], 1e9);
      EXPECT_EQ(tags[0], -7);
      for (int i = 2; i <= n; i++) EXPECT_TRUE(descending ? v[i - 1] >= v[i] : v[i - 1] <= v[i]);
      // Tags start as original positions, so orig[tags[i]] must equal v[i] whichever way equal
      // values are ordered. That is why the test asks for no particular order among duplicates.
      for (int i = 1; i <= n; i++) EXPECT_EQ(orig[tags[i]], v[i]) << "tag moved with its record";
    }
  }
  std::vector<int> ints{5, 3, 9, 1};
  hpsort(ints.data(), 4, 0, sizeof(int), FALSE, compareINT);
  EXPECT_EQ(ints, (std::vector<int>{1, 3, 5, 9}));
  std::string text = "quoril";
  // A record size of 1 sorts single characters; &text[0] gives the writable buffer.
  hpsort(&text[0], 6, 0, 1, TRUE, compareCHAR);
  EXPECT_EQ(text, "urqoli");
}

// Orders records by the integer in their pvoidint3 view. It compares instead of subtracting,
// because a difference of two ints can overflow.
int compareIntval(const void *a, const void *b) {
  const auto *x = static_cast<const QSORTrec *>(a);
  const auto *y = static_cast<const QSORTrec *>(b);
  if (x->pvoidint3.intval != y->pvoidint3.intval)
    return x->pvoidint3.intval < y->pvoidint3.intval ? -1 : 1;
  return 0;
}

TEST(QuickSort, ExecuteSortsAnyLength) {
  std::mt19937 gen(5);
  for (int n : {0, 1, 2, 5, 6, 7, 50, 1000}) {
    // Range 3 allows only the values 0 to 3, so long inputs are full of equal keys; the wide range
    // gives mostly distinct ones.
    for (int range : {3, 1000000}) {
      SCOPED_TRACE(n);
      std::uniform_int_distribution<int> dist(0, range);
      std::vector<QSORTrec> a(n);
      std::vector<int> ref(n);
      for (int i = 0; i < n; i++) {
        std::memset(&a[i], 0, sizeof(QSORTrec));
        a[i].pvoidint3.intval = ref[i] = dist(gen);
      }
      // The starting value -1 is not a possible count, so the checks below also show that the call
      // stores its result.
      int swaps = -1;
      EXPECT_TRUE(QS_execute(a.data(), n, compareIntval, &swaps));
      std::sort(ref.begin(), ref.end());
      for (int i = 0; i < n; i++) EXPECT_EQ(a[i].pvoidint3.intval, ref[i]);
      if (n <= 1)
        EXPECT_EQ(swaps, 0);
      else
        EXPECT_GE(swaps, 0);
    }
  }
  // Already sorted and reversed inputs.
  std::vector<QSORTrec> a(300);
  // Values run from 300 down to 1. The first call sorts them without a swap counter, and the
  // second then receives sorted input.
  for (int i = 0; i < 300; i++) a[i].pvoidint3.intval = 300 - i;
  QS_execute(a.data(), 300, compareIntval, nullptr);
  for (int i = 0; i < 300; i++) EXPECT_EQ(a[i].pvoidint3.intval, i + 1);
  int swaps = -1;
  QS_execute(a.data(), 300, compareIntval, &swaps);
  EXPECT_EQ(a[299].pvoidint3.intval, 300);
}

TEST(QuickSort, RecordEditing) {
  int x = 1, y = 2, z = 3, w = 4;
  QSORTrec a[5];
  std::memset(a, 0, sizeof(a));
  EXPECT_TRUE(QS_addfirst(a, &x));
  EXPECT_TRUE(QS_append(a, 1, &y));
  EXPECT_TRUE(QS_append(a, 2, &z));
  // The last argument is the index of the last occupied record, not a count. Records 1 to 2 move
  // up one place, so the array needs a free slot at 3.
  QS_insert(a, 1, &w, 2);  // x w y z
  EXPECT_EQ(a[0].pvoid2.ptr, &x);
  EXPECT_EQ(a[1].pvoid2.ptr, &w);
  EXPECT_EQ(a[2].pvoid2.ptr, &y);
  EXPECT_EQ(a[3].pvoid2.ptr, &z);
  QS_delete(a, 0, 3);  // w y z
  EXPECT_EQ(a[0].pvoid2.ptr, &w);
  EXPECT_EQ(a[2].pvoid2.ptr, &z);
  QS_replace(a, 2, &x);
  EXPECT_EQ(a[2].pvoid2.ptr, &x);
  QS_swap(a, 0, 2);
  EXPECT_EQ(a[0].pvoid2.ptr, &x);
  EXPECT_EQ(a[2].pvoid2.ptr, &w);
}

TEST(BinarySearch, FindIndex) {
  // A hit returns its index and a miss the negated insertion position: 8 belongs before 9 at index
  // 3, giving -3. With offset 0, a result of 0 is ambiguous: it is returned both for 1, found at
  // index 0, and for 0, which belongs before it.
  const int a[] = {1, 3, 7, 9};
  struct Case {
    int target, expected;
  };
  for (const Case &c :
       {Case{7, 2}, Case{8, -3}, Case{0, 0}, Case{1, 0}, Case{9, 3}, Case{10, -4}, Case{2, -1}})
    EXPECT_EQ(findIndex(c.target, a, 4, 0), c.expected) << c.target;
  // An empty range gives -1 even with offset 0.
  EXPECT_EQ(findIndex(7, a, 0, 0), -1);

  // Long arrays go through the halving phase: every element and every gap.
  std::vector<int> v;
  for (int i = 0; i < 100; i++) v.push_back(2 * i + 10);
  for (int i = 0; i < 100; i++) {
    // The range is v[1] to v[99], so v[0] = 10 is not found and belongs before position 1, giving
    // -1.
    EXPECT_EQ(findIndex(2 * i + 10, v.data(), 99, 1), i == 0 ? -1 : i);
    if (i > 0) {
      // 2i + 9 lies between v[i - 1] = 2i + 8 and v[i] = 2i + 10, so its insertion position is i.
      EXPECT_EQ(findIndex(2 * i + 9, v.data(), 99, 1), -i);
    }
  }
  EXPECT_EQ(findIndex(1000, v.data(), 99, 1), -100);
}

TEST(BinarySearch, FindIndexExOnRecords) {
  std::vector<REAL> asc, desc;
  for (int i = 0; i < 20; i++) asc.push_back(0.5 * i);
  desc.assign(asc.rbegin(), asc.rend());
  struct Case {
    REAL target;
    const std::vector<REAL> *array;
    MYBOOL descending;
    int expected;
  };
  // In the ascending array 3.0 is at 6, and 3.25 belongs at 7. Descending, 3.0 is at 13 and 3.5 at
  // 12, so 3.25 belongs at 13 and yields -13.
  const Case cases[] = {{3.0, &asc, FALSE, 6},
                        {3.25, &asc, FALSE, -7},
                        {20, &asc, FALSE, -20},
                        {3.0, &desc, TRUE, 13},
                        {3.25, &desc, TRUE, -13}};
  for (const Case &c : cases)
    EXPECT_EQ(
        findIndexEx(&c.target, c.array->data(), 20, 0, sizeof(REAL), compareREAL, c.descending),
        c.expected)
        << c.target;
}

TEST(IntegerHelpers, GcdWithCoefficients) {
  struct Case {
    long long a, b, g;
  };
  // The result is positive whatever the signs of the arguments, and -1 if either is zero.
  const Case cases[] = {{12, -18, 6},      {-12, 18, 6}, {35, 64, 1}, {7, 7, 7},
                        {1LL << 40, 6, 2}, {-9, -6, 3},  {0, 5, -1},  {5, 0, -1}};
  for (const Case &c : cases) {
    long long x = 99, y = 99;
    EXPECT_EQ(gcd(c.a, c.b, &x, &y), c.g) << c.a << "," << c.b;
    // Coefficients are not unique, so only the identity is checked. For 12 and -18, x = -1 and y =
    // -1 would do: -12 + 18 = 6.
    if (c.g > 0) {
      EXPECT_EQ(x * c.a + y * c.b, c.g) << c.a << "," << c.b;
    }
  }
  EXPECT_EQ(gcd(84, 36, nullptr, nullptr), 12);
}

TEST(IntegerHelpers, IntpowAndMod) {
  struct Case {
    long long base;
    int exponent;
    long long expected;
  };
  // Negative exponents truncate towards zero, so only bases 1 and -1 give a nonzero result. 10^18
  // still fits in a long long; 10^19 does not, and the result saturates at the limit with the sign
  // of the true power.
  const Case cases[] = {{2, 10, 1024},
                        {2, -1, 0},
                        {-3, 3, -27},
                        {5, 0, 1},
                        {1, -5, 1},
                        {-1, -3, -1},
                        {10, 18, 1000000000000000000LL},
                        {10, 19, LLONG_MAX},
                        {-10, 19, LLONG_MIN}};
  for (const Case &c : cases) EXPECT_EQ(intpow(c.base, c.exponent), c.expected);
  EXPECT_EQ(mod(7, 3), 1);
  // The sign follows the dividend, as with the % operator. INT_MIN with -1 and a zero divisor are
  // undefined for %, but here both must give 0.
  EXPECT_EQ(mod(-7, 3), -1);
  EXPECT_EQ(mod(7, -3), 1);
  EXPECT_EQ(mod(INT_MIN, -1), 0);
  EXPECT_EQ(mod(5, 0), 0);
}

TEST(TextHelpers, CaseConversion) {
  // A writable array is needed because the conversions work in place; each call starts from the
  // text the previous one left.
  char a[] = "Mixed Case 1x";
  EXPECT_STREQ(strtoup(a), "MIXED CASE 1X");
  EXPECT_STREQ(strtolo(a), "mixed case 1x");
  EXPECT_STREQ(upcase(a), "MIXED CASE 1X");
  char d[16];
  EXPECT_STREQ(strcpylo(d, "ROW_1"), "row_1");
  EXPECT_STREQ(strcpyup(d, "row_1"), "ROW_1");
  EXPECT_EQ(strtoup(nullptr), nullptr);
}

TEST(TextHelpers, SharedLibraryName) {
  struct Case {
    const char *name;
    int buflen;
    bool ok;
    const char *expected;
  };
  // The prefix goes on the base name and neither affix is doubled. A .so inside a directory name
  // does not count as the suffix. libmyBLAS.so has 12 characters plus the terminator, so 13 bytes
  // suffice and 12 do not.
  const Case cases[] = {
      {"myBLAS", 64, true, "libmyBLAS.so"},
      {"/opt/x/myBLAS", 64, true, "/opt/x/libmyBLAS.so"},
      {"/opt/lib/libfoo.so", 64, true, "/opt/lib/libfoo.so"},
      {"libbar", 64, true, "libbar.so"},
      {"dir.so/baz", 64, true, "dir.so/libbaz.so"},
      {"myBLAS", 13, true, "libmyBLAS.so"},
      {"myBLAS", 12, false, nullptr},
  };
  for (const Case &c : cases) {
    char buf[64] = "untouched";
    EXPECT_EQ(so_stdname(buf, c.name, c.buflen) != 0, c.ok) << c.name;
    if (c.ok) {
      EXPECT_STREQ(buf, c.expected);
    }
  }
  char buf[8];
  EXPECT_FALSE(so_stdname(buf, nullptr, 8));
}

TEST(Clock, TimeNowIsCalendarSeconds) {
  REAL t0 = timeNow();
  // The two clock readings can fall in different seconds, hence the tolerance.
  EXPECT_NEAR(t0, static_cast<REAL>(std::time(nullptr)), 2.0);
  EXPECT_EQ(t0, std::floor(t0));  // whole seconds
  EXPECT_GE(timeNow(), t0);
}

TEST(Printing, VectorAndMatrices) {
  const REAL x[] = {0, 1, 2, 3, 4, 5, 6, 7};
  testing::internal::CaptureStdout();
  // Entry 0 of x is not printed. Passing 0 as the column count gives five values per line.
  printvec(7, x, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n 1:           1  2:           2  3:           3  4:           4  5:           5"
            "\n 6:           6  7:           7\n");
  // 2 x 2 block of a matrix with leading dimension 3, entry (i, j) at X[(i-1)*3 + j].
  const REAL m[] = {0, 11, 12, 0, 21, 22, 0};
  testing::internal::CaptureStdout();
  printmatSQ(3, 2, m, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n 1:          11  2:          12\n\n 1:          21  2:          22\n");
  testing::internal::CaptureStdout();
  // Each row starts at its diagonal, so 21 is left out. The storage is still the full square
  // layout: 22 comes from X[5].
  printmatUT(3, 2, m, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n 1:          11  2:          12\n\n 2:          22\n");
}

}  // namespace
