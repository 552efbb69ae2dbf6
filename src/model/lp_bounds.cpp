// lp_bounds.cpp - column bounds, right-hand sides, row ranges, constraint types and row classes.
#include "model/lp_bounds.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "support/lp_utils.h"

namespace {

// Negation that never produces -0: a stored zero stays +0.
inline REAL negated(REAL value) {
  // The explicit zero test catches both +0 and -0, since the two compare equal, and returns plain
  // +0; negating +0 directly would yield -0.
  return value == 0 ? 0 : -value;
}

// Magnitudes below this tolerance, borrowed from the matrix, are stored as exact zero by the
// setters, so right-hand sides and bounds share the matrix's idea of zero.
inline REAL zero_eps(const lpmodel *lp) {
  return lp->matrix->zero_eps;
}

// Brings any value at or beyond the model's infinity to exactly plus or minus that number, so
// later tests such as range >= lp->infinity give a definite answer.
inline REAL clamp_infinity(const lpmodel *lp, REAL value) {
  if (value >= lp->infinity) return lp->infinity;
  if (value <= -lp->infinity) return -lp->infinity;
  return value;
}

// Columns are numbered from 1, so 0 is rejected. The message must contain exactly one %d, which
// receives the column number.
bool column_ok(lpmodel *lp, int colnr, const char *message) {
  if (colnr >= 1 && colnr <= lp->columns) return true;
  report(lp, IMPORTANT, message, colnr);
  return false;
}

// The caller picks the lowest row allowed: first = 0 admits the objective row, first = 1 limits
// the call to constraints. As in column_ok, the message takes one %d.
bool row_ok(lpmodel *lp, int rownr, int first, const char *message) {
  if (rownr >= first && rownr <= lp->rows) return true;
  report(lp, IMPORTANT, message, rownr);
  return false;
}

// NaN has to be stopped before any arithmetic, because every ordered comparison with it is false
// and the range checks further on would let it through.
bool value_ok(lpmodel *lp, REAL value, const char *who, int index) {
  if (!std::isnan(value)) return true;
  report(lp, IMPORTANT, "%s: Invalid NaN value for index %d\n", who, index);
  return false;
}

// The row's sign rule at the caller boundary: a greater-or-equal row is
// stored negated; the objective constant is stored negated while minimising.
bool stored_negated(lpmodel *lp, int rownr) {
  return rownr == 0 ? !is_maxim(lp) : is_chsign(lp, rownr) != FALSE;
}

inline bool is_eq_code(int code) {
  // The masked field is compared as a whole, so other bits in the code do not matter and a partial
  // match of the constraint bits does not count.
  return (code & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ;
}
inline bool is_chsign_code(int code) {
  return (code & ROWTYPE_CONSTRAINT) == ROWTYPE_CHSIGN;
}

// Constraint type codes accepted by set_constr_type: FR (0), or a code with
// one of the LE / GE bits set; negative codes are not types.
inline bool valid_type(int code) {
  return code == ROWTYPE_EMPTY || (code > 0 && (code & ROWTYPE_CONSTRAINT) != 0);
}

// Stores the caller's right-hand side v of row rownr (row 0: the objective
// constant) in internal form.
void store_rh(lpmodel *lp, int rownr, REAL value) {
  // The sign is changed before scaling and storing; get_rh undoes the same rule through the same
  // helper, so the two must stay in step. With a greater-or-equal row and value 4, -4 goes on to
  // be scaled.
  if (stored_negated(lp, rownr)) value = negated(value);
  if (std::fabs(value) < zero_eps(lp)) value = 0;
  // Clamping is done in the caller's units, before the row's scale factor is applied.
  lp->orig_rhs[rownr] = scaled_value(lp, clamp_infinity(lp, value), rownr);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------
// Column bounds.
// ---------------------------------------------------------------------------
MYBOOL set_upbo(lpmodel *lp, int colnr, REAL value) {
  // The index check comes first and short-circuits, so an invalid column produces one report and
  // the bound arrays are not touched.
  if (!column_ok(lp, colnr, "set_upbo: Column %d out of range\n") ||
      !value_ok(lp, value, "set_upbo", colnr))
    return FALSE;
  // Rows and columns share the bound arrays: entries up to lp->rows belong to rows and column j
  // sits at rows + j. With 3 rows, column 2 is at index 5.
  const int k = lp->rows + colnr;
  if (std::fabs(value) < lp->infinity && std::fabs(value) < zero_eps(lp)) value = 0;
  // The stored bounds are in scaled units, so the new value must be scaled before it is compared
  // with them below.
  value = scaled_value(lp, value, k);
  // In this mode a call may only narrow the interval. With stored bounds [2, 10], a scaled value
  // of 1 is rejected, 7 replaces the 10, and 12 changes nothing yet still returns TRUE without
  // scheduling a rebase.
  if (lp->bounds_tighter) {
    if (value < lp->orig_lowbo[k]) {
      report(lp, IMPORTANT, "set_upbo: Upperbound must be >= lowerbound\n");
      return FALSE;
    }
    if (value < lp->orig_upbo[k]) {
      lp->orig_upbo[k] = value;
      set_action(&lp->pending_actions, PENDING_REBASE);
    }
  } else {
    // Outside the tightening mode the value replaces the old bound whether it is looser or
    // tighter, and a rebase is requested even if the number is the same.
    lp->orig_upbo[k] = clamp_infinity(lp, value);
    set_action(&lp->pending_actions, PENDING_REBASE);
  }
  return TRUE;
}

// Mirrors set_upbo for the lower end: tiny values become zero in the caller's units, the result is
// scaled, and lp->bounds_tighter decides whether it is checked against the stored upper bound.
MYBOOL set_lowbo(lpmodel *lp, int colnr, REAL value) {
  if (!column_ok(lp, colnr, "set_lowbo: Column %d out of range\n") ||
      !value_ok(lp, value, "set_lowbo", colnr))
    return FALSE;
  const int k = lp->rows + colnr;
  if (std::fabs(value) < lp->infinity && std::fabs(value) < zero_eps(lp)) value = 0;
  value = scaled_value(lp, value, k);
  if (lp->bounds_tighter) {
    // Both sides are in scaled units here. A lower bound equal to the upper one passes and fixes
    // the column.
    if (value > lp->orig_upbo[k]) {
      report(lp, IMPORTANT, "set_lowbo: Upper bound must be >= lower bound\n");
      return FALSE;
    }
    if (value < 0 || value > lp->orig_lowbo[k]) {
      lp->orig_lowbo[k] = value;
      set_action(&lp->pending_actions, PENDING_REBASE);
    }
  } else {
    lp->orig_lowbo[k] = clamp_infinity(lp, value);
    set_action(&lp->pending_actions, PENDING_REBASE);
  }
  return TRUE;
}

// Sets both ends in one step, so an interval can move to a disjoint place, say from [0, 1] to [5,
// 6], without passing through a crossed state. It does not consult lp->bounds_tighter.
MYBOOL set_bounds(lpmodel *lp, int colnr, REAL lower, REAL upper) {
  if (!column_ok(lp, colnr, "set_bounds: Column %d out of range\n") ||
      !value_ok(lp, lower, "set_bounds", colnr) || !value_ok(lp, upper, "set_bounds", colnr))
    return FALSE;
  // This test precedes the crossing test, so ends that cross by less than epsel are merged instead
  // of refused. Bounds 5 and 5 + tiny both become 5; -3 - tiny and -3 both become -3.
  if (std::fabs(upper - lower) < lp->epsel) {
    // A fixed column: a negative lower value gives way to the upper one.
    if (lower < 0)
      lower = upper;
    else
      upper = lower;
  } else if (lower > upper) {
    report(lp, IMPORTANT, "set_bounds: Column %d upper bound must be >= lower bound\n", colnr);
    return FALSE;
  }
  const int k = lp->rows + colnr;
  lower = clamp_infinity(lp, lower);
  upper = clamp_infinity(lp, upper);
  // Infinite ends skip scaling so that they stay exactly at the model's infinity. Unlike in
  // set_upbo, the zero tolerance is applied here to the scaled value.
  if (std::fabs(lower) < lp->infinity) {
    lower = scaled_value(lp, lower, k);
    if (std::fabs(lower) < zero_eps(lp)) lower = 0;
  }
  if (std::fabs(upper) < lp->infinity) {
    upper = scaled_value(lp, upper, k);
    if (std::fabs(upper) < zero_eps(lp)) upper = 0;
  }
  // Nothing is written until every check has passed, so a refused call leaves both old bounds in
  // place.
  lp->orig_lowbo[k] = lower;
  lp->orig_upbo[k] = upper;
  set_action(&lp->pending_actions, PENDING_REBASE);
  return TRUE;
}

// A rejected column yields 0, which is also a legitimate bound, so callers that need to tell them
// apart must check the index themselves or use get_bounds, which returns a status.
REAL get_upbo(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "get_upbo: Column %d out of range\n")) return 0;
  const int k = lp->rows + colnr;
  return unscaled_value(lp, lp->orig_upbo[k], k);
}

REAL get_lowbo(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "get_lowbo: Column %d out of range\n")) return 0;
  const int k = lp->rows + colnr;
  return unscaled_value(lp, lp->orig_lowbo[k], k);
}

// Either output pointer may be null when the caller wants just one end. On a bad column neither is
// written.
MYBOOL get_bounds(lpmodel *lp, int colnr, REAL *lower, REAL *upper) {
  if (!column_ok(lp, colnr, "get_bounds: Column %d out of range")) return FALSE;
  const int k = lp->rows + colnr;
  if (lower != nullptr) *lower = unscaled_value(lp, lp->orig_lowbo[k], k);
  if (upper != nullptr) *upper = unscaled_value(lp, lp->orig_upbo[k], k);
  return TRUE;
}

// Writes the infinities directly, with no scaling and no regard to lp->bounds_tighter, so it
// widens a column even in the tightening mode.
MYBOOL set_unbounded(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "set_unbounded: Column %d out of range\n")) return FALSE;
  const int k = lp->rows + colnr;
  lp->orig_lowbo[k] = -lp->infinity;
  lp->orig_upbo[k] = lp->infinity;
  set_action(&lp->pending_actions, PENDING_REBASE);
  return TRUE;
}

MYBOOL is_unbounded(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "is_unbounded: Column %d out of range\n")) return FALSE;
  // A split column's extra part counts as unbounded whatever its own stored bounds say, so this
  // test must come before they are read.
  if (is_splitvar(lp, colnr)) return TRUE;
  const int k = lp->rows + colnr;
  return lp->orig_lowbo[k] <= -lp->infinity && lp->orig_upbo[k] >= lp->infinity ? TRUE : FALSE;
}

MYBOOL is_negative(lpmodel *lp, int colnr) {
  if (!column_ok(lp, colnr, "is_negative: Column %d out of range\n")) return FALSE;
  // Scale factors are positive, so the stored signs are the caller's.
  const int k = lp->rows + colnr;
  // The upper end may be zero but the lower must be strictly below it: [-5, 0] is negative, while
  // [0, 0] and [-5, 1] are not.
  return lp->orig_upbo[k] <= 0 && lp->orig_lowbo[k] < 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Constraint types.
// ---------------------------------------------------------------------------
MYBOOL set_constr_type(lpmodel *lp, int rownr, int con_type) {
  if (rownr < 1 || rownr > lp->rows + 1) {
    report(lp, IMPORTANT, "set_constr_type: Row %d out of range\n", rownr);
    return FALSE;
  }
  // The type is checked before a row is appended, so that a rejected call
  // leaves the model as it was.
  if (!valid_type(con_type)) {
    report(lp, IMPORTANT, "set_constr_type: Constraint type %d not implemented (row %d)\n",
           con_type, rownr);
    return FALSE;
  }
  // Appending must precede the reads below, because the new row's entries in row_type, orig_upbo
  // and orig_rhs are needed from here on.
  if (rownr == lp->rows + 1 && !append_rows(lp, 1)) return FALSE;

  const int oldtype = lp->row_type[rownr];
  // The old type is taken out of the count before the new one is added, so turning an equality
  // into an equality leaves the total unchanged. The guard keeps the counter from going below
  // zero.
  if (is_eq_code(oldtype) && lp->equalities > 0) lp->equalities--;
  if (is_eq_code(con_type)) {
    // Range 0 makes both ends of the row's interval coincide, which is how an equality is
    // represented; the other types start with no range.
    lp->orig_upbo[rownr] = 0;
    lp->equalities++;
  } else {
    lp->orig_upbo[rownr] = lp->infinity;
  }
  // A free row is kept as a less-or-equal row with an infinite right-hand side, so get_constr_type
  // reports LE for it afterwards and not FR.
  const int newtype = con_type == ROWTYPE_EMPTY ? ROWTYPE_LE : con_type;
  lp->row_type[rownr] = newtype;

  // Crossing between stored signs requires the coefficients and the right-hand side to be negated
  // together, or the row would mean something else. Changing x + y <= 4 to >= stores -x - y <= -4,
  // which reads back as x + y >= 4.
  if (is_chsign_code(oldtype) != is_chsign_code(newtype)) {
    // In row-entry mode the model's rows are the matrix's columns.
    if (lp->matrix->row_entry_mode)
      mat_multcol(lp->matrix, rownr, -1);
    else
      mat_multrow(lp->matrix, rownr, -1);
    lp->orig_rhs[rownr] = negated(lp->orig_rhs[rownr]);
    set_action(&lp->pending_actions, PENDING_RECOMPUTE);
  }
  // This has to follow the sign change above: set earlier, the infinity would be negated when a
  // greater-or-equal row becomes free, leaving an impossible limit.
  if (con_type == ROWTYPE_EMPTY) lp->orig_rhs[rownr] = lp->infinity;
  set_action(&lp->pending_actions, PENDING_REINVERT);
  // The stored basis is marked invalid for every accepted call, even when the type stays the same.
  lp->basis_valid = FALSE;
  return TRUE;
}

// Row 0 is accepted. The whole stored code is returned, including bits outside the constraint
// mask, and -1 marks a bad row because 0 is itself a type code.
int get_constr_type(lpmodel *lp, int rownr) {
  if (!row_ok(lp, rownr, 0, "get_constr_type: Row %d out of range\n")) return -1;
  return lp->row_type[rownr];
}

MYBOOL is_constr_type(lpmodel *lp, int rownr, int mask) {
  if (!row_ok(lp, rownr, 0, "is_constr_type: Row %d out of range\n")) return FALSE;
  // Despite the parameter's name this is an equality test on the constraint bits, not a test for
  // overlap, so an equality row does not answer TRUE for LE or GE.
  return (lp->row_type[rownr] & ROWTYPE_CONSTRAINT) == mask ? TRUE : FALSE;
}

const char *get_str_constr_type(lpmodel *lp, int con_type) {
  (void)lp;
  // The table is indexed by the type code itself, so its order must follow the codes 0 to 3; codes
  // with further bits set fall outside and give "Error".
  static const char *const kNames[] = {"FR", "LE", "GE", "EQ"};
  return con_type >= 0 && con_type <= 3 ? kNames[con_type] : "Error";
}

// ---------------------------------------------------------------------------
// Right-hand sides.
// ---------------------------------------------------------------------------
MYBOOL set_rh(lpmodel *lp, int rownr, REAL value) {
  if (!row_ok(lp, rownr, 0, "set_rh: Row %d out of range") || !value_ok(lp, value, "set_rh", rownr))
    return FALSE;
  store_rh(lp, rownr, value);
  set_action(&lp->pending_actions, PENDING_RECOMPUTE);
  return TRUE;
}

REAL get_rh(lpmodel *lp, int rownr) {
  if (!row_ok(lp, rownr, 0, "get_rh: Row %d out of range")) return 0;
  REAL value = lp->orig_rhs[rownr];
  // The sign is restored before unscaling, the reverse of store_rh. A greater-or-equal row stored
  // as -4 without scaling returns 4.
  if (stored_negated(lp, rownr)) value = negated(value);
  return unscaled_value(lp, value, rownr);
}

MYBOOL set_rh_vec(lpmodel *lp, const REAL *rh) {
  if (rh == nullptr) {
    report(lp, IMPORTANT, "set_rh_vec: No right-hand side vector given\n");
    return FALSE;
  }
  // All entries are checked before the first is stored, so one NaN rejects the vector as a whole.
  // The vector is 1-based: rh[0] is not read and the objective constant keeps its value.
  for (int i = 1; i <= lp->rows; i++)
    if (!value_ok(lp, rh[i], "set_rh_vec", i)) return FALSE;
  for (int i = 1; i <= lp->rows; i++) {
    REAL value = rh[i];
    if (std::fabs(value) < zero_eps(lp)) value = 0;
    value = scaled_value(lp, value, i);
    lp->orig_rhs[i] = is_chsign(lp, i) ? negated(value) : value;
  }
  set_action(&lp->pending_actions, PENDING_RECOMPUTE);
  return TRUE;
}

// Reads one number per row from the text and hands the complete vector to set_rh_vec. The model's
// right-hand sides stay unchanged unless every number parses; failures also set lp->status.
MYBOOL str_set_rh_vec(lpmodel *lp, const char *rh_string) {
  if (rh_string == nullptr) {
    report(lp, IMPORTANT, "str_set_rh_vec: Bad string %s\n", "(null)");
    lp->status = SOLVE_BAD_INPUT;
    return FALSE;
  }
  try {
    // One extra element gives the 1-based layout that set_rh_vec expects; slot 0 is just a
    // placeholder.
    std::vector<REAL> values(static_cast<std::size_t>(lp->rows) + 1, 0.0);
    const char *p = rh_string;
    for (int i = 1; i <= lp->rows; i++) {
      char *end = nullptr;
      errno = 0;
      const REAL v = std::strtod(p, &end);
      // strtod leaves end at the start when it finds no number, which covers both bad text and too
      // few values: "1 2" for three rows fails at the third. Text after the last needed number is
      // ignored.
      if (end == p) {
        report(lp, IMPORTANT, "str_set_rh_vec: Bad string %s\n", p);
        lp->status = SOLVE_BAD_INPUT;
        return FALSE;
      }
      values[i] = v;
      p = end;
    }
    // strtod also accepts the word "nan", so this call can still fail after a successful parse.
    if (!set_rh_vec(lp, values.data())) {
      lp->status = SOLVE_BAD_INPUT;
      return FALSE;
    }
    // The exception is caught here because it must not travel through a C interface; it is turned
    // into a status and a FALSE result.
    return TRUE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "alloc of %d 'REAL' failed\n", lp->rows + 1);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Ranges and the ends of a row's interval.
// ---------------------------------------------------------------------------
MYBOOL set_rh_range(lpmodel *lp, int rownr, REAL deltavalue) {
  if (!row_ok(lp, rownr, 1, "set_rh_range: Row %d out of range") ||
      !value_ok(lp, deltavalue, "set_rh_range", rownr))
    return FALSE;
  deltavalue = clamp_infinity(lp, scaled_value(lp, deltavalue, rownr));
  if (std::fabs(deltavalue) < zero_eps(lp)) deltavalue = 0;
  // A range this small leaves no interval, so the row becomes an equality at its current
  // right-hand side.
  if (std::fabs(deltavalue) < lp->epsb) return set_constr_type(lp, rownr, ROWTYPE_EQ);
  // An equality at 10 with a range of 5 becomes a GE row covering [10, 15]; with -5 it becomes an
  // LE row covering [5, 10].
  if (is_constr_type(lp, rownr, ROWTYPE_EQ)) {
    // An equality opens towards the side the range points to; its
    // right-hand side stays the fixed end.
    if (!set_constr_type(lp, rownr, deltavalue > 0 ? ROWTYPE_GE : ROWTYPE_LE)) return FALSE;
  }
  // Must come after the type change, which resets the range to infinity. An infinite deltavalue
  // ends up here as infinity too and so removes the range.
  lp->orig_upbo[rownr] = std::fabs(deltavalue);
  set_action(&lp->pending_actions, PENDING_REBASE);
  return TRUE;
}

REAL get_rh_range(lpmodel *lp, int rownr) {
  if (!row_ok(lp, rownr, 0, "get_rh_range: row %d out of range\n")) return 0;
  const REAL range = lp->orig_upbo[rownr];
  // An infinite range is handed back as it is, because dividing out a scale factor could move it
  // off the infinity mark.
  return range >= lp->infinity ? range : unscaled_value(lp, range, rownr);
}

REAL get_rh_upper(lpmodel *lp, int rownr) {
  if (!row_ok(lp, rownr, 1, "get_rh_upper: Row %d out of range\n")) return 0;
  const REAL h = lp->orig_rhs[rownr], range = lp->orig_upbo[rownr];
  // With stored h = -10 and range 5 the caller's interval is [10, 15], so the upper end is 10 + 5
  // = 15; without a range there is no upper end. For other rows h is the upper end itself.
  if (is_chsign(lp, rownr)) {
    if (range >= lp->infinity) return lp->infinity;
    return unscaled_value(lp, clamp_infinity(lp, negated(h) + range), rownr);
  }
  return unscaled_value(lp, h, rownr);
}

REAL get_rh_lower(lpmodel *lp, int rownr) {
  if (!row_ok(lp, rownr, 1, "get_rh_lower: Row %d out of range\n")) return 0;
  const REAL h = lp->orig_rhs[rownr], range = lp->orig_upbo[rownr];
  if (is_chsign(lp, rownr)) return unscaled_value(lp, negated(h), rownr);
  // Here h is the upper end, so h = 10 with range 5 gives 5, and no range means no lower end.
  if (range >= lp->infinity) return -lp->infinity;
  return unscaled_value(lp, clamp_infinity(lp, h - range), rownr);
}

MYBOOL set_rh_upper(lpmodel *lp, int rownr, REAL value) {
  if (!row_ok(lp, rownr, 1, "set_rh_upper: Row %d out of range") ||
      !value_ok(lp, value, "set_rh_upper", rownr))
    return FALSE;
  value = scaled_value(lp, value, rownr);
  // The references write straight into the model, so in each branch a refusal must return before
  // either is assigned.
  REAL &h = lp->orig_rhs[rownr];
  REAL &range = lp->orig_upbo[rownr];
  if (is_chsign(lp, rownr)) {
    // The lower end -h is fixed; the range measures the distance to it.
    REAL r = lp->infinity;
    // With h = -10 the lower end is 10; a new upper end of 15 gives r = 15 - 10 = 5. An infinite
    // value keeps r at infinity and so drops the range.
    if (std::fabs(value) < lp->infinity) {
      r = value + h;
      if (r < 0) {
        report(lp, SEVERE, "set_rh_upper: Invalid negative range in row %d\n", rownr);
        return FALSE;
      }
      if (std::fabs(r) < lp->epsel) r = 0;
    }
    range = clamp_infinity(lp, r);
  } else {
    // From [5, 10], that is h = 10 and R = 5, an upper end of 8 gives r = 5 - (10 - 8) = 3, hence
    // [5, 8]. An upper end of 3 gives -2, which is reported and made 0, so both ends become 3.
    // Without a range only h moves.
    if (range < lp->infinity) {
      // Keep the lower end h - R where it is.
      REAL r = range - (h - value);
      if (std::fabs(r) < lp->epsel) {
        r = 0;
      } else if (r < 0) {
        report(lp, IMPORTANT, "set_rh_upper: Negative bound set for constraint %d made 0\n", rownr);
        r = 0;
      }
      range = clamp_infinity(lp, r);
    }
    // h is replaced last because the range above is computed from its old value.
    h = clamp_infinity(lp, value);
  }
  set_action(&lp->pending_actions, PENDING_RECOMPUTE);
  return TRUE;
}

// The mirror image of set_rh_upper: in a negated row the right-hand side itself holds the lower
// end and moves, while in the other rows only the range changes.
MYBOOL set_rh_lower(lpmodel *lp, int rownr, REAL value) {
  if (!row_ok(lp, rownr, 1, "set_rh_lower: Row %d out of range") ||
      !value_ok(lp, value, "set_rh_lower", rownr))
    return FALSE;
  value = scaled_value(lp, value, rownr);
  REAL &h = lp->orig_rhs[rownr];
  REAL &range = lp->orig_upbo[rownr];
  if (is_chsign(lp, rownr)) {
    const REAL newh = clamp_infinity(lp, negated(value));
    // From [10, 15], stored as h = -10 and R = 5, a lower end of 12 gives newh = -12 and r = 5 -
    // (-10 + 12) = 3, so the interval becomes [12, 15].
    if (range < lp->infinity) {
      // Keep the upper end -h + R where it is.
      REAL r = range - (h - newh);
      if (std::fabs(r) < lp->epsel) {
        r = 0;
      } else if (r < 0) {
        report(lp, IMPORTANT, "set_rh_lower: Negative bound set for constraint %d made 0\n", rownr);
        r = 0;
      }
      range = clamp_infinity(lp, r);
    }
    h = newh;
  } else {
    // The upper end h is fixed; the range measures the distance to it.
    REAL r = lp->infinity;
    // With h = 10, a lower end of 4 gives a range of 6. A lower end above h is refused with the
    // row unchanged, and an infinite value removes the range.
    if (std::fabs(value) < lp->infinity) {
      r = h - value;
      if (r < 0) {
        report(lp, SEVERE, "set_rh_lower: Invalid negative range in row %d\n", rownr);
        return FALSE;
      }
      if (std::fabs(r) < lp->epsel) r = 0;
    }
    range = clamp_infinity(lp, r);
  }
  set_action(&lp->pending_actions, PENDING_RECOMPUTE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Row classes.
// ---------------------------------------------------------------------------
int get_constr_class(lpmodel *lp, int rownr) {
  if (!row_ok(lp, rownr, 1, "get_constr_class: Row %d out of range\n")) return 0;
  sparsematrix *mat = lp->matrix;
  // Validation has to succeed before the row-wise positions used below can be relied on.
  if (!mat_validate(mat)) return 0;
  int start = 0, end = 0;
  if (!mat_indexrange(mat, rownr, TRUE, &start, &end)) return 0;

  const bool chsign = is_chsign(lp, rownr) != FALSE;
  int nbin = 0, nint = 0, ncont = 0, nunit = 0, nposint = 0;
  for (int pos = start; pos < end; pos++) {
    int *rowp = nullptr, *colp = nullptr;
    const REAL *valp = mat_get_data(lp, pos, TRUE, &rowp, &colp);
    const int j = *colp;
    // The coefficient is brought back to the caller's sign and units first, since scaling would
    // hide ones and whole numbers.
    REAL a = unscaled_mat(lp, chsign ? negated(*valp) : *valp, rownr, j);
    // Each column falls into exactly one group. An integer column with a negative lower bound
    // lands in ncont, together with the continuous ones.
    if (is_binary(lp, j))
      nbin++;
    else if (is_int(lp, j) && get_lowbo(lp, j) >= 0)
      nint++;
    else
      ncont++;
    // Ones are counted apart from other positive whole numbers, so a coefficient of 1 does not add
    // to nposint. Wholeness is tested against the nearest integer: for 3.2, floor(3.7) = 3 leaves
    // 0.2, which is too far.
    if (std::fabs(a - 1) < lp->epsel)
      nunit++;
    else if (a > 0 && std::fabs(a - std::floor(a + 0.5)) < lp->epsel)
      nposint++;
  }
  const int n = end - start;
  if (n == 0) return ROWCLASS_GeneralREAL;  // an empty row has no structure to name
  const REAL rh = get_rh(lp, rownr);
  // Applies when all columns are binary with coefficient 1: a right-hand side of 3 makes a
  // knapsack, while exactly 1 lets the row type choose among the last three classes. Below 1, the
  // row falls through to the general classes.
  if (nbin == n && nunit == n && rh >= 1) {
    if (rh > 1) return ROWCLASS_KnapsackBIN;
    if (is_constr_type(lp, rownr, ROWTYPE_EQ)) return ROWCLASS_GUB;
    if (is_constr_type(lp, rownr, ROWTYPE_LE)) return ROWCLASS_SetCover;
    return ROWCLASS_SetPacking;
  }
  if (nint == n && nposint == n && rh >= 1) return ROWCLASS_KnapsackINT;
  if (nbin == n) return ROWCLASS_GeneralBIN;
  if (nint == n) return ROWCLASS_GeneralINT;
  // Reached only when neither pure kind fills the row, so continuous columns next to discrete ones
  // mean a mixed row. A row mixing just binaries and integers ends in the final return.
  if (ncont > 0 && nint + nbin > 0) return ROWCLASS_GeneralMIP;
  return ROWCLASS_GeneralREAL;
}

const char *get_str_constr_class(lpmodel *lp, int con_class) {
  (void)lp;
  // The position in this table is the class number, with ROWCLASS_GUB as the last valid one; a new
  // class needs its name at the matching place.
  static const char *const kNames[] = {"Unknown",     "Objective",   "General REAL", "General MIP",
                                       "General INT", "General BIN", "Knapsack INT", "Knapsack BIN",
                                       "Set packing", "Set cover",   "GUB"};
  return con_class >= 0 && con_class <= ROWCLASS_GUB ? kNames[con_class] : "Error";
}

}  // extern "C"
