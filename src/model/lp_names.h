// lp_names.h - row and column names of a model: storage, lookup and maintenance.
//
// Until the first name is set the model keeps no name storage (`names_used`
// FALSE) and every row and column has a default name. Once it is used:
//   row_names[0..rows_alloc]       entry of each row slot (0 the objective row)
//   col_names[0..columns_alloc]    entry of each column slot (0 unused)
//   row_name_hash (base 0), col_name_hash (base 1)
// Slots are current indices while the index maps are off. While they are in
// force, an item that has an original number keeps its name at that original
// number (deletions do not move names); an item created after the maps
// started uses the slot of its current index, which lies above the original
// count.
//
// Default names: "R%d" / "C%d" for an index, "r%d" / "c%d" for an item given
// by a negative index (no original number). They are formatted into a buffer
// per dimension that stays valid until the next default name of that
// dimension is produced.
#pragma once

#include "model/lp_hash.h"
#include "model/lp_model.h"

// Creates the name storage of both dimensions when it does not exist: lists
// of rows_alloc + 1 and columns_alloc + 1 empty slots and the two tables.
// FALSE (status -2) when memory runs out; nothing is left half-made.
MYBOOL init_rowcol_names(lpmodel *lp);
// Releases the lists and tables and clears `names_used` (delete_lp).
void free_rowcol_names(lpmodel *lp);
// Capacity growth of one dimension (inc_row_space / inc_col_space): once the
// storage exists, the list grows to newalloc + 1 slots (new slots empty) and
// the table is replaced by a larger copy when its bucket count is below
// newalloc. FALSE (status -2) when memory runs out; the old list and table
// then stay valid.
MYBOOL grow_rowcol_names(lpmodel *lp, MYBOOL isrow, int newalloc);

// Sets or replaces the name of slot `index` of `list` in *ht. TRUE when a new
// entry was created, FALSE when an existing entry was renamed or memory ran
// out. A text that another slot already holds gives this slot its own entry.
MYBOOL rename_var(lpmodel *lp, int index, const char *new_name, hash_entry **list,
                  hash_table **ht);

// Slot of the named row / column as stored in the table, or -1. find_var
// reports "find_var: Unknown variable name '%s'\n" at level 2 when verbose.
int find_row(lpmodel *lp, const char *name, MYBOOL Unconstrained_rows_found);
int find_var(lpmodel *lp, const char *name, MYBOOL verbose);

// Removes the names of deleted items from `list` (slots base..items, base 0
// for rows and 1 for columns) and closes the gaps: survivors move down and
// their stored index drops by the number of deleted items before them. The
// deleted items are either the block varnr..varnr + count - 1 (varmap null)
// or those inactive in varmap. Nothing happens without name storage.
void del_varnameex(lpmodel *lp, hash_entry **list, int items, hash_table *ht, int varnr,
                   int count, linklist *varmap);
