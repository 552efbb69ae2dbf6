# common.R - loading the package and small checks shared by the test scripts.
suppressPackageStartupMessages(library(quoril))

# Stops with what and the two values when they differ by more than tol
# (relative to 1 + |expected|).
expect_near <- function(actual, expected, what, tol = 1e-7) {
  if (length(actual) != length(expected) ||
      any(abs(actual - expected) > tol * (1 + abs(expected))))
    stop(sprintf("%s: got %s, expected %s", what, paste(format(actual, digits = 12), collapse = " "),
                 paste(format(expected, digits = 12), collapse = " ")), call. = FALSE)
}

expect_same <- function(actual, expected, what) {
  if (!identical(actual, expected))
    stop(sprintf("%s: got %s, expected %s", what, paste(deparse(actual), collapse = ""),
                 paste(deparse(expected), collapse = "")), call. = FALSE)
}

# The error message of expr (or a failure when expr succeeds) matched against pattern.
expect_error_text <- function(expr, pattern, what) {
  msg <- tryCatch({ expr; NULL }, error = function(e) conditionMessage(e))
  if (is.null(msg)) stop(sprintf("%s: no error", what), call. = FALSE)
  if (!grepl(pattern, msg, fixed = TRUE))
    stop(sprintf("%s: error \"%s\" does not contain \"%s\"", what, msg, pattern), call. = FALSE)
}

# The value of expr together with the texts of the warnings it gave.
with_warnings <- function(expr) {
  texts <- character(0)
  value <- withCallingHandlers(expr, warning = function(w) {
    texts <<- c(texts, conditionMessage(w))
    invokeRestart("muffleWarning")
  })
  list(value = value, warnings = texts)
}
