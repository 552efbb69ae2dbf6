// lp_matrix.h - the sparse constraint matrix: compressed column storage with a
// row map built on demand.
//
// Index base: rows 0..rows (row 0 is the objective row; the model's main matrix
// keeps its objective in orig_obj instead), columns 1..columns, element
// positions 0-based. Column j holds positions col_ends[j-1] .. col_ends[j]-1,
// col_ends[0] = 0, rows strictly increasing inside a column. The row map lists
// element positions row by row: row 0 holds row_order[0 .. row_ends[0]-1],
// row i > 0 holds row_order[row_ends[i-1] .. row_ends[i]-1], positions inside a
// row in increasing column order. The row map (and elem_col) is a cache that
// is valid only while row_map_valid is set; every change of the column storage
// clears it.
//
// For the model's main matrix (lp->matrix) stored values are in the internal
// form: rounded to zero_eps, negated for rows stored with changed sign and
// multiplied by the row and column scale factors while scaling is in force.
// In row-entry mode the main matrix is transposed: its columns are the
// model's rows and its rows the model's columns.
#pragma once

#include "model/lp_types.h"

struct sparsematrix {
  lpmodel *lp;  // owner: options, messages and scaling

  int rows;           // number of rows (0..rows are valid row numbers)
  int columns;        // number of columns (1..columns)
  int rows_alloc;     // row capacity; row_ends has rows_alloc + 1 entries
  int columns_alloc;  // column capacity; col_ends has columns_alloc + 1 entries
  int mat_alloc;      // element capacity

  int *elem_col;      // [mat_alloc] column of each element (valid with the row map)
  int *elem_row;      // [mat_alloc] row of each element; -1 marks pending removal
  REAL *elem_value;   // [mat_alloc]

  int *col_ends;      // [columns_alloc + 1] cumulative column ends
  int *col_tags;      // replacement matrix: [0] count, then target column numbers

  int *row_order;     // [mat_alloc] the row map: element positions row by row
  int *row_ends;      // [rows_alloc + 1] cumulative counts of the row map
  int *row_tags;      // optional per-row tags, resized with the rows, or null

  REAL *col_maxabs;   // [columns_alloc + 1] largest magnitude per column, or null
  REAL *row_maxabs;   // [rows_alloc + 1] largest magnitude per row, or null

  REAL zero_eps;      // magnitudes at most this are not stored
  REAL max_abs;       // largest stored magnitude (mat_computemax)
  REAL dyn_range;     // largest / smallest stored magnitude (mat_computemax)

  MYBOOL row_map_valid;   // row_order / row_ends / elem_col match the columns
  MYBOOL row_entry_mode;  // transposed: the columns are the model's rows
};

// ---------------------------------------------------------------------------
// Creation, release and capacity.
// ---------------------------------------------------------------------------
// New empty matrix with the given counts; null on failure (bad counts or
// memory). Element capacity starts at no less than MAT_START_SIZE.
sparsematrix *mat_create(lpmodel *lp, int rows, int columns, REAL zero_eps);
// Releases the matrix and its arrays and clears *matrix (null is accepted).
void mat_free(sparsematrix **matrix);
// Trims capacities to count + reserve + 1 (never grows). FALSE for a negative
// reserve or a failed resize.
MYBOOL mat_memopt(sparsematrix *mat, int rowextra, int colextra, int nzextra);
// Capacity growth for rows + delta rows, columns + delta columns and for
// delta more elements (delta <= 0: max(rows, columns) + 1). FALSE when the
// new capacity would exceed the 32-bit range or memory runs out.
MYBOOL inc_matrow_space(sparsematrix *mat, int deltarows);
MYBOOL inc_matcol_space(sparsematrix *mat, int deltacols);
MYBOOL inc_mat_space(sparsematrix *mat, int mindelta);

// ---------------------------------------------------------------------------
// Counts.
// ---------------------------------------------------------------------------
int mat_nonzeros(sparsematrix *mat);          // col_ends[columns]
int mat_collength(sparsematrix *mat, int colnr);  // -1 for an invalid column
int mat_rowlength(sparsematrix *mat, int rownr);  // builds the row map; -1 when invalid
int mat_nz_unused(sparsematrix *mat);         // mat_alloc - stored count

// ---------------------------------------------------------------------------
// Appending and replacing lines.
// ---------------------------------------------------------------------------
// Appends column `columns` (the caller has raised the count). Sparse form
// (rowno given): count (row, value) pairs, rows 0..rows; dense form: entries
// 0..count of column. Values are rounded, multiplied by mult in row-entry
// mode, otherwise sign-adjusted and scaled for the main matrix whose row-0
// entry goes to orig_obj. With checkrowmode and row-entry mode the call
// becomes mat_appendrow. Result: elements stored, 0 when rejected, -1 for
// repeated indices.
int mat_appendcol(sparsematrix *mat, int count, const REAL *column, const int *rowno, REAL mult,
                  MYBOOL checkrowmode);
// Appends row `rows` (the caller has raised the count). Sparse form: count
// (column, value) pairs, columns 1..columns; dense form: entries 1..count
// (entry 0, for the main matrix in row-entry mode, is the objective
// coefficient). Result: elements stored (0 when rejected).
int mat_appendrow(sparsematrix *mat, int count, const REAL *row, const int *colno, REAL mult,
                  MYBOOL checkrowmode);
// Replace a whole column or row. The sparse forms store every given entry,
// also zeros; the dense forms only magnitudes above zero_eps.
MYBOOL mat_setcol(sparsematrix *mat, int colno, int count, const REAL *column, const int *rowno,
                  MYBOOL doscale, MYBOOL checkrowmode);
MYBOOL mat_setrow(sparsematrix *mat, int rowno, int count, const REAL *row, const int *colno,
                  MYBOOL doscale, MYBOOL checkrowmode);

// ---------------------------------------------------------------------------
// Single elements.
// ---------------------------------------------------------------------------
// Sets one coefficient (model orientation: swapped in row-entry mode); a
// magnitude below zero_eps deletes the element. doscale applies the scale
// factors of the main matrix while scaling is in force.
MYBOOL mat_setvalue(sparsematrix *mat, int Row, int Column, REAL Value, MYBOOL doscale);
MYBOOL mat_setitem(sparsematrix *mat, int row, int column, REAL value);   // unscaled setvalue
MYBOOL mat_additem(sparsematrix *mat, int row, int column, REAL delta);   // add or set
// Appends (row, value) to the last column; row outside 0..rows fails.
MYBOOL mat_appendvalue(sparsematrix *mat, int Row, REAL Value);
// Position of element (row, column); -2 when absent, -1 (reported) for
// arguments out of range.
int mat_findelm(sparsematrix *mat, int row, int column);
// As mat_findelm; when absent *insertpos receives the insertion position (the
// first position of the column with a greater row, or the column's end).
// validate = FALSE skips the column range check against `columns`.
int mat_findins(sparsematrix *mat, int row, int column, int *insertpos, MYBOOL validate);
REAL mat_getitem(sparsematrix *mat, int row, int column);  // stored value or 0
int mat_findcolumn(sparsematrix *mat, int matindex);     // column holding a position, -1 if none

// ---------------------------------------------------------------------------
// Row map and element access.
// ---------------------------------------------------------------------------
// Builds the row map when it is not valid; FALSE (model status -5) when a
// stored row number lies outside 0..rows.
MYBOOL mat_validate(sparsematrix *mat);
// Element range [*startpos, *endpos) of a row (positions in the row map) or a
// column (element positions). FALSE for an index out of range.
MYBOOL mat_indexrange(sparsematrix *mat, int index, MYBOOL isrow, int *startpos, int *endpos);
// Pointers into the main matrix at a position (translated through row_order
// when isrow). Returns the value address; rownr/colnr may be null.
REAL *mat_get_data(lpmodel *lp, int matindex, MYBOOL isrow, int **rownr, int **colnr);
// Writes row_order[pos] = matindex; FALSE for a position or element out of range.
MYBOOL mat_set_rowmap(sparsematrix *mat, int pos, int matindex);

// ---------------------------------------------------------------------------
// Renumbering, removal and compaction.
// ---------------------------------------------------------------------------
// delta > 0: open delta rows before base. delta < 0 with varmap (the active
// rows survive): renumber survivors, mark the others' elements -1. delta < 0
// with base < 0: mark rows |base| .. |base|-delta-1 and renumber higher rows.
// delta < 0 with base >= 0: remove those rows at once. The counts are changed
// by the caller. Result: the number of elements marked or removed.
int mat_shiftrows(sparsematrix *mat, int base, int delta, linklist *varmap);
// The same for columns; marking sets elem_row to -1 for the columns' elements.
int mat_shiftcols(sparsematrix *mat, int base, int delta, linklist *varmap);
// Removes marked elements (row < 0) and magnitudes below zero_eps.
int mat_zerocompact(sparsematrix *mat);
// Removes marked elements and, with dozeros, also magnitudes below zero_eps.
int mat_rowcompact(sparsematrix *mat, MYBOOL dozeros);
// Removes marked elements and, when the model's index maps record them as
// deleted, whole columns among 1..prev_cols; renumbers the remaining columns
// consecutively. prev_rows is the row count before the deletion (the column
// part of the maps begins after it).
int mat_colcompact(sparsematrix *mat, int prev_rows, int prev_cols);

// ---------------------------------------------------------------------------
// Arithmetic.
// ---------------------------------------------------------------------------
MYBOOL mat_multrow(sparsematrix *mat, int row_nr, REAL mult);
// Also multiplies orig_obj[col_nr] and the Lagrangean column for the main matrix.
MYBOOL mat_multcol(sparsematrix *mat, int col_nr, REAL mult);
// lhsvector += mult * (column varnr of [I A]) over the combined index; for a
// structural column of the main matrix, entry 0 receives its active
// objective coefficient.
void mat_multadd(sparsematrix *mat, REAL *lhsvector, int varnr, REAL mult);
// Writes column colnr densely into column[0..rows]; nzlist (if given)
// receives the rows with nzlist[0] the count. signedA reverses changed-sign
// rows of the main matrix. Result: number of elements, -1 for a bad column.
int mat_expandcolumn(sparsematrix *mat, int colnr, REAL *column, int *nzlist, MYBOOL signedA);
MYBOOL mat_computemax(sparsematrix *mat);
MYBOOL mat_equalRows(sparsematrix *mat, int baserow, int comprow);
// Swaps orientation and flips row_entry_mode. FALSE (nothing changed) when
// row 0 holds elements, which have no place among the columns.
MYBOOL mat_transpose(sparsematrix *mat);
// Counts per row (0..rows) and per column (1..columns) and reports empty
// ones (presolve tracing). Null lists are allocated here; with freeonexit
// the lists are released. Result: the number of empty lines reported.
int mat_checkcounts(sparsematrix *mat, int *rownum, int *colnum, MYBOOL freeonexit);

// ---------------------------------------------------------------------------
// Merging and extraction.
// ---------------------------------------------------------------------------
// Writes each source column (or each tagged column, usecolmap) into the
// target's corresponding column with mat_setcol.
MYBOOL mat_mergemat(sparsematrix *target, sparsematrix *source, MYBOOL usecolmap);
// New matrix of the same shape holding the elements whose row (1..rows) and
// column both have an active state in rowmap / colmap different from
// negate; a null map passes everything.
sparsematrix *mat_extractmat(sparsematrix *mat, linklist *rowmap, linklist *colmap,
                             MYBOOL negate);
// With insmat: writes its columns into the columns named by its col_tags.
// Without: removes the rows and columns that are inactive in rowmap / colmap
// (null: keep all) and renumbers the survivors. Result: elements removed or
// written, -1 on failure.
int mat_mapreplace(sparsematrix *mat, linklist *rowmap, linklist *colmap, sparsematrix *insmat);
