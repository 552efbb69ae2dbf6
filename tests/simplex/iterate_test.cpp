// iterate_test.cpp - simplex iterations on small models checked against dense computations, ratios,
// feasibility measures, saved bases and bound sets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "model/lp_lib.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_solution.h"

namespace {

using Dense = std::vector<std::vector<double>>;

// A minimisation over less-or-equal rows A x <= b (so that the stored form is
// the caller's form), columns in [0, upper], with row ranges: the slack of
// row i lies in [0, range[i]].
struct Program {
  Dense A;
  std::vector<double> b, c, upper, range;
};

struct ModelDeleter {
  void operator()(lpmodel *lp) const { delete_lp(lp); }
};
using ModelPtr = std::unique_ptr<lpmodel, ModelDeleter>;

// Builds the model, installs the slack basis with every non-basic variable
// at its lower bound and factorizes it (the working bounds become ranges).
ModelPtr build(const Program &s) {
  const int m = (int)s.A.size(), n = (int)s.c.size();
  ModelPtr lp(make_lp(0, n));
  set_verbose(lp.get(), 1);
  std::vector<double> obj(n + 1, 0);
  for (int j = 0; j < n; j++) obj[j + 1] = s.c[j];
  set_obj_fn(lp.get(), obj.data());
  for (int i = 0; i < m; i++) {
    std::vector<double> row(n + 1, 0);
    for (int j = 0; j < n; j++) row[j + 1] = s.A[i][j];
    add_constraint(lp.get(), row.data(), ROWTYPE_LE, s.b[i]);
  }
  for (int j = 0; j < n; j++) set_upbo(lp.get(), j + 1, s.upper[j]);
  lpmodel *p = lp.get();
  for (int i = 0; i <= p->total; i++) {
    p->upbo[i] = p->orig_upbo[i];
    p->lowbo[i] = p->orig_lowbo[i];
    p->is_lower[i] = TRUE;
    p->is_basic[i] = (MYBOOL)(i <= m);
  }
  for (int i = 0; i < (int)s.range.size(); i++) p->upbo[i + 1] = s.range[i];
  for (int i = 1; i <= m; i++) p->basis_list[i] = i;
  p->basis_valid = TRUE;
  EXPECT_TRUE(invert(p, BOUNDS_SHIFT, TRUE));
  return lp;
}

std::vector<double> dense_solve(Dense B, std::vector<double> r) {
  const int m = (int)r.size();
  for (int k = 0; k < m; k++) {
    int piv = k;
    for (int i = k + 1; i < m; i++)
      if (std::fabs(B[i][k]) > std::fabs(B[piv][k])) piv = i;
    std::swap(B[k], B[piv]);
    std::swap(r[k], r[piv]);
    for (int i = k + 1; i < m; i++) {
      const double f = B[i][k] / B[k][k];
      for (int j = k; j < m; j++) B[i][j] -= f * B[k][j];
      r[i] -= f * r[k];
    }
  }
  std::vector<double> x(m);
  for (int k = m - 1; k >= 0; k--) {
    double v = r[k];
    for (int j = k + 1; j < m; j++) v -= B[k][j] * x[j];
    x[k] = v / B[k][k];
  }
  return x;
}

// Column of combined variable k in [I A].
std::vector<double> column_of(const Program &s, int k) {
  const int m = (int)s.A.size();
  std::vector<double> a(m, 0);
  if (k <= m)
    a[k - 1] = 1;
  else
    for (int i = 0; i < m; i++) a[i] = s.A[i][k - m - 1];
  return a;
}

double cost_of(const Program &s, int k) {
  const int m = (int)s.A.size();
  return k <= m ? 0 : s.c[k - m - 1];
}

Dense basis_matrix(const Program &s, const lpmodel *lp) {
  const int m = lp->rows;
  Dense B(m, std::vector<double>(m, 0));
  for (int p = 1; p <= m; p++) {
    const auto a = column_of(s, lp->basis_list[p]);
    for (int i = 0; i < m; i++) B[i][p - 1] = a[i];
  }
  return B;
}

// The basic values, the objective entry and every transformed column of the
// model agree with a dense computation from its basis and bound flags.
void expect_consistent(const Program &s, lpmodel *lp) {
  const int m = lp->rows;
  const Dense B = basis_matrix(s, lp);
  std::vector<double> x(lp->total + 1, 0), r(s.b);
  for (int k = 1; k <= lp->total; k++) {
    if (lp->is_basic[k]) continue;
    x[k] = lp->is_lower[k] ? 0 : lp->upbo[k];
    const auto a = column_of(s, k);
    for (int i = 0; i < m; i++) r[i] -= a[i] * x[k];
  }
  const auto xb = dense_solve(B, r);
  double cx = 0;
  for (int p = 1; p <= m; p++) {
    EXPECT_NEAR(lp->rhs[p], xb[p - 1], 1e-9) << "basis position " << p;
    x[lp->basis_list[p]] = xb[p - 1];
  }
  for (int k = 1; k <= lp->total; k++) cx += cost_of(s, k) * x[k];
  EXPECT_NEAR(lp->rhs[0], lp->orig_rhs[0] - cx, 1e-9) << "objective entry";

  // The factorization solves with the current basis: B^-1 a_k signed by the
  // bound, and in entry 0 the reduced cost.
  std::vector<double> cb(m);
  for (int p = 1; p <= m; p++) cb[p - 1] = cost_of(s, lp->basis_list[p]);
  std::vector<REAL> pcol(m + 1);
  for (int k = 1; k <= lp->total; k++) {
    if (lp->is_basic[k]) continue;
    fsolve(lp, k, pcol.data(), nullptr, 0, 1.0, FALSE);
    const double sign = lp->is_lower[k] ? 1 : -1;
    const auto alpha = dense_solve(B, column_of(s, k));
    double d = cost_of(s, k);
    for (int i = 0; i < m; i++) {
      EXPECT_NEAR(pcol[i + 1], sign * alpha[i], 1e-9) << "variable " << k << " row " << i + 1;
      d -= cb[i] * alpha[i];
    }
    EXPECT_NEAR(pcol[0], sign * d, 1e-9) << "reduced cost of variable " << k;
  }
}

// Prepares the update for entering variable q at position r as the loops do
// and applies it.
int pivot(lpmodel *lp, int r, int q, LREAL theta, MYBOOL allowminor, std::vector<REAL> &pcol) {
  pcol.assign(lp->rows + 1, 0);
  fsolve(lp, q, pcol.data(), nullptr, 0, 1.0, TRUE);
  lp->bfp->bfp_prepareupdate(lp, r, q, pcol.data());
  return performiteration(lp, r, q, theta, TRUE, allowminor, nullptr, nullptr);
}

// min -x1 - 2 x2 + x3 s.t. x1 + x2 + x3 <= 4, x1 + 3 x2 <= 6, -x1 + x3 <= 1,
// x1 <= 3, x2 <= 10, x3 <= 2.
Program small_lp() {
  return {{{1, 1, 1}, {1, 3, 0}, {-1, 0, 1}}, {4, 6, 1}, {-1, -2, 1}, {3, 10, 2}, {}};
}

TEST(PerformIteration, MajorIterationsMatchDenseBasis) {
  const Program s = small_lp();
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  std::vector<REAL> pcol;
  expect_consistent(s, p);

  // x2 (variable 5) enters; row 2 limits it at 6 / 3 = 2.
  pcol.assign(p->rows + 1, 0);
  fsolve(p, 5, pcol.data(), nullptr, 0, 1.0, FALSE);
  LREAL theta = pcol[2];
  compute_theta(p, 2, &theta, FALSE, 0, TRUE);
  EXPECT_DOUBLE_EQ(theta, 2.0);
  EXPECT_EQ(pivot(p, 2, 5, theta, TRUE, pcol), 0);
  EXPECT_EQ(p->basis_list[2], 5);
  EXPECT_TRUE(p->is_basic[5]);
  EXPECT_FALSE(p->is_basic[2]);
  EXPECT_TRUE(p->is_lower[2]);
  EXPECT_EQ(p->basis_list[0], 0);
  EXPECT_EQ(p->current_iter, 1);
  EXPECT_EQ(p->current_bswap, 0);
  EXPECT_DOUBLE_EQ(p->rhs[2], 2.0);
  expect_consistent(s, p);

  // Then x1 (variable 4) replaces the slack of row 1: x1 + x2 = 4 with
  // x1 + 3 x2 = 6 gives x1 = 3, at which point row 1 binds (ratio 3).
  EXPECT_EQ(pivot(p, 1, 4, 3.0, FALSE, pcol), 0);
  EXPECT_EQ(p->basis_list[1], 4);
  expect_consistent(s, p);
  EXPECT_NEAR(p->rhs[1], 3.0, 1e-12);
  EXPECT_NEAR(p->rhs[2], 1.0, 1e-12);
}

TEST(PerformIteration, EnteringFromUpperBoundKeepsFactorsSigned) {
  // x1 - x2 >= 3 written as -x1 + x2 <= -3; x1 starts at its upper bound 5,
  // where the slack of row 1 is 2: lowering x1 by 2 drives it to 0.
  const Program s = {{{-1, 1}, {1, 1}}, {-3, 8}, {1, 1}, {5, 10}, {}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  p->is_lower[3] = FALSE;
  recompute_solution(p, BOUNDS_ZEROBASED);
  ASSERT_DOUBLE_EQ(p->rhs[1], 2.0);

  std::vector<REAL> pcol;
  EXPECT_EQ(pivot(p, 1, 3, 2.0, TRUE, pcol), 0);
  EXPECT_EQ(p->basis_list[1], 3);
  EXPECT_TRUE(p->is_lower[3]);
  EXPECT_DOUBLE_EQ(p->rhs[1], 3.0);  // range 5 minus step 2
  EXPECT_TRUE(p->is_lower[1]);
  expect_consistent(s, p);
}

TEST(PerformIteration, StepBeyondOwnRangeFlipsBound) {
  // x1 has range 1 while the ratio test allows a step of 2.
  const Program s = {{{1, 1}, {2, 1}}, {4, 6}, {-1, -1}, {1, 10}, {}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  std::vector<REAL> pcol;
  const std::vector<int> before(p->basis_list, p->basis_list + p->rows + 1);

  EXPECT_EQ(pivot(p, 2, 3, 2.0, TRUE, pcol), 2);
  EXPECT_EQ(std::vector<int>(p->basis_list, p->basis_list + p->rows + 1), before);
  EXPECT_FALSE(p->is_lower[3]);
  EXPECT_FALSE(p->is_basic[3]);
  EXPECT_EQ(p->current_bswap, 1);
  EXPECT_EQ(p->current_iter, 1);
  expect_consistent(s, p);

  // Without bound flips the same step is a basis change.
  ModelPtr lp2 = build(s);
  EXPECT_EQ(pivot(lp2.get(), 2, 3, 2.0, FALSE, pcol), 0);
  EXPECT_EQ(lp2->basis_list[2], 3);
  EXPECT_EQ(lp2->current_bswap, 0);
}

TEST(PerformIteration, LeavingVariableRestsAtTheBoundItReached) {
  // Row 1 has a range: its slack lies in [0, range]. Entering x1 with
  // coefficient -1 in row 1 raises that slack by the step.
  // The leaving slack ends at start + step; above half its range it rests at
  // its upper bound, unless its range is below epsb (fixed).
  struct Case {
    double range, start, step;
    bool at_upper;
  };
  const Case cases[] = {
      {10, 4, 2, true}, {10, 2, 2, false}, {1e-12, 1e-12, 0, false}, {1e-6, 1e-6, 0, true}};
  for (const Case &c : cases) {
    const Program s = {{{-1}, {1}}, {4, 20}, {-1}, {100}, {c.range}};
    ModelPtr lp = build(s);
    lpmodel *p = lp.get();
    p->rhs[1] = c.start;
    std::vector<REAL> pcol;
    EXPECT_EQ(pivot(p, 1, 3, c.step, FALSE, pcol), 0);
    EXPECT_EQ(p->is_lower[1], c.at_upper ? FALSE : TRUE)
        << "range " << c.range << " start " << c.start;
    EXPECT_DOUBLE_EQ(p->rhs[1], c.step);
  }
}

using UserAbortFn = MYBOOL (*)(lpmodel *, int);
MYBOOL abort_always(lpmodel *lp, int) {
  lp->status = SOLVE_USER_ABORT;
  return TRUE;
}

TEST(PerformIteration, FailuresLeaveTheBasisAlone) {
  const Program s = small_lp();
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  std::vector<REAL> pcol(p->rows + 1);
  const std::vector<int> before(p->basis_list, p->basis_list + p->rows + 1);

  p->status = SOLVE_RUNNING;
  EXPECT_EQ(performiteration(p, p->rows + 1, 4, 1.0, TRUE, TRUE, nullptr, nullptr), 0);
  EXPECT_EQ(p->status, SOLVE_NUMERIC_FAILURE);
  p->status = SOLVE_RUNNING;
  EXPECT_EQ(performiteration(p, 1, p->total + 1, 1.0, TRUE, TRUE, nullptr, nullptr), 0);
  EXPECT_EQ(p->status, SOLVE_NUMERIC_FAILURE);

  p->status = SOLVE_RUNNING;
  p->internal.userabort = reinterpret_cast<lp_entry_fn>(static_cast<UserAbortFn>(&abort_always));
  EXPECT_EQ(pivot(p, 2, 5, 2.0, TRUE, pcol), 0);
  EXPECT_EQ(p->status, SOLVE_USER_ABORT);
  p->internal.userabort = nullptr;

  EXPECT_EQ(std::vector<int>(p->basis_list, p->basis_list + p->rows + 1), before);
  EXPECT_EQ(p->current_iter, 0);
}

TEST(ComputeTheta, RatiosOfEachForm) {
  const Program s = {{{1}}, {4}, {1}, {10}, {}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  const REAL inf = p->infinity;
  struct Case {
    const char *what;
    double x, upper, pivot;
    bool from_upper;
    double harris;
    bool primal;
    double ratio;
  };
  const Case cases[] = {
      {"primal, falls to 0", 4, 10, 2, false, 0, true, 2},
      {"primal, rises to its upper bound", 4, 10, -2, false, 0, true, 3},
      {"primal, rises without limit", 4, inf, -2, false, 0, true, -inf},
      {"primal, Harris margin", 4, 10, 2, false, p->epspivot / p->epsb, true,
       (4 + p->epspivot) / 2},
      {"primal, degenerate", 1e-17, 10, 2, false, 0, true, 0},
      // A basic value already past the bound it moves towards blocks at once:
      // the step is 0, never negative (its magnitude would be taken as the step).
      {"primal, slightly below 0", -3e-6, 10, 2, false, 0, true, 0},
      {"primal, below 0 beyond the Harris margin", -1e-6, 10, 2, false, p->epspivot / p->epsb, true,
       0},
      {"primal, above its upper bound", 10 + 4e-6, 10, -2, false, 0, true, 0},
      {"dual, below 0", -3, 10, -1.5, false, 0, false, 2},
      {"dual, from upper negates the pivot", -3, 10, 1.5, true, 0, false, 2},
      {"dual, above its upper bound", 13, 10, 1.5, false, 0, false, 2},
      {"dual, above an infinite bound", 1e31, inf, -1.5, false, 0, false, -inf},
      {"zero pivot", 4, 10, 0, false, 0, true, -inf},
  };
  for (const Case &c : cases) {
    p->rhs[1] = c.x;
    p->upbo[p->basis_list[1]] = c.upper;
    LREAL theta = c.pivot;
    compute_theta(p, 1, &theta, c.from_upper ? TRUE : FALSE, c.harris, c.primal ? TRUE : FALSE);
    if (std::isinf(c.ratio) || std::fabs(c.ratio) >= inf)
      EXPECT_EQ(theta, c.ratio) << c.what;
    else
      EXPECT_NEAR(theta, c.ratio, 1e-15) << c.what;
    if (c.primal && c.ratio == 0) {
      EXPECT_FALSE(std::signbit((double)theta)) << c.what;
    }
  }
  // A zero pivot with a positive numerator gives +infinity, never NaN.
  p->rhs[1] = 4;
  p->upbo[p->basis_list[1]] = 10;
  LREAL theta = 0;
  compute_theta(p, 1, &theta, FALSE, 0, FALSE);
  EXPECT_EQ(theta, inf);
}

TEST(BasisBookkeeping, SetBasisVarAndSearches) {
  const Program s = small_lp();
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  p->basis_list[0] = 1;
  EXPECT_EQ(set_basisvar(p, 3, 6), 3);
  EXPECT_EQ(p->basis_list[3], 6);
  EXPECT_EQ(p->basis_list[0], 0);
  EXPECT_TRUE(p->is_basic[6]);
  EXPECT_FALSE(p->is_basic[3]);
  EXPECT_EQ(findBasisPos(p, 6, nullptr), 3);
  EXPECT_EQ(findBasisPos(p, 4, nullptr), 0);
  EXPECT_EQ(findNonBasicSlack(p, p->is_basic), 3);

  // Out-of-range arguments are refused without touching the basis.
  const std::vector<int> before(p->basis_list, p->basis_list + p->rows + 1);
  EXPECT_EQ(set_basisvar(p, 0, 4), 0);
  EXPECT_EQ(set_basisvar(p, p->rows + 1, 4), 0);
  EXPECT_EQ(set_basisvar(p, 1, p->total + 1), 0);
  EXPECT_EQ(set_basisvar(p, 1, 0), 0);
  EXPECT_EQ(std::vector<int>(p->basis_list, p->basis_list + p->rows + 1), before);
  EXPECT_FALSE(p->is_basic[4]);

  // The entry table reaches it too (the factorization's repairs use it).
  using Fn = int (*)(lpmodel *, int, int);
  EXPECT_EQ(reinterpret_cast<Fn>(p->api.set_basisvar)(p, 1, 4), 1);
  EXPECT_EQ(p->basis_list[1], 4);
}

TEST(Feasibility, PrimalMeasuresOfBasisPositions) {
  const Program s = {{{1}, {1}, {1}, {1}}, {1, 1, 1, 1}, {1}, {10}, {5, 5, 5, 5}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  const REAL vals[] = {0, 0, -5e-10, -2e-9, 5 + 2e-9};
  for (int i = 1; i <= 4; i++) p->rhs[i] = vals[i];

  EXPECT_TRUE(isBasisVarFeasible(p, 1e-9, 1));
  EXPECT_TRUE(isBasisVarFeasible(p, 1e-9, 2));
  EXPECT_FALSE(isBasisVarFeasible(p, 1e-9, 3));
  EXPECT_FALSE(isBasisVarFeasible(p, 1e-9, 4));
  EXPECT_FALSE(isPrimalFeasible(p, 1e-9, nullptr));
  std::vector<int> list(p->rows + 1, -1);
  EXPECT_FALSE(isPrimalFeasible(p, 1e-9, list.data()));
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 4);
  p->rhs[3] = p->rhs[4] = 0;
  EXPECT_TRUE(isPrimalFeasible(p, 1e-9, list.data()));
  EXPECT_EQ(list[0], 0);
  p->rhs[1] = NAN;
  EXPECT_FALSE(isPrimalFeasible(p, 1e-9, nullptr));

  struct Case {
    double x, violation;
    bool degenerate;
  };
  const Case cases[] = {{5e-11, 0, true}, {-0.5, -0.5, false},  {2, 0, false},
                        {5, 0, true},     {5 + 5e-11, 0, true}, {6, 1, false}};
  for (const Case &c : cases) {
    p->rhs[1] = c.x;
    EXPECT_DOUBLE_EQ(compute_violation(p, 1), c.violation) << c.x;
    EXPECT_EQ(isDegenerateBasis(p, 1), c.degenerate ? TRUE : FALSE) << c.x;
  }

  for (int i = 1; i <= 4; i++) p->rhs[i] = 1;
  p->rhs[2] = -2;
  p->rhs[3] = 8;
  EXPECT_DOUBLE_EQ(compute_feasibilitygap(p, TRUE, FALSE), 3);
  EXPECT_DOUBLE_EQ(compute_feasibilitygap(p, TRUE, TRUE), 5);
}

TEST(Feasibility, DegeneracyOfAStep) {
  const Program s = {{{1}, {1}, {1}}, {1, 1, 1}, {1}, {10}, {5, 5, 5}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  p->rhs[1] = 0;  // at its lower bound
  p->rhs[2] = 5;  // at its upper bound
  p->rhs[3] = 2;
  // Acceptable when the degenerate positions do not move outwards in sum:
  // the one at 0 adds its entry, the one at its upper bound subtracts it.
  struct Case {
    double a1, a2, a3;
    bool ok;
  };
  const Case cases[] = {
      {-1, 0, 7, true}, {0, 1, 7, true}, {1, 0, 0, false}, {1, 2, 0, true}, {0, -1, 0, false}};
  for (const Case &c : cases) {
    REAL pcol[] = {0, c.a1, c.a2, c.a3};
    int count = -1;
    EXPECT_EQ(check_degeneracy(p, pcol, &count), c.ok ? TRUE : FALSE) << c.a1 << " " << c.a2;
    EXPECT_EQ(count, 2);
  }
}

TEST(Feasibility, FixedVariablesAndBasicFixedSearch) {
  const Program s = {{{1, 1}, {1, 0}, {0, 1}}, {4, 1, 1}, {1, 1}, {10, 10}, {}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  set_constr_type(p, 2, ROWTYPE_EQ);
  p->upbo[2] = 0;
  // Column 2 (variable 5) has bounds [3, 3.00000000001] as stored bounds
  // and a range of 1e-11 once zero-based.
  p->lowbo[5] = 3;
  p->upbo[5] = 3 + 1e-11;
  p->upbo_zerobased = FALSE;
  EXPECT_TRUE(is_fixedvar(p, 5));
  EXPECT_TRUE(is_fixedvar(p, 2));
  EXPECT_FALSE(is_fixedvar(p, 1));
  p->upbo[5] = 5;  // a range of 5 while zero-based, bounds [3, 5] otherwise
  p->upbo_zerobased = TRUE;
  EXPECT_FALSE(is_fixedvar(p, 5));
  p->upbo_zerobased = FALSE;
  EXPECT_FALSE(is_fixedvar(p, 5));
  p->upbo[5] = 3;
  EXPECT_TRUE(is_fixedvar(p, 5));

  // Basis: position 1 column 2 (fixed), 2 the equality slack, 3 slack 3.
  p->basis_list[1] = 5;
  EXPECT_EQ(findBasicFixedvar(p, 0, FALSE), 1);
  EXPECT_EQ(findBasicFixedvar(p, 0, TRUE), 2);
  EXPECT_EQ(findBasicFixedvar(p, 2, FALSE), 0);
  EXPECT_EQ(findBasicFixedvar(p, -(p->rows + 1), FALSE), 2);
  EXPECT_EQ(findBasicFixedvar(p, -2, FALSE), 1);
}

TEST(Feasibility, DualFeasibilityWithBoundFlips) {
  // min -x1 - 2 x2 + x3: at the slack basis x1 (range 3) and x2 (no upper
  // bound) improve when they rise; x3 does not.
  const Program s = {{{1, 1, 1}, {1, 3, 1}}, {4, 6}, {-1, -2, 1}, {3, 1e30, 2}, {}};
  struct Case {
    const char *what;
    int level;
    double negrange;
    bool flips;
    int flipped;
    std::vector<int> recorded;
  };
  const Case cases[] = {
      {"inside the search boxed variables flip", 2, -1, true, 1, {4}},
      {"near the root narrow boxes flip", 0, -1e6, true, 1, {4}},
      {"near the root wide boxes are recorded", 0, -1, true, 0, {3, 4}},
      {"without a flip counter all are recorded", 2, -1e6, false, 0, {3, 4}},
  };
  for (const Case &c : cases) {
    ModelPtr lp = build(s);
    lpmodel *p = lp.get();
    p->bb_level = c.level;
    set_negrange(p, c.negrange);
    int flips = -1;
    std::vector<int> list(p->total + 1, -1);
    REAL gap = 1;
    EXPECT_FALSE(isDualFeasible(p, p->epsd, c.flips ? &flips : nullptr, list.data(), &gap))
        << c.what;
    EXPECT_EQ(std::vector<int>(list.begin() + 1, list.begin() + 1 + list[0]), c.recorded) << c.what;
    if (c.flips) {
      EXPECT_EQ(flips, c.flipped) << c.what;
    }
    EXPECT_EQ(p->is_lower[3], c.flipped == 1 ? FALSE : TRUE) << c.what;
    EXPECT_EQ(is_action(p->pending_actions, PENDING_RECOMPUTE), c.flipped > 0 ? TRUE : FALSE);
    EXPECT_DOUBLE_EQ(gap, -2) << c.what;
  }

  // Flipping what can be flipped makes a basis dual feasible.
  const Program boxed = {{{1, 1}}, {4}, {-1, -2}, {3, 5}, {}};
  ModelPtr lp = build(boxed);
  lp->bb_level = 2;
  int flips = 0;
  REAL gap = 1;
  EXPECT_TRUE(isDualFeasible(lp.get(), lp->epsd, &flips, nullptr, &gap));
  EXPECT_EQ(flips, 2);
  EXPECT_EQ(gap, 0);

  // The measure alone: the most negative signed reduced cost, or the sum.
  ModelPtr lp2 = build(s);
  EXPECT_DOUBLE_EQ(compute_dualslacks(lp2.get(), 0, nullptr, nullptr, FALSE), -2);
  EXPECT_DOUBLE_EQ(compute_dualslacks(lp2.get(), 0, nullptr, nullptr, TRUE), 3);
  EXPECT_DOUBLE_EQ(compute_feasibilitygap(lp2.get(), FALSE, TRUE), 3);
  lp2->is_lower[4] = FALSE;  // x2 at "upper" with a negative cost is fine
  EXPECT_DOUBLE_EQ(compute_dualslacks(lp2.get(), 0, nullptr, nullptr, FALSE), -1);
  set_action(&lp2->pending_actions, PENDING_REINVERT);
  EXPECT_EQ(compute_dualslacks(lp2.get(), 0, nullptr, nullptr, FALSE), 0);
}

TEST(Feasibility, EmptyColumnsGoToTheImprovingBound) {
  // Column 2 has no constraint entries; its cost decides its bound.
  struct Case {
    double cost, upper;
    bool flipped, unbounded;
  };
  const Case cases[] = {{-1, 7, true, false}, {-1, 1e30, false, true}, {1, 1e30, false, false}};
  for (const Case &c : cases) {
    const Program s = {{{1, 0}}, {4}, {0, c.cost}, {10, c.upper}, {}};
    ModelPtr lp = build(s);
    lpmodel *p = lp.get();
    p->bb_level = 2;
    p->status = SOLVE_RUNNING;
    int flips = -1;
    const MYBOOL feasible = isDualFeasible(p, p->epsd, &flips, nullptr, nullptr);
    EXPECT_EQ(p->is_lower[3], c.flipped ? FALSE : TRUE) << c.cost << " " << c.upper;
    EXPECT_EQ(flips, c.flipped ? 1 : 0);
    EXPECT_EQ(p->status, c.unbounded ? SOLVE_UNBOUNDED : SOLVE_RUNNING);
    EXPECT_EQ(feasible, c.unbounded ? FALSE : TRUE);
  }
}

TEST(SavedBases, PushRestorePopRoundTrip) {
  const Program s = small_lp();
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  const auto snapshot = [p]() {
    std::vector<int> v(p->basis_list, p->basis_list + p->rows + 1);
    for (int i = 0; i <= p->total; i++) v.push_back(p->is_basic[i] * 2 + p->is_lower[i]);
    return v;
  };
  EXPECT_FALSE(restore_basis(p));
  EXPECT_FALSE(compare_basis(p));
  EXPECT_FALSE(pop_basis(p, TRUE));

  const auto level0 = snapshot();
  basisrec *b0 = push_basis(p, nullptr, nullptr, nullptr);
  ASSERT_NE(b0, nullptr);
  EXPECT_EQ(b0->level, 0);
  EXPECT_TRUE(compare_basis(p));

  set_basisvar(p, 2, 5);
  p->is_lower[4] = FALSE;
  EXPECT_EQ(b0->pivots, 1);
  EXPECT_FALSE(compare_basis(p));
  const auto level1 = snapshot();
  basisrec *b1 = push_basis(p, nullptr, nullptr, nullptr);
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->level, 1);
  EXPECT_EQ(b1->previous, b0);

  set_basisvar(p, 1, 6);
  p->is_lower[5] = FALSE;
  p->pending_actions = 0;
  EXPECT_TRUE(restore_basis(p));
  EXPECT_EQ(snapshot(), level1);
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REBASE));
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REINVERT));
  EXPECT_TRUE(compare_basis(p));

  EXPECT_TRUE(pop_basis(p, TRUE));
  EXPECT_EQ(p->bb_basis, b0);
  EXPECT_EQ(snapshot(), level0);

  // A level given explicitly; the at-lower flags round-trip through bits.
  std::vector<int> list(p->basis_list, p->basis_list + p->rows + 1);
  std::vector<MYBOOL> lower(p->total + 1, TRUE);
  for (int i = 0; i <= p->total; i += 3) lower[i] = FALSE;
  list[3] = 6;
  ASSERT_NE(push_basis(p, list.data(), nullptr, lower.data()), nullptr);
  EXPECT_TRUE(restore_basis(p));
  EXPECT_EQ(std::vector<int>(p->basis_list, p->basis_list + p->rows + 1), list);
  for (int i = 0; i <= p->total; i++) EXPECT_EQ(p->is_lower[i], lower[i]) << i;
  EXPECT_TRUE(p->is_basic[6]);
  EXPECT_FALSE(p->is_basic[3]);

  EXPECT_EQ(unload_basis(p, FALSE), 2);
  EXPECT_EQ(p->bb_basis, nullptr);
}

TEST(SavedBases, SingleLevelPopDoesNotRestoreAndWrongSizeIsRefused) {
  const Program s = small_lp();
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  ASSERT_NE(push_basis(p, nullptr, nullptr, nullptr), nullptr);
  set_basisvar(p, 1, 4);
  EXPECT_TRUE(pop_basis(p, TRUE));
  EXPECT_EQ(p->bb_basis, nullptr);
  EXPECT_EQ(p->basis_list[1], 4);

  ASSERT_NE(push_basis(p, nullptr, nullptr, nullptr), nullptr);
  const double row[] = {0, 1, 1, 1};
  add_constraint(p, row, ROWTYPE_LE, 9);
  EXPECT_FALSE(restore_basis(p));
  EXPECT_FALSE(compare_basis(p));
  // Left on the stack: delete_lp releases it.
}

TEST(BoundSets, ImposeValidatePerturbCheck) {
  const Program s = {{{1, 1}, {1, 0}, {0, 1}}, {4, 1, 1}, {1, 1}, {10, 10}, {}};
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  const int n = p->total + 1;

  std::vector<REAL> up(p->orig_upbo, p->orig_upbo + n), lo(p->orig_lowbo, p->orig_lowbo + n);
  up[4] = 6;
  lo[5] = 2;
  p->pending_actions = 0;
  p->upbo_zerobased = TRUE;
  EXPECT_TRUE(impose_bounds(p, up.data(), lo.data()));
  EXPECT_EQ(p->upbo[4], 6);
  EXPECT_EQ(p->lowbo[5], 2);
  EXPECT_FALSE(p->upbo_zerobased);
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE));
  p->pending_actions = 0;
  EXPECT_FALSE(impose_bounds(p, nullptr, nullptr));
  EXPECT_EQ(p->pending_actions, PENDING_RECOMPUTE);

  EXPECT_TRUE(validate_bounds(p, up.data(), lo.data()));
  struct Case {
    int index;
    double upper, lower;
  };
  const Case bad[] = {{4, 11, 0}, {4, 1, 2}, {5, 10, -1}, {4, NAN, 0}};
  for (const Case &c : bad) {
    std::vector<REAL> u(up), l(lo);
    u[c.index] = c.upper;
    l[c.index] = c.lower;
    EXPECT_FALSE(validate_bounds(p, u.data(), l.data())) << c.index << " " << c.upper;
  }
  EXPECT_FALSE(validate_bounds(p, nullptr, lo.data()));

  // Rows: slack 1 is [0, infinity) and skipped, slack 2 has a range, slack 3
  // is fixed. Columns: column 1 [0, 10], column 2 fixed at 2.
  std::vector<REAL> pu(n), pl(n, 0);
  pu[1] = p->infinity;
  pu[2] = 5;
  pu[3] = 0;
  pu[4] = 10;
  pu[5] = 2;
  pl[5] = 2;
  std::vector<REAL> pu0(pu), pl0(pl);
  EXPECT_EQ(perturb_bounds(p, pu.data(), pl.data(), TRUE, TRUE, FALSE), 3);
  EXPECT_EQ(pu[1], pu0[1]);
  EXPECT_GT(pu[2], 5);
  EXPECT_LE(pu[2], 5 + 101 * p->epsperturb);
  EXPECT_EQ(pu[3], 0);
  EXPECT_LT(pl[4], 0);
  EXPECT_GT(pu[4], 10);
  EXPECT_EQ(pu[5], 2);
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REBASE));
  pu = pu0;
  pl = pl0;
  EXPECT_EQ(perturb_bounds(p, pu.data(), pl.data(), FALSE, TRUE, TRUE), 4);
  EXPECT_EQ(pu[2], 5);
  EXPECT_LT(pl[5], 2);

  EXPECT_TRUE(check_if_less(p, 3, 3 + 1e-9, 1));
  EXPECT_TRUE(check_if_less(p, 3 + 0.5 * p->epsint, 3, 1));
  EXPECT_FALSE(check_if_less(p, 3 + 2 * p->epsint, 3, 1));
}

TEST(RefactorizationStatistics, RecentAndFrequency) {
  const Program s = small_lp();
  ModelPtr lp = build(s);
  lpmodel *p = lp.get();
  INVrec *inv = static_cast<INVrec *>(p->invB);
  struct Case {
    int updates;
    MYBOOL recent;
  };
  const Case cases[] = {{0, AUTOMATIC}, {1, TRUE}, {19, TRUE}, {20, FALSE}};
  for (const Case &c : cases) {
    inv->pivots_since_refact = c.updates;
    EXPECT_EQ(refactRecent(p), c.recent) << c.updates;
  }

  p->total_iter = 90;
  p->current_iter = 30;
  p->total_bswap = 15;
  p->current_bswap = 5;
  inv->refact_count = 4;
  EXPECT_DOUBLE_EQ(get_refactfrequency(p, TRUE), 25);
  EXPECT_DOUBLE_EQ(get_refactfrequency(p, FALSE), p->bfp->bfp_pivotmax(p) + 100);
  p->total_nodes = 1;
  EXPECT_DOUBLE_EQ(get_refactfrequency(p, FALSE), p->bfp->bfp_pivotmax(p));
}

}  // namespace
