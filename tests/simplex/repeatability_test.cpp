// repeatability_test.cpp - a simplex run depends only on the model and its options: the same
// model solved again takes the same pivots to the same result, randomised choices included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "simplex/run_support.h"
#include "simplex/lp_simplex.h"
#include "support/lp_utils.h"

namespace {

struct Row {
  std::vector<REAL> coef;  // dense, columns 1..n
  int type;
  REAL rhs;
};

struct Dense {
  std::vector<REAL> obj;
  std::vector<Row> rows;
  bool maximise;
};

lpmodel *build(const Dense &m) {
  const int n = (int)m.obj.size();
  lpmodel *lp = make_lp(0, n);
  set_verbose(lp, 0);
  std::vector<REAL> row(n + 1, 0.0);
  for (int j = 0; j < n; j++) row[j + 1] = m.obj[j];
  set_obj_fn(lp, row.data());
  for (const Row &r : m.rows) {
    for (int j = 0; j < n; j++) row[j + 1] = r.coef[j];
    row[0] = 0;
    add_constraint(lp, row.data(), r.type, r.rhs);
  }
  if (m.maximise) set_maxim(lp);
  return lp;
}

lpmodel *read_netlib(const char *name) {
  const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/" + name + ".mps.gz";
  lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
  if (lp != nullptr) set_verbose(lp, 0);
  return lp;
}

using testsupport::prepare_run;

struct Outcome {
  int status;
  long long iterations;
  REAL objective;
  std::vector<int> basis;
};

Outcome run_once(lpmodel *lp, int pivoting, int simplextype) {
  set_pivoting(lp, pivoting);
  set_simplextype(lp, simplextype);
  prepare_run(lp);
  Outcome o;
  o.status = spx_run(lp);
  o.iterations = lp->current_iter + lp->total_iter;
  o.objective = lp->rhs[0];
  o.basis.assign(lp->basis_list + 1, lp->basis_list + lp->rows + 1);
  return o;
}

// A classic cycling example: Dantzig's rule cycles on it, so the run goes
// through the stall answers (randomised pricing, a rule switch).
const Dense kCyclingMax = {
    {10, -57, -9, -24},
    {{{0.5, -5.5, -2.5, 9}, LE, 0}, {{0.5, -1.5, -0.5, 1}, LE, 0}, {{1, 0, 0, 0}, LE, 1}},
    true};
// Beale's example, cycling under the textbook rules.
const Dense kBeale = {
    {-0.75, 150, -0.02, 6},
    {{{0.25, -60, -0.04, 9}, LE, 0}, {{0.5, -90, -0.02, 3}, LE, 0}, {{0, 0, 1, 0}, LE, 1}},
    false};

TEST(Repeatability, SameModelSameOptionsSameRun) {
  struct Case {
    const char *what;
    const Dense *dense;  // or a netlib model by name
    const char *netlib;
    int pivoting;
    int simplextype;
    int status;  // expected
  };
  const Case cases[] = {
      {"cycling max dantzig/dual-dual", &kCyclingMax, nullptr, PRICER_DANTZIG | PRICE_ADAPTIVE,
       SIMPLEX_DUAL_DUAL, SOLVE_OPTIMAL},
      {"cycling max randomised dantzig/primal-primal", &kCyclingMax, nullptr,
       PRICER_DANTZIG | PRICE_ADAPTIVE | PRICE_RANDOMIZE, SIMPLEX_PRIMAL_PRIMAL, SOLVE_OPTIMAL},
      {"Beale randomised devex/dual-primal", &kBeale, nullptr,
       PRICER_DEVEX | PRICE_ADAPTIVE | PRICE_RANDOMIZE, SIMPLEX_DUAL_PRIMAL, SOLVE_OPTIMAL},
      // A long degenerate phase 1 under the first-index rule: stalls answered
      // by rule switches before the artificial columns are gone.
      {"scagr25 firstindex/primal-primal", nullptr, "scagr25", PRICER_FIRSTINDEX | PRICE_ADAPTIVE,
       SIMPLEX_PRIMAL_PRIMAL, SOLVE_OPTIMAL},
      {"afiro randomised steepest edge/dual-primal", nullptr, "afiro",
       PRICER_STEEPESTEDGE | PRICE_ADAPTIVE | PRICE_RANDOMIZE, SIMPLEX_DUAL_PRIMAL, SOLVE_OPTIMAL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Outcome> runs;
    for (int k = 0; k < 3; k++) {
      lpmodel *lp = c.dense != nullptr ? build(*c.dense) : read_netlib(c.netlib);
      ASSERT_NE(lp, nullptr);
      runs.push_back(run_once(lp, c.pivoting, c.simplextype));
      delete_lp(lp);
    }
    EXPECT_EQ(runs[0].status, c.status);
    for (size_t k = 1; k < runs.size(); k++) {
      EXPECT_EQ(runs[k].status, runs[0].status) << "run " << k;
      EXPECT_EQ(runs[k].iterations, runs[0].iterations) << "run " << k;
      EXPECT_EQ(runs[k].objective, runs[0].objective) << "run " << k;
      EXPECT_EQ(runs[k].basis, runs[0].basis) << "run " << k;
    }
  }
}

// The whole solve (presolve, scaling, the node solver's answers) repeats too.
TEST(Repeatability, WholeSolvesRepeat) {
  struct Case {
    const char *what;
    const Dense *dense;
    const char *netlib;
    int pivoting;
  };
  const Case cases[] = {
      {"cycling max, randomised Dantzig", &kCyclingMax, nullptr,
       PRICER_DANTZIG | PRICE_ADAPTIVE | PRICE_RANDOMIZE},
      {"scagr25, first index", nullptr, "scagr25", PRICER_FIRSTINDEX | PRICE_ADAPTIVE},
      {"afiro, randomised Devex", nullptr, "afiro",
       PRICER_DEVEX | PRICE_ADAPTIVE | PRICE_RANDOMIZE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int status[2];
    long long iterations[2];
    REAL objective[2];
    for (int k = 0; k < 2; k++) {
      lpmodel *lp = c.dense != nullptr ? build(*c.dense) : read_netlib(c.netlib);
      ASSERT_NE(lp, nullptr);
      set_pivoting(lp, c.pivoting);
      status[k] = solve(lp);
      iterations[k] = get_total_iter(lp);
      objective[k] = get_objective(lp);
      delete_lp(lp);
    }
    EXPECT_EQ(status[0], SOLVE_OPTIMAL);
    EXPECT_EQ(status[1], status[0]);
    EXPECT_EQ(iterations[1], iterations[0]);
    EXPECT_EQ(objective[1], objective[0]);
  }
}

// Each model draws from its own generator: draws for one model do not move
// another's sequence, and a restart repeats the sequence from its start.
TEST(Repeatability, EveryModelHasItsOwnRandomSequence) {
  lpmodel *a = make_lp(0, 0);
  lpmodel *b = make_lp(0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<REAL> first;
  for (int k = 0; k < 8; k++) first.push_back(rand_uniform(a, 1.0));
  for (int k = 0; k < 5; k++) rand_uniform(nullptr, 1.0);  // the thread's generator
  std::vector<REAL> second;
  for (int k = 0; k < 8; k++) second.push_back(rand_uniform(b, 1.0));
  EXPECT_EQ(first, second);
  EXPECT_NE(first[0], first[1]);

  rand_restart(a);
  std::vector<REAL> again;
  for (int k = 0; k < 8; k++) again.push_back(rand_uniform(a, 1.0));
  EXPECT_EQ(again, first);
  delete_lp(a);
  delete_lp(b);
}

}  // namespace
