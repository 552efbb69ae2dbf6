// scale_api_test.cpp - with scaling in force every API read and write is in the caller's units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "model/lp_model.h"
#include "scale/lp_scale.h"
#include "test_support.h"

namespace {

using testsupport::Model;

// Everything a caller can read back, through the API readers.
struct Snapshot {
  // The matrix is kept three times, once per reader: mat and rows run row by row, cols column by
  // column, with the objective as row 0. range starts at row 1, so range[0] belongs to row 1 while
  // rh[0] belongs to the objective.
  std::vector<REAL> mat, rows, cols, rh, range, lower, upper;
};

Snapshot take(lpmodel *lp) {
  Snapshot s;
  const int m = get_Nrows(lp), n = get_Ncolumns(lp);
  // One buffer serves both readers: a row needs indices up to n, a column up to m, hence the
  // larger of the two plus one.
  std::vector<REAL> buf(std::max(m, n) + 1);
  for (int i = 0; i <= m; i++) {
    for (int j = 1; j <= n; j++) s.mat.push_back(get_mat(lp, i, j));
    EXPECT_TRUE(get_row(lp, i, buf.data()));
    // Row values sit at 1..n, so slot 0 is left out; column values below start at slot 0, the
    // objective entry.
    s.rows.insert(s.rows.end(), buf.begin() + 1, buf.begin() + n + 1);
    s.rh.push_back(get_rh(lp, i));
    if (i > 0) s.range.push_back(get_rh_range(lp, i));
  }
  for (int j = 1; j <= n; j++) {
    EXPECT_GE(get_columnex(lp, j, buf.data(), nullptr), 0);
    s.cols.insert(s.cols.end(), buf.begin(), buf.begin() + m + 1);
    s.lower.push_back(get_lowbo(lp, j));
    s.upper.push_back(get_upbo(lp, j));
  }
  return s;
}

// The tolerance is relative to a, the reference, with no absolute floor: an expected 0 must come
// back as exactly 0, and an entry of 1e-6 may be off by 1e-18 at the most.
void expect_same(const std::vector<REAL> &a, const std::vector<REAL> &b, const char *what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); k++)
    EXPECT_LE(std::fabs(a[k] - b[k]), 1e-12 * std::fabs(a[k]))
        << what << "[" << k << "] " << a[k] << " vs " << b[k];
}

void expect_same(const Snapshot &a, const Snapshot &b) {
  expect_same(a.mat, b.mat, "get_mat");
  expect_same(a.rows, b.rows, "get_row");
  expect_same(a.cols, b.cols, "get_columnex");
  expect_same(a.rh, b.rh, "get_rh");
  expect_same(a.range, b.range, "get_rh_range");
  expect_same(a.lower, b.lower, "get_lowbo");
  expect_same(a.upper, b.upper, "get_upbo");
}

// Rows of every type with coefficients from 1e-6 to 1e6, ranges, bounds of
// every kind (finite, infinite, negative), an objective constant.
Model build(bool maximise) {
  Model lp(make_lp(0, 5));
  set_outputfile(lp.get(), "");
  // The fixed seed gives each call the same numbers, so models for different modes differ only in
  // scaling.
  std::mt19937 gen(17);
  std::uniform_real_distribution<REAL> expo(-3, 3), noise(0.5, 2);
  std::vector<REAL> u(8), v(6);
  for (auto &x : u) x = expo(gen);
  for (auto &x : v) x = expo(gen);
  const int types[] = {LE, GE, EQ};
  for (int i = 1; i <= 7; i++) {
    std::vector<REAL> row;
    std::vector<int> col;
    for (int j = 1; j <= 5; j++) {
      // Leaves structural zeros, such as row 1 column 3 and row 3 columns 1 and 5.
      if ((i + j) % 4 == 0) continue;
      row.push_back((j % 2 ? 1 : -1) * std::pow(10.0, u[i] + v[j]) * noise(gen));
      col.push_back(j);
    }
    // The type follows i % 3: row 1 is GE, row 2 EQ, row 3 LE, and so on. Rows 1 and 4, which get
    // ranges below, are both GE.
    EXPECT_TRUE(add_constraintex(lp.get(), static_cast<int>(row.size()), row.data(), col.data(),
                                 types[i % 3], std::pow(10.0, u[i]) * noise(gen)));
  }
  std::vector<REAL> obj;
  std::vector<int> ocol;
  for (int j = 1; j <= 5; j++) {
    obj.push_back(std::pow(10.0, u[0] + v[j]) * noise(gen));
    ocol.push_back(j);
  }
  EXPECT_TRUE(set_obj_fnex(lp.get(), 5, obj.data(), ocol.data()));
  EXPECT_TRUE(set_rh(lp.get(), 0, 2.5));
  EXPECT_TRUE(set_rh_range(lp.get(), 1, 3 * std::pow(10.0, u[1])));
  EXPECT_TRUE(set_rh_range(lp.get(), 4, 0.25 * std::pow(10.0, u[4])));
  for (int j = 1; j <= 5; j++) EXPECT_TRUE(set_upbo(lp.get(), j, 7 * std::pow(10.0, -v[j])));
  EXPECT_TRUE(set_lowbo(lp.get(), 2, -std::pow(10.0, -v[2])));
  // Must follow the loop above, which gives every column a finite upper bound.
  EXPECT_TRUE(set_upbo(lp.get(), 3, get_infinite(lp.get())));
  EXPECT_TRUE(set_lowbo(lp.get(), 4, -get_infinite(lp.get())));
  if (maximise) set_maxim(lp.get());
  return lp;
}

TEST(ScaleApi, ReadsAndWritesStayInCallerUnits) {
  for (bool maximise : {false, true})
    for (int mode :
         {SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS, SCALE_CURTISREID,
          SCALE_MEAN + SCALE_LOGARITHMIC + SCALE_POWER2, SCALE_EXTREME + SCALE_ROWSONLY}) {
      SCOPED_TRACE(testing::Message() << (maximise ? "max" : "min") << " mode " << mode);
      Model lp = build(maximise);
      const Snapshot before = take(lp.get());
      set_scaling(lp.get(), mode);
      // A zero result would leave the model unscaled, and the comparisons below would then prove
      // nothing.
      ASSERT_NE(0, auto_scale(lp.get()));
      ASSERT_TRUE(lp->scaling_used);
      expect_same(before, take(lp.get()));

      // Writes while scaled read back as written.
      ASSERT_TRUE(set_mat(lp.get(), 2, 3, 4.5e3));
      ASSERT_TRUE(set_mat(lp.get(), 0, 4, -2e-5));
      ASSERT_TRUE(set_rh(lp.get(), 3, 7e-4));
      ASSERT_TRUE(set_upbo(lp.get(), 2, 12.5));
      ASSERT_TRUE(set_lowbo(lp.get(), 5, -3e-3));
      EXPECT_NEAR(4.5e3, get_mat(lp.get(), 2, 3), 4.5e3 * 1e-12);
      EXPECT_NEAR(-2e-5, get_mat(lp.get(), 0, 4), 2e-5 * 1e-12);
      EXPECT_NEAR(7e-4, get_rh(lp.get(), 3), 7e-4 * 1e-12);
      EXPECT_NEAR(12.5, get_upbo(lp.get(), 2), 12.5 * 1e-12);
      EXPECT_NEAR(-3e-3, get_lowbo(lp.get(), 5), 3e-3 * 1e-12);
      // Compared exactly, because an infinite bound must not be multiplied by a column factor.
      EXPECT_EQ(get_infinite(lp.get()), get_upbo(lp.get(), 3));
      EXPECT_EQ(-get_infinite(lp.get()), get_lowbo(lp.get(), 4));
      // The five writes made the first snapshot stale, so later checks use this one.
      const Snapshot edited = take(lp.get());

      // An integer column without integer scaling loses its column factors;
      // nothing the caller reads changes.
      set_scaling(lp.get(), mode & ~SCALE_INTEGERS);
      ASSERT_TRUE(set_int(lp.get(), 1, TRUE));
      EXPECT_FALSE(lp->columns_scaled);
      expect_same(edited, take(lp.get()));

      unscale(lp.get());
      EXPECT_FALSE(lp->scaling_used);
      // Comparing with edited shows that values written under scaling survive its removal.
      expect_same(edited, take(lp.get()));
    }
}

// Branching reads integer columns in scaled units only while the mode scales
// integers. A model solved with integer scaling and solved again under a mode
// without it (scale factors still in force) finds the same optimum:
// max 3x + 2y + 0.5z; 2x + 5y + 30z <= 17.5, 40x + y + 0.1z <= 153,
// x - 0.01y >= 0.5; x, y integer. Optimum (3, 2, 0.05), 13.025.
TEST(ScaleApi, ModeWithoutIntegersAfterASolveKeepsTheIntegerOptimum) {
  for (int mode : {SCALE_GEOMETRIC + SCALE_DYNUPDATE, SCALE_NONE}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    Model lp(make_lp(0, 3));
    set_outputfile(lp.get(), "");
    const REAL obj[] = {0, 3, 2, 0.5}, r1[] = {0, 2, 5, 30}, r2[] = {0, 40, 1, 0.1},
               r3[] = {0, 1, -0.01, 0};
    set_obj_fn(lp.get(), obj);
    add_constraint(lp.get(), r1, LE, 17.5);
    add_constraint(lp.get(), r2, LE, 153);
    add_constraint(lp.get(), r3, GE, 0.5);
    set_int(lp.get(), 1, TRUE);
    set_int(lp.get(), 2, TRUE);
    set_maxim(lp.get());
    ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
    ASSERT_NEAR(get_objective(lp.get()), 13.025, 1e-9);
    set_scaling(lp.get(), mode);
    ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp.get()), 13.025, 1e-9);
  }
}

}  // namespace
