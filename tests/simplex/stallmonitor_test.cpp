// stallmonitor_test.cpp - the stall monitor's decisions on constructed sequences of objective and
// infeasibility values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/lp_lib.h"
#include "simplex/lp_stallmonitor.h"

namespace {

struct ModelDeleter {
  void operator()(lpmodel *lp) const { delete_lp(lp); }
};
using ModelPtr = std::unique_ptr<lpmodel, ModelDeleter>;

void capture_log(lpmodel *, void *handle, char *text) {
  static_cast<std::string *>(handle)->append(text);
}

// A model of the given size whose reports are collected in `log`.
ModelPtr make_model(int rows, int columns, std::string *log) {
  ModelPtr lp(make_lp(rows, columns));
  set_verbose(lp.get(), NORMAL);
  set_outputfile(lp.get(), "");  // messages reach only the log function
  lp->writelog = &capture_log;
  lp->loghandle = log;
  return lp;
}

// Drives a monitor: each check sees the objective and infeasibility given;
// the stall helper keeps the last objective.
struct Driver {
  lpmodel *lp;
  MYBOOL forceout = AUTOMATIC;
  REAL obj = 10;
  int check(REAL obj, REAL infeas, int minit = 0, int row = 1, int col = 7,
            MYBOOL approved = TRUE) {
    this->obj = obj;
    lp->rhs[0] = obj;
    lp->infeasibility_sum = infeas;
    return stallMonitor_check(lp, row, col, 3, minit, approved, &forceout);
  }
  // Stalls until the pivoting word changes or a check says stop; the
  // number of checks made, or -1 when neither happened within `limit`.
  int stall_until_change(int limit, int minit = 0, int *result = nullptr) {
    const int word = get_pivoting(lp);
    for (int k = 1; k <= limit; k++) {
      const int r = check(obj, 1, minit);
      if (result != nullptr) *result = r;
      if (r != 1 || get_pivoting(lp) != word) return k;
    }
    return -1;
  }
};

TEST(StallMonitor, LimitsFollowTheModelSize) {
  struct Case {
    int rows, columns, pivoting;
    int primal_limit, dual_limit, switch_limit;
  };
  const Case cases[] = {
      {50, 50, PRICER_DEVEX | PRICE_ADAPTIVE, 52, 104, 10},
      {10, 10, PRICER_DEVEX, 48, 96, 5},
      {100, 100, PRICER_DANTZIG, 84, 84, 20},
      {24, 0, PRICER_STEEPESTEDGE, 48, 48, 5},
      {25, 0, PRICER_STEEPESTEDGE, 48, 48, 5},
  };
  for (const Case &c : cases) {
    std::string log;
    ModelPtr lp = make_model(c.rows, c.columns, &log);
    set_pivoting(lp.get(), c.pivoting);
    ASSERT_TRUE(stallMonitor_create(lp.get(), TRUE, "dualloop"));
    const stallrec *m = lp->stall_monitor;
    EXPECT_EQ(m->stall_limit[0], c.primal_limit) << c.rows << "+" << c.columns;
    EXPECT_EQ(m->stall_limit[1], c.dual_limit) << c.rows << "+" << c.columns;
    EXPECT_EQ(m->switch_limit, c.switch_limit) << c.rows;
    EXPECT_EQ(m->saved_pivoting, c.pivoting);
    EXPECT_EQ(m->adaptive, (c.pivoting & PRICE_ADAPTIVE) ? TRUE : FALSE);
    EXPECT_EQ(lp->infeasibility_sum, lp->infinity);
    EXPECT_STREQ(m->name, "dualloop");
    EXPECT_FALSE(stallMonitor_create(lp.get(), FALSE, "primloop"));
    stallMonitor_finish(lp.get());
    EXPECT_EQ(lp->stall_monitor, nullptr);
  }
}

TEST(StallMonitor, FirstTwoChecksNeverStopOrReport) {
  std::string log;
  ModelPtr lp = make_model(5, 5, &log);
  set_trace(lp.get(), TRUE);
  ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
  lp->stall_monitor->stall_limit[0] = 0;  // would stop at the first stall
  Driver d{lp.get()};
  EXPECT_EQ(d.check(10, 1), 1);
  EXPECT_EQ(d.check(10, 1), 1);
  EXPECT_TRUE(log.empty()) << log;
  d.check(10, 1);
  EXPECT_NE(log.find("primloop: Objective at iter"), std::string::npos) << log;
  stallMonitor_finish(lp.get());
}

TEST(StallMonitor, LongStallSwitchesRuleAndProgressRestoresIt) {
  std::string log;
  ModelPtr lp = make_model(5, 5, &log);
  set_pivoting(lp.get(), PRICER_DEVEX | PRICE_ADAPTIVE);
  ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
  Driver d{lp.get()};

  // Two reference checks, then 49 stalls pass the limit of 48.
  EXPECT_EQ(d.stall_until_change(200), 51);
  EXPECT_EQ(get_pivoting(lp.get()), PRICER_STEEPESTEDGE);
  EXPECT_EQ(lp->status, SOLVE_NOT_RUN);
  EXPECT_NE(log.find("primloop: Stalling at iter"), std::string::npos);
  EXPECT_NE(log.find("changed to 'Steepest Edge' rule."), std::string::npos) << log;
  EXPECT_EQ(lp->stall_monitor->rule_switches, 1);
  EXPECT_EQ(lp->stall_monitor->stall_count, 0);

  // The objective moves: the original word (with its mode bits) returns.
  log.clear();
  EXPECT_EQ(d.check(11, 1), 1);
  EXPECT_EQ(get_pivoting(lp.get()), PRICER_DEVEX | PRICE_ADAPTIVE);
  EXPECT_NE(log.find("returned to original pivot selection rule"), std::string::npos) << log;

  // Another long stall may switch again while switches are left; once they
  // are used up the loop is told to stop for bound relaxation.
  EXPECT_EQ(d.stall_until_change(200), 49);
  EXPECT_EQ(lp->stall_monitor->rule_switches, 2);
  d.check(12, 1);
  lp->stall_monitor->rule_switches = lp->stall_monitor->switch_limit;
  int result = -1;
  EXPECT_EQ(d.stall_until_change(200, 0, &result), 49);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lp->status, SOLVE_DEGENERATE);
  EXPECT_NE(log.find("proceed to bound relaxation."), std::string::npos) << log;

  // Finishing puts the saved word back even from a switched state.
  set_pivoting(lp.get(), PRICER_STEEPESTEDGE);
  stallMonitor_finish(lp.get());
  EXPECT_EQ(get_pivoting(lp.get()), PRICER_DEVEX | PRICE_ADAPTIVE);
}

TEST(StallMonitor, WithoutASwitchTheStallEndsTheLoop) {
  struct Case {
    const char *what;
    int pivoting, antidegen;
    MYBOOL approved;
    const char *message;
  };
  const Case cases[] = {
      {"no adaptive rule, no stalling option", PRICER_DEVEX, ANTIDEGEN_NONE, TRUE,
       "no alternative strategy left."},
      {"no adaptive rule, stalling option", PRICER_DEVEX, ANTIDEGEN_STALLING, TRUE,
       "proceed to bound relaxation."},
      {"switch not approved by the loop", PRICER_DANTZIG | PRICE_ADAPTIVE, ANTIDEGEN_NONE, FALSE,
       "no alternative strategy left."},
  };
  for (const Case &c : cases) {
    std::string log;
    ModelPtr lp = make_model(5, 5, &log);
    set_pivoting(lp.get(), c.pivoting);
    set_anti_degen(lp.get(), c.antidegen);
    ASSERT_TRUE(stallMonitor_create(lp.get(), TRUE, "dualloop"));
    Driver d{lp.get()};
    int result = -1, k = 0;
    for (k = 1; k <= 300 && result != 0; k++) result = d.check(10, 1, 0, 1, 7, c.approved);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(lp->status, SOLVE_DEGENERATE) << c.what;
    EXPECT_EQ(get_pivoting(lp.get()), c.pivoting) << c.what;
    EXPECT_NE(log.find(std::string("dualloop: Stalling at iter")), std::string::npos) << c.what;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
    stallMonitor_finish(lp.get());
  }
}

// A primal loop still carrying artificial columns does not approve a switch;
// under ANTIDEGEN_STALLING a long stall is answered by the switch all the
// same, and the weights restart for the side of the loop asking, whatever
// side the vector last served (here the dual, under a rule without weights).
TEST(StallMonitor, SwitchBeforeApprovalRestartsTheWeightsOfTheLoopsSide) {
  for (MYBOOL dual : {FALSE, TRUE}) {
    std::string log;
    ModelPtr lp = make_model(5, 5, &log);
    set_pivoting(lp.get(), PRICER_DANTZIG | PRICE_ADAPTIVE);
    set_anti_degen(lp.get(), ANTIDEGEN_STALLING);
    ASSERT_NE(lp->price_weights, nullptr);
    lp->price_weights[0] = dual ? 0 : 1;  // the other side
    ASSERT_TRUE(stallMonitor_create(lp.get(), dual, dual ? "dualloop" : "primloop"));
    Driver d{lp.get()};
    int k = 0;
    for (k = 1; k <= 300 && get_pivoting(lp.get()) != PRICER_DEVEX; k++)
      ASSERT_EQ(d.check(10, 1, 0, 1, 7, FALSE), 1) << k;
    EXPECT_EQ(get_pivoting(lp.get()), PRICER_DEVEX) << log;
    EXPECT_EQ(lp->price_weights[0], dual ? 1 : 0);
    if (dual) {
      for (int i = 1; i <= lp->rows; i++) EXPECT_EQ(lp->price_weights[lp->basis_list[i]], 1);
    } else {
      for (int j = 1; j <= lp->total; j++) {
        if (!lp->is_basic[j]) {
          EXPECT_EQ(lp->price_weights[j], 1) << j;
        }
      }
    }
    stallMonitor_finish(lp.get());
  }
}

TEST(StallMonitor, FixedBasicVariablesAreForcedOutFirst) {
  std::string log;
  ModelPtr lp = make_model(5, 5, &log);
  set_pivoting(lp.get(), PRICER_DEVEX | PRICE_ADAPTIVE);
  lp->fixed_basic_count = 2;
  ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
  Driver d{lp.get()};
  for (int k = 0; k < 51; k++) EXPECT_EQ(d.check(10, 1), 1);
  EXPECT_EQ(d.forceout, TRUE);
  EXPECT_TRUE(lp->stall_monitor->stalled);
  EXPECT_EQ(get_pivoting(lp.get()), PRICER_DEVEX | PRICE_ADAPTIVE);
  // Still stalled with the mode already TRUE: the rule switch follows.
  EXPECT_EQ(d.check(10, 1), 1);
  EXPECT_EQ(get_pivoting(lp.get()), PRICER_STEEPESTEDGE);
  stallMonitor_finish(lp.get());
}

TEST(StallMonitor, StallCountingOfMinorIterationsAndCycles) {
  // Three bound flips count as one stall.
  {
    std::string log;
    ModelPtr lp = make_model(5, 5, &log);
    ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
    Driver d{lp.get()};
    EXPECT_EQ(d.stall_until_change(400, 2), 2 + 3 * 49);
    stallMonitor_finish(lp.get());
  }
  // The pivot pair of the stall's start coming back reversed is a cycle:
  // the monitor escalates at once.
  {
    std::string log;
    ModelPtr lp = make_model(5, 5, &log);
    ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
    Driver d{lp.get()};
    d.check(10, 1);
    d.check(10, 1);
    EXPECT_EQ(d.check(10, 1, 0, 3, 8), 1);  // stall 1 notes the pair (3, 8)
    EXPECT_EQ(d.check(10, 1, 0, 4, 9), 1);  // stall 2, another pair
    EXPECT_EQ(get_pivoting(lp.get()), PRICER_DEVEX | PRICE_ADAPTIVE);
    EXPECT_EQ(d.check(10, 1, 0, 8, 3), 1);  // (8, 3): the pair reversed
    EXPECT_EQ(get_pivoting(lp.get()), PRICER_STEEPESTEDGE);
    stallMonitor_finish(lp.get());
  }
}

TEST(StallMonitor, InfeasibilityMovesCountAsProgress) {
  struct Case {
    const char *what;
    int antidegen;
    REAL next_infeas;
    int result;
  };
  const Case cases[] = {
      {"grows, bound flips watched", ANTIDEGEN_BOUNDFLIP, 2, 2},
      {"grows, bound flips not watched", ANTIDEGEN_STALLING, 2, 1},
      {"shrinks", ANTIDEGEN_BOUNDFLIP, 0.5, 1},
      {"moves below the threshold", ANTIDEGEN_BOUNDFLIP, 1 + 1e-12, 1},
  };
  for (const Case &c : cases) {
    std::string log;
    ModelPtr lp = make_model(5, 5, &log);
    set_anti_degen(lp.get(), c.antidegen);
    ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
    Driver d{lp.get()};
    d.check(10, 1);
    d.check(10, 1);
    d.check(10, 1);
    d.check(10, 1);
    ASSERT_EQ(lp->stall_monitor->stall_count, 2);
    EXPECT_EQ(d.check(10, c.next_infeas), c.result) << c.what;
    // A move resets the stall count; a change below the threshold is a stall.
    EXPECT_EQ(lp->stall_monitor->stall_count, c.next_infeas == 1 + 1e-12 ? 3 : 0) << c.what;
    stallMonitor_finish(lp.get());
  }
}

TEST(StallMonitor, DegenerateCycleIsCaughtThoughInfeasibilityMoves) {
  // A cycle: the objective never moves while the infeasibility sum found by
  // pricing alternates between the values of the bases it revisits. From
  // the first value seen again every check counts as a stall.
  std::string log;
  ModelPtr lp = make_model(5, 5, &log);
  set_pivoting(lp.get(), PRICER_DANTZIG | PRICE_ADAPTIVE);
  ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
  Driver d{lp.get()};
  int k = 0, result = 1;
  std::vector<std::pair<int, int>> switches;  // (check, rule switched to)
  while (result != 0 && ++k <= 1000) {
    const int before = get_pivoting(lp.get());
    result = d.check(0, k % 2 ? 3 : 5);
    if (get_pivoting(lp.get()) != before) switches.push_back({k, get_pivoting(lp.get())});
  }
  // 2 reference checks, 2 new values, 49 stalls pass the limit of 48: the
  // switch to Devex. A loop that began without weights then moves between
  // the two weighted rules at every further long stall until its 5 switches
  // are used up; the next long stall ends the loop.
  const int first = 2 + 2 + 49;
  const std::vector<std::pair<int, int>> expected = {{first, PRICER_DEVEX},
                                                     {first + 49, PRICER_STEEPESTEDGE},
                                                     {first + 2 * 49, PRICER_DEVEX},
                                                     {first + 3 * 49, PRICER_STEEPESTEDGE},
                                                     {first + 4 * 49, PRICER_DEVEX}};
  EXPECT_EQ(switches, expected);
  EXPECT_EQ(k, first + 5 * 49);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lp->status, SOLVE_DEGENERATE);
  EXPECT_NE(log.find("changed to 'Devex' rule."), std::string::npos) << log;
  EXPECT_NE(log.find("proceed to bound relaxation."), std::string::npos) << log;
  stallMonitor_finish(lp.get());
  EXPECT_EQ(get_pivoting(lp.get()), PRICER_DANTZIG | PRICE_ADAPTIVE);

  // No escalation when the objective moves now and then, or when a long
  // degenerate stretch keeps reaching new infeasibility sums.
  struct Case {
    const char *what;
    REAL (*obj)(int);
    REAL (*infeas)(int);
  };
  const Case cases[] = {
      {"objective moves every 40 checks", [](int k) { return (REAL)(k / 40); },
       [](int k) { return (REAL)(k % 2 ? 3 : 5); }},
      {"new infeasibility sums", [](int) { return (REAL)0; },
       [](int k) { return (REAL)(1000 - k); }},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
    for (k = 1; k <= 500; k++) ASSERT_EQ(d.check(c.obj(k), c.infeas(k)), 1) << c.what << " " << k;
    EXPECT_EQ(get_pivoting(lp.get()), PRICER_DANTZIG | PRICE_ADAPTIVE) << c.what;
    stallMonitor_finish(lp.get());
  }
}

TEST(StallMonitor, ObjectiveMovingBackAndForthIsACycle) {
  // Rounding noise makes a cycle's pivots move the objective between the
  // same two values: from the first value seen again every check is a stall,
  // and without a rule to switch to the loop ends. An objective that keeps
  // reaching new values never stalls.
  struct Case {
    const char *what;
    REAL (*obj)(int);
    int stop_at;  // check that ends the loop, 0: none within 500
  };
  const Case cases[] = {
      {"two values in turn", [](int k) { return (REAL)(k % 2 ? 10 : 11); }, 2 + 2 + 49},
      {"three values in turn", [](int k) { return (REAL)(10 + k % 3); }, 2 + 3 + 49},
      {"new values going back and forth", [](int k) { return (REAL)(k % 2 ? k : -k); }, 0},
  };
  for (const Case &c : cases) {
    std::string log;
    ModelPtr lp = make_model(5, 5, &log);
    set_pivoting(lp.get(), PRICER_FIRSTINDEX);
    set_anti_degen(lp.get(), ANTIDEGEN_NONE);
    ASSERT_TRUE(stallMonitor_create(lp.get(), FALSE, "primloop"));
    Driver d{lp.get()};
    int k = 0, result = 1;
    while (result != 0 && ++k <= 500) result = d.check(c.obj(k), 1);
    EXPECT_EQ(k, c.stop_at == 0 ? 501 : c.stop_at) << c.what;
    if (c.stop_at != 0) {
      EXPECT_EQ(lp->status, SOLVE_DEGENERATE) << c.what;
      EXPECT_NE(log.find("no alternative strategy left."), std::string::npos) << c.what;
    }
    stallMonitor_finish(lp.get());
  }
}

TEST(StallMonitor, SampleQueries) {
  std::string log;
  ModelPtr lp = make_model(5, 5, &log);
  EXPECT_FALSE(stallMonitor_creepingObj(lp.get()));
  EXPECT_FALSE(stallMonitor_shortSteps(lp.get()));
  struct Case {
    MYBOOL dual;
    REAL step;
    int stamp_gap;
    bool creeping, short_steps;
  };
  const Case cases[] = {
      {FALSE, 1, 10, false, false},   // the objective rises steadily
      {TRUE, 1, 10, true, false},     // the same slope read for the dual
      {FALSE, 0, 10, true, false},    // flat
      {FALSE, 1, 1000, false, true},  // samples far apart
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(stallMonitor_create(lp.get(), c.dual, "loop"));
    stallrec *m = lp->stall_monitor;
    EXPECT_FALSE(stallMonitor_creepingObj(lp.get()));  // one sample: the initial one
    for (int k = 1; k <= 5; k++) {
      m->check_count = k * c.stamp_gap;
      stallMonitor_update(lp.get(), 100 + k * c.step);
    }
    EXPECT_EQ(m->sample_count, STALL_SAMPLES);
    EXPECT_EQ(m->sample_obj[m->sample_first], 100 + c.step);
    EXPECT_EQ(m->sample_obj[m->sample_last], 100 + 5 * c.step);
    EXPECT_EQ(stallMonitor_creepingObj(lp.get()), c.creeping ? TRUE : FALSE) << c.step;
    EXPECT_EQ(stallMonitor_shortSteps(lp.get()), c.short_steps ? TRUE : FALSE) << c.stamp_gap;
    stallMonitor_reset(lp.get());
    EXPECT_EQ(m->sample_count, 1);
    EXPECT_EQ(m->check_count, 0);
    EXPECT_FALSE(stallMonitor_shortSteps(lp.get()));
    stallMonitor_finish(lp.get());
  }
}

}  // namespace
