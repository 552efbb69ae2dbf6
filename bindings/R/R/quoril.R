# quoril.R - solving a dense LP or MIP from R through the library's linprog entry.

# Texts of the solver's status codes; any other code is an internal one.
.quoril_status <- c(
  "-4" = "Invalid input data provided",
  "-3" = "No basis factorization package",
  "-2" = "Not enough memory available",
  "-1" = "Model has not been optimized",
  "0" = "OPTIMAL solution",
  "1" = "SUB-OPTIMAL solution",
  "2" = "Model is primal INFEASIBLE",
  "3" = "Model is primal UNBOUNDED",
  "4" = "DEGENERATE situation",
  "5" = "NUMERIC FAILURE encountered",
  "6" = "User-requested termination",
  "7" = "Termination due to timeout",
  "8" = "quoril is currently running",
  "9" = "Model solved by presolve",
  "10" = "B&B routine failed",
  "11" = "B&B routine terminated",
  "12" = "Feasible B&B solution found",
  "13" = "No feasible B&B solution found",
  "14" = "Fathomed/pruned branch"
)

# The tolerance vector of linprog, in its order.
.quoril_tolerances <- c("primal", "dual", "zero", "integer", "perturbation", "pivot")

quoril_status_text <- function(status) {
  text <- unname(.quoril_status[as.character(as.integer(status))])
  text[is.na(text)] <- "Undefined internal error"
  text
}

# One number, integer valued, within [lo, hi]; else an error naming the argument.
.quoril_count <- function(x, name, lo, hi) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x != round(x) || x < lo || x > hi)
    stop(sprintf("'%s' must be a single whole number in %s..%s", name, lo, hi), call. = FALSE)
  as.integer(x)
}

.quoril_numbers <- function(x, name, n, allow_inf) {
  if (!is.numeric(x)) stop(sprintf("'%s' must be numeric", name), call. = FALSE)
  if (length(x) == 1L && n != 1L) x <- rep(x, n)
  if (length(x) != n)
    stop(sprintf("'%s' must have length %d (or 1), not %d", name, n, length(x)), call. = FALSE)
  if (anyNA(x)) stop(sprintf("'%s' holds NA or NaN", name), call. = FALSE)
  if (!allow_inf && any(is.infinite(x)))
    stop(sprintf("'%s' holds an infinite value", name), call. = FALSE)
  as.double(x)
}

quoril_solve <- function(objective, A = NULL, dir = character(0), rhs = numeric(0),
                         lower = 0, upper = Inf, int_cols = integer(0), maximise = FALSE,
                         basis = NULL, tolerances = NULL, epslevel = NULL, pivoting = NULL,
                         simplex_type = NULL, presolve = 0L) {
  n <- length(objective)
  objective <- .quoril_numbers(objective, "objective", n, allow_inf = FALSE)

  if (is.null(A)) A <- matrix(0, 0L, n)
  if (!is.matrix(A)) {
    if (is.numeric(A) && length(A) == n) A <- matrix(A, 1L) else
      stop("'A' must be a matrix with one column per objective coefficient", call. = FALSE)
  }
  if (!is.numeric(A)) stop("'A' must be numeric", call. = FALSE)
  if (ncol(A) != n)
    stop(sprintf("'A' has %d columns but the objective has %d coefficients", ncol(A), n),
         call. = FALSE)
  m <- nrow(A)
  if (anyNA(A) || any(is.infinite(A)))
    stop("'A' must hold finite numbers only", call. = FALSE)
  if (length(dir) == 1L && m != 1L) dir <- rep(dir, m)
  if (!is.character(dir) || length(dir) != m)
    stop(sprintf("'dir' must give one direction per row of 'A' (%d)", m), call. = FALSE)
  dir[dir == "="] <- "=="
  bad <- !(dir %in% c("<=", ">=", "=="))
  if (any(bad))
    stop(sprintf("unknown constraint direction \"%s\": use \"<=\", \">=\" or \"==\"",
                 dir[bad][1L]), call. = FALSE)
  rhs <- .quoril_numbers(rhs, "rhs", m, allow_inf = TRUE)
  lower <- .quoril_numbers(lower, "lower", n, allow_inf = TRUE)
  upper <- .quoril_numbers(upper, "upper", n, allow_inf = TRUE)
  crossed <- which(lower > upper | lower == Inf | upper == -Inf)
  if (length(crossed))
    stop(sprintf("column %d has bounds [%g, %g]", crossed[1L], lower[crossed[1L]],
                 upper[crossed[1L]]), call. = FALSE)

  if (is.logical(int_cols)) {
    if (length(int_cols) != n || anyNA(int_cols))
      stop(sprintf("a logical 'int_cols' must have length %d without NA", n), call. = FALSE)
    int_cols <- which(int_cols)
  }
  if (!is.numeric(int_cols) || anyNA(int_cols) || any(int_cols != round(int_cols)) ||
      any(int_cols < 1 | int_cols > n))
    stop(sprintf("'int_cols' must be column numbers in 1..%d", n), call. = FALSE)
  int_cols <- as.integer(unique(int_cols))

  # linprog takes less-or-equal rows first, then equalities; a >= row is
  # passed negated. order[k] is the caller's row at linprog's row k.
  le <- which(dir != "==")
  order <- c(le, which(dir == "=="))
  sign <- ifelse(dir == ">=", -1, 1)
  A_lp <- A[order, , drop = FALSE] * sign[order]
  rhs_lp <- rhs[order] * sign[order]

  # Starting basis: the caller's m basic variables, 1..m the slacks of the
  # caller's rows, m + j column j; slacks follow their rows to linprog's order.
  basis_lp <- c(1L, integer(m))
  if (!is.null(basis)) {
    if (!is.numeric(basis) || length(basis) != m || anyNA(basis) ||
        any(basis != round(basis)))
      stop(sprintf("'basis' must give %d variable numbers (1..%d the rows, then the columns)",
                   m, m), call. = FALSE)
    basis <- as.integer(abs(basis))
    slack <- basis >= 1L & basis <= m
    basis[slack] <- match(basis[slack], order)
    basis_lp <- c(0L, basis)
  }

  tol <- double(6)
  if (!is.null(tolerances)) {
    if (!is.numeric(tolerances) || anyNA(tolerances))
      stop("'tolerances' must be numeric", call. = FALSE)
    if (is.null(names(tolerances))) {
      if (length(tolerances) != 6L)
        stop("unnamed 'tolerances' must give all six values", call. = FALSE)
      tol <- as.double(tolerances)
    } else {
      unknown <- setdiff(names(tolerances), .quoril_tolerances)
      if (length(unknown))
        stop(sprintf("unknown tolerance \"%s\"; known: %s", unknown[1L],
                     paste(.quoril_tolerances, collapse = ", ")), call. = FALSE)
      tol[match(names(tolerances), .quoril_tolerances)] <- as.double(tolerances)
    }
  }
  level <- if (is.null(epslevel)) -1L else .quoril_count(epslevel, "epslevel", 0, 3)
  piv <- if (is.null(pivoting)) -1L else .quoril_count(pivoting, "pivoting", 0, .Machine$integer.max)
  stype <- if (is.null(simplex_type)) -1L else
    .quoril_count(simplex_type, "simplex_type", 0, .Machine$integer.max)
  presolve <- .quoril_count(presolve, "presolve", 0, .Machine$integer.max)
  if (!is.logical(maximise) || length(maximise) != 1L || is.na(maximise))
    stop("'maximise' must be TRUE or FALSE", call. = FALSE)

  # linprog minimises: a maximised objective is passed negated.
  r <- .C("linprog",
          objective = if (maximise) -objective else objective,
          A = as.double(A_lp), rows = as.integer(m), columns = as.integer(n),
          first_eq = as.integer(length(le) + 1L), rhs = c(0, rhs_lp),
          lower = lower, upper = upper,
          int_count = length(int_cols), int_cols = c(int_cols, 0L),
          pivoting = piv, simplex_type = stype, basis = basis_lp, epslevel = level,
          tolerances = tol, presolve = presolve, value = 0, solution = double(n),
          status = -1L, NAOK = TRUE, PACKAGE = "RQuorilAPI")

  list(status = r$status,
       status_text = quoril_status_text(r$status),
       objective = if (maximise) -r$value else r$value,
       solution = r$solution,
       tolerances = structure(r$tolerances, names = .quoril_tolerances))
}
