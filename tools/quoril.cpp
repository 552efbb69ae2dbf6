// quoril.cpp - the quoril command-line tool: read a model file, solve it, print the results.
#include "quoril.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli_options.h"
#include "cli_progress.h"

namespace quoril_cli {
namespace {

using ModelPtr = std::unique_ptr<lpmodel, void (*)(lpmodel *)>;

void fail(const std::string &message) {
  std::fprintf(stderr, "quoril: %s\n", message.c_str());
}

bool ends_with(const std::string &text, const char *suffix) {
  const size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower((unsigned char)text[text.size() - n + i]) != suffix[i]) return false;
  return true;
}

// The format named by the file's extension (".lp", ".mps", each optionally
// followed by ".gz"); kAuto when the extension names none.
ModelFormat format_from_name(std::string name) {
  if (ends_with(name, ".gz")) name.resize(name.size() - 3);
  if (ends_with(name, ".lp")) return ModelFormat::kLP;
  if (ends_with(name, ".mps")) return ModelFormat::kFixedMPS;
  return ModelFormat::kAuto;
}

const char *format_text(ModelFormat format) {
  switch (format) {
    case ModelFormat::kFixedMPS:
      return "fixed MPS";
    case ModelFormat::kFreeMPS:
      return "free MPS";
    default:
      return "LP format";
  }
}

// Library messages go to standard error, so that standard output carries
// only the results the user asked for.
void log_to_stderr(lpmodel *, void *, char *text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

// Reads the model named in the settings (standard input for "" and "-").
// Null, after a message, when the file cannot be opened or is not a model.
lpmodel *read_model(const Settings &s) {
  const bool from_stdin = s.model_file.empty() || s.model_file == "-";
  const std::string shown = from_stdin ? std::string("standard input") : "'" + s.model_file + "'";
  if (!from_stdin) {
    // Checked here for a clear message; the readers open the file themselves
    // (and decompress a .gz name).
    struct stat info;
    if (stat(s.model_file.c_str(), &info) != 0) {
      fail("cannot open " + shown + ": " + std::strerror(errno));
      return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
      fail("cannot read " + shown + ": it is a directory");
      return nullptr;
    }
    std::FILE *probe = std::fopen(s.model_file.c_str(), "rb");
    if (probe == nullptr) {
      fail("cannot open " + shown + ": " + std::strerror(errno));
      return nullptr;
    }
    std::fclose(probe);
  }
  ModelFormat format = s.format;
  if (format == ModelFormat::kAuto)
    format = from_stdin ? ModelFormat::kLP : format_from_name(s.model_file);
  if (format == ModelFormat::kAuto) {
    fail("cannot tell the format of " + shown +
         " from its name (expected .lp or .mps, optionally with .gz); use --lp, --mps or "
         "--free-mps");
    return nullptr;
  }
  lpmodel *lp = nullptr;
  if (from_stdin) {
    switch (format) {
      case ModelFormat::kFixedMPS:
        lp = read_mps(stdin, s.verbosity);
        break;
      case ModelFormat::kFreeMPS:
        lp = read_freemps(stdin, s.verbosity);
        break;
      default:
        lp = read_lp(stdin, s.verbosity, nullptr);
        break;
    }
  } else {
    const char *name = s.model_file.c_str();
    switch (format) {
      case ModelFormat::kFixedMPS:
        lp = read_MPS(name, s.verbosity);
        break;
      case ModelFormat::kFreeMPS:
        lp = read_freeMPS(name, s.verbosity);
        break;
      default:
        lp = read_LP(name, s.verbosity, nullptr);
        break;
    }
  }
  if (lp == nullptr) fail("cannot read the model from " + shown + " as " + format_text(format));
  return lp;
}

std::string section_option(const Settings &s) {
  return s.params_section.empty() ? std::string() : "-H " + s.params_section;
}

// Applies the parameter file and then the command-line settings, which win.
bool apply_settings(lpmodel *lp, const Settings &s) {
  if (!s.read_params_file.empty()) {
    std::FILE *probe = std::fopen(s.read_params_file.c_str(), "r");
    if (probe == nullptr) {
      fail("cannot open parameter file '" + s.read_params_file + "': " + std::strerror(errno));
      return false;
    }
    std::fclose(probe);
    // Its messages name the faulty line; they are IMPORTANT, which the
    // tool's default verbosity would hide.
    const int verbosity = get_verbose(lp);
    const int while_reading = verbosity > IMPORTANT ? verbosity : IMPORTANT;
    set_verbose(lp, while_reading);
    const bool ok = read_params(lp, s.read_params_file.c_str(), section_option(s).c_str());
    if (get_verbose(lp) == while_reading) set_verbose(lp, verbosity);  // unless the file set it
    if (!ok) {
      fail("cannot read parameter file '" + s.read_params_file + "'");
      return false;
    }
  }
  if (s.verbosity_given) set_verbose(lp, s.verbosity);
  if (s.maximize) {
    if (*s.maximize)
      set_maxim(lp);
    else
      set_minim(lp);
  }
  if (s.time_limit) set_timeout(lp, *s.time_limit);
  // The level first: it sets every tolerance, single ones then override it.
  if (s.eps_level) set_epslevel(lp, *s.eps_level);
  if (s.epsel) set_epsel(lp, *s.epsel);
  if (s.epsb) set_epsb(lp, *s.epsb);
  if (s.epsd) set_epsd(lp, *s.epsd);
  if (s.epspivot) set_epspivot(lp, *s.epspivot);
  if (s.epsint) set_epsint(lp, *s.epsint);
  if (s.pricing_rule || s.price_modes) {
    constexpr int kModeBits = 0x7FFC;
    const int current = get_pivoting(lp);
    const int rule = s.pricing_rule ? *s.pricing_rule : (current & ~kModeBits);
    const int modes = s.price_modes ? *s.price_modes : (current & kModeBits);
    set_pivoting(lp, rule | modes);
  }
  if (s.simplex_type) set_simplextype(lp, *s.simplex_type);
  if (s.scaling) set_scaling(lp, *s.scaling);
  if (s.improve) set_improve(lp, *s.improve);
  if (s.presolve || s.presolve_loops || s.print_duals) {
    int mode = s.presolve ? *s.presolve : get_presolve(lp);
    if (s.print_duals) mode |= PRESOLVE_DUALS | PRESOLVE_SENSDUALS;
    // The library reads a stored 0 as "no limit" and reports a stored
    // negative value as 0 passes; keep a limit of 0 passes as it is.
    int loops = 0;
    if (s.presolve_loops) {
      loops = *s.presolve_loops;
    } else {
      loops = get_presolveloops(lp);
      if (loops == 0) loops = -1;
    }
    set_presolve(lp, mode, loops);
  }
  if (s.bb_rule) set_bb_rule(lp, *s.bb_rule);
  if (s.bb_floor) set_bb_floorfirst(lp, *s.bb_floor);
  if (s.depth_limit) set_bb_depthlimit(lp, *s.depth_limit);
  if (s.mip_gap_abs) set_mip_gap(lp, TRUE, *s.mip_gap_abs);
  if (s.mip_gap_rel) set_mip_gap(lp, FALSE, *s.mip_gap_rel);
  if (s.break_at_first) set_break_at_first(lp, TRUE);
  if (s.break_at_value) set_break_at_value(lp, *s.break_at_value);
  if (s.nonzero_only) set_print_sol(lp, AUTOMATIC);
  return true;
}

// Writes the model in one format to a file or, for "-", to standard output.
bool write_model(lpmodel *lp, const std::string &target, ModelFormat format) {
  MYBOOL ok = FALSE;
  if (target == "-") {
    switch (format) {
      case ModelFormat::kFixedMPS:
        ok = write_MPS(lp, stdout);
        break;
      case ModelFormat::kFreeMPS:
        ok = write_freeMPS(lp, stdout);
        break;
      default:
        ok = write_LP(lp, stdout);
        break;
    }
    ok = ok && std::fflush(stdout) == 0;
  } else {
    switch (format) {
      case ModelFormat::kFixedMPS:
        ok = write_mps(lp, target.c_str());
        break;
      case ModelFormat::kFreeMPS:
        ok = write_freemps(lp, target.c_str());
        break;
      default:
        ok = write_lp(lp, target.c_str());
        break;
    }
  }
  if (!ok)
    fail("cannot write the model in " + std::string(format_text(format)) + " to " +
         (target == "-" ? std::string("standard output") : "'" + target + "'"));
  return ok != FALSE;
}

// Ctrl-C during a solve: the abort callback asks the solver to stop, keeping
// what the search found so far.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) {
  interrupted = 1;
}

int abort_on_interrupt(lpmodel *, void *) {
  return interrupted ? 255 : 0;
}

bool has_solution(lpmodel *lp, int status) {
  switch (status) {
    case SOLVE_OPTIMAL:
    case SOLVE_SUBOPTIMAL:
    case SOLVE_PRESOLVED:
    case SOLVE_BB_BREAK:
    case SOLVE_BB_FEASIBLE:
      return true;
    case SOLVE_TIMEOUT:
    case SOLVE_USER_ABORT:
      // A search stopped early still has its best integer solution.
      return get_solutioncount(lp) > 0 && has_search_columns(lp);
    default:
      return false;
  }
}

int exit_code(int status) {
  switch (status) {
    case SOLVE_OPTIMAL:
    case SOLVE_PRESOLVED:
      return kExitOptimal;
    case SOLVE_SUBOPTIMAL:
    case SOLVE_BB_BREAK:
    case SOLVE_BB_FEASIBLE:
      return kExitSubOptimal;
    case SOLVE_INFEASIBLE:
      return kExitInfeasible;
    case SOLVE_UNBOUNDED:
      return kExitUnbounded;
    case SOLVE_TIMEOUT:
      return kExitTimeout;
    case SOLVE_USER_ABORT:
      return kExitInterrupted;
    default:
      return kExitSolveFailed;
  }
}

int run(const Settings &s) {
  ModelPtr lp(read_model(s), delete_lp);
  if (!lp) return kExitBadInput;
  // Messages to standard error only; the report stream is given back to
  // standard output for the printouts at the end.
  set_outputfile(lp.get(), "");
  put_logfunc(lp.get(), log_to_stderr, nullptr);

  if (!apply_settings(lp.get(), s)) return kExitBadInput;
  if (!s.write_params_file.empty() &&
      !write_params(lp.get(), s.write_params_file.c_str(), section_option(s).c_str())) {
    fail("cannot write parameter file '" + s.write_params_file + "'");
    return kExitWriteFailed;
  }
  if (!s.write_lp_file.empty() && !write_model(lp.get(), s.write_lp_file, ModelFormat::kLP))
    return kExitWriteFailed;
  if (!s.write_mps_file.empty() && !write_model(lp.get(), s.write_mps_file, ModelFormat::kFixedMPS))
    return kExitWriteFailed;
  if (!s.write_free_mps_file.empty() &&
      !write_model(lp.get(), s.write_free_mps_file, ModelFormat::kFreeMPS))
    return kExitWriteFailed;
  if (s.parse_only) return kExitOptimal;

  const bool show_progress = s.progress == ProgressMode::kOn ||
                             (s.progress == ProgressMode::kAuto && isatty(STDERR_FILENO));
  ProgressMonitor progress(stderr, s.progress_interval);
  if (show_progress) progress.attach(lp.get());
  struct sigaction action = {}, previous = {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);
  put_abortfunc(lp.get(), abort_on_interrupt, nullptr);

  const auto solve_start = std::chrono::steady_clock::now();
  int status = solve(lp.get());
  const double solve_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - solve_start).count();

  sigaction(SIGINT, &previous, nullptr);
  put_abortfunc(lp.get(), nullptr, nullptr);
  if (show_progress) progress.finish(lp.get());
  if (interrupted && status != SOLVE_OPTIMAL) status = SOLVE_USER_ABORT;

  if (!s.quiet) {
    const bool solved = has_solution(lp.get(), status);
    // Asked before the report stream is back on standard output, so that a
    // message of the check goes to standard error only.
    REAL *duals = nullptr;
    const bool have_duals = solved && s.print_duals && !s.objective_only &&
                            get_ptr_sensitivity_rhs(lp.get(), &duals, nullptr, nullptr);
    set_outputfile(lp.get(), nullptr);
    std::printf("%s\n", get_statustext(lp.get(), status));
    if (solved) {
      print_objective(lp.get());
      if (!s.objective_only) {
        print_solution(lp.get(), 1);
        if (s.print_constraints) print_constraints(lp.get(), 1);
        if (have_duals)
          print_duals(lp.get());
        else if (s.print_duals)
          fail("dual values are not available for this solve");
      }
    }
    std::fflush(stdout);
  }
  // A search stopped by the time limit with a solution in hand reports
  // SUB-OPTIMAL; the exit status still tells that the time ran out.
  if (status == SOLVE_SUBOPTIMAL && s.time_limit && *s.time_limit > 0 &&
      solve_seconds >= (double)*s.time_limit)
    return kExitTimeout;
  return exit_code(status);
}

}  // namespace
}  // namespace quoril_cli

int main(int argc, char **argv) {
  using namespace quoril_cli;
  Settings settings;
  std::string error;
  switch (parse_command_line(argc, argv, &settings, &error)) {
    case ParseOutcome::kHelp:
      print_help(stdout);
      return kExitOptimal;
    case ParseOutcome::kVersion: {
      int major = 0, minor = 0, release = 0, build = 0;
      quoril_version(&major, &minor, &release, &build);
      std::printf("quoril %d.%d.%d.%d\n", major, minor, release, build);
      return kExitOptimal;
    }
    case ParseOutcome::kError:
      fail(error);
      std::fputs("Try 'quoril --help' for the list of options.\n", stderr);
      return kExitUsage;
    case ParseOutcome::kRun:
      break;
  }
  return run(settings);
}
