// lp_scale.cpp - unit conversions, applying and removing scale factors, and auto_scale.
#include "scale/lp_scale.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "presolve/lp_presolve_undo.h"
#include "support/lp_utils.h"

namespace {

// Converts numbers between caller units and scaled units, and multiplies the stored model by scale
// factors or divides them out again. The state shared throughout is lp->scalars with the flags
// scaling_used and columns_scaled: the conversions read the factors, while the apply and remove
// routines change the data to match them. auto_scale drives the process: passes build factors
// without touching the data, finalize_scaling adjusts and applies them, and older factors are
// multiplied in last. Factors and data have to change together, because undoscale and the
// conversions rely on scalars describing exactly what the data carry.
inline bool in_force(const lpmodel *lp) {
  return lp->scaling_used && lp->scalars != nullptr;
}

}  // namespace

REAL get_scalar(lpmodel *lp, int index) {
  return in_force(lp) ? lp->scalars[index] : 1.0;
}

// The infinity test comes first, so oversized values are cut to exactly +-infinity even without
// scaling. With factor 4, a row value 3 becomes 12 but a column value 3 becomes 0.75: columns
// divide because their coefficients were multiplied, which keeps a_ij * x_j consistent.
REAL scaled_value(lpmodel *lp, REAL value, int index) {
  if (std::fabs(value) >= lp->infinity) return value < 0 ? -lp->infinity : lp->infinity;
  if (!in_force(lp)) return value;
  return index <= lp->rows ? value * lp->scalars[index] : value / lp->scalars[index];
}

REAL unscaled_value(lpmodel *lp, REAL value, int index) {
  if (std::fabs(value) >= lp->infinity) return value < 0 ? -lp->infinity : lp->infinity;
  if (!in_force(lp)) return value;
  return index <= lp->rows ? value / lp->scalars[index] : value * lp->scalars[index];
}

REAL scaled_mat(lpmodel *lp, REAL value, int rownr, int colnr) {
  if (!in_force(lp)) return value;
  return value * lp->scalars[rownr] * lp->scalars[lp->rows + colnr];
}

REAL unscaled_mat(lpmodel *lp, REAL value, int rownr, int colnr) {
  if (!in_force(lp)) return value;
  return value / (lp->scalars[rownr] * lp->scalars[lp->rows + colnr]);
}

void scaled_vector(lpmodel *lp, REAL *values, int first, int last) {
  for (int k = first; k <= last; k++) values[k] = scaled_value(lp, values[k], k);
}

void unscaled_vector(lpmodel *lp, REAL *values, int first, int last) {
  for (int k = first; k <= last; k++) values[k] = unscaled_value(lp, values[k], k);
}

void scaled_rowvector(lpmodel *lp, REAL *row, int rownr) {
  if (!in_force(lp)) return;
  for (int j = 1; j <= lp->columns; j++) row[j] = scaled_mat(lp, row[j], rownr, j);
}

void unscaled_rowvector(lpmodel *lp, REAL *row, int rownr) {
  if (!in_force(lp)) return;
  for (int j = 1; j <= lp->columns; j++) row[j] = unscaled_mat(lp, row[j], rownr, j);
}

void scaled_colvector(lpmodel *lp, REAL *column, int colnr) {
  if (!in_force(lp)) return;
  for (int i = 0; i <= lp->rows; i++) column[i] = scaled_mat(lp, column[i], i, colnr);
}

void unscaled_colvector(lpmodel *lp, REAL *column, int colnr) {
  if (!in_force(lp)) return;
  for (int i = 0; i <= lp->rows; i++) column[i] = unscaled_mat(lp, column[i], i, colnr);
}

// ---------------------------------------------------------------------------
// Applying, folding and removing factors.
// ---------------------------------------------------------------------------
namespace {

// Anything computed from the old magnitudes is stale once the data are multiplied, so every
// routine here that applies or removes factors raises all three flags together.
constexpr int PENDING_SCALED = PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT;

inline bool finite_value(const lpmodel *lp, REAL v) {
  return std::fabs(v) < lp->infinity;
}

// The factors to apply: the given change vector, else the model's own.
inline const REAL *factors_of(const lpmodel *lp, const REAL *scaledelta) {
  return scaledelta != nullptr ? scaledelta : lp->scalars;
}

// Multiplies every stored element of the main matrix by rowf[row] * colf[column]
// (either may be null: factor 1).
void multiply_elements(lpmodel *lp, const REAL *rowf, const REAL *colf) {
  // The loop runs over mat->columns while callers size colf by lp->columns, so the two counts have
  // to agree.
  sparsematrix *mat = lp->matrix;
  for (int j = 1; j <= mat->columns; j++) {
    const REAL cf = colf != nullptr ? colf[j] : 1.0;
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
      const int i = mat->elem_row[pos];
      // A negative row number cannot index rowf, so such entries are passed over and keep their
      // value.
      if (i < 0) continue;
      mat->elem_value[pos] *= cf * (rowf != nullptr ? rowf[i] : 1.0);
    }
  }
}

// The value presolve moved out of row i (activity of the columns it fixed),
// kept by the row's original number; null when there is none.
REAL *fixed_rhs_of(lpmodel *lp, int i) {
  presolve_undo *u = lp->presolve_undo;
  if (u == nullptr || u->fixed_rhs == nullptr) return nullptr;
  int orig = i;
  // Row 0 keeps its number, as does every row while the map is not locked. Otherwise the slot is
  // looked up: with current_to_orig[3] = 5, current row 3 uses fixed_rhs[5].
  if (i > 0 && lp->varmap_locked && u->current_to_orig != nullptr) {
    orig = u->current_to_orig[i];
    if (orig <= 0) return nullptr;  // a row without an original number
  }
  // A number beyond the original rows has no slot in fixed_rhs.
  if (orig > u->orig_rows) return nullptr;
  return &u->fixed_rhs[orig];
}

// Column factors of a combined-index vector as a column-indexed vector
// (entry j = f[rows + j]).
inline const REAL *column_part(const lpmodel *lp, const REAL *f) {
  // The shifted pointer is only meaningful from entry 1 on; its entry 0 is the factor of the last
  // row, not of a column.
  return f + lp->rows;
}

}  // namespace

MYBOOL scale_updatecolumns(lpmodel *lp, REAL *scalechange, MYBOOL updateonly) {
  if (lp->scalars == nullptr || scalechange == nullptr) return FALSE;
  bool changed = false;
  // One entry further than epsb from 1 is enough to fold the whole block, including entries that
  // barely moved. With updateonly, a factor 2 and a change 1.5 give 3; without it the factor
  // becomes 1.5.
  for (int k = lp->rows + 1; k <= lp->total && !changed; k++)
    changed = std::fabs(scalechange[k] - 1) > lp->epsb;
  if (!changed) return FALSE;
  for (int k = lp->rows + 1; k <= lp->total; k++)
    lp->scalars[k] = updateonly ? lp->scalars[k] * scalechange[k] : scalechange[k];
  return TRUE;
}

MYBOOL scale_updaterows(lpmodel *lp, REAL *scalechange, MYBOOL updateonly) {
  if (lp->scalars == nullptr || scalechange == nullptr) return FALSE;
  bool changed = false;
  // Same test as for columns, but starting at 0, so a change in the objective factor alone also
  // counts.
  for (int k = 0; k <= lp->rows && !changed; k++)
    changed = std::fabs(scalechange[k] - 1) > lp->epsb;
  if (!changed) return FALSE;
  for (int k = 0; k <= lp->rows; k++)
    lp->scalars[k] = updateonly ? lp->scalars[k] * scalechange[k] : scalechange[k];
  return TRUE;
}

MYBOOL scale_rows(lpmodel *lp, REAL *scaledelta) {
  // Being excluded by the mode counts as success, so finalize_scaling still goes on to the
  // columns.
  if (is_scalemode(lp, SCALE_COLSONLY)) return TRUE;
  const REAL *f = factors_of(lp, scaledelta);
  if (f == nullptr) return FALSE;
  // The objective is held in orig_obj apart from the matrix elements, so row 0 needs its own
  // multiplication.
  for (int j = 1; j <= lp->columns; j++) lp->orig_obj[j] *= f[0];
  multiply_elements(lp, f, nullptr);
  for (int i = 0; i <= lp->rows; i++) {
    if (finite_value(lp, lp->orig_rhs[i])) lp->orig_rhs[i] *= f[i];
    // The amount presolve moved out of the row is in the same units as the right-hand side, so it
    // must take the same factor or the two could no longer be combined.
    REAL *fixed = fixed_rhs_of(lp, i);
    if (fixed != nullptr && finite_value(lp, *fixed)) *fixed *= f[i];
    if (finite_value(lp, lp->orig_upbo[i])) lp->orig_upbo[i] *= f[i];
    if (lp->orig_lowbo[i] != 0 && finite_value(lp, lp->orig_lowbo[i])) lp->orig_lowbo[i] *= f[i];
  }
  set_action(&lp->pending_actions, PENDING_SCALED);
  return TRUE;
}

MYBOOL scale_columns(lpmodel *lp, REAL *scaledelta) {
  if (is_scalemode(lp, SCALE_ROWSONLY)) return TRUE;
  const REAL *f = factors_of(lp, scaledelta);
  if (f == nullptr) return FALSE;
  const REAL *cf = column_part(lp, f);
  for (int j = 1; j <= lp->columns; j++) lp->orig_obj[j] *= cf[j];
  multiply_elements(lp, nullptr, cf);
  for (int j = 1; j <= lp->columns; j++) {
    const int k = lp->rows + j;
    // Bounds move opposite to coefficients. With factor 4, coefficient 3 becomes 12 and upper
    // bound 8 becomes 2, so their product stays 24. Infinite bounds are left as they are.
    if (lp->orig_lowbo[k] > -lp->infinity) lp->orig_lowbo[k] /= cf[j];
    if (lp->orig_upbo[k] < lp->infinity) lp->orig_upbo[k] /= cf[j];
    if (lp->sc_bound[j] != 0) lp->sc_bound[j] /= cf[j];
  }
  // unscale_columns does nothing unless this flag is set.
  lp->columns_scaled = TRUE;
  set_action(&lp->pending_actions, PENDING_SCALED);
  return TRUE;
}

MYBOOL unscale_columns(lpmodel *lp) {
  if (!lp->columns_scaled || lp->scalars == nullptr) return TRUE;
  const REAL *cf = column_part(lp, lp->scalars);
  for (int j = 1; j <= lp->columns; j++) lp->orig_obj[j] /= cf[j];
  std::vector<REAL> inverse(static_cast<std::size_t>(lp->columns) + 1, 1.0);
  // multiply_elements only multiplies, so removal passes reciprocals; entry 0 is just padding for
  // the 1-based columns.
  for (int j = 1; j <= lp->columns; j++) inverse[j] = 1 / cf[j];
  multiply_elements(lp, nullptr, inverse.data());
  for (int j = 1; j <= lp->columns; j++) {
    const int k = lp->rows + j;
    if (finite_value(lp, lp->orig_lowbo[k])) lp->orig_lowbo[k] *= cf[j];
    if (finite_value(lp, lp->orig_upbo[k])) lp->orig_upbo[k] *= cf[j];
    if (lp->sc_bound[j] != 0) lp->sc_bound[j] *= cf[j];
  }
  // Resetting to 1 keeps a later undoscale or unscaled_value from removing the column factors a
  // second time. The row factors stay in force, hence scaling_used is not cleared.
  for (int k = lp->rows + 1; k <= lp->total; k++) lp->scalars[k] = 1;
  lp->columns_scaled = FALSE;
  set_action(&lp->pending_actions, PENDING_SCALED);
  return TRUE;
}

void undoscale(lpmodel *lp) {
  if (!lp->scaling_used || lp->scalars == nullptr) return;
  const REAL *s = lp->scalars;
  const REAL *cf = column_part(lp, s);
  // The objective carries both the row 0 factor and the column factor, so both are divided out at
  // once.
  for (int j = 1; j <= lp->columns; j++) lp->orig_obj[j] /= s[0] * cf[j];
  std::vector<REAL> rowinv(static_cast<std::size_t>(lp->rows) + 1);
  std::vector<REAL> colinv(static_cast<std::size_t>(lp->columns) + 1, 1.0);
  for (int i = 0; i <= lp->rows; i++) rowinv[i] = 1 / s[i];
  for (int j = 1; j <= lp->columns; j++) colinv[j] = 1 / cf[j];
  multiply_elements(lp, rowinv.data(), colinv.data());
  for (int j = 1; j <= lp->columns; j++) {
    const int k = lp->rows + j;
    if (finite_value(lp, lp->orig_lowbo[k])) lp->orig_lowbo[k] *= cf[j];
    if (finite_value(lp, lp->orig_upbo[k])) lp->orig_upbo[k] *= cf[j];
    if (lp->sc_bound[j] != 0) lp->sc_bound[j] *= cf[j];
  }
  for (int i = 0; i <= lp->rows; i++) {
    if (finite_value(lp, lp->orig_rhs[i])) lp->orig_rhs[i] /= s[i];
    REAL *fixed = fixed_rhs_of(lp, i);
    if (fixed != nullptr && finite_value(lp, *fixed)) *fixed /= s[i];
    if (finite_value(lp, lp->orig_upbo[i])) lp->orig_upbo[i] /= s[i];
    if (lp->orig_lowbo[i] != 0 && finite_value(lp, lp->orig_lowbo[i])) lp->orig_lowbo[i] /= s[i];
  }
  // Has to come after all the divisions, since s and cf point into this array. With it released
  // and scaling_used cleared, a second call returns at once.
  allocFREE(lp, &lp->scalars);
  lp->scaling_used = FALSE;
  lp->columns_scaled = FALSE;
  set_action(&lp->pending_actions, PENDING_SCALED);
}

// ---------------------------------------------------------------------------
// Power-of-two rounding, finalisation and the driver.
// ---------------------------------------------------------------------------
REAL roundPower2(REAL scale) {
  if (scale == 1) return 1;
  // Written as a negation so that NaN is caught along with zero and negative input; all of them
  // give the neutral factor 1.
  if (!(scale > 0)) return 1;
  int k;
  if (scale < 2) {
    // For 0.75, log2(2 / 0.75) - 0.5 is about 0.92, so k = 1 and the result is 0.5.
    k = static_cast<int>(std::ceil(std::log2(2 / scale) - 0.5));
    return std::ldexp(1.0, -k);
  }
  // For 3, log2(1.5) - 0.5 is about 0.08, so k = 1 and the result is 2. Multiplying by a power of
  // two shifts only the exponent, so barring overflow or underflow the data pick up no rounding
  // error.
  k = static_cast<int>(std::ceil(std::log2(scale / 2) - 0.5));
  return std::ldexp(1.0, k);
}

MYBOOL finalize_scaling(lpmodel *lp, REAL *scaledelta) {
  if (is_scalemode(lp, SCALE_EQUILIBRATE) && !is_scaletype(lp, SCALE_CURTISREID)) {
    // One extreme pass brings the largest magnitude of every line to 1. The
    // bits that say which factors may change stay in force.
    const int savedmode = lp->scalemode;
    // Dropping the remaining mode bits makes the pass work on plain magnitudes, without logarithms
    // or squares. The caller's mode is put back right after.
    lp->scalemode =
        SCALE_EXTREME | (savedmode & (SCALE_INTEGERS | SCALE_ROWSONLY | SCALE_COLSONLY));
    scale(lp, scaledelta);
    lp->scalemode = savedmode;
  }
  // Rounding has to follow the equilibration pass, which would otherwise fold arbitrary factors
  // into the rounded ones, and precede the application, so that the stored factors equal those
  // applied.
  if (is_scalemode(lp, SCALE_POWER2)) {
    REAL *f = scaledelta != nullptr ? scaledelta : lp->scalars;
    if (f != nullptr)
      for (int k = 0; k <= lp->total; k++) f[k] = roundPower2(f[k]);
  }
  // Columns are only touched if the rows succeeded.
  return (scale_rows(lp, scaledelta) && scale_columns(lp, scaledelta)) ? TRUE : FALSE;
}

REAL auto_scale(lpmodel *lp) {
  if (lp->matrix == nullptr || lp->matrix->row_entry_mode) return 0;

  // A rescale works on the data as stored: the factors they carry are set
  // aside, the passes build the new relative factors in `scalars` (starting
  // at 1), and only what is applied to the data is folded into the carried
  // factors at the end.
  REAL *carried = nullptr;
  if (lp->scaling_used && lp->scalars != nullptr) {
    // Data that already carry factors are left alone unless dynamic updates are on and the search
    // is no deeper than level 1.
    if (!is_scalemode(lp, SCALE_DYNUPDATE) || lp->bb_level > 1) return 0;
    // The old factors are held back, not released, so they can be reinstated if the allocation
    // fails or the passes achieve nothing.
    carried = lp->scalars;
    lp->scalars = nullptr;
    if (!allocREAL(lp, &lp->scalars, lp->total_alloc + 1, ALLOC_NEW)) {
      lp->scalars = carried;
      return 0;
    }
    for (int k = 0; k <= lp->total_alloc; k++) lp->scalars[k] = 1;
  } else {
    // Not in force: any leftover factor array describes nothing.
    if (lp->scalars != nullptr) allocFREE(lp, &lp->scalars);
    lp->scaling_used = FALSE;
    lp->columns_scaled = FALSE;
  }

  REAL scalingmetric = 0;
  if (is_scaletype(lp, SCALE_NONE)) {
    scalingmetric = 0;
  } else if (is_scaletype(lp, SCALE_CURTISREID)) {
    // Curtis-Reid reports no measure, so 1 or 0 merely tells the test below whether factors were
    // computed.
    scalingmetric = scaleCR(lp, nullptr) ? 1 : 0;
  } else {
    // The integer part caps the passes and the fraction is the threshold: 4.05 allows 4 passes and
    // stops once a pass changes by at most 0.05. Below 1 the whole value is the threshold, so 0.1
    // allows 5 passes; exactly 0 gives one pass, and a negative integer part none.
    const REAL s = lp->scalelimit;
    const REAL whole = std::floor(s);
    int passes = 0;
    REAL threshold = s - whole;
    if (whole < 0) {
      passes = 0;
    } else if (whole == 0) {
      passes = s > 0 ? 5 : 1;
      threshold = s;
    } else {
      passes = whole > 1e6 ? 1000000 : static_cast<int>(whole);
    }
    if (passes > 0 && threshold < 1) {
      REAL product = 1, last = lp->infinity;
      // Starting last at infinity guarantees the first pass; each pass then sees the data times
      // the factors gathered so far.
      for (int count = 0; count < passes && std::fabs(last) > threshold; count++) {
        last = scale(lp, nullptr);
        // Gains compound: passes returning 0.2 and 0.1 give 1.2 * 1.1 - 1 = 0.32.
        product *= 1 + last;
      }
      scalingmetric = product - 1;
    }
  }

  const bool apply =
      lp->scaling_used && lp->scalars != nullptr && std::fabs(scalingmetric) >= lp->epsb;
  if (apply) {
    // Works on the relative factors only, because the stored data already contain the carried
    // ones.
    finalize_scaling(lp, nullptr);
    if (carried != nullptr) {
      // The data now hold both sets, so the total is their product: carried 4 and new 0.5 give 2.
      for (int k = 0; k <= lp->total; k++) carried[k] *= lp->scalars[k];
      allocFREE(lp, &lp->scalars);
      lp->scalars = carried;
    }
  } else if (carried != nullptr) {
    // Nothing applied: the data still carry their factors.
    allocFREE(lp, &lp->scalars);
    lp->scalars = carried;
    lp->scaling_used = TRUE;
    scalingmetric = 0;
  } else {
    // The passes may have created scalars and set scaling_used although the data were never
    // multiplied. Left in place, they would make the conversions use factors the data do not
    // carry.
    if (lp->scalars != nullptr) allocFREE(lp, &lp->scalars);
    lp->scaling_used = FALSE;
    lp->columns_scaled = FALSE;
    scalingmetric = 0;
  }
  // Magnitudes of the data as now stored.
  mat_computemax(lp->matrix);
  return scalingmetric;
}

// Accepts null, which undoscale itself would dereference.
extern "C" void unscale(lpmodel *lp) {
  if (lp != nullptr) undoscale(lp);
}
