// solution_test.cpp - solution vectors from a given basis against dense computation, the search
// bookkeeping, accepting solutions through the index maps, and the solution checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "presolve/lp_presolve_undo.h"
#include "quoril.h"
#include "scale/lp_scale.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_solution.h"
#include "support/lp_utils.h"

namespace {

struct ModelDeleter {
  void operator()(lpmodel *lp) const { delete_lp(lp); }
};
using Model = std::unique_ptr<lpmodel, ModelDeleter>;

using Dense = std::vector<std::vector<double>>;

// A model in the caller's form: rows with types and right-hand sides,
// optional upper row limits (NaN: none), column bounds and an objective with
// its constant.
struct Program {
  Dense A;
  std::vector<int> type;
  std::vector<double> rhs, rowupper;
  std::vector<double> c;
  double constant;
  std::vector<double> lower, upper;
  bool maximise;
};

Model build(const Program &s) {
  const int m = (int)s.A.size(), n = (int)s.c.size();
  Model lp(make_lp(0, n));
  set_verbose(lp.get(), 1);
  set_outputfile(lp.get(), "");
  std::vector<double> obj(n + 1, 0);
  for (int j = 0; j < n; j++) obj[j + 1] = s.c[j];
  set_obj_fn(lp.get(), obj.data());
  for (int i = 0; i < m; i++) {
    std::vector<double> row(n + 1, 0);
    for (int j = 0; j < n; j++) row[j + 1] = s.A[i][j];
    add_constraint(lp.get(), row.data(), s.type[i], s.rhs[i]);
    if (i < (int)s.rowupper.size() && !std::isnan(s.rowupper[i]))
      set_rh_upper(lp.get(), i + 1, s.rowupper[i]);
  }
  for (int j = 0; j < n; j++) set_bounds(lp.get(), j + 1, s.lower[j], s.upper[j]);
  set_rh(lp.get(), 0, s.constant);
  if (s.maximise) set_maxim(lp.get());
  return lp;
}

// Caller-form solution vector of column values x (0-based): objective with
// its constant, row activities, column values.
std::vector<double> dense_solution(const Program &s, const std::vector<double> &x) {
  const int m = (int)s.A.size(), n = (int)s.c.size();
  std::vector<double> v(1 + m + n, 0);
  v[0] = s.constant;
  for (int j = 0; j < n; j++) {
    v[0] += s.c[j] * x[j];
    v[1 + m + j] = x[j];
    for (int i = 0; i < m; i++) v[1 + i] += s.A[i][j] * x[j];
  }
  return v;
}

// Working bounds as a run holds them: copies of the stored bounds shifted to
// ranges by the solution unit itself.
void zero_base(lpmodel *lp) {
  for (int i = 0; i <= lp->total; i++) {
    lp->upbo[i] = lp->orig_upbo[i];
    lp->lowbo[i] = lp->orig_lowbo[i];
  }
  initialize_solution(lp, BOUNDS_SHIFT);
}

// Installs a basis: basic[p - 1] is the variable at position p; every other
// variable rests at its lower bound except those listed in at_upper.
void set_state(lpmodel *lp, const std::vector<int> &basic, const std::vector<int> &at_upper) {
  for (int i = 1; i <= lp->total; i++) {
    lp->is_basic[i] = FALSE;
    lp->is_lower[i] = TRUE;
  }
  for (int p = 1; p <= lp->rows; p++) {
    lp->basis_list[p] = basic[p - 1];
    lp->is_basic[basic[p - 1]] = TRUE;
  }
  for (int v : at_upper) lp->is_lower[v] = FALSE;
  lp->basis_valid = TRUE;
}

// Collects the text of every reported message.
void collect_log(lpmodel *, void *handle, char *text) {
  static_cast<std::string *>(handle)->append(text);
}

int count_of(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) n++;
  return n;
}

// min/max 3 x1 + 2 x2 - x3 + 1.5
//   r1:  x1 +  x2 +  x3 <= 10
//   r2:  x1 -  x2        >= -2        (stored negated)
//   r3:        x2 + 2 x3  = 4
//   r4:  1e-11 x1        <= 1         (activity below epsb)
//   1 <= x1 <= 5, 0 <= x2 <= 8, -2 <= x3 <= 3.
Program construct_spec(bool maximise) {
  return {{{1, 1, 1}, {1, -1, 0}, {0, 1, 2}, {1e-11, 0, 0}},
          {LE, GE, EQ, LE},
          {10, -2, 4, 1},
          {},
          {3, 2, -1},
          1.5,
          {1, 0, -2},
          {5, 8, 3},
          maximise};
}

TEST(ConstructSolution, MatchesDenseComputationInCallerSigns) {
  // x1 rests at its upper bound 5, x3 at its lower bound -2; x2 is basic
  // (value 3 above its lower bound 0) with the slacks of r1, r2 and r4.
  struct Case {
    bool maximise, scaled;
  };
  for (const Case &c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.maximise ? "max" : "min") + (c.scaled ? " scaled" : ""));
    const Program s = construct_spec(c.maximise);
    Model lp = build(s);
    lpmodel *p = lp.get();
    if (c.scaled) {
      set_scaling(p, SCALE_GEOMETRIC + SCALE_DYNUPDATE);
      auto_scale(p);
      ASSERT_TRUE(p->scaling_used);
    }
    const int m = p->rows;
    zero_base(p);
    set_state(p, {1, 2, m + 2, 4}, {m + 1});
    for (int k = 0; k <= m; k++) p->rhs[k] = 0;
    p->rhs[3] = scaled_value(p, 3.0, m + 2);

    std::vector<REAL> sol(p->total + 1, -1);
    construct_solution(p, sol.data());
    const std::vector<double> ref = dense_solution(s, {5, 3, -2});
    for (int i = 0; i <= p->total; i++) {
      const double expect = i == 4 ? 0.0 : ref[i];  // 5e-11 is below epsb
      EXPECT_NEAR(sol[i], expect, 1e-9 * (1 + std::fabs(expect))) << "entry " << i;
    }
    EXPECT_FALSE(std::signbit(sol[4]));
  }
}

TEST(ConstructSolution, RootBookkeepingAndIntegerObjectiveBound) {
  // One integer column x with objective coefficient cost and constant k,
  // basic at value v: the root objective is R = cost v + k. With an integer
  // objective only values a whole step from the constant are reachable:
  // minimising, the bound is ceil(R - k) + k; maximising floor(R - k) + k.
  struct Case {
    bool maximise;
    double cost, constant, value, limit;
  };
  const Case cases[] = {
      {false, 1, 0, 3.2, 4},
      {false, 1, 0, 3.0000000000001, 3},
      {false, 1, 0.3, 2.9, 3.3},  // the caller's constant would give 3.7
      {false, 2, -0.25, 1.6, 3.75},
      {true, 1, 0.3, 2.9, 2.3},
      {true, 1, 0, 3.2, 3},
      {false, 1.5, 0, 2, 3},  // not an integer objective: the bound is R itself
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.maximise ? "max" : "min") << " cost " << c.cost
                                    << " constant " << c.constant << " value " << c.value);
    const Program s = {{{1}}, {LE}, {10}, {}, {c.cost}, c.constant, {0}, {10}, c.maximise};
    Model lp = build(s);
    lpmodel *p = lp.get();
    set_int(p, 1, TRUE);
    zero_base(p);
    set_state(p, {2}, {});
    p->rhs[0] = 7;  // the basis objective in internal sign
    p->rhs[1] = c.value;
    const double inf = p->infinity;
    p->real_solution = c.maximise ? -inf : inf;
    p->bb_limitOF = c.maximise ? inf : -inf;
    p->incumbent[0] = c.maximise ? -inf : inf;

    // A given target leaves the search state alone.
    std::vector<REAL> sol(p->total + 1, 0);
    construct_solution(p, sol.data());
    EXPECT_EQ(p->real_solution, c.maximise ? -inf : inf);

    construct_solution(p, nullptr);
    const double R = c.cost * c.value + c.constant;
    EXPECT_NEAR(p->work_solution[0], R, 1e-12);
    EXPECT_NEAR(p->real_solution, R, 1e-12);
    EXPECT_EQ(p->bb_workOF, 7);
    EXPECT_NEAR(p->bb_limitOF, c.limit, 1e-9);
    EXPECT_EQ(p->bb_break, FALSE);
  }
}

TEST(ConstructSolution, IncumbentBeyondTheBoundEndsTheSearch) {
  // Minimising x with x basic at 3.2: the bound becomes 4, and an incumbent
  // of 3 can no longer be reached by any node.
  struct Case {
    double incumbent;
    bool stops;
  };
  for (const Case &c : {Case{3, true}, Case{4, false}, Case{6, false}}) {
    SCOPED_TRACE(c.incumbent);
    Model lp = build({{{1}}, {LE}, {10}, {}, {1}, 0, {0}, {10}, false});
    lpmodel *p = lp.get();
    set_int(p, 1, TRUE);
    zero_base(p);
    set_state(p, {2}, {});
    p->rhs[1] = 3.2;
    p->real_solution = p->infinity;
    p->bb_limitOF = -p->infinity;
    p->incumbent[0] = c.incumbent;
    p->status = SOLVE_OPTIMAL;
    construct_solution(p, nullptr);
    EXPECT_EQ(p->status, c.stops ? SOLVE_INFEASIBLE : SOLVE_OPTIMAL);
    EXPECT_EQ(p->bb_break, c.stops ? TRUE : FALSE);
  }
}

TEST(TransferSolution, SnapsOnlyNearIntegralValuesUnderIntegerScaling) {
  // Column 1 is integer, column 2 continuous; a value accepted without being
  // integral (depth limit, a node callback) must reach the caller unchanged.
  struct Case {
    int scalemode;
    double value, int_result, cont_result;
  };
  const Case cases[] = {
      {SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS, 2.9999999, 3, 2.9999999},
      {SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS, 4.00000005, 4, 4.00000005},
      {SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS, 2.5, 2.5, 2.5},
      {SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS, 2.9999, 2.9999, 2.9999},
      {SCALE_GEOMETRIC + SCALE_EQUILIBRATE, 2.9999999, 2.9999999, 2.9999999},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.scalemode << " value " << c.value);
    Model lp = build({{{1, 1}}, {LE}, {10}, {}, {1, 1}, 0, {0, 0}, {10, 10}, false});
    lpmodel *p = lp.get();
    set_int(p, 1, TRUE);
    set_scaling(p, c.scalemode);
    for (int i = 0; i <= p->total; i++) p->work_solution[i] = 0.5 * i;
    p->work_solution[2] = p->work_solution[3] = c.value;
    transfer_solution(p, FALSE);
    EXPECT_EQ(p->incumbent[0], 0);
    EXPECT_EQ(p->incumbent[1], 0.5);
    EXPECT_EQ(p->incumbent[2], c.int_result);
    EXPECT_EQ(p->incumbent[3], c.cont_result);
  }
}

TEST(TransferSolution, UnreducedSolutionFollowsTheIndexMaps) {
  // Four rows and four columns; with the maps in force row 2 and column 1 are
  // deleted, then a row and a column are added (no original number). Each
  // value must land at its original place; the new items have none and
  // must not overwrite the objective entry or the last original row.
  Model lp = build({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                    {LE, LE, LE, LE},
                    {1, 2, 3, 4},
                    {},
                    {1, 1, 1, 1},
                    0,
                    {0, 0, 0, 0},
                    {9, 9, 9, 9},
                    false});
  lpmodel *p = lp.get();
  set_presolve(p, PRESOLVE_ROWS | PRESOLVE_COLS, -1);
  ASSERT_TRUE(varmap_lock(p));
  ASSERT_TRUE(del_constraint(p, 2));
  ASSERT_TRUE(del_column(p, 1));
  const double newrow[] = {0, 1, 1, 1, 0};
  ASSERT_TRUE(add_constraint(p, newrow, LE, 5));
  const double newcol[] = {1, 1, 0, 0, 1};
  ASSERT_TRUE(add_column(p, newcol));
  ASSERT_EQ(p->rows, 4);
  ASSERT_EQ(p->columns, 4);
  const presolve_undo *u = p->presolve_undo;
  ASSERT_EQ(u->orig_rows, 4);
  ASSERT_EQ(u->orig_columns, 4);
  ASSERT_EQ(u->current_to_orig[4], 0);            // the new row
  ASSERT_EQ(u->current_to_orig[p->rows + 4], 0);  // the new column

  ASSERT_TRUE(size_unreduced_solution(p, 9, TRUE));
  for (int k = 0; k <= 8; k++) p->unreduced_solution[k] = -1;
  for (int i = 0; i <= p->total; i++) p->work_solution[i] = 100 + i;
  transfer_solution(p, TRUE);

  // Current rows 1..3 were original rows 1, 3, 4; columns 1..3 original 2..4.
  const double expect[] = {100, 101, -1, 102, 103, -1, 105, 106, 107};
  for (int k = 0; k <= 8; k++) EXPECT_EQ(p->unreduced_solution[k], expect[k]) << "original " << k;

  // Without a presolve option, or without dofinal, nothing is mapped.
  for (int k = 0; k <= 8; k++) p->unreduced_solution[k] = -1;
  transfer_solution(p, FALSE);
  set_presolve(p, PRESOLVE_NONE, -1);
  transfer_solution(p, TRUE);
  for (int k = 0; k <= 8; k++) EXPECT_EQ(p->unreduced_solution[k], -1);

  // One column's value alone.
  set_presolve(p, PRESOLVE_ROWS, -1);
  p->incumbent[p->rows + 2] = 42;
  transfer_solution_var(p, 2);
  EXPECT_EQ(p->unreduced_solution[4 + 3], 42);
}

// The maps start again on a model that has grown since the vector was made:
// the larger original counts get a vector that covers them (the values of
// the new items land past the old end).
TEST(TransferSolution, UnreducedSolutionGrowsWithTheOriginalCounts) {
  Model lp = build({{{1, 0}, {0, 1}}, {LE, LE}, {1, 2}, {}, {1, 1}, 0, {0, 0}, {9, 9}, false});
  lpmodel *p = lp.get();
  set_presolve(p, PRESOLVE_ROWS, -1);
  ASSERT_TRUE(varmap_lock(p));
  for (int i = 0; i <= p->total; i++) p->work_solution[i] = 10 + i;
  transfer_solution(p, TRUE);
  ASSERT_NE(p->unreduced_solution, nullptr);
  EXPECT_EQ(p->unreduced_solution[2 + 2], 14);

  varmap_clear(p);
  const double newcol[] = {0, 1, 1};
  ASSERT_TRUE(add_column(p, newcol));
  ASSERT_TRUE(add_column(p, newcol));
  const double newrow[] = {0, 1, 1, 1, 1};
  ASSERT_TRUE(add_constraint(p, newrow, LE, 8));
  ASSERT_TRUE(varmap_lock(p));
  ASSERT_EQ(p->presolve_undo->orig_rows + p->presolve_undo->orig_columns, 7);
  for (int i = 0; i <= p->total; i++) p->work_solution[i] = 20 + i;
  transfer_solution(p, TRUE);
  for (int k = 0; k <= 7; k++) EXPECT_EQ(p->unreduced_solution[k], 20 + k) << "original " << k;
  p->incumbent[p->rows + 4] = 42;
  transfer_solution_var(p, 4);
  EXPECT_EQ(p->unreduced_solution[3 + 4], 42);
}

TEST(TransferSolution, OutOfRangeMapValueIsReportedAndSkipped) {
  Model lp = build({{{1, 0}, {0, 1}}, {LE, LE}, {1, 2}, {}, {1, 1}, 0, {0, 0}, {9, 9}, false});
  lpmodel *p = lp.get();
  std::string log;
  put_logfunc(p, collect_log, &log);
  set_verbose(p, SEVERE);
  set_presolve(p, PRESOLVE_ROWS, -1);
  ASSERT_TRUE(varmap_lock(p));
  p->presolve_undo->current_to_orig[1] = 7;
  p->presolve_undo->current_to_orig[p->rows + 2] = -1;
  for (int i = 0; i <= p->total; i++) p->work_solution[i] = 10 + i;
  transfer_solution(p, TRUE);
  ASSERT_NE(p->unreduced_solution, nullptr);
  EXPECT_EQ(p->unreduced_solution[0], 10);
  EXPECT_EQ(p->unreduced_solution[1], 0);
  EXPECT_EQ(p->unreduced_solution[2], 12);
  EXPECT_EQ(p->unreduced_solution[3], 13);
  EXPECT_EQ(p->unreduced_solution[4], 0);
  EXPECT_EQ(
      count_of(log, "transfer_solution: Invalid mapping of row index 1 to original index '7'"), 1);
  EXPECT_EQ(
      count_of(log, "transfer_solution: Invalid mapping of column index 2 to original index '-1'"),
      1);
}

// Model of the checks:
//   r1:  x1 +   x2        <= 4
//   r2:  x1 -   x2        >= -1, at most 1.5 (a range)
//   r3:  100 x1 + 200 x2   = 500
//   0 <= x1 <= 3, 1 <= x2 <= 10, x3 semicontinuous in [2, 5].
// The point x = (1, 2, 0) is feasible, with r2 at its lower limit.
Program check_spec() {
  return {{{1, 1, 0}, {1, -1, 0}, {100, 200, 0}},
          {LE, GE, EQ},
          {4, -1, 500},
          {NAN, 1.5, NAN},
          {1, 1, 1},
          0,
          {0, 1, 2},
          {3, 10, 5},
          false};
}

TEST(CheckSolution, FlagsViolationsBeyondTheTolerance) {
  // Each case changes one entry of the feasible solution vector.
  struct Case {
    const char *what;
    int index;  // combined index; -1 leaves the vector as it is
    double value;
    int result;
  };
  const Case cases[] = {
      {"feasible", -1, 0, SOLVE_OPTIMAL},
      {"row within tolerance", 1, 4 + 1e-6, SOLVE_OPTIMAL},
      {"row above its upper bound", 1, 4.5, SOLVE_NUMERIC_FAILURE},
      {">= row below its right-hand side", 2, -1.5, SOLVE_NUMERIC_FAILURE},
      {">= row above its range", 2, 2.5, SOLVE_NUMERIC_FAILURE},
      {">= row inside its range", 2, 1.4, SOLVE_OPTIMAL},
      {"equality above", 3, 501, SOLVE_NUMERIC_FAILURE},
      {"equality below", 3, 499, SOLVE_NUMERIC_FAILURE},
      {"equality within tolerance", 3, 500 + 1e-4, SOLVE_OPTIMAL},
      {"column above its upper bound", 4, 3.1, SOLVE_NUMERIC_FAILURE},
      {"column below its lower bound", 5, 0.9, SOLVE_NUMERIC_FAILURE},
      {"column just below 0", 4, -1e-8, SOLVE_OPTIMAL},
      {"semicontinuous column below its lower bound", 6, 0.5, SOLVE_OPTIMAL},
      {"semicontinuous column above its upper bound", 6, 5.5, SOLVE_NUMERIC_FAILURE},
  };
  const Program s = check_spec();
  for (bool scaled : {false, true}) {
    Model lp = build(s);
    lpmodel *p = lp.get();
    set_semicont(p, 3, TRUE);
    if (scaled) {
      set_scaling(p, SCALE_GEOMETRIC + SCALE_DYNUPDATE);
      auto_scale(p);
      ASSERT_TRUE(p->scaling_used);
    }
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (scaled ? " (scaled)" : ""));
      std::vector<double> x = dense_solution(s, {1, 2, 0});
      if (c.index >= 0) x[c.index] = c.value;
      EXPECT_EQ(check_solution(p, p->columns, x.data(), p->orig_upbo, p->orig_lowbo, 1e-5),
                c.result);
    }
  }
}

// A semicontinuous column with a negative range [-5, -2] takes 0 or a value
// of that range; switched off it sits at 0, above its upper bound.
TEST(CheckSolution, SignReversedSemicontinuousColumn) {
  struct Case {
    double value;
    int result;
  };
  const Case cases[] = {{0, SOLVE_OPTIMAL},           {-3, SOLVE_OPTIMAL},
                        {-2, SOLVE_OPTIMAL},          {-1e-9, SOLVE_OPTIMAL},
                        {0.5, SOLVE_NUMERIC_FAILURE}, {-1.5, SOLVE_NUMERIC_FAILURE}};
  Model lp = build({{{1}}, {LE}, {10}, {}, {1}, 0, {-5}, {-2}, false});
  lpmodel *p = lp.get();
  set_semicont(p, 1, TRUE);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<double> x = {c.value, c.value, c.value};
    EXPECT_EQ(check_solution(p, p->columns, x.data(), p->orig_upbo, p->orig_lowbo, 1e-5), c.result);
  }
}

TEST(CheckSolution, GradesAccuracyAndLimitsDetailLines) {
  const Program s = check_spec();
  Model lp = build(s);
  lpmodel *p = lp.get();
  set_semicont(p, 3, TRUE);
  std::string log;
  put_logfunc(p, collect_log, &log);
  set_verbose(p, NORMAL);

  struct Case {
    double deviation;
    const char *grade;
  };
  const Case cases[] = {{1e-10, "Very good numeric accuracy"},
                        {1e-12, "Excellent numeric accuracy"},
                        {1e-8, "Reasonable numeric accuracy"},
                        {1e-6, "Marginal numeric accuracy"}};
  for (const Case &c : cases) {
    log.clear();
    std::vector<double> x = dense_solution(s, {1, 2, 0});
    x[4] = 3 + c.deviation;  // x1 slightly above its upper bound 3
    EXPECT_EQ(check_solution(p, p->columns, x.data(), p->orig_upbo, p->orig_lowbo, 1e-5),
              SOLVE_OPTIMAL);
    EXPECT_EQ(count_of(log, c.grade), 1) << log;
    EXPECT_EQ(count_of(log, "Optimal solution "), 1) << log;
  }

  // Twelve violated columns: every one counts, ten are shown.
  Model big(make_lp(0, 12));
  set_outputfile(big.get(), "");
  set_verbose(big.get(), NORMAL);
  put_logfunc(big.get(), collect_log, &log);
  for (int j = 1; j <= 12; j++) set_upbo(big.get(), j, 1);
  std::vector<double> x(13, 2.0);
  x[0] = 0;
  log.clear();
  EXPECT_EQ(check_solution(big.get(), 12, x.data(), big->orig_upbo, big->orig_lowbo, 1e-5),
            SOLVE_NUMERIC_FAILURE);
  EXPECT_EQ(count_of(log, "is above its upper bound"), 10);
  EXPECT_EQ(count_of(log, "Seriously low accuracy found"), 1);
}

TEST(IsFeasible, ColumnBoundsRowLimitsAndSemicontinuousZero) {
  struct Case {
    const char *what;
    std::vector<double> x;
    MYBOOL feasible;
  };
  const Case cases[] = {
      {"feasible, semicontinuous off", {1, 2, 0}, TRUE},
      {"semicontinuous on", {1, 2, 3}, TRUE},
      {"semicontinuous below its lower bound", {1, 2, 1}, FALSE},
      {"column above its upper bound", {3.5, 0.75, 0}, FALSE},
      {"equality violated", {1, 2.1, 0}, FALSE},
      // On r3 x1 = 5 - 2 x2, so x1 - x2 = 5 - 3 x2.
      {">= row at its range limit", {8.0 / 3, 7.0 / 6, 0}, TRUE},
      {">= row above its range", {2.8, 1.1, 0}, FALSE},
      {"not a number", {NAN, 2, 0}, FALSE},
  };
  const Program s = check_spec();
  Model lp = build(s);
  lpmodel *p = lp.get();
  set_semicont(p, 3, TRUE);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> v = {0, c.x[0], c.x[1], c.x[2]};
    EXPECT_EQ(is_feasible(p, v.data(), 1e-9), c.feasible);
  }
  EXPECT_FALSE(is_feasible(p, nullptr, 1e-9));
}

TEST(BasicValues, RecomputedValuesReproduceTheRows) {
  // Nonzero lower bounds, a basic column with a nonzero lower bound and a
  // column at its upper bound: after refactorizing (which recomputes the
  // basic values), the constructed solution must satisfy every row at the
  // value its slack takes.
  //   r1:  2 x1 + x2 + x3 <= 20
  //   r2:  x1 - x2        >= -3
  //   r3:  x1 + 3 x3       = 12
  //   2 <= x1 <= 6, 1 <= x2 <= 4, 0.5 <= x3 <= 7.
  const Program s = {{{2, 1, 1}, {1, -1, 0}, {1, 0, 3}},
                  {LE, GE, EQ},
                  {20, -3, 12},
                  {},
                  {1, 1, 1},
                  0,
                  {2, 1, 0.5},
                  {6, 4, 7},
                  false};
  Model lp = build(s);
  lpmodel *p = lp.get();
  const int m = p->rows;
  for (int i = 0; i <= p->total; i++) {
    p->upbo[i] = p->orig_upbo[i];
    p->lowbo[i] = p->orig_lowbo[i];
  }
  // Basic: x1 (position 1), slack of r2, x3; x2 rests at its upper bound 4,
  // the slacks of r1 and r3 at 0.
  set_state(p, {m + 1, 2, m + 3}, {m + 2});
  ASSERT_TRUE(invert(p, BOUNDS_SHIFT, TRUE));
  EXPECT_TRUE(p->upbo_zerobased);
  EXPECT_EQ(p->upbo[m + 1], 4);  // the range of x1

  std::vector<REAL> sol(p->total + 1, 0);
  construct_solution(p, sol.data());
  // r3 tight: x1 + 3 x3 = 12; r1 tight: 2 x1 + 4 + x3 = 20.
  const double x1 = (16 * 3 - 12) / 5.0, x3 = (12 - x1) / 3;
  EXPECT_NEAR(sol[m + 1], x1, 1e-12);
  EXPECT_NEAR(sol[m + 2], 4, 1e-12);
  EXPECT_NEAR(sol[m + 3], x3, 1e-12);
  const std::vector<double> ref = dense_solution(s, {x1, 4, x3});
  for (int i = 0; i <= m; i++) EXPECT_NEAR(sol[i], ref[i], 1e-12) << "row " << i;
  // The basic slack of r2 holds its distance from the right-hand side.
  EXPECT_NEAR(p->rhs[2], x1 - 4 + 3, 1e-12);

  // The diagnostic finds nothing to report on consistent values, and names
  // the position of a corrupted one (which it then leaves as it was).
  EXPECT_EQ(verify_solution(p, FALSE, "consistent"), -1);
  p->rhs[2] += 1;
  EXPECT_EQ(verify_solution(p, FALSE, "corrupted"), 2);
  EXPECT_NEAR(p->rhs[2], x1 - 4 + 3 + 1, 1e-12);
  p->rhs[2] -= 1;

  // Restoring turns the ranges back into upper bounds.
  initialize_solution(p, BOUNDS_RESTORE);
  EXPECT_FALSE(p->upbo_zerobased);
  for (int i = 1; i <= p->total; i++) EXPECT_EQ(p->upbo[i], p->orig_upbo[i]) << i;
}

}  // namespace

namespace {

// Reference objective of a model in the collection's reference.tsv, NaN when
// it is not listed.
double reference_objective(const std::string &dir, const std::string &name) {
  FILE *f = std::fopen((dir + "/reference.tsv").c_str(), "r");
  if (f == nullptr) return NAN;
  char line[512], key[128];
  double value = NAN, found = NAN;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    int r, c, nz;
    if (line[0] != '#' && std::sscanf(line, "%127s %d %d %d %lf", key, &r, &c, &nz, &value) == 5 &&
        name == key) {
      found = value;
      break;
    }
  }
  std::fclose(f);
  return found;
}

TEST(SolutionOfSolvedModels, ConstructedSolutionPassesTheCheck) {
  // The solution built from the final basis of a simplex run reproduces the
  // reference objective and satisfies every bound and row of the model.
  const std::string dir = std::string(QUORIL_DATA_DIR) + "/netlib";
  for (const char *name :
       {"afiro",    "sc50a",  "sc50b",  "sc105",   "adlittle", "blend", "kb2",
        "stocfor1", "scagr7", "sc205",  "share2b", "recipe",   "lotfi", "share1b",
        "boeing2",  "israel", "brandy", "scsd1",   "scagr25",  "sctap1"}) {
    SCOPED_TRACE(name);
    const double ref = reference_objective(dir, name);
    ASSERT_FALSE(std::isnan(ref));
    Model lp(read_MPS((dir + "/" + name + ".mps.gz").c_str(), NEUTRAL));
    ASSERT_NE(lp, nullptr);
    lpmodel *p = lp.get();
    set_outputfile(p, "");
    for (int i = 0; i <= p->total; i++) {
      p->upbo[i] = p->orig_upbo[i];
      p->lowbo[i] = p->orig_lowbo[i];
    }
    p->upbo_zerobased = FALSE;
    std::vector<int> slacks(p->rows);
    for (int i = 0; i < p->rows; i++) slacks[i] = i + 1;
    set_state(p, slacks, {});
    p->basis_list[0] = 1;
    set_action(&p->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
    p->real_solution = p->infinity;
    p->bb_limitOF = -p->infinity;
    ASSERT_EQ(spx_run(p), SOLVE_OPTIMAL);
    construct_solution(p, nullptr);
    EXPECT_NEAR(p->work_solution[0], ref, 1e-6 * (1 + std::fabs(ref)));
    EXPECT_EQ(check_solution(p, p->columns, p->work_solution, p->orig_upbo, p->orig_lowbo, 1e-5),
              SOLVE_OPTIMAL);
  }
}

}  // namespace
