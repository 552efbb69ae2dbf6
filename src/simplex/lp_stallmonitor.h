// lp_stallmonitor.h - the stall monitor that a simplex loop consults once per pass: progress
// checks, escalation and the restoring of the pricing rule.
#pragma once

#include "model/lp_model.h"

// Objective samples kept in the monitor's ring.
constexpr int STALL_SAMPLES = 5;
// Infeasibility sums remembered while the objective stands still.
constexpr int STALL_HISTORY = 32;

// The monitor of the loop that is running (`stall_monitor`), zero-initialised
// at creation. The ring holds sample_count (1..5) samples from slot
// sample_first to slot sample_last (modulo 5), each with the check count at
// which it was taken. A stall is counted when neither the objective (rhs[0])
// nor the pricing's infeasibility sum has moved since the last check; three
// minor iterations count as one stall. A degenerate cycle keeps the
// objective fixed while the infeasibility sum keeps changing, but it comes
// back to the sums of the bases it revisits: while the objective stands
// still, an infeasibility sum that returns to one of the last STALL_HISTORY
// values of that stretch counts as no movement (flat_infeas holds them,
// flat_count of them, the oldest overwritten first). A cycle whose pivots
// shift the objective by rounding noise keeps moving it between the same few
// values instead: an objective that moves back to one of the last
// STALL_HISTORY values it moved to (moved_obj, moved_count of them) counts as
// no movement either.
struct stallrec {
  lpmodel *model;
  int saved_pivoting;  // the whole pivoting word at creation
  int orig_rule;       // its rule part
  int cur_rule;        // rule seen at the latest check
  int rule_switches;
  int stall_limit[2];  // stalls tolerated: [0] primal, [1] dual
  int switch_limit;
  int sample_stamp[STALL_SAMPLES];
  int sample_count, sample_first, sample_last;
  int pair_row, pair_col;  // pivot pair noted when stalling began
  int stall_count;
  int minor_count;
  int check_count;  // calls of stallMonitor_check
  REAL obj_now, obj_ref;
  REAL sample_obj[STALL_SAMPLES];
  REAL infeas_now, infeas_ref;
  REAL tolerance;   // epsb at creation
  char name[10];    // "primloop" or "dualloop"
  MYBOOL adaptive;  // PRICE_ADAPTIVE was set at creation
  MYBOOL is_dual;
  MYBOOL stalled;  // the latest check found a stall
  int flat_count;
  REAL flat_infeas[STALL_HISTORY];
  int moved_count;
  REAL moved_obj[STALL_HISTORY];
};

// Attaches a new monitor for the loop `funcname`. FALSE when one is already
// attached or memory runs out. Sets `infeasibility_sum` to infinity.
MYBOOL stallMonitor_create(lpmodel *lp, MYBOOL isdual, const char *funcname);

// One check per loop pass. rownr / colnr: the last leaving basis position and
// entering variable, lastnr the last leaving variable, minit the kind of the
// last iteration (non-zero: a bound flip), approved: a rule switch is allowed
// now, *forceoutEQ the loop's force-out-fixed mode (set to TRUE when fixed
// basic variables should be forced out). Result: 0 stop (status has been set
// to SOLVE_DEGENERATE), 1 go on, 2 go on without bound flips (the
// infeasibility grew under ANTIDEGEN_BOUNDFLIP). Without a monitor: 1.
int stallMonitor_check(lpmodel *lp, int rownr, int colnr, int lastnr, int minit, MYBOOL approved,
                       MYBOOL *forceoutEQ);
// Pushes one objective sample into the ring.
void stallMonitor_update(lpmodel *lp, REAL newOF);
// Restarts the counters and the ring; limits, rules and the saved word stay.
void stallMonitor_reset(lpmodel *lp);
// Restores the saved pivoting word and releases the monitor.
void stallMonitor_finish(lpmodel *lp);
// Starts a loop's monitor. A monitor left behind by an earlier loop is
// detached (so the next loop can start) and this run is refused: FALSE. Also
// FALSE when the monitor cannot be created.
MYBOOL stallMonitor_attach(lpmodel *lp, MYBOOL isdual, const char *funcname);
// stallMonitor_creepingObj and stallMonitor_shortSteps: quoril.h.
