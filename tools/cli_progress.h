// cli_progress.h - progress lines of the quoril tool on standard error during a solve.
#ifndef QUORIL_TOOLS_CLI_PROGRESS_H
#define QUORIL_TOOLS_CLI_PROGRESS_H

#include <chrono>
#include <cstdio>

#include "quoril.h"

namespace quoril_cli {

// Watches a solve through the model's message callback and writes a line at
// most every `interval` seconds: elapsed time and iterations, and for a model
// with integer, semicontinuous or SOS variables also the nodes explored, the
// best solution so far, the bound (the objective of the root relaxation) and
// the relative gap between the two. The object must outlive the solve.
class ProgressMonitor {
 public:
  ProgressMonitor(std::FILE *out, double interval_seconds);

  // Installs the message callback on lp (replacing any other).
  void attach(lpmodel *lp);
  // Writes the closing line and removes the callback.
  void finish(lpmodel *lp);

 private:
  static void on_message(lpmodel *lp, void *handle, int code);
  void write_line(lpmodel *lp, const char *label);

  using Clock = std::chrono::steady_clock;
  std::FILE *out_;
  Clock::duration interval_;
  Clock::time_point start_, next_;
  bool is_search_ = false;
  bool have_bound_ = false;
  double bound_ = 0;
};

// TRUE when the model has integer, semicontinuous or SOS columns.
bool has_search_columns(lpmodel *lp);

}  // namespace quoril_cli

#endif  // QUORIL_TOOLS_CLI_PROGRESS_H
