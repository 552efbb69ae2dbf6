// longstep_test.cpp - step and objective bookkeeping of the long-step dual ratio test on
// hand-computed breakpoint sets, checked against the piecewise-linear dual objective.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "model/lp_model.h"
#include "quoril.h"
#include "simplex/lp_price.h"

namespace {

constexpr REAL INF = -1;  // marks an infinite range in the tables below

struct Cand {
  int index;
  REAL theta, pivot, range;
};

// A model without rows or columns: candidate indices are labels only, the
// ranges are handed to the list, so nothing reads the model's bounds.
struct LongStepList {
  lpmodel *lp;
  candidate_list *multi;
  explicit LongStepList(int size, MYBOOL truncinf = TRUE) {
    lp = make_lp(0, 0);
    set_verbose(lp, 0);
    multi = multi_create(lp, truncinf);
    EXPECT_TRUE(multi_resize(multi, size, 1, TRUE, FALSE));
  }
  ~LongStepList() {
    multi_free(&multi);
    delete_lp(lp);
  }
  LongStepList(const LongStepList &) = delete;
  LongStepList &operator=(const LongStepList &) = delete;

  REAL range(REAL r) const { return r == INF ? lp->infinity : r; }
  int collect(const Cand &c) {
    pricerec rec{c.theta, c.pivot, lp->epspivot, c.index, lp, TRUE};
    return collectMinorVar(&rec, multi, range(c.range));
  }
  void load(REAL slope, REAL obj, const std::vector<Cand> &cands) {
    multi_restart(multi);
    ASSERT_TRUE(multi_valueInit(multi, slope, obj));
    for (const Cand &c : cands) collect(c);
  }
};

// The dual objective along the ray, straight from its definition; t is
// never taken past an unbounded candidate.
REAL dual_objective(REAL slope, REAL obj, const std::vector<Cand> &cands, REAL t) {
  REAL f = obj + slope * t;
  for (const Cand &c : cands)
    if (c.range != INF) f -= std::fabs(c.pivot) * c.range * std::max(0.0, t - std::fabs(c.theta));
  return f;
}

// The best value of the dual objective over the breakpoints that can be
// reached (up to and including the first unbounded candidate).
REAL brute_force_max(REAL slope, REAL obj, const std::vector<Cand> &cands) {
  REAL reach = std::numeric_limits<REAL>::infinity();
  for (const Cand &c : cands)
    if (c.range == INF) reach = std::min(reach, std::fabs(c.theta));
  REAL best = -std::numeric_limits<REAL>::infinity();
  for (const Cand &c : cands)
    if (std::fabs(c.theta) <= reach)
      best = std::max(best, dual_objective(slope, obj, cands, std::fabs(c.theta)));
  return best;
}

TEST(LongStep, HandComputedBreakpointSets) {
  struct Case {
    const char *name;
    MYBOOL truncinf;
    REAL slope, obj;
    std::vector<Cand> cands;
    std::vector<REAL> slopes;  // slope past each walked breakpoint, in ratio order
    std::vector<REAL> values;  // objective at each walked breakpoint
    int entering;
    REAL theta;
    int truncating;
    int used = -1;  // candidates kept; -1: all of them
  };
  const REAL inf = 1e30;
  const std::vector<Case> cases = {
      {"one candidate: the plain ratio test",
       TRUE, 4, 1, {{3, 2, 1, 1}}, {3}, {9}, 3, 2, 0},
      {"flips until the slope turns negative",
       TRUE, 10, 100,
       {{3, 3, 4, 1}, {5, 6, 1, 1}, {1, 1, -2, 1}, {4, 5, 1, 2}, {2, 2, 1, 3}},
       {8, 5, 1, -1}, {110, 118, 123, 125}, 4, 5, 4},
      {"slope used up exactly stops at that breakpoint",
       TRUE, 3, 0, {{1, 1, 1, 1}, {2, 2, 2, 1}, {3, 4, 1, 1}}, {2, 0}, {3, 5}, 2, 2, 2},
      {"slope still positive past every candidate: the last one enters",
       TRUE, 10, 0, {{1, 1, 1, 1}, {2, 2, 1, 2}}, {9, 7}, {10, 19}, 2, 2, 0},
      {"an unbounded candidate ends the walk; later ones are not collected",
       TRUE, 6, 0, {{1, 0.5, 1, 2}, {2, 1.5, -3, INF}, {4, 2, 1, 1}, {3, 1, 1, 1}},
       {4, 3, -inf}, {3, 5, 6.5}, 2, 1.5, 2, 3},
      {"unbounded first: no flip at all",
       TRUE, 6, 0, {{2, 1, 1, 1}, {1, 0.5, 1, INF}}, {-inf}, {3}, 1, 0.5, 1},
      {"without truncation the later candidates stay but the walk still ends",
       FALSE, 6, 0, {{2, 1.5, 1, INF}, {4, 2, 1, 1}, {1, 0.5, 1, 2}}, {4, -inf}, {3, 7}, 2, 1.5, 2},
      {"equal ratios: the larger pivot is walked first and enters",
       TRUE, 1, 0, {{5, 2, 0.5, 1}, {6, 2, -3, 1}}, {-2}, {2}, 6, 2, 6},
      {"near-equal ratios: stepping back to the larger pivot",
       TRUE, 1, 0, {{8, 2 + 1e-12, 0.5, 10}, {7, 2, -3, 0.1}}, {0.7, -4.3}, {2, 2 + 0.7e-12}, 7, 2,
       8},
      {"ratios apart: no step back despite a larger earlier pivot",
       TRUE, 1, 0, {{8, 2.5, 0.5, 10}, {7, 2, -3, 0.1}}, {0.7, -4.3}, {2, 2.35}, 8, 2.5, 8},
      {"zero starting slope: the first breakpoint",
       TRUE, 0, 5, {{1, 1, 1, 1}, {2, 0.25, 1, 1}}, {-1}, {5}, 2, 0.25, 2},
      {"a wrong-signed ratio counts by magnitude",
       TRUE, 2, 0, {{1, -0.5, 1, 1}, {2, 1, 1, 5}}, {1, -4}, {1, 1.5}, 2, 1, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LongStepList ls(8, c.truncinf);
    ls.load(c.slope, c.obj, c.cands);
    EXPECT_EQ(multi_used(ls.multi), c.used < 0 ? static_cast<int>(c.cands.size()) : c.used);
    ASSERT_EQ(multi_recompute(ls.multi), static_cast<int>(c.slopes.size()));
    const REAL *values = multi_valueList(ls.multi);
    ASSERT_NE(values, nullptr);
    EXPECT_DOUBLE_EQ(values[0], c.obj);
    for (size_t k = 0; k < c.slopes.size(); k++) {
      SCOPED_TRACE(k + 1);
      EXPECT_NEAR(ls.multi->sorted[k].step, c.slopes[k], 1e-12 * (1 + std::fabs(c.slopes[k])));
      EXPECT_NEAR(values[k + 1], c.values[k], 1e-12);
    }
    EXPECT_EQ(multi_enteringvar(ls.multi), c.entering);
    EXPECT_DOUBLE_EQ(multi_enteringtheta(ls.multi), c.theta);
    EXPECT_EQ(multi_truncatingvar(ls.multi), c.truncating);
    // The variables before the entering one are the flips: all bounded, all
    // with ratios not above the step.
    const int pos = ls.multi->entering;
    ASSERT_GE(pos, 1);
    for (int k = 1; k < pos; k++) {
      const int v = multi_getvar(ls.multi, k);
      const auto it = std::find_if(c.cands.begin(), c.cands.end(),
                                   [v](const Cand &x) { return x.index == v; });
      ASSERT_NE(it, c.cands.end());
      EXPECT_NE(it->range, INF);
      EXPECT_LE(std::fabs(it->theta), c.theta);
    }
  }
}

// Random breakpoint sets: the chosen breakpoint must maximise the concave
// dual objective, the value list must agree with it at every walked
// breakpoint, and every variable sorted before the entering one must be
// bounded and have a ratio not above the step.
TEST(LongStep, MatchesBruteForceMaximiser) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<REAL> unit(0.0, 1.0);
  for (int trial = 0; trial < 400; trial++) {
    SCOPED_TRACE(trial);
    const int n = 1 + static_cast<int>(unit(gen) * 12);
    std::vector<Cand> cands;
    for (int j = 1; j <= n; j++) {
      // Coarse ratios make exact ties common; a few unbounded candidates.
      const REAL theta = std::floor(unit(gen) * 8) / 2;
      const REAL pivot = (unit(gen) < 0.5 ? -1 : 1) * (0.1 + 3 * unit(gen));
      const REAL range = unit(gen) < 0.15 ? INF : std::floor(unit(gen) * 4 + 1) / 2;
      cands.push_back({j, theta, pivot, range});
    }
    const REAL slope = 0.5 + 10 * unit(gen);
    const REAL obj = 10 * unit(gen) - 5;

    LongStepList ls(16);
    ls.load(slope, obj, cands);
    const int q = multi_enteringvar(ls.multi);
    ASSERT_GT(q, 0);
    const REAL t = multi_enteringtheta(ls.multi);
    const REAL *values = multi_valueList(ls.multi);
    const REAL best = brute_force_max(slope, obj, cands);
    const REAL tol = 1e-9 * (1 + std::fabs(best));
    EXPECT_NEAR(dual_objective(slope, obj, cands, t), best, tol);
    EXPECT_NEAR(values[ls.multi->entering], best, tol);
    for (int k = 1; k <= ls.multi->walked; k++) {
      const int v = multi_getvar(ls.multi, k);
      EXPECT_NEAR(values[k], dual_objective(slope, obj, cands, std::fabs(cands[v - 1].theta)),
                  tol);
      if (k < ls.multi->entering) {
        EXPECT_NE(cands[v - 1].range, INF);
        EXPECT_LE(std::fabs(cands[v - 1].theta), t);
      }
    }
  }
}

// A list smaller than the candidate set keeps the smallest ratios, so as
// long as the walk ends inside it the answer is that of the full list.
TEST(LongStep, CapacityKeepsSmallestRatios) {
  const std::vector<Cand> cands = {{1, 7, 1, 1}, {2, 1, 1, 1}, {3, 6, 1, 1}, {4, 2, 1, 1},
                                   {5, 5, 1, 1}, {6, 3, 2, 2}, {7, 4, 1, 1}};
  LongStepList full(16), small(4);
  full.load(5, 0, cands);
  small.load(5, 0, cands);
  ASSERT_EQ(multi_used(small.multi), 4);
  for (int k = 1; k <= 4; k++) EXPECT_EQ(multi_getvar(small.multi, k), multi_getvar(full.multi, k));
  EXPECT_EQ(multi_enteringvar(small.multi), 6);
  EXPECT_EQ(multi_enteringvar(full.multi), 6);
  EXPECT_DOUBLE_EQ(multi_valueList(small.multi)[3], multi_valueList(full.multi)[3]);

  // A second leaving row reuses the list from scratch.
  small.load(1, 2, {{9, 0.5, 1, 1}});
  EXPECT_EQ(multi_enteringvar(small.multi), 9);
  EXPECT_DOUBLE_EQ(multi_valueList(small.multi)[1], 2.5);
}

TEST(LongStep, EmptyListAndBadInput) {
  LongStepList ls(4);
  ls.load(3, 1, {});
  EXPECT_EQ(multi_recompute(ls.multi), 0);
  EXPECT_EQ(multi_enteringvar(ls.multi), 0);
  EXPECT_EQ(multi_enteringtheta(ls.multi), 0);
  EXPECT_EQ(multi_truncatingvar(ls.multi), 0);
  EXPECT_EQ(multi_valueList(ls.multi)[0], 1);
  EXPECT_EQ(multi_getvar(ls.multi, 1), 0);

  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  for (const Cand &c : std::vector<Cand>{{0, 1, 1, 1}, {1, nan, 1, 1}, {1, 1, nan, 1},
                                         {1, 1, 1, -2}, {1, 1, 1, nan}})
    EXPECT_EQ(ls.collect(c), -1);
  EXPECT_EQ(multi_used(ls.multi), 0);
  EXPECT_FALSE(multi_valueInit(ls.multi, -1, 0));
  EXPECT_FALSE(multi_valueInit(ls.multi, nan, 0));
  EXPECT_FALSE(multi_valueInit(ls.multi, 1, std::numeric_limits<REAL>::infinity()));

  // A list made without a value list refuses the bookkeeping.
  candidate_list *plain = multi_create(ls.lp, TRUE);
  ASSERT_TRUE(multi_resize(plain, 4, 1, FALSE, FALSE));
  pricerec rec{1, 1, ls.lp->epspivot, 1, ls.lp, TRUE};
  EXPECT_FALSE(multi_valueInit(plain, 1, 0));
  EXPECT_EQ(collectMinorVar(&rec, plain, 1), -1);
  EXPECT_EQ(multi_recompute(plain), -1);
  EXPECT_EQ(multi_enteringvar(plain), 0);
  EXPECT_EQ(multi_valueList(plain), nullptr);
  multi_free(&plain);

  EXPECT_EQ(multi_enteringvar(nullptr), 0);
  EXPECT_EQ(multi_getvar(nullptr, 1), 0);
  EXPECT_EQ(collectMinorVar(&rec, nullptr, 1), -1);
}

TEST(LongStep, BuiltInTestSets) {
  lpmodel *lp = make_lp(0, 0);
  set_verbose(lp, 0);
  for (int which = 1; which <= 3; which++) EXPECT_TRUE(longdual_testset(lp, which)) << which;
  EXPECT_EQ(multi_enteringvar(lp->longsteps), 7);  // the last set stays in the list
  EXPECT_FALSE(longdual_testset(lp, 0));
  EXPECT_FALSE(longdual_testset(lp, 4));
  EXPECT_FALSE(longdual_testset(nullptr, 1));
  delete_lp(lp);
}

}  // namespace
