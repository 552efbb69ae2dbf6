// lp_varmap.cpp - the index maps between current and original rows and columns.
#include "model/lp_varmap.h"

#include <algorithm>
#include <cstdlib>

#include "model/lp_lib.h"
#include "presolve/lp_presolve_undo.h"

namespace {

// The maps count as in force when the lock flag is set and the undo record holds a current_to_orig
// array. Otherwise the lookups below fall back on the model's own counts, and varmap_add,
// varmap_compact and varmap_validate do nothing.
bool maps_on(const lpmodel *lp) {
  return lp->varmap_locked && lp->presolve_undo != nullptr &&
         lp->presolve_undo->current_to_orig != nullptr;
}

// Index of original item k (row number, or column number among columns) in
// orig_to_current.
inline int orig_slot(const presolve_undo *undo, bool isrow, int k) {
  // Rows and columns share one array, with columns behind the original rows: with orig_rows 3,
  // original column 2 sits in slot 5.
  return isrow ? k : undo->orig_rows + k;
}

}  // namespace

MYBOOL varmap_lock(lpmodel *lp) {
  // The flag is set only after the fill succeeds, so a failure does not switch the maps on.
  if (!presolve_fillUndo(lp, lp->rows, lp->columns, TRUE)) return FALSE;
  lp->varmap_locked = TRUE;
  return TRUE;
}

void varmap_clear(lpmodel *lp) {
  if (lp->presolve_undo != nullptr) presolve_setOrig(lp, 0, 0);
  lp->varmap_locked = FALSE;
}

void varmap_follow(lpmodel *lp) {
  // Once locked, the original counts are the fixed reference that orig_slot depends on, so they
  // must not move with the model.
  if (!lp->varmap_locked && lp->presolve_undo != nullptr)
    presolve_setOrig(lp, lp->rows, lp->columns);
}

MYBOOL varmap_canunlock(lpmodel *lp) {
  if (!maps_on(lp)) return TRUE;
  const presolve_undo *undo = lp->presolve_undo;
  if (undo->orig_rows > lp->rows || undo->orig_columns > lp->columns) return FALSE;
  // Equal counts prove nothing, since one deletion plus one addition cancel out. A 0 here is a
  // deleted original; a 0 in current_to_orig, tested next, is an added item.
  for (int k = 1; k <= undo->orig_total; k++)
    if (undo->orig_to_current[k] == 0) return FALSE;
  for (int i = 1; i <= lp->total; i++)
    if (undo->current_to_orig[i] == 0) return FALSE;
  return TRUE;
}

// Must run while lp->rows and lp->total still hold the counts from before the insertion, because
// both the shift and the column base are computed from them.
void varmap_add(lpmodel *lp, int base, int delta, MYBOOL isrows) {
  if (!maps_on(lp) || delta <= 0 || base < 1) return;
  presolve_undo *undo = lp->presolve_undo;
  const int total = lp->total;
  if (base > total + 1) base = total + 1;
  // Capacity for total + delta entries; the model has already grown.
  if (undo->map_alloc < total + delta) {
    if (!inc_presolve_space(lp)) return;
    if (undo->map_alloc < total + delta) return;
  }
  int *c2o = undo->current_to_orig;
  // Runs from the top down so that no entry is overwritten before it has moved.
  for (int i = total; i >= base; i--) c2o[i + delta] = c2o[i];
  for (int i = base; i < base + delta; i++) c2o[i] = 0;

  // Current numbers behind the insertion move up: rows for a row insertion,
  // columns (numbered among columns) for a column insertion.
  int *o2c = undo->orig_to_current;
  if (isrows) {
    for (int k = 1; k <= undo->orig_rows; k++)
      if (o2c[k] >= base) o2c[k] += delta;
  } else {
    // orig_to_current stores column numbers, not combined indices. With 3 rows, an insertion at
    // base 5 gives colbase 2, so current column 2 becomes 2 + delta. Deleted originals hold 0 and
    // stay below the base.
    const int colbase = base - lp->rows;
    for (int k = undo->orig_rows + 1; k <= undo->orig_total; k++)
      if (o2c[k] >= colbase) o2c[k] += delta;
  }
}

void varmap_delete(lpmodel *lp, int base, int delta, linklist *varmap) {
  // Cleared even when the maps are off; varmap_compact returns early while this flag is set.
  lp->wasPreprocessed = FALSE;
  if (!maps_on(lp)) {
    if (!lp->names_used) return;
    if (!varmap_lock(lp)) return;
  }
  presolve_undo *undo = lp->presolve_undo;
  int *c2o = undo->current_to_orig;
  int *o2c = undo->orig_to_current;
  // Offset for marking items that have no original number. With 3 original rows and 4 original
  // columns, an added item at index 5 is marked -12. That exceeds either dimension's limit, so
  // varmap_compact drops it without clearing another item's slot.
  const int pending_base = undo->orig_rows + undo->orig_columns;

  // An entry that is already negative is left alone, so marking it twice does not undo the mark.
  auto mark = [&](int i) {
    if (c2o[i] > 0)
      c2o[i] = -c2o[i];
    else if (c2o[i] == 0)
      c2o[i] = -(i + pending_base);
  };
  auto warn_sos = [&](int i) {
    if (i > lp->rows && lp->var_type != nullptr && (lp->var_type[i - lp->rows] & ISSOS))
      report(lp, SEVERE, "varmap_delete: Deleting variable %d, which is in a SOS!\n", i - lp->rows);
  };

  // The map route only marks; entries keep their positions until varmap_compact runs. For columns,
  // base is rows + 1, so with 3 rows item 2 is combined index 5.
  if (varmap != nullptr) {
    const int offset = base - 1;
    for (int k = 1; k <= varmap->size; k++) {
      if (isActiveLink(varmap, k)) continue;
      warn_sos(offset + k);
      mark(offset + k);
    }
    return;
  }
  if (delta >= 0) return;
  if (base < 0) {
    base = -base;
    for (int i = base; i < base - delta && i <= lp->total; i++) {
      warn_sos(i);
      mark(i);
    }
    return;
  }

  // Immediate deletion of the block base..base - delta - 1.
  const bool isrow = base <= lp->rows;
  // The block is cut at the end of its own dimension. With 3 rows, base 2 and delta -3 would reach
  // 4, but last becomes 3 and count 2, so no column entry is taken.
  const int last =
      isrow ? std::min(base - delta - 1, lp->rows) : std::min(base - delta - 1, lp->total);
  const int count = last - base + 1;
  if (count <= 0) return;
  for (int i = base; i <= last; i++) {
    warn_sos(i);
    const int k = c2o[i];
    // Entries of 0 (added items) or below 0 (pending ones) name no slot to clear here.
    if (k > 0) o2c[orig_slot(undo, isrow, k)] = 0;
  }
  for (int i = last + 1; i <= lp->total; i++) c2o[i - count] = c2o[i];
  for (int i = lp->total - count + 1; i <= lp->total; i++) c2o[i] = 0;
  // Only the numbers of the affected dimension change, because current columns are counted among
  // columns and do not depend on the row count.
  if (isrow) {
    for (int k = 1; k <= undo->orig_rows; k++)
      if (o2c[k] > last) o2c[k] -= count;
  } else {
    const int lastcol = last - lp->rows;
    for (int k = undo->orig_rows + 1; k <= undo->orig_total; k++)
      if (o2c[k] > lastcol) o2c[k] -= count;
  }
}

// Works in place: ii never passes i, so unread entries are not overwritten. With prev_rows 3 and
// entries 1, -2, 3, 1, 2, the result is 1, 3, 1, 2, 0; original row 2 maps to 0 and original row 3
// to current row 2.
void varmap_compact(lpmodel *lp, int prev_rows, int prev_cols) {
  if (lp->wasPreprocessed || !maps_on(lp)) return;
  presolve_undo *undo = lp->presolve_undo;
  int *c2o = undo->current_to_orig;
  int *o2c = undo->orig_to_current;
  const int prev_total = prev_rows + prev_cols;
  int ii = 0;        // combined position of the next survivor
  int rowcount = 0;  // survivors among rows / columns
  int colcount = 0;
  for (int i = 1; i <= prev_total; i++) {
    // Uses the previous counts because the array is still laid out by them, whatever lp->rows is
    // by now.
    const bool isrow = i <= prev_rows;
    const int k = c2o[i];
    if (k < 0) {
      const int orig = -k;
      const int limit = isrow ? undo->orig_rows : undo->orig_columns;
      if (orig <= limit) o2c[orig_slot(undo, isrow, orig)] = 0;
      continue;
    }
    ii++;
    c2o[ii] = k;
    const int current = isrow ? ++rowcount : ++colcount;
    // An added item (k is 0) still takes a position and a number, but has no original slot to
    // update.
    if (k > 0) o2c[orig_slot(undo, isrow, k)] = current;
  }
  for (int i = ii + 1; i <= prev_total; i++) c2o[i] = 0;
}

MYBOOL varmap_validate(lpmodel *lp, int varno) {
  if (!maps_on(lp)) return TRUE;
  const presolve_undo *undo = lp->presolve_undo;
  const int *c2o = undo->current_to_orig;
  const int *o2c = undo->orig_to_current;
  int first = varno, last = varno;
  if (varno < 1) {
    first = 1;
    last = undo->orig_total;
  }
  // A varno above orig_total checks nothing and yields TRUE.
  for (int k = first; k <= last && k <= undo->orig_total; k++) {
    const bool isrow = k <= undo->orig_rows;
    const int cur = o2c[k];
    // A deleted original has no current item to compare with.
    if (cur == 0) continue;
    const int i = isrow ? cur : lp->rows + cur;
    const int orig = isrow ? k : k - undo->orig_rows;
    // This range test must come before the c2o[i] read below, which would otherwise use an
    // unchecked index.
    if (cur < 0 || (isrow ? cur > lp->rows : cur > lp->columns)) {
      report(lp, SEVERE, "varmap_validate: Invalid new mapping found for variable %d\n", k);
      return FALSE;
    }
    if (c2o[i] != orig) {
      report(lp, SEVERE, "varmap_validate: Invalid old mapping found for variable %d (%d)\n", k,
             c2o[i]);
      return FALSE;
    }
  }
  return TRUE;
}

extern "C" {

// The result is a number within its own dimension, not a combined index: with the maps off and 3
// rows, index 5 gives column 2. With maps, 0 can also mean an added item, and a negative value a
// pending deletion.
int get_orig_index(lpmodel *lp, int lp_index) {
  if (lp_index < 0 || lp_index > lp->total) {
    report(lp, IMPORTANT, "get_orig_index: Index %d out of range\n", lp_index);
    return 0;
  }
  if (maps_on(lp)) return lp->presolve_undo->current_to_orig[lp_index];
  const int orig_rows = get_Norig_rows(lp);
  return lp_index > orig_rows ? lp_index - orig_rows : lp_index;
}

int get_lp_index(lpmodel *lp, int orig_index) {
  const int orig_total = get_Norig_rows(lp) + get_Norig_columns(lp);
  if (orig_index < 0 || orig_index > orig_total) {
    report(lp, IMPORTANT, "get_lp_index: Index %d out of range\n", orig_index);
    return 0;
  }
  // Gives 0 for a deleted original, the same value as for an index out of range; a column comes
  // back as its number among columns.
  if (maps_on(lp)) return lp->presolve_undo->orig_to_current[orig_index];
  const int orig_rows = get_Norig_rows(lp);
  return orig_index > orig_rows ? orig_index - orig_rows : orig_index;
}

int get_Norig_rows(lpmodel *lp) {
  return maps_on(lp) ? lp->presolve_undo->orig_rows : lp->rows;
}

int get_Norig_columns(lpmodel *lp) {
  return maps_on(lp) ? lp->presolve_undo->orig_columns : lp->columns;
}

}  // extern "C"
