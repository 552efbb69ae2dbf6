// lp_scale_curtisreid.cpp - Curtis-Reid least-squares scaling of rows and columns.
//
// The log factors rho_i (rows 0..rows, row 0 the objective) and gamma_j
// (columns 1..columns) minimise  sum over non-zeros (ln|a_ij| - rho_i - gamma_j)^2.
// Their normal equations are
//   m_i rho_i + sum_{j in row i} gamma_j = sum_{j in row i} ln|a_ij|
//   sum_{i in col j} rho_i + n_j gamma_j = sum_{i in col j} ln|a_ij|
// with m_i, n_j the line lengths (an empty line counts 1). They are solved by
// conjugate gradients preconditioned with diag(m, n); started from the row
// means with gamma = 0, the residual alternates between the column and the
// row block, which is Curtis and Reid's alternating update. Unknowns that must
// stay 0 (integer columns without SCALE_INTEGERS, every gamma with
// SCALE_ROWSONLY, every rho with SCALE_COLSONLY) are left out of the system.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "scale/lp_scale.h"
#include "support/lp_utils.h"

namespace {

// Hard cap on the iterations; the residual test ends far earlier in practice.
constexpr int CR_MAXITER = 500;
// Smallest residual threshold per non-zero (the scale limit's fraction may raise it).
constexpr REAL CR_MINTOL = 0.01;
// Below this log measure per non-zero the matrix counts as well scaled.
constexpr REAL CR_WELLSCALED = 0.1;

// The non-zeros as (row, column, ln|a|) triples, objective included, with
// magnitudes as the passes see them (stored value times current factors).
struct LogEntries {
  std::vector<int> row, col;
  std::vector<REAL> logval;
};

LogEntries collect(lpmodel *lp) {
  LogEntries e;
  sparsematrix *mat = lp->matrix;
  const REAL *s = (lp->scaling_used && lp->scalars != nullptr) ? lp->scalars : nullptr;
  const std::size_t nz = static_cast<std::size_t>(mat->col_ends[mat->columns]) + lp->columns;
  e.row.reserve(nz);
  e.col.reserve(nz);
  e.logval.reserve(nz);
  auto add = [&](int i, int j, REAL v) {
    if (s != nullptr) v *= s[i] * s[lp->rows + j];
    v = std::fabs(v);
    if (v < lp->epsmachine) return;
    e.row.push_back(i);
    e.col.push_back(j);
    e.logval.push_back(std::log(v));
  };
  for (int j = 1; j <= lp->columns; j++) {
    if (lp->orig_obj[j] != 0) add(0, j, lp->orig_obj[j]);
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
      const int i = mat->elem_row[pos];
      if (i >= 0 && i <= lp->rows) add(i, j, mat->elem_value[pos]);
    }
  }
  return e;
}

}  // namespace

REAL CurtisReidMeasure(lpmodel *lp, MYBOOL _Advanced, REAL *FRowScale, REAL *FColScale) {
  const LogEntries e = collect(lp);
  const bool shift = _Advanced && FRowScale != nullptr && FColScale != nullptr;
  REAL sum = 0;
  for (std::size_t k = 0; k < e.logval.size(); k++) {
    REAL d = e.logval[k];
    if (shift) d -= FRowScale[e.row[k]] + FColScale[e.col[k]];
    sum += d * d;
  }
  return sum;
}

int CurtisReidScales(lpmodel *lp, MYBOOL _Advanced, REAL *FRowScale, REAL *FColScale) {
  const int rows = lp->rows, columns = lp->columns;
  const LogEntries e = collect(lp);
  const std::size_t nz = e.logval.size();

  const bool scaleints = is_scalemode(lp, SCALE_INTEGERS);
  std::vector<char> rowfree(static_cast<std::size_t>(rows) + 1, !is_scalemode(lp, SCALE_COLSONLY));
  std::vector<char> colfree(static_cast<std::size_t>(columns) + 1, 0);
  if (!is_scalemode(lp, SCALE_ROWSONLY))
    for (int j = 1; j <= columns; j++) colfree[j] = scaleints || !(lp->var_type[j] & ISINTEGER);

  // Unknowns: x[0..rows] = rho, x[rows+1..rows+columns] = gamma.
  const std::size_t n = static_cast<std::size_t>(rows) + columns + 1;
  std::vector<REAL> diag(n, 0), b(n, 0), x(n, 0), r(n), z(n), p(n), q(n);
  std::vector<char> active(n, 0);
  for (int i = 0; i <= rows; i++) active[i] = rowfree[i];
  for (int j = 1; j <= columns; j++) active[rows + j] = colfree[j];
  for (std::size_t k = 0; k < nz; k++) {
    const std::size_t ri = e.row[k], cj = rows + e.col[k];
    diag[ri] += 1;
    diag[cj] += 1;
    b[ri] += e.logval[k];
    b[cj] += e.logval[k];
  }
  for (std::size_t v = 0; v < n; v++)
    if (diag[v] == 0) diag[v] = 1;

  // Starting point: the caller's factors, or the row means with gamma = 0.
  if (_Advanced) {
    for (int i = 0; i <= rows; i++) x[i] = rowfree[i] ? FRowScale[i] : 0;
    for (int j = 1; j <= columns; j++) x[rows + j] = colfree[j] ? FColScale[j] : 0;
  } else {
    for (int i = 0; i <= rows; i++) x[i] = rowfree[i] ? b[i] / diag[i] : 0;
  }

  // y = A v over the active unknowns (inactive entries of y are 0).
  auto apply = [&](const std::vector<REAL> &v, std::vector<REAL> &y) {
    for (std::size_t t = 0; t < n; t++) y[t] = active[t] ? diag[t] * v[t] : 0;
    for (std::size_t k = 0; k < nz; k++) {
      const std::size_t ri = e.row[k], cj = rows + e.col[k];
      if (active[ri]) y[ri] += v[cj];
      if (active[cj]) y[cj] += v[ri];
    }
  };
  // diag[t] above counts the entries of line t even when the other end is
  // inactive, which is right: an entry whose partner is fixed still fits the
  // free unknown, it only drops out of the coupling.
  apply(x, q);
  REAL rz = 0;
  for (std::size_t t = 0; t < n; t++) {
    r[t] = active[t] ? b[t] - q[t] : 0;
    z[t] = r[t] / diag[t];
    p[t] = z[t];
    rz += r[t] * z[t];
  }

  REAL tol = lp->scalelimit - std::floor(lp->scalelimit);
  tol = std::max(tol, CR_MINTOL) * static_cast<REAL>(nz);
  int iter = 0;
  while (rz > tol && iter < CR_MAXITER) {
    apply(p, q);
    REAL pq = 0;
    for (std::size_t t = 0; t < n; t++) pq += p[t] * q[t];
    if (!(pq > 0)) break;
    const REAL alpha = rz / pq;
    REAL rznew = 0;
    for (std::size_t t = 0; t < n; t++) {
      x[t] += alpha * p[t];
      r[t] -= alpha * q[t];
      z[t] = r[t] / diag[t];
      rznew += r[t] * z[t];
    }
    iter++;
    const REAL beta = rznew / rz;
    rz = rznew;
    for (std::size_t t = 0; t < n; t++) p[t] = z[t] + beta * p[t];
  }

  for (int i = 0; i <= rows; i++) FRowScale[i] = x[i];
  FColScale[0] = 0;
  for (int j = 1; j <= columns; j++) FColScale[j] = x[rows + j];
  return iter;
}

MYBOOL scaleCR(lpmodel *lp, REAL *scaledelta) {
  if (!lp->scaling_used || lp->scalars == nullptr) {
    if (!allocREAL(lp, &lp->scalars, lp->total_alloc + 1, ALLOC_RESIZE)) return FALSE;
    for (int k = 0; k <= lp->total_alloc; k++) lp->scalars[k] = 1;
    lp->scaling_used = TRUE;
  }
  const int rows = lp->rows, columns = lp->columns;
  int nz = 0;
  for (int j = 1; j <= columns; j++)
    if (lp->orig_obj[j] != 0) nz++;
  nz += lp->matrix->col_ends[lp->matrix->columns];
  if (nz == 0 || CurtisReidMeasure(lp, FALSE, nullptr, nullptr) < CR_WELLSCALED * nz) return FALSE;

  std::vector<REAL> rho(static_cast<std::size_t>(rows) + 1, 0);
  std::vector<REAL> gamma(static_cast<std::size_t>(columns) + 1, 0);
  CurtisReidScales(lp, FALSE, rho.data(), gamma.data());

  std::vector<REAL> scratch;
  REAL *change = scaledelta;
  if (change == nullptr) {
    scratch.assign(static_cast<std::size_t>(lp->total) + 1, 1.0);
    change = scratch.data();
  }
  auto clamp = [](REAL f) { return std::min(SCALE_MAX, std::max(SCALE_MIN, f)); };
  const bool scaleints = is_scalemode(lp, SCALE_INTEGERS);
  for (int i = 0; i <= rows; i++) change[i] = clamp(std::exp(-rho[i]));
  for (int j = 1; j <= columns; j++)
    change[rows + j] =
        (!scaleints && (lp->var_type[j] & ISINTEGER)) ? 1 : clamp(std::exp(-gamma[j]));

  const bool rowsdone = scale_updaterows(lp, change, TRUE) != FALSE;
  const bool colsdone = scale_updatecolumns(lp, change, TRUE) != FALSE;
  if (rowsdone || colsdone) lp->scalemode = (lp->scalemode & ~SCALE_CURTISREID) | SCALE_CURTISREID;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
  return TRUE;
}
