// sensitivity_test.cpp - dual values, reduced costs and both kinds of ranges on small models worked
// out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "scale/lp_scale.h"
#include "simplex/lp_sensitivity.h"

namespace {

constexpr REAL INF = 1e30;
constexpr REAL TOL = 1e-9;

struct Row {
  std::vector<REAL> coef;  // dense, columns 1..n
  int type;
  REAL rhs;
};

struct Model {
  bool maximise;
  std::vector<REAL> obj;
  std::vector<Row> rows;
  std::vector<std::pair<REAL, REAL>> bounds;  // per column; empty: [0, inf)
};

lpmodel *build(const Model &m) {
  const int n = (int)m.obj.size();
  lpmodel *lp = make_lp(0, n);
  set_verbose(lp, 0);
  set_outputfile(lp, "");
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
  if (m.maximise) set_maxim(lp);
  return lp;
}

// Expected results, by hand. Per row then per column (combined order 1..total).
struct Case {
  const char *name;
  Model model;
  REAL objective;
  std::vector<REAL> duals;       // rows then reduced costs of the columns
  std::vector<REAL> dual_lower;  // rows then columns
  std::vector<REAL> dual_upper;
  std::vector<REAL> cost_lower;  // per column
  std::vector<REAL> cost_upper;
  std::vector<REAL> limit_value;
};

// The models:
//  A  max 3x + 2y; x + y <= 4, x + 3y <= 7, x <= 3. Optimum (3, 1), 11. The
//     binding rows have duals 2 and 1 and keep them for b1 in [3, 13/3] and
//     b3 in [2.5, 4]; x stays optimal for c_x >= 2, y for c_y in [0, 3].
//  B  min 2x + 3y + 4z; x + 2y + z >= 4, y <= 1.5. Optimum (1, 1.5, 0), 6.5.
//     Duals 2 (b1 in [3, inf)) and -1 (b2 in [0, 2]); z has reduced cost 2,
//     valid for z up to 1 (x reaches 0 there, which is also z's limit
//     value); c_x in [1.5, 4], c_y up to 4, c_z from 2.
//  C  max x + y + w; x + 2y + w <= 10, x in [0, 4], w fixed at 2. Optimum
//     (4, 2, 2), 8. Dual 0.5 for b in [6, inf); x rests at its upper bound
//     with reduced cost 0.5, valid for x up to 8; the fixed w keeps the whole
//     objective line; c_y in [0, 2].
const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"A",
       {true, {3, 2}, {{{1, 1}, LE, 4}, {{1, 3}, LE, 7}, {{1, 0}, LE, 3}}, {}},
       11,
       {2, 0, 1, 0, 0},
       {3, -INF, 2.5, -INF, -INF},
       {13.0 / 3, INF, 4, INF, INF},
       {2, 0},
       {INF, 3},
       {-INF, -INF}},
      {"B",
       {false, {2, 3, 4}, {{{1, 2, 1}, GE, 4}, {{0, 1, 0}, LE, 1.5}}, {}},
       6.5,
       {2, -1, 0, 0, 2},
       {3, 0, -INF, -INF, -INF},
       {INF, 2, INF, INF, 1},
       {1.5, -INF, 2},
       {4, 4, INF},
       {-INF, -INF, 1}},
      {"C",
       {true, {1, 1, 1}, {{{1, 2, 1}, LE, 10}}, {{0, 4}, {0, INF}, {2, 2}}},
       8,
       {0.5, 0.5, 0, 0.5},
       {6, -INF, -INF, -INF},
       {INF, 8, INF, 6},
       {0.5, 0, -INF},
       {INF, 2, INF},
       {-INF, -INF, -INF}},
  };
  return all;
}

void expect_values(const char *what, const std::vector<REAL> &want, const REAL *got) {
  for (size_t k = 0; k < want.size(); k++) {
    if (std::fabs(want[k]) >= INF)
      EXPECT_EQ(got[k], want[k]) << what << "[" << k << "]";
    else
      EXPECT_NEAR(got[k], want[k], TOL) << what << "[" << k << "]";
  }
}

// Every column satisfies c_j = sum_i dual_i a_ij + reduced cost_j, the dual
// form of the optimality conditions, in the caller's signs.
void expect_dual_identity(lpmodel *lp) {
  REAL *duals = nullptr;
  ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr));
  const int rows = get_Nrows(lp);
  for (int j = 1; j <= get_Ncolumns(lp); j++) {
    REAL sum = duals[rows + j - 1];
    for (int i = 1; i <= rows; i++) sum += duals[i - 1] * get_mat(lp, i, j);
    EXPECT_NEAR(sum, get_mat(lp, 0, j), TOL) << "column " << j;
  }
}

TEST(Sensitivity, HandWorkedRangesOnDemand) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build(c.model);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), c.objective, TOL);

    REAL *duals = nullptr, *from = nullptr, *till = nullptr;
    ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, &from, &till));
    expect_values("duals", c.duals, duals);
    expect_values("dual_lower", c.dual_lower, from);
    expect_values("dual_upper", c.dual_upper, till);

    REAL *cost_lower = nullptr, *cost_upper = nullptr, *limit_value = nullptr;
    REAL *fourth = reinterpret_cast<REAL *>(&lp);  // must come back null
    ASSERT_TRUE(get_ptr_sensitivity_objex(lp, &cost_lower, &cost_upper, &limit_value, &fourth));
    EXPECT_EQ(fourth, nullptr);
    expect_values("cost_lower", c.cost_lower, cost_lower);
    expect_values("cost_upper", c.cost_upper, cost_upper);
    expect_values("limit_value", c.limit_value, limit_value);

    expect_dual_identity(lp);
    delete_lp(lp);
  }
}

TEST(Sensitivity, ComputedAtTheEndOfTheSolveMatchOnDemand) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build(c.model);
    set_presolve(lp, PRESOLVE_DUALS | PRESOLVE_SENSDUALS, get_presolveloops(lp));
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    // Present without asking.
    ASSERT_NE(lp->duals, nullptr);
    ASSERT_NE(lp->dual_lower, nullptr);
    ASSERT_NE(lp->cost_lower, nullptr);

    const int total = get_Nrows(lp) + get_Ncolumns(lp), n = get_Ncolumns(lp);
    std::vector<REAL> duals(total), from(total), till(total);
    ASSERT_TRUE(get_sensitivity_rhs(lp, duals.data(), from.data(), till.data()));
    expect_values("duals", c.duals, duals.data());
    expect_values("dual_lower", c.dual_lower, from.data());
    expect_values("dual_upper", c.dual_upper, till.data());
    std::vector<REAL> cost_lower(n), cost_upper(n), limit_value(n);
    ASSERT_TRUE(get_sensitivity_objex(lp, cost_lower.data(), cost_upper.data(), limit_value.data(),
                                      nullptr));
    expect_values("cost_lower", c.cost_lower, cost_lower.data());
    expect_values("cost_upper", c.cost_upper, cost_upper.data());
    expect_values("limit_value", c.limit_value, limit_value.data());

    // The full dual vector starts at entry 0 (unused) and agrees with the
    // readers by index; index 0 is the objective value.
    std::vector<REAL> full(total + 1);
    ASSERT_TRUE(get_dual_solution(lp, full.data()));
    for (int k = 1; k <= total; k++) {
      EXPECT_EQ(full[k], duals[k - 1]);
      EXPECT_NEAR(get_var_dualresult(lp, k), duals[k - 1], TOL);
    }
    EXPECT_NEAR(get_var_dualresult(lp, 0), c.objective, TOL);
    delete_lp(lp);
  }
}

// Model B with its first row written 100 times larger, solved with the
// stored data scaled: every value comes back in the caller's units (the dual
// of the first row shrinks by 100, its range grows by 100).
TEST(Sensitivity, ScaledModelGivesCallerUnits) {
  Case c = cases()[1];
  c.model.rows[0] = Row{{100, 200, 100}, GE, 400};
  c.duals[0] = 0.02;
  c.dual_lower[0] = 300;
  for (bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scaled" : "unscaled");
    lpmodel *lp = build(c.model);
    if (scaled) {
      set_scaling(lp, SCALE_GEOMETRIC + SCALE_EQUILIBRATE);
      auto_scale(lp);
      ASSERT_TRUE(lp->scaling_used);
      ASSERT_NE(lp->scalars[1], 1.0);
    }
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), c.objective, TOL);
    REAL *duals = nullptr, *from = nullptr, *till = nullptr;
    ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, &from, &till));
    expect_values("duals", c.duals, duals);
    expect_values("dual_lower", c.dual_lower, from);
    expect_values("dual_upper", c.dual_upper, till);
    REAL *cost_lower = nullptr, *cost_upper = nullptr, *limit_value = nullptr;
    ASSERT_TRUE(get_ptr_sensitivity_objex(lp, &cost_lower, &cost_upper, &limit_value, nullptr));
    expect_values("cost_lower", c.cost_lower, cost_lower);
    expect_values("cost_upper", c.cost_upper, cost_upper);
    expect_values("limit_value", c.limit_value, limit_value);
    delete_lp(lp);
  }
}

// A column with bounds [-4, 0] below negrange is solved reversed (x' = -x);
// its reduced cost and cost range come back in the caller's signs.
//   min x + 2y (max -x - 2y); x + y >= -5. Optimum x = -4 at its lower
//   bound, y = 0; the row is slack. The reduced cost of x is 1 (-1 when
//   maximising), its cost stays optimal from 0 up (down to 0 when maximising).
TEST(Sensitivity, ReversedColumnGivesCallerSigns) {
  for (bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "max" : "min");
    const REAL s = maximise ? -1 : 1;
    lpmodel *lp = build({maximise, {s, 2 * s}, {{{1, 1}, GE, -5}}, {{-4, 0}, {0, INF}}});
    set_negrange(lp, -1);
    set_presolve(lp, PRESOLVE_SENSDUALS, get_presolveloops(lp));
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), -4 * s, TOL);
    expect_values("duals", {0, s, 2 * s}, lp->duals + 1);
    EXPECT_NEAR(get_var_dualresult(lp, 2), s, TOL);
    REAL *cost_lower = nullptr, *cost_upper = nullptr;
    ASSERT_TRUE(get_ptr_sensitivity_obj(lp, &cost_lower, &cost_upper));
    expect_values("cost_lower", {maximise ? -INF : 0}, cost_lower);
    expect_values("cost_upper", {maximise ? 0 : INF}, cost_upper);
    expect_dual_identity(lp);
    delete_lp(lp);
  }
}

// A column with bounds [-4, 3] below negrange is solved split in two; the
// dual values, computed before the extra column goes, stay those of the
// caller's model, with the objective row in the basis or outside it.
//   min x + 2y; x + y >= -3. Optimum x = -3 (basic), y = 0, objective -3;
//   the row has dual value 1, y reduced cost 1.
TEST(Sensitivity, SplitColumnKeepsItsDuals) {
  for (MYBOOL obj_in_basis : {TRUE, FALSE}) {
    SCOPED_TRACE(obj_in_basis ? "objective row in the basis" : "objective row outside");
    lpmodel *lp = build({false, {1, 2}, {{{1, 1}, GE, -3}}, {{-4, 3}, {0, INF}}});
    set_negrange(lp, -1);
    set_obj_in_basis(lp, obj_in_basis);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), -3, TOL);
    REAL *duals = nullptr;
    ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr));
    expect_values("duals", {1, 0, 1}, duals);
    expect_dual_identity(lp);
    delete_lp(lp);
  }
}

void nan_ftran(lpmodel *, REAL *pcol, int *) {
  pcol[1] = std::nan("");
}

// A column solve that fails (here: a factorization that gives no finite
// solution) must leave no partly computed ranges behind for the getters.
TEST(Sensitivity, FailedColumnSolveReleasesTheRanges) {
  lpmodel *lp = build(cases()[0].model);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  auto saved = lp->bfp->bfp_ftran_normal;
  lp->bfp->bfp_ftran_normal = &nan_ftran;
  REAL *from = nullptr, *till = nullptr;
  EXPECT_FALSE(get_ptr_sensitivity_rhs(lp, nullptr, &from, &till));
  EXPECT_EQ(lp->dual_lower, nullptr);
  EXPECT_EQ(lp->dual_upper, nullptr);
  EXPECT_EQ(lp->limit_value, nullptr);
  REAL *limit_value = nullptr;
  EXPECT_FALSE(get_ptr_sensitivity_objex(lp, nullptr, nullptr, &limit_value, nullptr));
  EXPECT_FALSE(construct_sensitivity_duals(lp));
  EXPECT_EQ(lp->dual_lower, nullptr);

  // With a working factorization the next request computes them afresh.
  lp->bfp->bfp_ftran_normal = saved;
  ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, nullptr, &from, &till));
  expect_values("dual_lower", cases()[0].dual_lower, from);
  delete_lp(lp);
}

std::vector<std::string> *g_log = nullptr;
void collect(lpmodel *, void *, char *text) {
  g_log->push_back(text);
}

TEST(Sensitivity, GettersNeedAValidBasis) {
  lpmodel *lp = build(cases()[0].model);
  set_verbose(lp, CRITICAL);
  std::vector<std::string> log;
  g_log = &log;
  put_logfunc(lp, &collect, nullptr);
  REAL *p = nullptr, *q = nullptr;
  std::vector<REAL> buf(8);
  struct Call {
    MYBOOL result;
    const char *text;
  };
  const Call calls[] = {
      {get_ptr_sensitivity_rhs(lp, &p, nullptr, nullptr),
       "get_ptr_sensitivity_rhs: Not a valid basis\n"},
      {get_sensitivity_rhs(lp, buf.data(), nullptr, nullptr),
       "get_sensitivity_rhs: Not a valid basis\n"},
      {get_ptr_sensitivity_objex(lp, &p, &q, nullptr, nullptr),
       "get_ptr_sensitivity_objex: Not a valid basis\n"},
      {get_sensitivity_objex(lp, buf.data(), nullptr, nullptr, nullptr),
       "get_sensitivity_objex: Not a valid basis\n"},
      {get_dual_solution(lp, buf.data()), "get_dual_solution: Not a valid basis"},
      {get_ptr_dual_solution(lp, &p), "get_ptr_dual_solution: Not a valid basis"},
      {get_lambda(lp, buf.data()), "get_lambda: Not a valid basis"},
  };
  ASSERT_EQ(log.size(), sizeof(calls) / sizeof(calls[0]));
  for (size_t k = 0; k < log.size(); k++) {
    EXPECT_FALSE(calls[k].result) << calls[k].text;
    EXPECT_EQ(log[k], calls[k].text);
  }
  // The query form only answers.
  EXPECT_FALSE(get_ptr_dual_solution(lp, nullptr));
  EXPECT_EQ(log.size(), sizeof(calls) / sizeof(calls[0]));
  EXPECT_TRUE(get_ptr_lambda(lp, &p));
  g_log = nullptr;
  delete_lp(lp);
}

// For a model with integer columns whose search explored nodes the final
// basis is not the optimal one: missing ranges are not made up from it.
TEST(Sensitivity, UnknownAfterASearchWithoutStoredValues) {
  lpmodel *lp = build(cases()[0].model);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_TRUE(get_ptr_dual_solution(lp, nullptr));
  // As a search that explored nodes leaves it.
  free_duals(lp);
  lp->int_count = 1;
  lp->total_nodes = 3;
  std::vector<std::string> log;
  g_log = &log;
  put_logfunc(lp, &collect, nullptr);
  set_verbose(lp, CRITICAL);
  REAL *from = nullptr, *cost_lower = nullptr;
  EXPECT_TRUE(get_ptr_dual_solution(lp, nullptr));
  EXPECT_FALSE(get_ptr_sensitivity_rhs(lp, nullptr, &from, nullptr));
  EXPECT_FALSE(get_ptr_sensitivity_objex(lp, &cost_lower, nullptr, nullptr, nullptr));
  EXPECT_EQ(get_var_dualresult(lp, 1), 0);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "get_ptr_sensitivity_rhs: Sensitivity unknown\n");
  EXPECT_EQ(log[1], "get_ptr_sensitivity_objex: Sensitivity unknown\n");
  EXPECT_EQ(lp->duals, nullptr);
  // Without explored nodes the answer to the query is no.
  lp->total_nodes = 0;
  EXPECT_FALSE(get_ptr_dual_solution(lp, nullptr));
  lp->int_count = 0;
  g_log = nullptr;
  delete_lp(lp);
}

TEST(Sensitivity, DualsNeedAnUpToDateBasis) {
  lpmodel *lp = build(cases()[1].model);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  ASSERT_TRUE(construct_duals(lp));
  lp->pending_actions |= 16;  // a refactorization is due
  EXPECT_FALSE(construct_duals(lp));
  EXPECT_EQ(lp->duals, nullptr);
  EXPECT_FALSE(construct_sensitivity_duals(lp));
  EXPECT_FALSE(construct_sensitivity_obj(lp));
  delete_lp(lp);
}

// A column with only an upper bound is turned around for the solve; its
// reduced cost is still the change of the objective per unit increase of the
// caller's column. x1 <= 2 with cost c, x2 in [0, 1] with cost 1, x1 + x2 <= 10:
// x1 rests at 2 with reduced cost c when that improves, both senses.
TEST(Sensitivity, ReducedCostOfAColumnWithoutLowerBound) {
  for (const bool maximise : {false, true}) {
    for (const REAL lower : {-INF, -3.0}) {
      SCOPED_TRACE(std::string(maximise ? "max" : "min") + (lower <= -INF ? " free below" : ""));
      const REAL c = maximise ? 4 : -4;
      lpmodel *lp = build({maximise, {c, 1}, {{{1, 1}, LE, 10}}, {{lower, 2}, {0, 1}}});
      ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
      REAL *duals = nullptr;
      ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr));
      EXPECT_NEAR(duals[1], c, TOL);
      delete_lp(lp);
    }
  }
}

// A free column is split into two for the solve; the dual values are made
// while the split is in place and outlive the removal of the extra column.
// Model A with y free keeps its optimum (3, 1) and its duals.
TEST(Sensitivity, DualsAfterASolveWithAFreeColumn) {
  Model m = cases()[0].model;
  m.bounds = {{0, INF}, {-INF, INF}};
  lpmodel *lp = build(m);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  ASSERT_EQ(get_Ncolumns(lp), 2);
  REAL *duals = nullptr;
  ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr));
  expect_values("duals", cases()[0].duals, duals);
  delete_lp(lp);
}

// Dual values belong to the rows they were computed for: after a row is
// added they are no longer handed out, and a copy of the model holds none.
TEST(Sensitivity, AddedRowDropsTheDualValues) {
  lpmodel *lp = build(cases()[1].model);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  REAL *duals = nullptr;
  ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr));
  const REAL row[] = {0, 1, 1, 1};
  ASSERT_TRUE(add_constraint(lp, row, LE, 10));
  EXPECT_EQ(lp->duals, nullptr);
  lpmodel *copy = copy_lp(lp);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->duals, nullptr);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  ASSERT_TRUE(get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr));
  EXPECT_NEAR(duals[2], 0, TOL);  // the new row is slack
  delete_lp(copy);
  delete_lp(lp);
}

// get_var_dualresult reads duals by the current numbering when no dual
// vector by the original numbering exists: an index before a deletion is
// translated, a deleted row gives 0, and the index is bounded.
TEST(Sensitivity, DualResultByOriginalIndex) {
  // Model B with an extra first row that is deleted before solving; names in
  // use make the deletion start the index maps.
  Model m = cases()[1].model;
  m.rows.insert(m.rows.begin(), Row{{1, 1, 1}, LE, 100});
  lpmodel *lp = build(m);
  set_row_name(lp, 1, "gone");
  ASSERT_TRUE(del_constraint(lp, 1));
  ASSERT_EQ(get_Norig_rows(lp), 3);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  const std::vector<REAL> &want = cases()[1].duals;  // rows 1..2, then x, y, z
  EXPECT_EQ(get_var_dualresult(lp, 1), 0);           // the deleted row
  for (int k = 2; k <= 6; k++)
    EXPECT_NEAR(get_var_dualresult(lp, k), want[k - 2], TOL) << "original index " << k;
  EXPECT_EQ(get_var_dualresult(lp, 7), 0);
  EXPECT_EQ(get_var_dualresult(lp, -1), 0);
  delete_lp(lp);
}

// --- Optimality conditions on the small Netlib models -------------------------

namespace netlib {

struct Reference {
  std::string name;
  int nonzeros = 0;
  REAL objective = 0;
};

std::vector<Reference> references() {
  std::vector<Reference> refs;
  std::ifstream in(std::string(QUORIL_DATA_DIR) + "/netlib/reference.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    Reference r;
    int rows = 0, columns = 0;
    f >> r.name >> rows >> columns >> r.nonzeros >> r.objective;
    if (f) refs.push_back(r);
  }
  return refs;
}

// Largest violation of dual feasibility and complementary slackness, each
// divided by 1 + the size of the numbers involved. In the caller's terms a
// row (or column) at the upper end of its interval has a dual value (reduced
// cost) of at most 0 when minimising, one at the lower end at least 0, and a
// row or column strictly inside has 0; maximising reverses the signs.
REAL optimality_violation(lpmodel *lp) {
  const int rows = get_Nrows(lp), cols = get_Ncolumns(lp);
  REAL *duals = nullptr, *x = nullptr;
  if (!get_ptr_sensitivity_rhs(lp, &duals, nullptr, nullptr) || !get_ptr_primal_solution(lp, &x))
    return INF;
  const REAL sense = is_maxim(lp) ? -1 : 1;
  const REAL feastol = 1e-7;
  REAL worst = 0;
  auto check = [&](REAL value, REAL lo, REAL hi, REAL dual) {
    const REAL d = sense * dual;  // minimising form
    const bool at_lo = lo > -INF && std::fabs(value - lo) <= feastol * (1 + std::fabs(lo));
    const bool at_hi = hi < INF && std::fabs(value - hi) <= feastol * (1 + std::fabs(hi));
    REAL v = 0;
    if (at_lo && at_hi)
      v = 0;  // fixed: any sign
    else if (at_lo)
      v = std::max(0.0, -d);
    else if (at_hi)
      v = std::max(0.0, d);
    else
      v = std::fabs(d);
    worst = std::max(worst, v / (1 + std::fabs(value) + std::fabs(dual)));
  };
  for (int i = 1; i <= rows; i++)
    check(x[i], get_rh_lower(lp, i), get_rh_upper(lp, i), duals[i - 1]);
  for (int j = 1; j <= cols; j++)
    check(x[rows + j], get_lowbo(lp, j), get_upbo(lp, j), duals[rows + j - 1]);
  // Stationarity: c_j = sum_i dual_i a_ij + reduced cost_j.
  std::vector<REAL> column(rows + 1);
  for (int j = 1; j <= cols; j++) {
    get_column(lp, j, column.data());
    REAL sum = duals[rows + j - 1], size = std::fabs(sum) + std::fabs(column[0]);
    for (int i = 1; i <= rows; i++) {
      sum += duals[i - 1] * column[i];
      size += std::fabs(duals[i - 1] * column[i]);
    }
    worst = std::max(worst, std::fabs(sum - column[0]) / (1 + size));
  }
  return worst;
}

TEST(Sensitivity, OptimalityConditionsOnSmallNetlibModels) {
  const std::vector<Reference> refs = references();
  ASSERT_FALSE(refs.empty());
  for (const Reference &r : refs) {
    if (r.nonzeros > 1600) continue;
    SCOPED_TRACE(r.name);
    const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/" + r.name + ".mps.gz";
    lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
    ASSERT_NE(lp, nullptr);
    set_verbose(lp, 0);
    set_outputfile(lp, "");
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp), r.objective, 1e-6 * (1 + std::fabs(r.objective)));
    EXPECT_LT(optimality_violation(lp), 1e-6);
    delete_lp(lp);
  }
}

// Inside its range a right-hand side (objective coefficient) changes the
// optimal objective linearly with its dual value (column value): the basis
// stays feasible (optimal). Checked by re-solving after moving each one
// halfway to the end of its range.
void expect_ranges_hold(lpmodel *lp) {
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  const int rows = get_Nrows(lp), cols = get_Ncolumns(lp);
  const REAL obj = get_objective(lp);
  std::vector<REAL> x(rows + cols + 1), duals(rows + cols), from(rows + cols), till(rows + cols);
  std::vector<REAL> cost_lower(cols), cost_upper(cols);
  ASSERT_TRUE(get_primal_solution(lp, x.data()));
  ASSERT_TRUE(get_sensitivity_rhs(lp, duals.data(), from.data(), till.data()));
  ASSERT_TRUE(get_sensitivity_obj(lp, cost_lower.data(), cost_upper.data()));
  auto halfway = [](REAL at, REAL lo, REAL hi, REAL *target) {
    if (hi < INF)
      *target = (at + hi) / 2;
    else if (lo > -INF)
      *target = (at + lo) / 2;
    else
      return false;
    return *target != at;
  };
  const REAL tol = 1e-7 * (1 + std::fabs(obj));
  for (int i = 1; i <= rows; i++) {
    REAL target = 0;
    if (lp->is_basic[i] || get_rh_range(lp, i) < INF) continue;  // plain rows with a set rhs
    if (!halfway(x[i], from[i - 1], till[i - 1], &target)) continue;
    const REAL rh = get_rh(lp, i);
    set_rh(lp, i, rh + (target - x[i]));
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL) << "row " << i;
    EXPECT_NEAR(get_objective(lp), obj + duals[i - 1] * (target - x[i]), tol) << "row " << i;
    set_rh(lp, i, rh);
  }
  for (int j = 1; j <= cols; j++) {
    REAL target = 0;
    const REAL c = get_mat(lp, 0, j);
    if (!halfway(c, cost_lower[j - 1], cost_upper[j - 1], &target)) continue;
    set_mat(lp, 0, j, target);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL) << "column " << j;
    EXPECT_NEAR(get_objective(lp), obj + (target - c) * x[rows + j], tol) << "column " << j;
    set_mat(lp, 0, j, c);
  }
}

TEST(Sensitivity, RangesHoldWhenResolving) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    lpmodel *lp = build(c.model);
    expect_ranges_hold(lp);
    delete_lp(lp);
  }
  for (const char *name : {"afiro", "sc50a", "adlittle"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/" + name + ".mps.gz";
    lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
    ASSERT_NE(lp, nullptr);
    set_verbose(lp, 0);
    set_outputfile(lp, "");
    expect_ranges_hold(lp);
    delete_lp(lp);
  }
}

}  // namespace netlib

}  // namespace
