// lp_price_multi.cpp - the candidate list of primal multiple pricing: a fixed store, a free list
// and a sorted view.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "model/lp_report.h"
#include "simplex/lp_price.h"
#include "support/lp_utils.h"

namespace {

using QSfunc = int (*)(const candidate_ref *, const candidate_ref *);

// Frees the arrays but not the list object itself, so the list can be sized again by multi_resize
// or disposed of by multi_free. Zeroing limit matters because multi_resize adds to the old value
// instead of assigning a new one.
void release_arrays(candidate_list *multi) {
  lpmodel *lp = multi->lp;
  std::free(multi->store);
  std::free(multi->sorted);
  multi->store = nullptr;
  multi->sorted = nullptr;
  if (multi->free_slots != nullptr) allocFREE(lp, &multi->free_slots);
  if (multi->index_set != nullptr) allocFREE(lp, &multi->index_set);
  if (multi->value_list != nullptr) allocFREE(lp, &multi->value_list);
  if (multi->bound_list != nullptr) allocFREE(lp, &multi->bound_list);
  multi->size = 0;
  multi->used = 0;
  multi->limit = 0;
  multi->is_sorted = FALSE;
  multi->needs_recompute = FALSE;
}

// Refills the free list with every slot, the highest first so that slots are
// handed out in ascending order.
void refill_free(candidate_list *multi) {
  // Entry 0 holds the number of free slots and the entry at that index is the next one handed out.
  // With size 4 the array becomes 4, 3, 2, 1, 0, so slot 0 is taken first.
  multi->free_slots[0] = multi->size;
  for (int k = 1; k <= multi->size; k++) multi->free_slots[k] = multi->size - k;
}

// Merge sort of sorted[lo..hi-1]: stable and safe for comparators that are
// not transitive (randomised ties). `moved` is set when any entry changes place.
void merge_sort(candidate_ref *a, candidate_ref *tmp, int lo, int hi, QSfunc cmp, bool &moved) {
  // An empty or single-entry range is already in order and ends the recursion.
  if (hi - lo < 2) return;
  const int mid = lo + (hi - lo) / 2;
  merge_sort(a, tmp, lo, mid, cmp, moved);
  merge_sort(a, tmp, mid, hi, cmp, moved);
  int i = lo, j = mid, k = lo;
  while (i < mid && j < hi) {
    // The right entry goes first only when it is strictly better.
    if (cmp(&a[i], &a[j]) > 0) {
      tmp[k++] = a[j++];
      moved = true;
    } else {
      tmp[k++] = a[i++];
    }
  }
  while (i < mid) tmp[k++] = a[i++];
  while (j < hi) tmp[k++] = a[j++];
  // Both arrays use the same indices, so a merge writes only lo..hi-1 of tmp and one scratch array
  // serves the whole recursion. It must hold at least as many entries as the range being sorted.
  std::memcpy(a + lo, tmp + lo, sizeof(candidate_ref) * (hi - lo));
}

}  // namespace

// The new list has no arrays and size 0, so addCandidateVar turns every candidate away until
// multi_resize has given it storage. The caller owns the result and releases it with multi_free.
candidate_list *multi_create(lpmodel *lp, MYBOOL truncinf) {
  auto *multi = static_cast<candidate_list *>(std::calloc(1, sizeof(candidate_list)));
  if (multi == nullptr) {
    report(lp, CRITICAL, "multi_create: Out of memory\n");
    return nullptr;
  }
  multi->lp = lp;
  multi->active = 1;
  multi->truncinf = truncinf;
  multi->theta_inf = lp->infinity;
  return multi;
}

MYBOOL multi_resize(candidate_list *multi, int blocksize, int blockdiv, MYBOOL doVlist,
                    MYBOOL doIset) {
  if (multi == nullptr) return FALSE;
  // Too small a block size or divisor empties the list and still counts as success. The object
  // stays usable, but with size 0 it accepts no candidates.
  if (blocksize < 2 || blockdiv < 1) {
    release_arrays(multi);
    return TRUE;
  }
  lpmodel *lp = multi->lp;
  const int oldsize = multi->size;
  const bool shrink = blocksize < oldsize;

  // The sorted view points into the store: remember offsets across the move.
  std::ptrdiff_t *offsets = nullptr;
  if (multi->used > 0) {
    offsets = static_cast<std::ptrdiff_t *>(std::malloc(sizeof(std::ptrdiff_t) * multi->used));
    if (offsets == nullptr) goto fail;
    for (int k = 0; k < multi->used; k++) offsets[k] = multi->sorted[k].ref - multi->store;
  }
  {
    void *store = std::realloc(multi->store, sizeof(pricerec) * (blocksize + 1));
    if (store == nullptr) goto fail;
    // The new address is recorded before the next allocation is tried, because realloc may have
    // freed the old block and the fail path releases whatever multi->store holds.
    multi->store = static_cast<pricerec *>(store);
    void *sorted = std::realloc(multi->sorted, sizeof(candidate_ref) * (blocksize + 1));
    if (sorted == nullptr) goto fail;
    multi->sorted = static_cast<candidate_ref *>(sorted);
  }
  for (int k = 0; k < multi->used; k++) multi->sorted[k].ref = multi->store + offsets[k];
  std::free(offsets);
  // Later failures also jump to the label that frees offsets, so the pointer must be null by then.
  offsets = nullptr;

  {
    // A first allocation has no valid count in entry 0 yet, while an existing free list keeps its
    // count for the pushes further down.
    const bool newfree = multi->free_slots == nullptr;
    if (!allocINT(lp, &multi->free_slots, blocksize + 1, ALLOC_RESIZE)) goto fail;
    if (newfree) multi->free_slots[0] = 0;
  }
  if (doIset) {
    const bool newset = multi->index_set == nullptr;
    if (!allocINT(lp, &multi->index_set, blocksize + 1, ALLOC_RESIZE)) goto fail;
    if (newset) multi->index_set[0] = 0;
  }
  if (doVlist && (!allocREAL(lp, &multi->value_list, blocksize + 1, ALLOC_RESIZE) ||
                  !allocREAL(lp, &multi->bound_list, blocksize + 1, ALLOC_RESIZE)))
    goto fail;

  // The limit follows the change in size, with integer division: growing from 0 to 20 with divisor
  // 2 gives 10, which multi_mustupdate compares with the number of stored candidates. A divisor of
  // 1 leaves the limit as it was.
  if (blockdiv != 1) multi->limit += (blocksize - oldsize) / blockdiv;
  if (multi->limit < 0) multi->limit = 0;
  multi->size = blocksize;
  if (shrink) {
    // Stored candidates may sit in slots that no longer exist.
    multi_restart(multi);
    // multi_restart leaves the index set alone, so its count is cleared here to match the emptied
    // list.
    if (multi->index_set != nullptr) multi->index_set[0] = 0;
  } else {
    // Only the added slots are pushed, highest first. Growing from 4 to 6 pushes 5 and then 4, so
    // slot 4 is the next one used.
    for (int k = blocksize - 1; k >= oldsize; k--) multi->free_slots[++multi->free_slots[0]] = k;
  }
  multi->active = 1;
  return TRUE;

fail:
  std::free(offsets);
  release_arrays(multi);
  return FALSE;
}

// Clears the caller's pointer as well, which makes a second call harmless.
void multi_free(candidate_list **multi) {
  if (multi == nullptr || *multi == nullptr) return;
  release_arrays(*multi);
  std::free(*multi);
  *multi = nullptr;
}

// Drops all candidates but keeps the arrays, the size and the limit. Returns how many candidates
// were stored before.
int multi_restart(candidate_list *multi) {
  if (multi == nullptr) return 0;
  const int used = multi->used;
  multi->used = 0;
  multi->is_sorted = FALSE;
  multi->needs_recompute = FALSE;
  multi->theta_inf = multi->lp->infinity;
  multi->walked = 0;
  multi->entering = 0;
  multi->is_truncated = FALSE;
  if (multi->free_slots != nullptr) refill_free(multi);
  return used;
}

int multi_size(candidate_list *multi) {
  return multi == nullptr ? 0 : multi->size;
}

int multi_used(candidate_list *multi) {
  return multi == nullptr ? 0 : multi->used;
}

MYBOOL multi_mustupdate(candidate_list *multi) {
  return (MYBOOL)(multi != nullptr && multi->used < multi->limit);
}

int multi_populateSet(candidate_list *multi, int **list, int excludenr) {
  if (multi == nullptr || list == nullptr || multi->used < 1) return 0;
  lpmodel *lp = multi->lp;
  if (*list == nullptr && !allocINT(lp, list, multi->size + 1, ALLOC_CLEAR)) return 0;
  int n = 0;
  if (excludenr > 0) {
    for (int k = 0; k < multi->used; k++) {
      const int varnr = multi->sorted[k].ref->index;
      if (varnr != excludenr && lp->upbo[varnr] < lp->infinity) (*list)[++n] = varnr;
    }
  }
  (*list)[0] = n;
  return n;
}

int *multi_indexSet(candidate_list *multi, MYBOOL regenerate) {
  if (multi == nullptr) return nullptr;
  if (regenerate) multi_populateSet(multi, &multi->index_set, -1);
  return multi->index_set;
}

// Entry k + 1 of the set receives the variable at position k of the sorted view, and entry 0 the
// count. The set is a snapshot that later additions do not update.
int multi_collectSet(candidate_list *multi) {
  if (multi == nullptr || multi->size == 0) return 0;
  if (multi->index_set == nullptr &&
      !allocINT(multi->lp, &multi->index_set, multi->size + 1, ALLOC_CLEAR))
    return 0;
  int n = 0;
  for (int k = 0; k < multi->used; k++) multi->index_set[++n] = multi->sorted[k].ref->index;
  multi->index_set[0] = n;
  return n;
}

MYBOOL multi_removevar(candidate_list *multi, int varnr) {
  if (multi == nullptr || multi->index_set == nullptr) return FALSE;
  int *set = multi->index_set;
  const int n = std::min(set[0], multi->used);
  int found = 0;
  for (int k = 1; k <= n; k++)
    if (set[k] == varnr) {
      found = k;
      break;
    }
  if (found == 0) return FALSE;
  // Closes the gap by moving the entries after the match; with 5 entries and a match at 2, three
  // are moved.
  std::memmove(set + found, set + found + 1, sizeof(int) * (set[0] - found));
  set[0]--;
  // The stored candidate goes too, so that the sorted view and the index
  // set keep describing the same candidates.
  for (int k = 0; k < multi->used; k++)
    if (multi->sorted[k].ref->index == varnr) {
      // The slot number has to be read before the memmove overwrites this view entry.
      const int slot = static_cast<int>(multi->sorted[k].ref - multi->store);
      std::memmove(multi->sorted + k, multi->sorted + k + 1,
                   sizeof(candidate_ref) * (multi->used - k - 1));
      // The freed slot goes on top of the free list, so the next addCandidateVar call fills it and
      // appends instead of evicting an entry.
      multi->free_slots[++multi->free_slots[0]] = slot;
      break;
    }
  multi->used--;
  multi->needs_recompute = TRUE;
  return TRUE;
}

// TRUE means that at least one entry changed place. FALSE covers an order that was already right,
// fewer than two entries and a failed allocation. The is_sorted flag is left to the caller.
MYBOOL multi_sort(candidate_list *multi, QSfunc findCompare) {
  if (multi == nullptr || multi->used < 2) return FALSE;
  auto *tmp = static_cast<candidate_ref *>(std::malloc(sizeof(candidate_ref) * multi->used));
  if (tmp == nullptr) {
    report(multi->lp, CRITICAL, "multi_sort: Out of memory\n");
    return FALSE;
  }
  bool moved = false;
  merge_sort(multi->sorted, tmp, 0, multi->used, findCompare, moved);
  std::free(tmp);
  return (MYBOOL)moved;
}

// Works in two stages. While slots are free, candidates are copied in and appended unsorted; once
// the store is full, a candidate must beat an entry and pushes out the last one. Returns the
// position in the sorted view, or -1 when the candidate is not taken.
int addCandidateVar(pricerec *candidate, candidate_list *multi, QSfunc findCompare,
                    MYBOOL truncate) {
  (void)truncate;
  if (multi == nullptr || multi->size == 0 || multi->store == nullptr) return -1;

  if (multi->free_slots[0] > 0) {
    const int slot = multi->free_slots[multi->free_slots[0]--];
    multi->store[slot] = *candidate;
    const int p = multi->used++;
    multi->sorted[p] = candidate_ref{multi->store + slot, 0};
    multi->is_sorted = FALSE;
    multi->active = p;
    return p;
  }

  // One sort is enough after the store fills up, since each later replacement is inserted at its
  // proper position and keeps the order.
  if (!multi->is_sorted) {
    if (multi_sort(multi, findCompare)) multi->needs_recompute = TRUE;
    multi->is_sorted = TRUE;
  }
  // First position whose entry the candidate beats.
  const candidate_ref cref{candidate, 0};
  // With four entries of which the candidate beats those at 2 and 3, the probe at 2 sets hi to 2,
  // the probes at 1 moves lo to 2, and the result is 2. A probe that compares equal rejects the
  // candidate.
  int lo = 0, hi = multi->used;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const int r = findCompare(&multi->sorted[mid], &cref);
    if (r == 0) return -1;
    if (r > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  const int p = lo;
  // Reaching the end of the view means the candidate beats none of the entries.
  if (p >= multi->size || p >= multi->used) return -1;

  // The worst entry makes room; its slot takes the candidate.
  pricerec *slot = multi->sorted[multi->used - 1].ref;
  *slot = *candidate;
  // The last view entry is overwritten by the shift, and its slot lives on through the pointer
  // taken above. With 5 entries and p = 2, entries 2 and 3 move to 3 and 4.
  std::memmove(multi->sorted + p + 1, multi->sorted + p,
               sizeof(candidate_ref) * (multi->used - 1 - p));
  multi->sorted[p] = candidate_ref{slot, 0};
  multi->needs_recompute = TRUE;
  multi->active = p;
  if (p >= multi->size || p >= multi->used)
    report(multi->lp, SEVERE, "addCandidateVar: Insertion point beyond limit!\n");
  return p;
}
