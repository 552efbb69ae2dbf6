// lp_sort.cpp - insertion, heap and quick sorts, binary searches and small integer, text and clock
// helpers.
#include "support/lp_sort.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Sorts below this many positions finish with a linear scan.
constexpr int kLinearSearch = 6;
// Quicksort partitions of at most this many records are left to the insertion pass.
constexpr int kQuickMin = 5;

// Copies both elements out with memcpy, so the addresses need no alignment for T. Comparing
// instead of subtracting keeps extreme integers from overflowing, and two values that are neither
// less nor greater, such as a NaN against a number, count as equal.
template <class T>
int compare_values(const void *current, const void *candidate) {
  T a, b;
  std::memcpy(&a, current, sizeof(T));
  std::memcpy(&b, candidate, sizeof(T));
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// Stable insertion sort of item/weight[offset .. offset+size-1] by weight. With
// unique, stops at the first element meeting an equal weight and gives its item.
template <class Item, class Weight>
Item insertion_sort(Item *item, Weight *weight, int size, int offset, MYBOOL unique) {
  if (item == nullptr || weight == nullptr) return Item(0);
  for (int i = offset + 1; i < offset + size; i++) {
    // The test uses >= rather than > so that an equal neighbour still enters the body, where
    // unique is checked; the break then leaves equal weights in their original order.
    for (int j = i; j > offset && weight[j - 1] >= weight[j]; j--) {
      if (weight[j - 1] == weight[j]) {
        // Returning here leaves the range only partly sorted. Weights 3, 1, 3 become 1, 3, 3
        // before the third element meets its equal, and its item is returned. An item that is
        // itself 0 looks the same as the result for no duplicates.
        if (unique) return item[j];
        break;
      }
      Item ti = item[j];
      item[j] = item[j - 1];
      item[j - 1] = ti;
      Weight tw = weight[j];
      weight[j] = weight[j - 1];
      weight[j - 1] = tw;
    }
  }
  return Item(0);
}

// Scratch record for the heapsort: on the stack for ordinary sizes.
class RecordBuffer {
 public:
  explicit RecordBuffer(int recsize)
      : heap_(recsize > static_cast<int>(sizeof(local_)) ? std::malloc(recsize) : nullptr),
        ptr_(heap_ != nullptr ? static_cast<char *>(heap_) : local_) {
    // A failed allocation must show as null, since the initializer has already fallen back to
    // local_, which is too small for this record.
    if (recsize > static_cast<int>(sizeof(local_)) && heap_ == nullptr) ptr_ = nullptr;
  }
  ~RecordBuffer() { std::free(heap_); }
  // Copying is ruled out because ptr_ may point into the object's own local_, and two owners would
  // free heap_ twice.
  RecordBuffer(const RecordBuffer &) = delete;
  RecordBuffer &operator=(const RecordBuffer &) = delete;
  char *get() const { return ptr_; }

 private:
  alignas(16) char local_[256];
  // Must stay declared before ptr_: members are initialized in declaration order, and ptr_ is
  // computed from heap_.
  void *heap_;
  char *ptr_;
};

// Copies the whole union bytewise, so the payload survives whichever member the caller filled in.
void QS_copy(QSORTrec &to, const QSORTrec &from) {
  std::memcpy(&to, &from, sizeof(QSORTrec));
}

}  // namespace

int compareCHAR(const void *current, const void *candidate) {
  return compare_values<char>(current, candidate);
}
int compareINT(const void *current, const void *candidate) {
  return compare_values<int>(current, candidate);
}
int compareREAL(const void *current, const void *candidate) {
  return compare_values<REAL>(current, candidate);
}

int sortByREAL(int *item, REAL *weight, int size, int offset, MYBOOL unique) {
  return insertion_sort(item, weight, size, offset, unique);
}

int sortByINT(int *item, int *weight, int size, int offset, MYBOOL unique) {
  return insertion_sort(item, weight, size, offset, unique);
}

REAL sortREALByINT(REAL *item, int *weight, int size, int offset, MYBOOL unique) {
  return insertion_sort(item, weight, size, offset, unique);
}

// Sorts in place in two phases sharing one sift-down: while l > 1 the heap is built from the last
// parent back to the root, then the root is repeatedly moved behind the shrinking heap. Equal
// records may change their relative order.
void hpsortex(void *attributes, int count, int offset, int recsize, MYBOOL descending,
              findCompare_func findCompare, int *tags) {
  if (attributes == nullptr || findCompare == nullptr || count < 2 || recsize <= 0) return;
  RecordBuffer hold(recsize);
  if (hold.get() == nullptr) return;
  const int order = descending ? -1 : 1;
  const std::size_t rs = static_cast<std::size_t>(recsize);
  // Heap positions 1..count map to array positions offset..offset+count-1.
  char *base = static_cast<char *>(attributes) + (static_cast<long long>(offset) - 1) * recsize;
  // Shifted like base, so tag[k] belongs to heap position k and tag[1] is tags[offset].
  int *tag = tags != nullptr ? tags + offset - 1 : nullptr;
  auto rec = [base, rs](int k) { return base + static_cast<std::size_t>(k) * rs; };
  auto less = [&](const void *x, const void *y) { return order * findCompare(x, y) < 0; };

  int holdtag = 0;
  // Positions above count / 2 have no children and are heaps already. With count 5, l starts at 3,
  // so only positions 2 and 1 are sifted before extraction begins.
  int l = count / 2 + 1, ir = count;
  for (;;) {
    if (l > 1) {
      l--;
      std::memcpy(hold.get(), rec(l), rs);
      if (tag) holdtag = tag[l];
    } else {
      // The last heap record goes to the scratch buffer first, because its slot is about to
      // receive the root, the largest record in sort order.
      std::memcpy(hold.get(), rec(ir), rs);
      std::memcpy(rec(ir), rec(1), rs);
      if (tag) {
        holdtag = tag[ir];
        tag[ir] = tag[1];
      }
      if (--ir == 1) {
        std::memcpy(rec(1), hold.get(), rs);
        if (tag) tag[1] = holdtag;
        break;
      }
    }
    // Sifts the held record down from l: position i is a hole, j its left child. The larger child
    // moves up until neither child sorts after the held record, which then fills the hole with a
    // single copy.
    int i = l, j = l + l;
    while (j <= ir) {
      // The check j < ir keeps the comparison inside the heap when the parent has only a left
      // child.
      if (j < ir && less(rec(j), rec(j + 1))) j++;
      if (!less(hold.get(), rec(j))) break;
      std::memcpy(rec(i), rec(j), rs);
      if (tag) tag[i] = tag[j];
      i = j;
      j += j;
    }
    std::memcpy(rec(i), hold.get(), rs);
    if (tag) tag[i] = holdtag;
  }
}

void hpsort(void *attributes, int count, int offset, int recsize, MYBOOL descending,
            findCompare_func findCompare) {
  hpsortex(attributes, count, offset, recsize, descending, findCompare, nullptr);
}

void QS_swap(QSORTrec a[], int i, int j) {
  QSORTrec t;
  QS_copy(t, a[i]);
  QS_copy(a[i], a[j]);
  QS_copy(a[j], t);
}

// Leaves a[lo..hi] only roughly ordered: partitions of up to 5 records stay unsorted, so QS_finish
// must follow. The result counts calls to QS_swap, including those where both indices are the
// same.
int QS_sort(QSORTrec a[], int lo, int hi, findCompare_func findCompare) {
  if (a == nullptr || findCompare == nullptr) return 0;
  int nmove = 0;
  // Recurse into the smaller side and loop on the larger, so the depth stays logarithmic.
  while (hi - lo >= kQuickMin) {
    // Orders the first, middle and last records so that the median of the three becomes the pivot,
    // which avoids lopsided splits on input that is already sorted.
    int mid = lo + (hi - lo) / 2;
    if (findCompare(&a[lo], &a[mid]) > 0) {
      QS_swap(a, lo, mid);
      nmove++;
    }
    if (findCompare(&a[lo], &a[hi]) > 0) {
      QS_swap(a, lo, hi);
      nmove++;
    }
    if (findCompare(&a[mid], &a[hi]) > 0) {
      QS_swap(a, mid, hi);
      nmove++;
    }
    // a[lo] <= pivot <= a[hi]; the pivot waits at hi - 1.
    QS_swap(a, mid, hi - 1);
    nmove++;
    QSORTrec pivot;
    QS_copy(pivot, a[hi - 1]);
    // Both scans step before comparing, so they start at lo + 1 and hi - 2; the ends were already
    // placed by the median step. They stop on records equal to the pivot, which spreads duplicates
    // over both sides.
    int i = lo, j = hi - 1;
    for (;;) {
      while (i < hi - 1 && findCompare(&a[++i], &pivot) < 0) {
      }
      while (j > lo && findCompare(&a[--j], &pivot) > 0) {
      }
      if (j < i) break;
      QS_swap(a, i, j);
      nmove++;
    }
    // Position i holds the first record not below the pivot, so this swap puts the pivot in its
    // final place. Everything up to j sorts no later and everything after i no earlier; a record
    // left between j and i equals the pivot.
    QS_swap(a, i, hi - 1);
    nmove++;
    if (j - lo < hi - i) {
      nmove += QS_sort(a, lo, j, findCompare);
      lo = i + 1;
    } else {
      nmove += QS_sort(a, i + 1, hi, findCompare);
      hi = j;
    }
  }
  return nmove;
}

// After QS_sort a record is at most four positions from its place, which keeps this pass short.
// Called alone, it still sorts the range fully, with more moves.
int QS_finish(QSORTrec a[], int lo, int hi, findCompare_func findCompare) {
  if (a == nullptr || findCompare == nullptr) return 0;
  int nmove = 0;
  for (int i = lo + 1; i <= hi; i++) {
    if (findCompare(&a[i - 1], &a[i]) <= 0) continue;
    QSORTrec t;
    QS_copy(t, a[i]);
    int j = i;
    // The first shift needs no test, since the check above already found a[i - 1] greater. For
    // keys 1, 4, 2 the 2 is held, 4 moves up once, and 2 lands in the middle for one counted move.
    do {
      QS_copy(a[j], a[j - 1]);
      j--;
      nmove++;
    } while (j > lo && findCompare(&a[j - 1], &t) > 0);
    QS_copy(a[j], t);
  }
  return nmove;
}

MYBOOL QS_execute(QSORTrec a[], int count, findCompare_func findCompare, int *nswaps) {
  int nmove = 0;
  // Zero or one record counts as sorted, even with a null array or comparison. When FALSE is
  // returned, nswaps is not written.
  if (count > 1) {
    if (a == nullptr || findCompare == nullptr) return FALSE;
    nmove = QS_sort(a, 0, count - 1, findCompare);
    nmove += QS_finish(a, 0, count - 1, findCompare);
  }
  if (nswaps != nullptr) *nswaps = nmove;
  return TRUE;
}

MYBOOL QS_addfirst(QSORTrec a[], void *mydata) {
  if (a == nullptr) return FALSE;
  // Only the pointer is written; the other bytes of the record keep their previous contents. The
  // same holds for QS_append, QS_replace and QS_insert.
  a[0].pvoid2.ptr = mydata;
  return TRUE;
}

MYBOOL QS_append(QSORTrec a[], int ipos, void *mydata) {
  if (a == nullptr || ipos < 0) return FALSE;
  a[ipos].pvoid2.ptr = mydata;
  return TRUE;
}

void QS_replace(QSORTrec a[], int ipos, void *mydata) {
  if (a == nullptr || ipos < 0) return;
  a[ipos].pvoid2.ptr = mydata;
}

void QS_insert(QSORTrec a[], int ipos, void *mydata, int epos) {
  if (a == nullptr || ipos < 0) return;
  // Runs from the top down so that no record is overwritten before it is copied: with ipos 1 and
  // epos 3, 3 goes to 4, 2 to 3, 1 to 2. The array needs room at epos + 1, and a[ipos] keeps the
  // old record's fields apart from the pointer.
  for (int i = epos; i >= ipos; i--) QS_copy(a[i + 1], a[i]);
  a[ipos].pvoid2.ptr = mydata;
}

void QS_delete(QSORTrec a[], int ipos, int epos) {
  if (a == nullptr || ipos < 0) return;
  // Runs upwards for the same reason. The slot at epos is not cleared and still holds a copy of
  // the last record, so the caller must track the shorter length.
  for (int i = ipos + 1; i <= epos; i++) QS_copy(a[i - 1], a[i]);
}

int findIndex(int target, const int *attributes, int count, int offset) {
  if (attributes == nullptr || count <= 0) return -1;
  int lo = offset, hi = offset + count - 1;
  // Halving stops at six candidates. With duplicates, the position returned may be that of any
  // equal element, not necessarily the first.
  while (hi - lo + 1 > kLinearSearch) {
    int mid = lo + (hi - lo) / 2;
    if (attributes[mid] == target) return mid;
    if (attributes[mid] < target)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  for (int i = lo; i <= hi; i++) {
    if (attributes[i] == target) return i;
    if (attributes[i] > target) return -i;
  }
  // All remaining candidates are smaller, and hi + 1 is either the end of the range or an element
  // already found greater. For 2, 4, 7 at positions 1 to 3, target 5 gives -3 and target 9 gives
  // -4.
  return -(hi + 1);
}

int findIndexEx(const void *target, const void *attributes, int count, int offset, int recsize,
                findCompare_func findCompare, MYBOOL descending) {
  if (attributes == nullptr || findCompare == nullptr || count <= 0 || recsize <= 0) return -1;
  const int order = descending ? -1 : 1;
  const char *base = static_cast<const char *>(attributes);
  // A negative result means the record at pos lies before the target in array order, whichever the
  // direction. The record is always the first argument, so findCompare may treat the two
  // differently.
  auto cmp = [&](int pos) {
    return order * findCompare(base + static_cast<long long>(pos) * recsize, target);
  };
  int lo = offset, hi = offset + count - 1;
  while (hi - lo + 1 > kLinearSearch) {
    int mid = lo + (hi - lo) / 2;
    int c = cmp(mid);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  for (int i = lo; i <= hi; i++) {
    int c = cmp(i);
    if (c == 0) return i;
    if (c > 0) return -i;
  }
  return -(hi + 1);
}

long long gcd(long long a, long long b, long long *c, long long *d) {
  // Cleared first so that the -1 return leaves defined coefficients.
  if (c != nullptr) *c = 0;
  if (d != nullptr) *d = 0;
  // LLONG_MIN has no magnitude in range; its coefficients could not be represented.
  if (a == 0 || b == 0 || a == LLONG_MIN || b == LLONG_MIN) return -1;
  // Extended Euclid on the magnitudes: invariants s0*|a| + t0*|b| = r0, s1*|a| + t1*|b| = r1.
  long long r0 = a < 0 ? -a : a, r1 = b < 0 ? -b : b;
  long long s0 = 1, s1 = 0, t0 = 0, t1 = 1;
  while (r1 != 0) {
    long long q = r0 / r1;
    long long r = r0 - q * r1;
    r0 = r1;
    r1 = r;
    long long s = s0 - q * s1;
    s0 = s1;
    s1 = s;
    long long t = t0 - q * t1;
    t0 = t1;
    t1 = t;
  }
  // The loop worked on magnitudes, so each sign moves to its coefficient. For 12 and -18 it ends
  // with 6 = -1 * 12 + 1 * 18, giving c = -1 and d = -1.
  if (c != nullptr) *c = a < 0 ? -s0 : s0;
  if (d != nullptr) *d = b < 0 ? -t0 : t0;
  return r0;
}

long long intpow(long long base, int exponent) {
  if (exponent < 0) {
    // 1 / base^|exponent| truncated towards zero.
    if (base == 1) return 1;
    // The remainder of a negative odd exponent is -1, so the test compares with 0 rather than 1.
    if (base == -1) return (exponent % 2 == 0) ? 1 : -1;
    if (base == 0) return LLONG_MAX;
    return 0;
  }
  const bool negative = base < 0 && (exponent % 2 == 1);
  const long long saturated = negative ? LLONG_MIN : LLONG_MAX;
  long long result = 1, factor = base;
  // Square and multiply over the exponent's bits: for 3^5 the result takes 3, the factor grows to
  // 9 and 81, and the result becomes 243.
  while (exponent > 0) {
    if (exponent & 1) {
      if (__builtin_mul_overflow(result, factor, &result)) return saturated;
    }
    exponent >>= 1;
    // The factor is squared only while bits remain; otherwise 2^32 would saturate on an unused
    // 2^64. An overflow here is final, because the highest remaining bit still has to multiply it
    // in.
    if (exponent > 0 && __builtin_mul_overflow(factor, factor, &factor)) return saturated;
  }
  return result;
}

int mod(int a, int b) {
  // A divisor of -1 always leaves 0, but INT_MIN % -1 overflows, so it is answered without
  // dividing.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

char *strtoup(char *s) {
  if (s == nullptr) return nullptr;
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF, which a signed char can hold.
  for (char *p = s; *p != '\0'; p++)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return s;
}

char *strtolo(char *s) {
  if (s == nullptr) return nullptr;
  for (char *p = s; *p != '\0'; p++)
    *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return s;
}

char *upcase(char *s) {
  return strtoup(s);
}

char *strcpyup(char *dest, const char *source) {
  if (dest == nullptr || source == nullptr) return dest;
  char *p = dest;
  // The terminator is copied before the test ends the loop, so dest needs strlen(source) + 1
  // bytes.
  while ((*p++ = static_cast<char>(std::toupper(static_cast<unsigned char>(*source++)))) != '\0') {
  }
  return dest;
}

char *strcpylo(char *dest, const char *source) {
  if (dest == nullptr || source == nullptr) return dest;
  char *p = dest;
  while ((*p++ = static_cast<char>(std::tolower(static_cast<unsigned char>(*source++)))) != '\0') {
  }
  return dest;
}

MYBOOL so_stdname(char *stdname, const char *descname, int buflen) {
  if (stdname == nullptr || descname == nullptr || buflen <= 0) return FALSE;
  const std::size_t len = std::strlen(descname);
  // "lib" and ".so" add at most 6 characters; the terminator needs one more.
  if (len + 6 >= static_cast<std::size_t>(buflen)) return FALSE;
  const char *slash = std::strrchr(descname, '/');
  // Counts the slash itself, so "/opt/x/foo" splits into 7 directory characters and "foo", and
  // becomes "/opt/x/libfoo.so". Without a slash the directory part is empty.
  const std::size_t dirlen = slash != nullptr ? static_cast<std::size_t>(slash - descname) + 1 : 0;
  const char *file = descname + dirlen;
  const bool haslib = std::strncmp(file, "lib", 3) == 0;
  const bool hasso = len >= 3 && std::strcmp(descname + len - 3, ".so") == 0;
  std::snprintf(stdname, static_cast<std::size_t>(buflen), "%.*s%s%s%s", static_cast<int>(dirlen),
                descname, haslib ? "" : "lib", file, hasso ? "" : ".so");
  return TRUE;
}

REAL timeNow(void) {
  // Whole seconds: creation times, solve times and time-outs all use this clock.
  return static_cast<REAL>(std::time(nullptr));
}

namespace {

// Entries first..last of one row, labelled by their index.
void print_entries(const REAL *x, int first, int last, int modulo) {
  for (int i = first; i <= last; i++) {
    // Counting from first rather than 1 makes each row open a new line, even where printmatUT
    // starts it at the diagonal.
    if ((i - first) % modulo == 0)
      std::printf("\n%2d:%12g", i, x[i]);
    else
      std::printf(" %2d:%12g", i, x[i]);
  }
  if (last >= first) std::printf("\n");
}

}  // namespace

void printvec(int n, const REAL *x, int modulo) {
  if (x == nullptr) return;
  print_entries(x, 1, n, modulo <= 0 ? 5 : modulo);
}

void printmatUT(int size, int n, const REAL *U, int modulo) {
  if (U == nullptr || size < n) return;
  // Each row pointer is set so that the 1-based column indexes it directly: with size 4, row 2
  // column 3 reads U[7].
  for (int i = 1; i <= n; i++)
    print_entries(U + static_cast<long long>(i - 1) * size, i, n, modulo <= 0 ? 5 : modulo);
}

void printmatSQ(int size, int n, const REAL *X, int modulo) {
  if (X == nullptr || size < n) return;
  for (int i = 1; i <= n; i++)
    print_entries(X + static_cast<long long>(i - 1) * size, 1, n, modulo <= 0 ? 5 : modulo);
}
