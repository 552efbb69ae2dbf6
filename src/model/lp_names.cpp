// lp_names.cpp - row and column names: storage, default names, lookup and deletion upkeep.
#include "model/lp_names.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/lp_bounds.h"
#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "support/lp_linklist.h"
#include "support/lp_utils.h"

// Index maps (rows and columns unit; exported).
extern "C" {
// Every call to these four in the code below is made only while varmap_locked is set; without it,
// original and current numbers are taken to be the same.
int get_orig_index(lpmodel *lp, int lp_index);
int get_lp_index(lpmodel *lp, int orig_index);
int get_Norig_rows(lpmodel *lp);
int get_Norig_columns(lpmodel *lp);
}

// Storage beside the documented lists: their lengths and the names of
// deleted items, kept by original number (kept[k] for k in 1..kept_size - 1,
// owned texts or null).
struct names_aux {
  // Counts what the lists really hold, so that growth nulls exactly the new slots and skips a
  // reallocation when a list is already long enough.
  int list_size[2];  // slots of row_names / col_names (index 0 rows, 1 columns)
  char **kept[2];
  int kept_size[2];
};

namespace {

constexpr int kRows = 0;
constexpr int kCols = 1;

// Returns a reference to the record's own pointer, so that an assignment through it, as in
// grow_rowcol_names, replaces the list in the model.
hash_entry **&list_of(lpmodel *lp, int dim) {
  return dim == kRows ? lp->row_names : lp->col_names;
}
hash_table *&table_of(lpmodel *lp, int dim) {
  return dim == kRows ? lp->row_name_hash : lp->col_name_hash;
}

// Pointer lists are not covered by the typed allocation helpers; failures are
// reported in their words.
hash_entry **alloc_list(lpmodel *lp, hash_entry **old, int oldsize, int newsize) {
  void *p = std::realloc(old, static_cast<std::size_t>(newsize) * sizeof(hash_entry *));
  if (p == nullptr) {
    report(lp, CRITICAL, "alloc of %d 'hash_entry' failed\n", newsize);
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  auto *list = static_cast<hash_entry **>(p);
  for (int i = oldsize; i < newsize; i++) list[i] = nullptr;
  return list;
}

void drop_kept(names_aux *aux, int dim) {
  if (aux->kept[dim] == nullptr) return;
  for (int k = 0; k < aux->kept_size[dim]; k++) std::free(aux->kept[dim][k]);
  std::free(aux->kept[dim]);
  aux->kept[dim] = nullptr;
  aux->kept_size[dim] = 0;
}

// Keeps (or, with a null text, forgets) the name of deleted original item k.
void keep_name(lpmodel *lp, int dim, int k, const char *text) {
  names_aux *aux = lp->names_aux;
  if (aux == nullptr || k < 1) return;
  if (k >= aux->kept_size[dim]) {
    // Nothing is stored beyond the end of the table, so there is nothing to forget and no reason
    // to grow it.
    if (text == nullptr) return;
    // Grows by half as much again to avoid a reallocation for each deletion: k = 10 gives 10 + 1 +
    // 5 = 16 slots, enough for numbers up to 15.
    const int newsize = k + 1 + k / 2;
    void *p = std::realloc(aux->kept[dim], static_cast<std::size_t>(newsize) * sizeof(char *));
    if (p == nullptr) return;  // the name of a deleted item is lost, nothing else
    aux->kept[dim] = static_cast<char **>(p);
    for (int i = aux->kept_size[dim]; i < newsize; i++) aux->kept[dim][i] = nullptr;
    aux->kept_size[dim] = newsize;
  }
  // The older text is released first, so the given text must not be the stored one itself. If the
  // copy below cannot be allocated, the slot stays null and the item falls back to its default
  // name.
  std::free(aux->kept[dim][k]);
  aux->kept[dim][k] = nullptr;
  if (text != nullptr) {
    const std::size_t len = std::strlen(text);
    auto *copy = static_cast<char *>(std::malloc(len + 1));
    if (copy != nullptr) std::memcpy(copy, text, len + 1);
    aux->kept[dim][k] = copy;
  }
}

// The returned text remains owned by the record; it lasts until keep_name replaces it or
// free_rowcol_names runs.
const char *kept_name(const lpmodel *lp, int dim, int k) {
  const names_aux *aux = lp->names_aux;
  if (aux == nullptr || k < 1 || k >= aux->kept_size[dim]) return nullptr;
  return aux->kept[dim][k];
}

// Original number of current item i (row, or column i), 0 when it has none.
// Pending (negative) map entries count with their magnitude; numbers beyond
// the original count belong to items created after the maps started.
int orig_number(lpmodel *lp, int dim, int i) {
  if (!lp->varmap_locked) return i;
  if (dim == kRows && i == 0) return 0;
  // Columns are looked up by combined index: with 3 rows, column 2 is entry 5. The answer is
  // compared directly with the count of original columns, so it has to be a column number and not
  // a combined index.
  int k = get_orig_index(lp, dim == kRows ? i : lp->rows + i);
  if (k < 0) k = -k;
  const int norig = dim == kRows ? get_Norig_rows(lp) : get_Norig_columns(lp);
  return k <= norig ? k : 0;
}

// Current number of original item k, 0 once deleted.
int current_number(lpmodel *lp, int dim, int k) {
  if (!lp->varmap_locked || (dim == kRows && k == 0)) return k;
  // The offset here is the original row count, not the current one, because k numbers the model as
  // it was when the maps started.
  return get_lp_index(lp, dim == kRows ? k : get_Norig_rows(lp) + k);
}

// Writes into a buffer of the record, one for rows and one for columns, so the next default name
// of the same kind overwrites this one. Capitals mark original numbers and small letters current
// ones: row 5 gives R5, row -5 gives r5.
const char *default_name(lpmodel *lp, int dim, int k) {
  char *buf = dim == kRows ? lp->rowname_buf : lp->colname_buf;
  const char letter = k < 0 ? (dim == kRows ? 'r' : 'c') : (dim == kRows ? 'R' : 'C');
  // Widened before negation, since the smallest int has no positive counterpart.
  const long long v = k < 0 ? -static_cast<long long>(k) : k;
  std::snprintf(buf, sizeof(lp->rowname_buf), "%c%lld", letter, v);
  return buf;
}

// The name of original item k (negative: current item |k| without an
// original number), as get_origrow_name / get_origcol_name return it.
const char *orig_name(lpmodel *lp, int dim, int k) {
  const MYBOOL use = dim == kRows ? lp->use_row_names : lp->use_col_names;
  if (lp->names_used && use) {
    const int k_abs = k < 0 ? -k : k;
    // A negative k already names a current slot and bypasses the maps; a positive one is
    // translated and gives 0 if the item was deleted.
    const int slot = k < 0 ? k_abs : current_number(lp, dim, k);
    const int count = dim == kRows ? lp->rows : lp->columns;
    // Slot 0 is the objective row only for k = 0; for k > 0 it means deleted.
    const bool live = slot >= 1 ? slot <= count : (dim == kRows && k == 0);
    if (live) {
      hash_entry *e = list_of(lp, dim)[slot];
      if (e != nullptr) {
        // A mismatch is only reported; the name found in the slot is still returned.
        if (e->index != slot)
          report(lp, SEVERE,
                 dim == kRows ? "get_origrow_name: Inconsistent row ordinal %d vs %d\n"
                              : "get_origcol_name: Inconsistent column ordinal %d vs %d\n",
                 e->index, slot);
        return e->name;
      }
    } else if (k > 0) {
      const char *kept = kept_name(lp, dim, k);
      if (kept != nullptr) return kept;
    }
  }
  // Reached when names are switched off, when the slot has no entry, or when a deleted item left
  // no text. The number shown is the original one: if row 1 was deleted, the unnamed row now in
  // position 1 is still called R2.
  return default_name(lp, dim, k);
}

MYBOOL set_name(lpmodel *lp, int dim, int index, const char *name) {
  const bool isrow = dim == kRows;
  const int count = isrow ? lp->rows : lp->columns;
  // One position past the end is accepted and creates the item: with 4 rows, indices 0 to 5 are
  // valid and 5 appends a row. Columns start at 1 because only rows have an entry 0.
  if (index < (isrow ? 0 : 1) || index > count + 1) {
    report(lp, IMPORTANT,
           isrow ? "set_row_name: Row %d out of range" : "set_col_name: Column %d out of range",
           index);
    return FALSE;
  }
  if (name == nullptr) {
    report(lp, IMPORTANT,
           isrow ? "set_row_name: No name given for row %d\n"
                 : "set_col_name: No name given for column %d\n",
           index);
    return FALSE;
  }
  if (!init_rowcol_names(lp)) return FALSE;
  if (index == count + 1) {
    if (!(isrow ? append_rows(lp, 1) : append_columns(lp, 1))) return FALSE;
  }
  // The list is fetched only now, after the append, because growing the model may have replaced
  // it.
  rename_var(lp, index, name, list_of(lp, dim), &table_of(lp, dim));
  hash_entry *e = list_of(lp, dim)[index];
  // The result of rename_var cannot serve as success here, as it is FALSE when an existing entry
  // is renamed. The stored text is compared instead.
  return e != nullptr && std::strcmp(e->name, name) == 0 ? TRUE : FALSE;
}

const char *get_name(lpmodel *lp, int dim, int index) {
  const bool isrow = dim == kRows;
  if (index < (isrow ? 0 : 1) || index > (isrow ? lp->rows : lp->columns)) {
    report(lp, IMPORTANT,
           isrow ? "get_row_name: Row %d out of range" : "get_col_name: Column %d out of range",
           index);
    return nullptr;
  }
  int k = index;
  if (lp->varmap_locked && !(isrow && index == 0)) {
    k = orig_number(lp, dim, index);
    // An item created after the maps started has no original number. Passing -index makes
    // orig_name read the current slot directly, so an unnamed row 7 of this sort is called r7.
    if (k == 0) k = -index;
  }
  return orig_name(lp, dim, k);
}

const char *get_origname(lpmodel *lp, int dim, int k) {
  const bool isrow = dim == kRows;
  const int norig = lp->varmap_locked ? (isrow ? get_Norig_rows(lp) : get_Norig_columns(lp)) : 0;
  const int count = isrow ? lp->rows : lp->columns;
  // The larger count is the limit because k may be an original or a negated current number. With
  // 10 original rows and 6 left, k = 8 must pass, as that row may be deleted and have a kept name.
  const int limit = norig > count ? norig : count;
  const bool neg_ok = k >= 0 || lp->varmap_locked;
  const long long k_abs = k < 0 ? -static_cast<long long>(k) : k;
  if (!neg_ok || k_abs > limit || (!isrow && k_abs < 1)) {
    report(lp, IMPORTANT,
           isrow ? "get_origrow_name: Row %d out of range"
                 : "get_origcol_name: Column %d out of range",
           k);
    return nullptr;
  }
  // The limit above may come from the original count, which is too wide for a current number: with
  // 10 original rows and 6 left, -8 passes the first test and is refused here.
  if (k < 0 && k_abs > count) {
    // An item without an original number is named by its current index.
    report(lp, IMPORTANT,
           isrow ? "get_origrow_name: Row %d out of range"
                 : "get_origcol_name: Column %d out of range",
           k);
    return nullptr;
  }
  return orig_name(lp, dim, k);
}

}  // namespace

// Does nothing when names already exist, so callers may call it before each use. Each allocation
// is tried only if the one before succeeded, so a non-null ch proves that all five exist.
MYBOOL init_rowcol_names(lpmodel *lp) {
  if (lp->names_used) return TRUE;
  try {
    auto *aux = static_cast<names_aux *>(std::calloc(1, sizeof(names_aux)));
    hash_entry **rl = aux ? alloc_list(lp, nullptr, 0, lp->rows_alloc + 1) : nullptr;
    hash_entry **cl = rl ? alloc_list(lp, nullptr, 0, lp->columns_alloc + 1) : nullptr;
    hash_table *rh = cl ? create_hash_table(lp->rows_alloc + 1, 0) : nullptr;
    hash_table *ch = rh ? create_hash_table(lp->columns_alloc + 1, 1) : nullptr;
    if (ch == nullptr) {
      // alloc_list reports its own failures, so this message is limited to the case where both
      // lists exist and a hash table is what failed.
      if (aux != nullptr && cl != nullptr)
        report(lp, CRITICAL, "init_rowcol_names: Could not create the name tables\n");
      if (aux == nullptr) report(lp, CRITICAL, "alloc of %d 'names_aux' failed\n", 1);
      free_hash_table(rh);
      std::free(cl);
      std::free(rl);
      std::free(aux);
      lp->status = SOLVE_NO_MEMORY;
      return FALSE;
    }
    aux->list_size[kRows] = lp->rows_alloc + 1;
    aux->list_size[kCols] = lp->columns_alloc + 1;
    // The record is changed only after everything has been allocated, so the failure branch above
    // leaves it without names and a later call can try again.
    lp->names_aux = aux;
    lp->row_names = rl;
    lp->col_names = cl;
    lp->row_name_hash = rh;
    lp->col_name_hash = ch;
    lp->names_used = TRUE;
    return TRUE;
  } catch (const std::bad_alloc &) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

// The lists are released as bare pointer arrays; no entry is freed through them. Names kept for
// deleted items go too, and clearing names_used lets init_rowcol_names start afresh.
void free_rowcol_names(lpmodel *lp) {
  free_hash_table(lp->row_name_hash);
  free_hash_table(lp->col_name_hash);
  lp->row_name_hash = nullptr;
  lp->col_name_hash = nullptr;
  std::free(lp->row_names);
  std::free(lp->col_names);
  lp->row_names = nullptr;
  lp->col_names = nullptr;
  if (lp->names_aux != nullptr) {
    drop_kept(lp->names_aux, kRows);
    drop_kept(lp->names_aux, kCols);
    std::free(lp->names_aux);
    lp->names_aux = nullptr;
  }
  lp->names_used = FALSE;
}

MYBOOL grow_rowcol_names(lpmodel *lp, MYBOOL isrow, int newalloc) {
  // Without names there is nothing to grow: init_rowcol_names sizes the lists from the capacities
  // in force when it runs.
  if (!lp->names_used || lp->names_aux == nullptr) return TRUE;
  const int dim = isrow ? kRows : kCols;
  names_aux *aux = lp->names_aux;
  if (newalloc + 1 > aux->list_size[dim]) {
    hash_entry **list = alloc_list(lp, list_of(lp, dim), aux->list_size[dim], newalloc + 1);
    if (list == nullptr) return FALSE;
    // Stored at once, since realloc may have moved the block. List and length therefore agree even
    // if enlarging the table fails below.
    list_of(lp, dim) = list;
    aux->list_size[dim] = newalloc + 1;
  }
  hash_table *&ht = table_of(lp, dim);
  if (ht->size < newalloc) {
    // The list is grown before this point because the copy is built with it. The old table is
    // freed only once the copy exists, so a failure leaves the names usable.
    hash_table *copy = copy_hash_table(ht, list_of(lp, dim), newalloc + 1);
    if (copy == nullptr) {
      report(lp, CRITICAL, "grow_rowcol_names: Could not enlarge the name table\n");
      lp->status = SOLVE_NO_MEMORY;
      return FALSE;
    }
    free_hash_table(ht);
    ht = copy;
  }
  return TRUE;
}

// TRUE means that a new entry was inserted. FALSE covers a renamed or unchanged entry as well as
// missing arguments and a failed insertion, so it does not by itself signal an error.
MYBOOL rename_var(lpmodel *lp, int index, const char *new_name, hash_entry **list,
                  hash_table **ht) {
  (void)lp;
  if (new_name == nullptr || list == nullptr || ht == nullptr || *ht == nullptr) return FALSE;
  hash_entry *e = list[index];
  if (e != nullptr) {
    // The entry stays this slot's own; only its text and bucket change.
    if (std::strcmp(e->name, new_name) != 0) hash_rename(e, new_name, *ht);
    return FALSE;
  }
  return hash_insert(new_name, index, list, *ht) != nullptr ? TRUE : FALSE;
}

// Only stored names match; a default name such as R3 is not turned into a number. Not found is -1,
// because 0 is a valid answer, the objective row.
int find_row(lpmodel *lp, const char *name) {
  if (!lp->names_used || lp->row_name_hash == nullptr || name == nullptr) return -1;
  hash_entry *e = findhash(name, lp->row_name_hash);
  return e != nullptr && e->index >= 0 && e->index <= lp->rows ? e->index : -1;
}

int find_var(lpmodel *lp, const char *name, MYBOOL verbose) {
  hash_entry *e = nullptr;
  if (lp->names_used && lp->col_name_hash != nullptr && name != nullptr)
    e = findhash(name, lp->col_name_hash);
  // Entries whose index lies outside the current columns count as unknown.
  if (e != nullptr && e->index >= 1 && e->index <= lp->columns) return e->index;
  if (verbose) report(lp, SEVERE, "find_var: Unknown variable name '%s'\n", name ? name : "");
  return -1;
}

// Closes the gaps in one pass and renumbers the survivors. With 5 items, varnr 2 and count 2,
// items 2 and 3 go, 4 moves to 2 and 5 to 3. `items` is the count before the deletion, and the
// call must come while the index maps and `rows` still describe the old numbering, because
// orig_number is asked about old positions.
void del_varnameex(lpmodel *lp, hash_entry **list, int items, hash_table *ht, int varnr, int count,
                   linklist *varmap) {
  if (!lp->names_used || list == nullptr || ht == nullptr) return;
  // The dimension is recognised by pointer identity, so the caller has to pass the record's own
  // list and not a copy.
  const int dim = list == lp->row_names ? kRows : kCols;
  const int base = dim == kRows ? 1 : 1;  // the objective row is never deleted
  auto deleted = [&](int i) {
    // With a map, its inactive links choose the deleted items, and varnr and count are ignored.
    if (varmap != nullptr) return !isActiveLink(varmap, i);
    return i >= varnr && i < varnr + count;
  };
  int target = base;
  for (int i = base; i <= items; i++) {
    hash_entry *e = list[i];
    if (deleted(i)) {
      // Keep the name (or forget a stale one) under the original number.
      const int k = orig_number(lp, dim, i);
      // The text is copied before hash_remove takes the entry away. An unnamed item passes null,
      // which clears any text kept earlier under that number.
      if (k > 0) keep_name(lp, dim, k, e != nullptr ? e->name : nullptr);
      if (e != nullptr) hash_remove(e, list, ht);
      list[i] = nullptr;
      continue;
    }
    if (target != i) {
      list[target] = e;
      list[i] = nullptr;
      // The index must follow the move: find_row and find_var return it, and orig_name compares it
      // with the slot.
      if (e != nullptr) e->index = target;
    }
    target++;
  }
  const int size = lp->names_aux != nullptr ? lp->names_aux->list_size[dim] : items + 1;
  for (int i = target; i <= items && i < size; i++) list[i] = nullptr;
}

extern "C" {

MYBOOL set_row_name(lpmodel *lp, int rownr, const char *new_name) {
  return set_name(lp, kRows, rownr, new_name);
}
MYBOOL set_col_name(lpmodel *lp, int colnr, const char *new_name) {
  return set_name(lp, kCols, colnr, new_name);
}
// The text belongs to the model and may sit in the shared default-name buffer, so a caller that
// needs it beyond the next name call should copy it.
const char *get_row_name(lpmodel *lp, int rownr) {
  return get_name(lp, kRows, rownr);
}
const char *get_col_name(lpmodel *lp, int colnr) {
  return get_name(lp, kCols, colnr);
}
const char *get_origrow_name(lpmodel *lp, int rownr) {
  return get_origname(lp, kRows, rownr);
}
const char *get_origcol_name(lpmodel *lp, int colnr) {
  return get_origname(lp, kCols, colnr);
}

// Returns -1 for an unknown name, without a report for rows or columns.
int get_nameindex(lpmodel *lp, const char *varname, MYBOOL isrow) {
  return isrow ? find_row(lp, varname) : find_var(lp, varname, FALSE);
}

// Switches only what the name queries return. Stored names are kept and reappear when switched on
// again, and lookup by name ignores this setting.
void set_use_names(lpmodel *lp, MYBOOL isrow, MYBOOL use_names) {
  if (isrow)
    lp->use_row_names = use_names ? TRUE : FALSE;
  else
    lp->use_col_names = use_names ? TRUE : FALSE;
}
MYBOOL is_use_names(lpmodel *lp, MYBOOL isrow) {
  return isrow ? lp->use_row_names : lp->use_col_names;
}

}  // extern "C"
