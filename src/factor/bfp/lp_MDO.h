// lp_MDO.h - column ordering of basis columns for low fill, over COLAMD.
#pragma once

#include <cstddef>

#include "model/lp_model.h"

// getMDO (the ordering itself) is declared in quoril.h.

// TRUE without flags or when item is not flagged.
MYBOOL includeMDO(const MYBOOL *usedpos, int item);
// Counting mode (row_nr null): col_end[1..n] receive the cumulative entry counts
// of the listed variables (col_end[0] = 0). Fill mode: row_nr[col_end[k-1] ..
// col_end[k]-1] receive the rows of variable k, compacted through rowmap (null:
// rows as they are). Result: the number of entries.
int prepareMDO(lpmodel *lp, MYBOOL *usedpos, const int *colorder, int *col_end, int *row_nr,
               const int *rowmap);
// 0 when every row number lies in 0..rowmax-1 and rows increase strictly inside
// each of the colmax columns; 1 or 2 (reported) otherwise.
int verifyMDO(lpmodel *lp, const int *col_end, const int *row_nr, int rowmax, int colmax);
// Allocation callbacks handed to the symmetric ordering.
void *mdo_calloc(size_t size, size_t count);
void mdo_free(void *mem);
