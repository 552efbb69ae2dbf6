# tolerances.R - every tolerance and every tolerance level comes back as in force.
source("helpers/common.R")

model <- list(c(1, 1), c(1, 2), ">=", 2)
defaults <- c(primal = 1e-10, dual = 1e-9, zero = 1e-12, integer = 1e-7, perturbation = 1e-5,
              pivot = 2e-7)

r <- do.call(quoril_solve, model)
expect_same(r$tolerances, defaults, "defaults")
expect_near(r$objective, 1, "objective with the defaults")

# Each tolerance alone: it is set, the others keep their defaults.
given <- c(primal = 3e-9, dual = 4e-8, zero = 5e-13, integer = 6e-6, perturbation = 7e-4,
           pivot = 8e-6)
for (name in names(given)) {
  r <- do.call(quoril_solve, c(model, list(tolerances = given[name])))
  expected <- defaults
  expected[name] <- given[[name]]
  expect_same(r$tolerances, expected, paste("tolerance", name))
}
# All six unnamed, in order; zero and negative values keep the defaults.
r <- do.call(quoril_solve, c(model, list(tolerances = unname(given))))
expect_same(r$tolerances, given, "all six unnamed")
r <- do.call(quoril_solve, c(model, list(tolerances = c(0, -1, 0, 0, 1e-3, -5))))
expect_same(r$tolerances, replace(defaults, "perturbation", 1e-3), "zero and negative values")
# The zero tolerance is floored at the machine epsilon.
r <- do.call(quoril_solve, c(model, list(tolerances = c(zero = 1e-20))))
expect_same(r$tolerances[["zero"]], 2.22e-16, "zero floored")

# Levels set all tolerances at once and override the vector.
levels <- list(
  `0` = defaults,
  `1` = c(primal = 1e-9, dual = 1e-8, zero = 1e-11, integer = 1e-7, perturbation = 1e-5,
          pivot = 2e-6),
  `2` = c(primal = 1e-8, dual = 1.0000000000000001e-7, zero = 1e-10, integer = 1e-6,
          perturbation = 1e-5, pivot = 1.9999999999999998e-5),
  `3` = c(primal = 1.0000000000000001e-7, dual = 1.0000000000000002e-6, zero = 1e-9,
          integer = 9.999999999999999e-6, perturbation = 1e-5, pivot = 1.9999999999999998e-4))
for (level in names(levels)) {
  r <- do.call(quoril_solve, c(model, list(epslevel = as.integer(level), tolerances = given)))
  expect_same(r$tolerances, levels[[level]], paste("level", level))
  expect_same(r$status, 0L, paste("level", level, "status"))
  expect_near(r$objective, 1, paste("level", level, "objective"))
}

cat("tolerances.R: all checks passed\n")
