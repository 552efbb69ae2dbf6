// lp_options.cpp - solver options: setters, readers, defaults and tolerance levels.
#include <climits>
#include <cmath>

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_report.h"
#include "factor/bfp/lp_BFP.h"
#include "scale/lp_scale.h"
#include "simplex/lp_price.h"

namespace {

// The rule part of the pivoting word; the mode bits are 0x7FFC.
constexpr int PRICE_RULEMASK = static_cast<int>(0xFFFF8003u);
// Exact complement of PRICE_RULEMASK, so each bit of the word belongs to one side. Bits 0 and 1
// give rules 0 to 3; bits 15 and up also count as rule, so a word with one of those set yields a
// number that matches none of the four rules.
constexpr int PRICE_MODEMASK = 0x7FFC;

// Applied by the setters of epsel, epsb and epsd only; the other tolerance setters store their
// argument as given. The floor is read at call time, so a later change of epsmachine does not lift
// tolerances already stored.
REAL floor_at_machine_eps(const lpmodel *lp, REAL value) {
  // Written so that NaN also yields the floor.
  return value > lp->epsmachine ? value : lp->epsmachine;
}

}  // namespace

void set_action(int *actionvar, int actionmask) {
  *actionvar |= actionmask;
}
void clear_action(int *actionvar, int actionmask) {
  *actionvar &= ~actionmask;
}
// One shared bit is enough: actionvar 4 with testmask 6 answers TRUE. To require several bits,
// test them one by one. An empty mask answers FALSE.
MYBOOL is_action(int actionvar, int testmask) {
  return (actionvar & testmask) != 0;
}

extern "C" {

void set_verbose(lpmodel *lp, int verbose) {
  lp->verbosity = verbose;
}
int get_verbose(lpmodel *lp) {
  return lp->verbosity;
}
void set_print_sol(lpmodel *lp, int print_sol) {
  lp->print_sol = print_sol;
}
int get_print_sol(lpmodel *lp) {
  return lp->print_sol;
}
void set_trace(lpmodel *lp, MYBOOL trace) {
  lp->trace = trace;
}
MYBOOL is_trace(lpmodel *lp) {
  return lp->trace;
}
// Kept in bb_trace, apart from the flag of set_trace, so either can be on without the other.
void set_debug(lpmodel *lp, MYBOOL debug) {
  lp->bb_trace = debug;
}
MYBOOL is_debug(lpmodel *lp) {
  return lp->bb_trace;
}
void set_lag_trace(lpmodel *lp, MYBOOL lag_trace) {
  lp->lag_trace = lag_trace;
}
MYBOOL is_lag_trace(lpmodel *lp) {
  return lp->lag_trace;
}

void set_timeout(lpmodel *lp, long sectimeout) {
  // long may be wider than the int field, and a bare cast would then change the value: 3000000000
  // is stored as 2147483647 instead of wrapping. Zero and negative values within range pass
  // through unchanged.
  if (sectimeout > INT_MAX)
    sectimeout = INT_MAX;
  else if (sectimeout < INT_MIN)
    sectimeout = INT_MIN;
  lp->timeout = static_cast<int>(sectimeout);
}
long get_timeout(lpmodel *lp) {
  return lp->timeout;
}

void set_epsel(lpmodel *lp, REAL epsel) {
  lp->epsel = floor_at_machine_eps(lp, epsel);
}
REAL get_epsel(lpmodel *lp) {
  return lp->epsel;
}
void set_epsb(lpmodel *lp, REAL epsb) {
  lp->epsb = floor_at_machine_eps(lp, epsb);
}
REAL get_epsb(lpmodel *lp) {
  return lp->epsb;
}
void set_epsd(lpmodel *lp, REAL epsd) {
  lp->epsd = floor_at_machine_eps(lp, epsd);
}
REAL get_epsd(lpmodel *lp) {
  return lp->epsd;
}
void set_epspivot(lpmodel *lp, REAL epspivot) {
  lp->epspivot = epspivot;
}
REAL get_epspivot(lpmodel *lp) {
  return lp->epspivot;
}
void set_epsperturb(lpmodel *lp, REAL epsperturb) {
  lp->epsperturb = epsperturb;
}
REAL get_epsperturb(lpmodel *lp) {
  return lp->epsperturb;
}
void set_epsint(lpmodel *lp, REAL epsint) {
  lp->epsint = epsint;
}
REAL get_epsint(lpmodel *lp) {
  return lp->epsint;
}

// Any nonzero `absolute` picks the absolute gap. One call changes one gap, so setting both takes
// two calls.
void set_mip_gap(lpmodel *lp, MYBOOL absolute, REAL mip_gap) {
  if (absolute)
    lp->mip_absgap = mip_gap;
  else
    lp->mip_relgap = mip_gap;
}
REAL get_mip_gap(lpmodel *lp, MYBOOL absolute) {
  return absolute ? lp->mip_absgap : lp->mip_relgap;
}

MYBOOL set_epslevel(lpmodel *lp, int epslevel) {
  // Levels 2 and 3 are the nearest doubles to ten times the previous level,
  // written out exactly rather than as the rounded decimals.
  struct Level {
    // The rows below are filled in by position, so reordering these fields silently reassigns
    // every number in the table.
    REAL epsel, epsb, epsd, epspivot, epssolution, epsint, mipgap;
  };
  // Row 0 repeats the tolerances that reset_params assigns; a change to one of those defaults
  // belongs in both places. Row 1 loosens only the first four fields and keeps epssolution, epsint
  // and the gap of row 0.
  static const Level levels[] = {
      {1e-12, 1e-10, 1e-9, 2e-7, 1e-5, 1e-7, 1e-11},
      {1e-11, 1e-9, 1e-8, 2e-6, 1e-5, 1e-7, 1e-11},
      {1e-10, 1e-8, 1.0000000000000001e-7, 1.9999999999999998e-5, 1e-4, 1e-6,
       9.999999999999999e-11},
      {1e-9, 1.0000000000000001e-7, 1.0000000000000002e-6, 1.9999999999999998e-4, 1e-3,
       9.999999999999999e-6, 9.999999999999999e-10},
  };
  // Checked before any field is written, so a rejected level leaves all tolerances as they were.
  // The bound follows the size of the table.
  if (epslevel < 0 || epslevel >= static_cast<int>(sizeof(levels) / sizeof(levels[0])))
    return FALSE;
  const Level &l = levels[epslevel];
  // Written directly, without the machine epsilon floor of set_epsel. epsmachine and epsperturb
  // are not part of a level and keep their values.
  lp->epsel = l.epsel;
  lp->epsb = l.epsb;
  lp->epsd = l.epsd;
  lp->epspivot = l.epspivot;
  lp->epssolution = l.epssolution;
  lp->epsint = l.epsint;
  lp->mip_absgap = l.mipgap;
  lp->mip_relgap = l.mipgap;
  return TRUE;
}

void set_negrange(lpmodel *lp, REAL negrange) {
  // Only zero or negative limits are kept: -5 stays -5, while 3 becomes 0. NaN fails the
  // comparison and becomes 0 too.
  lp->negrange = negrange <= 0 ? negrange : 0;
}
REAL get_negrange(lpmodel *lp) {
  return lp->negrange;
}
void set_bounds_tighter(lpmodel *lp, MYBOOL tighten) {
  lp->bounds_tighter = tighten;
}
MYBOOL get_bounds_tighter(lpmodel *lp) {
  return lp->bounds_tighter;
}
void set_obj_in_basis(lpmodel *lp, MYBOOL obj_in_basis) {
  // Only the exact value TRUE switches this on; any other nonzero value is stored as FALSE.
  lp->obj_in_basis = obj_in_basis == TRUE ? TRUE : FALSE;
}
MYBOOL is_obj_in_basis(lpmodel *lp) {
  return lp->obj_in_basis;
}

void set_scaling(lpmodel *lp, int scalemode) {
  lp->scalemode = scalemode;
  // Branching reads integer columns in scaled units only while the mode
  // scales integers: without it, columns scaled before go back to caller units.
  if (lp->int_count > 0 && lp->columns_scaled && !(scalemode & SCALE_INTEGERS)) unscale_columns(lp);
}
int get_scaling(lpmodel *lp) {
  return lp->scalemode;
}
MYBOOL is_scalemode(lpmodel *lp, int testmask) {
  return (lp->scalemode & testmask) != 0;
}
// The type sits in the low three bits and is compared as a number, not bit by bit: a mode of 196
// has type 4, because 196 & 7 is 4. Option bits above do not affect the answer.
MYBOOL is_scaletype(lpmodel *lp, int scaletype) {
  return (lp->scalemode & 7) == scaletype;
}
MYBOOL is_integerscaling(lpmodel *lp) {
  return (lp->scalemode & SCALE_INTEGERS) != 0;
}
void set_scalelimit(lpmodel *lp, REAL scalelimit) {
  // The sign is dropped, so -5 and 5 set the same limit.
  lp->scalelimit = std::fabs(scalelimit);
}
REAL get_scalelimit(lpmodel *lp) {
  return lp->scalelimit;
}

void set_improve(lpmodel *lp, int improve) {
  lp->improve = improve;
}
int get_improve(lpmodel *lp) {
  return lp->improve;
}
void set_anti_degen(lpmodel *lp, int anti_degen) {
  lp->anti_degen = anti_degen;
}
int get_anti_degen(lpmodel *lp) {
  return lp->anti_degen;
}
// The equality part serves testmask 0, which asks whether no option is set at all; the bit test
// alone could never confirm that. For other masks one shared bit suffices. is_presolve works the
// same way.
MYBOOL is_anti_degen(lpmodel *lp, int testmask) {
  return lp->anti_degen == testmask || (lp->anti_degen & testmask) != 0;
}

void set_presolve(lpmodel *lp, int presolvemode, int maxloops) {
  lp->do_presolve = presolvemode;
  lp->presolveloops = maxloops;
}
int get_presolve(lpmodel *lp) {
  return lp->do_presolve;
}
int get_presolveloops(lpmodel *lp) {
  // Stored 0 means "until nothing changes", reported as the largest count.
  if (lp->presolveloops < 0) return 0;
  // The translation happens only on reading; the field keeps the raw count. Stored -1 reads as 0,
  // stored 0 as INT_MAX, stored 5 as 5.
  if (lp->presolveloops == 0) return INT_MAX;
  return lp->presolveloops;
}
MYBOOL is_presolve(lpmodel *lp, int testmask) {
  return lp->do_presolve == testmask || (lp->do_presolve & testmask) != 0;
}

void set_simplextype(lpmodel *lp, int simplextype) {
  lp->simplex_strategy = simplextype;
}
int get_simplextype(lpmodel *lp) {
  return lp->simplex_strategy;
}
void set_preferdual(lpmodel *lp, MYBOOL dodual) {
  // Only bit 0 of dodual is looked at, so 2 selects primal. Both phases are replaced, overwriting
  // whatever set_simplextype chose.
  lp->simplex_strategy = (dodual & 1) ? SIMPLEX_DUAL_DUAL : SIMPLEX_PRIMAL_PRIMAL;
}

// The rule number is the index into the table, so the order of the names must follow the rule
// values. The strings are static and must not be freed.
const char *get_str_piv_rule(int rule) {
  static const char *const names[] = {"Bland first index", "Dantzig", "Devex", "Steepest Edge"};
  if (rule < 0 || rule >= static_cast<int>(sizeof(names) / sizeof(names[0]))) return "Unknown";
  return names[rule];
}
void set_pivoting(lpmodel *lp, int piv_rule) {
  // Stored first because the message reads the rule back from the model. The argument is the whole
  // word, rule plus mode bits: 34 is stored as 34 and reported as rule 2, "Devex".
  lp->piv_strategy = piv_rule;
  report(lp, DETAILED, "set_pivoting: Pricing strategy set to '%s'\n",
         get_str_piv_rule(get_piv_rule(lp)));
}
int get_pivoting(lpmodel *lp) {
  return lp->piv_strategy;
}
int get_piv_rule(lpmodel *lp) {
  return lp->piv_strategy & PRICE_RULEMASK;
}
MYBOOL is_piv_rule(lpmodel *lp, int rule) {
  return get_piv_rule(lp) == rule;
}
MYBOOL is_piv_mode(lpmodel *lp, int testmask) {
  // A mask made up of rule bits alone is refused, since rules are numbers and not flags: with rule
  // 3 stored, testing bit 1 would otherwise look like a match. Use is_piv_rule for rules.
  if ((testmask & PRICE_MODEMASK) == 0) return FALSE;
  return (lp->piv_strategy & testmask) != 0;
}

void set_multiprice(lpmodel *lp, int multiblockdiv) {
  if (multiblockdiv < 1) multiblockdiv = 1;
  // The candidate list was sized for the old divisor; the primal loop builds
  // a new one for the divisor in force.
  if (multiblockdiv != lp->multiblockdiv) multi_free(&lp->price_candidates);
  // Assigned after the comparison above, which needs the old divisor. Setting the same divisor
  // again therefore keeps the existing list.
  lp->multiblockdiv = multiblockdiv;
}
int get_multiprice(lpmodel *lp, MYBOOL getabssize) {
  // 0 while there is no candidate list (outside the primal loop) or it holds
  // no room; otherwise the list's capacity or the divisor it was made for.
  const int size = multi_size(lp->price_candidates);
  if (size == 0) return 0;
  return getabssize ? size : lp->multiblockdiv;
}

void set_basiscrash(lpmodel *lp, int mode) {
  lp->crashmode = mode;
}
int get_basiscrash(lpmodel *lp) {
  return lp->crashmode;
}
// Only records the request. get_maxpivot may answer with a different number once a factorization
// package is present.
void set_maxpivot(lpmodel *lp, int max_num_inv) {
  lp->max_pivots = max_num_inv;
}
// The factorization package decides the effective interval; until one is
// selected the stored request is what will be passed to it.
// The interval in force is the factorization package's answer (its default
// applies while the stored value is 0); without a package, the stored value.
int get_maxpivot(lpmodel *lp) {
  if (lp->bfp != nullptr && lp->bfp->bfp_pivotmax != nullptr) return lp->bfp->bfp_pivotmax(lp);
  return lp->max_pivots;
}

void set_bb_rule(lpmodel *lp, int bb_rule) {
  lp->bb_rule = bb_rule;
}
int get_bb_rule(lpmodel *lp) {
  return lp->bb_rule;
}
MYBOOL is_bb_mode(lpmodel *lp, int bb_mask) {
  return (lp->bb_rule & bb_mask) > 0;
}
void set_bb_floorfirst(lpmodel *lp, int floor_first) {
  lp->bb_floorfirst = floor_first;
}
int get_bb_floorfirst(lpmodel *lp) {
  return lp->bb_floorfirst;
}
void set_bb_depthlimit(lpmodel *lp, int bb_maxlevel) {
  lp->bb_limitlevel = bb_maxlevel;
}
int get_bb_depthlimit(lpmodel *lp) {
  return lp->bb_limitlevel;
}
void set_solutionlimit(lpmodel *lp, int limit) {
  lp->solutionlimit = limit;
}
int get_solutionlimit(lpmodel *lp) {
  return lp->solutionlimit;
}
void set_break_at_first(lpmodel *lp, MYBOOL break_at_first) {
  lp->bb_breakfirst = break_at_first;
}
MYBOOL is_break_at_first(lpmodel *lp) {
  return lp->bb_breakfirst;
}
void set_break_at_value(lpmodel *lp, REAL break_at_value) {
  lp->bb_breakOF = break_at_value;
}
REAL get_break_at_value(lpmodel *lp) {
  return lp->bb_breakOF;
}
void set_obj_bound(lpmodel *lp, REAL obj_bound) {
  lp->bb_heuristicOF = obj_bound;
}
REAL get_obj_bound(lpmodel *lp) {
  return lp->bb_heuristicOF;
}

// Needs lp->infinity and lp->row_type to be set to a value or null beforehand. Most fields are
// written directly, so side effects of the setters do not occur: assigning scalemode here does not
// unscale columns as set_scaling can. The block divisor and obj_in_basis are left alone.
void reset_params(lpmodel *lp) {
  lp->epsmachine = DEF_EPSMACHINE;
  lp->bounds_tighter = FALSE;
  lp->epsperturb = 1e-5;
  lp->do_presolve = PRESOLVE_NONE;
  lp->lag_accept = 1e-3;
  lp->presolveloops = 0;
  lp->epsel = 1e-12;
  lp->scalemode = SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS;
  lp->epsb = 1e-10;
  lp->crashmode = CRASH_NONE;
  lp->epsd = 1e-9;
  lp->max_pivots = 0;
  lp->epspivot = 2e-7;
  lp->epssolution = 1e-5;
  lp->epsint = 1e-7;
  lp->mip_absgap = 1e-11;
  lp->mip_relgap = 1e-11;
  lp->negrange = -1e6;
  lp->scalelimit = 5;
  lp->simplex_strategy = SIMPLEX_DUAL_PRIMAL;
  // Goes through the setter, so it also reports. This runs before verbosity returns to NORMAL
  // below, so the level in force before the reset decides whether the message appears.
  set_pivoting(lp, PRICER_DEVEX + PRICE_ADAPTIVE);
  lp->improve = IMPROVE_DUALFEAS + IMPROVE_THETAGAP;
  lp->anti_degen = ANTIDEGEN_FIXEDVARS + ANTIDEGEN_STALLING;
  lp->bb_floorfirst = BRANCH_AUTOMATIC;
  lp->bb_rule = NODE_PSEUDONONINTSELECT + NODE_GREEDYMODE + NODE_DYNAMICMODE + NODE_RCOSTFIXING;
  lp->bb_limitlevel = -50;
  lp->bb_PseudoCostMode = 7;

  // The infinite defaults are at least 1e30 even when infinity was lowered.
  const REAL big = lp->infinity > DEF_INFINITY ? lp->infinity : DEF_INFINITY;
  // is_maxim is asked only once row_type exists; until then the model counts as minimising.
  const bool maximising = lp->row_type != nullptr && is_maxim(lp);
  // Both limits start at values that do not restrict the search. With infinity at 1e30, a
  // minimising model gets bound 1e30 and break value -1e30; a maximising one gets the reverse. The
  // sense is read now, so these values depend on the direction at the time of the reset.
  lp->bb_heuristicOF = maximising ? -big : big;
  lp->bb_breakOF = -lp->bb_heuristicOF;

  lp->timeout = 0;
  lp->solutionlimit = 1;
  set_outputfile(lp, nullptr);
  lp->verbosity = NORMAL;
  lp->print_sol = FALSE;
  lp->trace = FALSE;
  lp->lag_trace = FALSE;
  lp->bb_trace = FALSE;
}

}  // extern "C"
