// lp_pseudocost.h - pseudocosts: running averages of the objective change per unit of branching.
//
// One record per search (lp->bb_PseudoCost), created at the root node and
// released when the root is popped. up_costs serve the ceiling branch and
// down_costs the floor branch; both are indexed by column 1..columns (entry 0
// carries no data). An entry's value is the average of count observations;
// count starts at 1 for the initial value, attempts counts every update
// offered. The objective measure of the previous update is
// lp->pseudo_reference.
#pragma once

#include "model/lp_types.h"

struct pseudoentry {
  int count;     // observations in the average (starts at 1)
  int attempts;  // updates offered (starts at 1)
  REAL value;    // the pseudocost
};

struct pseudorec {
  lpmodel *model;
  int select_type;       // branching rule & 7 at creation
  int update_limit;      // observations after which an entry stops learning; <= 0 no limit
  int updates_finished;  // entries that reached the limit
  REAL restart_limit;    // share of finished entries that triggers a restart (starts at 0.15)
  pseudoentry *up_costs, *down_costs;  // 0..columns
  pseudorec *next;       // chains are released as a whole
};

// A record for the model's columns under the branching rule; types 0 and 2
// start from the signed objective coefficients, the others from 0. Polls the
// caller with NOTIFY_PSEUDOCOST_INIT (an abort sets SOLVE_USER_ABORT).
// Null when memory runs out.
pseudorec *init_pseudocost(lpmodel *lp, int pseudotype);
// Releases the model's chain of records and clears lp->bb_PseudoCost.
void free_pseudocost(lpmodel *lp);
// Releases *pc, stores its successor there; TRUE when one follows.
MYBOOL free_pseudoclass(pseudorec **pc);

// Branching range of column mipvar (1..columns): the unscaled
// semicontinuous threshold for kind 2 (BB_SC), 1 otherwise.
REAL get_pseudorange(pseudorec *pc, int mipvar, int varcode);
// The floor (down) or ceiling (up) pseudocost of column mipvar.
REAL get_pseudobranchcost(pseudorec *pc, int mipvar, MYBOOL dofloor);
// Expected cost of branching column mipvar at value varsol:
// r ((1 - f) up + f down), r the range, f the fractional part of varsol / r.
REAL get_pseudonodecost(pseudorec *pc, int mipvar, int varcode, REAL varsol);
// Learns from the branch just solved on column mipvar (its new value varsol);
// may ask for a restart (bb_break 2) under NODE_RESTARTMODE.
void update_pseudocost(pseudorec *pc, int mipvar, int varcode, MYBOOL capupper, REAL varsol);

// set_pseudocosts / get_pseudocosts are exported (quoril.h).
