// lp_linklist.h - ordered index lists (`linklist`) and run-length packed vectors (`packedvector`).
#pragma once

#include "model/lp_types.h"

// A subset of the indices 1..size kept as an ascending doubly linked list in one
// array of 2*size + 2 entries:
//   map[0]          first active index (0 when empty)
//   map[i]          next active index after active i (0 after the last)
//   map[size + i]   previous active index before active i (0 before the first)
//   map[2*size + 1] last active index (0 when empty)
// Entries of inactive indices are 0. i is active when map[i] != 0, or
// map[size + i] != 0, or i == map[0]. first/last mirror map[0]/map[2*size + 1].
struct linklist {
  int size;
  int count;
  int first;
  int last;
  int *map;
};

// New list of `size` (> 0 or < 0) indices. With usedpos (indexed 1..|size|), the
// indices whose mark is set are active (with a negative size, those whose mark is
// clear); without, the list is empty. The active count, or -1 (and *linkmap null)
// when memory runs out or linkmap is null.
int createLink(int size, linklist **linkmap, const MYBOOL *usedpos);
// Frees the list and clears *linkmap; FALSE for a null address or list.
MYBOOL freeLink(linklist **linkmap);

int sizeLink(const linklist *linkmap);
int countActiveLink(const linklist *linkmap);
int countInactiveLink(const linklist *linkmap);
MYBOOL isActiveLink(const linklist *linkmap, int itemnr);
int firstActiveLink(const linklist *linkmap);
int lastActiveLink(const linklist *linkmap);
// Smallest active index > backitemnr (0 at the end), -1 for backitemnr outside 0..size.
int nextActiveLink(const linklist *linkmap, int backitemnr);
// Largest active index < forwitemnr (0 at the start), -1 outside 1..size+1.
int prevActiveLink(const linklist *linkmap, int forwitemnr);
// Smallest / largest inactive index, 0 when every index is active.
int firstInactiveLink(const linklist *linkmap);
int lastInactiveLink(const linklist *linkmap);
// Smallest inactive index > backitemnr, or size + 1 when none.
int nextInactiveLink(const linklist *linkmap, int backitemnr);
// No backward walk over inactive indices: always 0.
int prevInactiveLink(const linklist *linkmap, int forwitemnr);

// Links newitem after the last active index. FALSE when newitem is out of range or
// already active (appending it must be at the end: newitem > last).
MYBOOL appendLink(linklist *linkmap, int newitem);
// Links newitem directly after afteritem (0: at the front; the last index: append).
// FALSE when newitem is out of range or already active. The caller keeps the order:
// afteritem < newitem < successor of afteritem.
MYBOOL insertLink(linklist *linkmap, int afteritem, int newitem);
// Activates newitem at its ordered place; TRUE when it is (or already was) active.
MYBOOL setLink(linklist *linkmap, int newitem);
// Activates 1..size in order when the list is empty; TRUE when it did so.
MYBOOL fillLink(linklist *linkmap);
// Deactivates itemnr; its former successor (0 when it was last), or -1 when it was
// not active or out of range.
int removeLink(linklist *linkmap, int itemnr);
// Copy of the list; with a positive newsize different from the size, a list of
// newsize indices holding the active indices <= newsize. Frees the source when
// freesource is set. Null when memory runs out (the source is then kept).
linklist *cloneLink(linklist *sourcemap, int newsize, MYBOOL freesource);
// 0 when size, count and map are identical; otherwise the sign of the byte comparison.
int compareLink(const linklist *linkmap1, const linklist *linkmap2);
// TRUE when re-linking itemnr on a copy leaves the list unchanged: with doappend
// an inactive item is appended and removed, otherwise an active item is removed
// and set at its ordered place again.
MYBOOL verifyLink(const linklist *linkmap, int itemnr, MYBOOL doappend);

// A vector v[1..len] stored as runs of equal values: run k (0-based) covers
// indices startpos[k] .. startpos[k+1]-1 with value[k]; startpos[0] = 1 and
// startpos[count] = len + 1. freeslot is an integer slot for push/pop.
struct packedvector {
  int count;
  int *startpos;
  REAL *value;
  int freeslot;
};

// Packs values[1..size]; a new run starts where the value differs from the run's
// first value by more than 2.22e-16. Null when it would not save space (more than
// size/2 + 1 runs), for size < 1 or when memory runs out. workvector (size + 1
// entries) is scratch space for the run starts, or null.
packedvector *createPackedVector(int size, const REAL *values, int *workvector);
// Writes the full vector into (*target)[1..len], allocating len + 1 entries when
// *target is null. FALSE for null arguments or when memory runs out.
MYBOOL unpackPackedVector(const packedvector *PV, REAL **target);
// The value at index 1..len; 0 outside that range.
REAL getvaluePackedVector(const packedvector *PV, int index);
// Frees the packed form and clears *PV; FALSE for a null address or form.
MYBOOL freePackedVector(packedvector **PV);
// Stores value in the free slot; FALSE for a null form.
MYBOOL pushPackedVector(packedvector *PV, int value);
// Returns the slot's value and frees PV (0 for a null form).
int popPackedVector(packedvector *PV);
