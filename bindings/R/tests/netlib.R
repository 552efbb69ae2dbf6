# netlib.R - a Netlib model passed as a dense matrix reaches its reference objective.
source("helpers/common.R")
source("helpers/mps.R")

# QUORIL_DATA_DIR names the shared data; the default is its place beside the repository.
data_dir <- Sys.getenv("QUORIL_DATA_DIR", file.path("..", "..", "..", "..", "shared", "data"))
netlib <- file.path(data_dir, "netlib")
if (!file.exists(file.path(netlib, "afiro.mps.gz"))) {
  if (nzchar(Sys.getenv("QUORIL_DATA_DIR"))) stop("netlib.R: no afiro.mps.gz in ", netlib)
  cat("netlib.R: skipped, no Netlib data at", netlib, "\n")
  quit(save = "no")
}

for (name in c("afiro")) {
  mps <- read_mps_dense(file.path(netlib, paste0(name, ".mps.gz")))
  reference <- reference_objective(netlib, name)
  r <- quoril_solve(mps$objective, mps$A, mps$dir, mps$rhs, mps$lower, mps$upper)
  expect_same(dim(mps$A), c(27L, 32L), paste(name, "dimensions"))
  expect_same(r$status, 0L, paste(name, "status"))
  expect_near(r$objective + mps$constant, reference, paste(name, "objective"), tol = 1e-9)
  # The solution satisfies the rows it was given.
  activity <- drop(mps$A %*% r$solution)
  slack <- ifelse(mps$dir == "<=", mps$rhs - activity,
                  ifelse(mps$dir == ">=", activity - mps$rhs, -abs(activity - mps$rhs)))
  if (any(slack < -1e-7)) stop(name, ": solution violates a row")
}

cat("netlib.R: all checks passed\n")
