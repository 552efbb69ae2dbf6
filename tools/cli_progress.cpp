// cli_progress.cpp - progress lines of the quoril tool, driven by the solver's message callback.
#include "cli_progress.h"

#include <cmath>

namespace quoril_cli {

namespace {

// Every polling point of the solver: iterations, refactorizations, branches,
// the solved root relaxation and each improved solution.
constexpr int kProgressMask = NOTIFY_ITERATION | NOTIFY_REFACTOR | NOTIFY_BRANCH |
                              NOTIFY_ROOT_OPTIMAL | NOTIFY_BETTER_SOLUTION | NOTIFY_EQUAL_SOLUTION;

}  // namespace

bool has_search_columns(lpmodel *lp) {
  const int columns = get_Ncolumns(lp);
  for (int j = 1; j <= columns; j++)
    if (is_int(lp, j) || is_semicont(lp, j) || is_SOS_var(lp, j)) return true;
  return false;
}

ProgressMonitor::ProgressMonitor(std::FILE *out, double interval_seconds)
    : out_(out),
      interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(interval_seconds))) {}

void ProgressMonitor::attach(lpmodel *lp) {
  is_search_ = has_search_columns(lp);
  have_bound_ = false;
  start_ = Clock::now();
  next_ = start_ + interval_;
  put_msgfunc(lp, &ProgressMonitor::on_message, this, kProgressMask);
}

void ProgressMonitor::finish(lpmodel *lp) {
  put_msgfunc(lp, nullptr, nullptr, 0);
  write_line(lp, "done");
}

void ProgressMonitor::on_message(lpmodel *lp, void *handle, int code) {
  auto *self = static_cast<ProgressMonitor *>(handle);
  // The root relaxation bounds every integer solution of a depth-first search.
  if (code == NOTIFY_ROOT_OPTIMAL && !self->have_bound_) {
    self->bound_ = get_working_objective(lp);
    self->have_bound_ = true;
  }
  const Clock::time_point now = Clock::now();
  if (now < self->next_) return;
  self->next_ = now + self->interval_;
  self->write_line(lp, "progress");
}

void ProgressMonitor::write_line(lpmodel *lp, const char *label) {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  std::fprintf(out_, "quoril: %-8s %8.1fs %12lld iter", label, elapsed,
               (long long)get_total_iter(lp));
  if (is_search_) {
    std::fprintf(out_, " %10lld nodes", (long long)get_total_nodes(lp));
    // Entry 0 of the best solution is its objective; it stays at +-infinity
    // until the search finds one.
    REAL *best = nullptr;
    const bool have_best = get_ptr_primal_solution(lp, &best) && best != nullptr &&
                           std::fabs(best[0]) < get_infinite(lp);
    if (have_best)
      std::fprintf(out_, "  best %.10g", best[0]);
    else
      std::fputs("  best -", out_);
    if (have_bound_)
      std::fprintf(out_, "  bound %.10g", bound_);
    else
      std::fputs("  bound -", out_);
    if (have_best && have_bound_)
      std::fprintf(out_, "  gap %.2f%%",
                   100.0 * std::fabs(best[0] - bound_) / (1 + std::fabs(best[0])));
  }
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace quoril_cli
