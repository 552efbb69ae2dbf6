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

#ifdef __cplusplus
}
#endif

#endif /* QUORIL_H */
