/* quoril.h - the public C programming interface of the Quoril LP/MIP solver.
 *
 * Valid C and C++. Every exported operation takes the model first. Rows are
 * numbered 1..rows (row 0 is the objective), columns 1..columns. MYBOOL results
 * are TRUE on success and FALSE on failure; constructors return NULL on failure.
 */
#ifndef QUORIL_H
#define QUORIL_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Basic types                                                               */
/* ------------------------------------------------------------------------ */
typedef double REAL;          /* all model data */
typedef double LREAL;         /* working right-hand sides and accumulations */
typedef unsigned char MYBOOL; /* FALSE 0, TRUE 1, AUTOMATIC 2 */
typedef int INT;              /* 32-bit signed */

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#define AUTOMATIC 2

#if defined(_WIN32)
#define QUORIL_API __declspec(dllexport)
#elif defined(__GNUC__)
#define QUORIL_API __attribute__((visibility("default")))
#else
#define QUORIL_API
#endif

/* Version of this library, as reported by quoril_version(). */
#define QUORIL_VERSION_MAJOR 5
#define QUORIL_VERSION_MINOR 5
#define QUORIL_VERSION_RELEASE 0
#define QUORIL_VERSION_BUILD 7

/* The model record. Its layout is private; callers hold it by pointer. */
typedef struct _lpmodel lpmodel;

/* ------------------------------------------------------------------------ */
/* Constants                                                                 */
/* ------------------------------------------------------------------------ */
/* Message levels: a message of level L is emitted when L <= the verbosity. */
#define NEUTRAL 0
#define CRITICAL 1
#define SEVERE 2
#define IMPORTANT 3
#define NORMAL 4
#define DETAILED 5
#define FULL 6

/* Constraint types (row_type low two bits). FR stores an LE row with an
 * infinite right-hand side and range. */
#define FR 0
#define LE 1
#define GE 2
#define EQ 3

/* Anti-degeneracy bits (set_anti_degen). */
#define ANTIDEGEN_NONE 0
#define ANTIDEGEN_FIXEDVARS 1
#define ANTIDEGEN_COLUMNCHECK 2
#define ANTIDEGEN_STALLING 4
#define ANTIDEGEN_NUMFAILURE 8
#define ANTIDEGEN_LOSTFEAS 16
#define ANTIDEGEN_INFEASIBLE 32
#define ANTIDEGEN_DYNAMIC 64
#define ANTIDEGEN_DURINGBB 128
#define ANTIDEGEN_RHSPERTURB 256
#define ANTIDEGEN_BOUNDFLIP 512

/* Crash basis (set_basiscrash). */
#define CRASH_NONE 0
#define CRASH_MOSTFEASIBLE 2
#define CRASH_LEASTDEGENERATE 3

/* Improve bits (set_improve). */
#define IMPROVE_NONE 0
#define IMPROVE_SOLUTION 1
#define IMPROVE_DUALFEAS 2
#define IMPROVE_THETAGAP 4
#define IMPROVE_BBSIMPLEX 8

/* Pricing rule (bits 0x3 of set_pivoting) and pricing modes (bits 0x4..0x4000). */
#define PRICER_FIRSTINDEX 0
#define PRICER_DANTZIG 1
#define PRICER_DEVEX 2
#define PRICER_STEEPESTEDGE 3
#define PRICE_PRIMALFALLBACK 4
#define PRICE_MULTIPLE 8
#define PRICE_PARTIAL 16
#define PRICE_ADAPTIVE 32
#define PRICE_RANDOMIZE 128
#define PRICE_AUTOPARTIAL 256
#define PRICE_AUTOBLOCK 512
#define PRICE_LOOPLEFT 1024
#define PRICE_LOOPALTERNATE 2048
#define PRICE_HARRISTWOPASS 4096
#define PRICE_FULLSCAN 8192 /* internal: dual pricing and the pivot row ignore partial blocks */
#define PRICE_TRUENORMINIT 16384

/* Presolve bits (set_presolve). */
#define PRESOLVE_NONE 0
#define PRESOLVE_ROWS 1
#define PRESOLVE_COLS 2
#define PRESOLVE_LINDEP 4
#define PRESOLVE_AGGREGATE 8
#define PRESOLVE_SPARSER 16
#define PRESOLVE_SOS 32
#define PRESOLVE_REDUCEMIP 64
#define PRESOLVE_KNAPSACK 128
#define PRESOLVE_ELIMEQ2 256
#define PRESOLVE_IMPLIEDFREE 512
#define PRESOLVE_REDUCEGCD 1024
#define PRESOLVE_PROBEFIX 2048
#define PRESOLVE_PROBEREDUCE 4096
#define PRESOLVE_ROWDOMINATE 8192
#define PRESOLVE_COLDOMINATE 16384
#define PRESOLVE_MERGEROWS 32768
#define PRESOLVE_IMPLIEDSLK 65536
#define PRESOLVE_COLFIXDUAL 131072
#define PRESOLVE_BOUNDS 262144
#define PRESOLVE_DUALS 524288
#define PRESOLVE_SENSDUALS 1048576

/* Scaling type (low 3 bits of set_scaling) and scaling mode bits. */
#define SCALE_NONE 0
#define SCALE_EXTREME 1
#define SCALE_RANGE 2
#define SCALE_MEAN 3
#define SCALE_GEOMETRIC 4
#define SCALE_CURTISREID 7
#define SCALE_QUADRATIC 8
#define SCALE_LOGARITHMIC 16
#define SCALE_USERWEIGHT 31
#define SCALE_POWER2 32
#define SCALE_EQUILIBRATE 64
#define SCALE_INTEGERS 128
#define SCALE_DYNUPDATE 256
#define SCALE_ROWSONLY 512
#define SCALE_COLSONLY 1024

/* Simplex type: phase 1 in bits 1 (primal) / 2 (dual), phase 2 in bits
 * 4 (primal) / 8 (dual). */
#define SIMPLEX_PRIMAL_PRIMAL 5
#define SIMPLEX_DUAL_PRIMAL 6
#define SIMPLEX_PRIMAL_DUAL 9
#define SIMPLEX_DUAL_DUAL 10

/* Branching direction (set_bb_floorfirst); a per-column mode of
 * BRANCH_DEFAULT means that the model's direction applies. */
#define BRANCH_CEILING 0
#define BRANCH_FLOOR 1
#define BRANCH_AUTOMATIC 2
#define BRANCH_DEFAULT 3

/* Node selection (low 3 bits of set_bb_rule) and node mode bits. */
#define NODE_FIRSTSELECT 0
#define NODE_GAPSELECT 1
#define NODE_RANGESELECT 2
#define NODE_FRACTIONSELECT 3
#define NODE_PSEUDOCOSTSELECT 4
#define NODE_PSEUDONONINTSELECT 5
#define NODE_PSEUDORATIOSELECT 6
#define NODE_USERSELECT 7
#define NODE_WEIGHTREVERSEMODE 8
#define NODE_BRANCHREVERSEMODE 16
#define NODE_GREEDYMODE 32
#define NODE_PSEUDOCOSTMODE 64
#define NODE_DEPTHFIRSTMODE 128
#define NODE_RANDOMIZEMODE 256
#define NODE_GUBMODE 512
#define NODE_DYNAMICMODE 1024
#define NODE_RESTARTMODE 2048
#define NODE_BREADTHFIRSTMODE 4096
#define NODE_AUTOORDER 8192
#define NODE_RCOSTFIXING 16384
#define NODE_STRONGINIT 32768

/* Solver status codes (solve, get_status). Codes 20-24 steer the simplex
 * driver internally; of them only SOLVE_BAD_MATRIX can be a solve's result. */
#define SOLVE_INTERNAL_ERROR -5
#define SOLVE_BAD_INPUT -4
#define SOLVE_NO_BFP -3
#define SOLVE_NO_MEMORY -2
#define SOLVE_NOT_RUN -1
#define SOLVE_OPTIMAL 0
#define SOLVE_SUBOPTIMAL 1
#define SOLVE_INFEASIBLE 2
#define SOLVE_UNBOUNDED 3
#define SOLVE_DEGENERATE 4
#define SOLVE_NUMERIC_FAILURE 5
#define SOLVE_USER_ABORT 6
#define SOLVE_TIMEOUT 7
#define SOLVE_RUNNING 8
#define SOLVE_PRESOLVED 9
#define SOLVE_BB_FAILED 10
#define SOLVE_BB_BREAK 11
#define SOLVE_BB_FEASIBLE 12
#define SOLVE_BB_NOFEASIBLE 13
#define SOLVE_FATHOMED 14
#define SOLVE_SWITCH_PRIMAL 20
#define SOLVE_SWITCH_DUAL 21
#define SOLVE_SINGULAR 22
#define SOLVE_LOST_FEASIBILITY 23
#define SOLVE_BAD_MATRIX 24

/* Message codes of the message callback; its mask is a bit set of them. */
#define NOTIFY_PRESOLVE 1
#define NOTIFY_ITERATION 2
#define NOTIFY_REFACTOR 4
#define NOTIFY_LP_FEASIBLE 8
#define NOTIFY_ROOT_OPTIMAL 16
#define NOTIFY_FIRST_SOLUTION 128
#define NOTIFY_EQUAL_SOLUTION 256
#define NOTIFY_BETTER_SOLUTION 512
#define NOTIFY_BRANCH 1024
#define NOTIFY_PSEUDOCOST_INIT 8192

/* ------------------------------------------------------------------------ */
/* Callback types                                                            */
/* ------------------------------------------------------------------------ */
/* abort: 0 go on, 255 stop the search with the results so far, other abort */
typedef int (*lp_abort_func)(lpmodel *lp, void *userhandle);
/* log: receives every message that the report routing lets through */
typedef void (*lp_log_func)(lpmodel *lp, void *userhandle, char *buf);
/* message: receives the message codes that share a bit with the mask */
typedef void (*lp_msg_func)(lpmodel *lp, void *userhandle, int msg);
/* node selection: returns the column to branch on */
typedef int (*lp_node_func)(lpmodel *lp, void *userhandle, int vartype);
/* branching: returns TRUE to take the floor branch first */
typedef MYBOOL (*lp_branch_func)(lpmodel *lp, void *userhandle, int column);

/* ------------------------------------------------------------------------ */
/* Operations                                                                */
/* ------------------------------------------------------------------------ */
/* Message routing. `report` formats with a bounded buffer (long texts are
 * truncated) and sends the text to the log callback and the report stream;
 * `explain` formats into a buffer owned by the model and returns it. */
QUORIL_API void report(lpmodel *lp, int level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
QUORIL_API char *explain(lpmodel *lp, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/* --- Model lifecycle ---------------------------------------------------- */
/* Creates a model with `rows` empty rows of type 0 (right-hand side 0) and
 * `columns` empty columns with bounds [0, 1e30], minimising, every option at
 * its default. NULL when a count is negative or memory runs out. */
QUORIL_API lpmodel *make_lp(int rows, int columns);
/* Releases the model and everything it owns; NULL is ignored. */
QUORIL_API void delete_lp(lpmodel *lp);
/* delete_lp(*plp) and *plp = NULL; a NULL address is ignored. */
QUORIL_API void free_lp(lpmodel **plp);
/* Independent copy of the model's data and main options; NULL on failure.
 * Not copied: SOS and GUB sets, branching priorities and modes, callbacks,
 * the model name, the report stream, Lagrangean constraints. */
QUORIL_API lpmodel *copy_lp(lpmodel *lp);
/* Deletes trailing rows and columns down to the given counts; larger counts
 * only reserve capacity (counts never grow). FALSE on the first failure. */
QUORIL_API MYBOOL resize_lp(lpmodel *lp, int rows, int columns);
/* Trims the matrix capacities to count + reserve + 1; FALSE when a reserve
 * is negative or a resize fails. */
QUORIL_API MYBOOL memopt_lp(lpmodel *lp, int rowextra, int colextra, int nzextra);
/* Stores a copy of `name` (NULL removes the name); FALSE only when out of memory. */
QUORIL_API MYBOOL set_lp_name(lpmodel *lp, const char *name);
/* The model name, or "" when there is none. Owned by the model. */
QUORIL_API const char *get_lp_name(lpmodel *lp);
QUORIL_API int get_Nrows(lpmodel *lp);
QUORIL_API int get_Ncolumns(lpmodel *lp);
/* Number of Lagrangean constraints (0 without a Lagrangean matrix). */
QUORIL_API int get_Lrows(lpmodel *lp);
/* Stores 5, 5, 0, 7 through the pointers that are not NULL. */
QUORIL_API void quoril_version(int *majorversion, int *minorversion, int *release, int *build);

/* --- Report stream ------------------------------------------------------- */
/* NULL selects standard output, "" no stream at all, any other name a file
 * opened for writing and owned (closed) by the model. FALSE when the file
 * cannot be opened; the previous stream then stays in force. */
QUORIL_API MYBOOL set_outputfile(lpmodel *lp, const char *filename);
/* Reports go to `stream` (NULL: standard output); the caller keeps ownership. */
QUORIL_API void set_outputstream(lpmodel *lp, FILE *stream);

/* --- Objective sense and infinity ---------------------------------------- */
/* Sets the sense; returns the stored objective row code (5 minimise, 6 maximise). */
QUORIL_API int set_sense(lpmodel *lp, MYBOOL maximize);
QUORIL_API void set_maxim(lpmodel *lp);
QUORIL_API void set_minim(lpmodel *lp);
QUORIL_API MYBOOL is_maxim(lpmodel *lp);
/* |value| becomes the value of infinity; bounds stored as infinite follow. */
QUORIL_API void set_infinite(lpmodel *lp, REAL infinity);
QUORIL_API REAL get_infinite(lpmodel *lp);
/* TRUE when |value| >= the value of infinity. */
QUORIL_API MYBOOL is_infinite(lpmodel *lp, REAL value);

/* --- Options ------------------------------------------------------------- */
/* Every option to its default; the report stream back to standard output. */
QUORIL_API void reset_params(lpmodel *lp);
QUORIL_API void set_verbose(lpmodel *lp, int verbose);
QUORIL_API int get_verbose(lpmodel *lp);
/* 0, 1 (print all) or AUTOMATIC (bit 2: leave out values below epsb). */
QUORIL_API void set_print_sol(lpmodel *lp, int print_sol);
QUORIL_API int get_print_sol(lpmodel *lp);
QUORIL_API void set_trace(lpmodel *lp, MYBOOL trace);
QUORIL_API MYBOOL is_trace(lpmodel *lp);
QUORIL_API void set_debug(lpmodel *lp, MYBOOL debug);
QUORIL_API MYBOOL is_debug(lpmodel *lp);
QUORIL_API void set_lag_trace(lpmodel *lp, MYBOOL lag_trace);
QUORIL_API MYBOOL is_lag_trace(lpmodel *lp);
/* Seconds, 0 means no limit; values beyond the range of int are clamped. */
QUORIL_API void set_timeout(lpmodel *lp, long sectimeout);
QUORIL_API long get_timeout(lpmodel *lp);

/* Tolerances. set_epsel, set_epsb and set_epsd store at least the machine
 * epsilon 2.22e-16. */
QUORIL_API void set_epsel(lpmodel *lp, REAL epsel);
QUORIL_API REAL get_epsel(lpmodel *lp);
QUORIL_API void set_epsb(lpmodel *lp, REAL epsb);
QUORIL_API REAL get_epsb(lpmodel *lp);
QUORIL_API void set_epsd(lpmodel *lp, REAL epsd);
QUORIL_API REAL get_epsd(lpmodel *lp);
QUORIL_API void set_epspivot(lpmodel *lp, REAL epspivot);
QUORIL_API REAL get_epspivot(lpmodel *lp);
QUORIL_API void set_epsperturb(lpmodel *lp, REAL epsperturb);
QUORIL_API REAL get_epsperturb(lpmodel *lp);
QUORIL_API void set_epsint(lpmodel *lp, REAL epsint);
QUORIL_API REAL get_epsint(lpmodel *lp);
/* absolute TRUE selects the absolute MIP gap, FALSE the relative one. */
QUORIL_API void set_mip_gap(lpmodel *lp, MYBOOL absolute, REAL mip_gap);
QUORIL_API REAL get_mip_gap(lpmodel *lp, MYBOOL absolute);
/* Sets eight tolerances at once for level 0 (the defaults) to 3 (loosest);
 * FALSE for any other level, which changes nothing. */
QUORIL_API MYBOOL set_epslevel(lpmodel *lp, int epslevel);

/* Lower bounds below negrange (<= 0; a positive value stores 0) split a
 * column during solve preparation. */
QUORIL_API void set_negrange(lpmodel *lp, REAL negrange);
QUORIL_API REAL get_negrange(lpmodel *lp);
QUORIL_API void set_bounds_tighter(lpmodel *lp, MYBOOL tighten);
QUORIL_API MYBOOL get_bounds_tighter(lpmodel *lp);
/* Stores TRUE only for the value 1. */
QUORIL_API void set_obj_in_basis(lpmodel *lp, MYBOOL obj_in_basis);
QUORIL_API MYBOOL is_obj_in_basis(lpmodel *lp);

/* Scaling: a SCALE_ type in the low 3 bits plus SCALE_ mode bits. */
QUORIL_API void set_scaling(lpmodel *lp, int scalemode);
QUORIL_API int get_scaling(lpmodel *lp);
/* TRUE when the scaling mode shares a bit with the mask. */
QUORIL_API MYBOOL is_scalemode(lpmodel *lp, int testmask);
/* TRUE when the low 3 bits of the scaling mode equal scaletype. */
QUORIL_API MYBOOL is_scaletype(lpmodel *lp, int scaletype);
QUORIL_API MYBOOL is_integerscaling(lpmodel *lp);
/* Stores |scalelimit|. */
QUORIL_API void set_scalelimit(lpmodel *lp, REAL scalelimit);
QUORIL_API REAL get_scalelimit(lpmodel *lp);

QUORIL_API void set_improve(lpmodel *lp, int improve);
QUORIL_API int get_improve(lpmodel *lp);
QUORIL_API void set_anti_degen(lpmodel *lp, int anti_degen);
QUORIL_API int get_anti_degen(lpmodel *lp);
/* TRUE when the stored bits equal the mask or share a bit with it. */
QUORIL_API MYBOOL is_anti_degen(lpmodel *lp, int testmask);

/* Presolve bits and loop count, both stored as given. get_presolveloops
 * reports a stored negative count as 0 and a stored 0 as 2147483647. */
QUORIL_API void set_presolve(lpmodel *lp, int presolvemode, int maxloops);
QUORIL_API int get_presolve(lpmodel *lp);
QUORIL_API int get_presolveloops(lpmodel *lp);
QUORIL_API MYBOOL is_presolve(lpmodel *lp, int testmask);

QUORIL_API void set_simplextype(lpmodel *lp, int simplextype);
QUORIL_API int get_simplextype(lpmodel *lp);
/* SIMPLEX_DUAL_DUAL when the low bit of dodual is set, else SIMPLEX_PRIMAL_PRIMAL. */
QUORIL_API void set_preferdual(lpmodel *lp, MYBOOL dodual);

/* Pricing: a PRICER_ rule (bits 0x3, and bits from 0x8000 up) plus PRICE_ modes. */
QUORIL_API void set_pivoting(lpmodel *lp, int piv_rule);
QUORIL_API int get_pivoting(lpmodel *lp);
/* The rule part of the pivoting option: value & 0xFFFF8003. */
QUORIL_API int get_piv_rule(lpmodel *lp);
/* Name of a rule 0..3, "Unknown" for any other value. Static text. */
QUORIL_API const char *get_str_piv_rule(int rule);
QUORIL_API MYBOOL is_piv_rule(lpmodel *lp, int rule);
/* FALSE when testmask has no mode bit (0x7FFC); else TRUE when it shares a
 * bit with the pivoting option. */
QUORIL_API MYBOOL is_piv_mode(lpmodel *lp, int testmask);

/* Multiple pricing: the block divisor is stored as max(1, value); a change
 * discards the current candidate list. get_multiprice is 0 while no candidate
 * list exists (before and after a solve). */
QUORIL_API void set_multiprice(lpmodel *lp, int multiblockdiv);
QUORIL_API int get_multiprice(lpmodel *lp, MYBOOL getabssize);

/* Partial pricing blocks over the rows (isrow) or the columns. blockcount <= 0
 * chooses 10 equal blocks (n/10 + 1 for fewer than 100 items); 1 switches
 * partial pricing off for that dimension. blockstart (NULL: equal blocks)
 * gives blockcount starting item numbers, 1-based: the first must be 1 and
 * they must increase strictly and stay within 1..rows (or 1..columns). A
 * request for more blocks than items makes one block per item. FALSE (level
 * IMPORTANT) for invalid starts; FALSE at level CRITICAL when memory runs out.
 * get_partialprice gives the block count and, when blockstart is not NULL,
 * the blockcount starting item numbers (room for blockcount entries); without
 * blocks the count is 1 and the single block starts at 1. */
QUORIL_API MYBOOL set_partialprice(lpmodel *lp, int blockcount, int *blockstart, MYBOOL isrow);
QUORIL_API void get_partialprice(lpmodel *lp, int *blockcount, int *blockstart, MYBOOL isrow);

QUORIL_API void set_basiscrash(lpmodel *lp, int mode);
QUORIL_API int get_basiscrash(lpmodel *lp);
/* Refactorization interval (0: the factorization package's default). */
QUORIL_API void set_maxpivot(lpmodel *lp, int max_num_inv);
QUORIL_API int get_maxpivot(lpmodel *lp);

/* Branch and bound. */
QUORIL_API void set_bb_rule(lpmodel *lp, int bb_rule);
QUORIL_API int get_bb_rule(lpmodel *lp);
/* TRUE when (branching rule & mask) > 0. */
QUORIL_API MYBOOL is_bb_mode(lpmodel *lp, int bb_mask);
QUORIL_API void set_bb_floorfirst(lpmodel *lp, int floor_first);
QUORIL_API int get_bb_floorfirst(lpmodel *lp);
/* Depth limit: D > 0 absolute, D < 0 a multiple |D| of twice the number of
 * integer, semicontinuous and SOS columns, 0 none. */
QUORIL_API void set_bb_depthlimit(lpmodel *lp, int bb_maxlevel);
QUORIL_API int get_bb_depthlimit(lpmodel *lp);
QUORIL_API void set_solutionlimit(lpmodel *lp, int limit);
QUORIL_API int get_solutionlimit(lpmodel *lp);
QUORIL_API void set_break_at_first(lpmodel *lp, MYBOOL break_at_first);
QUORIL_API MYBOOL is_break_at_first(lpmodel *lp);
QUORIL_API void set_break_at_value(lpmodel *lp, REAL break_at_value);
QUORIL_API REAL get_break_at_value(lpmodel *lp);
QUORIL_API void set_obj_bound(lpmodel *lp, REAL obj_bound);
QUORIL_API REAL get_obj_bound(lpmodel *lp);

/* --- Scaling and special ordered sets (scale) -------------------------- */
/* Removes all scaling in force: the stored data return to the caller's
 * units and the scale factors are released. Does nothing without scaling. */
QUORIL_API void unscale(lpmodel *lp);

/* Declares a special ordered set of type sostype >= 1 (at most sostype
 * members non-zero, and those consecutive in weight order) over count
 * columns sosvars[0..count-1] (each in 1..columns), with weights
 * weights[0..count-1] or, when weights is NULL, weights 1..count. Sets are
 * kept in ascending priority (equal priorities in declaration order). Sets of
 * type 3 and above accept only integer or semicontinuous columns. Result: the
 * set's position (>= 1), 0 on error (reported; nothing stored). */
QUORIL_API int add_SOS(lpmodel *lp, const char *name, int sostype, int priority, int count,
                       const int *sosvars, const REAL *weights);
/* TRUE when column colnr (1..columns) belongs to a special ordered set. */
QUORIL_API MYBOOL is_SOS_var(lpmodel *lp, int colnr);

/* --- Bounds, column kinds and constraint types (bounds) ------------------ */
/* Values are in the caller's units and signs; a magnitude at or above the
 * value of infinity means unbounded. Columns are 1..columns, rows 1..rows
 * (0 the objective where stated). An index out of range is reported at level
 * IMPORTANT and gives FALSE (0 for value readers); NaN values are rejected the
 * same way; a failed call changes nothing. */

/* Row classes of get_constr_class. */
#define ROWCLASS_Unknown 0
#define ROWCLASS_Objective 1
#define ROWCLASS_GeneralREAL 2
#define ROWCLASS_GeneralMIP 3
#define ROWCLASS_GeneralINT 4
#define ROWCLASS_GeneralBIN 5
#define ROWCLASS_KnapsackINT 6
#define ROWCLASS_KnapsackBIN 7
#define ROWCLASS_SetPacking 8
#define ROWCLASS_SetCover 9
#define ROWCLASS_GUB 10

/* One bound of a column. With set_bounds_tighter(TRUE) a bound is only
 * tightened (a lower bound may always become negative) and a bound that
 * crosses the other one fails. */
QUORIL_API MYBOOL set_upbo(lpmodel *lp, int colnr, REAL value);
QUORIL_API MYBOOL set_lowbo(lpmodel *lp, int colnr, REAL value);
/* Both bounds; lower > upper fails. Bounds closer than epsel fix the column
 * (at upper when lower < 0, else at lower). */
QUORIL_API MYBOOL set_bounds(lpmodel *lp, int colnr, REAL lower, REAL upper);
QUORIL_API REAL get_upbo(lpmodel *lp, int colnr);
QUORIL_API REAL get_lowbo(lpmodel *lp, int colnr);
/* Either pointer may be NULL. */
QUORIL_API MYBOOL get_bounds(lpmodel *lp, int colnr, REAL *lower, REAL *upper);
/* Bounds [-infinity, infinity] (a free column). */
QUORIL_API MYBOOL set_unbounded(lpmodel *lp, int colnr);
QUORIL_API MYBOOL is_unbounded(lpmodel *lp, int colnr);
/* TRUE when upper <= 0 and lower < 0. */
QUORIL_API MYBOOL is_negative(lpmodel *lp, int colnr);

QUORIL_API MYBOOL set_int(lpmodel *lp, int colnr, MYBOOL must_be_int);
QUORIL_API MYBOOL is_int(lpmodel *lp, int colnr);
/* TRUE: integer with bounds [0, 1]; FALSE: not integer (bounds kept). */
QUORIL_API MYBOOL set_binary(lpmodel *lp, int colnr, MYBOOL must_be_bin);
QUORIL_API MYBOOL is_binary(lpmodel *lp, int colnr);
QUORIL_API MYBOOL set_semicont(lpmodel *lp, int colnr, MYBOOL must_be_sc);
QUORIL_API MYBOOL is_semicont(lpmodel *lp, int colnr);

/* Per-column branching mode BRANCH_CEILING .. BRANCH_DEFAULT (the model's
 * direction). get_var_branch gives the model's direction for BRANCH_DEFAULT
 * and for a column out of range. */
QUORIL_API MYBOOL set_var_branch(lpmodel *lp, int colnr, int branch_mode);
QUORIL_API int get_var_branch(lpmodel *lp, int colnr);
/* Branching order by ascending weight, weights[j - 1] for column j (columns
 * entries; ties keep column order); NULL removes the order. */
QUORIL_API MYBOOL set_var_weights(lpmodel *lp, REAL *weights);
/* Column at position colnr (1..columns) of the branching order; colnr itself
 * without an order, 0 when out of range. */
QUORIL_API int get_var_priority(lpmodel *lp, int colnr);
/* Pseudocosts of the running search (from a callback): clower / cupper hold
 * the floor and ceiling pseudocost of column j at index j (1..columns), either
 * may be NULL; updatelimit (may be NULL) the observations after which an
 * entry stops learning. FALSE outside a search or with both arrays NULL. */
QUORIL_API MYBOOL set_pseudocosts(lpmodel *lp, REAL *clower, REAL *cupper, int *updatelimit);
QUORIL_API MYBOOL get_pseudocosts(lpmodel *lp, REAL *clower, REAL *cupper, int *updatelimit);

/* Constraint type FR, LE, GE or EQ of row 1..rows, or of a new empty row
 * rows + 1 (appended only when the type is valid). FR stores an LE row with
 * an infinite right-hand side. A new type drops the row's range. */
QUORIL_API MYBOOL set_constr_type(lpmodel *lp, int rownr, int con_type);
/* Stored code of row 0..rows (row 0: 5 minimise, 6 maximise); -1 out of range. */
QUORIL_API int get_constr_type(lpmodel *lp, int rownr);
/* TRUE when the low two bits of the row's code equal mask. */
QUORIL_API MYBOOL is_constr_type(lpmodel *lp, int rownr, int mask);
/* "FR", "LE", "GE", "EQ" for 0..3, "Error" otherwise. Static text. */
QUORIL_API const char *get_str_constr_type(lpmodel *lp, int con_type);
/* Class ROWCLASS_ of row 1..rows (0 out of range) and its text ("Error" for
 * an unknown code). */
QUORIL_API int get_constr_class(lpmodel *lp, int rownr);
QUORIL_API const char *get_str_constr_class(lpmodel *lp, int con_class);

/* Right-hand side of row 0..rows; row 0 is the objective constant. */
QUORIL_API MYBOOL set_rh(lpmodel *lp, int rownr, REAL value);
QUORIL_API REAL get_rh(lpmodel *lp, int rownr);
/* rh[1..rows] (entry 0 not read). */
QUORIL_API MYBOOL set_rh_vec(lpmodel *lp, const REAL *rh);
/* rows numbers separated by white space; an unreadable number sets status
 * SOLVE_BAD_INPUT and changes nothing. */
QUORIL_API MYBOOL str_set_rh_vec(lpmodel *lp, const char *rh_string);
/* Range of row 1..rows: |delta| below epsb makes it an equality; an equality
 * opens to GE (delta > 0) or LE (delta < 0) with its right-hand side as the
 * fixed end. get_rh_range reads row 0..rows (infinity: no range). */
QUORIL_API MYBOOL set_rh_range(lpmodel *lp, int rownr, REAL deltavalue);
QUORIL_API REAL get_rh_range(lpmodel *lp, int rownr);
/* Ends of the row's activity interval (rows 1..rows). */
QUORIL_API MYBOOL set_rh_upper(lpmodel *lp, int rownr, REAL value);
QUORIL_API MYBOOL set_rh_lower(lpmodel *lp, int rownr, REAL value);
QUORIL_API REAL get_rh_upper(lpmodel *lp, int rownr);
QUORIL_API REAL get_rh_lower(lpmodel *lp, int rownr);

/* --- Names (bounds) -------------------------------------------------------- */
/* Row 0..rows + 1 (rows + 1 appends an empty row) and column 1..columns + 1
 * (columns + 1 appends an empty column). A name another row or column already
 * has is accepted: lookup then finds the one that took it first. */
QUORIL_API MYBOOL set_row_name(lpmodel *lp, int rownr, const char *new_name);
QUORIL_API MYBOOL set_col_name(lpmodel *lp, int colnr, const char *new_name);
/* Name of row 0..rows / column 1..columns, NULL out of range. Without a stored
 * name (or with set_use_names(FALSE)) a default "R%d" / "C%d" with the
 * original number ("r%d" / "c%d": an item added after deletions started the
 * index maps), valid until the next default name of that dimension. */
QUORIL_API const char *get_row_name(lpmodel *lp, int rownr);
QUORIL_API const char *get_col_name(lpmodel *lp, int colnr);
/* The same by original number (negative: no original number), also for
 * deleted rows and columns. */
QUORIL_API const char *get_origrow_name(lpmodel *lp, int rownr);
QUORIL_API const char *get_origcol_name(lpmodel *lp, int colnr);
/* Current row (isrow TRUE) or column number of a name (case-sensitive), -1
 * when unknown. */
QUORIL_API int get_nameindex(lpmodel *lp, const char *varname, MYBOOL isrow);
/* Whether stored names (TRUE, the default) or default names are returned. */
QUORIL_API void set_use_names(lpmodel *lp, MYBOOL isrow, MYBOOL use_names);
QUORIL_API MYBOOL is_use_names(lpmodel *lp, MYBOOL isrow);

/* --- Rows, columns and objective (rows) ---------------------------------- */
/* Forms of a line of coefficients: dense rows are read at entries
 * 1..columns (entry 0 is ignored), dense columns at 0..rows (entry 0 the
 * objective coefficient), the dense objective at 1..columns. Sparse forms
 * take `count` values with their indices (columns 1..columns for a row, rows
 * 0..rows for a column), in any order, each index at most once. Text forms
 * hold the dense entries as numbers separated by white space; a text that
 * cannot be read sets the status SOLVE_BAD_INPUT and changes nothing. Values
 * are in the caller's units and signs. Every operation checks its whole
 * input first: on failure (reported) the model is left as it was. */
struct linklist; /* index list of the rows or columns to keep (deletion by map) */

/* Appends row rows + 1 of type LE, GE or EQ with right-hand side rh; colno
 * NULL selects the dense form. */
QUORIL_API MYBOOL add_constraintex(lpmodel *lp, int count, const REAL *row, const int *colno,
                                   int constr_type, REAL rh);
QUORIL_API MYBOOL add_constraint(lpmodel *lp, const REAL *row, int constr_type, REAL rh);
QUORIL_API MYBOOL str_add_constraint(lpmodel *lp, const char *row_string, int constr_type, REAL rh);
/* Appends deltarows empty rows of type 0 with right-hand side 0. */
QUORIL_API MYBOOL append_rows(lpmodel *lp, int deltarows);
/* Replaces the coefficients of row rownr (0..rows; row 0 the objective). */
QUORIL_API MYBOOL set_rowex(lpmodel *lp, int rownr, int count, const REAL *row, const int *colno);
QUORIL_API MYBOOL set_row(lpmodel *lp, int rownr, const REAL *row);
/* Reads row rownr (0..rows): dense into row[1..columns] (colno NULL), or its
 * non-zeros into row[]/colno[]. Result: entries written (dense: the
 * non-zeros), -1 on error (also in row-entry mode). */
QUORIL_API int get_rowex(lpmodel *lp, int rownr, REAL *row, int *colno);
QUORIL_API MYBOOL get_row(lpmodel *lp, int rownr, REAL *row);
/* Deletes row rownr (1..rows); later rows move down by one. */
QUORIL_API MYBOOL del_constraint(lpmodel *lp, int rownr);
/* Deletes every row that is inactive in rowmap (a list over 1..rows). */
QUORIL_API MYBOOL del_constraintex(lpmodel *lp, struct linklist *rowmap);

/* Appends column columns + 1; rowno NULL selects the dense form 0..rows. */
QUORIL_API MYBOOL add_columnex(lpmodel *lp, int count, const REAL *column, const int *rowno);
/* Dense form; removes the extra columns of split free variables first. */
QUORIL_API MYBOOL add_column(lpmodel *lp, const REAL *column);
QUORIL_API MYBOOL str_add_column(lpmodel *lp, const char *col_string);
/* Appends deltacols empty columns with bounds [0, infinity]. */
QUORIL_API MYBOOL append_columns(lpmodel *lp, int deltacols);
QUORIL_API MYBOOL set_columnex(lpmodel *lp, int colnr, int count, const REAL *column,
                               const int *rowno);
QUORIL_API MYBOOL set_column(lpmodel *lp, int colnr, const REAL *column);
/* Reads column colnr with its objective entry: dense into column[0..rows]
 * (nzrow NULL; result the number of non-zeros), or its non-zeros, the
 * objective first. -1 on error (also in row-entry mode). */
QUORIL_API int get_columnex(lpmodel *lp, int colnr, REAL *column, int *nzrow);
QUORIL_API MYBOOL get_column(lpmodel *lp, int colnr, REAL *column);
/* Deletes column colnr (1..columns) and its split partner, if any. */
QUORIL_API MYBOOL del_column(lpmodel *lp, int colnr);
/* Deletes every column that is inactive in colmap (a list over 1..columns). */
QUORIL_API MYBOOL del_columnex(lpmodel *lp, struct linklist *colmap);
/* First column equal (within epsel) to the dense column testcolumn[0..rows],
 * or 0. */
QUORIL_API int column_in_lp(lpmodel *lp, const REAL *testcolumn);

/* Objective: the sparse form clears every coefficient first; the dense form
 * sets entries 1..count (all columns for count <= 0; a count above the
 * number of columns fails). */
QUORIL_API MYBOOL set_obj_fnex(lpmodel *lp, int count, const REAL *row, const int *colno);
QUORIL_API MYBOOL set_obj_fn(lpmodel *lp, const REAL *row);
QUORIL_API MYBOOL str_set_obj_fn(lpmodel *lp, const char *row_string);
/* One objective coefficient; colnr <= 0 sets the objective constant. */
QUORIL_API MYBOOL set_obj(lpmodel *lp, int colnr, REAL value);
/* One coefficient (row 0 the objective); get_mat returns 0 for an absent one
 * and on error (also in row-entry mode). */
QUORIL_API MYBOOL set_mat(lpmodel *lp, int rownr, int colnr, REAL value);
QUORIL_API REAL get_mat(lpmodel *lp, int rownr, int colnr);
/* Stored element at position matindex (0-based; through the row map when
 * isrow), unscaled and, with adjustsign, in the caller's sign. */
QUORIL_API REAL get_mat_byindex(lpmodel *lp, int matindex, MYBOOL isrow, MYBOOL adjustsign);
QUORIL_API int get_nonzeros(lpmodel *lp);

/* Row-entry mode makes adding many rows cheap; it can be switched only
 * before the first solve. TRUE only when the mode changed. Reading rows,
 * columns or coefficients and deleting are refused while it is on. */
QUORIL_API MYBOOL set_add_rowmode(lpmodel *lp, MYBOOL turnon);
QUORIL_API MYBOOL is_add_rowmode(lpmodel *lp);
/* Removes the extra columns of split free variables. */
QUORIL_API void del_splitvars(lpmodel *lp);

/* Index maps. While they are in force (after presolve, or after a deletion
 * with names in use) get_orig_index maps a current combined index (rows
 * 1..rows, columns rows + j) to the original row number or original column
 * number (0 for an item added later), get_lp_index an original combined
 * index to the current row or column number (0 once deleted). */
QUORIL_API int get_orig_index(lpmodel *lp, int lp_index);
QUORIL_API int get_lp_index(lpmodel *lp, int orig_index);
QUORIL_API int get_Norig_rows(lpmodel *lp);
QUORIL_API int get_Norig_columns(lpmodel *lp);

/* --- Basis factorization package --------------------------------------- */
/* set_BFP: NULL or "" installs the built-in LUSOL package; otherwise the named
 * shared library is loaded, its "bfp_compatible" must accept (12, 5, 8) and all
 * 34 "bfp_" symbols must exist. FALSE, with the built-in package in place,
 * when the library cannot be used. has_BFP is always TRUE; is_nativeBFP is
 * TRUE while no package library is loaded. */
QUORIL_API MYBOOL set_BFP(lpmodel *lp, const char *filename);
QUORIL_API MYBOOL has_BFP(lpmodel *lp);
QUORIL_API MYBOOL is_nativeBFP(lpmodel *lp);

/* The built-in package's operations, under the symbol names a package library
 * exports. Vectors are 1-based in the package numbering; solves take row
 * vectors 0..rows. bfp_factorize returns the number of slack repair passes
 * (0 for a nonsingular basis), -1 when the structural column count does not
 * reconcile and -2 when no nonsingular basis could be reached. */
typedef int (*getcolumnex_func)(lpmodel *lp, int colnr, REAL *nzvalues, int *nzrows, int *mapin);
QUORIL_API const char *bfp_name(void);
QUORIL_API MYBOOL bfp_compatible(lpmodel *lp, int bfpversion, int lpversion, int sizeofvar);
QUORIL_API MYBOOL bfp_init(lpmodel *lp, int size, int deltasize, const char *options);
QUORIL_API void bfp_free(lpmodel *lp);
QUORIL_API MYBOOL bfp_resize(lpmodel *lp, int newsize);
QUORIL_API int bfp_memallocated(lpmodel *lp);
QUORIL_API MYBOOL bfp_restart(lpmodel *lp);
QUORIL_API MYBOOL bfp_mustrefactorize(lpmodel *lp);
QUORIL_API int bfp_preparefactorization(lpmodel *lp);
QUORIL_API int bfp_factorize(lpmodel *lp, int uservars, int Bnz, MYBOOL *usedpos, MYBOOL final);
QUORIL_API void bfp_finishfactorization(lpmodel *lp);
QUORIL_API void bfp_updaterefactstats(lpmodel *lp);
QUORIL_API void bfp_prepareupdate(lpmodel *lp, int row_nr, int col_nr, REAL *pcol);
QUORIL_API REAL bfp_pivotRHS(lpmodel *lp, LREAL theta, REAL *pcol);
QUORIL_API MYBOOL bfp_finishupdate(lpmodel *lp, MYBOOL changesign);
QUORIL_API void bfp_ftran_prepare(lpmodel *lp, REAL *pcol, int *nzidx);
QUORIL_API void bfp_ftran_normal(lpmodel *lp, REAL *pcol, int *nzidx);
QUORIL_API void bfp_btran_normal(lpmodel *lp, REAL *prow, int *nzidx);
QUORIL_API void bfp_btran_double(lpmodel *lp, REAL *prow, int *pnzidx, REAL *drow, int *dnzidx);
QUORIL_API int bfp_status(lpmodel *lp);
QUORIL_API int bfp_nonzeros(lpmodel *lp, MYBOOL maximum);
QUORIL_API MYBOOL bfp_implicitslack(lpmodel *lp);
QUORIL_API int bfp_indexbase(lpmodel *lp);
QUORIL_API int bfp_rowoffset(lpmodel *lp);
QUORIL_API int bfp_pivotmax(lpmodel *lp);
QUORIL_API MYBOOL bfp_pivotalloc(lpmodel *lp, int newsize);
QUORIL_API int bfp_colcount(lpmodel *lp);
QUORIL_API MYBOOL bfp_canresetbasis(lpmodel *lp);
QUORIL_API REAL bfp_efficiency(lpmodel *lp);
QUORIL_API REAL *bfp_pivotvector(lpmodel *lp);
QUORIL_API int bfp_pivotcount(lpmodel *lp);
QUORIL_API int bfp_refactcount(lpmodel *lp, int kind);
QUORIL_API MYBOOL bfp_isSetI(lpmodel *lp);
QUORIL_API int bfp_findredundant(lpmodel *lp, int items, getcolumnex_func cb, int *maprow,
                                 int *mapcol);
QUORIL_API MYBOOL bfp_rowextra(lpmodel *lp);
QUORIL_API int bfp_LUSOLfactorize(lpmodel *lp, MYBOOL *usedpos, int *rownum, int *singular);
QUORIL_API int bfp_LUSOLidentity(lpmodel *lp, int *rownum);
QUORIL_API int bfp_LUSOLsetcolumn(lpmodel *lp, int posnr, int colnr);
QUORIL_API void bfp_LUSOLtighten(lpmodel *lp);
/* Structural columns flagged in usedpos (combined index), entry 0 the count,
 * reordered by getMDO when doMDO is set; NULL on failure. Freed with free(). */
QUORIL_API int *bfp_createMDO(lpmodel *lp, MYBOOL *usedpos, int count, MYBOOL doMDO);
/* Reorders colorder[1..colorder[0]] (combined indices) for low fill with
 * COLAMD, leaving out the rows flagged in usedpos (NULL: none); *size (may be
 * NULL) receives the count. 0 on success, else the ordering's error code. */
QUORIL_API int getMDO(lpmodel *lp, MYBOOL *usedpos, int *colorder, int *size, MYBOOL symmetric);

/* --- MPS model files (mps) ---------------------------------------------- */
/* typeMPS selects the form: 1 fixed columns (names of at most 8 characters),
 * 2 free (fields separated by blanks). Lines hold at most 510 characters; a
 * longer line fails the read. File names ending in ".gz" are read (and
 * written) gzip-compressed. Readers return the new model, or NULL after
 * reporting why the text was refused; nothing partial is returned. */
QUORIL_API lpmodel *read_MPS(const char *filename, int verbose);
QUORIL_API lpmodel *read_freeMPS(const char *filename, int verbose);
QUORIL_API lpmodel *read_mps(FILE *filehandle, int verbose);
QUORIL_API lpmodel *read_freemps(FILE *filehandle, int verbose);
/* Read into *newlp: with *newlp NULL a new model is made (and deleted again
 * on failure); otherwise the text is added to that model. FALSE on failure. */
QUORIL_API MYBOOL MPS_readfile(lpmodel **newlp, const char *filename, int typeMPS, int verbose);
QUORIL_API MYBOOL MPS_readhandle(lpmodel **newlp, FILE *filehandle, int typeMPS, int verbose);
/* read_modeldata(userhandle, buf, maxlen) stores the next line (at most
 * maxlen - 1 characters, zero-terminated) and returns nonzero, or returns 0
 * at the end of the input. */
QUORIL_API MYBOOL MPS_readex(lpmodel **newlp, void *userhandle,
                             int (*read_modeldata)(void *userhandle, char *buf, int maxlen),
                             int typeMPS, int verbose);
/* Writers. The file reads back to the same model; names that cannot be
 * written in the form (too long or repeated in the fixed form, holding blanks
 * in the free form, ...) are replaced by generated names R1.., C1... A
 * maximisation is written as the equivalent minimisation in the fixed form
 * and with OBJSENSE MAX in the free form. FALSE in row-entry mode, for an
 * unknown form, or when the output fails. The stream forms leave the stream
 * open and do not change the model's report stream. */
QUORIL_API MYBOOL write_mps(lpmodel *lp, const char *filename);
QUORIL_API MYBOOL write_freemps(lpmodel *lp, const char *filename);
QUORIL_API MYBOOL write_MPS(lpmodel *lp, FILE *output);
QUORIL_API MYBOOL write_freeMPS(lpmodel *lp, FILE *output);
QUORIL_API MYBOOL MPS_writefile(lpmodel *lp, int typeMPS, const char *filename);
QUORIL_API MYBOOL MPS_writehandle(lpmodel *lp, int typeMPS, FILE *output);
/* write_modeldata(userhandle, text) receives the file piece by piece and
 * returns nonzero when the piece was taken. */
QUORIL_API MYBOOL MPS_writefileex(lpmodel *lp, int typeMPS, void *userhandle,
                                  int (*write_modeldata)(void *userhandle, char *buf));

/* --- Starting bases (simplex/lp_crash) ---------------------------------- */
/* A basis vector names variables by combined index (1..rows the slacks of
 * the rows, rows + j column j). Entries 1..rows are the basic variables;
 * entries rows + 1..rows + columns, when the non-basic part is included, the
 * non-basic ones. The sign carries the bound: negative at the lower bound,
 * positive at the upper bound (set_basis ignores the sign of basic entries).
 * Entry 0 is not read (get_basis stores 0 there). */
/* The slack basis: every slack basic at its own row, every column at its
 * lower bound. The next solve starts from it. */
QUORIL_API void default_basis(lpmodel *lp);
/* Drops the basis: the next solve starts from a new slack (or crash) basis. */
QUORIL_API void reset_basis(lpmodel *lp);
/* Installs bascolumn[1..rows] (with nonbasic, bascolumn[1..rows + columns])
 * as the starting basis of the next solve. FALSE, with the model's basis left
 * as it was, for an entry 0 or beyond rows + columns, a basic variable named
 * twice, or while presolve has removed rows or columns. */
QUORIL_API MYBOOL set_basis(lpmodel *lp, const int *bascolumn, MYBOOL nonbasic);
/* Stores the current basis in bascolumn[0..rows] (with nonbasic,
 * bascolumn[0..rows + columns], the non-basic variables in increasing order).
 * FALSE without a valid basis or while presolve has removed rows or columns. */
QUORIL_API MYBOOL get_basis(lpmodel *lp, int *bascolumn, MYBOOL nonbasic);
/* Turns guessed column values guessvector[1..columns] (entry 0 not read) into
 * a basis vector basisvector[1..rows + columns] for set_basis with the
 * non-basic part: the rows variables furthest inside their bounds become
 * basic, non-basic variables at or below their lower bound are marked at the
 * lower bound. FALSE (nothing stored) for a value that is not finite, an
 * invalid matrix or when memory runs out. */
QUORIL_API MYBOOL guess_basis(lpmodel *lp, const REAL *guessvector, int *basisvector);

/* --- Basis files (io/mps) ----------------------------------------------- */
/* MPS basis files: a header "NAME <model> Rows r Cols c Iters n", then
 * " XU basic  nonbasic-at-upper", " XL basic  nonbasic-at-lower",
 * " UL nonbasic-at-upper" and " LL nonbasic-at-lower" lines, then "ENDATA".
 * typeMPS 1 is the fixed form (names in columns 5-12 and 15-22), 2 the free
 * form (words separated by blanks). Variables are named by their row or
 * column names, or by their default names "R%d" / "C%d" (see get_row_name),
 * which the reader always accepts. Lines hold at most 511 characters. */
/* Writes the basis of the last solve (the slack basis when there is no
 * valid basis) to filename, or with filename NULL to the report stream
 * (standard output when none is set). FALSE for an unknown form, a file that
 * cannot be written or a variable without a name that reads back. */
QUORIL_API MYBOOL MPS_writeBAS(lpmodel *lp, int typeMPS, const char *filename);
/* Reads a basis file and installs it as the starting basis of the next
 * solve. info is NULL or a buffer of at least 512 characters that receives
 * the text after NAME. FALSE, with a message for a malformed line, an unknown
 * name, a missing ENDATA or a number of basic variables other than rows, and
 * without one for a file that cannot be opened; the model's basis is then
 * left as it was. */
QUORIL_API MYBOOL MPS_readBAS(lpmodel *lp, int typeMPS, const char *filename, char *info);
/* The fixed form of MPS_writeBAS and MPS_readBAS. */
QUORIL_API MYBOOL write_basis(lpmodel *lp, const char *filename);
QUORIL_API MYBOOL read_basis(lpmodel *lp, const char *filename, char *info);

/* --- Pivot selection rules (simplex/lp_price) -------------------------- */
/* A pricing or ratio-test candidate of the simplex (layout internal). The
 * comparisons give +1 when candidate is better than current and -1 to keep
 * current (compareBoundFlipVar: 0 for the same index). Pricing prefers the
 * larger score, the ratio tests the smaller step, then the larger pivot. */
struct pricerec;
QUORIL_API int compareImprovementVar(const struct pricerec *current,
                                     const struct pricerec *candidate);
QUORIL_API int compareSubstitutionVar(const struct pricerec *current,
                                      const struct pricerec *candidate);
QUORIL_API int compareBoundFlipVar(const struct pricerec *current,
                                   const struct pricerec *candidate);
QUORIL_API MYBOOL validImprovementVar(const struct pricerec *candidate);
QUORIL_API MYBOOL validSubstitutionVar(const struct pricerec *candidate);
/* Offer a candidate: when valid it is counted (candidatecount may be NULL),
 * collected into the multiple-pricing list with collectMP, and copied into
 * current when better. findImprovementVar is TRUE when the scan should stop
 * (first acceptable primal candidate under PRICER_FIRSTINDEX);
 * findSubstitutionVar is always FALSE. */
QUORIL_API MYBOOL findImprovementVar(struct pricerec *current, struct pricerec *candidate,
                                     MYBOOL collectMP, int *candidatecount);
QUORIL_API MYBOOL findSubstitutionVar(struct pricerec *current, struct pricerec *candidate,
                                      int *candidatecount);
/* Long-step (bound-flipping) dual ratio test over a candidate list (layout
 * internal, made with a value list). For one leaving row: multi_valueInit
 * sets the slope of the dual objective at step 0 (the row's infeasibility)
 * and the objective there; collectMinorVar offers each ratio candidate with
 * the range of its variable; multi_recompute walks the breakpoints in ratio
 * order, lowering the slope by |pivot| * range at each, until the slope is
 * exhausted or an unbounded candidate is met. multi_enteringvar gives the
 * entering variable (the maximiser of the dual objective, the largest pivot
 * among near-equal ratios), multi_enteringtheta its step, multi_truncatingvar
 * the candidate where the walk ended (0 when it never did), multi_getvar the
 * variable at 1-based sorted position k, multi_valueList the objective at
 * each walked breakpoint (entry 0: the start). The candidates sorted before
 * the entering one are the ones to flip to their other bound.
 * longdual_testset checks the bookkeeping on fixed set 1..3, built into the
 * model's long-step list. */
struct candidate_list;
QUORIL_API MYBOOL multi_valueInit(struct candidate_list *multi, REAL step_base, REAL obj_base);
QUORIL_API REAL *multi_valueList(struct candidate_list *multi);
QUORIL_API int multi_recompute(struct candidate_list *multi);
QUORIL_API int multi_enteringvar(struct candidate_list *multi);
QUORIL_API REAL multi_enteringtheta(struct candidate_list *multi);
QUORIL_API int multi_truncatingvar(struct candidate_list *multi);
QUORIL_API int multi_getvar(struct candidate_list *multi, int item);
QUORIL_API int collectMinorVar(struct pricerec *candidate, struct candidate_list *multi,
                               REAL range);
QUORIL_API MYBOOL longdual_testset(lpmodel *lp, int which);
/* Dual reduced costs after a pivot (leaving and entering combined indices,
 * prow and drow over 0..total); the primal form only reports that it is not
 * available. */
QUORIL_API void update_reducedcosts(lpmodel *lp, MYBOOL isdual, int leave_nr, int enter_nr,
                                    REAL *prow, REAL *drow);

/* --- Simplex iterations (simplex/lp_iterate, simplex/lp_stallmonitor) ---- */
/* Makes variable enteringCol (combined index 1..rows + columns) basic at
 * basis position basisPos (1..rows) and returns the variable that left. A
 * position or entering variable out of range is reported at level 2 and
 * changes nothing (result 0). */
QUORIL_API int set_basisvar(lpmodel *lp, int basisPos, int enteringCol);
/* Infeasibility of the current basis. isdual FALSE: dual infeasibility over
 * the structural columns, the most negative reduced cost signed towards
 * improvement (0 when none), or with dosum the sum of their magnitudes; 0
 * while a refactorization is pending. isdual TRUE: primal infeasibility, the
 * largest violation of a basic variable's bounds, or with dosum the sum of
 * the violations' magnitudes. */
QUORIL_API REAL compute_feasibilitygap(lpmodel *lp, MYBOOL isdual, MYBOOL dosum);
/* Queries of the stall monitor of the running simplex loop (FALSE without
 * one): the sampled objective creeps (its slope per check is below epsb, the
 * dual's measured the other way), or the sampled steps are short for the
 * model's size. */
QUORIL_API MYBOOL stallMonitor_creepingObj(lpmodel *lp);
QUORIL_API MYBOOL stallMonitor_shortSteps(lpmodel *lp);

/* --- Solution checks (simplex/lp_solution) ------------------------------- */
/* TRUE when values[1..columns] (caller units; entry 0 not read) lie within
 * the column bounds (a semicontinuous column may also be exactly 0) and every
 * row activity lies within its right-hand side and range, row slacks below
 * threshold counting as 0. FALSE for NULL or NaN values. */
QUORIL_API MYBOOL is_feasible(lpmodel *lp, REAL *values, REAL threshold);
/* Diagnostic: recomputes the basic values (reinvert TRUE: after a new
 * factorization, which keeps the new values; FALSE: with the current one,
 * after which the old values are put back) and reports positions that
 * differ by more than epsb relative, labelled with info (may be NULL).
 * Result: the basis position of the largest difference, -1 when none. */
QUORIL_API int verify_solution(lpmodel *lp, MYBOOL reinvert, const char *info);

/* --- LP-format model files (io/lp) --------------------------------------- */
/* Read function of read_lpex and read_lp1: places at most `size` (<= 8192)
 * characters of the model text in buf and returns how many; 0 at the end of
 * the text, a negative count on a read error. */
typedef int (*lp_read_func)(void *userhandle, char *buf, int size);
/* Read an LP-format model; NULL (with a message on standard error when
 * verbose >= CRITICAL) when the text has an error or cannot be read. The
 * model gets the name lp_name (may be NULL) and the verbosity verbose.
 * read_LP and read_LP1 open the file in text mode; a name ending in ".gz" is
 * decompressed on the fly. The "1" forms read into an existing model when lp
 * is not NULL: rows are appended up to the file's row count and the file's
 * columns follow the model's own; on failure that model is not deleted but
 * may hold part of the file. */
QUORIL_API lpmodel *read_lp(FILE *stream, int verbose, const char *lp_name);
QUORIL_API lpmodel *read_LP(const char *filename, int verbose, const char *lp_name);
QUORIL_API lpmodel *read_lpex(void *userhandle, lp_read_func read_modeldata, int verbose,
                              const char *lp_name);
QUORIL_API lpmodel *read_lp1(lpmodel *lp, void *userhandle, lp_read_func read_modeldata,
                             int verbose, const char *lp_name);
QUORIL_API lpmodel *read_LP1(lpmodel *lp, const char *filename, int verbose, const char *lp_name);
/* Reads from the stream into *lp (which may be NULL) and stores the result,
 * NULL on failure, back through lp. TRUE when a model results; FALSE for a
 * NULL lp. */
QUORIL_API MYBOOL LP_readhandle(lpmodel **lp, FILE *stream, int verbose, const char *lp_name);

/* --- LP-format writer (io/lp) --------------------------------------------- */
/* Write the model as LP-format text that read_lp and its siblings read back
 * to the same model: rows (ranges as double inequalities, rows of fewer than
 * two terms labelled), bounds, int and sec declarations and SOS sets. Names
 * that cannot be written as they are (not valid LP names, keywords, repeats)
 * are replaced for that dimension by generated names R1.., C1... FALSE, with
 * a message, in row-entry mode, for a matrix that fails validation, for SOS
 * weights or priorities below 0 and for a column whose lower bound (other
 * than 0) lies above its upper bound; FALSE when the output fails or the
 * file cannot be opened. A file name ending in ".gz" is written
 * gzip-compressed. The stream forms leave the stream open and do not change
 * the model's report stream. write_lp is LP_writefile, write_LP is
 * LP_writehandle; write_modeldata(userhandle, text) receives the text piece
 * by piece and returns nonzero when it took it. */
QUORIL_API MYBOOL write_lp(lpmodel *lp, const char *filename);
QUORIL_API MYBOOL write_LP(lpmodel *lp, FILE *output);
QUORIL_API MYBOOL LP_writefile(lpmodel *lp, const char *filename);
QUORIL_API MYBOOL LP_writehandle(lpmodel *lp, FILE *output);
QUORIL_API MYBOOL write_lpex(lpmodel *lp, void *userhandle,
                             int (*write_modeldata)(void *userhandle, char *buf));

/* --- Parameter files (io/params) ----------------------------------------- */
/* Solver options saved in and loaded from a section of an ini-like text file
 * ("[name]" headers, "key=value" lines, ";" comments). The options string
 * selects the section with "-h name" (either case of h); without it the
 * section is "Default". Section names and keys are matched without regard to
 * case. write_params writes every option of its key table into the section,
 * replacing a section of that name and keeping every other line of an
 * existing file; the old file stays in place (restored from its backup, the
 * file name with "_" before the extension) when the new one cannot be
 * written. read_params sets the options of the section's lines; FALSE, with
 * a message naming the line, for a malformed line, an unknown key or an
 * unknown value, the options of earlier lines staying set. TRUE when the
 * file has no such section; FALSE when it cannot be opened. */
QUORIL_API MYBOOL write_params(lpmodel *lp, const char *filename, const char *options);
QUORIL_API MYBOOL read_params(lpmodel *lp, const char *filename, const char *options);

/* --- Solving, status, results and callbacks (results) -------------------- */
/* Solves the model (leaving row-entry mode first) and returns the status,
 * which get_status gives afterwards: one of the SOLVE_ codes. */
QUORIL_API int solve(lpmodel *lp);
QUORIL_API int get_status(lpmodel *lp);
/* Text of a status code; "Undefined internal error" for internal and unknown
 * codes. Static text. */
QUORIL_API const char *get_statustext(lpmodel *lp, int statuscode);

/* Readers of the best solution found by the last solve, in the caller's
 * units and signs. All but get_ptr_primal_solution, get_var_primalresult and
 * the counters need a valid basis: without one they report "Not a valid
 * basis" at level CRITICAL and give FALSE (0 for values). Arrays handed out by
 * the get_ptr_ forms belong to the model and stay valid until it changes. */
QUORIL_API REAL get_objective(lpmodel *lp);
/* The objective of the LP relaxation last solved; during a solve that has not
 * found a solution yet, the objective of the current basis. */
QUORIL_API REAL get_working_objective(lpmodel *lp);
/* var[0..columns - 1]: the value of column j in var[j - 1]. */
QUORIL_API MYBOOL get_variables(lpmodel *lp, REAL *var);
QUORIL_API MYBOOL get_ptr_variables(lpmodel *lp, REAL **var);
/* constr[0..rows - 1]: the activity of row i in constr[i - 1]. */
QUORIL_API MYBOOL get_constraints(lpmodel *lp, REAL *constr);
QUORIL_API MYBOOL get_ptr_constraints(lpmodel *lp, REAL **constr);
/* pv[0..rows + columns]: the objective, the row activities, the columns. */
QUORIL_API MYBOOL get_primal_solution(lpmodel *lp, REAL *pv);
QUORIL_API MYBOOL get_ptr_primal_solution(lpmodel *lp, REAL **pv);
/* Value by index over the rows and columns as built before presolve (0 the
 * objective, 1..Norig_rows the rows, Norig_rows + j column j); an index out of
 * range is reported at level IMPORTANT and gives 0, as does a row or column
 * that no longer exists. */
QUORIL_API REAL get_var_primalresult(lpmodel *lp, int index);
/* Activity of row rownr (0..rows; row 0 the objective with its constant) at
 * the given column values, in the caller's units and signs: with colno, count
 * values primsolution[i] of columns colno[i]; without, a dense array indexed
 * by column from 1 (entry 0 unused; for row 0 the first count columns, all
 * for count outside 1..columns). Without values the best solution of the
 * last solve is used (0 before any solve). 0 on error. */
QUORIL_API REAL get_constr_value(lpmodel *lp, int rownr, int count, REAL *primsolution, int *colno);
/* Iterations so far (including the run in progress), nodes explored, the
 * deepest level reached and the improved solutions found. */
QUORIL_API long long get_total_iter(lpmodel *lp);
QUORIL_API long long get_total_nodes(lpmodel *lp);
QUORIL_API int get_max_level(lpmodel *lp);
QUORIL_API int get_solutioncount(lpmodel *lp);
/* Seconds since the last solve started, up to its end (whole-second clock). */
QUORIL_API REAL time_elapsed(lpmodel *lp);

/* Callbacks; a NULL function uninstalls. The handle is given back unchanged. */
QUORIL_API void put_abortfunc(lpmodel *lp, lp_abort_func newctrlc, void *ctrlchandle);
QUORIL_API void put_logfunc(lpmodel *lp, lp_log_func newlog, void *loghandle);
/* Only message codes that share a bit with mask are sent. */
QUORIL_API void put_msgfunc(lpmodel *lp, lp_msg_func newmsg, void *msghandle, int mask);
QUORIL_API void put_bb_nodefunc(lpmodel *lp, lp_node_func newnode, void *bbnodehandle);
QUORIL_API void put_bb_branchfunc(lpmodel *lp, lp_branch_func newbranch, void *bbbranchhandle);
/* The solver's poll of the caller: checks the time-out (status
 * SOLVE_TIMEOUT), asks the abort callback (SOLVE_USER_ABORT, or a break of
 * the search for the answer 255 below the root) and sends message code
 * `message` (-1: none) to the message callback when the mask asks for it.
 * TRUE when the solve must stop; the status then tells why. */
QUORIL_API MYBOOL userabort(lpmodel *lp, int message);
/* The poll of presolve: the time-out, then the abort callback's answer (0
 * without one, and for 255 below the root, which breaks the search). */
QUORIL_API int yieldformessages(lpmodel *lp);

/* --- Dual values and sensitivity (sensitivity) --------------------------- */
/* Computed from the final basis of the last solve, on demand or at its end
 * (PRESOLVE_DUALS, PRESOLVE_SENSDUALS); for a MIP whose search explored nodes
 * they exist only when computed at the improved solutions ("Sensitivity
 * unknown" otherwise). Values in the caller's units and signs: the dual value
 * of row i is the change of the objective per unit increase of its
 * right-hand side, the reduced cost of column j that of the objective per
 * unit increase of the column. Every getter needs a valid basis (reported at
 * level CRITICAL otherwise) and gives FALSE when the values cannot be given.
 * Pointer forms hand out arrays owned by the model. */
/* duals: dual values of rows 1..rows then reduced costs of the columns;
 * dual_lower / dual_upper: for each non-basic row or column the lowest and
 * highest activity (column value) over which its dual value holds,
 * -infinity / infinity for basic ones. rows + columns values each from index
 * 0 (row 1); each pointer may be NULL. */
QUORIL_API MYBOOL get_ptr_sensitivity_rhs(lpmodel *lp, REAL **duals, REAL **dual_lower,
                                          REAL **dual_upper);
QUORIL_API MYBOOL get_sensitivity_rhs(lpmodel *lp, REAL *duals, REAL *dual_lower, REAL *dual_upper);
/* The dual vector over the combined index 0..rows + columns (entry 0 unused).
 * get_ptr_dual_solution with rc NULL only answers whether dual values can be
 * given. */
QUORIL_API MYBOOL get_ptr_dual_solution(lpmodel *lp, REAL **rc);
QUORIL_API MYBOOL get_dual_solution(lpmodel *lp, REAL *rc);
/* Dual value by index over the rows and columns as built before presolve (0:
 * the objective value); out of range: reported at level IMPORTANT, 0. */
QUORIL_API REAL get_var_dualresult(lpmodel *lp, int index);
/* Per column (columns values from index 0 = column 1): cost_lower / cost_upper the
 * range of its objective coefficient over which the basis stays optimal,
 * limit_value the column's limit value (-infinity for basic columns and
 * unlimited steps). The fourth output of the pointer form is always set to
 * NULL; the copying form leaves its fourth destination alone. */
QUORIL_API MYBOOL get_ptr_sensitivity_objex(lpmodel *lp, REAL **cost_lower, REAL **cost_upper,
                                            REAL **limit_value, REAL **unused_values);
QUORIL_API MYBOOL get_ptr_sensitivity_obj(lpmodel *lp, REAL **cost_lower, REAL **cost_upper);
QUORIL_API MYBOOL get_sensitivity_objex(lpmodel *lp, REAL *cost_lower, REAL *cost_upper,
                                        REAL *limit_value, REAL *unused_values);
QUORIL_API MYBOOL get_sensitivity_obj(lpmodel *lp, REAL *cost_lower, REAL *cost_upper);
/* Lagrangean multipliers: lambda[0..Lrows - 1]; FALSE without a valid basis
 * or without Lagrangean rows. get_ptr_lambda hands out the multiplier array
 * itself (entry 0 included, entry i for Lagrangean row i). */
QUORIL_API MYBOOL get_lambda(lpmodel *lp, REAL *lambda);
QUORIL_API MYBOOL get_ptr_lambda(lpmodel *lp, REAL **lambda);

/* --- Printing (printing) -------------------------------------------------- */
/* Fixed-layout printouts to the model's report stream (set_outputfile,
 * set_outputstream). With no report stream nothing is written. Except for
 * print_str these write straight to the stream, whatever the verbosity, and
 * flush it. Names are written whole, however long. */
/* The text through the message routing at the model's own verbosity. */
QUORIL_API void print_str(lpmodel *lp, const char *str);
/* "Value of objective function: <value>" of the best solution. */
QUORIL_API void print_objective(lpmodel *lp);
/* Values of the columns as the caller built them (before presolve), or of
 * the current rows: "%-20s %12g" entries, `columns` to a line (2 for
 * columns <= 0). With print option AUTOMATIC values below epsb are left out. */
QUORIL_API void print_solution(lpmodel *lp, int columns);
QUORIL_API void print_constraints(lpmodel *lp, int columns);
/* Objective ranging and dual values with their limits; nothing without a
 * valid basis, and each table only when its values can be given. */
QUORIL_API void print_duals(lpmodel *lp);
/* The model as a dense table: objective, rows with relation, right-hand side
 * and range, column types and bounds. In row-entry mode only a message. */
QUORIL_API void print_lp(lpmodel *lp);
/* The scale factors of every row and column while scaling is in force. */
QUORIL_API void print_scales(lpmodel *lp);
/* The basis and, when the current basis is factorized, the rows of the
 * current simplex tableau in the internal form. */
QUORIL_API void print_tableau(lpmodel *lp);
/* Diagnostic dump of sizes, options, the stored model and, once the solver
 * has iterated, its working data. filename NULL writes to the report stream
 * (nothing when there is none); a named file is created, written and closed.
 * FALSE when the file cannot be opened or writing fails. */
QUORIL_API MYBOOL print_debugdump(lpmodel *lp, const char *filename);

/* --- R entry point (r) ---------------------------------------------------- */
/* Builds a dense LP/MIP, solves it, writes the results back and deletes the
 * model, all in one call. Made for R's .C interface: every argument points at
 * the first element of a vector, counts and options are one-element vectors.
 * obj[columns]; a[rows * columns] by columns (column j at (j - 1) * rows);
 * rows 1..first_eq - 1 are less-or-equal, first_eq..rows equalities
 * (first_eq is clamped to 1..rows + 1; a greater-or-equal row is passed
 * negated); rhs[rows + 1] (entry 0 not read); lower[columns], upper[columns]
 * take the host's infinities and receive the library's in their place;
 * int_cols[int_count] 1-based; pivoting, simplex_type >= 0 and presolve > 0
 * are applied; basis[rows + 1] is installed (basic variables only) when
 * basis[0] is 0, with a warning and a slack-basis start when it is invalid;
 * eps_level >= 0 selects a tolerance level, otherwise each positive entry of
 * eps[6] (epsb, epsd, epsel, epsint, epsperturb, epspivot) is set. Out: eps[6]
 * as in force, *objective, solution[columns], *status (a SOLVE_ code).
 * Negative counts, missing vectors, non-finite coefficients, NaN data,
 * crossed bounds and integer columns out of range raise an error before any
 * model exists. Inside R the host's R_alloc, Rf_error, Rf_warning, R_PosInf
 * and R_NegInf are used; elsewhere errors and warnings go to standard error
 * (after *status is set to SOLVE_BAD_INPUT, or SOLVE_NO_MEMORY when the
 * model cannot be created) and the call returns. */
QUORIL_API void linprog(REAL *obj, REAL *a, INT *rows, INT *columns, INT *first_eq, REAL *rhs,
                        REAL *lower, REAL *upper, INT *int_count, INT *int_cols, INT *pivoting,
                        INT *simplex_type, INT *basis, INT *eps_level, REAL *eps, INT *presolve,
                        REAL *objective, REAL *solution, INT *status);

#ifdef __cplusplus
}
#endif

#endif /* QUORIL_H */
