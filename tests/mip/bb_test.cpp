// bb_test.cpp - whole branch-and-bound searches on small MIPs with known optima, the stops of a
// search and its stack bookkeeping.
#include <gtest/gtest.h>

// Models are written as aggregates that leave trailing members at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mip/lp_SOS.h"
#include "mip/lp_mipbb.h"
#include "mip/lp_undoladder.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "simplex/lp_iterate.h"
#include "support/lp_utils.h"

namespace {

struct ModelDeleter {
  void operator()(lpmodel *lp) const { delete_lp(lp); }
};
using Model = std::unique_ptr<lpmodel, ModelDeleter>;

struct Row {
  std::vector<REAL> coef;  // dense, columns 1..n
  int type;
  REAL rhs;
};

struct Program {
  std::vector<REAL> obj;
  std::vector<Row> rows;
  bool maximise = false;
  std::vector<std::pair<REAL, REAL>> bounds;  // per column; empty: [0, inf)
  std::vector<int> ints;                      // integer columns
  std::vector<int> semis;                     // semicontinuous columns
  struct Set {
    int type;
    std::vector<int> columns;
    std::vector<REAL> weights;
  };
  std::vector<Set> sets;  // special ordered sets
};

Model build(const Program &m) {
  const int n = (int)m.obj.size();
  Model lp(make_lp(0, n));
  set_outputfile(lp.get(), "");
  std::vector<REAL> row(n + 1, 0.0);
  for (int j = 0; j < n; j++) row[j + 1] = m.obj[j];
  set_obj_fn(lp.get(), row.data());
  for (const Row &r : m.rows) {
    std::vector<REAL> dense(n + 1, 0.0);
    for (int j = 0; j < n; j++) dense[j + 1] = r.coef[j];
    add_constraint(lp.get(), dense.data(), r.type, r.rhs);
  }
  for (size_t j = 0; j < m.bounds.size(); j++)
    set_bounds(lp.get(), (int)j + 1, m.bounds[j].first, m.bounds[j].second);
  for (int j : m.ints) set_int(lp.get(), j, TRUE);
  for (int j : m.semis) set_semicont(lp.get(), j, TRUE);
  for (const Program::Set &t : m.sets)
    add_SOS(lp.get(), "s", t.type, 1, (int)t.columns.size(), t.columns.data(), t.weights.data());
  if (m.maximise) set_maxim(lp.get());
  return lp;
}

// What the solve driver does around the search: the slack basis, the
// semicontinuous lower bounds set aside, the counters and limits of a fresh
// search; afterwards the lower bounds go back. Returns run_BB's status.
int search(lpmodel *lp) {
  const REAL inf = lp->infinity;
  const bool maxim = is_maxim(lp) != FALSE;
  lp->basis_list[0] = 1;
  for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
  for (int i = 0; i <= lp->total; i++) {
    lp->is_basic[i] = (MYBOOL)(i >= 1 && i <= lp->rows);
    lp->is_lower[i] = TRUE;
  }
  lp->basis_valid = TRUE;
  std::vector<REAL> sc_lower(lp->columns + 1, 0);
  for (int j = 1; j <= lp->columns; j++) {
    if (lp->sc_bound[j] > 0) {
      sc_lower[j] = lp->orig_lowbo[lp->rows + j];
      lp->sc_bound[j] = sc_lower[j];
      lp->orig_lowbo[lp->rows + j] = 0;
    }
  }
  allocREAL(lp, &lp->drow, lp->total + 1, ALLOC_CLEAR);
  allocINT(lp, &lp->nzdrow, lp->total + 1, ALLOC_CLEAR);
  lp->total_nodes = lp->bb_totalnodes = 0;
  lp->bb_improvements = lp->bb_solutionlevel = 0;
  lp->bb_level = 0;
  lp->bb_maxlevel = 1;
  lp->incumbent[0] = maxim ? -inf : inf;
  lp->bb_limitOF = maxim ? inf : -inf;
  lp->bb_deltaOF = MIP_stepOF(lp);
  lp->solutioncount = 0;
  lp->real_solution = inf;
  lp->bb_break = FALSE;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_REINVERT | PENDING_RECOMPUTE);
  const int status = run_BB(lp);
  for (int j = 1; j <= lp->columns; j++) {
    if (sc_lower[j] > 0) {
      lp->orig_lowbo[lp->rows + j] = lp->sc_bound[j];
      lp->sc_bound[j] = 1;
    }
  }
  return status;
}

REAL objective(lpmodel *lp) {
  return lp->incumbent[0];
}

// Best objective of a bounded pure-integer model by enumeration; NAN when
// infeasible.
REAL enumerate(const Program &m) {
  const int n = (int)m.obj.size();
  std::vector<int> x(n);
  for (int j = 0; j < n; j++) x[j] = (int)m.bounds[j].first;
  REAL best = NAN;
  while (true) {
    bool ok = true;
    for (const Row &r : m.rows) {
      REAL a = 0;
      for (int j = 0; j < n; j++) a += r.coef[j] * x[j];
      if ((r.type == LE && a > r.rhs + 1e-9) || (r.type == GE && a < r.rhs - 1e-9) ||
          (r.type == EQ && std::fabs(a - r.rhs) > 1e-9))
        ok = false;
    }
    if (ok) {
      REAL v = 0;
      for (int j = 0; j < n; j++) v += m.obj[j] * x[j];
      if (std::isnan(best) || (m.maximise ? v > best : v < best)) best = v;
    }
    int j = 0;
    while (j < n && ++x[j] > (int)m.bounds[j].second) {
      x[j] = (int)m.bounds[j].first;
      j++;
    }
    if (j == n) break;
  }
  return best;
}

const Program kKnapsack = {
    {8, 11, 6, 4}, {{{5, 7, 4, 3}, LE, 14}}, true, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, {1, 2, 3, 4}};

// The node-selection types and a spread of mode bits.
std::vector<int> branching_rules() {
  std::vector<int> rules;
  for (int type = NODE_FIRSTSELECT; type <= NODE_USERSELECT; type++) {
    rules.push_back(type);
    rules.push_back(type | NODE_WEIGHTREVERSEMODE);
    rules.push_back(type | NODE_GREEDYMODE | NODE_BRANCHREVERSEMODE);
    rules.push_back(type | NODE_PSEUDOCOSTMODE | NODE_RANDOMIZEMODE);
    rules.push_back(type | NODE_DEPTHFIRSTMODE | NODE_DYNAMICMODE);
    rules.push_back(type | NODE_BREADTHFIRSTMODE | NODE_RCOSTFIXING);
    rules.push_back(type | NODE_RESTARTMODE | NODE_RCOSTFIXING | NODE_DYNAMICMODE |
                    NODE_GREEDYMODE);
  }
  return rules;
}

TEST(BranchAndBound, KnownOptima) {
  struct Case {
    const char *name;
    Program program;
    int status;
    REAL objective;
  };
  const std::vector<Case> cases = {
      {"binary knapsack", kKnapsack, SOLVE_OPTIMAL, 21},
      // LP optimum (4, 4.5); integer optimum 2x + 3y = 20 at (4, 4), (1, 6)...
      {"two-variable IP",
       {{2, 3}, {{{1, 1}, LE, 8.5}, {{-1, 2}, LE, 5.2}}, true, {}, {1, 2}},
       SOLVE_OPTIMAL,
       20},
      {"mixed: one integer",
       {{-1, -1}, {{{2, 2}, LE, 7}, {{1, 0}, LE, 2.5}}, false, {}, {1}},
       SOLVE_OPTIMAL,
       -3.5},
      {"integer infeasible", {{1, 1}, {{{2, 2}, EQ, 3}}, false, {}, {1, 2}}, SOLVE_INFEASIBLE, 0},
      {"LP infeasible", {{1}, {{{1}, GE, 5}, {{1}, LE, 4}}, false, {}, {1}}, SOLVE_INFEASIBLE, 0},
      // Semicontinuous x1 in {0} or [3, 10].
      {"sc below threshold goes to 0",
       {{-1, -1}, {{{1, 0}, LE, 2.5}}, false, {{3, 10}, {0, 1}}, {}, {1}},
       SOLVE_OPTIMAL,
       -1},
      {"sc pushed to threshold",
       {{1, 0}, {{{1, 0}, GE, 1}}, false, {{3, 10}, {0, 1}}, {}, {1}},
       SOLVE_OPTIMAL,
       3},
      {"sc above threshold",
       {{1, 1}, {{{1, 1}, LE, 5.5}}, true, {{3, 10}, {0, 1}}, {}, {1}},
       SOLVE_OPTIMAL,
       5.5},
      {"sc integer column",
       {{-1, -2}, {{{1, 1}, LE, 6.5}, {{0, 1}, LE, 3.3}}, false, {{4, 10}, {0, 10}}, {1}, {1}},
       SOLVE_OPTIMAL,
       -9},
  };
  for (const Case &c : cases) {
    Model lp = build(c.program);
    const int status = search(lp.get());
    EXPECT_EQ(c.status, status) << c.name;
    EXPECT_EQ(c.status, lp->status) << c.name;
    if (c.status == SOLVE_OPTIMAL) {
      EXPECT_NEAR(c.objective, objective(lp.get()), 1e-7) << c.name;
    }
  }
}

// A small bounded integer program: integer columns in [0, 4], rows
// a x <= b + 0.5 with coefficients from -3 to 6.
Program random_integer_program(std::mt19937 &gen, int columns, int rows, bool maximise) {
  std::uniform_int_distribution<int> coef(-3, 6), obj(-5, 9), rhs(4, 20);
  Program s;
  for (int j = 0; j < columns; j++) {
    s.obj.push_back(obj(gen));
    s.bounds.push_back({0, 4});
    s.ints.push_back(j + 1);
  }
  for (int i = 0; i < rows; i++) {
    Row r{{}, LE, rhs(gen) + 0.5};
    for (int j = 0; j < columns; j++) r.coef.push_back(coef(gen));
    s.rows.push_back(r);
  }
  s.maximise = maximise;
  return s;
}

// Every node-selection rule and mode reaches the enumerated optimum of
// small random bounded integer programs (or finds them infeasible).
TEST(BranchAndBound, EveryRuleReachesTheOptimum) {
  std::mt19937 gen(7);
  for (int trial = 0; trial < 6; trial++) {
    const Program s = random_integer_program(gen, 3 + trial % 2, 2 + trial % 2, trial % 2 == 0);
    const REAL best = enumerate(s);
    for (int rule : branching_rules()) {
      for (int direction : {BRANCH_CEILING, BRANCH_FLOOR, BRANCH_AUTOMATIC}) {
        Model lp = build(s);
        set_bb_rule(lp.get(), rule);
        set_bb_floorfirst(lp.get(), direction);
        const int status = search(lp.get());
        const std::string where = "trial " + std::to_string(trial) + " rule " +
                                  std::to_string(rule) + " direction " + std::to_string(direction);
        if (std::isnan(best)) {
          EXPECT_EQ(SOLVE_INFEASIBLE, status) << where;
        } else {
          ASSERT_EQ(SOLVE_OPTIMAL, status) << where;
          EXPECT_NEAR(best, objective(lp.get()), 1e-7) << where;
        }
      }
    }
  }
}

// After a search the model's bounds, semicontinuous thresholds and the
// search state are exactly as before: nothing of the path is left over.
TEST(BranchAndBound, SearchLeavesNoTrace) {
  Program s{{-1, -2, -1}, {{{1, 1, 1}, LE, 6.5}, {{0, 1, 0}, LE, 3.3}, {{1, 0, 2}, LE, 5.2}},
         false,        {{4, 10}, {0, 10}, {0.0, 3}},
         {1, 3},       {1}};
  Model lp = build(s);
  std::vector<REAL> up(lp->orig_upbo, lp->orig_upbo + lp->total + 1);
  std::vector<REAL> lo(lp->orig_lowbo, lp->orig_lowbo + lp->total + 1);
  ASSERT_EQ(SOLVE_OPTIMAL, search(lp.get()));
  EXPECT_GT(lp->total_nodes, 0);
  for (int i = 0; i <= lp->total; i++) {
    EXPECT_EQ(up[i], lp->orig_upbo[i]) << i;
    EXPECT_EQ(lo[i], lp->orig_lowbo[i]) << i;
  }
  EXPECT_EQ(1, lp->sc_bound[1]);
  EXPECT_EQ(nullptr, lp->bb_bounds);
  EXPECT_EQ(nullptr, lp->rootbounds);
  EXPECT_EQ(0, lp->bb_level);
  EXPECT_EQ(nullptr, lp->var_active);
  EXPECT_EQ(nullptr, lp->bb_PseudoCost);
  EXPECT_EQ(nullptr, lp->upper_ladder);
  EXPECT_EQ(nullptr, lp->bb_basis);
}

// Break at the first improved solution: SUBOPTIMAL while branches were left
// unexplored, OPTIMAL when the first solution is the root's own.
TEST(BranchAndBound, BreakAtFirstAndAtValue) {
  {
    Model lp = build(kKnapsack);
    set_bb_rule(lp.get(), NODE_FIRSTSELECT);
    set_bb_floorfirst(lp.get(), BRANCH_FLOOR);
    set_break_at_first(lp.get(), TRUE);
    EXPECT_EQ(SOLVE_SUBOPTIMAL, search(lp.get()));
    EXPECT_EQ(SOLVE_SUBOPTIMAL, lp->status);
    EXPECT_LT(objective(lp.get()), 21);
  }
  {
    Model lp = build(kKnapsack);
    set_bb_rule(lp.get(), NODE_FIRSTSELECT);
    set_bb_floorfirst(lp.get(), BRANCH_FLOOR);
    set_break_at_value(lp.get(), 15);  // any solution of 15 or more stops the search
    EXPECT_EQ(SOLVE_SUBOPTIMAL, search(lp.get()));
    EXPECT_GE(objective(lp.get()), 15);
  }
  {
    // The relaxation is integral: the only solution is found at the root.
    Model lp = build({{1, 1}, {{{1, 1}, GE, 2}}, false, {}, {1, 2}});
    set_break_at_first(lp.get(), TRUE);
    EXPECT_EQ(SOLVE_OPTIMAL, search(lp.get()));
    EXPECT_EQ(0, lp->total_nodes);
  }
}

// Abort callback state: answers "abort" at call number `at` (0: never) and
// counts the calls.
struct AbortAt {
  int at = 0, calls = 0;
};
int abort_at(lpmodel *, void *handle) {
  auto *a = static_cast<AbortAt *>(handle);
  return ++a->calls == a->at ? 1 : 0;
}

// An abort at any poll of the solve (before the root LP, inside a node LP,
// when a branch is set up, while the stack unwinds) ends it as aborted, or as
// SUB-OPTIMAL once a solution is in hand; never as infeasible or still
// running. Only the polls after the last branch, when nothing is left to
// search, may still end it as optimal.
TEST(BranchAndBound, AbortAtAnyPollStopsTheSearch) {
  AbortAt count;
  {
    Model lp = build(kKnapsack);
    put_abortfunc(lp.get(), abort_at, &count);
    ASSERT_EQ(SOLVE_OPTIMAL, solve(lp.get()));
    ASSERT_GT(lp->total_nodes, 2);
  }
  bool complete = false;  // an earlier abort came too late to stop anything
  int stopped = 0;
  for (int k = 1; k <= count.calls; k++) {
    SCOPED_TRACE(k);
    Model lp = build(kKnapsack);
    AbortAt a;
    a.at = k;
    put_abortfunc(lp.get(), abort_at, &a);
    const int status = solve(lp.get());
    EXPECT_EQ(status, get_status(lp.get()));
    if (status == SOLVE_OPTIMAL) {
      EXPECT_NEAR(21, get_objective(lp.get()), 1e-9);
      complete = true;
      continue;
    }
    EXPECT_FALSE(complete) << "stopped after a complete search";
    EXPECT_TRUE(status == SOLVE_USER_ABORT || status == SOLVE_SUBOPTIMAL) << status;
    if (status == SOLVE_SUBOPTIMAL) {
      // A solution handed out after a stop is one the search accepted:
      // binary, within the capacity, and no better than the optimum.
      REAL *x = nullptr;
      ASSERT_TRUE(get_ptr_variables(lp.get(), &x));
      REAL weight = 0, value = 0;
      for (int j = 0; j < 4; j++) {
        EXPECT_TRUE(x[j] == 0 || x[j] == 1) << "x" << j + 1 << " = " << x[j];
        weight += kKnapsack.rows[0].coef[j] * x[j];
        value += kKnapsack.obj[j] * x[j];
      }
      EXPECT_LE(weight, 14 + 1e-9);
      EXPECT_NEAR(value, get_objective(lp.get()), 1e-9);
      EXPECT_LE(value, 21 + 1e-9);
    }
    stopped++;
  }
  EXPECT_GT(stopped, count.calls / 2);
}

int node_answer(lpmodel *, void *handle, int) {
  return *static_cast<int *>(handle);
}

// The node-selection callback answers with a column number: an answer out
// of range is reported and the rule decides; 0 takes the node as integral.
TEST(BranchAndBound, NodeSelectionCallback) {
  for (int answer : {-1, 1, 3, 99, 5}) {
    Model lp = build(kKnapsack);
    put_bb_nodefunc(lp.get(), node_answer, &answer);
    EXPECT_EQ(SOLVE_OPTIMAL, search(lp.get())) << answer;
    EXPECT_NEAR(21, objective(lp.get()), 1e-9) << answer;
  }
  int zero = 0;
  Model lp = build(kKnapsack);
  put_bb_nodefunc(lp.get(), node_answer, &zero);
  EXPECT_EQ(SOLVE_OPTIMAL, search(lp.get()));
  EXPECT_EQ(0, lp->total_nodes);
  EXPECT_GT(objective(lp.get()), 21);  // the fractional relaxation
}

// Restoring a saved basis keeps the factorization when the basis to restore
// is the factorized one (only its values are recomputed), and asks for a
// refactorization when any position differs; searches that restore bases
// at every second branch still reach the optimum.
TEST(BranchAndBound, RestoredBasisRefactorizesOnlyWhenItDiffers) {
  Model lp = build({{-1, -1, -2}, {{{1, 1, 1}, LE, 4}, {{1, 0, 2}, LE, 5}}, false, {}, {}});
  ASSERT_EQ(SOLVE_OPTIMAL, solve(lp.get()));
  lpmodel *p = lp.get();
  ASSERT_NE(nullptr, p->invB);
  ASSERT_NE(nullptr, push_basis(p, nullptr, nullptr, nullptr));

  p->pending_actions = 0;
  ASSERT_TRUE(restore_basis(p));
  EXPECT_FALSE(is_action(p->pending_actions, PENDING_REINVERT));
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REBASE));

  // A basis the factorization has not seen: swap in another slack.
  int pos = 0;
  for (int i = 1; i <= p->rows && pos == 0; i++)
    if (p->basis_list[i] > p->rows) pos = i;
  ASSERT_GT(pos, 0);
  int slack = 0;
  for (int i = 1; i <= p->rows && slack == 0; i++)
    if (!p->is_basic[i]) slack = i;
  ASSERT_GT(slack, 0);
  const int saved_var = p->basis_list[pos];
  p->is_basic[saved_var] = FALSE;
  p->basis_list[pos] = slack;
  p->is_basic[slack] = TRUE;
  p->pending_actions = 0;
  ASSERT_TRUE(restore_basis(p));
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REINVERT));
  EXPECT_EQ(saved_var, p->basis_list[pos]);

  // With a refactorization already due the restore never drops it.
  p->pending_actions = PENDING_REINVERT;
  ASSERT_TRUE(restore_basis(p));
  EXPECT_TRUE(is_action(p->pending_actions, PENDING_REINVERT));
  pop_basis(p, FALSE);

  for (int rule : {NODE_FIRSTSELECT, NODE_PSEUDONONINTSELECT | NODE_GREEDYMODE}) {
    Model mip = build(kKnapsack);
    set_bb_rule(mip.get(), rule);
    EXPECT_EQ(SOLVE_OPTIMAL, solve(mip.get())) << rule;
    EXPECT_NEAR(21, get_objective(mip.get()), 1e-9) << rule;
  }
}

// The objective step is the common unit of the cost contributions at
// integer solutions, 0 whenever one of them may take any value.
TEST(BranchAndBound, ObjectiveStepFromTheIntegerStructure) {
  struct Case {
    const char *name;
    Program program;
    REAL step;
    int solutionlimit = 1;
  };
  const Row cap3{{1, 1, 1}, LE, 5};
  const std::vector<Case> cases = {
      {"integral costs", {{2, 4, -6}, {cap3}, false, {}, {1, 2, 3}}, 2},
      {"decimal costs", {{0.5, 2.5, 0}, {cap3}, false, {}, {1, 2}}, 0.5},
      {"quarters, maximised", {{0.25, 1, 1.25}, {cap3}, true, {}, {1, 2, 3}}, 0.25},
      {"no short decimal", {{1.0 / 3, 1, 0}, {cap3}, false, {}, {1, 2, 3}}, 0},
      {"costed continuous column", {{1, 1, 0}, {cap3}, false, {}, {1}}, 0},
      {"semicontinuous costed column", {{1, 2, 0}, {cap3}, false, {{2, 4}}, {1, 2}, {1}}, 0},
      {"two solutions asked", {{2, 4, 6}, {cap3}, false, {}, {1, 2, 3}}, 0, 2},
      // x3 = 205 y1 + 250 y2 moves in steps of 5.
      {"continuous column fixed by an equality",
       {{0, 0, 1}, {{{-205, -250, 1}, EQ, 0}}, false, {}, {1, 2}},
       5},
      {"continuous column only bounded by a row",
       {{0, 0, 1}, {{{-205, -250, 1}, LE, 0}}, false, {}, {1, 2}},
       0},
      {"equality over another continuous column",
       {{0, 0, 1}, {{{-205, -250, 1}, EQ, 0}}, false, {}, {1}},
       0},
      // 2 x3 = 205 y1 + 250 y2 + 7: x3 moves in steps of 2.5, y1 costs 1.
      {"halved continuous column with an integer cost",
       {{1, 0, 1}, {{{-205, -250, 2}, EQ, 7}}, false, {}, {1, 2}},
       0.5},
  };
  for (const Case &c : cases) {
    Model lp = build(c.program);
    set_solutionlimit(lp.get(), c.solutionlimit);
    EXPECT_NEAR(c.step, MIP_stepOF(lp.get()), 1e-15) << c.name;
  }
}


// Reduced-cost fixing below the root must read the reduced costs of the
// node's own optimal basis: on this six-period staffing plan (general
// integers, continuous overtime) fixing from the costs of the basis one
// pivot before the optimum removes the optimal plan under several rules.
TEST(BranchAndBound, ReducedCostFixingKeepsTheOptimum) {
  const int periods = 6;
  const REAL demand[periods] = {8000, 9000, 8000, 10000, 9000, 12000};
  // Columns per period p: staff s_p, new hires h_p, overtime u_p.
  Program s;
  const int n = 3 * periods;
  for (int p = 0; p < periods; p++) {
    s.obj.insert(s.obj.end(), {2700, 1500, 30});
    s.bounds.push_back(p == 0 ? std::make_pair(0.0, 1e30) : std::make_pair(57.0, 75.0));
    s.bounds.push_back({0, 18});
    s.bounds.push_back({0, 1e30});
    if (p > 0) s.ints.push_back(3 * p + 1);
    s.ints.push_back(3 * p + 2);
  }
  for (int p = 0; p < periods; p++) {
    // Staff carried over: s_p = 0.9 s_{p-1} + h_{p-1}; s_1 = 60.
    Row carry{std::vector<REAL>(n, 0.0), EQ, p == 0 ? 60.0 : 0.0};
    carry.coef[3 * p] = p == 0 ? 1 : -1;
    if (p > 0) {
      carry.coef[3 * (p - 1)] = 0.9;
      carry.coef[3 * (p - 1) + 1] = 1;
    }
    // Hours: 150 per staff member, 100 of them per new hire go to training.
    Row hours{std::vector<REAL>(n, 0.0), GE, demand[p]};
    hours.coef[3 * p] = 150;
    hours.coef[3 * p + 1] = -100;
    hours.coef[3 * p + 2] = 1;
    // Overtime is at most 20 hours per staff member.
    Row overtime{std::vector<REAL>(n, 0.0), LE, 0};
    overtime.coef[3 * p] = -20;
    overtime.coef[3 * p + 2] = 1;
    s.rows.insert(s.rows.end(), {carry, hours, overtime});
  }
  for (int type : {NODE_GAPSELECT, NODE_PSEUDOCOSTSELECT}) {
    for (int modes : {0, NODE_GREEDYMODE, NODE_DEPTHFIRSTMODE, NODE_PSEUDOCOSTMODE}) {
      for (int direction : {BRANCH_FLOOR, BRANCH_AUTOMATIC}) {
        const int rule = type | modes | NODE_RCOSTFIXING;
        Model lp = build(s);
        set_bb_rule(lp.get(), rule);
        set_bb_floorfirst(lp.get(), direction);
        const std::string where =
            "rule " + std::to_string(rule) + " direction " + std::to_string(direction);
        ASSERT_EQ(SOLVE_OPTIMAL, solve(lp.get())) << where;
        EXPECT_NEAR(1201500, get_objective(lp.get()), 1e-6) << where;
      }
    }
  }
}

// Reduced-cost fixing counts whole steps from the bound a column rests at;
// from a fractional bound of an integer column those steps miss the integers.
// min 7x + 3y + 5z; -x - 1.5y - z = -0.75, 3y - 2z <= 26.5; x >= -1.25 and
// z <= -2.25 (no lower bound) integer. With y = (0.75 - x - z) / 1.5 the
// objective is 1.5 + 5x + 3z under 2x + 4z >= -25: optimum (-1, 4.5, -5), -18.5.
TEST(BranchAndBound, ReducedCostFixingFromAFractionalBound) {
  const Program s{{7, 3, 5},
               {{{-1, -1.5, -1}, EQ, -0.75}, {{0, 3, -2}, LE, 26.5}},
               false,
               {{-1.25, 1e30}, {0, 1e30}, {-1e30, -2.25}},
               {1, 3}};
  Model lp = build(s);
  ASSERT_EQ(SOLVE_OPTIMAL, solve(lp.get()));
  EXPECT_NEAR(-18.5, get_objective(lp.get()), 1e-9);
  EXPECT_NEAR(-1, get_var_primalresult(lp.get(), get_Nrows(lp.get()) + 1), 1e-9);
}

// With GUB mode an equality row of binaries summing to one is found as a set
// during presolve; branching must still reach the optimum, whatever the
// direction.
TEST(BranchAndBound, GubModeKeepsTheOptimum) {
  const std::pair<REAL, REAL> bin{0, 1};
  struct Case {
    const char *name;
    Program program;
    REAL objective;
  };
  const std::vector<Case> cases = {
      {"optimum in the middle of the set",
       {{6, -3, 3, 4}, {{{1, 1, 1, 0}, EQ, 1}, {{-1, 4, 3, 0}, LE, 3}}, false,
        {bin, bin, bin, bin}, {1, 2, 3, 4}},
       3},
      {"set of six",
       {{-3, 5, -2, 8, 8, -1}, {{{1, 1, 1, 1, 1, 1}, EQ, 1}, {{6, 5, 2, 5, 4, 4}, LE, 4}}, false,
        {bin, bin, bin, bin, bin, bin}, {1, 2, 3, 4, 5, 6}},
       -2},
      {"set and a column outside it",
       {{4, 8, 7, 7}, {{{1, 1, 1, 0}, EQ, 1}, {{-2, 4, 4, 4}, LE, 7}, {{3, 0, -2, 4}, LE, 2}},
        false, {bin, bin, bin, bin}, {1, 2, 3, 4}},
       7},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(c.objective, enumerate(c.program), 1e-9) << c.name;
    for (int direction : {BRANCH_CEILING, BRANCH_FLOOR, BRANCH_AUTOMATIC}) {
      Model lp = build(c.program);
      set_bb_rule(lp.get(), NODE_FIRSTSELECT | NODE_GUBMODE);
      set_bb_floorfirst(lp.get(), direction);
      const std::string where = std::string(c.name) + " direction " + std::to_string(direction);
      ASSERT_EQ(SOLVE_OPTIMAL, solve(lp.get())) << where;
      EXPECT_NEAR(c.objective, get_objective(lp.get()), 1e-9) << where;
    }
  }
}

// A search cut short by the depth limit proves nothing: it may claim
// optimality only with the optimum and infeasibility only for an infeasible
// model; otherwise it reports a solution as suboptimal, or that it found
// none.
TEST(BranchAndBound, DepthLimitedSearchClaimsNoProof) {
  std::mt19937 gen(11);
  int cut_short = 0;
  for (int trial = 0; trial < 8; trial++) {
    const Program s = random_integer_program(gen, 4, 3, trial % 2 == 0);
    const REAL best = enumerate(s);
    for (int limit : {2, 3, -1}) {
      for (int direction : {BRANCH_CEILING, BRANCH_FLOOR}) {
        Model lp = build(s);
        set_bb_depthlimit(lp.get(), limit);
        set_bb_floorfirst(lp.get(), direction);
        const int status = solve(lp.get());
        const std::string where = "trial " + std::to_string(trial) + " limit " +
                                  std::to_string(limit) + " direction " + std::to_string(direction);
        if (std::isnan(best)) {
          EXPECT_TRUE(status == SOLVE_INFEASIBLE || status == SOLVE_BB_NOFEASIBLE) << where;
          continue;
        }
        if (status != SOLVE_OPTIMAL) cut_short++;
        if (status == SOLVE_OPTIMAL) {
          EXPECT_NEAR(best, get_objective(lp.get()), 1e-7) << where;
        } else if (status == SOLVE_SUBOPTIMAL) {
          const REAL v = get_objective(lp.get());
          EXPECT_TRUE(s.maximise ? v <= best + 1e-7 : v >= best - 1e-7) << where;
        } else {
          EXPECT_EQ(SOLVE_BB_NOFEASIBLE, status) << where;
        }
      }
    }
  }
  EXPECT_GT(cut_short, 0);
}

// Semicontinuous columns (below zero, integer) and special ordered sets whose
// LP relaxation breaks them in ways a partial search lets through; solved
// whole, under several rules and both directions.
TEST(BranchAndBound, SemicontinuousAndSetsReachTheOptimum) {
  const REAL inf = 1e30;
  struct Case {
    const char *name;
    Program program;
    REAL objective;
  };
  const std::vector<Case> cases = {
      // The LP takes both members of the SOS1 at their upper bounds.
      {"SOS1 with both members non-zero",
       {{-2, -5}, {{{-3, 3}, GE, 0}}, false, {{0, 2.5}, {0, 5}}, {}, {}, {{1, {1, 2}, {6, 5}}}},
       -25},
      // Three non-zero members of an SOS2; the outer two are the best pair.
      {"SOS2 with non-adjacent members",
       {{-2, -1, -2}, {{{1, 1, 1}, LE, 10}}, false, {{0, 3}, {0, 3}, {0, 3}}, {}, {},
        {{2, {1, 2, 3}, {1, 2, 3}}}},
       -9},
      // A member without row entries must still reach its better bound.
      {"SOS member in no row",
       {{1, -5}, {{{0, -4}, LE, 8}}, true, {{0, 2}, {0, 3}}, {}, {}, {{1, {1, 2}, {2, 4}}}},
       2},
      // x1 in {0} or [-3, -1]: the objective wants it at 0.
      {"semicontinuous column below zero",
       {{-6, 1}, {{{1, 1}, GE, -5}}, false, {{-3, -1}, {0, 4}}, {}, {1}},
       0},
      // x5 integer in {0} or [2, 4] with the LP at 3.33; the optimum has x5 = 2
      // and needs x4 (in {0} or [3, inf)) at 0.
      {"integer semicontinuous column above its threshold",
       {{-1, -6, -5, -2, -3},
        {{{3, 0, 3, 5, 0}, GE, 17},
         {{0, 0, -4, 5, 3}, EQ, -6},
         {{4, 5, 4, 3, -3}, GE, 22},
         {{1, 0, 0, 0, 0}, LE, 4},
         {{0, 0, 0, 1, 0}, LE, 3}},
        false,
        {{-1, inf}, {0, 3}, {2, 4}, {3, inf}, {2, 4}},
        {1, 3, 5},
        {4, 5}},
       -43},
      // x1 integer in {0} or [2.5, 6], the LP at 2.7: 0 below the threshold
      // beats 3.
      {"integer semicontinuous column with a fractional threshold",
       {{2, 2.1}, {{{1, 1}, GE, 2.7}}, false, {{2.5, 6}, {0, 10}}, {1}, {1}},
       5.67},
      // x4 integer in [1.5, 3] rests at its fractional lower bound; reduced-cost
      // fixing must not take that bound for an integer value.
      {"integer column with a fractional lower bound",
       {{-4, 6, -4, 2, 5},
        {{{2, 0, 0, 0, 0}, GE, -1}, {{1, 0, 0, 0, 0}, LE, 4}, {{0, 0, 1, 0, 0}, LE, 3}},
        false,
        {{2, inf}, {0, 6}, {0, inf}, {1.5, 3}, {0, 5}},
        {3, 4, 5},
        {1},
        {{1, {1, 2, 3, 5}, {8, 6, 11, 3}}}},
       -12},
      // x3 integer in {0} or [3, 3]: after scaling its threshold may come back
      // a rounding error above 3, which must not push x3 up to 4.
      {"scaled threshold of a fixed integer semicontinuous column",
       {{-6, -6, -4, 6, 1},
        {{{0, 2, 3, 3, 0}, EQ, 13}, {{0, 1, 0, 0, 0}, LE, 3}},
        false,
        {{1, 1}, {0, inf}, {3, 3}, {0, 3}, {-2, -1}},
        {2, 3, 4, 5},
        {1, 3, 5},
        {{2, {1, 4, 2, 3}, {3.5, 6.5, 7, 10.5}}}},
       -26},
      // x3 and x1 have no row entries; reduced-cost fixing must not read their
      // reduced costs from an earlier basis.
      {"columns without row entries under reduced-cost fixing",
       {{4, -4, 2, 4, -2, -3},
        {{{0, 5, 0, -4, -4, -4}, GE, -6}},
        false,
        {{2, 3}, {-2, -2}, {3.5, 4}, {1, 5.5}, {-4, -4}, {-1, 3}},
        {1, 2, 3},
        {1, 2, 5}},
       10.5},
      // x1 is free: the LP has x1 = -7, x2 = 3; the set keeps x1 = -4 alone.
      {"SOS1 with a free member",
       {{1, -1}, {{{1, 1}, GE, -4}}, false, {{-inf, inf}, {0, 3}}, {}, {}, {{1, {1, 2}, {1, 2}}}},
       -4},
      // x2 is free and must go negative next to x1 (or x3).
      {"SOS2 with a free middle member",
       {{-1, 1, -1}, {{{1, 1, 1}, GE, -3}}, false, {{0, 3}, {-inf, inf}, {0, 3}}, {}, {},
        {{2, {1, 2, 3}, {1, 2, 3}}}},
       -9},
  };
  const int rules[] = {NODE_FIRSTSELECT, NODE_FRACTIONSELECT | NODE_WEIGHTREVERSEMODE,
                       NODE_PSEUDOCOSTSELECT | NODE_DEPTHFIRSTMODE, NODE_RCOSTFIXING};
  const int scalings[] = {SCALE_GEOMETRIC | SCALE_EQUILIBRATE | SCALE_INTEGERS,
                          SCALE_GEOMETRIC | SCALE_EQUILIBRATE | SCALE_POWER2, SCALE_CURTISREID};
  for (const Case &c : cases) {
    for (int rule : rules) {
      for (int scaling : scalings) {
        for (int direction : {BRANCH_CEILING, BRANCH_FLOOR, BRANCH_AUTOMATIC}) {
          Model lp = build(c.program);
          set_bb_rule(lp.get(), rule);
          set_scaling(lp.get(), scaling);
          set_bb_floorfirst(lp.get(), direction);
          const std::string where = std::string(c.name) + " rule " + std::to_string(rule) +
                                    " scaling " + std::to_string(scaling) + " direction " +
                                    std::to_string(direction);
          EXPECT_EQ(SOLVE_OPTIMAL, solve(lp.get())) << where;
          EXPECT_NEAR(c.objective, get_objective(lp.get()), 1e-7) << where;
          // The caller reads back the lower bounds it set (up to scaling).
          for (size_t j = 0; j < c.program.bounds.size(); j++) {
            const REAL lower = c.program.bounds[j].first;
            EXPECT_NEAR(lower, get_lowbo(lp.get(), (int)j + 1), 1e-12 * (1 + std::fabs(lower)))
                << where << " column " << j + 1;
          }
        }
      }
    }
  }
}

// The objective range that presolve derives bounds the search: it must let a
// semicontinuous column be 0, also when its bounds meet.
TEST(BranchAndBound, PresolveRangeKeepsSemicontinuousZero) {
  struct Case {
    const char *name;
    Program program;
    REAL objective;
  };
  const std::vector<Case> cases = {
      // x2 in {0} or [1, 3] can only be 0: 5 x2 <= 4 - 4 x1 with x1 >= 0.4.
      {"threshold above what the rows allow",
       {{0, 5}, {{{4, 5}, LE, 4}}, true, {{0.4, 10}, {1, 3}}, {}, {2}},
       0},
      // x2 in {0, 2} is held at 0 by a row, so x1 = 1.9 costs 11.4.
      {"fixed semicontinuous column",
       {{6, -1}, {{{1, 1}, GE, 1.9}, {{0, 1}, LE, 1}}, false, {{0, 2}, {2, 2}}, {}, {2}},
       11.4},
  };
  for (const Case &c : cases) {
    for (int presolve : {PRESOLVE_NONE, PRESOLVE_LINDEP, PRESOLVE_ROWS | PRESOLVE_COLS}) {
      Model lp = build(c.program);
      set_presolve(lp.get(), presolve, get_presolveloops(lp.get()));
      const std::string where = std::string(c.name) + " presolve " + std::to_string(presolve);
      EXPECT_EQ(SOLVE_OPTIMAL, solve(lp.get())) << where;
      EXPECT_NEAR(c.objective, get_objective(lp.get()), 1e-7) << where;
    }
  }
}

// Bound relaxation under ANTIDEGEN_LOSTFEAS that never wins feasibility back
// (scagr25 maximised with a crude pivot tolerance) must end the solve with a
// failure the caller knows, not the simplex loop's internal code.
TEST(BranchAndBound, UnrecoveredLostFeasibilityIsANumericFailure) {
  Model lp(read_MPS((std::string(QUORIL_DATA_DIR) + "/netlib/scagr25.mps.gz").c_str(), CRITICAL));
  ASSERT_NE(nullptr, lp);
  const int n = get_Ncolumns(lp.get());
  std::vector<REAL> c(n + 1);
  get_row(lp.get(), 0, c.data());
  for (int j = 1; j <= n; j++) c[j] = -c[j];
  set_obj_fn(lp.get(), c.data());
  set_maxim(lp.get());
  set_pivoting(lp.get(), PRICER_STEEPESTEDGE | PRICE_LOOPALTERNATE);
  set_scaling(lp.get(), SCALE_GEOMETRIC);
  set_scalelimit(lp.get(), 2);
  set_epspivot(lp.get(), 0.5);
  set_anti_degen(lp.get(), ANTIDEGEN_LOSTFEAS);
  const int status = solve(lp.get());
  EXPECT_TRUE(status == SOLVE_OPTIMAL || status == SOLVE_NUMERIC_FAILURE) << status;
  EXPECT_EQ(status, get_status(lp.get()));
}

}  // namespace
