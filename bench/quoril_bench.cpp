// quoril_bench.cpp - instance runner: solves folders of MPS / LP models, checks each result
// against the folder's reference.tsv and prints a table with a summary.
//
// Usage: quoril_bench [options] [folder-or-file ...]
//   With no path the three folders of the test data (netlib, infeasible, miplib3) are run.
//   A folder contributes every *.mps, *.mps.gz, *.lp (and *.lp.gz) file in it, sorted by name.
// Options:
//   -t SEC     time limit per model in seconds (default 60; 0 = none)
//   -f REGEX   run only the models whose name matches REGEX (may be repeated: any match)
//   -c         child-process mode: every model is solved in a forked child, killed when it
//              runs past the time limit plus a grace period, so a crash or a hang in one model
//              is reported for it and the run goes on
//   -x         also run the models through glpsol / clp / cbc when they are on the PATH and
//              print our time (reading and solving) over theirs (the program's wall time,
//              counted only when its log shows a definite answer: "fail" otherwise)
//   -s SEC     shift of the shifted geometric mean of the times (default 1)
//   -v N       verbosity of the solver (default 1: critical messages only)
//   --free     read *.mps files as free MPS
//
// A model counts as solved correctly when its status is the expected one (OPTIMAL where the
// reference gives an objective, INFEASIBLE where it gives that status) and, for an optimum,
// |objective - reference| <= tol * (1 + |reference|) with tol 1e-6 for LPs and 1e-4 for MIPs
// (a reference with an "integer columns" field marks the folder as MIP). Models without a
// reference are solved and timed but not judged.
//
// The exit code is 0 when every judged model was solved correctly, 1 otherwise.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "quoril.h"

#ifndef QUORIL_DATA_DIR
#define QUORIL_DATA_DIR "../shared/data"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// What reference.tsv says about one model.
struct Reference {
  bool known = false;
  bool expect_infeasible = false;
  bool mip = false;
  double objective = NAN;
};

struct Model {
  std::string name;  // file name without the .mps / .lp (and .gz) suffix
  std::string path;
  std::string folder;  // last component of the folder, for the per-folder summary
  Reference ref;
};

// Result of one solve. Plain data: a child process hands it back through a pipe.
struct Outcome {
  int status = SOLVE_NOT_RUN;
  double objective = NAN;
  long long iterations = 0;
  long long nodes = 0;
  double seconds = 0;       // solve only
  double read_seconds = 0;  // reading the file
  int read_failed = 0;
  int crash_signal = 0;  // child mode: the signal that ended the child
  int hung = 0;          // child mode: killed after the time limit and grace
};

struct Options {
  double time_limit = 60;
  std::vector<std::regex> filters;
  bool child = false;
  bool compare = false;
  double shift = 1;
  int verbose = 1;
  bool free_mps = false;
};

bool ends_with(const std::string &s, const std::string &suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Model name of a file, or "" when the file is not a model.
std::string model_name(const std::string &file) {
  static const char *suffixes[] = {".mps.gz", ".lp.gz", ".mps", ".lp"};
  for (const char *s : suffixes)
    if (ends_with(file, s)) return file.substr(0, file.size() - strlen(s));
  return "";
}

bool is_lp_format(const std::string &path) {
  return ends_with(path, ".lp") || ends_with(path, ".lp.gz");
}

std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, '\t')) out.push_back(field);
  return out;
}

// Reads folder/reference.tsv: a header line "# name<TAB>..." naming the fields, then one line
// per model. The field named "optimal objective..." gives the objective, "expected status" the
// status; an "integer columns" field marks the models as MIPs.
std::map<std::string, Reference> load_reference(const std::string &folder) {
  std::map<std::string, Reference> refs;
  std::ifstream in(folder + "/reference.tsv");
  if (!in) return refs;
  std::string line;
  int obj_field = -1, status_field = -1;
  bool mip = false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f = split_tabs(line);
    if (line[0] == '#') {
      if (!f.empty()) f[0] = f[0].substr(f[0].find_first_not_of("# "));
      for (size_t i = 0; i < f.size(); i++) {
        if (f[i].rfind("optimal objective", 0) == 0) obj_field = (int)i;
        if (f[i] == "expected status") status_field = (int)i;
        if (f[i] == "integer columns") mip = true;
      }
      continue;
    }
    Reference r;
    r.mip = mip;
    if (status_field >= 0 && status_field < (int)f.size() && f[status_field] == "INFEASIBLE") {
      r.known = true;
      r.expect_infeasible = true;
    } else if (obj_field >= 0 && obj_field < (int)f.size()) {
      char *end = nullptr;
      r.objective = strtod(f[obj_field].c_str(), &end);
      r.known = end != f[obj_field].c_str();
    }
    refs[f[0]] = r;
  }
  return refs;
}

std::string base_name(const std::string &path) {
  size_t p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string dir_name(const std::string &path) {
  size_t p = path.find_last_of('/');
  return p == std::string::npos ? "." : path.substr(0, p);
}

bool passes_filter(const Options &opt, const std::string &name) {
  if (opt.filters.empty()) return true;
  for (const std::regex &re : opt.filters)
    if (std::regex_search(name, re)) return true;
  return false;
}

// Collects the models of a folder (sorted) or a single file, with their references.
void collect(const std::string &path, const Options &opt, std::vector<Model> &models) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    fprintf(stderr, "quoril_bench: cannot open %s\n", path.c_str());
    return;
  }
  std::vector<std::string> files;
  std::string folder = path;
  if (S_ISDIR(st.st_mode)) {
    DIR *d = opendir(path.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
      std::string f = e->d_name;
      if (!model_name(f).empty()) files.push_back(path + "/" + f);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
    folder = dir_name(path);
  }
  std::map<std::string, Reference> refs = load_reference(folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (const std::string &f : files) {
    Model m;
    m.path = f;
    m.name = model_name(base_name(f));
    if (m.name.empty()) m.name = base_name(f);
    if (!passes_filter(opt, m.name)) continue;
    m.folder = base_name(folder);
    auto it = refs.find(m.name);
    if (it != refs.end()) m.ref = it->second;
    models.push_back(m);
  }
}

// Copies a gzip (or plain) file to a fresh temporary file with the given suffix; "" on failure.
// The LP reader and the external solvers read plain files only.
std::string inflate_to_temp(const std::string &path, const char *suffix) {
  char tmpl[] = "/tmp/quoril_bench_XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) return "";
  close(fd);
  std::string target = std::string(tmpl) + suffix;
  if (rename(tmpl, target.c_str()) != 0) {
    unlink(tmpl);
    return "";
  }
  gzFile in = gzopen(path.c_str(), "rb");
  FILE *out = fopen(target.c_str(), "wb");
  bool ok = in && out;
  char buf[1 << 16];
  int n;
  while (ok && (n = gzread(in, buf, sizeof buf)) > 0) ok = fwrite(buf, 1, n, out) == (size_t)n;
  if (ok && n < 0) ok = false;
  if (in) gzclose(in);
  if (out && fclose(out) != 0) ok = false;
  if (!ok) {
    unlink(target.c_str());
    return "";
  }
  return target;
}

// Reads and solves one model in this process.
Outcome solve_here(const Model &m, const Options &opt) {
  Outcome out;
  lpmodel *lp = nullptr;
  Clock::time_point read_start = Clock::now();
  if (is_lp_format(m.path)) {
    std::string plain = ends_with(m.path, ".gz") ? inflate_to_temp(m.path, ".lp") : m.path;
    if (!plain.empty()) lp = read_LP(plain.c_str(), opt.verbose, m.name.c_str());
    if (plain != m.path && !plain.empty()) unlink(plain.c_str());
  } else {
    lp = opt.free_mps ? read_freeMPS(m.path.c_str(), opt.verbose)
                      : read_MPS(m.path.c_str(), opt.verbose);
  }
  out.read_seconds = std::chrono::duration<double>(Clock::now() - read_start).count();
  if (!lp) {
    out.read_failed = 1;
    return out;
  }
  set_verbose(lp, opt.verbose);
  if (opt.time_limit > 0) set_timeout(lp, (long)std::ceil(opt.time_limit));
  Clock::time_point start = Clock::now();
  out.status = solve(lp);
  out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (out.status == SOLVE_OPTIMAL || out.status == SOLVE_SUBOPTIMAL ||
      out.status == SOLVE_PRESOLVED)
    out.objective = get_objective(lp);
  out.iterations = get_total_iter(lp);
  out.nodes = get_total_nodes(lp);
  delete_lp(lp);
  return out;
}

// Seconds the parent waits for a child beyond the time limit before killing it.
double grace_seconds(double limit) {
  return limit > 0 ? std::max(5.0, 0.25 * limit) : 0;
}

// Runs fn in a forked child that writes a T back through a pipe. Returns false when the child
// crashed (signal in *crash_signal) or was killed after `wait_limit` seconds (*hung set).
template <class T, class Fn>
bool run_in_child(Fn fn, double wait_limit, T *result, int *crash_signal, int *hung) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    T r = fn();
    ssize_t w = write(fds[1], &r, sizeof r);
    _exit(w == (ssize_t)sizeof r ? 0 : 1);
  }
  close(fds[1]);
  Clock::time_point start = Clock::now();
  size_t got = 0;
  char *dst = reinterpret_cast<char *>(result);
  bool killed = false;
  while (got < sizeof(T)) {
    int wait_ms = -1;
    if (wait_limit > 0) {
      double left = wait_limit - std::chrono::duration<double>(Clock::now() - start).count();
      if (left <= 0) {
        kill(pid, SIGKILL);
        killed = true;
        break;
      }
      wait_ms = (int)(left * 1000) + 1;
    }
    pollfd p = {fds[0], POLLIN, 0};
    int rc = poll(&p, 1, wait_ms);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) continue;
    ssize_t n = read(fds[0], dst + got, sizeof(T) - got);
    if (n <= 0) break;  // child ended without a full answer
    got += n;
  }
  close(fds[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (killed) {
    *hung = 1;
    return false;
  }
  if (WIFSIGNALED(wstatus)) {
    *crash_signal = WTERMSIG(wstatus);
    return false;
  }
  if (got < sizeof(T)) {
    *crash_signal = -1;  // exited without an answer
    return false;
  }
  return true;
}

Outcome solve_model(const Model &m, const Options &opt) {
  if (!opt.child) return solve_here(m, opt);
  Outcome out;
  int sig = 0, hung = 0;
  double wait = opt.time_limit > 0 ? opt.time_limit + grace_seconds(opt.time_limit) : 0;
  Clock::time_point start = Clock::now();
  if (!run_in_child<Outcome>([&] { return solve_here(m, opt); }, wait, &out, &sig, &hung)) {
    out = Outcome();
    out.crash_signal = sig;
    out.hung = hung;
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return out;
}

// --- external solvers ---------------------------------------------------------------------

struct External {
  const char *program;
  bool for_lp, for_mip;
  std::string path;  // "" when not on the PATH
};

std::string find_on_path(const char *program) {
  const char *env = getenv("PATH");
  if (!env) return "";
  std::stringstream ss(env);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) dir = ".";
    std::string p = dir + "/" + program;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// Command line of an external solver on a plain fixed-form MPS file.
std::vector<std::string> external_args(const External &e, const std::string &file, double limit) {
  std::string secs = std::to_string((long)std::ceil(limit > 0 ? limit : 1e7));
  std::string prog = e.program;
  if (prog == "glpsol") return {e.path, "--mps", file, "--tmlim", secs};
  if (prog == "clp") return {e.path, file, "-sec", secs, "-dualsimplex", "-quit"};
  return {e.path, file, "-sec", secs, "-solve", "-quit"};  // cbc
}

// TRUE when the external solver's log shows that it ran to a definite answer (an optimum, or a
// proof of infeasibility or unboundedness). The three programs exit with 0 also when they stop
// on their time limit or give up, so the exit code alone does not tell a finished run.
bool external_finished(const External &e, const std::string &log, bool mip) {
  auto has = [&](const char *text) { return log.find(text) != std::string::npos; };
  const std::string prog = e.program;
  if (prog == "glpsol") {
    if (has("TIME LIMIT EXCEEDED")) return false;
    if (has("PROBLEM HAS NO PRIMAL FEASIBLE SOLUTION") || has("PROBLEM HAS NO DUAL FEASIBLE") ||
        has("PROBLEM HAS UNBOUNDED SOLUTION"))
      return true;
    return mip ? has("INTEGER OPTIMAL SOLUTION FOUND") || has("PROBLEM HAS NO INTEGER FEASIBLE")
               : has("OPTIMAL LP SOLUTION FOUND");
  }
  if (prog == "clp")
    return has("\nOptimal objective") || has("\nPrimalInfeasible objective") ||
           has("\nDualInfeasible objective");
  // cbc: "Result - Optimal solution found", "Result - Problem proven infeasible", ...
  return has("Result - ") && !has("Result - Stopped");
}

// Wall time of an external solver on the model, from its start to its exit; NaN when it failed,
// crashed, ran out of time or stopped without a definite answer.
double run_external(const External &e, const std::string &plain_mps, const Options &opt, bool mip) {
  std::vector<std::string> args = external_args(e, plain_mps, opt.time_limit);
  char log_name[] = "/tmp/quoril_bench_log_XXXXXX";
  int log_fd = mkstemp(log_name);
  if (log_fd < 0) return NAN;
  Clock::time_point start = Clock::now();
  fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) {
    close(log_fd);
    unlink(log_name);
    return NAN;
  }
  if (pid == 0) {
    dup2(log_fd, 1);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(log_fd);
  double wait = opt.time_limit > 0 ? opt.time_limit + grace_seconds(opt.time_limit) : 0;
  int wstatus = 0;
  bool killed = false;
  for (;;) {
    pid_t r = waitpid(pid, &wstatus, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      killed = true;
      break;
    }
    if (wait > 0 && std::chrono::duration<double>(Clock::now() - start).count() > wait) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      killed = true;
      break;
    }
    usleep(1000);
  }
  double secs = std::chrono::duration<double>(Clock::now() - start).count();
  std::string log;
  {
    std::ifstream in(log_name);
    std::stringstream ss;
    ss << in.rdbuf();
    log = "\n" + ss.str();  // a leading newline lets line starts be matched as "\n..."
  }
  unlink(log_name);
  if (killed || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) return NAN;
  if (!external_finished(e, log, mip)) return NAN;
  return secs;
}

// --- reporting ----------------------------------------------------------------------------

const char *status_name(const Outcome &o) {
  if (o.hung) return "HANG";
  if (o.crash_signal) return "CRASH";
  if (o.read_failed) return "READFAIL";
  switch (o.status) {
    case SOLVE_OPTIMAL:
      return "OPTIMAL";
    case SOLVE_SUBOPTIMAL:
      return "SUBOPTIMAL";
    case SOLVE_INFEASIBLE:
      return "INFEASIBLE";
    case SOLVE_UNBOUNDED:
      return "UNBOUNDED";
    case SOLVE_DEGENERATE:
      return "DEGENERATE";
    case SOLVE_NUMERIC_FAILURE:
      return "NUMFAILURE";
    case SOLVE_USER_ABORT:
      return "USERABORT";
    case SOLVE_TIMEOUT:
      return "TIMEOUT";
    case SOLVE_PRESOLVED:
      return "PRESOLVED";
    case SOLVE_NO_MEMORY:
      return "NOMEMORY";
    case SOLVE_NOT_RUN:
      return "NOTRUN";
    default: {
      static char buf[24];
      snprintf(buf, sizeof buf, "ERROR(%d)", o.status);
      return buf;
    }
  }
}

double relative_error(const Outcome &o, const Reference &r) {
  if (!r.known || r.expect_infeasible || std::isnan(o.objective)) return NAN;
  return std::fabs(o.objective - r.objective) / (1 + std::fabs(r.objective));
}

// 1 solved correctly, 0 wrong, -1 not judged (no reference).
int verdict(const Outcome &o, const Reference &r) {
  if (!r.known) return -1;
  if (o.hung || o.crash_signal || o.read_failed) return 0;
  if (r.expect_infeasible) return o.status == SOLVE_INFEASIBLE ? 1 : 0;
  if (o.status != SOLVE_OPTIMAL && o.status != SOLVE_PRESOLVED) return 0;
  double tol = r.mip ? 1e-4 : 1e-6;
  return relative_error(o, r) <= tol ? 1 : 0;
}

// Totals over a set of models.
struct Summary {
  int judged = 0, correct = 0, unjudged = 0;
  double total_seconds = 0, log_sum = 0;
  int timed = 0;
  std::vector<std::string> failures;
  void add(const Model &m, const Outcome &o, double shift) {
    int v = verdict(o, m.ref);
    if (v < 0)
      unjudged++;
    else {
      judged++;
      correct += v;
      if (!v) failures.push_back(m.name);
    }
    total_seconds += o.seconds;
    log_sum += std::log(o.seconds + shift);
    timed++;
  }
  double geomean(double shift) const { return timed ? std::exp(log_sum / timed) - shift : 0; }
};

// Ratios of our time over an external solver's, over the models both finished.
struct Ratio {
  double ours = 0, theirs = 0, log_sum = 0;
  int count = 0, failed = 0;
  std::vector<std::pair<double, std::string>> per_model;  // (ours / theirs, model)
};

void usage() {
  fprintf(stderr,
          "usage: quoril_bench [-t SEC] [-f REGEX]... [-c] [-x] [-s SHIFT] [-v N] [--free] "
          "[folder-or-file ...]\n");
}

}  // namespace

int main(int argc, char **argv) {
  Options opt;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&](const char *what) -> const char * {
      if (i + 1 >= argc) {
        fprintf(stderr, "quoril_bench: %s needs a value\n", what);
        usage();
        exit(2);
      }
      return argv[++i];
    };
    if (a == "-t")
      opt.time_limit = atof(value("-t"));
    else if (a == "-f") {
      try {
        opt.filters.emplace_back(value("-f"));
      } catch (const std::regex_error &) {
        fprintf(stderr, "quoril_bench: bad filter expression\n");
        return 2;
      }
    } else if (a == "-c")
      opt.child = true;
    else if (a == "-x")
      opt.compare = true;
    else if (a == "-s")
      opt.shift = atof(value("-s"));
    else if (a == "-v")
      opt.verbose = atoi(value("-v"));
    else if (a == "--free")
      opt.free_mps = true;
    else if (a == "-h" || a == "--help") {
      usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      fprintf(stderr, "quoril_bench: unknown option %s\n", a.c_str());
      usage();
      return 2;
    } else
      paths.push_back(a);
  }
  if (opt.shift <= 0) opt.shift = 1;
  if (paths.empty())
    for (const char *f : {"netlib", "infeasible", "miplib3"})
      paths.push_back(std::string(QUORIL_DATA_DIR) + "/" + f);

  std::vector<Model> models;
  for (const std::string &p : paths) collect(p, opt, models);
  if (models.empty()) {
    fprintf(stderr, "quoril_bench: no models\n");
    return 2;
  }

  std::vector<External> externals;
  if (opt.compare) {
    for (External e : {External{"glpsol", true, true, ""}, External{"clp", true, false, ""},
                       External{"cbc", false, true, ""}}) {
      e.path = find_on_path(e.program);
      if (!e.path.empty())
        externals.push_back(e);
      else
        printf("# %s not found on the PATH: not compared\n", e.program);
    }
  }

  printf("%-12s %-11s %19s %19s %9s %9s %8s %9s", "model", "status", "objective", "reference",
         "relerr", "iters", "nodes", "seconds");
  for (const External &e : externals) printf(" %9s", (std::string("/") + e.program).c_str());
  printf("  result\n");

  std::map<std::string, Summary> by_folder;
  std::vector<std::string> folder_order;
  Summary all;
  std::vector<Ratio> ratios(externals.size());
  for (const Model &m : models) {
    Outcome o = solve_model(m, opt);
    int v = verdict(o, m.ref);
    char ref[32] = "-", obj[32] = "-", err[32] = "-";
    if (m.ref.known) snprintf(ref, sizeof ref, "%s", m.ref.expect_infeasible ? "INFEASIBLE" : "");
    if (m.ref.known && !m.ref.expect_infeasible)
      snprintf(ref, sizeof ref, "%.10g", m.ref.objective);
    if (!std::isnan(o.objective)) snprintf(obj, sizeof obj, "%.10g", o.objective);
    double re = relative_error(o, m.ref);
    if (!std::isnan(re)) snprintf(err, sizeof err, "%.1e", re);
    printf("%-12s %-11s %19s %19s %9s %9lld %8lld %9.3f", m.name.c_str(), status_name(o), obj, ref,
           err, o.iterations, o.nodes, o.seconds);
    if (!externals.empty()) {
      std::string plain = inflate_to_temp(m.path, ".mps");
      for (size_t k = 0; k < externals.size(); k++) {
        const External &e = externals[k];
        if (!(m.ref.mip ? e.for_mip : e.for_lp) || plain.empty() || is_lp_format(m.path)) {
          printf(" %9s", "-");
          continue;
        }
        double t = run_external(e, plain, opt, m.ref.mip);
        if (std::isnan(t) || t <= 0) {
          ratios[k].failed++;
          printf(" %9s", "fail");
          continue;
        }
        // Their time runs from the program's start to its exit, reading included: ours
        // counts reading and solving alike.
        const double ours = o.read_seconds + o.seconds;
        double r = ours / t;
        ratios[k].ours += ours;
        ratios[k].theirs += t;
        ratios[k].log_sum += std::log((ours + opt.shift) / (t + opt.shift));
        ratios[k].count++;
        ratios[k].per_model.emplace_back(r, m.name);
        printf(" %9.2f", r);
      }
      if (!plain.empty()) unlink(plain.c_str());
    }
    printf("  %s", v < 0 ? "-" : v ? "ok" : "WRONG");
    if (o.crash_signal > 0) printf(" (signal %d)", o.crash_signal);
    printf("\n");
    fflush(stdout);
    if (!by_folder.count(m.folder)) folder_order.push_back(m.folder);
    by_folder[m.folder].add(m, o, opt.shift);
    all.add(m, o, opt.shift);
  }

  printf("\n");
  auto print_summary = [&](const char *label, const Summary &s) {
    printf("%-12s solved correctly %d / %d", label, s.correct, s.judged);
    if (s.unjudged) printf(" (+%d without reference)", s.unjudged);
    printf("; total %.2f s; shifted geometric mean %.4f s (shift %g s)\n", s.total_seconds,
           s.geomean(opt.shift), opt.shift);
    if (!s.failures.empty()) {
      printf("%-12s failed:", "");
      for (const std::string &f : s.failures) printf(" %s", f.c_str());
      printf("\n");
    }
  };
  if (folder_order.size() > 1)
    for (const std::string &f : folder_order) print_summary(f.c_str(), by_folder[f]);
  print_summary("all", all);
  for (size_t k = 0; k < externals.size(); k++) {
    const Ratio &r = ratios[k];
    if (!r.count) {
      printf("vs %-9s no model finished by both\n", externals[k].program);
      continue;
    }
    printf(
        "vs %-9s %d models: our total %.2f s / theirs %.2f s = %.3f; shifted geometric mean "
        "of the ratios %.3f",
        externals[k].program, r.count, r.ours, r.theirs, r.ours / r.theirs,
        std::exp(r.log_sum / r.count));
    if (r.failed) printf(" (%d failed or timed out)", r.failed);
    printf("\n");
    std::vector<std::pair<double, std::string>> worst = r.per_model;
    std::sort(worst.begin(), worst.end(), [](const auto &a, const auto &b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (worst.size() > 5) worst.resize(5);
    printf("%-12s slowest relative to %s:", "", externals[k].program);
    for (const auto &w : worst) printf(" %s %.2f", w.second.c_str(), w.first);
    printf("\n");
  }
  return all.correct == all.judged ? 0 : 1;
}
