# mps.R - reads a small MPS model (fixed or free form, names without spaces,
# no RANGES) into the dense arguments of quoril_solve.
read_mps_dense <- function(path) {
  con <- if (grepl("\\.gz$", path)) gzfile(path, "r") else file(path, "r")
  on.exit(close(con))
  lines <- readLines(con)
  section <- ""
  rows <- character(0); types <- character(0); objective_row <- NULL
  cols <- character(0); entries <- list(); rhs <- list(); bounds <- list()
  integer_marker <- FALSE; ints <- character(0)
  for (line in lines) {
    if (!nzchar(trimws(line)) || substr(line, 1, 1) == "*") next
    f <- strsplit(trimws(line), "[[:space:]]+")[[1]]
    if (!grepl("^[[:space:]]", line)) {
      section <- f[1]
      if (section == "RANGES") stop("read_mps_dense: RANGES are not supported")
      next
    }
    if (section == "ROWS") {
      if (f[1] == "N") { if (is.null(objective_row)) objective_row <- f[2] }
      else { rows <- c(rows, f[2]); types <- c(types, f[1]) }
    } else if (section == "COLUMNS") {
      if (length(f) >= 3 && f[2] == "'MARKER'") {
        integer_marker <- f[3] == "'INTORG'"
        next
      }
      if (!(f[1] %in% cols)) { cols <- c(cols, f[1]); if (integer_marker) ints <- c(ints, f[1]) }
      for (k in seq(2, length(f) - 1, by = 2))
        entries[[length(entries) + 1]] <- list(col = f[1], row = f[k], value = as.numeric(f[k + 1]))
    } else if (section == "RHS") {
      for (k in seq(length(f) %% 2 + 1, length(f) - 1, by = 2)) rhs[[f[k]]] <- as.numeric(f[k + 1])
    } else if (section == "BOUNDS") {
      bounds[[length(bounds) + 1]] <- list(type = f[1], col = f[3],
                                           value = if (length(f) >= 4) as.numeric(f[4]) else NA)
    }
  }
  m <- length(rows); n <- length(cols)
  A <- matrix(0, m, n); objective <- numeric(n)
  for (e in entries) {
    j <- match(e$col, cols)
    if (identical(e$row, objective_row)) objective[j] <- e$value
    else A[match(e$row, rows), j] <- e$value
  }
  b <- numeric(m)
  constant <- 0
  for (r in names(rhs)) {
    if (identical(r, objective_row)) constant <- -rhs[[r]] else b[match(r, rows)] <- rhs[[r]]
  }
  lower <- numeric(n); upper <- rep(Inf, n)
  for (bd in bounds) {
    j <- match(bd$col, cols)
    switch(bd$type,
           UP = { upper[j] <- bd$value; if (bd$value < 0 && lower[j] == 0) lower[j] <- -Inf },
           LO = lower[j] <- bd$value,
           FX = { lower[j] <- bd$value; upper[j] <- bd$value },
           FR = { lower[j] <- -Inf; upper[j] <- Inf },
           MI = lower[j] <- -Inf,
           PL = upper[j] <- Inf,
           BV = { lower[j] <- 0; upper[j] <- 1; ints <- c(ints, bd$col) },
           stop("read_mps_dense: bound type ", bd$type, " is not supported"))
  }
  dir <- c(E = "==", L = "<=", G = ">=")[types]
  list(objective = objective, A = A, dir = unname(dir), rhs = b, lower = lower, upper = upper,
       int_cols = match(unique(ints), cols), constant = constant)
}

# The reference objective of a model from the reference.tsv beside it.
reference_objective <- function(dir, name) {
  ref <- utils::read.delim(file.path(dir, "reference.tsv"), header = FALSE, comment.char = "#",
                           col.names = c("name", "rows", "columns", "nonzeros", "objective"))
  ref$objective[ref$name == name]
}
