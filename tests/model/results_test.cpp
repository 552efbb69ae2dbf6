// results_test.cpp - solve, status texts, the result readers and the callbacks with their polls.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "model/lp_model.h"
#include "quoril.h"
#include "support/lp_sort.h"

namespace {

constexpr REAL TOL = 1e-9;

// max 3x + 2y + 10 subject to x + y <= 4, x + 3y <= 7, -x >= -3.
// Optimum x = 3, y = 1: objective 21, activities 4, 6, -3.
lpmodel *small_lp() {
  lpmodel *lp = make_lp(0, 2);
  set_verbose(lp, 0);
  set_outputfile(lp, "");
  REAL obj[] = {0, 3, 2};
  set_obj_fn(lp, obj);
  set_rh(lp, 0, 10);
  REAL r1[] = {0, 1, 1}, r2[] = {0, 1, 3}, r3[] = {0, -1, 0};
  add_constraint(lp, r1, LE, 4);
  add_constraint(lp, r2, LE, 7);
  add_constraint(lp, r3, GE, -3);
  set_maxim(lp);
  return lp;
}
const std::vector<REAL> kSolution = {21, 4, 6, -3, 3, 1};

std::vector<std::string> *g_log = nullptr;
void collect(lpmodel *, void *, char *text) {
  g_log->push_back(text);
}

TEST(Results, StatusTexts) {
  struct Case {
    int code;
    const char *text;
  };
  const Case cases[] = {
      {SOLVE_BAD_INPUT, "Invalid input data provided"},
      {SOLVE_NO_BFP, "No basis factorization package"},
      {SOLVE_NO_MEMORY, "Not enough memory available"},
      {SOLVE_NOT_RUN, "Model has not been optimized"},
      {SOLVE_OPTIMAL, "OPTIMAL solution"},
      {SOLVE_SUBOPTIMAL, "SUB-OPTIMAL solution"},
      {SOLVE_INFEASIBLE, "Model is primal INFEASIBLE"},
      {SOLVE_UNBOUNDED, "Model is primal UNBOUNDED"},
      {SOLVE_DEGENERATE, "DEGENERATE situation"},
      {SOLVE_NUMERIC_FAILURE, "NUMERIC FAILURE encountered"},
      {SOLVE_USER_ABORT, "User-requested termination"},
      {SOLVE_TIMEOUT, "Termination due to timeout"},
      {SOLVE_RUNNING, "quoril is currently running"},
      {SOLVE_PRESOLVED, "Model solved by presolve"},
      {SOLVE_BB_FAILED, "B&B routine failed"},
      {SOLVE_BB_BREAK, "B&B routine terminated"},
      {SOLVE_BB_FEASIBLE, "Feasible B&B solution found"},
      {SOLVE_BB_NOFEASIBLE, "No feasible B&B solution found"},
      {SOLVE_FATHOMED, "Fathomed/pruned branch"},
      // Internal codes and codes without a meaning.
      {SOLVE_INTERNAL_ERROR, "Undefined internal error"},
      {15, "Undefined internal error"},
      {SOLVE_SWITCH_PRIMAL, "Undefined internal error"},
      {SOLVE_SWITCH_DUAL, "Undefined internal error"},
      {SOLVE_SINGULAR, "Undefined internal error"},
      {SOLVE_LOST_FEASIBILITY, "Undefined internal error"},
      {SOLVE_BAD_MATRIX, "Undefined internal error"},
      {-6, "Undefined internal error"},
      {1000, "Undefined internal error"},
  };
  lpmodel *lp = make_lp(0, 0);
  for (const Case &c : cases) EXPECT_STREQ(get_statustext(lp, c.code), c.text) << c.code;
  EXPECT_EQ(get_status(lp), SOLVE_NOT_RUN);
  delete_lp(lp);
}

TEST(Results, ReadersNeedAValidBasis) {
  lpmodel *lp = small_lp();
  set_verbose(lp, CRITICAL);
  std::vector<std::string> log;
  g_log = &log;
  put_logfunc(lp, &collect, nullptr);
  std::vector<REAL> buf(16);
  REAL *p = nullptr;
  struct Call {
    bool failed;
    const char *text;
  };
  const Call calls[] = {
      {get_objective(lp) == 0, "get_objective: Not a valid basis\n"},
      {get_working_objective(lp) == 0, "get_working_objective: Not a valid basis\n"},
      {!get_variables(lp, buf.data()), "get_variables: Not a valid basis\n"},
      {!get_ptr_variables(lp, &p), "get_ptr_variables: Not a valid basis\n"},
      {!get_constraints(lp, buf.data()), "get_constraints: Not a valid basis\n"},
      {!get_ptr_constraints(lp, &p), "get_ptr_constraints: Not a valid basis\n"},
      {!get_primal_solution(lp, buf.data()), "get_primal_solution: Not a valid basis"},
  };
  ASSERT_EQ(log.size(), sizeof(calls) / sizeof(calls[0]));
  for (size_t k = 0; k < log.size(); k++) {
    EXPECT_TRUE(calls[k].failed) << calls[k].text;
    EXPECT_EQ(log[k], calls[k].text);
  }
  // These need no basis.
  EXPECT_TRUE(get_ptr_primal_solution(lp, &p));
  EXPECT_EQ(p, lp->incumbent);
  EXPECT_EQ(get_constr_value(lp, 1, 0, nullptr, nullptr), 0);  // nothing solved yet
  EXPECT_EQ(log.size(), sizeof(calls) / sizeof(calls[0]));
  g_log = nullptr;
  delete_lp(lp);
}

TEST(Results, ReadersAfterASolve) {
  lpmodel *lp = small_lp();
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_EQ(get_status(lp), SOLVE_OPTIMAL);
  EXPECT_EQ(lp->solve_count, 1);

  EXPECT_NEAR(get_objective(lp), 21, TOL);
  EXPECT_NEAR(get_working_objective(lp), 21, TOL);
  std::vector<REAL> vars(2), rows(3), all(6);
  ASSERT_TRUE(get_variables(lp, vars.data()));
  ASSERT_TRUE(get_constraints(lp, rows.data()));
  ASSERT_TRUE(get_primal_solution(lp, all.data()));
  REAL *pv = nullptr, *pc = nullptr, *pp = nullptr;
  ASSERT_TRUE(get_ptr_variables(lp, &pv));
  ASSERT_TRUE(get_ptr_constraints(lp, &pc));
  ASSERT_TRUE(get_ptr_primal_solution(lp, &pp));
  for (int k = 0; k <= 5; k++) {
    EXPECT_NEAR(all[k], kSolution[k], TOL) << k;
    EXPECT_EQ(pp[k], all[k]);
    EXPECT_EQ(get_var_primalresult(lp, k), all[k]);
  }
  for (int i = 0; i < 3; i++) EXPECT_EQ(rows[i], all[i + 1]);
  for (int i = 0; i < 3; i++) EXPECT_EQ(pc[i], all[i + 1]);
  for (int j = 0; j < 2; j++) EXPECT_EQ(vars[j], all[j + 4]);
  for (int j = 0; j < 2; j++) EXPECT_EQ(pv[j], all[j + 4]);

  EXPECT_GT(get_total_iter(lp), 0);
  EXPECT_EQ(get_total_nodes(lp), 0);
  // Fixed once the solve has ended.
  const REAL elapsed = time_elapsed(lp);
  EXPECT_GE(elapsed, 0);
  EXPECT_EQ(time_elapsed(lp), elapsed);
  delete_lp(lp);
}

TEST(Results, ConstraintValues) {
  lpmodel *lp = small_lp();
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  REAL dense[] = {99, 2, 5};  // entry 0 is never read
  REAL one[] = {99, 1, 1};
  REAL sparse[] = {5};
  int ycol[] = {2};
  REAL xval[] = {1};
  int xcol[] = {1};
  struct Case {
    int row, count;
    REAL *values;
    int *colno;
    REAL want;
  };
  const Case cases[] = {
      {0, 0, nullptr, nullptr, 21},  // the last solution, objective with its constant
      {2, 0, nullptr, nullptr, 6},
      {3, 0, nullptr, nullptr, -3},  // >= row in the caller's sign
      {0, 2, dense, nullptr, 3 * 2 + 2 * 5 + 10},
      {0, 1, one, nullptr, 3 + 10},  // the first column only
      {0, 7, one, nullptr, 5 + 10},  // a count beyond the columns means all
      {3, 0, dense, nullptr, -2},    // count is not read for constraint rows
      {2, 2, dense, nullptr, 17},
      {1, 1, sparse, ycol, 5},
      {0, 1, xval, xcol, 13},
      {4, 0, nullptr, nullptr, 0},  // row out of range
      {-1, 0, nullptr, nullptr, 0},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(get_constr_value(lp, c.row, c.count, c.values, c.colno), c.want, TOL)
        << "row " << c.row << " count " << c.count;
  delete_lp(lp);
}

// get_var_primalresult reads by the index before presolve. The vector by that
// index exists only after a solve that mapped its results; otherwise the
// best solution is read through the index maps.
TEST(Results, PrimalResultByOriginalIndex) {
  for (int presolve : {PRESOLVE_NONE, PRESOLVE_LINDEP}) {
    for (bool deleted : {false, true}) {
      SCOPED_TRACE(std::to_string(presolve) + (deleted ? " with a deleted row" : ""));
      lpmodel *lp = make_lp(0, 2);
      set_verbose(lp, 0);
      set_outputfile(lp, "");
      REAL obj[] = {0, 3, 2};
      set_obj_fn(lp, obj);
      set_rh(lp, 0, 10);
      REAL r0[] = {0, 1, 1}, r1[] = {0, 1, 1}, r2[] = {0, 1, 3}, r3[] = {0, -1, 0};
      add_constraint(lp, r0, LE, 100);
      add_constraint(lp, r1, LE, 4);
      add_constraint(lp, r2, LE, 7);
      add_constraint(lp, r3, GE, -3);
      set_maxim(lp);
      set_presolve(lp, presolve, get_presolveloops(lp));
      if (deleted) {
        set_row_name(lp, 1, "spare");  // names in use: the deletion starts the maps
        ASSERT_TRUE(del_constraint(lp, 1));
      }
      ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
      // Original indices: 0 objective, 1 the spare row, 2..4 the rows, 5..6 x, y.
      EXPECT_NEAR(get_var_primalresult(lp, 0), 21, TOL);
      // The spare row: its activity, or 0 once it is deleted.
      EXPECT_NEAR(get_var_primalresult(lp, 1), deleted ? 0 : 4, TOL);
      for (int k = 2; k <= 6; k++)
        EXPECT_NEAR(get_var_primalresult(lp, k), kSolution[k - 1], TOL) << "index " << k;
      EXPECT_EQ(get_var_primalresult(lp, 7), 0);
      EXPECT_EQ(get_var_primalresult(lp, -1), 0);
      delete_lp(lp);
    }
  }
}

TEST(Results, SolveEdgeCases) {
  // Rows but no columns: not run, with a slack basis.
  lpmodel *lp = make_lp(2, 0);
  set_outputfile(lp, "");
  EXPECT_EQ(solve(lp), SOLVE_NOT_RUN);
  EXPECT_EQ(get_status(lp), SOLVE_NOT_RUN);
  EXPECT_TRUE(lp->basis_valid);
  delete_lp(lp);

  // Built in row-entry mode: solved in column form, and the mode is left.
  lp = make_lp(0, 2);
  set_outputfile(lp, "");
  ASSERT_TRUE(set_add_rowmode(lp, TRUE));
  REAL obj[] = {0, -1, -1};
  set_obj_fn(lp, obj);
  REAL r1[] = {0, 1, 2};
  add_constraint(lp, r1, LE, 4);
  REAL r2[] = {0, 3, 1};
  add_constraint(lp, r2, LE, 6);
  EXPECT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_FALSE(is_add_rowmode(lp));
  EXPECT_NEAR(get_objective(lp), -2.8, TOL);  // x = 1.6, y = 1.2
  delete_lp(lp);

  EXPECT_EQ(solve(nullptr), SOLVE_NOT_RUN);
}

// --- Callbacks and polls ---------------------------------------------------

struct AbortState {
  int answer = 0;
  int calls = 0;
};
int abort_with(lpmodel *, void *handle) {
  auto *s = static_cast<AbortState *>(handle);
  s->calls++;
  return s->answer;
}

struct MsgState {
  std::vector<int> codes;
  std::vector<long long> iters;
};
void note_message(lpmodel *lp, void *handle, int code) {
  auto *s = static_cast<MsgState *>(handle);
  s->codes.push_back(code);
  s->iters.push_back(get_total_iter(lp));
}

TEST(Callbacks, UserAbortAnswers) {
  struct Case {
    int answer, depth;
    MYBOOL result;
    int status;  // afterwards (the caller's status 3 comes back when going on)
    MYBOOL breakflag;
  };
  const Case cases[] = {
      {0, 0, FALSE, 3, 0},   {0, 2, FALSE, 3, 0},  {1, 0, TRUE, 6, 0},   {1, 1, TRUE, 6, 1},
      {7, 3, TRUE, 6, 1},    {255, 0, TRUE, 6, 0}, {255, 1, TRUE, 6, 1},  // at the root 255 aborts
      {255, 2, FALSE, 3, 2},  // below it the search breaks
  };
  lpmodel *lp = make_lp(0, 0);
  AbortState state;
  put_abortfunc(lp, &abort_with, &state);
  for (const Case &c : cases) {
    state.answer = c.answer;
    lp->bb_level = c.depth;
    lp->bb_break = 0;
    lp->status = 3;
    EXPECT_EQ(userabort(lp, -1), c.result) << c.answer << " at depth " << c.depth;
    EXPECT_EQ(lp->status, c.status) << c.answer << " at depth " << c.depth;
    EXPECT_EQ(lp->bb_break, c.breakflag) << c.answer << " at depth " << c.depth;
  }
  // Uninstalled: never asked again.
  const int calls = state.calls;
  put_abortfunc(lp, nullptr, nullptr);
  lp->status = 3;
  EXPECT_FALSE(userabort(lp, -1));
  EXPECT_EQ(state.calls, calls);
  delete_lp(lp);
}

TEST(Callbacks, TimeOutIsStrictlyBeyondTheLimit) {
  lpmodel *lp = make_lp(0, 0);
  lp->status = SOLVE_RUNNING;
  lp->timeout = 2;
  lp->time_solve_start = timeNow() - 1;  // at most 2 s have passed
  EXPECT_FALSE(userabort(lp, -1));
  EXPECT_EQ(lp->status, SOLVE_RUNNING);
  lp->timeout = 1;
  lp->time_solve_start = timeNow() - 3;
  EXPECT_TRUE(userabort(lp, -1));
  EXPECT_EQ(lp->status, SOLVE_TIMEOUT);
  // An abort answer at the same poll wins.
  AbortState state;
  state.answer = 1;
  put_abortfunc(lp, &abort_with, &state);
  EXPECT_TRUE(userabort(lp, -1));
  EXPECT_EQ(lp->status, SOLVE_USER_ABORT);
  lp->timeout = 0;  // no limit
  state.answer = 0;
  lp->status = 0;
  EXPECT_FALSE(userabort(lp, -1));
  delete_lp(lp);
}

TEST(Callbacks, MessagesFollowTheMask) {
  struct Case {
    int mask, code;
    bool sent;
  };
  const Case cases[] = {
      {NOTIFY_ITERATION, NOTIFY_ITERATION, true},
      {NOTIFY_ITERATION, NOTIFY_REFACTOR, false},
      {NOTIFY_ITERATION | NOTIFY_BRANCH, NOTIFY_BRANCH, true},
      {0xFFFF, -1, false},  // no message at this poll
      {0, NOTIFY_ITERATION, false},
  };
  lpmodel *lp = make_lp(0, 0);
  for (const Case &c : cases) {
    MsgState state;
    put_msgfunc(lp, &note_message, &state, c.mask);
    lp->status = 0;
    EXPECT_FALSE(userabort(lp, c.code));
    ASSERT_EQ(state.codes.size(), c.sent ? 1u : 0u) << c.mask << "/" << c.code;
    if (c.sent) {
      EXPECT_EQ(state.codes[0], c.code);
    }
  }
  delete_lp(lp);
}

TEST(Callbacks, YieldForMessages) {
  struct Case {
    bool installed;
    int answer, depth;
    int result;
    MYBOOL breakflag;
  };
  const Case cases[] = {
      {false, 9, 0, 0, 0},  {true, 0, 0, 0, 0},     {true, 5, 0, 5, 0},
      {true, 255, 2, 0, 2}, {true, 255, 1, 255, 0},
  };
  lpmodel *lp = make_lp(0, 0);
  AbortState state;
  for (const Case &c : cases) {
    put_abortfunc(lp, c.installed ? &abort_with : nullptr, &state);
    state.answer = c.answer;
    lp->bb_level = c.depth;
    lp->bb_break = 0;
    EXPECT_EQ(yieldformessages(lp), c.result);
    EXPECT_EQ(lp->bb_break, c.breakflag);
  }
  put_abortfunc(lp, nullptr, nullptr);
  lp->timeout = 1;
  lp->time_solve_start = timeNow() - 3;
  lp->status = SOLVE_RUNNING;
  EXPECT_EQ(yieldformessages(lp), 0);
  EXPECT_EQ(lp->status, SOLVE_TIMEOUT);
  delete_lp(lp);
}

TEST(Callbacks, DuringASolve) {
  // An abort callback stops the solve with status 6.
  {
    lpmodel *lp = small_lp();
    AbortState state;
    state.answer = 1;
    put_abortfunc(lp, &abort_with, &state);
    EXPECT_EQ(solve(lp), SOLVE_USER_ABORT);
    EXPECT_EQ(get_status(lp), SOLVE_USER_ABORT);
    EXPECT_GT(state.calls, 0);
    delete_lp(lp);
  }
  // A message callback with mask 2 hears of every iteration, and nothing
  // else; the iteration count read from it includes the run in progress.
  {
    lpmodel *lp = small_lp();
    MsgState state;
    put_msgfunc(lp, &note_message, &state, NOTIFY_ITERATION);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    ASSERT_GT(get_total_iter(lp), 0);
    EXPECT_EQ((long long)state.codes.size(), get_total_iter(lp));
    for (int code : state.codes) EXPECT_EQ(code, NOTIFY_ITERATION);
    for (size_t k = 1; k < state.iters.size(); k++) EXPECT_GT(state.iters[k], state.iters[k - 1]);
    delete_lp(lp);
  }
  // A log callback receives exactly what the report stream receives.
  {
    lpmodel *lp = small_lp();
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    set_outputstream(lp, f);
    set_verbose(lp, FULL);
    std::vector<std::string> log;
    g_log = &log;
    put_logfunc(lp, &collect, nullptr);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    get_variables(lp, nullptr);  // a refused read is reported too
    std::string joined;
    for (const std::string &s : log) joined += s;
    std::fflush(f);
    std::rewind(f);
    std::string written;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof(buf), f)) > 0;) written.append(buf, n);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(joined, written);
    set_outputstream(lp, nullptr);
    std::fclose(f);
    g_log = nullptr;
    delete_lp(lp);
  }
}

// Waits at the first poll until the whole-second clock has moved 2 s past
// the start of the solve, then lets the solve go on.
int wait_two_seconds(lpmodel *lp, void *handle) {
  auto *calls = static_cast<int *>(handle);
  if ((*calls)++ == 0)
    while (timeNow() - lp->time_solve_start < 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 0;
}

TEST(Callbacks, TimeOutStopsASolve) {
  lpmodel *lp = small_lp();
  set_timeout(lp, 1);
  int calls = 0;
  put_abortfunc(lp, &wait_two_seconds, &calls);
  EXPECT_EQ(solve(lp), SOLVE_TIMEOUT);
  EXPECT_EQ(get_status(lp), SOLVE_TIMEOUT);
  EXPECT_GE(calls, 2);  // stopped at the poll after the limit passed
  EXPECT_GE(time_elapsed(lp), 2);
  delete_lp(lp);
}

}  // namespace
