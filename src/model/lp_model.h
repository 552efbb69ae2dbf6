// lp_model.h - the model record `lpmodel`: one LP or MIP with its data,
// options, working state, results, report stream, callbacks and plug-ins.
//
// Index convention (shared by every unit):
//   rows 1..rows, row 0 is the objective; columns 1..columns;
//   combined index 0..total, total = rows + columns: 0 objective,
//   i in 1..rows the slack of row i, rows + j column j.
// Row arrays have entries 0..rows_alloc, column arrays 0..columns_alloc,
// combined arrays 0..total_alloc (capacity + 1 entries each).
//
// The record always stores a minimisation: while maximising, orig_obj holds
// the caller's coefficients negated (zero stays +0) and orig_rhs[0] holds the
// objective constant itself (its negation while minimising). row_type[0] is
// ROWTYPE_OFMIN (5) or ROWTYPE_OFMAX (6). Greater-or-equal rows are stored
// negated (is_chsign). While scaling is in force (scaling_used) the orig_
// arrays and the matrix are in scaled units.
#pragma once

#include <cstdio>
#include <ctime>

#include "model/lp_entries.h"
#include "model/lp_types.h"

// Row type codes as stored in row_type (bit values; ROWTYPE_CHSIGN marks
// rows stored with reversed sign).
constexpr int ROWTYPE_EMPTY = 0;
constexpr int ROWTYPE_LE = 1;
constexpr int ROWTYPE_GE = 2;
constexpr int ROWTYPE_EQ = 3;
constexpr int ROWTYPE_CONSTRAINT = 3;
constexpr int ROWTYPE_OF = 4;
constexpr int ROWTYPE_OFMIN = ROWTYPE_OF + ROWTYPE_LE;
constexpr int ROWTYPE_OFMAX = ROWTYPE_OF + ROWTYPE_GE;
constexpr int ROWTYPE_CHSIGN = ROWTYPE_GE;

// Column kind bits of var_type.
constexpr MYBOOL ISINTEGER = 1;
constexpr MYBOOL ISSEMI = 2;
constexpr MYBOOL ISSOS = 4;
constexpr MYBOOL ISSOSTEMPINT = 8;
constexpr MYBOOL ISGUB = 16;

struct _lpmodel {
  // 1. Entry table: the binary interface plug-ins call back through.
  lp_entries api;

  // 2. Model name (owned) or null.
  char *model_name;

  // 3. Dimensions and capacities.
  int total, rows, columns, equalities;
  int total_alloc, rows_alloc, columns_alloc;

  // 4. Flags.
  MYBOOL names_used, use_row_names, use_col_names;
  MYBOOL bounds_tighter;
  MYBOOL trace, lag_trace, bb_trace;  // simplex trace, Lagrangean trace, B&B debug
  MYBOOL stream_owned;
  MYBOOL obj_in_basis;
  MYBOOL wasPreprocessed;      // the model has not been reduced since index maps started
  MYBOOL matrix_rowmap_built;  // the matrix row map has been built at least once
  MYBOOL wasPresolved;
  int print_sol;  // 0, 1 or AUTOMATIC
  int print_sol_columns;

  // 5. Status.
  int status;         // last solver status; -2 out of memory
  int lag_status;     // status of the Lagrangean solve
  int solutioncount;  // improved solutions found
  int solutionlimit;  // improved solutions wanted

  // 6. Results over the combined index (entry 0 the objective value).
  REAL *work_solution;       // solution of the LP relaxation last solved
  REAL *incumbent;           // best solution found (what result operations read)
  REAL *unreduced_solution;  // over the caller's rows and columns before presolve
  int unreduced_alloc;       // entries allocated in unreduced_solution
  REAL *duals;               // dual values over the combined index
  REAL *unreduced_duals;
  REAL *dual_lower, *dual_upper;
  REAL *cost_lower, *cost_upper, *limit_value;
  REAL *drow;  // simplex driver work vectors
  int *nzdrow;
  REAL real_solution;  // root_objective: first LP objective of the solve (caller sign), +-infinity
                       // until known
  REAL best_solution_value;
  MYBOOL print_duals_ready;

  // 7. Objective.
  REAL *orig_obj;  // 1..columns, internal form
  REAL *obj;       // optional override objective (phase 1 or modified), or null

  // 8. Counters and run options.
  long long total_iter, total_bswap, current_iter, current_bswap;
  long long total_nodes;
  int solve_count;
  int verbosity;        // report level
  FILE *output_stream;  // report stream (null: none)
  int sum_alloc;

  // Options (their meaning belongs to the unit named in the option table).
  int improve;     // IMPROVE_ bits
  int anti_degen;  // ANTIDEGEN_ bits
  int scalemode;   // scaling type and mode bits
  REAL scalelimit;
  int do_presolve;       // PRESOLVE_ bits
  int presolveloops;     // stored as given
  int simplex_strategy;  // SIMPLEX_ value
  int simplex_mode;      // mode word of the simplex driver
  int piv_strategy;      // pricing rule and mode bits
  int crashmode;         // CRASH_ value
  int max_pivots;        // refactorisation interval (0: package default)
  int bb_rule;           // NODE_ value plus mode bits
  int bb_floorfirst;     // BRANCH_ default direction
  int bb_limitlevel;     // depth limit (negative: relative)
  MYBOOL bb_breakfirst;
  REAL bb_breakOF;        // break at this objective value
  REAL bb_heuristicOF;    // objective bound for pruning
  REAL bb_limitOF;        // dual limit (best_bound): best objective a solution can still reach
  int bb_PseudoCostMode;  // pseudocost setting (read when pseudocosts are created)
  int multiblockdiv;
  int timeout;  // seconds, 0 none

  // 9. Column kinds.
  MYBOOL *var_type;      // per column: ISINTEGER | ISSEMI | ISSOS ...
  int int_count;         // integer column count
  int sc_count;          // semicontinuous column count
  REAL *sc_bound;        // per column: semicontinuous upper bound
  int *var_is_free;      // free-variable split map, or null
  int *var_priority;     // branching priority list, or null
  MYBOOL *bb_varbranch;  // per-column branching mode, or null
  SOSgroup *SOS;         // special ordered sets
  SOSgroup *GUB;         // GUB sets
  int sos_vars, sos_ints;
  int *sos_priority;

  // 10. Names.
  hash_entry **row_names, **col_names;
  hash_table *row_name_hash, *col_name_hash;
  struct names_aux *names_aux;            // list lengths, names of deleted items (lp_names.h)
  char rowname_buf[24], colname_buf[24];  // the last default row / column name handed out

  // 11. Row data.
  REAL *orig_rhs;  // per row; entry 0 the objective constant as described above
  LREAL *rhs;      // working right-hand sides
  int *row_type;   // ROWTYPE_ codes; entry 0 OFMIN/OFMAX

  // 12. Bounds over the combined index.
  REAL *orig_upbo, *upbo, *orig_lowbo, *lowbo;

  // 13. Constraint matrix and basis factorization.
  sparsematrix *matrix;
  void *invB;  // factorization instance of the loaded package

  // 14. Branch-and-bound state.
  bbnode *bb_bounds;  // stack of bound sets
  bbnode *rootbounds;
  basisrec *bb_basis;  // stack of saved bases
  int bb_level, bb_maxlevel, bb_totalnodes, bb_solutionlevel;
  int bb_improvements;
  REAL bb_deltaOF;
  REAL bb_workOF;  // work_objective: the incumbent's objective in internal sign (rhs[0])
  REAL bb_breakOFvalue;
  // Search state of src/mip/lp_mipbb.h (bb_bounds is the newest node of the
  // path, rootbounds the root, bb_level its depth): the undo ladders of the
  // shared upper and lower bound arrays (only during run_BB); per column
  // (0..columns) the nodes of the path branching on it, entry 0 counting
  // improved solutions (from the root push to the root pop); the unused cut
  // work array; the relaxed-bounds flag and count of the node solver; the
  // status of the last node LP (SOLVE_BB_FEASIBLE after an improved
  // solution); strong-branching solves; the objective measure of the last
  // pseudocost update.
  undoladder *upper_ladder, *lower_ladder;
  int *var_active;
  REAL *cut_work;
  MYBOOL bounds_relaxed;
  int relaxation_count;
  int node_result;
  int strong_count;
  REAL pseudo_reference;

  // 15. Scaling.
  REAL *scalars;        // combined index, null until scaling is first applied
  MYBOOL scaling_used;  // scaling is in force
  MYBOOL columns_scaled;
  REAL scaling_epsilon;

  // 16. Index maps.
  MYBOOL varmap_locked;

  // 17. Basis.
  MYBOOL basis_valid;
  int crashmode_used;
  int *basis_list;   // per basis position the basic index; [0] a marker
  MYBOOL *is_basic;  // combined index
  MYBOOL *is_lower;  // combined index
  int *rejectpivot;  // 11 entries: [0] count, then rejected indices
  pseudorec *bb_PseudoCost;

  // 18. Simplex working values.
  REAL P1extraVal;      // dual phase-1 objective offset (0 in the primal)
  int P1extraDim;       // artificial columns at the end (negative: still to delete)
  REAL big_m;           // divisor of the true objective in primal phase 1 (0: dropped)
  int pending_actions;  // PENDING_ bits
  MYBOOL spx_trace;
  MYBOOL is_strongbranch;
  MYBOOL bb_break;  // break_flag: 1 stop the search, 2 restart it from the root
  int spx_status;
  REAL bfp_pivotmax;
  // Pricing state (src/simplex/lp_price.h): partial-pricing blocks over the
  // rows and over the combined column index, the candidate list of primal
  // multiple pricing (each null when unused), the rule part of the pivoting
  // word stored by the last selection routine, the direction of the scan in
  // progress, |sum of infeasibilities| of the last pricing scan asked to
  // record it, and the back-solved objective row (rows + 1 entries, null
  // until the primal keeps it apart from the reduced costs).
  partial_blocks *row_blocks, *column_blocks;
  candidate_list *price_candidates;
  candidate_list *longsteps;  // long-step dual ratio test list, or null
  int price_rule;
  MYBOOL price_leftwards;
  REAL infeasibility_sum;
  REAL *reduced_cost_work;
  REAL *price_weights;             // Devex / steepest-edge weights (simplex/lp_pricePSE.h)
  int price_weights_alloc;         // entries allocated in price_weights
  int fixed_basic_count;           // basic fixed slacks (also those put in by basis repairs)
  REAL rhsmax;                     // largest basic value magnitude after the last bfp_pivotRHS
  struct stallrec *stall_monitor;  // monitor of the running simplex loop, or null
  unsigned long long rand_state;   // the model's random generator (support/lp_utils.h); 0 unseeded
  MYBOOL upbo_zerobased;           // upbo holds ranges (set by the shifting initialize_solution,
                                   // cleared by its restoring mode and by impose_bounds)
  // Solve preparation (simplex/lp_driver.h): the column transformations of
  // preprocess are in force; per column (columns_alloc + 1 entries, null
  // until the first semicontinuous column is prepared) the stored lower bound
  // and the sc_bound entry that the caller set, put back by postprocess
  // (released there).
  MYBOOL solve_prepared;
  int sc_saved_count;  // columns covered by the two arrays below
  REAL *sc_saved_lowbo;
  REAL *sc_saved_bound;

  // 19. Lagrangean constraints.
  sparsematrix *lag_matrix;  // rows are the Lagrangean constraints
  REAL *lag_rhs;
  int *lag_type;
  REAL *lag_multipliers;
  int Lrows;

  // 20. Tolerances and limits.
  REAL infinity;     // the value of infinity (default 1e30)
  REAL negrange;     // lower bounds below this split a column during preparation
  REAL epsmachine;   // machine epsilon
  REAL epsel;        // general zero tolerance
  REAL epsb;         // primal feasibility
  REAL epsd;         // dual feasibility
  REAL epspivot;     // smallest accepted pivot
  REAL epsperturb;   // perturbation size
  REAL epssolution;  // solution tolerance of the pricing loops
  REAL epsint;       // integrality tolerance
  REAL mip_absgap, mip_relgap;
  REAL lag_accept;  // Lagrangean acceptance tolerance
  REAL bb_deltaOFvalue;

  // 21. Presolve undo record (with the index maps) and the work-vector pool.
  struct presolve_undo *presolve_undo;  // elaborated: the field shares the type's name
  workarraysrec *work_pool;

  // 22. Times (whole seconds since the epoch, timeNow) and the time-out.
  REAL time_created, time_solve_start, time_presolve_done, time_solve_end;

  // 23. Plug-in state.
  char *ex_buf;  // explain() buffer, owned
  int ex_buf_size;
  void *hBFP;                     // handle of a loaded factorization library, or null
  bfp_entries *bfp;               // its entry points (null until a package is selected)
  const bfp_entries *bfp_native;  // the built-in package's table, for plug-ins that forward to it
  char *bfp_name;
  void *hXLI;  // handle of a loaded language library, or null
  xli_entries *xli;

  // 24. Second group of entry points.
  lp_internal_entries internal;

  // 25. Callbacks.
  lp_abort_func ctrlc;
  void *ctrlchandle;
  lp_log_func writelog;
  void *loghandle;
  lp_msg_func usermessage;
  void *msghandle;
  int msgmask;
  lp_node_func bb_usenode;
  void *bb_nodehandle;
  lp_branch_func bb_usebranch;
  void *bb_branchhandle;
};
