# basis.R - starting bases: a valid one is used quietly, an invalid one warns and still solves.
source("helpers/common.R")

# max 3x + 2y  s.t.  x + y <= 4,  x + 3y >= -6 (never binds),  x == 3:  (3, 1), 11.
# Variables: 1..3 the row slacks, 4 x, 5 y.
model <- list(c(3, 2), rbind(c(1, 1), c(1, 3), c(1, 0)), c("<=", ">=", "=="), c(4, -6, 3),
              maximise = TRUE)
cases <- list(
  list(what = "no basis", basis = NULL, warned = FALSE),
  list(what = "the slack basis", basis = 1:3, warned = FALSE),
  list(what = "the optimal basis (x, y and the slack of row 2)", basis = c(4, 5, 2),
       warned = FALSE),
  list(what = "signs are ignored", basis = c(-4, -5, -2), warned = FALSE),
  list(what = "a repeated variable", basis = c(1, 1, 2), warned = TRUE),
  list(what = "a variable beyond the columns", basis = c(1, 2, 6), warned = TRUE),
  list(what = "variable 0", basis = c(0, 1, 2), warned = TRUE)
)
for (k in cases) {
  res <- with_warnings(do.call(quoril_solve, c(model, list(basis = k$basis))))
  expected <- if (k$warned) "user supplied basis was invalid - using phase 1 simplex" else
    character(0)
  expect_same(res$warnings, expected, paste(k$what, "warnings"))
  expect_same(res$value$status, 0L, paste(k$what, "status"))
  expect_near(res$value$objective, 11, paste(k$what, "objective"))
  expect_near(res$value$solution, c(3, 1), paste(k$what, "solution"))
}

cat("basis.R: all checks passed\n")
