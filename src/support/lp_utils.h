// lp_utils.h - allocation helpers, the per-model work-vector pool and small numeric helpers.
#pragma once

#include <cstddef>

#include "model/lp_types.h"

// Allocation modes, the last argument of every alloc* helper. Bit 2 resizes the
// existing block (a null pointer resizes like a fresh allocation); bit 1 alone
// zero-fills a fresh block, together with bit 2 it zeroes the whole resized block.
constexpr int ALLOC_NEW = 0;           // contents undefined
constexpr int ALLOC_CLEAR = 1;         // zero-filled
constexpr int ALLOC_RESIZE = 2;        // old contents kept, new tail undefined
constexpr int ALLOC_RESIZE_CLEAR = 3;  // resized, then the whole block zeroed

// Each helper replaces *ptr by a block of `size` elements (a resize may move it).
// Success: TRUE when the block is non-null or size <= 0. Failure (no memory, or a
// byte size that does not fit in size_t): "alloc of %d '<type>' failed\n" at level 1
// through report(lp, ...), lp->status = -2 when lp is non-null, result FALSE. With a
// failed resize the old block stays allocated and *ptr keeps pointing at it.
// lp may be null (the message then goes to standard error).
MYBOOL allocCHAR(lpmodel *lp, char **ptr, int size, int mode);
MYBOOL allocMYBOOL(lpmodel *lp, MYBOOL **ptr, int size, int mode);
MYBOOL allocINT(lpmodel *lp, int **ptr, int size, int mode);
MYBOOL allocREAL(lpmodel *lp, REAL **ptr, int size, int mode);
MYBOOL allocLREAL(lpmodel *lp, LREAL **ptr, int size, int mode);

// Frees *ptr and clears it. A null *ptr (or ptr) reports
// "free() failed on line %d of file %s\n" at level 1 and gives FALSE.
MYBOOL allocFREE(lpmodel *lp, void **ptr);
template <class T>
inline MYBOOL allocFREE(lpmodel *lp, T **ptr) {
  void *p = ptr ? static_cast<void *>(*ptr) : nullptr;
  MYBOOL ok = allocFREE(lp, ptr ? &p : static_cast<void **>(nullptr));
  if (ptr) *ptr = static_cast<T *>(p);
  return ok;
}

// Resizes a block of `oldsize` elements of `width` bytes to `newsize` elements;
// entries oldsize..newsize-1 are zero. Null on failure or overflow (the old block
// is then still valid and owned by the caller).
void *clean_realloc(void *oldptr, int width, int newsize, int oldsize);

// New vectors holding entries 0..size of origlist (size + 1 entries); null when
// origlist is null, size < 0 or memory runs out (reported as by the alloc helpers).
REAL *cloneREAL(lpmodel *lp, const REAL *origlist, int size);
MYBOOL *cloneMYBOOL(lpmodel *lp, const MYBOOL *origlist, int size);
int *cloneINT(lpmodel *lp, const int *origlist, int size);

// Pool of reusable work vectors owned by one model. vectorsize[i] is the byte
// size of vectorarray[i]: positive while the vector is handed out, negative once
// released and available for reuse. Entries 0..count-1 are used, capacity `size`;
// the lists grow by 10 entries at a time.
struct workarraysrec {
  lpmodel *lp;
  int size;
  int count;
  void **vectorarray;
  long long *vectorsize;
};

workarraysrec *mempool_create(lpmodel *lp);
// A vector of at least count * unitsize bytes (unitsize 1, 4 or 8: MYBOOL, INT,
// REAL). A reused vector keeps its old contents; a new one is zero-filled. Null for
// any other unitsize, count < 0, size overflow or failure.
void *mempool_obtainVector(workarraysrec *mempool, int count, int unitsize);
// FALSE when the vector is unknown or already released. forcefree frees it now
// and drops it from the pool; otherwise it is kept for reuse.
MYBOOL mempool_releaseVector(workarraysrec *mempool, void *memvector, MYBOOL forcefree);
// Frees every vector, the lists and the pool; clears *mempool. TRUE.
MYBOOL mempool_free(workarraysrec **mempool);

// Entries 0..endpos with magnitude below roundzero become 0 (nothing for roundzero <= 0).
void roundVector(LREAL *myvector, int endpos, LREAL roundzero);
// Divides entries 0..endpos by their Euclidean norm when it is positive; the norm
// (0 for endpos < 0).
REAL normalizeVector(REAL *myvector, int endpos);

void swapINT(int *item1, int *item2);
void swapREAL(REAL *item1, REAL *item2);
void swapPTR(void **item1, void **item2);

// valREAL snapped to the nearest integer when its fraction lies within epsilon of
// 0 or 1; otherwise valREAL unchanged.
REAL restoreINT(REAL valREAL, REAL epsilon);
// value rounded to `precision`: values within precision below an integer go to it,
// others keep their mantissa rounded to a multiple of precision; precision 0 keeps value.
REAL roundToPrecision(REAL value, REAL precision);

// Position of target in the ascending array attributes[offset .. offset+size-1]
// (comparing magnitudes with absolute set), or -1.
int searchFor(int target, const int *attributes, int size, int offset, MYBOOL absolute);

// TRUE when value is integral within lp->epsint (relative to its magnitude).
MYBOOL isINT(lpmodel *lp, REAL value);
// TRUE when combined index varno has orig_upbo - orig_lowbo <= lp->epsmachine.
MYBOOL isOrigFixed(lpmodel *lp, int varno);
// [l, u] becomes [-u, -l]; a zero bound becomes +0.
void chsign_bounds(REAL *lobound, REAL *upbound);
// Uniform value in [0, range] from the model's own generator (the calling
// thread's own one when lp is null), started from a fixed seed so that solves
// repeat exactly.
REAL rand_uniform(lpmodel *lp, REAL range);
// Starts the model's generator again from its fixed seed.
void rand_restart(lpmodel *lp);
// items > 0: bit count (ceil(items/8) bytes); items <= 0: -items bytes.
// 1 only bitarray1 has bits the other lacks, -1 only bitarray2, 0 equal, -2 both.
int comp_bits(const MYBOOL *bitarray1, const MYBOOL *bitarray2, int items);
