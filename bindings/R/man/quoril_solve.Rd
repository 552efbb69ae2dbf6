\name{quoril_solve}
\alias{quoril_solve}
\alias{quoril_status_text}
\title{Solve a Linear or Mixed-Integer Program}
\description{
  Solves \eqn{\min c^T x}{min c'x} (or \eqn{\max}{max}) subject to
  \eqn{A x \;\mathrm{dir}\; b}{A x dir b} and \eqn{l \le x \le u}{l <= x <= u},
  with some columns restricted to integer values, by the Quoril library's
  simplex method and branch and bound. The whole model is built, solved and
  released in one call.
}
\usage{
quoril_solve(objective, A = NULL, dir = character(0), rhs = numeric(0),
             lower = 0, upper = Inf, int_cols = integer(0), maximise = FALSE,
             basis = NULL, tolerances = NULL, epslevel = NULL, pivoting = NULL,
             simplex_type = NULL, presolve = 0L)

quoril_status_text(status)
}
\arguments{
  \item{objective}{numeric vector \eqn{c}, one finite coefficient per column; its
    length \eqn{n} is the number of columns.}
  \item{A}{numeric constraint matrix with \eqn{m} rows and \eqn{n} columns
    (finite values; zeros are stored as well, so the matrix is dense). A vector of
    length \eqn{n} is one row; \code{NULL} means no constraints.}
  \item{dir}{character vector of length \eqn{m} (or 1, recycled): \code{"<="},
    \code{">="} or \code{"=="} (\code{"="} is accepted for \code{"=="}).}
  \item{rhs}{numeric right-hand sides, length \eqn{m} (or 1). \code{Inf} and
    \code{-Inf} are allowed: a \code{"<="} row with \code{Inf} never binds.}
  \item{lower, upper}{column bounds, length \eqn{n} (or 1). Default
    \eqn{[0, \infty)}{[0, Inf)}. \code{-Inf} and \code{Inf} make a bound
    infinite; \code{lower = -Inf, upper = Inf} is a free column. Each lower
    bound must not exceed its upper bound.}
  \item{int_cols}{the integer columns: column numbers (1-based) or a logical
    vector of length \eqn{n}.}
  \item{maximise}{\code{TRUE} to maximise the objective.}
  \item{basis}{optional starting basis: \eqn{m} variable numbers naming the basic
    variables, \eqn{1..m} the slack of the constraint rows in the order of
    \code{A}, \eqn{m + j} column \eqn{j} (signs are ignored). When the basis is
    not valid the warning \dQuote{user supplied basis was invalid - using phase 1
    simplex} is given and the solve starts from the slack basis.}
  \item{tolerances}{optional numeric vector of tolerances: named with any of
    \code{primal} (primal feasibility, default 1e-10), \code{dual} (dual
    feasibility, 1e-9), \code{zero} (general zero, 1e-12), \code{integer}
    (integrality, 1e-7), \code{perturbation} (1e-5) and \code{pivot} (smallest
    pivot, 2e-7), or unnamed with all six in that order. Values of 0 or less
    keep the default. Ignored when \code{epslevel} is given.}
  \item{epslevel}{optional tolerance level 0 (the defaults) to 3 (the loosest),
    setting all tolerances at once.}
  \item{pivoting}{optional pricing rule and modes (the library's
    \code{set_pivoting} value; default Devex with adaptive pricing, 34).}
  \item{simplex_type}{optional simplex type (\code{set_simplextype}: 5
    primal/primal, 6 dual then primal (default), 9 primal then dual, 10 dual/dual).}
  \item{presolve}{presolve options (\code{set_presolve} bits); 0 for none.}
  \item{status}{status codes, as returned in \code{$status}.}
}
\details{
  Rows are passed to the library's \code{linprog} entry with the less-or-equal
  and greater-or-equal rows first (a \code{">="} row negated) and the
  equalities last; the result refers to the caller's rows and columns.
  Arguments are checked before the call and a malformed one gives an error that
  names it.
}
\value{
  \code{quoril_solve} returns a list:
  \item{status}{integer status code: 0 optimal, 1 sub-optimal, 2 infeasible,
    3 unbounded, 4 degenerate, 5 numerical failure, 6 user abort, 7 timeout,
    9 solved by presolve, 10-14 branch-and-bound outcomes, negative values
    for errors (-2 out of memory).}
  \item{status_text}{the text of the status code, e.g. \code{"OPTIMAL solution"}.}
  \item{objective}{the objective value (in the direction asked for).}
  \item{solution}{numeric vector of the \eqn{n} column values; meaningful when
    the status is 0 or 1.}
  \item{tolerances}{named numeric vector of the six tolerances in force during
    the solve (\code{primal}, \code{dual}, \code{zero}, \code{integer},
    \code{perturbation}, \code{pivot}).}
  \code{quoril_status_text} returns the texts of the given codes
  (\code{"Undefined internal error"} for an unknown code).
}
\examples{
# max 3x + 2y  s.t.  x + y <= 4,  x + 3y <= 6,  x <= 3
r <- quoril_solve(c(3, 2), rbind(c(1, 1), c(1, 3), c(1, 0)), "<=", c(4, 6, 3),
                  maximise = TRUE)
r$status_text   # "OPTIMAL solution"
r$objective     # 11
r$solution      # 3 1

# the same with integer columns and a >= row
quoril_solve(c(5, 4), rbind(c(6, 4), c(-1, -2)), c("<=", ">="), c(24, -6),
             int_cols = 1:2, maximise = TRUE)$solution   # 4 0
}
\keyword{optimize}
