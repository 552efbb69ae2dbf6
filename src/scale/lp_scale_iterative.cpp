// lp_scale_iterative.cpp - the statistical scaling passes (extreme, range, mean, geometric).
#include <cmath>
#include <cstddef>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_model.h"
#include "model/lp_report.h"
#include "scale/lp_scale.h"
#include "support/lp_utils.h"

namespace {

inline int scaletype(const lpmodel *lp) {
  return lp->scalemode & SCALE_CURTISREID;
}

// Running statistics of one row or column, in the layout accumulate_for_scale
// uses: for SCALE_MEAN `max` is the sum and `min` the count.
// The maximum starts at 0 for magnitudes and squares; logarithms of
// magnitudes below 1 are negative, so there it starts at -infinity.
struct LineStat {
  REAL min, max;
  int count;  // values fed (the line's length)
  int kept;   // values the transform accepted
};

LineStat fresh_stat(const lpmodel *lp) {
  if (scaletype(lp) == SCALE_MEAN) return {0, 0, 0, 0};
  return {lp->infinity,
          is_scalemode(const_cast<lpmodel *>(lp), SCALE_LOGARITHMIC) ? -lp->infinity : 0, 0, 0};
}

void feed(lpmodel *lp, LineStat &st, REAL value) {
  st.count++;
  if (transform_for_scale(lp, &value)) {
    accumulate_for_scale(lp, &st.min, &st.max, value);
    st.kept++;
  }
}

// A line without accepted values has no statistic: change 1.
REAL change_of(lpmodel *lp, const LineStat &st) {
  if (st.kept == 0) return 1;
  REAL f = minmax_to_scale(lp, st.min, st.max, st.count);
  return f == 0 ? 1 : f;
}

}  // namespace

MYBOOL transform_for_scale(lpmodel *lp, REAL *value) {
  REAL v = std::fabs(*value);
  if (v < lp->epsmachine) {
    report(lp, SEVERE, "transform_for_scale: A zero-valued entry was passed\n");
    return FALSE;
  }
  if (is_scalemode(lp, SCALE_LOGARITHMIC))
    v = std::log(v);
  else if (is_scalemode(lp, SCALE_QUADRATIC))
    v *= v;
  *value = v;
  return TRUE;
}

void accumulate_for_scale(lpmodel *lp, REAL *min, REAL *max, REAL value) {
  if (scaletype(lp) == SCALE_MEAN) {
    *max += value;
    *min += 1;
  } else {
    if (value > *max) *max = value;
    if (value < *min) *min = value;
  }
}

REAL minmax_to_scale(lpmodel *lp, REAL min, REAL max, int itemcount) {
  const bool logmode = is_scalemode(lp, SCALE_LOGARITHMIC);
  if (itemcount <= 0) return 1;

  REAL stat = logmode ? 0 : 1;
  switch (scaletype(lp)) {
    case SCALE_MEAN:
      if (min > 0) stat = max / min;
      break;
    case SCALE_RANGE:
      stat = (min + max) / 2;
      break;
    case SCALE_EXTREME:
      stat = max;
      break;
    default:
      // Geometric mean of the extremes. On logarithms it is their average:
      // the square root of a product of logarithms (which may be negative)
      // is no statistic at all.
      stat = logmode ? (min + max) / 2 : std::sqrt(min * max);
      break;
  }

  REAL factor;
  if (logmode)
    factor = std::exp(-stat);
  else if (is_scalemode(lp, SCALE_QUADRATIC))
    factor = stat == 0 ? 1 : 1 / std::sqrt(stat);
  else
    factor = stat == 0 ? 1 : 1 / stat;
  if (!(factor >= SCALE_MIN)) factor = SCALE_MIN;  // also catches NaN
  if (factor > SCALE_MAX) factor = SCALE_MAX;
  return factor;
}

REAL scale(lpmodel *lp, REAL *scaledelta) {
  if (scaletype(lp) == SCALE_NONE) return 0;
  sparsematrix *mat = lp->matrix;
  const int rows = lp->rows, columns = lp->columns;

  if (lp->scaling_used && lp->scalars != nullptr) {
    for (int k = 0; k <= lp->total; k++)
      if (lp->scalars[k] == 0)
        report(lp, SEVERE, "scale: Zero-valued scalar found at index %d\n", k);
  } else {
    if (!allocREAL(lp, &lp->scalars, lp->total_alloc + 1, ALLOC_RESIZE)) return 0;
    for (int k = 0; k <= lp->total_alloc; k++) lp->scalars[k] = 1;
    lp->scaling_used = TRUE;
  }
  const REAL *s = lp->scalars;

  std::vector<REAL> scratch;
  REAL *change = scaledelta;
  if (change == nullptr) {
    scratch.assign(static_cast<std::size_t>(lp->total) + 1, 1.0);
    change = scratch.data();
  } else {
    for (int k = 0; k <= lp->total; k++) change[k] = 1;
  }

  // Rows: the objective feeds row 0, every element its own row.
  if (!is_scalemode(lp, SCALE_COLSONLY)) {
    std::vector<LineStat> rowstat(static_cast<std::size_t>(rows) + 1, fresh_stat(lp));
    for (int j = 1; j <= columns; j++) {
      const REAL cf = s[rows + j];
      if (lp->orig_obj[j] != 0) feed(lp, rowstat[0], lp->orig_obj[j] * s[0] * cf);
      for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
        const int i = mat->elem_row[pos];
        if (i < 0 || i > rows) continue;
        feed(lp, rowstat[i], mat->elem_value[pos] * s[i] * cf);
      }
    }
    for (int i = 0; i <= rows; i++) change[i] = change_of(lp, rowstat[i]);
  }
  const bool rowschanged = scale_updaterows(lp, change, TRUE) != FALSE;

  // Columns, with the row factors just updated.
  if (!is_scalemode(lp, SCALE_ROWSONLY)) {
    const bool scaleints = is_scalemode(lp, SCALE_INTEGERS);
    for (int j = 1; j <= columns; j++) {
      if (!scaleints && (lp->var_type[j] & ISINTEGER)) continue;
      LineStat st = fresh_stat(lp);
      const REAL cf = s[rows + j];
      if (lp->orig_obj[j] != 0) feed(lp, st, lp->orig_obj[j] * s[0] * cf);
      for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
        const int i = mat->elem_row[pos];
        if (i < 0 || i > rows) continue;
        feed(lp, st, mat->elem_value[pos] * s[i] * cf);
      }
      change[rows + j] = change_of(lp, st);
    }
  }
  const bool colschanged = scale_updatecolumns(lp, change, TRUE) != FALSE;

  REAL gr = 1, gc = 1;
  if (rowschanged || colschanged) {
    if (columns > 0) {
      REAL sum = 0;
      for (int j = 1; j <= columns; j++) sum += std::log(change[rows + j]);
      gc = std::exp(sum / columns);
    }
    if (rows > 0) {
      REAL sum = 0;
      for (int i = 0; i <= rows; i++) sum += std::log(change[i]);
      gr = std::exp(sum / rows);
    }
  }
  return 1 - std::sqrt(gr * gc);
}
