// lp_bounds.h - internal operations of bounds, column kinds, row types and ranges.
//
// Stored form (see lp_model.h): column bounds orig_lowbo / orig_upbo[rows + j]
// and right-hand sides orig_rhs[i] are in scaled units while scaling is in
// force; a magnitude at or above `infinity` means unbounded. A row's range
// R = orig_upbo[i] >= 0 (R >= infinity: none): the stored activity of a row
// lies in [h - R, h] with h = orig_rhs[i]; for a greater-or-equal row (stored
// negated) the caller's activity lies in [-h, -h + R]. The exported
// operations (quoril.h) take and return the caller's units and signs.
#pragma once

#include "model/lp_model.h"
#include "scale/lp_scale.h"

// Column j is the extra column that carries the negative part of a split
// free column: its split-map entry is negative and not -j.
MYBOOL is_splitvar(lpmodel *lp, int colnr);

// Builds the branching priority list from the minimum-degree ordering of the
// factorization package (through the model's getMDO entry) when the
// branching rule has NODE_AUTOORDER, no list exists and no special ordered
// set is defined: the column at ordering position p gets weight -p. FALSE
// when nothing was built.
MYBOOL set_var_priority(lpmodel *lp);

// Appending empty rows / columns (rows and columns unit).
extern "C" {
MYBOOL append_rows(lpmodel *lp, int deltarows);
MYBOOL append_columns(lpmodel *lp, int deltacols);
}
