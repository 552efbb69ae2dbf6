// lp_branch.cpp - branching variable selection for integer, semicontinuous and SOS columns.
#include "mip/lp_branch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mip/lp_SOS.h"
#include "mip/lp_mipbb.h"
#include "mip/lp_pseudocost.h"
#include "model/lp_model.h"
#include "scale/lp_scale.h"
#include "support/lp_utils.h"

namespace {

// std::modf cuts toward zero, so the result keeps the sign of x: 2.3 gives 0.3 and -2.3 gives
// -0.3. unit_fraction builds on this where a value in [0, 1) is needed.
inline REAL signed_fraction(REAL x) {
  REAL whole;
  return std::modf(x, &whole);
}

// The column considered i-th (1..columns): from the priority list, else i.
inline int column_at(const lpmodel *lp, int i) {
  // The list is 0-based while i is 1-based. Its entries are returned unchecked, so callers must
  // range-test the result before indexing with it.
  return lp->var_priority != nullptr ? lp->var_priority[i - 1] : i;
}

// Without a solution every column reads as 0, which is integral and not above zero, so neither the
// integer nor the semicontinuous test then selects anything.
inline REAL solution_value(const lpmodel *lp, int colnr) {
  return lp->work_solution != nullptr ? lp->work_solution[lp->rows + colnr] : 0;
}

// The objective coefficient in minimisation sign.
inline REAL signed_objective(lpmodel *lp, int colnr) {
  const REAL c = get_mat(lp, 0, colnr);
  return is_maxim(lp) ? -c : c;
}

// Factors shared by the scoring rules for one candidate.
struct Scoring {
  // The scoring methods use rule as a set of flags. The searches separately take its low three
  // bits as the selection type, so one value carries both the type and its modifiers.
  lpmodel *lp;
  int rule;
  REAL reverse;  // -1 under NODE_WEIGHTREVERSEMODE

  explicit Scoring(lpmodel *model)
      : lp(model), rule(model->bb_rule), reverse((model->bb_rule & NODE_WEIGHTREVERSEMODE) ? -1 : 1) {}

  // Randomisation factor e^u, u uniform in [0, 1].
  REAL rho() const { return (rule & NODE_RANDOMIZEMODE) ? std::exp(rand_uniform(lp, 1.0)) : 1.0; }

  // The column's weight: its node pseudocost or its signed objective coefficient.
  REAL weight(int colnr, int kind, REAL x) const {
    if (rule & NODE_PSEUDOCOSTMODE) return get_pseudonodecost(lp->bb_PseudoCost, colnr, kind, x);
    return signed_objective(lp, colnr);
  }

  // Score of the pseudocost rules.
  REAL pseudo_score(int colnr, int kind, REAL x) const {
    REAL p = get_pseudonodecost(lp->bb_PseudoCost, colnr, kind, x) * rho();
    // Greedy mode multiplies by the objective coefficient directly. Going through weight() would
    // return the pseudocost again under NODE_PSEUDOCOSTMODE and count it twice.
    if (rule & NODE_GREEDYMODE) p *= signed_objective(lp, colnr);
    return reverse * p;
  }
};

// Best-score choice: a clearly higher score wins; within epsb the candidate
// whose fractional part lies nearer 0.5 wins, the earlier one on equal
// distance.
struct BestScore {
  REAL eps;
  bool have = false;
  REAL score = 0;
  REAL distance = 0;
  int index = 0;

  // The first offer is taken whatever its score, so negative scores work and index stays 0 only
  // when nothing was offered. For a tie in score, fractions 0.4 and 0.9 have distances 0.1 and
  // 0.4, and the 0.4 candidate wins.
  void offer(int candidate, REAL s, REAL fraction) {
    const REAL d = std::fabs(fraction - 0.5);
    if (!have || s > score + eps || (std::fabs(s - score) <= eps && d < distance)) {
      have = true;
      score = s;
      distance = d;
      index = candidate;
    }
  }
};

inline REAL unit_fraction(REAL x) {
  REAL f = signed_fraction(x);
  // Moves a negative fraction up by one, so -2.25 gives -0.25 and then 0.75, its distance above
  // the floor -3.
  if (f < 0) f += 1;
  return f;
}

inline bool is_pseudo_type(int type) {
  return type == NODE_PSEUDOCOSTSELECT || type == NODE_PSEUDONONINTSELECT ||
         type == NODE_PSEUDORATIOSELECT;
}

}  // namespace

int find_int_bbvar(lpmodel *lp, int *count, bbnode *BB, MYBOOL *isfeasible) {
  if (lp->int_count == 0 || *count > 0) return 0;
  const int rows = lp->rows;

  // The caller's node selection comes first; its answer is a column number.
  if (lp->bb_usenode != nullptr) {
    const int answer = lp->bb_usenode(lp, lp->bb_nodehandle, BB_INT);
    if (answer == 0) return 0;
    // A column that is no fractional integer column would be branched on
    // without progress: the rule decides instead.
    if (answer >= 1 && answer <= lp->columns) {
      if ((lp->var_type[answer] & ISINTEGER) && !isINT(lp, solution_value(lp, answer))) {
        (*count)++;
        return rows + answer;
      }
    } else if (answer > 0)
      report(lp, IMPORTANT,
             "find_int_bbvar: Node selection callback returned column %d out of range 1..%d\n",
             answer, lp->columns);
  }

  const bool rcfixing = lp->solutioncount > 0 && (lp->bb_rule & NODE_RCOSTFIXING) != 0;
  if (isfeasible != nullptr) *isfeasible = TRUE;
  if (BB != nullptr) BB->fixable_count = 0;
  const REAL *upper = BB != nullptr ? BB->upper_bounds : lp->upbo;
  const REAL *lower = BB != nullptr ? BB->lower_bounds : lp->lowbo;

  std::vector<int> candidates;
  int most_active = 0;
  for (int i = 1; i <= lp->columns; i++) {
    const int j = column_at(lp, i);
    if (j < 1 || j > lp->columns) {
      report(lp, IMPORTANT, "is_int: Column %d out of range\n", j);
      continue;
    }
    const int k = rows + j;
    if (!(lp->var_type[j] & ISINTEGER)) {
      if (rcfixing && BB != nullptr && rcfbound_BB(BB, k, FALSE, nullptr, isfeasible) != 0)
        BB->fixable_count++;
      continue;
    }
    const REAL x = solution_value(lp, j);
    if (lower[k] == upper[k]) {
      if (!isINT(lp, x)) {
        report(lp, IMPORTANT,
               "find_int_bbvar: INT var %d was fixed at %d, but computed as %g at node %.0f\n", j,
               (int)std::floor(unscaled_value(lp, lower[k], k) + 0.5), x,
               (double)lp->total_nodes);
        lp->bb_break = TRUE;
        lp->status = SOLVE_INTERNAL_ERROR;
        return 0;
      }
      continue;
    }
    if (rcfixing && BB != nullptr) {
      const int code = rcfbound_BB(BB, k, TRUE, nullptr, isfeasible);
      if (code != 0) BB->fixable_count++;
      if (code < 0 && isINT(lp, x)) continue;
    }
    if (!isINT(lp, x)) {
      candidates.push_back(j);
      if (lp->var_active != nullptr) most_active = std::max(most_active, lp->var_active[j]);
    }
  }

  *count = (int)candidates.size();
  if (candidates.empty()) return 0;

  // Depth- and breadth-first modes prefer columns by how often the path has
  // branched on them, keeping the scan order among equals.
  const int rule = lp->bb_rule;
  const bool depthfirst = (rule & NODE_DEPTHFIRSTMODE) != 0;
  const bool breadthfirst = (rule & NODE_BREADTHFIRSTMODE) != 0 && lp->bb_level <= lp->int_count;
  if (most_active > 0 && lp->bb_level > 1 && (depthfirst || breadthfirst)) {
    const int *active = lp->var_active;
    if (depthfirst)
      std::stable_sort(candidates.begin(), candidates.end(),
                       [active](int a, int b) { return active[a] > active[b]; });
    else
      std::stable_sort(candidates.begin(), candidates.end(),
                       [active](int a, int b) { return active[a] < active[b]; });
  }

  const int type = rule & 7;
  if (type == NODE_FIRSTSELECT || type == NODE_USERSELECT) {
    const int j = (type == NODE_FIRSTSELECT && (rule & NODE_WEIGHTREVERSEMODE)) ? candidates.back()
                                                                              : candidates.front();
    return rows + j;
  }

  Scoring scoring(lp);
  BestScore best{lp->epsb};
  for (int j : candidates) {
    const int k = rows + j;
    const REAL x = solution_value(lp, j);
    REAL score;
    if (is_pseudo_type(type)) {
      score = scoring.pseudo_score(j, BB_INT, x);
    } else {
      const REAL lo = unscaled_value(lp, lower[k], k);
      const REAL up = unscaled_value(lp, upper[k], k);
      REAL g;
      if (type == NODE_GAPSELECT) {
        const REAL a = x - up, b = x - lo;
        g = std::fabs(a) <= b ? b : a;
      } else if (type == NODE_FRACTIONSELECT) {
        const REAL f = signed_fraction(x);
        g = std::fabs(f - 1) <= f ? f : f - 1;
      } else {  // NODE_RANGESELECT
        g = up - lo;
      }
      if (rule & NODE_GREEDYMODE) g *= scoring.weight(j, BB_INT, x);
      score = scoring.reverse * g * scoring.rho();
    }
    best.offer(k, score, unit_fraction(x));
  }
  return best.index;
}

namespace {

// A semicontinuous value strictly between 0 and its threshold s (s > 0),
// beyond the primal tolerance: a threshold that went through scaling may
// come back a rounding error above a value that reaches it.
bool below_threshold(const lpmodel *lp, REAL s, REAL x) {
  return s > 0 && x > lp->epsb && x < s - lp->epsb * (1 + s);
}

}  // namespace

int find_sc_bbvar(lpmodel *lp, int *count) {
  if (lp->sc_count == 0 || *count > 0) return 0;
  const int rows = lp->rows;
  const int rule = lp->bb_rule;
  const int type = rule & 7;
  const bool scored = is_pseudo_type(type) || type == NODE_FRACTIONSELECT;
  const bool reverse = (rule & NODE_WEIGHTREVERSEMODE) != 0;
  Scoring scoring(lp);
  BestScore best{lp->epsb};
  int first = 0, last = 0;

  for (int i = 1; i <= lp->columns; i++) {
    const int j = column_at(lp, i);
    if (j < 1 || j > lp->columns) continue;
    // A semicontinuous branch on the path negates the column's threshold;
    // integer branches leave it in force.
    const REAL s = unscaled_value(lp, lp->sc_bound[j], rows + j);
    const REAL x = solution_value(lp, j);
    if (!below_threshold(lp, s, x)) continue;
    if (lp->SOS != nullptr && SOS_is_marked(lp->SOS, 0, j)) continue;
    (*count)++;
    if (first == 0) first = j;
    last = j;
    if (!scored) continue;
    REAL score;
    if (is_pseudo_type(type)) {
      score = scoring.pseudo_score(j, BB_SC, x);
    } else {
      const REAL f = signed_fraction(x / s);
      REAL g = std::fabs(f - 1) <= f ? f : f - 1;
      if (rule & NODE_GREEDYMODE) g *= scoring.weight(j, BB_SC, x);
      score = scoring.reverse * g * s * scoring.rho();
    }
    best.offer(rows + j, score, unit_fraction(x / s));
  }
  if (scored) return best.index;
  const int j = reverse ? last : first;
  return j == 0 ? 0 : rows + j;
}

int find_sos_bbvar(lpmodel *lp, int *count, MYBOOL intsonly) {
  (void)intsonly;  // a set is divided as a whole, whatever the kinds of its members
  if (lp->SOS == nullptr || *count > 0) return 0;
  int split = 0;
  const int k = SOS_branch_split(lp->SOS, lp->work_solution, &split);
  if (k == 0) return -1;
  (*count)++;
  return lp->rows + std::abs(lp->SOS->sets[k - 1]->members[split]);
}

REAL scaled_floor(lpmodel *lp, int colnr, REAL value, REAL epsscale) {
  REAL v = std::floor(value);
  // Zero stays zero under scaling, so it returns early and receives no tolerance. A value of 0.7
  // takes this path.
  if (v == 0) return 0;
  if (lp->scaling_used && lp->columns_scaled && (lp->scalemode & SCALE_INTEGERS)) {
    v = scaled_value(lp, v, colnr);
    // The tolerance is added only to a scaled result; an unscaled floor stays an exact integer and
    // epsscale is ignored.
    if (epsscale != 0) v += epsscale * lp->epsmachine;
  }
  return v;
}

REAL scaled_ceil(lpmodel *lp, int colnr, REAL value, REAL epsscale) {
  REAL v = std::ceil(value);
  // Also catches the negative zero that std::ceil gives for values such as -0.3, returning a plain
  // 0.
  if (v == 0) return 0;
  if (lp->scaling_used && lp->columns_scaled && (lp->scalemode & SCALE_INTEGERS)) {
    v = scaled_value(lp, v, colnr);
    // Mirrors scaled_floor with the opposite sign: the ceiling is lowered where the floor is
    // raised.
    if (epsscale != 0) v -= epsscale * lp->epsmachine;
  }
  return v;
}

MYBOOL is_sc_violated(lpmodel *lp, int colnr) {
  if (colnr < 1 || colnr > lp->columns) return FALSE;
  const REAL s = unscaled_value(lp, lp->sc_bound[colnr], lp->rows + colnr);
  const REAL x = solution_value(lp, colnr);
  return (MYBOOL)below_threshold(lp, s, x);
}
