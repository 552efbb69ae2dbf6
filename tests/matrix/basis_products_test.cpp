// basis_products_test.cpp - refactorization, solves and products with the basis checked against
// dense computations.
#include <gtest/gtest.h>

#include <vector>

#include "basis_test_model.h"
#include "matrix/lp_basis_products.h"
#include "model/lp_lib.h"

using basis_test::BasisModel;

namespace {

constexpr double kTol = 1e-10;

class BasisProducts : public ::testing::TestWithParam<bool> {};

// Both placements of the objective row: inside the basis (dimension rows + 1)
// and outside it.
INSTANTIATE_TEST_SUITE_P(ObjectiveRow, BasisProducts, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "InBasis" : "Outside"; });

TEST_P(BasisProducts, InvertComputesBasicValuesAndObjective) {
  BasisModel t(GetParam());
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  // x4 rests at its upper bound 4; x_B = B_A^-1 (b - 4 a_4), b stored (row 2 negated).
  std::vector<double> b = {0, 10, -2, 5};
  for (int i = 1; i <= 3; i++) b[i] -= 4 * t.entry(i, 7);
  const auto inv = t.binv();
  double obj = -1.0 * 4;  // c_4 x_4
  for (int i = 1; i <= 3; i++) {
    double x = 0;
    for (int k = 1; k <= 3; k++) x += inv[i][k] * b[k];
    EXPECT_NEAR(t.lp->rhs[i], x, kTol) << "position " << i;
    obj += t.cost(t.lp->basis_list[i]) * x;
  }
  // rhs[0] carries the objective value with the stored sign of the objective
  // row's right-hand side, whatever the objective row's placement.
  EXPECT_NEAR(t.lp->rhs[0], -obj, kTol);
}

TEST_P(BasisProducts, FsolveMatchesDenseSolveWithBoundSign) {
  BasisModel t(GetParam());
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  const int first = t.objin() ? 0 : 1;
  // Nonbasic slack, structural at its lower bound, structural at its upper
  // bound (direction reversed).
  for (int var : {1, 3, 5, 7}) {
    std::vector<double> pcol(t.m + 1, 0.0);
    ASSERT_TRUE(fsolve(t.lp, var, pcol.data(), nullptr, 0, 1.0, FALSE));
    const std::vector<double> ref = t.solved(var);
    const double sign = t.lp->is_lower[var] ? 1 : -1;
    for (int i = first; i <= t.m; i++)
      EXPECT_NEAR(pcol[i], sign * ref[i], kTol) << "var " << var << " row " << i;
  }
}

TEST_P(BasisProducts, BsolveGivesRowsOfTheInverse) {
  BasisModel t(GetParam());
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  for (int r = 1; r <= t.m; r++) {
    std::vector<double> row(t.m + 1, 0.0);
    ASSERT_TRUE(bsolve(t.lp, r, row.data(), nullptr, 0, 1.0));
    const std::vector<double> ref = t.inverse_row(r);
    for (int k = 1; k <= t.m; k++) EXPECT_NEAR(row[k], ref[k], kTol) << "row " << r << "," << k;
  }
}

TEST_P(BasisProducts, ReducedCostsFromObjectiveRow) {
  BasisModel t(GetParam());
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  std::vector<double> drow(t.lp->total + 1, 0.0);
  std::vector<int> nz(t.lp->total + 1, 0);
  ASSERT_TRUE(bsolve(t.lp, 0, drow.data(), nullptr, 0, 1.0));
  const int count = prod_xA(t.lp, nullptr, drow.data(), nullptr, t.lp->epsmachine, 1.0, drow.data(),
                            nz.data(), ROUND_ZEROS | ROUND_REDUCEDCOSTS);
  const std::vector<double> d = t.reduced_costs();
  // Default targets: nonbasic with a nonzero range (the equality slack 3 is
  // fixed and left out).
  std::vector<int> targets = {1, 5, 7};
  int expected = 0;
  for (int j : targets) {
    EXPECT_NEAR(drow[j], d[j], kTol) << "var " << j;
    if (std::fabs(d[j]) > t.lp->epsel) expected++;
  }
  EXPECT_EQ(count, expected);
  EXPECT_EQ(nz[0], expected);
}

TEST_P(BasisProducts, BsolveXA2GivesPivotRowAndReducedCosts) {
  BasisModel t(GetParam());
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  const int total = t.lp->total;
  std::vector<int> target = {4, 1, 3, 5, 7};  // every nonbasic variable
  for (int r = 1; r <= t.m; r++) {
    std::vector<double> prow(total + 1, 0.0), drow(total + 1, 0.0);
    std::vector<int> nzp(total + 1, 0), nzd(total + 1, 0);
    bsolve_xA2(t.lp, target.data(), r, prow.data(), t.lp->epsmachine, nzp.data(), 0, drow.data(),
               t.lp->epsmachine, nzd.data(), ROUND_ZEROS | ROUND_REDUCEDCOSTS);
    const std::vector<double> pr = t.pivot_row(r);
    const std::vector<double> d = t.reduced_costs();
    for (int n = 1; n <= target[0]; n++) {
      const int j = target[n];
      EXPECT_NEAR(prow[j], pr[j], kTol) << "row " << r << " var " << j;
      EXPECT_NEAR(drow[j], d[j], kTol) << "var " << j;
    }
    // The lists name exactly the nonzero entries.
    for (int n = 1; n <= nzp[0]; n++) EXPECT_NE(prow[nzp[n]], 0.0);
    int nonzero = 0;
    for (int n = 1; n <= target[0]; n++) nonzero += prow[target[n]] != 0;
    EXPECT_EQ(nzp[0], nonzero);
  }
}

TEST_P(BasisProducts, RefinementKeepsAnAccurateSolve) {
  BasisModel t(GetParam());
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  std::vector<double> pcol(t.m + 1, 0.0);
  obtain_column(t.lp, 5, pcol.data(), nullptr, nullptr);
  ASSERT_TRUE(fimprove(t.lp, pcol.data(), nullptr, 0));
  const std::vector<double> ref = t.solved(5);
  for (int i = t.objin() ? 0 : 1; i <= t.m; i++) EXPECT_NEAR(pcol[i], ref[i], kTol);

  std::vector<double> row(t.m + 1, 0.0);
  row[2] = 1;
  ASSERT_TRUE(bimprove(t.lp, row.data(), nullptr, 0));
  const std::vector<double> rref = t.inverse_row(2);
  for (int k = 1; k <= t.m; k++) EXPECT_NEAR(row[k], rref[k], kTol);
}

TEST(BasisProducts, ProdAxMultipliesTheBasis) {
  BasisModel t(true);
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  // Every basic variable as target: output = B x with x by basis position.
  std::vector<int> target = {3, 4, 2, 6};
  std::vector<double> x = {0, 1.5, -2, 0.25}, out(t.m + 1, 0.0);
  ASSERT_TRUE(prod_Ax(t.lp, target.data(), x.data(), nullptr, 0, 1.0, out.data(), nullptr, 0));
  const auto b = t.basis();
  for (int i = 0; i <= t.m; i++) {
    double v = 0;
    for (int p = 1; p <= t.m; p++) v += b[i][p] * x[p];
    EXPECT_NEAR(out[i], v, kTol) << "row " << i;
  }
}

TEST(BasisProducts, InvertKeepsTheStorageErrorOfAFailedValidation) {
  BasisModel t(true);
  sparsematrix *mat = t.lp->matrix;
  const int saved = mat->elem_row[0];
  mat->elem_row[0] = t.m + 5;
  mat->row_map_valid = FALSE;
  t.lp->status = SOLVE_NOT_RUN;
  EXPECT_FALSE(invert(t.lp, TRUE, TRUE));
  EXPECT_EQ(t.lp->status, SOLVE_INTERNAL_ERROR);
  mat->elem_row[0] = saved;
}

TEST(BasisProducts, InvertReportsASingularBasis) {
  BasisModel t(true, 1);  // column 5 is twice column 1
  t.set_basis_vars({t.m + 1, t.m + 5, t.m + 3});
  EXPECT_FALSE(invert(t.lp, TRUE, TRUE));
}

TEST(BasisProducts, ObtainColumnForms) {
  BasisModel t(true);
  const int m = t.m;
  std::vector<double> col(m + 2, 9.0);
  std::vector<int> nz(m + 2, -1);
  int largest = 0;

  // A nonbasic slack at its upper bound: a unit entry of -1.
  t.lp->is_lower[1] = FALSE;
  EXPECT_EQ(obtain_column(t.lp, 1, col.data(), nullptr, &largest), 1);
  EXPECT_EQ(col, (std::vector<double>{0, -1, 0, 0, 9}));
  EXPECT_EQ(largest, 1);

  // Structural x4 at its upper bound, list form: the objective entry first.
  EXPECT_EQ(obtain_column(t.lp, m + 4, col.data(), nz.data(), &largest), 4);
  EXPECT_EQ(nz[0], 4);
  EXPECT_EQ((std::vector<int>(nz.begin() + 1, nz.begin() + 5)), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ((std::vector<double>(col.begin() + 1, col.begin() + 5)),
            (std::vector<double>{1, -1, -1, -1}));  // -(c_4; a_4 stored: 1, -(-1), 1)
  EXPECT_EQ(largest, 1);

  // With the objective outside the basis variable 0 gives c_B by position.
  set_obj_in_basis(t.lp, FALSE);
  std::vector<double> cb(m + 1, 7.0);
  EXPECT_EQ(obtain_column(t.lp, 0, cb.data(), nz.data(), &largest), 2);
  EXPECT_EQ(cb, (std::vector<double>{0, 1, 0, 3}));
  EXPECT_EQ((std::vector<int>(nz.begin(), nz.begin() + 3)), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(largest, 3);
}

TEST(BasisProducts, BasisColumnsInPackageNumbering) {
  struct Case {
    bool objin;
    int position;           // package position
    std::vector<int> rows;  // expected package rows
    std::vector<double> values;
  };
  const std::vector<Case> cases = {
      {true, 1, {1}, {1}},               // the objective's unit column
      {true, 2, {1, 2, 3}, {1, 2, -1}},  // x1: cost, rows 1 and 2 shifted by one
      {true, 3, {3}, {1}},               // slack of row 2
      {false, 1, {1, 2}, {2, -1}},       // x1 without the objective entry
      {false, 3, {2, 3}, {-3, 2}},       // x3
  };
  for (const Case &c : cases) {
    BasisModel t(c.objin);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    std::vector<int> rn(t.m + 3, 0);
    std::vector<double> bj(t.m + 3, 0.0);
    const int n = get_basiscolumn(t.lp, c.position, rn.data(), bj.data());
    ASSERT_EQ(n, (int)c.rows.size()) << "position " << c.position;
    for (int k = 0; k < n; k++) {
      EXPECT_EQ(rn[k + 1], c.rows[k]);
      EXPECT_DOUBLE_EQ(bj[k + 1], c.values[k]);
    }
  }
}

TEST(BasisProducts, RelativeRoundingDropsSmallEntries) {
  BasisModel t(false);
  // y chosen so that the product with x2 is tiny relative to the others.
  std::vector<double> y = {0, 1.0, 0.5, -1.0 + 1e-9};
  std::vector<int> target = {4, 1, 4, 5, 7};
  std::vector<double> out(t.lp->total + 1, 0.0);
  std::vector<int> nz(t.lp->total + 1, 0);
  const int count = prod_xA(t.lp, target.data(), y.data(), nullptr, 1e-6, 1.0, out.data(),
                            nz.data(), ROUND_RELATIVE);
  // Products (stored columns): slack 1 -> 1, x1 -> 1.5, x2 -> 1e-9, x4 -> 0.5 + 1e-9.
  EXPECT_EQ(count, 3);
  EXPECT_EQ((std::vector<int>(nz.begin(), nz.begin() + 4)), (std::vector<int>{3, 1, 4, 7}));
  EXPECT_EQ(out[5], 0.0);
  EXPECT_NEAR(out[4], 1.5, kTol);
}

TEST(BasisProducts, PackedVectorsRoundTrip) {
  const std::vector<double> dense = {5, 0, 1e-12, -3, 0, 2, 7};
  std::vector<double> packed(dense.size(), 0.0);
  std::vector<int> index(dense.size() + 1, 0);
  ASSERT_TRUE(vec_compress(dense.data(), 1, 5, 1e-11, packed.data(), index.data()));
  EXPECT_EQ((std::vector<int>(index.begin(), index.begin() + 3)), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(packed[0], -3);
  EXPECT_EQ(packed[1], 2);

  std::vector<double> back(dense.size(), 8.0);
  ASSERT_TRUE(vec_expand(packed.data(), index.data(), back.data(), 1, 5));
  EXPECT_EQ(back, (std::vector<double>{8, 0, 0, -3, 0, 2, 8}));

  EXPECT_FALSE(vec_compress(dense.data(), 4, 3, 0, nullptr, index.data()));
  EXPECT_FALSE(vec_compress(nullptr, 1, 3, 0, nullptr, index.data()));
  EXPECT_FALSE(vec_expand(packed.data(), index.data(), back.data(), 5, 1));
}

}  // namespace
