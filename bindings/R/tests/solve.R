# solve.R - small LPs and MIPs with known solutions, status codes, bounds and directions.
source("helpers/common.R")

# Each case: the model, the expected status and, when solved, objective and solution.
cases <- list(
  list(what = "max with <= rows",
       args = list(c(3, 2), rbind(c(1, 1), c(1, 3), c(1, 0)), "<=", c(4, 6, 3), maximise = TRUE),
       status = 0L, objective = 11, solution = c(3, 1)),
  list(what = ">= and == rows in any order (min cost diet)",
       # min 2x + 4y + z  s.t.  x + y >= 2,  y + z == 3,  x + z <= 4,  x - y >= -1
       args = list(c(2, 4, 1), rbind(c(1, 1, 0), c(0, 1, 1), c(1, 0, 1), c(1, -1, 0)),
                   c(">=", "==", "<=", ">="), c(2, 3, 4, -1)),
       status = 0L, objective = 7.5, solution = c(1.5, 0.5, 2.5)),
  list(what = "equality rows first",
       # min x + y  s.t.  x - y == 1,  x + y >= 3:  (2, 1)
       args = list(c(1, 1), rbind(c(1, -1), c(1, 1)), c("==", ">="), c(1, 3)),
       status = 0L, objective = 3, solution = c(2, 1)),
  list(what = "integer knapsack (relaxation 21 at (3, 1.5))",
       args = list(c(5, 4), rbind(c(6, 4), c(1, 2)), "<=", c(24, 6), int_cols = 1:2,
                   maximise = TRUE),
       status = 0L, objective = 20, solution = c(4, 0)),
  list(what = "integer columns given as a logical vector, one continuous",
       # max x + 3y  s.t.  2x + 2y <= 5,  y <= 1, x integer (relaxation 4.5 at (1.5, 1))
       args = list(c(1, 3), c(2, 2), "<=", 5, int_cols = c(TRUE, FALSE), maximise = TRUE,
                   upper = c(Inf, 1)),
       status = 0L, objective = 4, solution = c(1, 1)),
  list(what = "binary MIP with an equality",
       # min 3a + 2b + 4c + d  s.t.  a + b + c + d == 2,  a + c >= 1, all in {0, 1}
       args = list(c(3, 2, 4, 1), rbind(c(1, 1, 1, 1), c(1, 0, 1, 0)), c("==", ">="), c(2, 1),
                   upper = 1, int_cols = 1:4),
       status = 0L, objective = 4, solution = c(1, 0, 0, 1)),
  list(what = "free and half-bounded columns",
       # min x - y + z  s.t.  x + y <= 5,  x >= -2 (row), x in (-Inf, 5], y free, z in [-2, Inf)
       args = list(c(1, -1, 1), rbind(c(1, 1, 0), c(1, 0, 0)), c("<=", ">="), c(5, -2),
                   lower = c(-Inf, -Inf, -2), upper = c(5, Inf, Inf)),
       status = 0L, objective = -11, solution = c(-2, 7, -2)),
  list(what = "negative upper bound with -Inf lower bound",
       args = list(c(-1), NULL, lower = -Inf, upper = -4),
       status = 0L, objective = 4, solution = -4),
  list(what = "no constraints: the bounds decide",
       args = list(c(1, -1), NULL, lower = c(-3, 0), upper = c(4, 2)),
       status = 0L, objective = -5, solution = c(-3, 2)),
  list(what = "an infinite right-hand side never binds",
       args = list(c(-1), matrix(1, 1, 1), "<=", Inf, upper = 8),
       status = 0L, objective = -8, solution = 8),
  list(what = "infeasible LP",
       args = list(c(1, 1), rbind(c(1, 1), c(1, 1)), c("<=", ">="), c(1, 2)),
       status = 2L),
  list(what = "infeasible through bounds",
       args = list(c(1), matrix(1, 1, 1), ">=", 5, upper = 4),
       status = 2L),
  list(what = "infeasible MIP whose relaxation is feasible",
       # 2x == 1 with x integer
       args = list(c(1), matrix(2, 1, 1), "==", 1, int_cols = 1),
       status = 2L),
  list(what = "unbounded LP",
       args = list(c(1, 1), c(1, -1), "<=", 1, maximise = TRUE),
       status = 3L),
  list(what = "unbounded through a free column",
       args = list(c(1, 0), c(0, 1), "<=", 1, lower = c(-Inf, 0)),
       status = 3L)
)

for (k in cases) {
  r <- do.call(quoril_solve, k$args)
  expect_same(r$status, k$status, paste(k$what, "status"))
  expect_same(r$status_text, quoril_status_text(k$status), paste(k$what, "status text"))
  if (k$status == 0L) {
    expect_near(r$objective, k$objective, paste(k$what, "objective"))
    expect_near(r$solution, k$solution, paste(k$what, "solution"))
  }
}

expect_same(quoril_status_text(c(0L, 2L, 3L, 20L, 99L)),
            c("OPTIMAL solution", "Model is primal INFEASIBLE", "Model is primal UNBOUNDED",
              "Undefined internal error", "Undefined internal error"), "status texts")

# Malformed arguments are refused in R with a message naming them.
bad <- list(
  list(quote(quoril_solve(c(1, 2), matrix(1, 1, 3), "<=", 1)), "'A' has 3 columns"),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<", 1)), "unknown constraint direction \"<\""),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<=", c(1, 2))), "'rhs' must have length 1"),
  list(quote(quoril_solve(c(1, NA), c(1, 1), "<=", 1)), "'objective' holds NA"),
  list(quote(quoril_solve(c(1, 2), c(1, Inf), "<=", 1)), "'A' must hold finite numbers"),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<=", 1, lower = c(3, 0), upper = c(2, 1))),
       "column 1 has bounds [3, 2]"),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<=", 1, int_cols = 3)), "'int_cols' must be"),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<=", 1, epslevel = 4)), "'epslevel' must be"),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<=", 1, basis = c(1, 2))), "'basis' must give 1"),
  list(quote(quoril_solve(c(1, 2), c(1, 1), "<=", 1, tolerances = c(pivot = 1, zro = 2))),
       "unknown tolerance \"zro\"")
)
for (b in bad) expect_error_text(eval(b[[1]]), b[[2]], deparse(b[[1]]))

cat("solve.R: all checks passed\n")
