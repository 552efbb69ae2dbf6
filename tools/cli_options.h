// cli_options.h - the command line of the quoril tool: settings, parsing and the help text.
#ifndef QUORIL_TOOLS_CLI_OPTIONS_H
#define QUORIL_TOOLS_CLI_OPTIONS_H

#include <cstdio>
#include <optional>
#include <string>

namespace quoril_cli {

// Exit statuses of the tool; --help and the README list them.
enum ExitCode : int {
  kExitOptimal = 0,      // optimal solution (also when presolve alone solved the model)
  kExitSubOptimal = 1,   // a solution, but the search stopped before proving it optimal
  kExitInfeasible = 2,   // no feasible solution exists
  kExitUnbounded = 3,    // the objective is unbounded
  kExitTimeout = 4,      // the time limit was reached
  kExitSolveFailed = 5,  // numerical trouble, degeneracy or another solver failure
  kExitInterrupted = 6,  // interrupted (Ctrl-C)
  kExitUsage = 64,       // bad command line
  kExitBadInput = 65,    // the model or parameter file cannot be opened or read
  kExitWriteFailed = 73  // a model or parameter file cannot be written
};

enum class ModelFormat { kAuto, kLP, kFixedMPS, kFreeMPS };
enum class ProgressMode { kAuto, kOn, kOff };

// Everything the command line asks for. Solver settings left unset keep the
// model's value: the library default, or what a parameter file set.
struct Settings {
  std::string model_file;  // empty or "-": standard input
  ModelFormat format = ModelFormat::kAuto;
  bool parse_only = false;

  std::string read_params_file, write_params_file;
  std::string params_section;  // empty: the library's default section
  std::string write_lp_file, write_mps_file, write_free_mps_file;  // "-": standard output

  std::optional<bool> maximize;
  std::optional<long> time_limit;
  std::optional<int> eps_level;
  std::optional<double> epsel, epsb, epsd, epspivot, epsint;
  std::optional<int> pricing_rule, price_modes;
  std::optional<int> simplex_type, scaling, improve;
  std::optional<int> presolve, presolve_loops;
  std::optional<int> bb_rule, bb_floor, depth_limit;
  std::optional<double> mip_gap_abs, mip_gap_rel, break_at_value;
  bool break_at_first = false;
  int verbosity = 1;  // the tool's own default: errors only
  bool verbosity_given = false;

  bool quiet = false, objective_only = false, print_constraints = false, print_duals = false;
  bool nonzero_only = false;
  ProgressMode progress = ProgressMode::kAuto;
  double progress_interval = 2.0;  // seconds between progress lines
};

enum class ParseOutcome { kRun, kHelp, kVersion, kError };

// Parses argv into *settings; on kError *error holds the message (without the
// program name). Options may follow the file name; "--" ends the options.
ParseOutcome parse_command_line(int argc, char **argv, Settings *settings, std::string *error);

// Writes the usage text: every option with its default, and the exit statuses.
void print_help(std::FILE *out);

// Checked number conversions: the whole text must be the number, within the
// range; NaN and infinities are refused.
bool parse_real(const char *text, double *value);
bool parse_integer(const char *text, long low, long high, long *value);

}  // namespace quoril_cli

#endif  // QUORIL_TOOLS_CLI_OPTIONS_H
