// lp_params.cpp - write_params and read_params: the key table, value names and the section logic.
#include "io/params/lp_params.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "io/params/lp_ini.h"
#include "model/lp_model.h"

namespace quoril::params {

namespace {

// Which accessor pair of a Descriptor is filled in. The code below tests for kReal alone; kInt,
// kLong and kBool all travel as long long through geti and seti.
enum Kind : int { kInt = 1, kLong = 2, kBool = 3, kReal = 4 };

// One symbolic name and the number it adds to an option value; compose_names turns a value into
// names and read_params_file adds the names up again.
struct ValueName {
  const char *name;
  int value;
};

// One key of the file. Integer kinds go through geti / seti, REAL through
// getr / setr. `names` (count entries) decompose and compose the value; a
// name whose value is below `basemask` (unsigned) is compared with the value
// masked by basemask, any other with the whole value. Keys that are not
// write-active are written commented out (";key=...") and so not read back.
struct Descriptor {
  const char *key;
  Kind kind;
  long long (*geti)(lpmodel *);
  void (*seti)(lpmodel *, long long);
  REAL (*getr)(lpmodel *);
  void (*setr)(lpmodel *, REAL);
  // Null for keys written as plain numbers. A key with a list is read back by name, so its values
  // must be spelled as in the list.
  const ValueName *names;
  int count;
  // Marks off a low field that holds one choice out of several, with flags above it. PIVOTING uses
  // 3: for the value 4 the low field is 4 & 3 = 0, so PRICER_FIRSTINDEX is written beside
  // PRICE_PRIMALFALLBACK, although the whole value is not 0.
  unsigned basemask;
  bool active;
};

// For lists without a choice field: each listed value lies below this mask and v & ~0u is v, so a
// name of value 0 appears for a value of 0 alone.
constexpr unsigned kAllBits = ~0u;

const ValueName kAntiDegen[] = {
    {"ANTIDEGEN_NONE", 0},         {"ANTIDEGEN_FIXEDVARS", 1},  {"ANTIDEGEN_COLUMNCHECK", 2},
    {"ANTIDEGEN_STALLING", 4},     {"ANTIDEGEN_NUMFAILURE", 8}, {"ANTIDEGEN_LOSTFEAS", 16},
    {"ANTIDEGEN_INFEASIBLE", 32},  {"ANTIDEGEN_DYNAMIC", 64},   {"ANTIDEGEN_DURINGBB", 128},
    {"ANTIDEGEN_RHSPERTURB", 256}, {"ANTIDEGEN_BOUNDFLIP", 512}};
const ValueName kCrash[] = {
    {"CRASH_NONE", 0}, {"CRASH_MOSTFEASIBLE", 2}, {"CRASH_LEASTDEGENERATE", 3}};
const ValueName kImprove[] = {{"IMPROVE_NONE", 0},
                              {"IMPROVE_SOLUTION", 1},
                              {"IMPROVE_DUALFEAS", 2},
                              {"IMPROVE_THETAGAP", 4},
                              {"IMPROVE_BBSIMPLEX", 8}};
// Values 0 to 3 are alternatives and the rest are single flags, hence the mask 3 in kKeys. The
// value 5 becomes PRICER_DANTZIG + PRICE_PRIMALFALLBACK (1 + 4).
const ValueName kPivoting[] = {
    {"PRICER_FIRSTINDEX", 0},      {"PRICER_DANTZIG", 1},        {"PRICER_DEVEX", 2},
    {"PRICER_STEEPESTEDGE", 3},    {"PRICE_PRIMALFALLBACK", 4},  {"PRICE_MULTIPLE", 8},
    {"PRICE_PARTIAL", 16},         {"PRICE_ADAPTIVE", 32},       {"PRICE_RANDOMIZE", 128},
    {"PRICE_AUTOPARTIAL", 256},    {"PRICE_LOOPLEFT", 1024},     {"PRICE_LOOPALTERNATE", 2048},
    {"PRICE_HARRISTWOPASS", 4096}, {"PRICE_TRUENORMINIT", 16384}};
const ValueName kPresolve[] = {{"PRESOLVE_NONE", 0},
                               {"PRESOLVE_ROWS", 1},
                               {"PRESOLVE_COLS", 2},
                               {"PRESOLVE_LINDEP", 4},
                               {"PRESOLVE_AGGREGATE", 8},
                               {"PRESOLVE_SPARSER", 16},
                               {"PRESOLVE_SOS", 32},
                               {"PRESOLVE_REDUCEMIP", 64},
                               {"PRESOLVE_KNAPSACK", 128},
                               {"PRESOLVE_ELIMEQ2", 256},
                               {"PRESOLVE_IMPLIEDFREE", 512},
                               {"PRESOLVE_REDUCEGCD", 1024},
                               {"PRESOLVE_PROBEFIX", 2048},
                               {"PRESOLVE_PROBEREDUCE", 4096},
                               {"PRESOLVE_ROWDOMINATE", 8192},
                               {"PRESOLVE_COLDOMINATE", 16384},
                               {"PRESOLVE_MERGEROWS", 32768},
                               {"PRESOLVE_IMPLIEDSLK", 65536},
                               {"PRESOLVE_COLFIXDUAL", 131072},
                               {"PRESOLVE_BOUNDS", 262144},
                               {"PRESOLVE_DUALS", 524288},
                               {"PRESOLVE_SENSDUALS", 1048576}};
// Some entries contain others: 7 covers 1, 2, 3 and 4, and 31 covers 7, 8 and 16. The rule in
// compose_names that a larger name hides its parts makes 7 come out as SCALE_CURTISREID alone.
const ValueName kScaling[] = {
    {"SCALE_NONE", 0},        {"SCALE_EXTREME", 1},      {"SCALE_RANGE", 2},
    {"SCALE_MEAN", 3},        {"SCALE_GEOMETRIC", 4},    {"SCALE_CURTISREID", 7},
    {"SCALE_QUADRATIC", 8},   {"SCALE_LOGARITHMIC", 16}, {"SCALE_USERWEIGHT", 31},
    {"SCALE_POWER2", 32},     {"SCALE_EQUILIBRATE", 64}, {"SCALE_INTEGERS", 128},
    {"SCALE_DYNUPDATE", 256}, {"SCALE_ROWSONLY", 512},   {"SCALE_COLSONLY", 1024}};
const ValueName kSimplex[] = {{"SIMPLEX_PRIMAL_PRIMAL", 5},
                              {"SIMPLEX_DUAL_PRIMAL", 6},
                              {"SIMPLEX_PRIMAL_DUAL", 9},
                              {"SIMPLEX_DUAL_DUAL", 10}};
const ValueName kFloor[] = {{"BRANCH_CEILING", 0}, {"BRANCH_FLOOR", 1}, {"BRANCH_AUTOMATIC", 2}};
const ValueName kBBRule[] = {
    {"NODE_FIRSTSELECT", 0},        {"NODE_GAPSELECT", 1},        {"NODE_RANGESELECT", 2},
    {"NODE_FRACTIONSELECT", 3},     {"NODE_PSEUDOCOSTSELECT", 4}, {"NODE_PSEUDONONINTSELECT", 5},
    {"NODE_PSEUDORATIOSELECT", 6},  {"NODE_USERSELECT", 7},       {"NODE_WEIGHTREVERSEMODE", 8},
    {"NODE_BRANCHREVERSEMODE", 16}, {"NODE_GREEDYMODE", 32},      {"NODE_PSEUDOCOSTMODE", 64},
    {"NODE_DEPTHFIRSTMODE", 128},   {"NODE_RANDOMIZEMODE", 256},  {"NODE_GUBMODE", 512},
    {"NODE_DYNAMICMODE", 1024},     {"NODE_RESTARTMODE", 2048},   {"NODE_BREADTHFIRSTMODE", 4096},
    {"NODE_AUTOORDER", 8192},       {"NODE_RCOSTFIXING", 16384},  {"NODE_STRONGINIT", 32768}};
// The texts "0" and "1" are names here, not numbers; they are matched as strings like any other
// name, so "2" is not accepted in place of AUTOMATIC.
const ValueName kPrintSol[] = {{"0", 0}, {"1", 1}, {"AUTOMATIC", 2}};
const ValueName kVerbose[] = {{"NEUTRAL", 0}, {"CRITICAL", 1}, {"SEVERE", 2}, {"IMPORTANT", 3},
                              {"NORMAL", 4},  {"DETAILED", 5}, {"FULL", 6}};

// Takes the length from the array type at compile time, so a list can grow without a separate
// count to maintain.
template <size_t N>
constexpr int count_of(const ValueName (&)[N]) {
  return static_cast<int>(N);
}

// Plain numbers from a file have passed parse_integer, which keeps them within the int range, so
// the narrowing loses nothing for them.
int to_int(long long v) {
  return static_cast<int>(v);
}
// Passes on the low eight bits only: 1 stays 1, and 257 also arrives as 1.
MYBOOL to_bool(long long v) {
  return static_cast<MYBOOL>(v & 0xFF);
}

// Wraps getter and setter in captureless lambdas, which convert to plain function pointers. This
// gives API functions with different integer types the one signature that Descriptor needs.
#define QUORIL_INT_KEY(key, getter, setter, names, mask, active)                          \
  {                                                                                       \
    key, kInt, [](lpmodel *lp) -> long long { return getter(lp); },                       \
        [](lpmodel *lp, long long v) { setter(lp, to_int(v)); }, nullptr, nullptr, names, \
        count_of(names), mask, active                                                     \
  }
#define QUORIL_PLAIN_INT_KEY(key, getter, setter)                                                 \
  {                                                                                               \
    key, kInt, [](lpmodel *lp) -> long long { return getter(lp); },                               \
        [](lpmodel *lp, long long v) { setter(lp, to_int(v)); }, nullptr, nullptr, nullptr, 0, 0, \
        true                                                                                      \
  }
// Boolean keys are written inactive, as ";debug=..." for example. They are still in the key table,
// so a line from which the semicolon has been removed is read and applied.
#define QUORIL_BOOL_KEY(key, getter, setter)                                                       \
  {                                                                                                \
    key, kBool, [](lpmodel *lp) -> long long { return getter(lp); },                               \
        [](lpmodel *lp, long long v) { setter(lp, to_bool(v)); }, nullptr, nullptr, nullptr, 0, 0, \
        false                                                                                      \
  }
#define QUORIL_REAL_KEY(key, getter, setter, active)                              \
  {                                                                               \
    key, kReal, nullptr, nullptr, [](lpmodel *lp) -> REAL { return getter(lp); }, \
        [](lpmodel *lp, REAL v) { setter(lp, v); }, nullptr, 0, 0, active         \
  }

// Both halves of the presolve option go through the stored values, so that
// a loop count of -1 stays -1 (get_presolveloops would report it as 0).
void set_presolve_mode(lpmodel *lp, int mode) {
  // set_presolve takes mode and loop count together. Passing the stored count leaves it untouched,
  // and since set_presolve_loops does the same for the mode, the two keys may stand in either
  // order in a file.
  set_presolve(lp, mode, lp->presolveloops);
}
void set_presolve_loops(lpmodel *lp, int loops) {
  set_presolve(lp, lp->do_presolve, loops);
}
int get_presolve_loops(lpmodel *lp) {
  return lp->presolveloops;
}
REAL get_gap_abs(lpmodel *lp) {
  return get_mip_gap(lp, TRUE);
}
REAL get_gap_rel(lpmodel *lp) {
  return get_mip_gap(lp, FALSE);
}
void set_gap_abs(lpmodel *lp, REAL v) {
  set_mip_gap(lp, TRUE, v);
}
void set_gap_rel(lpmodel *lp, REAL v) {
  set_mip_gap(lp, FALSE, v);
}

// The keys in the order they are written.
const Descriptor kKeys[] = {
    QUORIL_INT_KEY("ANTI_DEGEN", get_anti_degen, set_anti_degen, kAntiDegen, kAllBits, true),
    QUORIL_INT_KEY("BASISCRASH", get_basiscrash, set_basiscrash, kCrash, kAllBits, true),
    QUORIL_INT_KEY("IMPROVE", get_improve, set_improve, kImprove, kAllBits, true),
    QUORIL_PLAIN_INT_KEY("MAXPIVOT", get_maxpivot, set_maxpivot),
    QUORIL_REAL_KEY("NEGRANGE", get_negrange, set_negrange, true),
    QUORIL_INT_KEY("PIVOTING", get_pivoting, set_pivoting, kPivoting, 3u, true),
    QUORIL_INT_KEY("PRESOLVE", get_presolve, set_presolve_mode, kPresolve, kAllBits, true),
    QUORIL_PLAIN_INT_KEY("PRESOLVELOOPS", get_presolve_loops, set_presolve_loops),
    QUORIL_REAL_KEY("SCALELIMIT", get_scalelimit, set_scalelimit, true),
    QUORIL_INT_KEY("SCALING", get_scaling, set_scaling, kScaling, 7u, true),
    QUORIL_INT_KEY("SIMPLEXTYPE", get_simplextype, set_simplextype, kSimplex, kAllBits, true),
    QUORIL_BOOL_KEY("OBJ_IN_BASIS", is_obj_in_basis, set_obj_in_basis),
    QUORIL_PLAIN_INT_KEY("BB_DEPTHLIMIT", get_bb_depthlimit, set_bb_depthlimit),
    QUORIL_INT_KEY("BB_FLOORFIRST", get_bb_floorfirst, set_bb_floorfirst, kFloor, kAllBits, true),
    QUORIL_INT_KEY("BB_RULE", get_bb_rule, set_bb_rule, kBBRule, 7u, true),
    QUORIL_BOOL_KEY("BREAK_AT_FIRST", is_break_at_first, set_break_at_first),
    QUORIL_REAL_KEY("BREAK_AT_VALUE", get_break_at_value, set_break_at_value, false),
    QUORIL_REAL_KEY("MIP_GAP_ABS", get_gap_abs, set_gap_abs, true),
    QUORIL_REAL_KEY("MIP_GAP_REL", get_gap_rel, set_gap_rel, true),
    QUORIL_REAL_KEY("EPSINT", get_epsint, set_epsint, true),
    QUORIL_REAL_KEY("EPSB", get_epsb, set_epsb, true),
    QUORIL_REAL_KEY("EPSD", get_epsd, set_epsd, true),
    QUORIL_REAL_KEY("EPSEL", get_epsel, set_epsel, true),
    QUORIL_REAL_KEY("EPSPERTURB", get_epsperturb, set_epsperturb, true),
    QUORIL_REAL_KEY("EPSPIVOT", get_epspivot, set_epspivot, true),
    QUORIL_REAL_KEY("INFINITE", get_infinite, set_infinite, true),
    QUORIL_BOOL_KEY("DEBUG", is_debug, set_debug),
    QUORIL_REAL_KEY("OBJ_BOUND", get_obj_bound, set_obj_bound, false),
    QUORIL_INT_KEY("PRINT_SOL", get_print_sol, set_print_sol, kPrintSol, kAllBits, false),
    {"TIMEOUT", kLong, [](lpmodel *lp) -> long long { return get_timeout(lp); },
     [](lpmodel *lp, long long v) { set_timeout(lp, static_cast<long>(v)); }, nullptr, nullptr,
     nullptr, 0, 0, false},
    QUORIL_BOOL_KEY("TRACE", is_trace, set_trace),
    QUORIL_INT_KEY("VERBOSE", get_verbose, set_verbose, kVerbose, kAllBits, false),
};

#undef QUORIL_INT_KEY
#undef QUORIL_PLAIN_INT_KEY
#undef QUORIL_BOOL_KEY
#undef QUORIL_REAL_KEY

// Table positions are the indexes taken by value_text and key_name, so inserting a key shifts
// those of all later keys. The assertion below has to be changed along with the table.
constexpr int kKeyCount = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));
static_assert(kKeyCount == 32, "the key table holds 32 keys");

// Converts ASCII letters only and leaves other bytes alone, so comparing section names does not
// depend on the locale.
std::string upper_case(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
std::string lower_case(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
// A text of blanks alone moves a up to b and gives an empty string; the second loop then has
// nothing to do.
std::string trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && is_blank(static_cast<unsigned char>(s[a]))) a++;
  while (b > a && is_blank(static_cast<unsigned char>(s[b - 1]))) b--;
  return s.substr(a, b - a);
}

// "%g" when that reads back to exactly x, else the fewest digits that do.
std::string real_text(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", x);
  // NaN never equals itself and an infinity gains nothing from more digits, so non-finite values
  // are returned as %g prints them.
  if (!std::isfinite(x) || std::strtod(buf, nullptr) == x) return buf;
  // %g stands for six digits, so the search starts at seven. 0.123456789 fails with 6, 7 and 8
  // digits and stops at 9. Seventeen digits are enough for any IEEE double, so the last round
  // matches at the latest.
  for (int precision = 7; precision <= 17; precision++) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  return buf;
}

// The names that make up `value`: a name is written when all its bits are
// set in the compared value and no larger name of the list holds all its
// bits and is itself set there; a name of value 0 only for a compared value
// of 0. *sum receives the total of the names written (what a read gives).
std::string compose_names(const Descriptor &d, long long value, long long *sum) {
  std::string text;
  *sum = 0;
  // The bits are examined unsigned, so a negative setting is split by its bit pattern instead of
  // failing the comparisons.
  const unsigned v = static_cast<unsigned>(value);
  for (int i = 0; i < d.count; i++) {
    const unsigned own = static_cast<unsigned>(d.names[i].value);
    // Names below the mask see the low field alone, so a larger name that needs higher bits cannot
    // hide them. With SCALING 196 (128 + 64 + 4) the low field is 196 & 7 = 4, which selects
    // SCALE_GEOMETRIC; the other two names come from the whole value.
    const unsigned compared = own < d.basemask ? (v & d.basemask) : v;
    bool write = false;
    if (own == 0) {
      write = compared == 0;
    } else if ((compared & own) == own) {
      write = true;
      for (int k = 0; k < d.count && write; k++) {
        const unsigned other = static_cast<unsigned>(d.names[k].value);
        // Needs a strictly larger value that includes all bits of this one. For CRASH 3, the name
        // of value 2 is dropped because 3 contains it and is set; otherwise the sum would be 5.
        if (k != i && other > own && (other & own) == own && (compared & other) == other)
          write = false;
      }
    }
    if (!write) continue;
    if (!text.empty()) text += " + ";
    text += d.names[i].name;
    *sum += d.names[i].value;
  }
  // Empty when nothing matched, such as BASISCRASH 1, where neither 0, 2 nor 3 fits.
  // read_params_file takes an empty value as 0, which agrees with the sum of 0.
  return text;
}

// *sum is set for keys with a name list only, so callers initialise it. *exact turns false when
// the written names do not add up to the stored value.
std::string value_of(lpmodel *lp, const Descriptor &d, long long *sum, bool *exact) {
  *exact = true;
  if (d.kind == kReal) return real_text(d.getr(lp));
  const long long value = d.geti(lp);
  if (d.names == nullptr) return std::to_string(value);
  std::string text = compose_names(d, value, sum);
  *exact = *sum == value;
  return text;
}

// One section: header, version comment (with an empty line after it), and
// every key in table order.
void write_section(lpmodel *lp, FILE *fp, const std::string &header, bool addnewline) {
  ini_writeheader(fp, header.c_str(), addnewline);
  int major = 0, minor = 0, release = 0, build = 0;
  quoril_version(&major, &minor, &release, &build);
  char comment[64];
  // The newline inside the text comes on top of the one ini_writecomment adds; that is where the
  // empty line after the comment comes from.
  std::snprintf(comment, sizeof comment, "quoril version %d.%d settings\n", major, minor);
  ini_writecomment(fp, comment);
  for (const Descriptor &d : kKeys) {
    long long sum = 0;
    bool exact = true;
    const std::string value = value_of(lp, d, &sum, &exact);
    // The section is still completed with the names that were found; the message tells what a
    // later read will yield. The test on the kind keeps geti from being called on real keys, where
    // it is null.
    if (!exact)
      report(lp, IMPORTANT,
             "write_params: The value %lld of %s has bits without a name; %lld is written\n",
             d.kind == kReal ? 0LL : d.geti(lp), d.key, sum);
    // Keys are stored in upper case and written in lower case; read_params_file converts each line
    // back before looking it up.
    const std::string key = lower_case(std::string(d.active ? "" : ";") + d.key);
    ini_writedata(fp, key.c_str(), value.c_str());
  }
}

// Puts the backup back under the file's name (the new file, if any, is
// replaced); without a backup the new file is removed.
void restore(const std::string &filename, const std::string &backup, bool have_backup) {
  if (have_backup)
    std::rename(backup.c_str(), filename.c_str());
  else
    std::remove(filename.c_str());
}

// Moves the old file aside and builds a new one from it, replacing the chosen section and copying
// the others. The backup stays until the new file has been closed successfully, so the failure
// paths below can put the old content back.
bool write_params_file(lpmodel *lp, const char *filename, const char *options) {
  const std::string section = section_name(options);
  const std::string file = filename;
  const std::string backup = backup_name(file);

  bool have_backup = true;
  if (std::rename(file.c_str(), backup.c_str()) != 0) {
    // ENOENT means there is no old file, which is a normal first write. After any other error
    // nothing has been changed yet, so there is nothing to restore.
    if (errno != ENOENT) {
      report(lp, IMPORTANT, "write_params: Cannot rename %s to %s (%s)\n", file.c_str(),
             backup.c_str(), std::strerror(errno));
      return false;
    }
    have_backup = false;
  }

  FILE *out = ini_create(file.c_str());
  if (out == nullptr) {
    report(lp, IMPORTANT, "write_params: Cannot create %s\n", file.c_str());
    if (have_backup) std::rename(backup.c_str(), file.c_str());
    return false;
  }

  if (!have_backup) {
    write_section(lp, out, section, false);
  } else {
    FILE *in = ini_open(backup.c_str());
    if (in == nullptr) {
      ini_close(out);
      report(lp, IMPORTANT, "write_params: Cannot read %s\n", backup.c_str());
      restore(file, backup, true);
      return false;
    }
    const std::string wanted = upper_case(section);
    std::string line;
    // last_nonempty tells whether the last line written has text, and so whether the next header
    // needs an empty line before it. Without it, each rewrite would add another empty line between
    // sections.
    bool matched = false, in_section = false, last_nonempty = false;
    // Comments are kept in the lines read, so they survive in the copied sections. Copied lines
    // come back trimmed, so indentation is not preserved.
    for (int kind; (kind = ini_readdata(in, line, true)) != kIniEnd;) {
      if (kind == kIniHeader) {
        // Only the first section of that name is replaced; a later one with the same name is
        // copied as it stands. This matches read_params_file, which stops at the header after the
        // first match.
        in_section = upper_case(line) == wanted && !matched;
        if (in_section) {
          // Uses the header as found in the file, so its upper and lower case is kept even if the
          // options spell it differently.
          write_section(lp, out, line, last_nonempty);
          matched = true;
        } else {
          ini_writeheader(out, line.c_str(), last_nonempty);
        }
        last_nonempty = true;
        continue;
      }
      // Drops the old body of the replaced section, its comments and empty lines included;
      // write_section has already written the new one.
      if (in_section) continue;
      ini_writedata(out, nullptr, line.c_str());
      last_nonempty = !line.empty();
    }
    // The loop ends the same way at end of file and on a read error, so the stream is asked which
    // it was, and that must happen before it is closed.
    const bool read_failed = std::ferror(in) != 0;
    ini_close(in);
    // The file had no such section, so it is appended after everything copied.
    if (!matched) write_section(lp, out, section, last_nonempty);
    // After a read error the copy may lack the rest of the old file, so the backup is put back
    // instead of keeping it.
    if (read_failed) {
      ini_close(out);
      report(lp, IMPORTANT, "write_params: Cannot read %s\n", backup.c_str());
      restore(file, backup, true);
      return false;
    }
  }

  // Stdio buffers its output, so a full disk may show up only at closing; success cannot be judged
  // before this call.
  if (!ini_close(out)) {
    report(lp, IMPORTANT, "write_params: Cannot write %s\n", file.c_str());
    restore(file, backup, have_backup);
    return false;
  }
  if (have_backup) std::remove(backup.c_str());
  return true;
}

// Parses a whole base-10 integer (blanks around it allowed).
bool parse_integer(const std::string &text, long long *value) {
  const std::string t = trim(text);
  if (t.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a failure.
  errno = 0;
  char *end = nullptr;
  // With base 10, "0X10" stops at the X and "12.5" at the point; both fail the test that the whole
  // text was used.
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // The whole text must be the number: a NUL byte inside the value ends the
  // C string early but not the value.
  if (errno != 0 || end == t.c_str() || end != t.c_str() + t.size() || v < INT_MIN || v > INT_MAX)
    return false;
  *value = v;
  return true;
}

bool parse_real(const std::string &text, double *value) {
  const std::string t = trim(text);
  if (t.empty()) return false;
  char *end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // An overflowing number such as 1E999 becomes infinite and is refused by the same test that
  // refuses INF and NAN.
  if (end == t.c_str() || end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Applies each line as soon as it is parsed. When a later line fails, the settings of the earlier
// lines stay in force although the result is false.
bool read_params_file(lpmodel *lp, FILE *fp, const char *options) {
  // Keys and value names by text. A value name maps to its position in its
  // own key's list.
  std::unordered_map<std::string, int> keys, names;
  for (int k = 0; k < kKeyCount; k++) {
    keys.emplace(kKeys[k].key, k);
    // This map is asked only whether a name exists under some key, to choose between the two error
    // messages below.
    for (int i = 0; i < kKeys[k].count; i++) names.emplace(kKeys[k].names[i].name, i);
  }
  const std::string wanted = upper_case(section_name(options));

  std::string line;
  bool in_section = false;
  for (int lineno = 1;; lineno++) {
    const int kind = ini_readdata(fp, line, false);
    // Also reached when the section was never found: that counts as success and leaves the model
    // unchanged.
    if (kind == kIniEnd) return true;
    if (kind == kIniHeader) {
      // The next header ends the section, so nothing after it is examined, not even for errors.
      if (in_section) return true;
      in_section = upper_case(line) == wanted;
      continue;
    }
    // Lines of other sections are skipped unparsed and may hold anything.
    if (!in_section || trim(line).empty()) continue;

    // Makes keys and value names independent of case. Numbers are not harmed, as strtod accepts
    // 1E-09 as well as 1e-09.
    line = upper_case(line);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      report(lp, IMPORTANT, "read_params: No equal sign on line %d\n", lineno);
      return false;
    }
    const std::string key = trim(line.substr(0, eq));
    if (key.empty()) {
      report(lp, IMPORTANT, "read_params: No parameter name before equal sign on line %d\n",
             lineno);
      return false;
    }
    const auto found = keys.find(key);
    if (found == keys.end()) {
      report(lp, IMPORTANT,
             "read_params: Unknown parameter name (%s) before equal sign on line %d\n", key.c_str(),
             lineno);
      return false;
    }
    const Descriptor &d = kKeys[found->second];
    const std::string value = line.substr(eq + 1);

    if (d.names != nullptr) {
      // Names joined by "+"; an empty item ends the list. A name of the
      // key's own list counts (also "0" and "1" of PRINT_SOL); a name of
      // another key's list is inappropriate here.
      long long sum = 0;
      size_t from = 0;
      // The <= lets an empty value enter once and leave through the empty item with a sum of 0.
      // After the last item, from is size + 1 and ends the loop.
      while (from <= value.size()) {
        size_t plus = value.find('+', from);
        if (plus == std::string::npos) plus = value.size();
        const std::string item = trim(value.substr(from, plus - from));
        from = plus + 1;
        if (item.empty()) break;
        int own = -1;
        for (int i = 0; i < d.count && own < 0; i++)
          if (item == d.names[i].name) own = i;
        // A plain number is refused here as well unless the list has it as a name: "PIVOTING=34"
        // fails, while "PRICER_DEVEX + PRICE_ADAPTIVE" is accepted.
        if (own < 0) {
          report(lp, IMPORTANT,
                 names.count(item) != 0
                     ? "read_params: Inappropriate parameter name (%s) on line %d\n"
                     : "read_params: Invalid parameter name (%s) on line %d\n",
                 item.c_str(), lineno);
          return false;
        }
        // Adds the values, the counterpart of *sum in compose_names: PRICER_DEVEX + PRICE_ADAPTIVE
        // gives 2 + 32 = 34.
        sum += d.names[own].value;
      }
      d.seti(lp, sum);
    } else if (d.kind == kReal) {
      double v = 0;
      if (!parse_real(value, &v)) {
        report(lp, IMPORTANT, "read_params: Invalid real value on line %d\n", lineno);
        return false;
      }
      d.setr(lp, v);
    } else {
      long long v = 0;
      if (!parse_integer(value, &v)) {
        report(lp, IMPORTANT, "read_params: Invalid integer value on line %d\n", lineno);
        return false;
      }
      d.seti(lp, v);
    }
  }
}

}  // namespace

std::string section_name(const char *options) {
  if (options == nullptr) return "Default";
  // Tries each hyphen in turn, so other options may come first: "-e 7 -H Fast -x" passes over "-e"
  // and returns "Fast".
  for (const char *p = std::strchr(options, '-'); p != nullptr; p = std::strchr(p + 1, '-')) {
    if (p[1] != 'h' && p[1] != 'H') continue;
    const char *s = p + 2;
    while (*s == ' ' || *s == '\t') s++;
    const char *e = s;
    while (*e != '\0' && *e != ' ' && *e != '\t') e++;
    // Blanks were skipped already, so an empty name means the string ended after the letter; the
    // default applies.
    if (e == s) break;
    return std::string(s, e);
  }
  return "Default";
}

std::string backup_name(const std::string &filename) {
  const size_t dot = filename.rfind('.');
  const size_t sep = filename.find_last_of("/\\");
  // A dot before the last separator belongs to a directory and is ignored. "out/run.ini" has its
  // dot at 7 and the separator at 3, which gives "out/run_.ini".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
    return filename.substr(0, dot) + "_" + filename.substr(dot);
  return filename + "_";
}

std::string value_text(lpmodel *lp, int index) {
  if (lp == nullptr || index < 0 || index >= kKeyCount) return std::string();
  long long sum = 0;
  bool exact = true;
  return value_of(lp, kKeys[index], &sum, &exact);
}

int key_count() {
  return kKeyCount;
}

// The pointer refers to a constant in the key table and must not be freed; it is null for an index
// out of range.
const char *key_name(int index) {
  return index >= 0 && index < kKeyCount ? kKeys[index].key : nullptr;
}

}  // namespace quoril::params

extern "C" {

// Without a model there is nothing to report to, so a null lp fails silently. options may be null,
// which selects the default section.
MYBOOL write_params(lpmodel *lp, const char *filename, const char *options) {
  if (lp == nullptr) return FALSE;
  if (filename == nullptr || filename[0] == '\0') {
    report(lp, IMPORTANT, "write_params: No file name given\n");
    return FALSE;
  }
  // Strings allocate, and an exception must not pass through this C interface to a caller that may
  // not be C++; it becomes a message and FALSE.
  try {
    return quoril::params::write_params_file(lp, filename, options) ? TRUE : FALSE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "write_params: Out of memory\n");
    return FALSE;
  }
}

MYBOOL read_params(lpmodel *lp, const char *filename, const char *options) {
  if (lp == nullptr || filename == nullptr) return FALSE;
  FILE *fp = ini_open(filename);
  // A file that cannot be opened gives FALSE without a message, unlike errors in its content.
  if (fp == nullptr) return FALSE;
  bool ok = false;
  try {
    ok = quoril::params::read_params_file(lp, fp, options);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "read_params: Out of memory\n");
  }
  // Placed after the handler so that the file is closed on success, on a parse error and when
  // memory runs out.
  ini_close(fp);
  return ok ? TRUE : FALSE;
}

}  // extern "C"
