// lp_rowcol.h - internal helpers of the row, column and objective operations.
//
// The exported operations (add_constraintex, set_rowex, get_columnex,
// del_column, set_obj_fnex, set_mat, set_add_rowmode, ...) are declared in
// quoril.h. Conventions: rows 1..rows (row 0 the objective), columns
// 1..columns; dense rows are read at 1..columns, dense columns at 0..rows
// (entry 0 the objective coefficient). Every operation validates all of its
// input before it changes the model, so a failure leaves the model as it was.
#pragma once

#include "model/lp_model.h"

// Reads `count` numbers from text into values[first..first + count - 1] with
// the standard decimal conversion. On the first entry that cannot be read
// (or is not finite) reports "<who>: Bad string <quote>%s<quote>\n" at level 3
// with the rest of the text, sets status -4 (SOLVE_BAD_INPUT) and returns
// FALSE; values may then be partly written.
MYBOOL rowcol_read_numbers(lpmodel *lp, const char *who, const char *text, REAL *values, int first,
                           int count, bool quoted);
