# linprog.R - the library's entry called directly through .C: counts, clamping and infinities.
source("helpers/common.R")

# min -3x - 2y  s.t.  x + y <= 4,  x + 3y <= 6,  x <= 3: (3, 1), -11.
call_linprog <- function(rows = 3L, columns = 2L, first_eq = 4L, lower = c(0, 0),
                         upper = c(Inf, Inf), basis = c(1L, 0L, 0L, 0L), int_count = 0L,
                         int_cols = 0L, obj = c(-3, -2), A = c(1, 1, 1, 1, 3, 0),
                         rhs = c(0, 4, 6, 3)) {
  .C("linprog", obj = as.double(obj), A = as.double(A), rows = as.integer(rows),
     columns = as.integer(columns), first_eq = as.integer(first_eq), rhs = as.double(rhs),
     lower = as.double(lower), upper = as.double(upper), int_count = as.integer(int_count),
     int_cols = as.integer(int_cols), pivoting = -1L, simplex_type = -1L,
     basis = as.integer(basis), epslevel = -1L, tolerances = double(6), presolve = 0L,
     value = 0, solution = double(2), status = -99L, NAOK = TRUE, PACKAGE = "RQuorilAPI")
}

r <- call_linprog()
expect_same(r$status, 0L, "plain call status")
expect_near(r$value, -11, "plain call objective")

# First-equality values outside 1..rows + 1 are clamped: large ones make every
# row less-or-equal (and never read the basis vector past its rows + 1 entries),
# small ones make every row an equality (x = 3, y = 1 satisfies all three).
for (fe in c(4L, 5L, 1000L, .Machine$integer.max, 1L, 0L, -5L)) {
  r <- call_linprog(first_eq = fe, basis = c(0L, 1L, 2L, 3L))
  expect_same(r$status, 0L, paste("first equality", fe, "status"))
  expect_near(r$value, -11, paste("first equality", fe, "objective"))
}
r <- call_linprog(first_eq = 0L, rhs = c(0, 4, 7, 3))
expect_same(r$status, 2L, "every row an equality, conflicting")

# R's infinities: a half-infinite bound comes back as the library's infinity,
# a free column keeps R's.
r <- call_linprog(lower = c(-Inf, -Inf), upper = c(Inf, 5), obj = c(0, -1))
expect_same(r$lower, c(-Inf, -1e30), "lower bounds written back")
expect_same(r$upper, c(Inf, 5), "upper bounds written back")
expect_same(r$status, 0L, "free column status")
r <- call_linprog(upper = c(Inf, Inf))
expect_same(r$upper, c(1e30, 1e30), "infinite upper bounds written back")

# Counts are checked before anything is allocated or built: an R error that says why.
expect_error_text(call_linprog(rows = -1L), "linprog: the number of rows is -1", "negative rows")
expect_error_text(call_linprog(rows = NA_integer_), "the number of rows is", "NA rows")
expect_error_text(call_linprog(columns = -2L), "linprog: the number of columns is -2",
                  "negative columns")
expect_error_text(call_linprog(int_count = -1L), "the number of integer columns is -1",
                  "negative integer count")
expect_error_text(call_linprog(int_count = 1L, int_cols = 7L), "integer column 7 is out of range",
                  "integer column out of range")
expect_error_text(call_linprog(A = c(1, NaN, 1, 1, 3, 0)), "row 2, column 1",
                  "NaN coefficient")
expect_error_text(call_linprog(lower = c(0, 2), upper = c(1, 1)), "column 2 has bounds",
                  "crossed bounds")

cat("linprog.R: all checks passed\n")
