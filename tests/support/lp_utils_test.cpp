// lp_utils_test.cpp - allocation helpers, the work-vector pool and the numeric helpers.
#include "support/lp_utils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/lp_model.h"
#include "test_support.h"

namespace {

// A zeroed model record whose messages are collected in `log`.
struct LoggedModel {
  std::unique_ptr<lpmodel> lp{new lpmodel()};
  std::string log;
  // The record keeps the address of this object's own log member, so a LoggedModel has to stay
  // where it was built: after a move, loghandle would still point at the old string. The record
  // does not come from make_lp, and the unique_ptr destroys it with a plain delete instead of
  // delete_lp.
  LoggedModel() {
    lp->verbosity = 6;
    lp->loghandle = &log;
    lp->writelog = testsupport::append_log;
  }
};

using testsupport::kAddressSanitizer;

// One pointer passes through the modes in turn, so each step starts from the contents the step
// before it left behind.
TEST(AllocHelpers, ModesFillResizeAndClear) {
  REAL *v = nullptr;
  ASSERT_TRUE(allocREAL(nullptr, &v, 4, ALLOC_CLEAR));
  for (int i = 0; i < 4; i++) EXPECT_EQ(v[i], 0.0);
  for (int i = 0; i < 4; i++) v[i] = i + 1;

  ASSERT_TRUE(allocREAL(nullptr, &v, 1000, ALLOC_RESIZE));
  for (int i = 0; i < 4; i++) EXPECT_EQ(v[i], i + 1) << "resize keeps the old entries";

  // The block shrinks from 1000 entries to 8, and the first four still hold 1 to 4. Zeros there
  // show that the old entries are cleared as well, not just an added tail.
  ASSERT_TRUE(allocREAL(nullptr, &v, 8, ALLOC_RESIZE_CLEAR));
  for (int i = 0; i < 8; i++) EXPECT_EQ(v[i], 0.0) << "mode 3 zeroes the whole block";
  // The helper takes the address of the pointer so that it can reset it to null after freeing the
  // block.
  EXPECT_TRUE(allocFREE(nullptr, &v));
  EXPECT_EQ(v, nullptr);

  // A resize of a null pointer is a fresh allocation; mode 3 then zeroes it.
  int *k = nullptr;
  ASSERT_TRUE(allocINT(nullptr, &k, 3, ALLOC_RESIZE_CLEAR));
  EXPECT_EQ(k[0] + k[1] + k[2], 0);
  allocFREE(nullptr, &k);
}

// Counts of 0 and -5 have to be reported as success. What the pointer holds afterwards is left
// open, so the test does not look at it.
TEST(AllocHelpers, EveryTypeAndNonPositiveCountsSucceed) {
  struct Case {
    int count;
    int mode;
  };
  for (const Case &c : std::vector<Case>{{0, ALLOC_NEW},
                                         {0, ALLOC_CLEAR},
                                         {-5, ALLOC_RESIZE},
                                         {7, ALLOC_CLEAR},
                                         {7, ALLOC_RESIZE_CLEAR}}) {
    SCOPED_TRACE(c.count);
    char *a = nullptr;
    MYBOOL *b = nullptr;
    int *i = nullptr;
    REAL *r = nullptr;
    LREAL *l = nullptr;
    EXPECT_TRUE(allocCHAR(nullptr, &a, c.count, c.mode));
    EXPECT_TRUE(allocMYBOOL(nullptr, &b, c.count, c.mode));
    EXPECT_TRUE(allocINT(nullptr, &i, c.count, c.mode));
    EXPECT_TRUE(allocREAL(nullptr, &r, c.count, c.mode));
    EXPECT_TRUE(allocLREAL(nullptr, &l, c.count, c.mode));
    // For the counts 0 and -5 the loop body does not run, so only the two cases with 7 entries are
    // read back.
    for (int k = 0; k < c.count && (c.mode & ALLOC_CLEAR); k++)
      EXPECT_EQ(a[k] + b[k] + i[k] + r[k] + l[k], 0);
    // The blocks go back through std::free, so the helpers must take them from the C heap. Freeing
    // null does nothing, which keeps this right whichever pointer a non-positive count gives.
    std::free(a);
    std::free(b);
    std::free(i);
    std::free(r);
    std::free(l);
  }
}

TEST(AllocHelpers, FreeOfNullReports) {
  LoggedModel m;
  REAL *v = nullptr;
  EXPECT_FALSE(allocFREE(m.lp.get(), &v));
  // The text is matched only up to the line number, so edits that shift lines in the library do
  // not break the test.
  EXPECT_NE(m.log.find("free() failed on line "), std::string::npos) << m.log;
  // Here the address itself is null, whereas in the call above it was valid and held a null
  // pointer. Both have to return FALSE.
  EXPECT_FALSE(allocFREE(m.lp.get(), static_cast<void **>(nullptr)));
}

// Exhausting memory needs an address-space limit, which AddressSanitizer's
// shadow mappings rule out; the test runs in a child process.
TEST(AllocHelpersDeathTest, FailureReportsSetsStatusAndKeepsOldBlock) {
  if (kAddressSanitizer) GTEST_SKIP() << "address-space limit unusable under AddressSanitizer";
  // The threadsafe style starts the test program again for the child, so the lowered limit applies
  // to that process and later tests keep their full address space.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each step leaves with its own exit code, 10 to 16, so a failed run tells which step went
  // wrong. gtest assertions in the child would not reach the parent's result.
  auto body = [] {
    LoggedModel m;
    REAL *v = nullptr;
    if (!allocREAL(m.lp.get(), &v, 3, ALLOC_NEW)) std::exit(10);
    v[0] = 1;
    v[1] = 2;
    v[2] = 3;
    // The limit is set only after the three entries exist, because the resize below needs an old
    // block whose survival can be checked.
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = 1ULL << 30;  // far below INT_MAX REALs (16 GiB)
    if (setrlimit(RLIMIT_AS, &lim) != 0) std::exit(11);
    if (allocREAL(m.lp.get(), &v, INT_MAX, ALLOC_RESIZE)) std::exit(12);
    if (m.lp->status != -2) std::exit(13);
    if (v == nullptr || v[0] != 1 || v[2] != 3) std::exit(14);  // the old block survives
    if (m.log != "alloc of 2147483647 'REAL' failed\n") std::exit(15);
    // With no model there is no log function to collect the message, so it is expected on standard
    // error, where EXPECT_EXIT matches it. The earlier REAL failure went into m.log instead. The
    // pointer must still be null after the failure.
    int *k = nullptr;
    if (allocINT(nullptr, &k, INT_MAX, ALLOC_CLEAR) || k != nullptr) std::exit(16);
    // The body has to end the process itself, since a death test whose statement simply returns
    // counts as failed.
    std::exit(0);
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "alloc of 2147483647 'INT' failed");
}

TEST(AllocHelpers, CleanReallocZeroesTheNewTail) {
  auto *v = static_cast<int *>(std::malloc(3 * sizeof(int)));
  v[0] = 7;
  v[1] = 8;
  v[2] = 9;
  // The third argument is the new count and the fourth the old one, so entries 3 to 5 have to be
  // zeroed. A plain realloc would leave them unspecified.
  v = static_cast<int *>(clean_realloc(v, sizeof(int), 6, 3));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{7, 8, 9, 0, 0, 0}));
  v = static_cast<int *>(clean_realloc(v, sizeof(int), 2, 6));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[1], 8);
  // A zero element width gives null without freeing the block, which is why v is still valid for
  // the std::free below.
  EXPECT_EQ(clean_realloc(v, 0, 4, 2), nullptr);
  std::free(v);
}

TEST(AllocHelpers, ClonesCopyEntriesZeroToN) {
  const REAL r[] = {1.5, -2, 3};
  const int i[] = {4, 5, 6};
  const MYBOOL b[] = {1, 0, 1};
  // The last argument is the highest index to copy, not a count: 2 copies three entries, 1 copies
  // two and 0 copies one. An index of -1 or a null source gives null.
  REAL *rc = cloneREAL(nullptr, r, 2);
  int *ic = cloneINT(nullptr, i, 1);
  MYBOOL *bc = cloneMYBOOL(nullptr, b, 0);
  ASSERT_TRUE(rc && ic && bc);
  EXPECT_EQ(std::vector<REAL>(rc, rc + 3), std::vector<REAL>(r, r + 3));
  EXPECT_EQ(ic[0], 4);
  EXPECT_EQ(ic[1], 5);
  EXPECT_EQ(bc[0], 1);
  EXPECT_EQ(cloneREAL(nullptr, r, -1), nullptr);
  EXPECT_EQ(cloneINT(nullptr, nullptr, 3), nullptr);
  std::free(rc);
  std::free(ic);
  std::free(bc);
}

TEST(WorkPool, ReleasedVectorIsReusedWithItsContents) {
  workarraysrec *pool = mempool_create(nullptr);
  ASSERT_NE(pool, nullptr);
  auto *big = static_cast<REAL *>(mempool_obtainVector(pool, 100, sizeof(REAL)));
  auto *small = static_cast<REAL *>(mempool_obtainVector(pool, 10, sizeof(REAL)));
  ASSERT_TRUE(big && small);
  EXPECT_EQ(big[99], 0.0) << "new vectors are zero-filled";
  // Marker values that show later whether a reused vector comes back untouched or cleared.
  small[3] = 42;
  big[5] = 17;
  // FALSE keeps the memory in the pool for a later request, while TRUE, used further down, frees
  // it at once.
  EXPECT_TRUE(mempool_releaseVector(pool, small, FALSE));
  EXPECT_TRUE(mempool_releaseVector(pool, big, FALSE));
  EXPECT_FALSE(mempool_releaseVector(pool, big, FALSE)) << "already released";

  // The smallest sufficient released vector is chosen, with its old contents.
  auto *again = static_cast<REAL *>(mempool_obtainVector(pool, 8, sizeof(REAL)));
  // The request is for 64 bytes. Both released vectors, of 80 and 800 bytes, are large enough, and
  // the 80-byte one has to win.
  EXPECT_EQ(again, small);
  EXPECT_EQ(again[3], 42);
  // 40 bytes: only the released 800-byte vector is left.
  auto *ints = mempool_obtainVector(pool, 10, 4);
  EXPECT_EQ(ints, static_cast<void *>(big));
  // Both earlier vectors are in use again at this point, so the pool has to allocate a third one.
  auto *fresh = static_cast<REAL *>(mempool_obtainVector(pool, 10, sizeof(REAL)));
  EXPECT_NE(fresh, small);
  EXPECT_NE(fresh, big);

  // Freed now: gone from the pool, so it cannot be released again.
  EXPECT_TRUE(mempool_releaseVector(pool, fresh, TRUE));
  EXPECT_FALSE(mempool_releaseVector(pool, fresh, FALSE));
  int unknown = 0;
  EXPECT_FALSE(mempool_releaseVector(pool, &unknown, FALSE));

  // An element width of 2 and a negative count are both refused with null.
  EXPECT_EQ(mempool_obtainVector(pool, 10, 2), nullptr);
  EXPECT_EQ(mempool_obtainVector(pool, -1, 8), nullptr);
  // Two vectors, again and ints, are still handed out here, so neither may be used after this
  // call.
  EXPECT_TRUE(mempool_free(&pool));
  EXPECT_EQ(pool, nullptr);
}

TEST(WorkPool, GrowsPastItsListCapacityAndFreesEverything) {
  workarraysrec *pool = mempool_create(nullptr);
  std::vector<void *> held;
  for (int i = 0; i < 25; i++) {
    // The element width alternates between 1 byte for even i and 8 bytes for odd i. The first
    // request has zero elements and still has to give a non-null pointer. Nothing is released
    // inside the loop, so every request adds a vector.
    void *v = mempool_obtainVector(pool, i, 1 + (i % 2) * 7);
    ASSERT_NE(v, nullptr);
    held.push_back(v);
  }
  EXPECT_EQ(pool->count, 25);
  EXPECT_GE(pool->size, 25);
  for (size_t i = 0; i < held.size(); i += 2)
    EXPECT_TRUE(mempool_releaseVector(pool, held[i], FALSE));
  // A request for zero elements still reuses a released vector rather than growing.
  mempool_obtainVector(pool, 0, 8);
  EXPECT_EQ(pool->count, 25);
  EXPECT_TRUE(mempool_free(&pool));  // leak-free under the sanitizer build
}

TEST(VectorHelpers, RoundAndNormalize) {
  LREAL v[] = {1e-13, -2e-11, 0.5, -1e-12};
  // The end position is inclusive, so 3 covers four entries. Magnitudes are compared with 1e-11:
  // 1e-13 and -1e-12 become 0, while -2e-11 is kept. A tolerance of 0, used below, changes
  // nothing.
  roundVector(v, 3, 1e-11);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], -2e-11);
  EXPECT_EQ(v[3], 0.0);
  LREAL keep[] = {1e-13};
  roundVector(keep, 0, 0);
  EXPECT_EQ(keep[0], 1e-13);

  REAL w[] = {3, 4, 99};
  // The return value is the length before scaling, sqrt(9 + 16) = 5, and the entries become 3/5
  // and 4/5.
  EXPECT_DOUBLE_EQ(normalizeVector(w, 1), 5);
  EXPECT_DOUBLE_EQ(w[0], 0.6);
  EXPECT_DOUBLE_EQ(w[1], 0.8);
  EXPECT_EQ(w[2], 99) << "only entries 0..endpos";
  // A zero vector has length 0 and must come back unchanged, not divided by its length. An end
  // position of -1 means an empty vector, also of length 0.
  REAL z[] = {0, 0};
  EXPECT_EQ(normalizeVector(z, 1), 0);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(normalizeVector(w, -1), 0);
}

TEST(VectorHelpers, Swaps) {
  int a = 1, b = 2;
  swapINT(&a, &b);
  EXPECT_EQ(a * 10 + b, 21);
  REAL x = 1.5, y = -3;
  swapREAL(&x, &y);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 1.5);
  void *p = &a, *q = &b;
  swapPTR(&p, &q);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(q, &a);
}

TEST(NumericHelpers, RestoreINT) {
  struct Case {
    REAL value, tol, expected;
  };
  // A value moves to the nearest integer only when it lies within tol of it: 0.75 is 0.25 away
  // from 1, inside 0.3, but 2.5 is 0.5 away from either neighbour, far outside 1e-6, and is
  // returned as it is.
  const Case cases[] = {
      {2.9999995, 1e-6, 3},   {2.5, 1e-6, 2.5},     {-1.0000004, 1e-6, -1},
      {-2.9999995, 1e-6, -3}, {4.0000002, 1e-6, 4}, {7, 1e-6, 7},
      {0.3, 0.5, 0},          {0.75, 0.3, 1},       {-0.75, 0.3, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(restoreINT(c.value, c.tol), c.expected) << c.value;
}

TEST(NumericHelpers, RoundToPrecision) {
  struct Case {
    REAL value, precision, expected;
  };
  const Case cases[] = {
      {2.9999999999999, 1e-12, 3},
      {-2.9999999999999, 1e-12, -3},
      {5e-13, 1e-12, 0},
      {-7.0, 1e-12, -7},
      {1.2345, 0, 1.2345},
      // m = 0.98765431... * 2^-3: the mantissa is rounded to 1e-6.
      {0.1234567891234567, 1e-6, 0.987654 / 8},
      {-0.1234567891234567, 1e-6, -0.987654 / 8},
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(roundToPrecision(c.value, c.precision), c.expected) << c.value;
  // Just above an integer it is not snapped down: the mantissa keeps 12 digits.
  REAL above = roundToPrecision(3.0000000000044, 1e-12);
  // 3.0000000000044 is 0.7500000000011 * 2^2. The mantissa rounds to 0.750000000001 and gives
  // 3.000000000004, which is still above 3.
  EXPECT_GT(above, 3.0);
  EXPECT_NEAR(above, 3.0000000000044, 4e-12);
  EXPECT_TRUE(std::isinf(roundToPrecision(INFINITY, 1e-12)));
  // Values whose mantissa already has few digits come back bit for bit, as
  // they were read from a model file.
  for (REAL v : {-0.4, 0.1, 0.3, 0.6, 1.5e-3, 123.456, -66.666, 0.8, 2.2, 1e-5})
    EXPECT_EQ(roundToPrecision(v, 1e-12), v) << v;
}

TEST(NumericHelpers, IsINTUsesTheModelTolerance) {
  LoggedModel m;
  m.lp->epsint = 1e-7;
  struct Case {
    REAL value;
    bool integral;
  };
  // 4.00000001 is 1e-8 away from 4, inside the tolerance of 1e-7. 4.001 is 1e-3 away and passes
  // only once epsint is raised to 1e-2 below.
  const Case cases[] = {{4.00000001, true},  {4.001, false}, {3.99999999, true},
                        {-4.00000001, true}, {0, true},      {0.5, false}};
  for (const Case &c : cases) EXPECT_EQ(isINT(m.lp.get(), c.value) != 0, c.integral) << c.value;
  m.lp->epsint = 1e-2;
  EXPECT_TRUE(isINT(m.lp.get(), 4.001));
}

TEST(NumericHelpers, IsOrigFixed) {
  LoggedModel m;
  REAL up[] = {0, 5, 1};
  REAL lo[] = {0, 5 - 1e-17, 0};
  // The record borrows these stack arrays. They hold indices 0 to total, so 3 and -1 have to be
  // turned down before a bound is read.
  m.lp->orig_upbo = up;
  m.lp->orig_lowbo = lo;
  m.lp->total = 2;
  m.lp->epsmachine = 2.22e-16;
  EXPECT_TRUE(isOrigFixed(m.lp.get(), 1));
  EXPECT_FALSE(isOrigFixed(m.lp.get(), 2));
  EXPECT_FALSE(isOrigFixed(m.lp.get(), 3)) << "out of range";
  EXPECT_FALSE(isOrigFixed(m.lp.get(), -1));
}

TEST(NumericHelpers, ChsignBoundsNeverLeavesNegativeZero) {
  struct Case {
    REAL lo, up, newlo, newup;
  };
  // Changing the sign also swaps the roles: the new lower bound is minus the old upper one, so
  // (-2, 7) becomes (-7, 2).
  const Case cases[] = {{0, 5, -5, 0}, {-3, 0, 0, 3}, {-2, 7, -7, 2}, {-0.0, -0.0, 0, 0}};
  for (const Case &c : cases) {
    REAL lo = c.lo, up = c.up;
    chsign_bounds(&lo, &up);
    EXPECT_EQ(lo, c.newlo);
    EXPECT_EQ(up, c.newup);
    // Since -0.0 == 0.0, the comparisons above accept a negative zero. Only the sign bit tells the
    // two apart.
    EXPECT_FALSE(lo == 0 && std::signbit(lo)) << "lower bound is -0";
    EXPECT_FALSE(up == 0 && std::signbit(up)) << "upper bound is -0";
  }
}

TEST(NumericHelpers, SearchFor) {
  const int sorted[] = {-1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};  // entry 0 is not searched
  const int mags[] = {1, -2, 3, -5, 8};
  struct Case {
    int target;
    const int *array;
    int size, offset;
    MYBOOL absolute;
    int expected;
  };
  // The offset is the first index searched and the size is the number of entries, but the result
  // is an index into the whole array: 20 is found at 10. With absolute set, signs are ignored, so
  // 5 finds -5 at index 3.
  const Case cases[] = {
      {2, sorted, 10, 1, FALSE, 1},   {20, sorted, 10, 1, FALSE, 10}, {12, sorted, 10, 1, FALSE, 6},
      {13, sorted, 10, 1, FALSE, -1}, {-1, sorted, 10, 1, FALSE, -1}, {5, mags, 5, 0, TRUE, 3},
      {-3, mags, 5, 0, TRUE, 2},      {5, mags, 5, 0, FALSE, -1},     {2, sorted, 0, 1, FALSE, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(searchFor(c.target, c.array, c.size, c.offset, c.absolute), c.expected) << c.target;
  // Every element of a longer array is found through the binary phase.
  std::vector<int> many;
  for (int i = 0; i < 200; i++) many.push_back(3 * i);
  for (int i = 0; i < 200; i++) EXPECT_EQ(searchFor(3 * i, many.data(), 200, 0, FALSE), i);
  // 301 lies between the neighbouring entries 300 and 303, so the search has to end without a
  // match.
  EXPECT_EQ(searchFor(301, many.data(), 200, 0, FALSE), -1);
}

TEST(NumericHelpers, CompBits) {
  struct Case {
    std::vector<MYBOOL> a, b;
    int items;
    int expected;
  };
  // A negative item count means bytes and a positive one means bits. Equal sets give 0, extra bits
  // only in a give 1, extra bits only in b give -1, and extra bits on both sides give -2.
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, -5, 0},
      {{0, 0, 0, 0, 0x10}, {0, 0, 0, 0, 0}, -5, 1},
      {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0x80}, -5, -1},
      {{0x01, 0, 0, 0, 0}, {0, 0, 0, 0, 0x80}, -5, -2},
      {{0x03}, {0x01}, 2, 1},              // 2 bits: one byte
      {{0x00, 0x01}, {0x00, 0x00}, 9, 1},  // 9 bits reach the second byte
      {{0x00, 0x01}, {0x00, 0x00}, 8, 0},  // 8 bits do not
      {{0x0F}, {0xF0}, 0, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(comp_bits(c.a.data(), c.b.data(), c.items), c.expected) << c.items;
}

TEST(NumericHelpers, RandUniformStaysInRangeAndLeavesTheHostGeneratorAlone) {
  // The first number for this seed is recorded and the seed set again. If rand_uniform drew from
  // rand() or reseeded it, the rand() call after the loop would give a different number.
  std::srand(1234);
  const int expected = std::rand();
  std::srand(1234);
  // The limits start crossed, so the first draw replaces both.
  REAL lo = 1e9, hi = -1e9;
  for (int i = 0; i < 20000; i++) {
    REAL r = rand_uniform(nullptr, 2.5);
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 2.5);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  // Of 20000 even draws over 0 to 2.5, about 80 fall below 0.01 and as many above 2.49, so missing
  // either end by chance is practically impossible.
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 2.49);
  EXPECT_EQ(std::rand(), expected) << "rand_uniform must not consume or reseed rand()";
  EXPECT_EQ(rand_uniform(nullptr, 0), 0);
}

}  // namespace
