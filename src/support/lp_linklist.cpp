// lp_linklist.cpp - ordered index lists in one array and run-length packed vectors.
#include "support/lp_linklist.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/lp_utils.h"

namespace {

// Values closer than this belong to the same run of a packed vector.
constexpr REAL kPackEpsilon = 2.22e-16;

// A list of n indices needs 2n + 2 map entries; n must keep that within int.
bool valid_link_size(int n) {
  return n >= 0 && n <= (INT_MAX - 2) / 2;
}

// Returns a list with no active index, or null with nothing left allocated. The map must start
// zeroed, because zero entries are what mark an index as inactive; even n = 0 gets the two end
// slots map[0] and map[1].
linklist *new_link(int n) {
  auto *list = static_cast<linklist *>(std::calloc(1, sizeof(linklist)));
  if (list == nullptr) return nullptr;
  list->size = n;
  if (!allocINT(nullptr, &list->map, 2 * n + 2, ALLOC_CLEAR)) {
    std::free(list);
    return nullptr;
  }
  return list;
}

void free_link(linklist *list) {
  if (list == nullptr) return;
  std::free(list->map);
  std::free(list);
}

// Links newitem between pred (0: none) and succ (0: none). The caller has checked
// that newitem is inactive and pred < newitem < succ.
void splice(linklist *l, int pred, int newitem, int succ) {
  const int n = l->size;
  // With n = 4 and active 1 and 4, linking 3 sets map[1] = 3, map[7] = 1, map[3] = 4 and map[8] =
  // 3.
  l->map[pred] = newitem;  // map[0] is the first index when pred == 0
  l->map[n + newitem] = pred;
  l->map[newitem] = succ;
  // With succ 0, map[n + succ] would be map[n], the forward link of index n, so the tail slot is
  // written instead.
  if (succ != 0)
    l->map[n + succ] = newitem;
  else
    l->map[2 * n + 1] = newitem;
  // The mirrors are reloaded from the map after the links are set, so they cannot drift from it.
  l->first = l->map[0];
  l->last = l->map[2 * n + 1];
  l->count++;
}

}  // namespace

int createLink(int size, linklist **linkmap, const MYBOOL *usedpos) {
  if (linkmap == nullptr) return -1;
  *linkmap = nullptr;
  // INT_MIN has no positive int counterpart, so it must be refused before the negation below.
  if (size == INT_MIN) return -1;
  bool reverse = size < 0;
  int n = reverse ? -size : size;
  if (!valid_link_size(n)) return -1;
  linklist *list = new_link(n);
  if (list == nullptr) return -1;
  if (usedpos != nullptr) {
    // Ascending order lets each index go after the current last one. The comparison with reverse
    // flips the marks: size -4 with marks 1, 0, 0, 1 activates 2 and 3 and returns 2.
    for (int i = 1; i <= n; i++)
      if ((usedpos[i] != 0) != reverse) splice(list, list->last, i, 0);
  }
  *linkmap = list;
  return list->count;
}

MYBOOL freeLink(linklist **linkmap) {
  if (linkmap == nullptr || *linkmap == nullptr) return FALSE;
  free_link(*linkmap);
  *linkmap = nullptr;
  return TRUE;
}

int sizeLink(const linklist *linkmap) {
  return linkmap != nullptr ? linkmap->size : 0;
}

int countActiveLink(const linklist *linkmap) {
  return linkmap != nullptr ? linkmap->count : 0;
}

int countInactiveLink(const linklist *linkmap) {
  return linkmap != nullptr ? linkmap->size - linkmap->count : 0;
}

MYBOOL isActiveLink(const linklist *linkmap, int itemnr) {
  if (linkmap == nullptr || itemnr < 1 || itemnr > linkmap->size) return FALSE;
  const int *map = linkmap->map;
  // The last active index has no forward link and the first has no backward link. An index that is
  // alone in the list has neither, and only map[0] reveals it.
  return (map[itemnr] != 0 || map[linkmap->size + itemnr] != 0 || map[0] == itemnr) ? TRUE : FALSE;
}

int firstActiveLink(const linklist *linkmap) {
  return linkmap != nullptr ? linkmap->map[0] : 0;
}

int lastActiveLink(const linklist *linkmap) {
  return linkmap != nullptr ? linkmap->map[2 * linkmap->size + 1] : 0;
}

int nextActiveLink(const linklist *linkmap, int backitemnr) {
  if (linkmap == nullptr || backitemnr < 0 || backitemnr > linkmap->size) return -1;
  // Past this point the list has a first and a last index, which the shortcuts below and the walk
  // rely on.
  if (linkmap->count == 0) return 0;
  if (backitemnr < linkmap->first) return linkmap->first;
  if (backitemnr >= linkmap->last) return 0;
  // first <= backitemnr < last: the nearest active index at or below holds the answer.
  int j = backitemnr;
  while (j > linkmap->first && !isActiveLink(linkmap, j)) j--;
  // With 2 and 5 active, a query for 4 steps down to 2 and returns map[2] = 5.
  return linkmap->map[j];
}

int prevActiveLink(const linklist *linkmap, int forwitemnr) {
  // size + 1 is accepted so that a backward walk can start just beyond the end.
  if (linkmap == nullptr || forwitemnr < 1 || forwitemnr > linkmap->size + 1) return -1;
  if (linkmap->count == 0) return 0;
  if (forwitemnr > linkmap->last) return linkmap->last;
  if (forwitemnr <= linkmap->first) return 0;
  // first < forwitemnr <= last: the nearest active index at or above holds the answer.
  int j = forwitemnr;
  while (j < linkmap->last && !isActiveLink(linkmap, j)) j++;
  return linkmap->map[linkmap->size + j];
}

int firstInactiveLink(const linklist *linkmap) {
  if (linkmap == nullptr || linkmap->count == linkmap->size) return 0;
  // If 1 is active, the loop follows the unbroken run from 1 and the answer is the index after it:
  // with 1, 2 and 4 active it stops at 2 and returns 3.
  if (linkmap->map[0] != 1) return 1;
  int i = 1;
  while (i < linkmap->size && linkmap->map[i] == i + 1) i++;
  return i + 1;
}

int lastInactiveLink(const linklist *linkmap) {
  if (linkmap == nullptr || linkmap->count == linkmap->size) return 0;
  const int n = linkmap->size;
  // Mirror image of firstInactiveLink: if size is active, the run ending there is followed down
  // through the backward links.
  if (linkmap->last != n) return n;
  int i = n;
  while (i > 1 && linkmap->map[n + i] == i - 1) i--;
  return i - 1;
}

int nextInactiveLink(const linklist *linkmap, int backitemnr) {
  if (linkmap == nullptr) return 0;
  const int n = linkmap->size;
  if (backitemnr < 0) backitemnr = 0;
  for (int i = backitemnr + 1; i <= n; i++)
    if (!isActiveLink(linkmap, i)) return i;
  // The end marker here is size + 1, unlike the 0 that nextActiveLink returns; a null list still
  // gives 0.
  return n + 1;
}

int prevInactiveLink(const linklist *, int) {
  return 0;
}

MYBOOL appendLink(linklist *linkmap, int newitem) {
  if (linkmap == nullptr || newitem < 1 || newitem > linkmap->size) return FALSE;
  if (isActiveLink(linkmap, newitem) || newitem < linkmap->last) return FALSE;
  splice(linkmap, linkmap->last, newitem, 0);
  return TRUE;
}

MYBOOL insertLink(linklist *linkmap, int afteritem, int newitem) {
  if (linkmap == nullptr || newitem < 1 || newitem > linkmap->size) return FALSE;
  if (afteritem < 0 || afteritem > linkmap->size) return FALSE;
  if (isActiveLink(linkmap, newitem)) return FALSE;
  if (afteritem != 0 && !isActiveLink(linkmap, afteritem)) return FALSE;
  // Also catches an empty list, where afteritem and last are both 0, so succ below is a real
  // index.
  if (afteritem == linkmap->last) return appendLink(linkmap, newitem);
  int succ = linkmap->map[afteritem];
  // Equality cannot occur, since newitem is inactive and both neighbours are active or afteritem
  // is 0.
  if (newitem < afteritem || newitem > succ) return FALSE;
  splice(linkmap, afteritem, newitem, succ);
  return TRUE;
}

MYBOOL setLink(linklist *linkmap, int newitem) {
  if (linkmap == nullptr || newitem < 1 || newitem > linkmap->size) return FALSE;
  if (isActiveLink(linkmap, newitem)) return TRUE;
  // Covers the empty list too, as last is then 0.
  if (newitem > linkmap->last) return appendLink(linkmap, newitem);
  int after = 0;
  if (newitem > linkmap->first) {
    // The smallest active index above newitem links back to its predecessor.
    const int n = linkmap->size;
    // The scan ends at last at the latest: newitem lies between first and last, so each active
    // index above it has a non-zero backward link. With 2 and 6 active in size 6, setting 4 finds
    // k = 6 and after = 2.
    int k = newitem + 1;
    while (linkmap->map[n + k] == 0) k++;
    after = linkmap->map[n + k];
  }
  return insertLink(linkmap, after, newitem);
}

MYBOOL fillLink(linklist *linkmap) {
  if (linkmap == nullptr || linkmap->count > 0) return FALSE;
  for (int i = 1; i <= linkmap->size; i++) splice(linkmap, linkmap->last, i, 0);
  return TRUE;
}

int removeLink(linklist *linkmap, int itemnr) {
  if (!isActiveLink(linkmap, itemnr)) return -1;
  const int n = linkmap->size;
  int *map = linkmap->map;
  int pred = map[n + itemnr];
  int succ = map[itemnr];
  // With pred 0 this moves the head slot map[0] to the successor.
  map[pred] = succ;
  if (succ != 0)
    map[n + succ] = pred;
  else
    map[2 * n + 1] = pred;
  // Both links must return to zero, or isActiveLink would still report the index and compareLink
  // would see a difference.
  map[itemnr] = 0;
  map[n + itemnr] = 0;
  linkmap->first = map[0];
  linkmap->last = map[2 * n + 1];
  linkmap->count--;
  return succ;
}

linklist *cloneLink(linklist *sourcemap, int newsize, MYBOOL freesource) {
  if (sourcemap == nullptr) return nullptr;
  linklist *copy;
  if (newsize <= 0 || newsize == sourcemap->size) {
    copy = new_link(sourcemap->size);
    if (copy == nullptr) return nullptr;
    copy->count = sourcemap->count;
    copy->first = sourcemap->first;
    copy->last = sourcemap->last;
    std::memcpy(copy->map, sourcemap->map,
                (2 * static_cast<std::size_t>(sourcemap->size) + 2) * sizeof(int));
  } else {
    // A different size moves the backward links and the tail slot, so the map cannot be copied as
    // a block and the list is linked afresh.
    if (!valid_link_size(newsize) || (copy = new_link(newsize)) == nullptr) return nullptr;
    for (int i = sourcemap->map[0]; i != 0 && i <= newsize; i = sourcemap->map[i])
      splice(copy, copy->last, i, 0);
  }
  // Reached only once the copy is complete. The caller's own pointer to the source is not cleared
  // and must not be used afterwards.
  if (freesource) free_link(sourcemap);
  return copy;
}

int compareLink(const linklist *linkmap1, const linklist *linkmap2) {
  if (linkmap1 == linkmap2) return 0;
  if (linkmap1 == nullptr) return -1;
  if (linkmap2 == nullptr) return 1;
  if (linkmap1->size != linkmap2->size) return linkmap1->size < linkmap2->size ? -1 : 1;
  if (linkmap1->count != linkmap2->count) return linkmap1->count < linkmap2->count ? -1 : 1;
  // Comparing raw maps works because inactive entries are zero. The sign follows byte order in
  // memory, not the numeric order of the indices.
  int c = std::memcmp(linkmap1->map, linkmap2->map,
                      (2 * static_cast<std::size_t>(linkmap1->size) + 2) * sizeof(int));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

MYBOOL verifyLink(const linklist *linkmap, int itemnr, MYBOOL doappend) {
  // The cast is harmless: with freesource FALSE the source is only read. A null list yields no
  // copy and therefore FALSE.
  linklist *copy = cloneLink(const_cast<linklist *>(linkmap), 0, FALSE);
  if (copy == nullptr) return FALSE;
  if (doappend) {
    appendLink(copy, itemnr);
    removeLink(copy, itemnr);
  } else {
    removeLink(copy, itemnr);
    setLink(copy, itemnr);
  }
  // Only the final state counts; the results of the calls above are ignored. With doappend, an
  // item that is already active is refused by appendLink and then removed, so the lists differ and
  // the result is FALSE.
  MYBOOL same = compareLink(linkmap, copy) == 0 ? TRUE : FALSE;
  free_link(copy);
  return same;
}

packedvector *createPackedVector(int size, const REAL *values, int *workvector) {
  // INT_MAX is refused because size + 1 is needed for the scratch array and the closing start
  // position.
  if (values == nullptr || size < 1 || size == INT_MAX) return nullptr;
  int *starts = workvector;
  if (starts == nullptr && !allocINT(nullptr, &starts, size + 1, ALLOC_NEW)) return nullptr;

  // Packing pays only with at most size/2 + 1 runs.
  const int maxruns = size / 2 + 1;
  int runs = 1;
  starts[0] = 1;
  bool packs = true;
  for (int i = 2; i <= size; i++) {
    // Comparing with the first value of the run, not the previous element, keeps a slow drift from
    // stretching a run without bound. Values 5, 5, 5, 0, 0, 7 give starts 1, 4, 6.
    if (std::fabs(values[i] - values[starts[runs - 1]]) > kPackEpsilon) {
      if (runs == maxruns) {
        packs = false;
        break;
      }
      starts[runs++] = i;
    }
  }

  packedvector *PV = nullptr;
  if (packs &&
      (PV = static_cast<packedvector *>(std::calloc(1, sizeof(packedvector)))) != nullptr) {
    // The zeroed record keeps value null if the first allocation fails and the second is never
    // tried, so freePackedVector can clean up either case and reset PV to null.
    if (allocINT(nullptr, &PV->startpos, runs + 1, ALLOC_NEW) &&
        allocREAL(nullptr, &PV->value, runs, ALLOC_NEW)) {
      PV->count = runs;
      std::memcpy(PV->startpos, starts, sizeof(int) * runs);
      // The closing entry gives the last run an end like the others; for six values with starts 1,
      // 4, 6 it is 7.
      PV->startpos[runs] = size + 1;
      for (int k = 0; k < runs; k++) PV->value[k] = values[starts[k]];
    } else {
      freePackedVector(&PV);
    }
  }
  if (workvector == nullptr) std::free(starts);
  return PV;
}

MYBOOL unpackPackedVector(const packedvector *PV, REAL **target) {
  if (PV == nullptr || target == nullptr) return FALSE;
  // The closing start position encodes the length. Element 0 of the target is never written, and a
  // buffer supplied by the caller must hold len + 1 entries.
  const int len = PV->startpos[PV->count] - 1;
  if (*target == nullptr && !allocREAL(nullptr, target, len + 1, ALLOC_NEW)) return FALSE;
  REAL *v = *target;
  for (int k = 0; k < PV->count; k++)
    for (int i = PV->startpos[k]; i < PV->startpos[k + 1]; i++) v[i] = PV->value[k];
  return TRUE;
}

REAL getvaluePackedVector(const packedvector *PV, int index) {
  if (PV == nullptr || index < 1 || index >= PV->startpos[PV->count]) return 0;
  // Largest run k with startpos[k] <= index.
  int lo = 0, hi = PV->count - 1;
  // Halving narrows the range until fewer than seven runs remain, then a linear scan finishes.
  // Rounding mid up guarantees that lo = mid makes progress. With starts 1, 4, 6 and index 5, only
  // the scan runs and stops at run 1.
  while (hi - lo >= 6) {
    int mid = lo + (hi - lo + 1) / 2;
    if (PV->startpos[mid] <= index)
      lo = mid;
    else
      hi = mid - 1;
  }
  while (lo < hi && PV->startpos[lo + 1] <= index) lo++;
  return PV->value[lo];
}

MYBOOL freePackedVector(packedvector **PV) {
  if (PV == nullptr || *PV == nullptr) return FALSE;
  std::free((*PV)->startpos);
  std::free((*PV)->value);
  std::free(*PV);
  *PV = nullptr;
  return TRUE;
}

MYBOOL pushPackedVector(packedvector *PV, int value) {
  if (PV == nullptr) return FALSE;
  PV->freeslot = value;
  return TRUE;
}

int popPackedVector(packedvector *PV) {
  if (PV == nullptr) return 0;
  int value = PV->freeslot;
  // This clears only the local copy of the pointer; the caller's pointer is left dangling and must
  // not be used again.
  freePackedVector(&PV);
  return value;
}
