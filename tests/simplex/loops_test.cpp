// loops_test.cpp - the primal and dual simplex loops and the simplex run on small hand-made LPs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "simplex/run_support.h"
#include "simplex/lp_dual.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_stallmonitor.h"

namespace {

struct Row {
  std::vector<REAL> coef;  // dense, columns 1..n
  int type;                // LE, GE, EQ
  REAL rhs;
  REAL range = 0;  // non-zero: set_rh_range
};

struct ModelSpec {
  std::vector<REAL> obj;  // columns 1..n
  std::vector<Row> rows;
  bool maximise = false;
  std::vector<std::pair<REAL, REAL>> bounds = {};  // per column; empty: [0, inf)
  REAL constant = 0;
};

lpmodel *build(const ModelSpec &m) {
  const int n = (int)m.obj.size();
  lpmodel *lp = make_lp(0, n);
  set_verbose(lp, 0);
  std::vector<REAL> row(n + 1, 0.0);
  for (int j = 0; j < n; j++) row[j + 1] = m.obj[j];
  row[0] = 0;
  set_obj_fn(lp, row.data());
  for (const Row &r : m.rows) {
    std::vector<REAL> dense(n + 1, 0.0);
    for (int j = 0; j < n; j++) dense[j + 1] = r.coef[j];
    add_constraint(lp, dense.data(), r.type, r.rhs);
    if (r.range != 0) set_rh_range(lp, get_Nrows(lp), r.range);
  }
  for (size_t j = 0; j < m.bounds.size(); j++)
    set_bounds(lp, (int)j + 1, m.bounds[j].first, m.bounds[j].second);
  if (m.constant != 0) set_rh(lp, 0, m.constant);
  if (m.maximise) set_maxim(lp);
  return lp;
}

using testsupport::prepare_run;

// Values of the combined index after a run (working bounds are zero-based:
// a value is its lower bound plus the basic value or the range).
std::vector<REAL> values(lpmodel *lp) {
  std::vector<REAL> x(lp->total + 1, 0.0);
  std::vector<int> pos(lp->total + 1, 0);
  for (int i = 1; i <= lp->rows; i++) pos[lp->basis_list[i]] = i;
  for (int j = 1; j <= lp->total; j++) {
    const REAL l = lp->lowbo[j];
    const REAL base = l <= -lp->infinity ? 0 : l;
    if (lp->is_basic[j])
      x[j] = base + lp->rhs[pos[j]];
    else
      x[j] = base + (lp->is_lower[j] ? 0 : lp->upbo[j]);
  }
  return x;
}

// Caller-form objective of the current solution.
REAL objective(lpmodel *lp) {
  const std::vector<REAL> x = values(lp);
  REAL v = -lp->orig_rhs[0];
  for (int j = 1; j <= lp->columns; j++) v += lp->orig_obj[j] * x[lp->rows + j];
  return is_maxim(lp) ? -v : v;
}

// Every row activity and column value within its caller-form bounds.
void expect_feasible(lpmodel *lp, REAL tol = 1e-7) {
  const std::vector<REAL> x = values(lp);
  for (int j = 1; j <= lp->columns; j++) {
    const REAL v = x[lp->rows + j];
    EXPECT_GE(v, get_lowbo(lp, j) - tol) << "column " << j;
    EXPECT_LE(v, get_upbo(lp, j) + tol) << "column " << j;
  }
  for (int i = 1; i <= lp->rows; i++) {
    REAL act = 0;
    for (int j = 1; j <= lp->columns; j++) act += get_mat(lp, i, j) * x[lp->rows + j];
    EXPECT_LE(act, get_rh_upper(lp, i) + tol * (1 + std::fabs(act))) << "row " << i;
    EXPECT_GE(act, get_rh_lower(lp, i) - tol * (1 + std::fabs(act))) << "row " << i;
  }
}

struct Case {
  const char *name;
  ModelSpec model;
  int status;
  REAL objective;
};

const REAL INF = 1e30;

std::vector<Case> cases() {
  std::vector<Case> c;
  // Optimal at a vertex, feasible slack basis.
  c.push_back({"textbook max",
               {{3, 5},
                {{{1, 0}, LE, 4}, {{0, 2}, LE, 12}, {{3, 2}, LE, 18}},
                true},
               SOLVE_OPTIMAL,
               36});
  // Greater-or-equal rows: the slack basis is infeasible (phase 1 needed).
  c.push_back({"diet min", {{2, 3}, {{{1, 1}, GE, 4}, {{1, 3}, GE, 6}}}, SOLVE_OPTIMAL, 9});
  // Equality rows and an objective constant.
  c.push_back({"equalities",
               {{1, 2, 3}, {{{1, 1, 1}, EQ, 10}, {{1, -1, 0}, EQ, 2}}, false, {}, 5},
               SOLVE_OPTIMAL,
               5 + 6 + 8});
  // A ranged row 2 <= x - y <= 6 whose upper end binds, and a bound on y.
  c.push_back({"ranged row",
               {{-1, -1}, {{{1, -1}, GE, 2, 4}, {{1, 1}, LE, 20}}, false, {{0, INF}, {0, 3}}},
               SOLVE_OPTIMAL,
               -12});
  // Boxed columns: every entering column is stopped by its own bound.
  c.push_back({"bound flips",
               {{1, 1, 1, 1}, {{{1, 1, 1, 1}, LE, 10}}, true, {{0, 1}, {0, 1}, {0, 2}, {0, 1}}},
               SOLVE_OPTIMAL,
               5});
  // A fixed column and a negative lower bound.
  c.push_back({"fixed and shifted",
               {{1, 1, -1}, {{{1, 1, 1}, GE, 1}, {{0, 1, 1}, LE, 4}}, false,
                {{2, 2}, {-3, 5}, {-1, 2}}},
               SOLVE_OPTIMAL,
               2 - 3 - 2});
  // A free column split into its positive and negative part x = x1 - x2.
  c.push_back({"free split",
               {{1, -1, 0}, {{{1, -1, 1}, GE, -5}, {{1, -1, -1}, LE, 4}, {{0, 0, 1}, LE, 3}}},
               SOLVE_OPTIMAL,
               -8});
  c.push_back({"infeasible", {{1, 1}, {{{1, 1}, LE, 1}, {{1, 1}, GE, 3}}}, SOLVE_INFEASIBLE, 0});
  c.push_back({"infeasible equalities",
               {{1, 1, 1}, {{{1, 1, 0}, EQ, 1}, {{0, 1, 1}, EQ, 1}, {{1, 2, 1}, EQ, 3}}},
               SOLVE_INFEASIBLE,
               0});
  c.push_back({"unbounded", {{1, 1}, {{{1, -1}, LE, 1}}, true}, SOLVE_UNBOUNDED, 0});
  c.push_back({"unbounded after phase 1",
               {{-1, 0}, {{{1, -1}, GE, 1}, {{0, 1}, GE, 2}}},
               SOLVE_UNBOUNDED,
               0});
  // Beale's cycling example (cycles under Dantzig's rule without safeguards).
  c.push_back({"Beale",
               {{-0.75, 150, -0.02, 6},
                {{{0.25, -60, -0.04, 9}, LE, 0}, {{0.5, -90, -0.02, 3}, LE, 0}, {{0, 0, 1, 0}, LE, 1}}},
               SOLVE_OPTIMAL,
               -0.05});
  // A second classic cycling example, maximising.
  c.push_back({"cycling max",
               {{10, -57, -9, -24},
                {{{0.5, -5.5, -2.5, 9}, LE, 0}, {{0.5, -1.5, -0.5, 1}, LE, 0}, {{1, 0, 0, 0}, LE, 1}},
                true},
               SOLVE_OPTIMAL,
               1});
  // Highly degenerate: many rows through one vertex.
  c.push_back({"degenerate vertex",
               {{-1, -1, -1},
                {{{1, 1, 0}, LE, 1},
                 {{0, 1, 1}, LE, 1},
                 {{1, 0, 1}, LE, 1},
                 {{1, 1, 1}, LE, 1.5},
                 {{2, 1, 1}, LE, 2},
                 {{1, 2, 1}, LE, 2}}},
               SOLVE_OPTIMAL,
               -1.5});
  // Redundant equality rows (one is the sum of the others).
  c.push_back({"redundant equality",
               {{1, 2, 3}, {{{1, 1, 0}, EQ, 2}, {{0, 1, 1}, EQ, 3}, {{1, 2, 1}, EQ, 5}}},
               SOLVE_OPTIMAL,
               0 * 1 + 2 * 2 + 3 * 1});
  // A column without entries: bounded it goes to its better bound, unbounded
  // it decides the run.
  c.push_back({"empty column bounded",
               {{1, 1}, {{{1, 0}, LE, 5}}, true, {{0, INF}, {0, 3}}},
               SOLVE_OPTIMAL,
               8});
  c.push_back({"empty column unbounded", {{1, 1}, {{{1, 0}, LE, 5}}, true}, SOLVE_UNBOUNDED, 0});
  return c;
}

struct Strategy {
  int pivoting;
  int simplextype;
};

std::string strategy_name(const Strategy &s) {
  static const char *rules[] = {"firstindex", "dantzig", "devex", "steepestedge"};
  std::string t = s.simplextype == SIMPLEX_DUAL_PRIMAL    ? "dual-primal"
                  : s.simplextype == SIMPLEX_PRIMAL_PRIMAL ? "primal-primal"
                  : s.simplextype == SIMPLEX_PRIMAL_DUAL   ? "primal-dual"
                                                           : "dual-dual";
  return std::string(rules[s.pivoting & 3]) + "/" + t;
}

std::vector<Strategy> strategies() {
  std::vector<Strategy> s;
  for (int rule : {PRICER_FIRSTINDEX, PRICER_DANTZIG, PRICER_DEVEX, PRICER_STEEPESTEDGE})
    for (int type : {SIMPLEX_DUAL_PRIMAL, SIMPLEX_PRIMAL_PRIMAL, SIMPLEX_PRIMAL_DUAL,
                     SIMPLEX_DUAL_DUAL})
      s.push_back({rule | PRICE_ADAPTIVE, type});
  return s;
}

TEST(SimplexRun, SmallModelsUnderEveryRuleAndSimplexType) {
  for (const Strategy &st : strategies()) {
    for (const Case &c : cases()) {
      SCOPED_TRACE(std::string(c.name) + " " + strategy_name(st));
      lpmodel *lp = build(c.model);
      set_pivoting(lp, st.pivoting);
      set_simplextype(lp, st.simplextype);
      prepare_run(lp);
      const int status = spx_run(lp);
      EXPECT_EQ(status, c.status);
      if (status == SOLVE_OPTIMAL && c.status == SOLVE_OPTIMAL) {
        EXPECT_NEAR(objective(lp), c.objective, 1e-7 * (1 + std::fabs(c.objective)));
        expect_feasible(lp);
      }
      // Nothing the loops add may stay behind.
      EXPECT_EQ(get_Ncolumns(lp), (int)c.model.obj.size());
      EXPECT_EQ(lp->P1extraDim, 0);
      EXPECT_EQ(lp->stall_monitor, nullptr);
      delete_lp(lp);
    }
  }
}

// A stall monitor left attached (by a loop that did not finish) makes the
// next loop refuse to run; the refusal must still undo everything that loop
// did (artificial columns) and detach the monitor so that the run after it works.
TEST(SimplexLoops, LeftoverStallMonitorIsReleasedOnRefusal) {
  const Case diet = cases()[1];
  for (bool primal : {true, false}) {
    SCOPED_TRACE(primal ? "primloop" : "dualloop");
    lpmodel *lp = build(diet.model);
    prepare_run(lp);
    ASSERT_TRUE(invert(lp, FALSE, TRUE));
    ASSERT_TRUE(stallMonitor_create(lp, FALSE, "leftover"));
    const MYBOOL ran = primal ? primloop(lp, FALSE) : dualloop(lp, FALSE, nullptr, -1.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(lp->stall_monitor, nullptr);
    EXPECT_EQ(get_Ncolumns(lp), 2);
    EXPECT_EQ(lp->P1extraDim, 0);
    EXPECT_EQ(lp->P1extraVal, 0);
    EXPECT_EQ(spx_run(lp), SOLVE_OPTIMAL);
    EXPECT_NEAR(objective(lp), diet.objective, 1e-9);
    delete_lp(lp);
  }
}

// Gives every column a finite lower bound, as the solve's preparation does:
// a column bounded only above is reversed (x = -x'), a free column is split
// into its positive part and a negated copy for its negative part. The
// objective value is the same in both forms.
bool finite_lower_bounds(lpmodel *lp) {
  const int n = get_Ncolumns(lp);
  for (int j = 1; j <= n; j++) {
    const REAL lo = get_lowbo(lp, j), up = get_upbo(lp, j);
    if (lo > -lp->infinity) continue;
    if (up < lp->infinity) {
      if (!mat_multcol(lp->matrix, j, -1.0)) return false;
      set_bounds(lp, j, -up, lp->infinity);
    } else {
      std::vector<REAL> col(lp->rows + 1);
      std::vector<int> idx(lp->rows + 1);
      const int cnt = get_columnex(lp, j, col.data(), idx.data());
      for (int k = 0; k < cnt; k++) col[k] = -col[k];
      if (!add_columnex(lp, cnt, col.data(), idx.data())) return false;
      set_bounds(lp, j, 0, lp->infinity);
    }
  }
  return true;
}

struct Reference {
  std::string name;
  int nonzeros = 0;
  std::string outcome;  // the optimal objective, or INFEASIBLE
};

std::vector<Reference> references(const std::string &folder) {
  std::vector<Reference> refs;
  std::ifstream in(std::string(QUORIL_DATA_DIR) + "/" + folder + "/reference.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    Reference r;
    int rows = 0, columns = 0;
    f >> r.name >> rows >> columns >> r.nonzeros >> r.outcome;
    if (f) refs.push_back(r);
  }
  return refs;
}

void run_folder(const std::string &folder) {
  const std::vector<Reference> refs = references(folder);
  ASSERT_FALSE(refs.empty());
  for (const Reference &r : refs) {
    if (r.nonzeros > 1600) continue;
    for (const Strategy &st : strategies()) {
      if (st.simplextype != SIMPLEX_DUAL_PRIMAL && st.simplextype != SIMPLEX_PRIMAL_PRIMAL)
        continue;
      const std::string what = folder + "/" + r.name + " " + strategy_name(st);
      SCOPED_TRACE(what);
      const std::string path = std::string(QUORIL_DATA_DIR) + "/" + folder + "/" + r.name + ".mps.gz";
      lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
      ASSERT_NE(lp, nullptr);
      set_verbose(lp, 0);
      ASSERT_TRUE(finite_lower_bounds(lp));
      set_pivoting(lp, st.pivoting);
      set_simplextype(lp, st.simplextype);
      prepare_run(lp);
      const int status = spx_run(lp);
      if (r.outcome == "INFEASIBLE") {
        EXPECT_EQ(status, SOLVE_INFEASIBLE);
      } else {
        const REAL ref = std::stod(r.outcome);
        EXPECT_EQ(status, SOLVE_OPTIMAL);
        if (status == SOLVE_OPTIMAL) {
          EXPECT_NEAR(objective(lp), ref, 1e-6 * (1 + std::fabs(ref)));
          expect_feasible(lp, 1e-6);
        }
      }
      delete_lp(lp);
    }
  }
}

// Artificials that leave the basis during primal phase 1 of a MIP are
// removed with the basic ones: the model keeps its columns. Found on a model
// with a row without right-hand side (free), whose run ends in a numerical
// failure after several phase-1 restarts; only the column count matters here.
TEST(SimplexRun, ArtificialsThatLeftTheBasisLeaveTheModel) {
  lpmodel *lp = make_lp(0, 8);
  set_verbose(lp, NEUTRAL);
  const REAL obj[] = {0, -5, 2, -2, 7, -1.5, -2, 5, 0};
  const REAL r1[] = {0, 0, 0, -3, -0.5, 3, -1.5, 0, 0};
  const REAL r2[] = {0, 0, 2, 1.5, 0, 0, -3, -2, 0};
  const REAL r3[] = {0, 0.5, 3, 5, 0, 0, 5, 0, 1.5};
  set_obj_fn(lp, obj);
  add_constraint(lp, r1, LE, 1e30);
  add_constraint(lp, r2, LE, 0.25);
  set_bounds(lp, 3, -1e30, -2.75);
  set_bounds(lp, 4, 1, 1);
  set_unbounded(lp, 7);
  set_unbounded(lp, 8);
  for (int j : {2, 3, 4, 7}) set_int(lp, j, TRUE);
  solve(lp);
  add_constraint(lp, r3, LE, 0.75);
  solve(lp);
  EXPECT_EQ(get_Ncolumns(lp), 8);
  EXPECT_EQ(lp->P1extraDim, 0);
  delete_lp(lp);
}

TEST(SimplexRun, SmallNetlibModelsReachTheReferenceObjective) { run_folder("netlib"); }
TEST(SimplexRun, SmallInfeasibleModelsAreFoundInfeasible) { run_folder("infeasible"); }

}  // namespace
