// basis_test_model.h - a small LP with a chosen basis and its dense reference: B, B^-1, solved
// columns, rows and reduced costs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_matrix.h"
#include "model/lp_model.h"
#include "quoril.h"

namespace basis_test {

using Matrix = std::vector<std::vector<double>>;

// Gauss-Jordan inverse with partial pivoting; empty on a singular matrix.
inline Matrix inverse(Matrix a) {
  const int n = (int)a.size();
  Matrix inv(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; i++) inv[i][i] = 1;
  for (int c = 0; c < n; c++) {
    int p = c;
    for (int r = c + 1; r < n; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-13) return {};
    std::swap(a[p], a[c]);
    std::swap(inv[p], inv[c]);
    const double d = a[c][c];
    for (int k = 0; k < n; k++) {
      a[c][k] /= d;
      inv[c][k] /= d;
    }
    for (int r = 0; r < n; r++) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c];
      for (int k = 0; k < n; k++) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

// min  x1 - 2 x2 + 3 x3 - x4
//      2 x1 +   x2        +  x4 <= 10
//        x1        + 3 x3 -  x4 >= 2     (stored negated)
//               x2 + 2 x3 +  x4  = 5
//      0 <= x4 <= 4, the others >= 0.
// Default basis: position 1 x1, position 2 the slack of row 2, position 3 x3;
// x4 rests at its upper bound. Working bounds are zero-based (all lower
// bounds are 0). The reference works on the stored (internal) form.
struct BasisModel {
  lpmodel *lp = nullptr;
  int m = 3, n = 4;

  explicit BasisModel(bool objinbasis, int extra_columns = 0) {
    lp = make_lp(0, 4 + extra_columns);
    set_verbose(lp, 0);
    const double obj[] = {0, 1, -2, 3, -1, 1, 1};
    set_obj_fn(lp, const_cast<double *>(obj));
    const double r1[] = {0, 2, 1, 0, 1, 4, 0};
    const double r2[] = {0, 1, 0, 3, -1, 2, 0};
    const double r3[] = {0, 0, 1, 2, 1, 0, 0};
    add_constraint(lp, const_cast<double *>(r1), LE, 10);
    add_constraint(lp, const_cast<double *>(r2), GE, 2);
    add_constraint(lp, const_cast<double *>(r3), EQ, 5);
    set_upbo(lp, 4, 4);
    set_obj_in_basis(lp, objinbasis ? TRUE : FALSE);
    n = lp->columns;
    // Zero-based working bounds: upbo holds the ranges.
    for (int i = 0; i <= lp->total; i++) {
      lp->upbo[i] = lp->orig_upbo[i];
      lp->lowbo[i] = lp->orig_lowbo[i];
    }
    set_basis_vars({m + 1, 2, m + 3});
    lp->is_lower[m + 4] = FALSE;
  }
  ~BasisModel() { delete_lp(lp); }
  BasisModel(const BasisModel &) = delete;
  BasisModel &operator=(const BasisModel &) = delete;

  bool objin() const { return lp->obj_in_basis != FALSE; }

  void set_basis_vars(const std::vector<int> &vars) {
    for (int i = 1; i <= lp->total; i++) {
      lp->is_basic[i] = FALSE;
      lp->is_lower[i] = TRUE;
    }
    lp->basis_list[0] = 0;
    for (int i = 1; i <= m; i++) {
      lp->basis_list[i] = vars[i - 1];
      lp->is_basic[vars[i - 1]] = TRUE;
    }
  }

  // Stored objective coefficient and matrix entry of combined index var.
  double cost(int var) const { return var > m ? lp->orig_obj[var - m] : 0.0; }
  double entry(int row, int var) const {
    if (var <= m) return row == var ? 1.0 : 0.0;
    return mat_getitem(lp->matrix, row, var - m);
  }
  // Column of var over rows 0..m (row 0 the objective coefficient).
  std::vector<double> column(int var) const {
    std::vector<double> c(m + 1);
    c[0] = cost(var);
    for (int i = 1; i <= m; i++) c[i] = entry(i, var);
    return c;
  }

  // The basis matrix over rows and positions 0..m: position 0 is the
  // objective's unit column; row 0 holds the basic costs while the objective
  // row is part of the basis and zeros otherwise.
  Matrix basis() const {
    Matrix b(m + 1, std::vector<double>(m + 1, 0.0));
    b[0][0] = 1;
    for (int p = 1; p <= m; p++) {
      const std::vector<double> c = column(lp->basis_list[p]);
      for (int i = 1; i <= m; i++) b[i][p] = c[i];
      if (objin()) b[0][p] = c[0];
    }
    return b;
  }
  Matrix binv() const { return inverse(basis()); }

  // B^-1 (column of var), rows 0..m.
  std::vector<double> solved(int var) const {
    const Matrix inv = binv();
    std::vector<double> c = column(var), x(m + 1, 0.0);
    if (!objin()) c[0] = 0;
    for (int i = 0; i <= m; i++)
      for (int k = 0; k <= m; k++) x[i] += inv[i][k] * c[k];
    return x;
  }
  // Row r of B^-1, entries 0..m.
  std::vector<double> inverse_row(int r) const { return binv()[r]; }
  // d_j = c_j - c_B B_A^-1 a_j over the combined index.
  std::vector<double> reduced_costs() const {
    const Matrix inv = binv();
    std::vector<double> y(m + 1, 0.0), d(lp->total + 1, 0.0);
    for (int i = 1; i <= m; i++)
      for (int p = 1; p <= m; p++) y[i] += cost(lp->basis_list[p]) * inv[p][i];
    for (int j = 1; j <= lp->total; j++) {
      double v = cost(j);
      for (int i = 1; i <= m; i++) v -= y[i] * entry(i, j);
      d[j] = v;
    }
    return d;
  }
  // Entry r of B^-1 a_j for every variable j: the pivot row of position r.
  std::vector<double> pivot_row(int r) const {
    const Matrix inv = binv();
    std::vector<double> row(lp->total + 1, 0.0);
    for (int j = 1; j <= lp->total; j++)
      for (int i = 1; i <= m; i++) row[j] += inv[r][i] * entry(i, j);
    return row;
  }
};

}  // namespace basis_test
