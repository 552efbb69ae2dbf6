// driver_test.cpp - the solve driver: column transformations and their undoing, semicontinuous
// bounds, pricing set-up, and small LPs and MIPs solved end to end.
#include <gtest/gtest.h>

// Models are written as aggregates that leave trailing members at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "quoril.h"
#include "simplex/lp_driver.h"
#include "simplex/lp_simplex.h"

namespace {

constexpr REAL INF = 1e30;

struct Row {
  std::vector<REAL> coef;  // dense, columns 1..n
  int type;
  REAL rhs;
};

struct Model {
  std::vector<REAL> obj;
  std::vector<Row> rows;
  std::vector<std::pair<REAL, REAL>> bounds;  // per column; empty: [0, inf)
  bool maximise = false;
  std::vector<int> ints;  // integer columns (1-based)
  int simplex = 0;         // simplex type; 0: the default
};

lpmodel *build(const Model &m) {
  const int n = (int)m.obj.size();
  lpmodel *lp = make_lp(0, n);
  set_verbose(lp, 0);
  std::vector<REAL> row(n + 1, 0.0);
  for (int j = 0; j < n; j++) row[j + 1] = m.obj[j];
  set_obj_fn(lp, row.data());
  for (const Row &r : m.rows) {
    std::vector<REAL> dense(n + 1, 0.0);
    for (int j = 0; j < n; j++) dense[j + 1] = r.coef[j];
    add_constraint(lp, dense.data(), r.type, r.rhs);
  }
  for (size_t j = 0; j < m.bounds.size(); j++)
    set_bounds(lp, (int)j + 1, m.bounds[j].first, m.bounds[j].second);
  for (int j : m.ints) set_int(lp, j, TRUE);
  if (m.maximise) set_maxim(lp);
  if (m.simplex != 0) set_simplextype(lp, m.simplex);
  return lp;
}

std::vector<REAL> variables(lpmodel *lp) {
  std::vector<REAL> x(get_Ncolumns(lp));
  get_variables(lp, x.data());
  return x;
}

struct SolveCase {
  const char *name;
  Model model;
  int status;
  REAL objective;
  std::vector<REAL> x;  // empty: not checked
};

// Each model needs a different part of the driver: sign-reversed columns
// (upper bound only), split free columns, maximisation, equalities, and the
// failure statuses.
TEST(DriverSolve, SmallModelsEndToEnd) {
  const std::vector<SolveCase> cases = {
      {"plain max",
       {{3, 2}, {{{1, 1}, LE, 4}, {{1, 3}, LE, 6}}, {}, true},
       SOLVE_OPTIMAL,
       12,
       {4, 0}},
      {"free column split",  // min x1 + 2 x2, x1 + x2 >= -1, x1 <= 3; x2 free
       {{1, 2}, {{{1, 1}, GE, -1}, {{1, 0}, LE, 3}}, {{0, INF}, {-INF, INF}}},
       SOLVE_OPTIMAL,
       -5,
       {3, -4}},
      {"upper bound only reversed",  // max x, x in (-inf, 5], x + y <= 8
       {{1, 0}, {{{1, 1}, LE, 8}}, {{-INF, 5}, {0, INF}}, true},
       SOLVE_OPTIMAL,
       5,
       {5, 0}},
      {"reversed column at its finite end",  // min -x... x <= -2, minimise -x
       {{-1}, {{{1}, GE, -10}}, {{-INF, -2}}},
       SOLVE_OPTIMAL,
       2,
       {-2}},
      {"equality with free columns",
       {{1, 2}, {{{1, 1}, EQ, 3}, {{1, -1}, LE, 1}}, {{-INF, INF}, {-INF, INF}}},
       SOLVE_OPTIMAL,
       4,
       {2, 1}},
      {"infeasible", {{1, 1}, {{{1, 1}, LE, -1}}}, SOLVE_INFEASIBLE, 0, {}},
      {"unbounded", {{-1, 0}, {{{0, 1}, LE, 1}}}, SOLVE_UNBOUNDED, 0, {}},
      {"small MIP",  // max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6, integer
       {{5, 4}, {{{6, 4}, LE, 24}, {{1, 2}, LE, 6}}, {}, true, {1, 2}},
       SOLVE_OPTIMAL,
       20,
       {4, 0}},
      {"MIP with a free integer column",  // min x + 2y, x + y >= -1.5, x <= 3, y integer
       {{1, 2}, {{{1, 1}, GE, -1.5}, {{1, 0}, LE, 3}}, {{0, INF}, {-INF, INF}}, false, {2}},
       SOLVE_OPTIMAL,
       -5.5,
       {2.5, -4}},
  };
  for (const SolveCase &c : cases) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build(c.model);
    const int ncols = get_Ncolumns(lp);
    ASSERT_EQ(solve(lp), c.status);
    EXPECT_EQ(get_status(lp), c.status);
    EXPECT_EQ(get_Ncolumns(lp), ncols);
    if (c.status == SOLVE_OPTIMAL) {
      EXPECT_NEAR(get_objective(lp), c.objective, 1e-9);
      const std::vector<REAL> x = variables(lp);
      for (size_t j = 0; j < c.x.size(); j++) EXPECT_NEAR(x[j], c.x[j], 1e-9) << "column " << j + 1;
    }
    // Bounds read back as they were set.
    for (size_t j = 0; j < c.model.bounds.size(); j++) {
      EXPECT_EQ(get_lowbo(lp, (int)j + 1),
                c.model.bounds[j].first < -1e29 ? -INF : c.model.bounds[j].first);
      EXPECT_EQ(get_upbo(lp, (int)j + 1), c.model.bounds[j].second);
    }
    EXPECT_FALSE(lp->solve_prepared);
    EXPECT_EQ(lp->var_is_free, nullptr);
    delete_lp(lp);
  }
}

// A free row (type FR, or a right-hand side at infinity) keeps its slack
// basic an "infinite" distance from its bound; the ratio test must not take
// that distance as a finite step, or an unbounded ray ends at a point of
// size 1e29 reported as optimal.
TEST(DriverSolve, FreeRowsDoNotBlockAnUnboundedRay) {
  for (int variant = 0; variant < 3; variant++) {
    SCOPED_TRACE(variant);
    lpmodel *lp = build({{0, 0, 1.5, -1},
                         {{{-0.5, 0, -2, -1}, EQ, -3}, {{3, 0, 0, 0}, LE, 3.5}},
                         {{0, INF}, {0.25, 1.75}, {-INF, INF}, {0, INF}}});
    if (variant > 0) {
      std::vector<REAL> row = {0, 0, -3, -4, 0.5};
      add_constraint(lp, row.data(), EQ, 4);
      set_constr_type(lp, 3, variant == 1 ? FR : LE);
      if (variant == 2) set_rh(lp, 3, INF);
    }
    EXPECT_EQ(solve(lp), SOLVE_UNBOUNDED);
    delete_lp(lp);
  }
}

// A re-solve keeps the basis, in which the slack of a row may rest at the
// bound the row's right-hand side gives. Once that right-hand side is
// infinite (or a given basis leaves a free row's slack non-basic), the basic
// values stand at infinity: the run started from there reported the
// unbounded model optimal with an objective of 1e30.
TEST(DriverSolve, SlackAtAnInfiniteRowBoundIsNotKeptNonBasic) {
  for (int variant = 0; variant < 3; variant++) {
    SCOPED_TRACE(variant);
    const bool ge = variant == 1;
    lpmodel *lp = build({{1, 1}, {{{ge ? -1.0 : 1.0, ge ? -1.0 : 1.0}, ge ? GE : LE, ge ? -5.0 : 5.0}},
                         {{0, INF}, {0, 1}}, true});
    if (variant < 2) {
      ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
      ASSERT_FALSE(lp->is_basic[1]);
      set_rh(lp, 1, ge ? -INF : INF);
    } else {
      set_constr_type(lp, 1, FR);
      const int basis[] = {0, 2, -1, -3};
      ASSERT_TRUE(set_basis(lp, basis, TRUE));
    }
    EXPECT_EQ(solve(lp), SOLVE_UNBOUNDED);
    delete_lp(lp);
  }
}

// A column whose bounds differ by an ulp is fixed to the iteration, which
// never flips it between them. Warm started after a new row, the dual simplex
// left it at its lower bound with a favourable reduced cost; the primal then
// priced it in and placed it far beyond its range, and the two alternated
// until the run gave up as a numeric failure.
TEST(DriverSolve, ColumnWithATinyRangeIsNotPricedIn) {
  for (const bool integer : {false, true}) {
    SCOPED_TRACE(integer);
    const REAL near = std::nextafter(-1.0, 0.0);
    lpmodel *lp = build({{0, 1}, {}, {{near, near}, {1.75, 6.75}}, true});
    if (integer) set_int(lp, 2, TRUE);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    std::vector<REAL> row = {0, -4, 7};
    add_constraint(lp, row.data(), LE, 39);
    set_lowbo(lp, 1, -1);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), 5, 1e-9);
    delete_lp(lp);
  }
}

// Integer models solved by the primal simplex from phase 1 under the default
// scaling: phase 1 ends with artificials basic in an equality, and the column
// that replaces one may rest at its upper bound (in the first model x4 = 1 is
// the only solution). It must enter the basis flagged at its lower bound, or
// the factorization takes its column negated and the run declares the model
// infeasible.
TEST(DriverSolve, PrimalPhase1ReplacesArtificialsInMips) {
  const std::vector<SolveCase> cases = {
      {"replacement at its upper bound",
       {{4, 8, -1, 0},
        {{{-3, -3, -4, 6}, EQ, 6}, {{-1, 3, 3, 0}, LE, 0}},
        {{0, 4}, {0, 1}, {0, 2}, {0, 1}},
        true,
        {1, 2, 3, 4},
        SIMPLEX_PRIMAL_PRIMAL},
       SOLVE_OPTIMAL,
       0,
       {0, 0, 0, 1}},
      {"free integer column limited by rows",
       {{-4, 6, -1, 7},
        {{{3, 6, -3, -4}, EQ, 15}, {{-1, 1, 5, 5}, LE, 7.5}, {{1, 0, 0, 0}, LE, 3},
         {{1, 0, 0, 0}, GE, -3}},
        {{-INF, INF}, {0, 1}, {0, 2}, {0, 4}},
        true,
        {1, 2, 3, 4},
        SIMPLEX_PRIMAL_DUAL},
       SOLVE_OPTIMAL,
       -6,
       {}},
  };
  for (const SolveCase &c : cases) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build(c.model);
    ASSERT_EQ(solve(lp), c.status);
    EXPECT_NEAR(get_objective(lp), c.objective, 1e-9);
    const std::vector<REAL> x = variables(lp);
    for (size_t j = 0; j < c.x.size(); j++) EXPECT_NEAR(x[j], c.x[j], 1e-9) << "column " << j + 1;
    delete_lp(lp);
  }
}

TEST(DriverSolve, NoColumnsIsNotRun) {
  lpmodel *lp = make_lp(2, 0);
  set_verbose(lp, 0);
  EXPECT_EQ(solve(lp), SOLVE_NOT_RUN);
  EXPECT_EQ(get_status(lp), SOLVE_NOT_RUN);
  delete_lp(lp);
}

TEST(DriverSolve, ObjectiveBoundLastsOneSolve) {
  lpmodel *lp = build({{1, 1}, {{{1, 1}, GE, 2}}});
  set_obj_bound(lp, 100);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_EQ(get_obj_bound(lp), INF);
  delete_lp(lp);
}

// A solve again after the first gives the same answer and leaves the model as
// the caller built it (the second solve prepares the model afresh).
TEST(DriverSolve, RepeatedSolveOfTransformedModel) {
  lpmodel *lp = build({{1, 2}, {{{1, 1}, GE, -1}, {{1, 0}, LE, 3}}, {{0, INF}, {-INF, INF}}});
  for (int pass = 0; pass < 2; pass++) {
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), -5, 1e-9);
    EXPECT_EQ(get_Ncolumns(lp), 2);
    EXPECT_EQ(get_lowbo(lp, 2), -INF);
  }
  delete_lp(lp);
}

// A small update limit refactorizes every one to four iterations; that is the
// caller's choice and must not pass for numeric trouble, at the root (Netlib
// models) nor below it (a MIP that needs several nodes).
TEST(DriverSolve, SmallPivotLimitSolves) {
  struct NetlibCase {
    const char *name;
    REAL objective;
  };
  const NetlibCase models[] = {{"afiro", -4.6475314286e+02}, {"adlittle", 2.2549496316e+05}};
  for (int maxpivot : {1, 2, 4}) {
    for (const NetlibCase &c : models) {
      SCOPED_TRACE(std::string(c.name) + " maxpivot " + std::to_string(maxpivot));
      const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/" + c.name + ".mps.gz";
      lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
      ASSERT_NE(lp, nullptr);
      set_maxpivot(lp, maxpivot);
      ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
      EXPECT_NEAR(get_objective(lp), c.objective, 1e-6 * (1 + std::fabs(c.objective)));
      delete_lp(lp);
    }
    SCOPED_TRACE("MIP maxpivot " + std::to_string(maxpivot));
    // max 5a + 4b + 3c, 2a + 3b + c <= 5, 4a + b + 2c <= 11, 3a + 4b + 2c <= 8,
    // integers: optimum 13 at (2, 0, 1); the relaxation is fractional.
    lpmodel *lp = build({{5, 4, 3},
                         {{{2, 3, 1}, LE, 5}, {{4, 1, 2}, LE, 11}, {{3, 4, 2}, LE, 8}},
                         {},
                         true,
                         {1, 2, 3}});
    set_maxpivot(lp, maxpivot);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), 13, 1e-9);
    delete_lp(lp);
  }
}

// Option combinations that once gave wrong answers on small Netlib models or
// left the solve without dual values: the degeneracy column check took the
// columns it set aside for unbounded ones; partial pricing priced a block it
// stepped to on stale reduced costs after a bound flip; a phase-1 restart
// from the slack basis left a rebase pending; randomized pricing wandered on
// a degenerate vertex of phase 1 without end (brandy, under a time limit).
TEST(DriverSolve, OptionCombinationsOnNetlibModels) {
  struct OptionCase {
    const char *name;
    REAL objective;
    std::function<void(lpmodel *)> setup;
  };
  const OptionCase cases[] = {
      {"afiro", -4.6475314286e+02, [](lpmodel *lp) { set_anti_degen(lp, ANTIDEGEN_COLUMNCHECK); }},
      {"lotfi", -2.5264706062e+01,
       [](lpmodel *lp) {
         set_simplextype(lp, SIMPLEX_PRIMAL_PRIMAL);
         set_anti_degen(lp, ANTIDEGEN_COLUMNCHECK);
       }},
      {"kb2", -1.7499001299e+03,
       [](lpmodel *lp) {
         set_pivoting(lp, PRICER_DANTZIG | PRICE_PARTIAL | PRICE_AUTOPARTIAL);
         set_scaling(lp, SCALE_NONE);
       }},
      {"boeing2", -3.1501872802e+02,
       [](lpmodel *lp) {
         set_pivoting(lp, PRICER_FIRSTINDEX | PRICE_PARTIAL | PRICE_AUTOPARTIAL);
       }},
      {"sctap1", 1.4122500000e+03,
       [](lpmodel *lp) {
         set_simplextype(lp, SIMPLEX_PRIMAL_DUAL);
         set_basiscrash(lp, CRASH_MOSTFEASIBLE);
       }},
      {"brandy", 1.5185098965e+03,
       [](lpmodel *lp) {
         set_pivoting(lp, PRICER_FIRSTINDEX);
         set_simplextype(lp, SIMPLEX_PRIMAL_PRIMAL);
         set_scaling(lp, SCALE_EQUILIBRATE);
         set_timeout(lp, 60);
       }},
  };
  for (const OptionCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/" + c.name + ".mps.gz";
    lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
    ASSERT_NE(lp, nullptr);
    c.setup(lp);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), c.objective, 1e-6 * (1 + std::fabs(c.objective)));
    std::vector<REAL> duals(get_Nrows(lp) + get_Ncolumns(lp) + 1);
    EXPECT_TRUE(get_dual_solution(lp, duals.data()));
    delete_lp(lp);
  }
}

// A primal phase 1 whose pivots have lost their accuracy (a pivot tolerance
// of 0.5) finds an improving column that no row blocks. The phase-1 problem
// is bounded, so that is a numerical failure, never an unbounded model.
TEST(DriverSolve, RayInPhaseOneIsNoUnboundedVerdict) {
  const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/sctap1.mps.gz";
  lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
  ASSERT_NE(lp, nullptr);
  set_simplextype(lp, SIMPLEX_PRIMAL_DUAL);
  set_scaling(lp, SCALE_QUADRATIC | SCALE_POWER2 | SCALE_DYNUPDATE | SCALE_ROWSONLY);
  set_basiscrash(lp, CRASH_LEASTDEGENERATE);
  set_epspivot(lp, 0.5);
  set_timeout(lp, 60);
  const int status = solve(lp);
  EXPECT_NE(status, SOLVE_UNBOUNDED);
  if (status == SOLVE_OPTIMAL) {
    EXPECT_NEAR(get_objective(lp), 1412.25, 1e-6 * 1413.25);
  }
  delete_lp(lp);
}

// Starting bases that leave the solve work to repair: in the first, row 4
// finds no position for its artificial (the basis is marked invalid for it)
// and phase 1 still ends with every artificial pivoted out; in the second, a
// singular refactorization moves an artificial out of the basis before phase
// 1 ends; in the third, column 3 has no constraint entries (no loop prices
// it) and leaves the basis at the bound that its cost does not favour; in
// the fourth, the crash takes column 2, which the caller's basis rests at its
// upper bound, into the basis. In every case the answer is the optimum, the
// results stay readable and the model keeps its columns.
TEST(DriverSolve, StartingBasesThatNeedRepair) {
  struct BasisCase {
    const char *name;
    Model model;
    std::vector<int> basis;  // set_basis vector with the non-basic part
    REAL objective;
    std::vector<REAL> x;
    int crash = CRASH_NONE;
  };
  const BasisCase cases[] = {
      {"row without artificial",
       {{2, 1, 2, 1},
        {{{1, -2, -3, 0}, LE, -1},
         {{0, 2, 3, 2}, GE, 0},
         {{1, -2, 1, 2}, EQ, -2},
         {{0, -2, 2, 0}, GE, 5}},
        {{0, 6}, {0, 5}, {0, 8}, {0, 5}},
        false,
        {},
        SIMPLEX_PRIMAL_PRIMAL},
       {0, 7, 8, 2, 5, -1, -4, -6, -3},
       18.5,
       {0, 4.5, 7, 0}},
      {"artificial moved out of the basis",
       {{3, 1, -2, 2, 1},
        {{{0, 0, -2, 1, -2}, GE, 0}, {{-3, 1, -3, 0, 0}, LE, 0}, {{0, -3, 0, -3, 0}, LE, 0}},
        {{0, 6}, {0, 5}, {0, 6}, {0, 9}, {0, 5}},
        false,
        {},
        SIMPLEX_PRIMAL_PRIMAL},
       {0, 6, 4, 5, -7, -8, -1, -2, -3},
       0,
       {0, 0, 0, 0, 0}},
      {"empty column moved out of the basis",
       {{2, 1, -3, 2},
        {{{1, 0, 0, -2}, LE, -1},
         {{0, -3, 0, 0}, LE, -1},
         {{0, 0, 0, -3}, EQ, -2},
         {{0, 1, 0, 0}, GE, 1}},
        {{0, 7}, {0, 7}, {0, 7}, {0, 6}},
        false,
        {},
        SIMPLEX_PRIMAL_PRIMAL},
       {0, 7, 3, 8, 2, -4, -5, -1, -6},
       -56.0 / 3,
       {0, 1, 7, 2.0 / 3}},
      {"crash from a basis with a column at its upper bound",
       {{1, -1}, {{{2, 0}, GE, -5}, {{0, -3}, EQ, -3}, {{-1, 0}, EQ, -3}}, {{0, 6}, {0, 6}}},
       {0, 4, 3, 1, -2, 5},
       2,
       {3, 1},
       CRASH_MOSTFEASIBLE},
  };
  for (const BasisCase &c : cases) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build(c.model);
    std::vector<int> basis = c.basis;
    ASSERT_TRUE(set_basis(lp, basis.data(), TRUE));
    set_basiscrash(lp, c.crash);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_EQ(get_Ncolumns(lp), (int)c.x.size());
    EXPECT_TRUE(get_ptr_dual_solution(lp, nullptr));
    EXPECT_NEAR(get_objective(lp), c.objective, 1e-9);
    const std::vector<REAL> x = variables(lp);
    for (size_t j = 0; j < c.x.size(); j++) EXPECT_NEAR(x[j], c.x[j], 1e-9) << "column " << j + 1;
    delete_lp(lp);
  }
}

// ---------------------------------------------------------------------------
// preprocess / postprocess directly.
// ---------------------------------------------------------------------------

struct PrepCase {
  const char *name;
  REAL negrange;
  REAL lower, upper;
  int expect;  // 0 plain, 1 reversed, 2 split
};

TEST(DriverPreprocess, TransformationChoiceAndRoundTrip) {
  const std::vector<PrepCase> cases = {
      {"default [0, inf) with threshold 0 stays plain", 0, 0, INF, 0},
      {"negative lower bound with threshold 0 splits", 0, -3, 5, 2},
      {"negative upper bound with threshold 0 reverses", 0, -3, -1, 1},
      {"small negative lower bound under the default threshold", -1e6, -3, 5, 0},
      {"very negative lower bound, small upper: reversed", -1e6, -1e7, 5, 1},
      {"very negative lower bound, large upper: split", -1e6, -1e7, 1e7, 2},
      {"missing lower bound, finite upper: reversed", -1e6, -INF, 4, 1},
      {"free column: split", -1e6, -INF, INF, 2},
      {"positive bounds stay plain", 0, 1, 2, 0},
  };
  for (const PrepCase &c : cases) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build({{2, 1}, {{{1, 1}, LE, 10}, {{3, -1}, GE, -4}}});
    set_negrange(lp, c.negrange);
    set_bounds(lp, 1, c.lower, c.upper);
    ASSERT_TRUE(preprocess(lp));
    EXPECT_TRUE(lp->solve_prepared);
    const int r = lp->rows;
    switch (c.expect) {
      case 0:
        EXPECT_EQ(lp->columns, 2);
        EXPECT_TRUE(lp->var_is_free == nullptr || lp->var_is_free[1] == 0);
        break;
      case 1:
        EXPECT_EQ(lp->columns, 2);
        ASSERT_NE(lp->var_is_free, nullptr);
        EXPECT_EQ(lp->var_is_free[1], -1);
        EXPECT_EQ(get_mat(lp, 0, 1), -2);
        EXPECT_EQ(get_mat(lp, 2, 1), -3);
        EXPECT_EQ(lp->orig_lowbo[r + 1], c.upper == 0 ? 0 : -c.upper);
        break;
      case 2:
        ASSERT_EQ(lp->columns, 3);
        ASSERT_NE(lp->var_is_free, nullptr);
        EXPECT_EQ(lp->var_is_free[1], 3);
        EXPECT_EQ(lp->var_is_free[3], -1);
        EXPECT_EQ(get_mat(lp, 0, 3), -2);
        EXPECT_EQ(get_mat(lp, 1, 3), -1);
        EXPECT_EQ(get_mat(lp, 2, 3), -3);
        EXPECT_EQ(lp->orig_lowbo[r + 1], 0);
        EXPECT_EQ(lp->orig_upbo[r + 3], c.lower <= -INF ? INF : -c.lower);
        break;
    }
    ASSERT_TRUE(postprocess(lp));
    EXPECT_FALSE(postprocess(lp));  // nothing left to undo
    EXPECT_EQ(lp->columns, 2);
    EXPECT_EQ(get_lowbo(lp, 1), c.lower <= -INF ? -INF : c.lower);
    EXPECT_EQ(get_upbo(lp, 1), c.upper);
    EXPECT_EQ(get_mat(lp, 0, 1), 2);
    EXPECT_EQ(get_mat(lp, 2, 1), 3);
    delete_lp(lp);
  }
}

// The extra column of a split is named after its original only when names
// are in use and the original has no name of its own.
TEST(DriverPreprocess, ExtraColumnNames) {
  lpmodel *lp = build({{1, 1, 1}, {{{1, 1, 1}, LE, 10}}});
  set_row_name(lp, 1, "cap");  // names in use, no column names
  set_unbounded(lp, 3);
  ASSERT_TRUE(preprocess(lp));
  ASSERT_EQ(lp->columns, 4);
  EXPECT_STREQ(get_col_name(lp, 4), "__AntiBodyOf(3)__");
  ASSERT_TRUE(postprocess(lp));
  EXPECT_EQ(lp->columns, 3);
  EXPECT_STREQ(get_row_name(lp, 1), "cap");
  delete_lp(lp);
}

// The values handed back are in the caller's terms: a reversed column has its
// sign back, a split column is the difference of its two parts.
TEST(DriverPreprocess, PostprocessMapsValuesBack) {
  lpmodel *lp = build({{1, 1}, {{{1, 1}, LE, 10}}, {{-INF, 4}, {-INF, INF}}});
  ASSERT_TRUE(preprocess(lp));
  ASSERT_EQ(lp->columns, 3);
  const int r = lp->rows;
  lp->incumbent[r + 1] = 2.5;  // reversed: caller value -2.5
  lp->incumbent[r + 2] = 1;    // positive part
  lp->incumbent[r + 3] = 4;    // negative part: caller value 1 - 4
  ASSERT_TRUE(postprocess(lp));
  EXPECT_EQ(lp->incumbent[r + 1], -2.5);
  EXPECT_EQ(lp->incumbent[r + 2], -3);
  delete_lp(lp);
}

// ---------------------------------------------------------------------------
// Semicontinuous columns.
// ---------------------------------------------------------------------------

struct ScCase {
  const char *name;
  REAL negrange;
  REAL lower, upper;
  REAL obj;        // minimised
  REAL rowmin;     // x >= rowmin through a row (slack allows 0 when rowmin <= 0)
  REAL objective;  // expected optimum
};

TEST(DriverSemicontinuous, BoundsAndKindReadBackAfterSolve) {
  const std::vector<ScCase> cases = {
      {"positive threshold", -1e6, 2, 10, 1, -100, 0},
      {"zero lower bound", -1e6, 0, 10, -1, -100, -10},
      {"negative lower bound kept", -1e6, -3, 10, 1, -100, -3},
      {"reversed column", 0, -8, -2, 1, -100, -8},
      {"split column", 0, -4, 6, 1, -100, -4},
  };
  for (const ScCase &c : cases) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build({{c.obj, 0}, {{{1, 1}, GE, c.rowmin}}});
    set_negrange(lp, c.negrange);
    set_bounds(lp, 1, c.lower, c.upper);
    set_semicont(lp, 1, TRUE);
    const int status = solve(lp);
    EXPECT_EQ(status, SOLVE_OPTIMAL);
    if (status == SOLVE_OPTIMAL) {
      EXPECT_NEAR(get_objective(lp), c.objective, 1e-9);
    }
    EXPECT_EQ(get_lowbo(lp, 1), c.lower);
    EXPECT_EQ(get_upbo(lp, 1), c.upper);
    EXPECT_TRUE(is_semicont(lp, 1));
    EXPECT_EQ(lp->sc_bound[1], 1);
    EXPECT_EQ(get_Ncolumns(lp), 2);
    ASSERT_TRUE(set_semicont(lp, 1, FALSE));
    EXPECT_FALSE(is_semicont(lp, 1));
    EXPECT_EQ(lp->sc_count, 0);
    delete_lp(lp);
  }
}

// A positive threshold is enforced: the column is 0 or at least its lower
// bound, never between.
TEST(DriverSemicontinuous, ThresholdEnforced) {
  // min 0.6 x + y, x + y >= 1, x in {0} u [2, 5]: the relaxation takes
  // x = 1 (0.6), which the threshold forbids; x = 2 costs 1.2, x = 0 with
  // y = 1 costs 1.
  lpmodel *lp = build({{0.6, 1}, {{{1, 1}, GE, 1}}});
  set_bounds(lp, 1, 2, 5);
  set_semicont(lp, 1, TRUE);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  const std::vector<REAL> x = variables(lp);
  EXPECT_NEAR(x[0], 0, 1e-9);
  EXPECT_NEAR(x[1], 1, 1e-9);
  EXPECT_NEAR(get_objective(lp), 1, 1e-9);
  delete_lp(lp);
}

// ---------------------------------------------------------------------------
// Pricing set-up.
// ---------------------------------------------------------------------------

// Automatic partial pricing derives block counts from ln(columns / rows); a
// model without rows must neither divide by zero nor take the log of infinity.
TEST(DriverPricing, AutoPartialWithoutRows) {
  lpmodel *lp = build({{1, -1, 2}, {}, {{0, 3}, {0, 4}, {1, 2}}});
  set_pivoting(lp, PRICER_DEVEX | PRICE_AUTOPARTIAL);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(lp), -2, 1e-9);
  delete_lp(lp);
}

TEST(DriverPricing, PartialWithoutBlocksIsDropped) {
  lpmodel *lp = build({{3, 2}, {{{1, 1}, LE, 4}, {{1, 3}, LE, 6}}, {}, true});
  set_pivoting(lp, PRICER_DEVEX | PRICE_PARTIAL);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_FALSE(is_piv_mode(lp, PRICE_PARTIAL));
  EXPECT_NEAR(get_objective(lp), 12, 1e-9);
  delete_lp(lp);
}

// ---------------------------------------------------------------------------
// Index maps.
// ---------------------------------------------------------------------------

// A column added after the index maps started has no original number (map
// value 0): its transformation must not write into the caller's full
// solution, and the original columns keep theirs.
TEST(DriverIndexMaps, ColumnAddedAfterMapsStarted) {
  lpmodel *lp = build({{1, 1}, {{{1, 1}, GE, 2}}});
  set_presolve(lp, PRESOLVE_ROWS, -1);
  set_negrange(lp, 0);
  ASSERT_TRUE(varmap_lock(lp));
  std::vector<REAL> col = {0.5, 2};  // objective 0.5, coefficient 2 in row 1
  ASSERT_TRUE(add_column(lp, col.data()));
  set_lowbo(lp, 3, -1);  // split under the threshold 0
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(lp), 0.5, 1e-9);
  const std::vector<REAL> x = variables(lp);
  ASSERT_EQ(x.size(), 3u);
  EXPECT_NEAR(x[2], 1, 1e-9);
  EXPECT_EQ(get_lowbo(lp, 3), -1);
  // By the original numbering: row 1 keeps its activity (an unguarded map
  // value 0 would have put column 3's value there), columns 1 and 2 are 0.
  const int orows = get_Norig_rows(lp);
  EXPECT_NEAR(get_var_primalresult(lp, 1), 2, 1e-9);
  EXPECT_NEAR(get_var_primalresult(lp, orows + 1), 0, 1e-9);
  EXPECT_NEAR(get_var_primalresult(lp, orows + 2), 0, 1e-9);
  delete_lp(lp);
}

// The run statistics go out at level NORMAL once a factorization exists.
TEST(DriverReport, StatisticsThroughTheLog) {
  lpmodel *lp = build({{3, 2}, {{{1, 1}, LE, 4}, {{1, 3}, LE, 6}}, {}, true});
  std::string log;
  put_logfunc(
      lp, [](lpmodel *, void *h, char *text) { *static_cast<std::string *>(h) += text; }, &log);
  set_verbose(lp, NORMAL);
  set_outputfile(lp, "");
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_NE(log.find("MEMO: quoril version 5.5.0.7"), std::string::npos);
  EXPECT_NE(log.find("Using DUAL simplex for phase 1 and PRIMAL simplex for phase 2."),
            std::string::npos);
  delete_lp(lp);
}

// A starting basis whose columns are dependent (column 2 is twice column 1)
// cannot be factored: the solve repairs it and reaches the optimum that the
// slack basis gives, under every simplex type and pricing rule.
TEST(DriverSolve, SingularStartingBasisIsRepaired) {
  const Model m{{3, 5, 4, 1},
                {{{1, 2, 1, 0}, GE, 2}, {{2, 4, 1, 1}, GE, 3}, {{1, 2, 3, 0}, GE, 4}},
                {}};
  lpmodel *ref = build(m);
  ASSERT_EQ(solve(ref), SOLVE_OPTIMAL);
  const REAL best = get_objective(ref);
  delete_lp(ref);
  const int types[] = {SIMPLEX_PRIMAL_PRIMAL, SIMPLEX_DUAL_PRIMAL, SIMPLEX_PRIMAL_DUAL,
                       SIMPLEX_DUAL_DUAL};
  const int rules[] = {PRICER_FIRSTINDEX, PRICER_DANTZIG, PRICER_DEVEX, PRICER_STEEPESTEDGE};
  for (int type : types)
    for (int rule : rules) {
      SCOPED_TRACE("simplex type " + std::to_string(type) + ", rule " + std::to_string(rule));
      lpmodel *lp = build(m);
      set_simplextype(lp, type);
      set_pivoting(lp, rule);
      const int rows = get_Nrows(lp);
      int basis[1 + 3 + 4] = {0, -(rows + 1), -(rows + 2), -3};  // columns 1, 2, slack 3
      ASSERT_TRUE(set_basis(lp, basis, FALSE));
      ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
      EXPECT_NEAR(get_objective(lp), best, 1e-9);
      delete_lp(lp);
    }
}

}  // namespace
