// lp_scale_test.cpp - scaling: factor choice, application, read-back and removal.
#include "scale/lp_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

using testsupport::Model;

// A model stated in caller units, kept beside the model to compare with.
// Rows are less-or-equal rows (stored with their own sign), minimising.
struct Data {
  int rows = 0, columns = 0;
  std::vector<std::vector<REAL>> a;    // a[i][j], i = 0..rows (0: objective), j = 1..columns
  std::vector<REAL> rhs;               // 0..rows
  std::vector<REAL> range;             // 1..rows, orig_upbo of the row
  std::vector<REAL> lower, upper, sc;  // 1..columns
};

Data make_data(int rows, int columns) {
  Data d;
  d.rows = rows;
  d.columns = columns;
  d.a.assign(rows + 1, std::vector<REAL>(columns + 1, 0));
  d.rhs.assign(rows + 1, 0);
  d.range.assign(rows + 1, DEF_INFINITY);
  d.lower.assign(columns + 1, 0);
  d.upper.assign(columns + 1, DEF_INFINITY);
  d.sc.assign(columns + 1, 0);
  return d;
}

// Builds the model through the column append path of the matrix. The matrix
// rounds coefficients on entry, so d takes the rounded values as its
// reference.
Model build(Data &d) {
  Model lp(make_lp(d.rows, 0));
  set_outputfile(lp.get(), "");
  for (int i = 1; i <= d.rows; i++) {
    lp->row_type[i] = ROWTYPE_LE;
    lp->orig_rhs[i] = d.rhs[i];
    lp->orig_upbo[i] = d.range[i];
  }
  lp->orig_rhs[0] = d.rhs[0];
  std::vector<REAL> col(d.rows + 1);
  for (int j = 1; j <= d.columns; j++) {
    for (int i = 0; i <= d.rows; i++) col[i] = d.a[i][j];
    EXPECT_TRUE(inc_col_space(lp.get(), 1));
    inc_columns(lp.get(), 1);
    lp->total++;
    EXPECT_GE(mat_appendcol(lp->matrix, d.rows, col.data(), nullptr, 1.0, FALSE), 0);
    lp->orig_lowbo[d.rows + j] = d.lower[j];
    lp->orig_upbo[d.rows + j] = d.upper[j];
    lp->sc_bound[j] = d.sc[j];
  }
  for (int i = 0; i <= d.rows; i++)
    for (int j = 1; j <= d.columns; j++)
      d.a[i][j] = i == 0 ? lp->orig_obj[j] : mat_getitem(lp->matrix, i, j);
  return lp;
}

// Stored coefficient of row i (0: objective), column j.
REAL stored(lpmodel *lp, int i, int j) {
  return i == 0 ? lp->orig_obj[j] : mat_getitem(lp->matrix, i, j);
}

// Largest / smallest magnitude over the stored non-zeros, objective included.
REAL spread(lpmodel *lp) {
  REAL lo = 1e300, hi = 0;
  for (int j = 1; j <= lp->columns; j++)
    for (int i = 0; i <= lp->rows; i++) {
      REAL v = std::fabs(stored(lp, i, j));
      if (v == 0) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  return hi / lo;
}

void expect_rel(REAL expected, REAL actual, REAL tol, const char *what) {
  EXPECT_LE(std::fabs(expected - actual), tol * std::max(1.0, std::fabs(expected)))
      << what << ": expected " << expected << " got " << actual;
}

// Everything read back through the conversions equals the caller's data.
void expect_reads_back(lpmodel *lp, const Data &d, REAL tol) {
  for (int i = 0; i <= d.rows; i++)
    for (int j = 1; j <= d.columns; j++)
      expect_rel(d.a[i][j], unscaled_mat(lp, stored(lp, i, j), i, j), tol, "coefficient");
  for (int i = 0; i <= d.rows; i++)
    expect_rel(d.rhs[i], unscaled_value(lp, lp->orig_rhs[i], i), tol, "rhs");
  for (int i = 1; i <= d.rows; i++)
    expect_rel(d.range[i], unscaled_value(lp, lp->orig_upbo[i], i), tol, "range");
  for (int j = 1; j <= d.columns; j++) {
    const int k = d.rows + j;
    expect_rel(d.lower[j], unscaled_value(lp, lp->orig_lowbo[k], k), tol, "lower");
    expect_rel(d.upper[j], unscaled_value(lp, lp->orig_upbo[k], k), tol, "upper");
    expect_rel(d.sc[j], unscaled_value(lp, lp->sc_bound[j], k), tol, "sc_bound");
  }
}

// a_ij = 10^(u_i + v_j) * noise with u, v in [-3, 3] and noise in [0.5, 2]:
// magnitudes from about 1e-6 to 1e6, every line badly scaled. Bounds and
// right-hand sides get values of matching magnitude.
Data badly_scaled(int rows, int columns, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<REAL> expo(-3, 3), noise(0.5, 2), coin(0, 1);
  Data d = make_data(rows, columns);
  std::vector<REAL> u(rows + 1), v(columns + 1);
  for (auto &x : u) x = expo(gen);
  for (auto &x : v) x = expo(gen);
  u[1] = -3, u[2] = 3, v[1] = -3, v[2] = 3;  // reach both ends
  for (int i = 0; i <= rows; i++)
    for (int j = 1; j <= columns; j++) {
      if (i > 2 && j > 2 && coin(gen) < 0.3) continue;
      REAL val = std::pow(10.0, u[i] + v[j]) * noise(gen);
      d.a[i][j] = coin(gen) < 0.5 ? -val : val;
    }
  d.a[1][1] = 1e-6;
  d.a[2][2] = 1e6;
  for (int i = 0; i <= rows; i++) d.rhs[i] = std::pow(10.0, u[i]) * noise(gen);
  for (int i = 1; i <= rows; i += 3) d.range[i] = 2 * std::pow(10.0, u[i]);
  for (int j = 1; j <= columns; j++) {
    d.upper[j] = std::pow(10.0, -v[j]) * 7;
    if (j % 4 == 0) d.lower[j] = -std::pow(10.0, -v[j]);
    if (j % 5 == 0) d.sc[j] = std::pow(10.0, -v[j]) * 3;
  }
  return d;
}

TEST(ScaleConvert, ValuesRowsColumnsAndInfinity) {
  Model lp(make_lp(2, 2));
  set_outputfile(lp.get(), "");
  // Not in force: values pass unchanged, infinities are clamped.
  EXPECT_EQ(3.5, scaled_value(lp.get(), 3.5, 1));
  EXPECT_EQ(3.5, unscaled_mat(lp.get(), 3.5, 1, 2));
  EXPECT_EQ(1e30, scaled_value(lp.get(), 5e30, 3));
  EXPECT_EQ(-1e30, unscaled_value(lp.get(), -1e31, 0));

  ASSERT_TRUE(allocREAL(lp.get(), &lp->scalars, lp->total_alloc + 1, ALLOC_NEW));
  const REAL f[] = {0.5, 4, 0.25, 8, 0.125};  // r0, r1, r2, s1, s2
  for (int k = 0; k <= 4; k++) lp->scalars[k] = f[k];
  lp->scaling_used = TRUE;
  struct Case {
    int index;
    REAL value, scaled;
  } cases[] = {{0, 3, 1.5}, {1, 3, 12},      {2, -2, -0.5},    {3, 16, 2},
               {4, 1, 8},   {3, 1e30, 1e30}, {4, -2e30, -1e30}};
  for (const Case &c : cases) {
    EXPECT_EQ(c.scaled, scaled_value(lp.get(), c.value, c.index)) << c.index;
    EXPECT_EQ(std::fabs(c.value) >= 1e30 ? c.scaled : c.value,
              unscaled_value(lp.get(), c.scaled, c.index))
        << c.index;
  }
  EXPECT_EQ(3.0 * 4 * 8, scaled_mat(lp.get(), 3, 1, 1));
  EXPECT_EQ(3.0, unscaled_mat(lp.get(), 3.0 * 0.25 * 0.125, 2, 2));
  EXPECT_EQ(6.0 * 0.5 * 0.125, scaled_mat(lp.get(), 6, 0, 2));  // objective row uses r0
}

// Curtis-Reid and the statistical methods on a matrix spanning 1e-6..1e6
// (a spread of |a_ij| above 1e12, objective included): with the default
// scale limit every method must cut the spread by at least 10 orders of
// magnitude, i.e. to below about 1e2, which is what the random factor in
// [0.5, 2] on each entry leaves; and the data must still read back as the
// caller stated them.
TEST(AutoScale, BadlyScaledSpreadShrinksByOrdersOfMagnitude) {
  struct Case {
    const char *name;
    int mode;
    REAL orders;  // required reduction, log10(spread before / spread after)
  } cases[] = {
      {"Curtis-Reid", SCALE_CURTISREID, 10},
      {"geometric + equilibrate (default)", SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS,
       10},
      {"geometric", SCALE_GEOMETRIC, 10},
      {"geometric logarithmic", SCALE_GEOMETRIC + SCALE_LOGARITHMIC, 10},
      {"mean", SCALE_MEAN, 10},
      {"mean logarithmic", SCALE_MEAN + SCALE_LOGARITHMIC, 10},
      {"mean quadratic", SCALE_MEAN + SCALE_QUADRATIC, 10},
      {"extreme", SCALE_EXTREME, 10},
      {"range", SCALE_RANGE, 10},
      {"geometric power of 2", SCALE_GEOMETRIC + SCALE_POWER2, 10},
      {"Curtis-Reid power of 2", SCALE_CURTISREID + SCALE_POWER2, 10},
  };
  Data d = badly_scaled(30, 25, 7);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Model lp = build(d);
    const REAL before = spread(lp.get());
    ASSERT_GT(before, 1e11);
    set_scaling(lp.get(), c.mode);  // default scale limit: 5 passes
    EXPECT_NE(0, auto_scale(lp.get()));
    ASSERT_TRUE(lp->scaling_used);
    const REAL after = spread(lp.get());
    EXPECT_GE(std::log10(before / after), c.orders)
        << "spread before " << before << " after " << after;
    for (int k = 0; k <= lp->total; k++) {
      ASSERT_TRUE(std::isfinite(lp->scalars[k])) << k;
      ASSERT_GE(lp->scalars[k], SCALE_MIN) << k;
      ASSERT_LE(lp->scalars[k], SCALE_MAX) << k;
    }
    expect_reads_back(lp.get(), d, 1e-12);
    // Removing the scaling gives back the caller's stored data.
    unscale(lp.get());
    EXPECT_FALSE(lp->scaling_used);
    EXPECT_EQ(nullptr, lp->scalars);
    expect_reads_back(lp.get(), d, 1e-12);
  }
}

// Every combination of mode bits keeps data and factors consistent: what the
// data carry is exactly what `scalars` holds.
TEST(AutoScale, EveryModeReadsBackCallerValues) {
  const int types[] = {SCALE_EXTREME, SCALE_RANGE, SCALE_MEAN, SCALE_GEOMETRIC, SCALE_CURTISREID};
  const int bits[] = {0,
                      SCALE_LOGARITHMIC,
                      SCALE_QUADRATIC,
                      SCALE_POWER2,
                      SCALE_EQUILIBRATE,
                      SCALE_ROWSONLY,
                      SCALE_COLSONLY,
                      SCALE_EQUILIBRATE + SCALE_POWER2 + SCALE_COLSONLY,
                      SCALE_EQUILIBRATE + SCALE_ROWSONLY,
                      SCALE_DYNUPDATE + SCALE_INTEGERS};
  Data d = badly_scaled(12, 9, 3);
  for (int t : types)
    for (int b : bits) {
      SCOPED_TRACE(testing::Message() << "mode " << (t | b));
      Model lp = build(d);
      lp->var_type[3] |= ISINTEGER;
      lp->int_count = 1;
      set_scaling(lp.get(), t | b);
      auto_scale(lp.get());
      ASSERT_TRUE(lp->scaling_used);
      expect_reads_back(lp.get(), d, 1e-12);
      if (b & SCALE_ROWSONLY) {
        EXPECT_FALSE(lp->columns_scaled);
        for (int j = 1; j <= d.columns; j++) EXPECT_EQ(1, lp->scalars[d.rows + j]);
      }
      if (b & SCALE_COLSONLY) {
        for (int i = 0; i <= d.rows; i++) EXPECT_EQ(1, lp->scalars[i]);
      }
      if (!(b & SCALE_INTEGERS)) {
        EXPECT_EQ(1, lp->scalars[d.rows + 3]) << "integer column";
      }
      if (b & SCALE_POWER2) {
        for (int k = 0; k <= lp->total; k++) {
          int e;
          EXPECT_EQ(0.5, std::frexp(lp->scalars[k], &e)) << k;
        }
      }
    }
}

TEST(AutoScale, WellScaledMatrixIsLeftUnscaled) {
  Data d = make_data(3, 4);
  for (int i = 0; i <= 3; i++)
    for (int j = 1; j <= 4; j++) d.a[i][j] = ((i + j) % 2) ? 1 : -1;
  d.rhs = {0, 5, 6, 7};
  for (int mode : {SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS, SCALE_CURTISREID,
                   SCALE_MEAN + SCALE_LOGARITHMIC}) {
    Model lp = build(d);
    set_scaling(lp.get(), mode);
    EXPECT_EQ(0, auto_scale(lp.get())) << mode;
    EXPECT_FALSE(lp->scaling_used);
    EXPECT_FALSE(lp->columns_scaled);
    EXPECT_EQ(nullptr, lp->scalars);
    expect_reads_back(lp.get(), d, 0);
  }
  Model lp = build(d);
  EXPECT_EQ(0, CurtisReidMeasure(lp.get(), FALSE, nullptr, nullptr));
}

TEST(AutoScale, NoTypeOrNegativeLimitDoesNothing) {
  Data d = badly_scaled(5, 5, 1);
  Model lp = build(d);
  set_scaling(lp.get(), SCALE_NONE + SCALE_EQUILIBRATE);
  EXPECT_EQ(0, auto_scale(lp.get()));
  EXPECT_FALSE(lp->scaling_used);
  expect_reads_back(lp.get(), d, 0);
}

TEST(ScalePass, FirstGeometricPassAndEquilibration) {
  // Row 1 holds 1000 and 10: its first geometric change is 1/sqrt(1000*10).
  Data d = make_data(2, 2);
  d.a[1][1] = 1000;
  d.a[1][2] = 10;
  d.a[2][1] = 3;
  Model lp = build(d);
  set_scaling(lp.get(), SCALE_GEOMETRIC);
  std::vector<REAL> change(lp->total + 1);
  scale(lp.get(), change.data());
  EXPECT_NEAR(0.01, change[1], 1e-15);
  EXPECT_NEAR(1 / 3.0, change[2], 1e-15);
  EXPECT_EQ(1, change[0]);  // no objective: factor 1

  // The default mode ends with an equilibration pass: every column's largest
  // magnitude is 1 afterwards.
  Data big = badly_scaled(10, 8, 11);
  Model lp2 = build(big);
  set_scaling(lp2.get(), SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS);
  auto_scale(lp2.get());
  for (int j = 1; j <= big.columns; j++) {
    REAL m = 0;
    for (int i = 0; i <= big.rows; i++) m = std::max(m, std::fabs(stored(lp2.get(), i, j)));
    EXPECT_NEAR(1, m, 1e-12) << "column " << j;
  }
}

TEST(ScalePass, EmptyRowAndIntegerColumnKeepFactorOne) {
  Data d = make_data(3, 3);
  d.a[1][1] = 100, d.a[1][2] = 0.01, d.a[1][3] = 5;
  d.a[3][1] = 1e4, d.a[3][3] = 1e-3;  // row 2 stays empty
  for (int mode : {SCALE_GEOMETRIC, SCALE_CURTISREID, SCALE_MEAN + SCALE_LOGARITHMIC}) {
    SCOPED_TRACE(mode);
    Model lp = build(d);
    lp->var_type[3] = ISINTEGER;
    lp->int_count = 1;
    set_scaling(lp.get(), mode);
    auto_scale(lp.get());
    ASSERT_TRUE(lp->scaling_used);
    EXPECT_EQ(1, lp->scalars[2]) << "empty row";
    EXPECT_EQ(1, lp->scalars[3 + 3]) << "integer column";
    EXPECT_NE(1, lp->scalars[3 + 1]);
    expect_reads_back(lp.get(), d, 1e-12);
  }
}

TEST(ScalePower2, RoundsToNearbyPowers) {
  struct Case {
    REAL in, out;
  } cases[] = {{0.3, 0.125},
               {1.2, 0.5},
               {3, 2},
               {2, 1},
               {1, 1},
               {1e10, std::ldexp(1.0, 32)},
               {1e-10, std::ldexp(1.0, -34)}};
  for (const Case &c : cases) EXPECT_EQ(c.out, roundPower2(c.in)) << c.in;
}

TEST(ScaleApply, ColumnsOnlyRowsUntouchedAndRowsOnlyColumnsUntouched) {
  Data d = badly_scaled(4, 4, 5);
  Model lp = build(d);
  std::vector<REAL> f(lp->total + 1, 4.0);
  ASSERT_TRUE(allocREAL(lp.get(), &lp->scalars, lp->total_alloc + 1, ALLOC_NEW));
  set_scaling(lp.get(), SCALE_GEOMETRIC + SCALE_COLSONLY);
  EXPECT_TRUE(scale_rows(lp.get(), f.data()));
  expect_reads_back(lp.get(), d, 0);  // not in force, stored data unchanged
  set_scaling(lp.get(), SCALE_GEOMETRIC + SCALE_ROWSONLY);
  EXPECT_TRUE(scale_columns(lp.get(), f.data()));
  EXPECT_FALSE(lp->columns_scaled);
  expect_reads_back(lp.get(), d, 0);
}

TEST(ScaleApply, UnscaleColumnsLeavesRowFactors) {
  Data d = badly_scaled(8, 6, 9);
  Model lp = build(d);
  set_scaling(lp.get(), SCALE_GEOMETRIC);
  auto_scale(lp.get());
  ASSERT_TRUE(lp->columns_scaled);
  const REAL r1 = lp->scalars[1];
  EXPECT_TRUE(unscale_columns(lp.get()));
  EXPECT_FALSE(lp->columns_scaled);
  EXPECT_TRUE(lp->scaling_used);
  EXPECT_EQ(r1, lp->scalars[1]);
  for (int j = 1; j <= d.columns; j++) EXPECT_EQ(1, lp->scalars[d.rows + j]);
  expect_reads_back(lp.get(), d, 1e-12);
  // The column bounds are the caller's again.
  for (int j = 1; j <= d.columns; j++)
    expect_rel(d.upper[j], lp->orig_upbo[d.rows + j], 1e-12, "ub");
}

// A rescale (dynamic update) works on the data as stored. When it achieves
// nothing the data keep the factors they carry; when it does something the
// new factors are folded in exactly as applied.
TEST(AutoScale, DynamicRescaleKeepsDataAndFactorsConsistent) {
  Data d = badly_scaled(15, 12, 21);
  Model lp = build(d);
  set_scaling(lp.get(), SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_DYNUPDATE);
  set_scalelimit(lp.get(), 1);  // one pass only: far from converged
  ASSERT_NE(0, auto_scale(lp.get()));
  expect_reads_back(lp.get(), d, 1e-12);
  const REAL first = spread(lp.get());

  set_scalelimit(lp.get(), 20);
  auto_scale(lp.get());  // improves on the stored data
  ASSERT_TRUE(lp->scaling_used);
  EXPECT_LT(spread(lp.get()), first);
  expect_reads_back(lp.get(), d, 1e-12);

  // Now a rescale that finds nothing to do on an already scaled ±1 model.
  Data ones = make_data(2, 2);
  ones.a[1][1] = 1000, ones.a[1][2] = 1000, ones.a[2][1] = 1000, ones.a[2][2] = -1000;
  ones.upper[1] = 3;
  Model lp2 = build(ones);
  set_scaling(lp2.get(), SCALE_GEOMETRIC + SCALE_DYNUPDATE);
  ASSERT_NE(0, auto_scale(lp2.get()));
  std::vector<REAL> carried(lp2->scalars, lp2->scalars + lp2->total + 1);
  EXPECT_EQ(0, auto_scale(lp2.get()));
  ASSERT_TRUE(lp2->scaling_used);
  ASSERT_NE(nullptr, lp2->scalars);
  for (int k = 0; k <= lp2->total; k++) EXPECT_EQ(carried[k], lp2->scalars[k]) << k;
  expect_reads_back(lp2.get(), ones, 1e-12);

  // Without dynamic update a scaled model is not touched again.
  set_scaling(lp2.get(), SCALE_GEOMETRIC);
  EXPECT_EQ(0, auto_scale(lp2.get()));
  expect_reads_back(lp2.get(), ones, 1e-12);
}

// On a rank-one pattern a_ij = exp(p_i + q_j) the least-squares log factors
// fit every entry exactly.
TEST(CurtisReid, RecoversRankOneScalesExactly) {
  const int rows = 6, columns = 5;
  Data d = make_data(rows, columns);
  std::vector<REAL> p = {0.5, -4, 3, 9, -7, 1.5, 2}, q = {0, 6, -5, 2.5, -1, 8};
  for (int i = 0; i <= rows; i++)
    for (int j = 1; j <= columns; j++)
      if ((i + 2 * j) % 3 != 0 || i == j) d.a[i][j] = std::exp(p[i] + q[j]);
  Model lp = build(d);
  std::vector<REAL> rho(rows + 1), gamma(columns + 1);
  const REAL before = CurtisReidMeasure(lp.get(), FALSE, nullptr, nullptr);
  set_scalelimit(lp.get(), 5);
  EXPECT_GT(CurtisReidScales(lp.get(), FALSE, rho.data(), gamma.data()), 0);
  const REAL after = CurtisReidMeasure(lp.get(), TRUE, rho.data(), gamma.data());
  EXPECT_GT(before, 100);
  EXPECT_LT(after, 0.01 * mat_nonzeros(lp->matrix));

  set_scaling(lp.get(), SCALE_CURTISREID);
  EXPECT_TRUE(scaleCR(lp.get(), nullptr));
  EXPECT_TRUE(finalize_scaling(lp.get(), nullptr));
  EXPECT_LT(spread(lp.get()), 2.0);
  expect_reads_back(lp.get(), d, 1e-12);
}

}  // namespace
