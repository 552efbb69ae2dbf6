// threads_test.cpp - models read and solved at the same time in different threads give exactly
// the results they give one after the other: no reader, solver or report state is shared.
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "instance_reference.h"
#include "support/lp_utils.h"

namespace {

// A model and the options it is solved with. The options reach the paths that draw random
// numbers (randomized pricing and node selection) and the ones that keep a presolve record.
struct Job {
  const char *folder;
  const char *name;
  int pivoting;  // 0: default
  int bb_rule;   // -1: default
  int presolve;  // 0: none
};

const Job JOBS[] = {
    {"netlib", "afiro", 0, -1, 0},
    {"netlib", "adlittle", 0, -1, 0},
    {"netlib", "blend", PRICER_DEVEX | PRICE_RANDOMIZE, -1, 0},
    {"netlib", "sc105", 0, -1, PRESOLVE_ROWS | PRESOLVE_COLS | PRESOLVE_LINDEP},
    {"netlib", "share2b", PRICER_DEVEX | PRICE_RANDOMIZE, -1, 0},
    {"netlib", "scagr7", 0, -1, 0},
    {"netlib", "stocfor1", 0, -1, PRESOLVE_ROWS | PRESOLVE_COLS},
    {"miplib3", "p0033", 0, NODE_PSEUDOCOSTSELECT | NODE_RANDOMIZEMODE, 0},
    {"miplib3", "flugpl", 0, NODE_FIRSTSELECT | NODE_RANDOMIZEMODE, 0},
    {"miplib3", "misc03", 0, -1, 0},
};

std::vector<std::uint64_t> bits_of(const REAL *v, int n) {
  std::vector<std::uint64_t> out(v != nullptr ? n : 0);
  if (v != nullptr) std::memcpy(out.data(), v, sizeof(REAL) * n);
  return out;
}

std::uint64_t bits_of(REAL x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Everything a solve hands back, values as bit patterns so that equality is exact.
struct Result {
  bool read = false;
  int status = SOLVE_NOT_RUN;
  std::uint64_t objective = 0;
  long long iterations = 0, nodes = 0;
  int max_level = 0;
  std::vector<std::uint64_t> primal, duals;
  std::string log;  // every message the solve sent, in order
};

// Keeps every message but the timing lines: those read a whole-second clock and differ from
// run to run whatever the threads do.
void collect_log(lpmodel *, void *handle, char *text) {
  std::string &log = *static_cast<std::string *>(handle);
  std::string line;
  for (const char *c = text; *c != '\0'; c++) {
    line += *c;
    if (*c != '\n' && c[1] != '\0') continue;
    if (line.find(" seconds") == std::string::npos) log += line;
    line.clear();
  }
}

Result run(const Job &job) {
  Result r;
  const std::string path =
      std::string(QUORIL_DATA_DIR) + "/" + job.folder + "/" + job.name + ".mps.gz";
  lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
  if (lp == nullptr) return r;
  r.read = true;
  set_outputfile(lp, "");
  put_logfunc(lp, collect_log, &r.log);
  set_verbose(lp, NORMAL);
  if (job.pivoting != 0) set_pivoting(lp, job.pivoting);
  if (job.bb_rule >= 0) set_bb_rule(lp, job.bb_rule);
  if (job.presolve != 0) set_presolve(lp, job.presolve, get_presolveloops(lp));
  r.status = solve(lp);
  r.objective = bits_of(get_objective(lp));
  r.iterations = get_total_iter(lp);
  r.nodes = get_total_nodes(lp);
  r.max_level = get_max_level(lp);
  REAL *pv = nullptr;
  if (get_ptr_primal_solution(lp, &pv))
    r.primal = bits_of(pv, 1 + get_Nrows(lp) + get_Ncolumns(lp));
  REAL *duals = nullptr;
  // Dual values of a search are not kept; for the LPs they are computed here, in the thread.
  if (r.nodes <= 1 && get_ptr_dual_solution(lp, &duals))
    r.duals = bits_of(duals, 1 + get_Nrows(lp) + get_Ncolumns(lp));
  delete_lp(lp);
  return r;
}

void expect_same(const Result &serial, const Result &parallel, const char *name) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(parallel.read);
  EXPECT_EQ(parallel.status, serial.status);
  EXPECT_EQ(parallel.objective, serial.objective);
  EXPECT_EQ(parallel.iterations, serial.iterations);
  EXPECT_EQ(parallel.nodes, serial.nodes);
  EXPECT_EQ(parallel.max_level, serial.max_level);
  EXPECT_TRUE(parallel.primal == serial.primal) << "primal solution differs";
  EXPECT_TRUE(parallel.duals == serial.duals) << "dual values differ";
  EXPECT_EQ(parallel.log, serial.log);
}

TEST(Threads, ModelsSolvedTogetherGiveTheirSerialResults) {
  constexpr int kJobs = sizeof(JOBS) / sizeof(JOBS[0]);
  std::vector<Result> serial;
  for (const Job &job : JOBS) {
    serial.push_back(run(job));
    const Result &r = serial.back();
    ASSERT_TRUE(r.read) << job.name << " not found under " << QUORIL_DATA_DIR;
    EXPECT_EQ(r.status, SOLVE_OPTIMAL) << job.name;
    EXPECT_FALSE(r.primal.empty()) << job.name;
    if (std::string(job.folder) == "netlib") {
      EXPECT_FALSE(r.duals.empty()) << job.name;
    }
  }

  // Each model twice, all threads started before any joins.
  constexpr int kCopies = 2;
  std::vector<Result> parallel(kJobs * kCopies);
  std::vector<std::thread> threads;
  for (int k = 0; k < kJobs * kCopies; k++)
    threads.emplace_back([&parallel, k] { parallel[k] = run(JOBS[k % kJobs]); });
  for (std::thread &t : threads) t.join();

  for (int k = 0; k < kJobs * kCopies; k++)
    expect_same(serial[k % kJobs], parallel[k], JOBS[k % kJobs].name);
}

// Draws without a model come from the calling thread's own generator: a thread's sequence does
// not depend on what other threads draw at the same time.
TEST(Threads, DrawsWithoutAModelAreThePerThreadSequence) {
  auto draws = [](int n) {
    std::vector<REAL> v;
    for (int k = 0; k < n; k++) v.push_back(rand_uniform(nullptr, 1.0));
    return v;
  };
  std::vector<REAL> alone;
  std::thread([&] { alone = draws(64); }).join();

  std::vector<std::vector<REAL>> together(4);
  std::vector<std::thread> threads;
  for (auto &t : together) threads.emplace_back([&t, &draws] { t = draws(64); });
  for (std::thread &t : threads) t.join();
  for (const auto &t : together) EXPECT_EQ(t, alone);
  EXPECT_NE(alone[0], alone[1]);
}

}  // namespace
