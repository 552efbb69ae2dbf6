// lp_utils.cpp - allocation helpers, the work-vector pool and small numeric helpers.
#include "support/lp_utils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "model/lp_model.h"

namespace {

constexpr int kLevelCritical = 1;
constexpr int kStatusNoMemory = -2;
constexpr int kPoolDelta = 10;  // growth of the pool's lists
constexpr REAL kDefaultEpsInt = 1e-7;

void alloc_failed(lpmodel *lp, int size, const char *tname) {
  report(lp, kLevelCritical, "alloc of %d '%s' failed\n", size, tname);
  if (lp != nullptr) lp->status = kStatusNoMemory;
}

// Byte size of `count` elements of `width` bytes; false when it does not fit in size_t.
bool byte_size(long long count, std::size_t width, std::size_t *bytes) {
  if (count < 0) count = 0;
  if (width != 0 &&
      static_cast<unsigned long long>(count) > std::numeric_limits<std::size_t>::max() / width)
    return false;
  *bytes = static_cast<std::size_t>(count) * width;
  return true;
}

// Common body of the alloc* helpers. Every request asks the allocator for at
// least one byte, so a successful call always leaves a freeable non-null block.
MYBOOL alloc_block(lpmodel *lp, void **ptr, int size, int mode, std::size_t width,
                   const char *tname) {
  std::size_t bytes = 0;
  if (ptr == nullptr || !byte_size(size, width, &bytes)) {
    alloc_failed(lp, size, tname);
    return FALSE;
  }
  std::size_t request = bytes > 0 ? bytes : 1;
  void *block;
  if (mode & ALLOC_RESIZE) {
    block = std::realloc(*ptr, request);
    if (block == nullptr) {
      // The old block is still valid and stays with the caller.
      alloc_failed(lp, size, tname);
      return FALSE;
    }
    if (mode & ALLOC_CLEAR) std::memset(block, 0, request);
  } else {
    block = (mode & ALLOC_CLEAR) ? std::calloc(request, 1) : std::malloc(request);
  }
  *ptr = block;
  if (block == nullptr && size > 0) {
    alloc_failed(lp, size, tname);
    return FALSE;
  }
  return TRUE;
}

template <class T>
MYBOOL alloc_typed(lpmodel *lp, T **ptr, int size, int mode, const char *tname) {
  void *p = ptr != nullptr ? static_cast<void *>(*ptr) : nullptr;
  MYBOOL ok = alloc_block(lp, ptr != nullptr ? &p : nullptr, size, mode, sizeof(T), tname);
  if (ptr != nullptr) *ptr = static_cast<T *>(p);
  return ok;
}

template <class T>
T *clone_vector(lpmodel *lp, const T *origlist, int size, const char *tname) {
  if (origlist == nullptr || size < 0) return nullptr;
  T *copy = nullptr;
  // size + 1 entries (0..size); size == INT_MAX cannot be represented as a count.
  if (size == std::numeric_limits<int>::max()) {
    alloc_failed(lp, size, tname);
    return nullptr;
  }
  if (!alloc_typed(lp, &copy, size + 1, ALLOC_NEW, tname)) return nullptr;
  std::memcpy(copy, origlist, (static_cast<std::size_t>(size) + 1) * sizeof(T));
  return copy;
}

// Grows the pool's two lists by kPoolDelta entries.
bool mempool_grow(workarraysrec *pool) {
  int newsize = pool->size + kPoolDelta;
  void *vectors = std::realloc(pool->vectorarray, sizeof(void *) * newsize);
  if (vectors == nullptr) {
    alloc_failed(pool->lp, newsize, "char");
    return false;
  }
  pool->vectorarray = static_cast<void **>(vectors);
  void *sizes = std::realloc(pool->vectorsize, sizeof(long long) * newsize);
  if (sizes == nullptr) {
    alloc_failed(pool->lp, newsize, "INT");
    return false;
  }
  pool->vectorsize = static_cast<long long *>(sizes);
  pool->size = newsize;
  return true;
}

REAL negate_plus_zero(REAL x) {
  REAL y = -x;
  return y == 0 ? 0.0 : y;
}

// xorshift64* generators private to this module, so that the host's rand()
// state is neither consumed nor reseeded. Each model draws from its own state
// (rand_state, 0 = not seeded yet), started from a fixed seed: a solve's
// random choices then depend only on the model and its options, and two
// solves of the same model give the same result. Callers without a model
// draw from a state of their own thread with the same seed, so that draws in
// one thread never move the sequence another thread sees.
constexpr std::uint64_t RAND_SEED = 0x2545F4914F6CDD1DULL;
thread_local std::uint64_t t_rand_state = RAND_SEED;

std::uint64_t xorshift_step(std::uint64_t x) {
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  return x;
}

// A value in 0..32767 from a state just advanced.
int rand_output15(std::uint64_t state) {
  return static_cast<int>((state * 0x2545F4914F6CDD1DULL) >> 49);
}

int rand_next15(lpmodel *lp) {
  if (lp != nullptr) {
    std::uint64_t state = lp->rand_state != 0 ? lp->rand_state : RAND_SEED;
    state = xorshift_step(state);
    lp->rand_state = state;
    return rand_output15(state);
  }
  t_rand_state = xorshift_step(t_rand_state);
  return rand_output15(t_rand_state);
}

}  // namespace

MYBOOL allocCHAR(lpmodel *lp, char **ptr, int size, int mode) {
  return alloc_typed(lp, ptr, size, mode, "char");
}
MYBOOL allocMYBOOL(lpmodel *lp, MYBOOL **ptr, int size, int mode) {
  return alloc_typed(lp, ptr, size, mode, "MYBOOL");
}
MYBOOL allocINT(lpmodel *lp, int **ptr, int size, int mode) {
  return alloc_typed(lp, ptr, size, mode, "INT");
}
MYBOOL allocREAL(lpmodel *lp, REAL **ptr, int size, int mode) {
  return alloc_typed(lp, ptr, size, mode, "REAL");
}
MYBOOL allocLREAL(lpmodel *lp, LREAL **ptr, int size, int mode) {
  return alloc_typed(lp, ptr, size, mode, "LREAL");
}

MYBOOL allocFREE(lpmodel *lp, void **ptr) {
  if (ptr == nullptr || *ptr == nullptr) {
    report(lp, kLevelCritical, "free() failed on line %d of file %s\n", __LINE__, __FILE__);
    return FALSE;
  }
  std::free(*ptr);
  *ptr = nullptr;
  return TRUE;
}

void *clean_realloc(void *oldptr, int width, int newsize, int oldsize) {
  std::size_t newbytes = 0, oldbytes = 0;
  if (width <= 0 || newsize < 0) return nullptr;
  if (!byte_size(newsize, width, &newbytes) || !byte_size(oldsize, width, &oldbytes))
    return nullptr;
  void *block = std::realloc(oldptr, newbytes > 0 ? newbytes : 1);
  if (block != nullptr && newbytes > oldbytes)
    std::memset(static_cast<char *>(block) + oldbytes, 0, newbytes - oldbytes);
  return block;
}

REAL *cloneREAL(lpmodel *lp, const REAL *origlist, int size) {
  return clone_vector(lp, origlist, size, "REAL");
}
MYBOOL *cloneMYBOOL(lpmodel *lp, const MYBOOL *origlist, int size) {
  return clone_vector(lp, origlist, size, "MYBOOL");
}
int *cloneINT(lpmodel *lp, const int *origlist, int size) {
  return clone_vector(lp, origlist, size, "INT");
}

workarraysrec *mempool_create(lpmodel *lp) {
  auto *pool = static_cast<workarraysrec *>(std::calloc(1, sizeof(workarraysrec)));
  if (pool == nullptr) {
    alloc_failed(lp, 1, "char");
    return nullptr;
  }
  pool->lp = lp;
  return pool;
}

void *mempool_obtainVector(workarraysrec *mempool, int count, int unitsize) {
  if (mempool == nullptr || count < 0) return nullptr;
  if (unitsize != 1 && unitsize != 4 && unitsize != 8) return nullptr;

  // At least one byte, so that the sign of a recorded size always tells its state.
  long long wanted = static_cast<long long>(count) * unitsize;
  if (wanted < 1) wanted = 1;

  // Smallest released vector that is large enough.
  int best = -1;
  for (int i = 0; i < mempool->count; i++) {
    long long have = -mempool->vectorsize[i];
    if (have >= wanted && (best < 0 || have < -mempool->vectorsize[best])) best = i;
  }
  if (best >= 0) {
    mempool->vectorsize[best] = -mempool->vectorsize[best];
    return mempool->vectorarray[best];
  }

  if (mempool->count == mempool->size && !mempool_grow(mempool)) return nullptr;

  void *vector = nullptr;
  MYBOOL ok = FALSE;
  if (unitsize == 1) {
    MYBOOL *v = nullptr;
    ok = allocMYBOOL(mempool->lp, &v, count, ALLOC_CLEAR);
    vector = v;
  } else if (unitsize == 4) {
    int *v = nullptr;
    ok = allocINT(mempool->lp, &v, count, ALLOC_CLEAR);
    vector = v;
  } else {
    REAL *v = nullptr;
    ok = allocREAL(mempool->lp, &v, count, ALLOC_CLEAR);
    vector = v;
  }
  if (!ok) {
    std::free(vector);
    return nullptr;
  }
  mempool->vectorarray[mempool->count] = vector;
  mempool->vectorsize[mempool->count] = wanted;
  mempool->count++;
  return vector;
}

MYBOOL mempool_releaseVector(workarraysrec *mempool, void *memvector, MYBOOL forcefree) {
  if (mempool == nullptr || memvector == nullptr) return FALSE;
  int i = mempool->count - 1;
  while (i >= 0 && mempool->vectorarray[i] != memvector) i--;
  if (i < 0 || mempool->vectorsize[i] < 0) return FALSE;
  if (forcefree) {
    std::free(memvector);
    for (int k = i + 1; k < mempool->count; k++) {
      mempool->vectorarray[k - 1] = mempool->vectorarray[k];
      mempool->vectorsize[k - 1] = mempool->vectorsize[k];
    }
    mempool->count--;
  } else {
    mempool->vectorsize[i] = -mempool->vectorsize[i];
  }
  return TRUE;
}

MYBOOL mempool_free(workarraysrec **mempool) {
  if (mempool == nullptr || *mempool == nullptr) return TRUE;
  workarraysrec *pool = *mempool;
  for (int i = 0; i < pool->count; i++) std::free(pool->vectorarray[i]);
  std::free(pool->vectorarray);
  std::free(pool->vectorsize);
  std::free(pool);
  *mempool = nullptr;
  return TRUE;
}

void roundVector(LREAL *myvector, int endpos, LREAL roundzero) {
  if (myvector == nullptr || !(roundzero > 0)) return;
  for (int i = 0; i <= endpos; i++)
    if (std::fabs(myvector[i]) < roundzero) myvector[i] = 0;
}

REAL normalizeVector(REAL *myvector, int endpos) {
  if (myvector == nullptr || endpos < 0) return 0;
  REAL sum = 0;
  for (int i = 0; i <= endpos; i++) sum += myvector[i] * myvector[i];
  REAL norm = std::sqrt(sum);
  if (norm > 0)
    for (int i = 0; i <= endpos; i++) myvector[i] /= norm;
  return norm;
}

void swapINT(int *item1, int *item2) {
  int hold = *item1;
  *item1 = *item2;
  *item2 = hold;
}

void swapREAL(REAL *item1, REAL *item2) {
  REAL hold = *item1;
  *item1 = *item2;
  *item2 = hold;
}

void swapPTR(void **item1, void **item2) {
  void *hold = *item1;
  *item1 = *item2;
  *item2 = hold;
}

REAL restoreINT(REAL valREAL, REAL epsilon) {
  REAL intpart;
  REAL frac = std::modf(valREAL, &intpart);  // both carry the sign of valREAL
  REAL mag = std::fabs(frac);
  if (mag < epsilon) return intpart;
  if (mag > 1 - epsilon) return frac < 0 ? intpart - 1 : intpart + 1;
  return valREAL;
}

REAL roundToPrecision(REAL value, REAL precision) {
  if (!(precision > 0)) return value;
  REAL sign = value < 0 ? -1.0 : 1.0;
  REAL m = std::fabs(value);
  if (m < precision) return 0;
  if (m == std::floor(m)) return value;
  // Within precision below (or at) an integer: snap up to it.
  if (m < 9.2233720368547758e18) {
    REAL shifted = m + precision;
    REAL whole = std::floor(shifted);
    if (shifted - whole < precision) return sign * whole;
  }
  // m = f * 2^e, 0.5 <= f < 1: round the mantissa to a multiple of precision.
  // A decimal precision such as 1e-12 is not a binary number, so k * 1e-12
  // misses the nearest double to the decimal k * 10^-12 (0.4 would come back
  // as 0.39999999999999997); dividing by the exact integer 10^12 hits it.
  int e = 0;
  REAL f = std::frexp(m, &e);
  const REAL inverse = std::floor(1.0 / precision + 0.5);
  if (inverse >= 1 && inverse < 9.007199254740992e15 && inverse * precision == 1.0)
    f = std::floor(f * inverse + 0.5) / inverse;
  else
    f = std::floor(f / precision + 0.5) * precision;
  return sign * std::ldexp(f, e);
}

int searchFor(int target, const int *attributes, int size, int offset, MYBOOL absolute) {
  if (attributes == nullptr || size <= 0) return -1;
  auto key = [absolute](int v) -> long long {
    return absolute ? std::llabs(static_cast<long long>(v)) : static_cast<long long>(v);
  };
  long long want = key(target);
  int lo = offset, hi = offset + size - 1;
  while (hi - lo + 1 > 5) {
    int mid = lo + (hi - lo) / 2;
    long long v = key(attributes[mid]);
    if (v == want) return mid;
    if (v < want)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  for (int i = lo; i <= hi; i++)
    if (key(attributes[i]) == want) return i;
  return -1;
}

MYBOOL isINT(lpmodel *lp, REAL value) {
  REAL eps = lp != nullptr ? lp->epsint : kDefaultEpsInt;
  REAL x = std::fabs(value) + eps;
  REAL k = std::floor(x);
  return (x - k) / (std::fabs(k) + 1) < 2 * eps ? TRUE : FALSE;
}

MYBOOL isOrigFixed(lpmodel *lp, int varno) {
  if (lp == nullptr || lp->orig_upbo == nullptr || lp->orig_lowbo == nullptr || varno < 0 ||
      varno > lp->total)
    return FALSE;
  return lp->orig_upbo[varno] - lp->orig_lowbo[varno] <= lp->epsmachine ? TRUE : FALSE;
}

void chsign_bounds(REAL *lobound, REAL *upbound) {
  if (lobound == nullptr || upbound == nullptr) return;
  REAL oldlow = *lobound;
  *lobound = negate_plus_zero(*upbound);
  *upbound = negate_plus_zero(oldlow);
}

REAL rand_uniform(lpmodel *lp, REAL range) {
  return range * static_cast<REAL>(rand_next15(lp)) / 32767.0;
}

void rand_restart(lpmodel *lp) {
  if (lp != nullptr) lp->rand_state = RAND_SEED;
}

int comp_bits(const MYBOOL *bitarray1, const MYBOOL *bitarray2, int items) {
  long long bytes =
      items > 0 ? (static_cast<long long>(items) + 7) / 8 : -static_cast<long long>(items);
  bool extra1 = false, extra2 = false;
  // A null set counts as all bits clear.
  for (long long i = 0; i < bytes; i++) {
    unsigned a = bitarray1 != nullptr ? bitarray1[i] : 0u;
    unsigned b = bitarray2 != nullptr ? bitarray2[i] : 0u;
    if (a & ~b) extra1 = true;
    if (b & ~a) extra2 = true;
  }
  if (extra1 && extra2) return -2;
  if (extra1) return 1;
  if (extra2) return -1;
  return 0;
}
