// lp_rlinprog.cpp - linprog: R's one-call entry that builds, solves and deletes a dense LP/MIP.
//
// R calls it through .C: every argument points at the first element of an R
// vector and results are written back into those vectors. The counts are
// checked before anything is allocated, so a bad count never reaches the host
// allocator or the model; every error is raised while no model exists, because
// inside R the error unwinds past this frame without running any cleanup.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "quoril.h"
#include "r/lp_rhost.h"

namespace {

using quoril_r::RHost;

constexpr int kTolerances = 6;  // epsb, epsd, epsel, epsint, epsperturb, epspivot
constexpr int kMessageSize = 160;

struct Message {
  char text[kMessageSize];
};

template <typename... Args>
Message format_message(const char *format, Args... args) {
  Message m{};
  std::snprintf(m.text, sizeof m.text, format, args...);
  return m;
}

// The caller's arguments, by name. Counts are read once, after the pointer
// checks; first_equality is already clamped to 1..rows + 1.
struct Args {
  REAL *objective, *matrix, *rhs, *lower, *upper, *tolerances, *objective_value, *solution;
  INT *int_columns, *basis, *status;
  int rows, columns, first_equality, int_count, pivoting, simplex_type, eps_level, presolve;
};

bool all_present(std::initializer_list<const void *> pointers) {
  for (const void *p : pointers)
    if (p == nullptr) return false;
  return true;
}

// Checks everything that can be checked before a model exists. On failure the
// message says what is wrong; nothing has been written or allocated.
bool check_arguments(const Args &a, const RHost &host, Message &why) {
  if (a.rows < 0) {
    why = format_message("linprog: the number of rows is %d; it must not be negative", a.rows);
    return false;
  }
  if (a.columns < 0) {
    why =
        format_message("linprog: the number of columns is %d; it must not be negative", a.columns);
    return false;
  }
  if (a.int_count < 0) {
    why = format_message("linprog: the number of integer columns is %d; it must not be negative",
                         a.int_count);
    return false;
  }
  const bool arrays =
      (a.columns == 0 || all_present({a.objective, a.lower, a.upper, a.solution})) &&
      (a.rows == 0 || a.columns == 0 || a.matrix != nullptr) && (a.rows == 0 || a.rhs != nullptr) &&
      (a.int_count == 0 || a.int_columns != nullptr);
  if (!arrays) {
    why = format_message("linprog: a data vector is missing");
    return false;
  }
  for (int j = 0; j < a.columns; j++)
    if (!std::isfinite(a.objective[j])) {
      why = format_message("linprog: objective coefficient of column %d is not a finite number",
                           j + 1);
      return false;
    }
  const size_t elements = static_cast<size_t>(a.rows) * static_cast<size_t>(a.columns);
  for (size_t k = 0; k < elements; k++)
    if (!std::isfinite(a.matrix[k])) {
      why = format_message(
          "linprog: constraint coefficient in row %d, column %d is not a finite number",
          static_cast<int>(k % a.rows) + 1, static_cast<int>(k / a.rows) + 1);
      return false;
    }
  for (int i = 1; i <= a.rows; i++)
    if (std::isnan(a.rhs[i])) {
      why = format_message("linprog: right-hand side of row %d is not a number", i);
      return false;
    }
  for (int j = 0; j < a.columns; j++) {
    const REAL l = a.lower[j], u = a.upper[j];
    if (std::isnan(l) || std::isnan(u)) {
      why = format_message("linprog: a bound of column %d is not a number", j + 1);
      return false;
    }
    if (l == host.pos_inf || u == host.neg_inf || l > u) {
      why = format_message(
          "linprog: column %d has bounds [%g, %g]; the lower bound must be "
          "finite or -Inf, the upper finite or Inf, and lower <= upper",
          j + 1, l, u);
      return false;
    }
  }
  for (int k = 0; k < a.int_count; k++)
    if (a.int_columns[k] < 1 || a.int_columns[k] > a.columns) {
      why = format_message("linprog: integer column %d is out of range 1..%d", a.int_columns[k],
                           a.columns);
      return false;
    }
  return true;
}

// Builds the model, solves it and writes the results back. FALSE only when the
// model cannot be created (or the row list cannot be allocated outside R);
// then nothing has been written back.
bool build_and_solve(const Args &a, RHost &host, Message &why) {
  // The row numbers 1..rows of a full column: every entry of a column,
  // zeros included, becomes a stored element.
  int *row_list = static_cast<int *>(quoril_r::rhost_alloc(host, a.rows, sizeof(int)));
  if (a.rows > 0 && row_list == nullptr) {
    why = format_message("linprog: not enough memory");
    return false;
  }
  for (int i = 0; i < a.rows; i++) row_list[i] = i + 1;

  lpmodel *lp = make_lp(a.rows, a.columns);
  if (lp == nullptr) {
    why = format_message("unable to create linear program");
    return false;
  }
  set_verbose(lp, 0);

  for (int j = 1; j <= a.columns; j++) {
    set_columnex(lp, j, a.rows, a.matrix + static_cast<size_t>(j - 1) * a.rows, row_list);
    set_obj(lp, j, a.objective[j - 1]);
  }

  const REAL inf = get_infinite(lp);
  if (a.rows > 0) {
    set_rh_vec(lp, a.rhs);
    // An infinite right-hand side means the library's infinity.
    for (int i = 1; i <= a.rows; i++)
      if (std::isinf(a.rhs[i])) set_rh(lp, i, a.rhs[i] > 0 ? inf : -inf);
  }
  for (int i = 1; i < a.first_equality; i++) set_constr_type(lp, i, LE);
  for (int i = a.first_equality; i <= a.rows; i++) set_constr_type(lp, i, EQ);

  for (int j = 1; j <= a.columns; j++) {
    REAL &l = a.lower[j - 1];
    REAL &u = a.upper[j - 1];
    if (l == host.neg_inf && u == host.pos_inf) {
      set_unbounded(lp, j);
      continue;
    }
    if (l == host.neg_inf) l = -inf;
    if (u == host.pos_inf) u = inf;
    set_bounds(lp, j, l, u);
  }
  for (int k = 0; k < a.int_count; k++) set_int(lp, a.int_columns[k], TRUE);

  if (a.pivoting >= 0) set_pivoting(lp, a.pivoting);
  if (a.simplex_type >= 0) set_simplextype(lp, a.simplex_type);

  // A rejected basis leaves the model's own (none yet): the solve starts
  // from the slack basis.
  if (a.basis[0] == 0 && !set_basis(lp, a.basis, FALSE))
    quoril_r::rhost_warning(host, "user supplied basis was invalid - using phase 1 simplex");

  if (a.eps_level >= 0) {
    set_epslevel(lp, a.eps_level);
  } else {
    void (*const setters[kTolerances])(lpmodel *, REAL) = {
        set_epsb, set_epsd, set_epsel, set_epsint, set_epsperturb, set_epspivot};
    for (int t = 0; t < kTolerances; t++)
      if (a.tolerances[t] > 0) setters[t](lp, a.tolerances[t]);
  }
  if (a.presolve > 0) set_presolve(lp, a.presolve, get_presolveloops(lp));

  solve(lp);

  a.tolerances[0] = get_epsb(lp);
  a.tolerances[1] = get_epsd(lp);
  a.tolerances[2] = get_epsel(lp);
  a.tolerances[3] = get_epsint(lp);
  a.tolerances[4] = get_epsperturb(lp);
  a.tolerances[5] = get_epspivot(lp);
  *a.objective_value = get_objective(lp);
  if (a.columns > 0) get_variables(lp, a.solution);
  *a.status = get_status(lp);
  delete_lp(lp);
  return true;
}

}  // namespace

extern "C" void linprog(REAL *objective, REAL *matrix, INT *rows, INT *columns, INT *first_equality,
                        REAL *rhs, REAL *lower, REAL *upper, INT *int_count, INT *int_columns,
                        INT *pivoting, INT *simplex_type, INT *basis, INT *eps_level,
                        REAL *tolerances, INT *presolve, REAL *objective_value, REAL *solution,
                        INT *status) {
  RHost host = quoril_r::rhost_resolve();
  if (!all_present({rows, columns, first_equality, int_count, pivoting, simplex_type, basis,
                    eps_level, tolerances, presolve, objective_value, status})) {
    quoril_r::rhost_error(host, "linprog: a count, option or result argument is missing");
    return;
  }
  Args a{};
  a.objective = objective;
  a.matrix = matrix;
  a.rhs = rhs;
  a.lower = lower;
  a.upper = upper;
  a.tolerances = tolerances;
  a.objective_value = objective_value;
  a.solution = solution;
  a.int_columns = int_columns;
  a.basis = basis;
  a.status = status;
  a.rows = *rows;
  a.columns = *columns;
  a.int_count = *int_count;
  a.pivoting = *pivoting;
  a.simplex_type = *simplex_type;
  a.eps_level = *eps_level;
  a.presolve = *presolve;
  // Rows 1..first_equality - 1 are less-or-equal, the rest equalities.
  const long long first = *first_equality;
  a.first_equality =
      static_cast<int>(first < 1 ? 1 : (first > a.rows + 1LL ? a.rows + 1LL : first));

  Message why{};
  if (!check_arguments(a, host, why)) {
    *status = SOLVE_BAD_INPUT;
    quoril_r::rhost_error(host, why.text);
    return;
  }
  const bool built = build_and_solve(a, host, why);
  quoril_r::rhost_release(host);
  if (!built) {
    *status = SOLVE_NO_MEMORY;
    quoril_r::rhost_error(host, why.text);
  }
}
