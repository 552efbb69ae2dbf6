// cli_options.cpp - the option table of the quoril tool, checked value parsing and --help.
#include "cli_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "quoril.h"

namespace quoril_cli {

namespace {

// ---------------------------------------------------------------------------
// Symbolic values: an option value is a number, or names joined by "+" or ","
// of which at most one comes from the exclusive choices (the low bits that
// select a rule or a type) and the rest are mode flags that are added.

struct NamedValue {
  const char *name;
  int value;
};

// parse_names ORs the parts of a value together and format_names takes them apart again with
// choice_mask, so a value survives the round trip only while the flag bits lie outside that mask.
// Either list may be empty: kPresolve has flags alone and mask 0, kSimplexTypes has choices alone.
// An empty flags list also makes parse_names stricter about plain numbers.
struct NameSet {
  std::vector<NamedValue> choices;  // exclusive; their values lie within choice_mask
  int choice_mask;                  // 0 when the set has no exclusive part
  std::vector<NamedValue> flags;    // additive bits
};

// The mask 3 covers the two low bits, which are exactly the ones kPriceModeMask leaves out. The
// --pricing and --price-mode options can therefore show their own halves of one pivoting value
// without overlap.
const NameSet kPricingRules = {{{"firstindex", PRICER_FIRSTINDEX},
                                {"dantzig", PRICER_DANTZIG},
                                {"devex", PRICER_DEVEX},
                                {"steepestedge", PRICER_STEEPESTEDGE}},
                               3,
                               {}};

// The "none" entry has the value 0, so it adds nothing when joined with other names. It is there
// so that a user can ask for no modes at all, and so that format_names has a word to print for 0.
const NameSet kPriceModes = {{},
                             0,
                             {{"none", 0},
                              {"primalfallback", PRICE_PRIMALFALLBACK},
                              {"multiple", PRICE_MULTIPLE},
                              {"partial", PRICE_PARTIAL},
                              {"adaptive", PRICE_ADAPTIVE},
                              {"randomize", PRICE_RANDOMIZE},
                              {"autopartial", PRICE_AUTOPARTIAL},
                              {"loopleft", PRICE_LOOPLEFT},
                              {"loopalternate", PRICE_LOOPALTERNATE},
                              {"harristwopass", PRICE_HARRISTWOPASS},
                              {"truenorminit", PRICE_TRUENORMINIT}}};

// The pricing-mode bits of the pivoting value; the rest is the rule.
constexpr int kPriceModeMask = 0x7FFC;

const NameSet kSimplexTypes = {{{"primal-primal", SIMPLEX_PRIMAL_PRIMAL},
                                {"dual-primal", SIMPLEX_DUAL_PRIMAL},
                                {"primal-dual", SIMPLEX_PRIMAL_DUAL},
                                {"dual-dual", SIMPLEX_DUAL_DUAL}},
                               15,
                               {}};

// A value here may mix both parts, as in "geometric+equilibrate". Flags may also be given without
// a choice, in which case the bits under the mask stay zero.
const NameSet kScaling = {{{"none", SCALE_NONE},
                           {"extreme", SCALE_EXTREME},
                           {"range", SCALE_RANGE},
                           {"mean", SCALE_MEAN},
                           {"geometric", SCALE_GEOMETRIC},
                           {"curtisreid", SCALE_CURTISREID}},
                          7,
                          {{"quadratic", SCALE_QUADRATIC},
                           {"logarithmic", SCALE_LOGARITHMIC},
                           {"power2", SCALE_POWER2},
                           {"equilibrate", SCALE_EQUILIBRATE},
                           {"integers", SCALE_INTEGERS},
                           {"dynupdate", SCALE_DYNUPDATE},
                           {"rowsonly", SCALE_ROWSONLY},
                           {"colsonly", SCALE_COLSONLY}}};

const NameSet kPresolve = {{},
                           0,
                           {{"none", PRESOLVE_NONE},
                            {"rows", PRESOLVE_ROWS},
                            {"cols", PRESOLVE_COLS},
                            {"lindep", PRESOLVE_LINDEP},
                            {"aggregate", PRESOLVE_AGGREGATE},
                            {"sparser", PRESOLVE_SPARSER},
                            {"sos", PRESOLVE_SOS},
                            {"reducemip", PRESOLVE_REDUCEMIP},
                            {"knapsack", PRESOLVE_KNAPSACK},
                            {"elimeq2", PRESOLVE_ELIMEQ2},
                            {"impliedfree", PRESOLVE_IMPLIEDFREE},
                            {"reducegcd", PRESOLVE_REDUCEGCD},
                            {"probefix", PRESOLVE_PROBEFIX},
                            {"probereduce", PRESOLVE_PROBEREDUCE},
                            {"rowdominate", PRESOLVE_ROWDOMINATE},
                            {"coldominate", PRESOLVE_COLDOMINATE},
                            {"mergerows", PRESOLVE_MERGEROWS},
                            {"impliedslk", PRESOLVE_IMPLIEDSLK},
                            {"colfixdual", PRESOLVE_COLFIXDUAL},
                            {"bounds", PRESOLVE_BOUNDS}}};

// The presolve bits that ask for dual values and sensitivity after the solve.
constexpr int kPresolveDualBits = PRESOLVE_DUALS | PRESOLVE_SENSDUALS;

// NODE_USERSELECT needs a node callback, which the tool does not install.
const NameSet kBranchRules = {{{"first", NODE_FIRSTSELECT},
                               {"gap", NODE_GAPSELECT},
                               {"range", NODE_RANGESELECT},
                               {"fraction", NODE_FRACTIONSELECT},
                               {"pseudocost", NODE_PSEUDOCOSTSELECT},
                               {"pseudononint", NODE_PSEUDONONINTSELECT},
                               {"pseudoratio", NODE_PSEUDORATIOSELECT}},
                              7,
                              {{"weightreverse", NODE_WEIGHTREVERSEMODE},
                               {"branchreverse", NODE_BRANCHREVERSEMODE},
                               {"greedy", NODE_GREEDYMODE},
                               {"pseudocostmode", NODE_PSEUDOCOSTMODE},
                               {"depthfirst", NODE_DEPTHFIRSTMODE},
                               {"randomize", NODE_RANDOMIZEMODE},
                               {"gub", NODE_GUBMODE},
                               {"dynamic", NODE_DYNAMICMODE},
                               {"restart", NODE_RESTARTMODE},
                               {"breadthfirst", NODE_BREADTHFIRSTMODE},
                               {"autoorder", NODE_AUTOORDER},
                               {"rcostfixing", NODE_RCOSTFIXING},
                               {"stronginit", NODE_STRONGINIT}}};

// With no flags in the set, joining two directions such as "ceiling+floor" is refused by
// parse_names as a second choice, and a plain number must equal one of the three values.
const NameSet kBranchDirections = {
    {{"ceiling", BRANCH_CEILING}, {"floor", BRANCH_FLOOR}, {"automatic", BRANCH_AUTOMATIC}}, 3, {}};

const NameSet kImprove = {{},
                          0,
                          {{"none", IMPROVE_NONE},
                           {"solution", IMPROVE_SOLUTION},
                           {"dualfeas", IMPROVE_DUALFEAS},
                           {"thetagap", IMPROVE_THETAGAP},
                           {"bbsimplex", IMPROVE_BBSIMPLEX}}};

const NameSet kVerbosity = {{{"neutral", NEUTRAL},
                             {"critical", CRITICAL},
                             {"severe", SEVERE},
                             {"important", IMPORTANT},
                             {"normal", NORMAL},
                             {"detailed", DETAILED},
                             {"full", FULL}},
                            7,
                            {}};

// Compares without regard to case. The name a is a terminated string, whereas b is a slice of the
// user's text that ends after blen characters, usually at a separator. The length test comes first
// so that a prefix is no match: "dual" does not select "dualfeas".
bool same_name(const char *a, const char *b, size_t blen) {
  if (std::strlen(a) != blen) return false;
  for (size_t i = 0; i < blen; i++) {
    // std::tolower is undefined for negative arguments other than EOF, and a plain char holding a
    // non-ASCII byte may be negative, hence the conversion to unsigned char.
    const unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

// Builds the list for error messages, choices before flags. The separator is added only once text
// is non-empty, so neither an empty choices list nor an empty flags list leaves a stray comma.
std::string list_names(const NameSet &set) {
  std::string text;
  for (const auto &nv : set.choices) text += (text.empty() ? "" : ", ") + std::string(nv.name);
  for (const auto &nv : set.flags) text += (text.empty() ? "" : ", ") + std::string(nv.name);
  return text;
}

// A number within [0, INT_MAX], or the names of the set joined by "+" or ",".
bool parse_names(const char *text, const NameSet &set, int *value, std::string *error) {
  // A plain number is tried first, and it must fill the whole text. Anything else is treated as
  // names: "1+2" fails here because of the '+', and "-1" because it is below 0, so both end as
  // unknown names further down.
  long number = 0;
  if (parse_integer(text, 0, INT_MAX, &number)) {
    // A set of choices alone (a rule, a type) takes only their own values.
    bool valid = !set.flags.empty();
    // A set with flags takes any number in range, because its bits can be combined freely. Without
    // flags the number has to equal a listed value: --pricing 7 is refused, since the rules lie
    // within the mask 3.
    for (const auto &nv : set.choices) valid = valid || nv.value == number;
    if (!valid) {
      *error = "'" + std::string(text) + "' is not one of the values of: " + list_names(set);
      return false;
    }
    *value = (int)number;
    return true;
  }
  int result = 0;
  bool have_choice = false;
  const char *p = text;
  // Each pass takes one name up to the next separator. For "range+power2" the first pass sees a
  // length of 5, stores the value of "range" and moves on by 6 characters to "power2", where the
  // terminator ends the loop. The caller's value is written only after the last name was accepted.
  for (;;) {
    const size_t len = std::strcspn(p, "+,");
    // An empty name arises from an empty text, a leading separator, two in a row or one at the
    // end. In "rows+" the step past the '+' lands on the terminator, and the next pass stops here.
    if (len == 0) {
      *error = "empty name in '" + std::string(text) + "'";
      return false;
    }
    const NamedValue *hit = nullptr;
    bool is_choice = false;
    for (const auto &nv : set.choices)
      if (same_name(nv.name, p, len)) hit = &nv, is_choice = true;
    // Flags are consulted only when no choice matched, so a name present in both lists would count
    // as the choice.
    for (const auto &nv : set.flags)
      if (hit == nullptr && same_name(nv.name, p, len)) hit = &nv;
    if (hit == nullptr) {
      *error = "unknown value '" + std::string(p, len) + "'; expected a number or " +
               (set.flags.empty() ? "one of: " : "names joined by '+' from: ") + list_names(set);
      return false;
    }
    if (is_choice) {
      // Two choices cannot be combined with OR, because the result may be the value of a different
      // one: within a two-bit field 1 | 2 gives 3. The test counts names and not values, so
      // repeating the same choice, as in "mean+mean", is refused as well.
      if (have_choice) {
        *error = "'" + std::string(text) + "' names more than one of: " + [&] {
          std::string c;
          for (const auto &nv : set.choices) c += (c.empty() ? "" : ", ") + std::string(nv.name);
          return c;
        }();
        return false;
      }
      have_choice = true;
    }
    // OR instead of addition lets a flag be named twice without changing the result.
    result |= hit->value;
    if (p[len] == '\0') break;
    p += len + 1;
  }
  *value = result;
  return true;
}

// The names that make up a value, as parse_names reads them back.
std::string format_names(int value, const NameSet &set) {
  // The text is built from the choice first and the flags after it, while rest keeps the bits not
  // yet named. A value is shown by names only if they account for every bit. Otherwise the whole
  // number is printed, so the help text never hides an unknown bit.
  std::string text;
  int rest = value;
  if (set.choice_mask != 0) {
    const int choice = value & set.choice_mask;
    for (const auto &nv : set.choices)
      if (nv.value == choice) {
        text = nv.name;
        // The choice bits are cleared only when a choice was recognised. An unlisted choice leaves
        // its non-zero bits in rest and so leads to the numeric form at the end.
        rest &= ~set.choice_mask;
        break;
      }
  }
  // Entries of value 0 are skipped because the mask test below holds for them with any value,
  // which would add "none" to every text. A flag made of several bits is named only when all of
  // them are set, and its bits are then removed so that no later entry names them again.
  for (const auto &nv : set.flags)
    if (nv.value != 0 && (rest & nv.value) == nv.value) {
      text += (text.empty() ? "" : "+") + std::string(nv.name);
      rest &= ~nv.value;
    }
  if (rest != 0 || text.empty()) {
    // Nothing was named and no bit is left, so the value is plain 0. A set with an entry for zero,
    // such as "none" in kPresolve, shows that name; other sets fall back to the digit.
    if (rest == 0 && value == 0) {
      for (const auto &nv : set.flags)
        if (nv.value == 0) return nv.name;
    }
    return std::to_string(value);
  }
  return text;
}

// The %g format keeps six significant digits and drops trailing zeros, so tolerances appear in a
// short form such as 1e-09. The result is for display in help and error texts, not for storing a
// value exactly.
std::string format_real(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

// ---------------------------------------------------------------------------
// The option table. Each entry parses its own value into Settings; the
// default text is read from a freshly made model so that --help shows what
// the library really starts with.

using Apply = std::function<bool(Settings &, const char *, std::string *)>;
using DefaultText = std::function<std::string(lpmodel *)>;

// One row of the table that serves both the parser and the help. Headings leave apply empty, and
// so do "help" and "version", for which parse_command_line returns before it would call it. A new
// row without apply needs the same treatment, as calling an empty std::function throws
// std::bad_function_call.
struct OptionDef {
  const char *name;  // long name without "--"; nullptr marks a heading
  char short_name;   // 0 when there is none
  const char *arg;   // placeholder of the value; nullptr for a flag
  const char *help;  // for a heading: its text
  DefaultText default_text;
  Apply apply;
};

// Makes the parser of one numeric field, chosen by a member pointer. The bound 0 with
// low_inclusive false rejects "0" for the tolerances, while the two gaps pass true and accept it.
// The lambda copies its captures because it outlives this call inside the table.
Apply real_option(std::optional<double> Settings::*field, double low, bool low_inclusive) {
  return [=](Settings &s, const char *v, std::string *err) {
    double x = 0;
    // parse_real has already refused NaN, for which both comparisons would be false and the value
    // would slip through.
    if (!parse_real(v, &x) || x < low || (!low_inclusive && x == low)) {
      *err = std::string("expected a number ") + (low_inclusive ? ">= " : "> ") + format_real(low) +
             ", got '" + v + "'";
      return false;
    }
    s.*field = x;
    return true;
  };
}

// The set is captured by reference, so it must live as long as the option table. The sets at
// namespace scope do; a temporary passed here would leave the stored lambda with a dangling
// reference.
Apply names_option(std::optional<int> Settings::*field, const NameSet &set) {
  return [field, &set](Settings &s, const char *v, std::string *err) {
    int x = 0;
    // Parsing goes into a local first, so a bad value leaves the Settings field as it was, and
    // parse_names supplies the message.
    if (!parse_names(v, set, &x, err)) return false;
    s.*field = x;
    return true;
  };
}

Apply flag_option(bool Settings::*field) {
  return [field](Settings &s, const char *, std::string *) {
    s.*field = true;
    return true;
  };
}

// An empty name can arrive through "--write-lp=" or an empty quoted argument and is refused here.
// The name "-" passes unchanged; giving it the meaning of a standard stream is not the task of
// this function.
Apply file_option(std::string Settings::*field) {
  return [field](Settings &s, const char *v, std::string *err) {
    if (*v == '\0') {
      *err = "expected a file name";
      return false;
    }
    s.*field = v;
    return true;
  };
}

// Supplies a default that is not read from the model. The lambda keeps just the pointer, so the
// text has to be a string literal or something equally long-lived.
DefaultText fixed(const char *text) {
  return [text](lpmodel *) { return std::string(text); };
}

// The table is built on the first call and shared from then on. The order of the rows is the order
// in the help, and a heading applies to the rows up to the next heading. Long names and short
// letters must be unique, because the lookup runs through the whole table and keeps the last
// match.
const std::vector<OptionDef> &option_table() {
  static const std::vector<OptionDef> table = {
      {nullptr, 0, nullptr, "General", nullptr, nullptr},
      {"help", 'h', nullptr, "show this help and exit", nullptr, nullptr},
      {"version", 0, nullptr, "show the library version and exit", nullptr, nullptr},
      {"verbose", 'v', "LEVEL",
       "messages of the library on standard error: 0-6 or neutral, critical, severe, "
       "important, normal, detailed, full",
       fixed("critical"),
       [](Settings &s, const char *v, std::string *err) {
         int x = 0;
         if (!parse_names(v, kVerbosity, &x, err)) return false;
         if (x > FULL) {
           *err = "expected a level from 0 to 6, got '" + std::string(v) + "'";
           return false;
         }
         s.verbosity = x;
         // The level alone cannot show whether the option was used, as "-v critical" names the
         // same level as the documented default. This mark keeps the two cases apart.
         s.verbosity_given = true;
         return true;
       }},

      {nullptr, 0, nullptr,
       "Model input (format from the extension: .lp, .mps, either with .gz; "
       "standard input: LP)",
       nullptr, nullptr},
      {"lp", 0, nullptr, "read LP format", nullptr,
       [](Settings &s, const char *, std::string *) {
         // The three format options write the same field, so the last one on the command line
         // decides.
         s.format = ModelFormat::kLP;
         return true;
       }},
      {"mps", 0, nullptr, "read fixed MPS", nullptr,
       [](Settings &s, const char *, std::string *) {
         s.format = ModelFormat::kFixedMPS;
         return true;
       }},
      {"free-mps", 0, nullptr, "read free MPS", nullptr,
       [](Settings &s, const char *, std::string *) {
         s.format = ModelFormat::kFreeMPS;
         return true;
       }},
      {"parse-only", 'p', nullptr, "read the model (and write what is asked) without solving",
       nullptr, flag_option(&Settings::parse_only)},
      {"read-params", 0, "FILE",
       "load solver settings from a parameter file (before the options "
       "below, which override it)",
       nullptr, file_option(&Settings::read_params_file)},
      {"write-params", 0, "FILE", "save the solver settings in force to a parameter file", nullptr,
       file_option(&Settings::write_params_file)},
      {"params-section", 0, "NAME", "section of the parameter files", fixed("Default"),
       [](Settings &s, const char *v, std::string *err) {
         // The empty text needs its own test: strpbrk finds none of the listed characters in it
         // and would let it pass.
         if (*v == '\0' || std::strpbrk(v, " \t\r\n[]") != nullptr) {
           *err = "a section name must be non-empty, without blanks or brackets";
           return false;
         }
         s.params_section = v;
         return true;
       }},

      {nullptr, 0, nullptr, "Model output (FILE '-' is standard output; written before solving)",
       nullptr, nullptr},
      {"write-lp", 0, "FILE", "write the model in LP format", nullptr,
       file_option(&Settings::write_lp_file)},
      {"write-mps", 0, "FILE", "write the model in fixed MPS", nullptr,
       file_option(&Settings::write_mps_file)},
      {"write-free-mps", 0, "FILE", "write the model in free MPS", nullptr,
       file_option(&Settings::write_free_mps_file)},

      {nullptr, 0, nullptr, "Solver settings", nullptr, nullptr},
      {"max", 0, nullptr, "maximise the objective", fixed("as in the model file"),
       [](Settings &s, const char *, std::string *) {
         s.maximize = true;
         return true;
       }},
      {"min", 0, nullptr, "minimise the objective", fixed("as in the model file"),
       [](Settings &s, const char *, std::string *) {
         // Shares its field with --max, so the later of the two wins. When neither is given the
         // field is not touched.
         s.maximize = false;
         return true;
       }},
      {"time-limit", 't', "SECONDS", "stop the solve after this many whole seconds (0: none)",
       [](lpmodel *lp) { return std::to_string(get_timeout(lp)); },
       [](Settings &s, const char *v, std::string *err) {
         long x = 0;
         if (!parse_integer(v, 0, INT_MAX, &x)) {
           *err = "expected whole seconds >= 0, got '" + std::string(v) + "'";
           return false;
         }
         s.time_limit = x;
         return true;
       }},
      {"eps-level", 'e', "N",
       "set all tolerances at once: 0 tight (the defaults) .. 3 loose; single tolerances below "
       "override it",
       fixed("0"),
       [](Settings &s, const char *v, std::string *err) {
         long x = 0;
         if (!parse_integer(v, 0, 3, &x)) {
           *err = "expected a level from 0 to 3, got '" + std::string(v) + "'";
           return false;
         }
         s.eps_level = (int)x;
         return true;
       }},
      {"epsel", 0, "X", "zero tolerance", [](lpmodel *lp) { return format_real(get_epsel(lp)); },
       real_option(&Settings::epsel, 0, false)},
      {"epsb", 0, "X", "primal feasibility tolerance",
       [](lpmodel *lp) { return format_real(get_epsb(lp)); },
       real_option(&Settings::epsb, 0, false)},
      {"epsd", 0, "X", "dual feasibility tolerance",
       [](lpmodel *lp) { return format_real(get_epsd(lp)); },
       real_option(&Settings::epsd, 0, false)},
      {"epspivot", 0, "X", "smallest accepted pivot",
       [](lpmodel *lp) { return format_real(get_epspivot(lp)); },
       real_option(&Settings::epspivot, 0, false)},
      {"epsint", 0, "X", "integrality tolerance",
       [](lpmodel *lp) { return format_real(get_epsint(lp)); },
       real_option(&Settings::epsint, 0, false)},
      {"pricing", 0, "RULE", "pricing rule: firstindex, dantzig, devex, steepestedge",
       [](lpmodel *lp) { return format_names(get_piv_rule(lp), kPricingRules); },
       names_option(&Settings::pricing_rule, kPricingRules)},
      {"price-mode", 0, "MODES",
       "pricing modes joined by '+': none, primalfallback, multiple, partial, adaptive, "
       "randomize, autopartial, loopleft, loopalternate, harristwopass, truenorminit",
       [](lpmodel *lp) { return format_names(get_pivoting(lp) & kPriceModeMask, kPriceModes); },
       names_option(&Settings::price_modes, kPriceModes)},
      {"simplex", 0, "TYPE",
       "phase 1 and phase 2: primal-primal, dual-primal, primal-dual, "
       "dual-dual",
       [](lpmodel *lp) { return format_names(get_simplextype(lp), kSimplexTypes); },
       names_option(&Settings::simplex_type, kSimplexTypes)},
      {"scaling", 0, "MODE",
       "scaling: one of none, extreme, range, mean, geometric, curtisreid, plus any of "
       "quadratic, logarithmic, power2, equilibrate, integers, dynupdate, rowsonly, colsonly",
       [](lpmodel *lp) { return format_names(get_scaling(lp), kScaling); },
       names_option(&Settings::scaling, kScaling)},
      {"presolve", 0, "STEPS",
       "presolve steps joined by '+': none, rows, cols, lindep, aggregate, sparser, sos, "
       "reducemip, knapsack, elimeq2, impliedfree, reducegcd, probefix, probereduce, "
       "rowdominate, coldominate, mergerows, impliedslk, colfixdual, bounds",
       [](lpmodel *lp) { return format_names(get_presolve(lp) & ~kPresolveDualBits, kPresolve); },
       names_option(&Settings::presolve, kPresolve)},
      {"presolve-loops", 0, "N", "at most N presolve passes (0: until nothing changes)", fixed("0"),
       [](Settings &s, const char *v, std::string *err) {
         long x = 0;
         if (!parse_integer(v, 0, INT_MAX, &x)) {
           *err = "expected a count >= 0, got '" + std::string(v) + "'";
           return false;
         }
         s.presolve_loops = (int)x;
         return true;
       }},
      {"improve", 0, "STEPS",
       "improvement steps joined by '+': none, solution, dualfeas, "
       "thetagap, bbsimplex",
       [](lpmodel *lp) { return format_names(get_improve(lp), kImprove); },
       names_option(&Settings::improve, kImprove)},

      {nullptr, 0, nullptr,
       "Branch and bound (models with integer, semicontinuous or SOS "
       "variables)",
       nullptr, nullptr},
      {"bb-rule", 0, "RULE",
       "node selection: one of first, gap, range, fraction, pseudocost, pseudononint, "
       "pseudoratio, plus any of weightreverse, branchreverse, greedy, pseudocostmode, "
       "depthfirst, randomize, gub, dynamic, restart, breadthfirst, autoorder, rcostfixing, "
       "stronginit",
       [](lpmodel *lp) { return format_names(get_bb_rule(lp), kBranchRules); },
       names_option(&Settings::bb_rule, kBranchRules)},
      {"bb-floor", 0, "DIR", "branch taken first: ceiling, floor, automatic",
       [](lpmodel *lp) { return format_names(get_bb_floorfirst(lp), kBranchDirections); },
       names_option(&Settings::bb_floor, kBranchDirections)},
      {"depth-limit", 0, "N",
       "deepest search level (0: no limit); a negative N is relative to the number of "
       "integer, semicontinuous and SOS columns",
       [](lpmodel *lp) { return std::to_string(get_bb_depthlimit(lp)); },
       [](Settings &s, const char *v, std::string *err) {
         long x = 0;
         // The lower limit is INT_MIN + 1 because INT_MIN is the one int whose negation does not
         // fit in an int. Within these limits the sign of the result can be turned without
         // overflow, and the cast below loses nothing.
         if (!parse_integer(v, INT_MIN + 1, INT_MAX, &x)) {
           *err = "expected a whole number, got '" + std::string(v) + "'";
           return false;
         }
         s.depth_limit = (int)x;
         return true;
       }},
      {"mip-gap-abs", 0, "X", "absolute gap at which a branch is pruned",
       [](lpmodel *lp) { return format_real(get_mip_gap(lp, TRUE)); },
       real_option(&Settings::mip_gap_abs, 0, true)},
      {"mip-gap-rel", 0, "X", "relative gap at which a branch is pruned",
       [](lpmodel *lp) { return format_real(get_mip_gap(lp, FALSE)); },
       real_option(&Settings::mip_gap_rel, 0, true)},
      {"break-at-first", 0, nullptr, "stop at the first integer solution found", fixed("off"),
       flag_option(&Settings::break_at_first)},
      {"break-at-value", 0, "X", "stop as soon as an integer solution this good is found",
       fixed("none"),
       [](Settings &s, const char *v, std::string *err) {
         double x = 0;
         // Only finiteness is checked, with no lower bound, because an objective value may well be
         // negative.
         if (!parse_real(v, &x)) {
           *err = "expected a finite number, got '" + std::string(v) + "'";
           return false;
         }
         s.break_at_value = x;
         return true;
       }},

      {nullptr, 0, nullptr, "Results (on standard output)", nullptr, nullptr},
      {"quiet", 'q', nullptr, "print nothing; the exit status tells the outcome", nullptr,
       flag_option(&Settings::quiet)},
      {"objective-only", 'o', nullptr, "print the status and the objective value only", nullptr,
       flag_option(&Settings::objective_only)},
      {"constraints", 'c', nullptr, "also print the values of the constraints", nullptr,
       flag_option(&Settings::print_constraints)},
      {"duals", 'd', nullptr, "also print dual values and sensitivity ranges", nullptr,
       flag_option(&Settings::print_duals)},
      {"nonzero", 0, nullptr, "leave out values that are zero", nullptr,
       flag_option(&Settings::nonzero_only)},
      {"progress", 0, nullptr, "show progress on standard error even when it is not a terminal",
       fixed("only on a terminal"),
       [](Settings &s, const char *, std::string *) {
         s.progress = ProgressMode::kOn;
         return true;
       }},
      {"no-progress", 0, nullptr, "never show progress", nullptr,
       [](Settings &s, const char *, std::string *) {
         s.progress = ProgressMode::kOff;
         return true;
       }},
      {"progress-interval", 0, "SECONDS", "time between progress lines", fixed("2"),
       [](Settings &s, const char *v, std::string *err) {
         double x = 0;
         if (!parse_real(v, &x) || x < 0) {
           *err = "expected seconds >= 0, got '" + std::string(v) + "'";
           return false;
         }
         s.progress_interval = x;
         return true;
       }},
  };
  return table;
}

}  // namespace

// Accepts a text only if all of it is one finite number. The first character is tested because
// strtod would skip leading blanks. On failure the result is false and *value keeps its old
// content, so callers can parse straight into a variable they already use.
bool parse_real(const char *text, double *value) {
  if (text == nullptr || *text == '\0' || std::isspace((unsigned char)*text)) return false;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise make a good number fail.
  errno = 0;
  char *end = nullptr;
  const double x = std::strtod(text, &end);
  // Four cases end here: no digits at all, trailing characters as in "1e-9x", a value outside the
  // range of double such as "1e999", and the words "inf" and "nan", which strtod itself accepts.
  if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(x)) return false;
  *value = x;
  return true;
}

// Both limits are inclusive. The base is fixed at 10, so "010" is ten and "0x10" fails at the 'x';
// "3.0" fails at the point.
bool parse_integer(const char *text, long low, long high, long *value) {
  if (text == nullptr || *text == '\0' || std::isspace((unsigned char)*text)) return false;
  errno = 0;
  char *end = nullptr;
  const long x = std::strtol(text, &end, 10);
  // On overflow strtol returns LONG_MAX or LONG_MIN. Where long is as wide as int, LONG_MAX equals
  // the INT_MAX many callers pass as the upper limit, so the range test alone would accept it and
  // ERANGE has to be checked too.
  if (end == text || *end != '\0' || errno == ERANGE || x < low || x > high) return false;
  *value = x;
  return true;
}

// Walks the arguments once from left to right and applies each option as it is met, so a repeated
// option overrides the earlier one. On an error the options before it have already changed
// *settings, which should then not be used as a complete set. *error is written only when kError
// is returned.
ParseOutcome parse_command_line(int argc, char **argv, Settings *settings, std::string *error) {
  const auto &table = option_table();
  bool options_ended = false;
  // A separate flag, since an empty argument also counts as a file name and the content of
  // model_file could not tell that one was given.
  bool have_file = false;
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    // A lone "-" is a file name, not an option. Past this test the argument starts with '-' and
    // has at least one more character, which is what makes reading arg[1] and arg[2] below valid.
    if (options_ended || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
      if (have_file) {
        *error =
            "more than one model file given ('" + settings->model_file + "' and '" + arg + "')";
        return ParseOutcome::kError;
      }
      settings->model_file = arg;
      have_file = true;
      continue;
    }
    // Everything after "--" is taken as a file name, even when it starts with '-'. A second "--"
    // is then itself a file name, as options_ended is tested first.
    if (std::strcmp(arg, "--") == 0) {
      options_ended = true;
      continue;
    }
    // "--name", "--name=value" or "-x" (a short option, its value in the next argument).
    const OptionDef *def = nullptr;
    const char *inline_value = nullptr;
    std::string shown;
    if (arg[1] == '-') {
      const char *name = arg + 2;
      const char *eq = std::strchr(name, '=');
      // For "--pricing=devex" the name has length 7 and the value starts after the '='. The split
      // is at the first '=', so a value may contain more of them. Comparing lengths before
      // characters means that abbreviations such as "--verb" are not recognised.
      const size_t len = eq != nullptr ? (size_t)(eq - name) : std::strlen(name);
      for (const auto &d : table)
        if (d.name != nullptr && std::strlen(d.name) == len && std::strncmp(d.name, name, len) == 0)
          def = &d;
      shown = "--" + std::string(name, len);
      // Set even when nothing follows the '='. The option then receives an empty value instead of
      // taking the next argument, and its apply function decides whether that is acceptable.
      if (eq != nullptr) inline_value = eq + 1;
    } else if (arg[2] == '\0') {
      // Only a dash with a single letter gets here. Joined forms such as "-qo" or "-t5" leave def
      // null and are reported as unknown. Rows without a short name hold 0, which arg[1] cannot be
      // at this point.
      for (const auto &d : table)
        if (d.name != nullptr && d.short_name == arg[1]) def = &d;
      shown = arg;
    }
    if (def == nullptr) {
      *error = "unknown option '" + std::string(arg) + "'";
      return ParseOutcome::kError;
    }
    // Help and version end the parse at once: later arguments are not examined, but an error in an
    // earlier one has already been returned. These tests must stay ahead of the apply call,
    // because both rows have none.
    if (std::strcmp(def->name, "help") == 0) return ParseOutcome::kHelp;
    if (std::strcmp(def->name, "version") == 0) return ParseOutcome::kVersion;
    const char *value = "";
    if (def->arg != nullptr) {
      if (inline_value != nullptr) {
        value = inline_value;
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, which is what lets "--depth-limit -5"
        // pass a negative number and "--write-lp -" name standard output. Advancing i keeps the
        // loop from reading it again as an option or file.
        value = argv[++i];
      } else {
        *error = "option '" + shown + "' needs a value (" + def->arg + ")";
        return ParseOutcome::kError;
      }
    } else if (inline_value != nullptr) {
      *error = "option '" + shown + "' takes no value";
      return ParseOutcome::kError;
    }
    // The apply functions give only the reason, without knowing the option's name. It is joined
    // here to the form the user typed: "option '--epsel': expected a number > 0, got '0'".
    std::string why;
    if (!def->apply(*settings, value, &why)) {
      *error = "option '" + shown + "': " + why;
      return ParseOutcome::kError;
    }
  }
  return ParseOutcome::kRun;
}

namespace {

// Writes text in lines of at most kHelpWidth characters, every line after the
// first indented by `indent` blanks; the first line continues after `used`.
// kNoBreak stands for a blank at which no line may break.
constexpr size_t kHelpWidth = 100;
// The search for ' ' does not find this character, so the words on both sides of it are measured
// and moved as one. print_help puts it between "default:" and the value; no help text may use it
// for anything else.
constexpr char kNoBreak = '\x01';

// The caller must already have written `used` characters of the current line. Words are placed one
// after another as long as they fit, and a word longer than a whole line is not split but runs
// past the width. The text always ends with a newline.
void write_wrapped(std::FILE *out, const std::string &text, size_t used, size_t indent) {
  size_t column = used;
  size_t pos = 0;
  bool line_start = true;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const size_t len = end - pos;
    // The 1 stands for the blank before the word. At column 95 a word of 4 characters still fits,
    // 95 + 1 + 4 = 100, while one of 5 starts a new line. The line_start test prevents an empty
    // line before an overlong word.
    if (!line_start && column + 1 + len > kHelpWidth) {
      // Printing an empty string with a field width of indent yields that many blanks.
      std::fprintf(out, "\n%*s", (int)indent, "");
      column = indent;
      line_start = true;
    }
    if (!line_start) {
      std::fputc(' ', out);
      column++;
    }
    for (size_t k = pos; k < end; k++) std::fputc(text[k] == kNoBreak ? ' ' : text[k], out);
    column += len;
    line_start = false;
    // Steps over the blank. After the last word end is text.size(), so pos passes the size and the
    // loop ends.
    pos = end + 1;
  }
  std::fputc('\n', out);
}

}  // namespace

void print_help(std::FILE *out) {
  std::fputs(
      "Usage: quoril [options] [model-file]\n"
      "Reads an LP or MIP model (LP format, fixed or free MPS; '-' or no file: standard input),\n"
      "solves it and prints the result.\n",
      out);
  // Defaults come from a fresh model; without one (out of memory) they are left out.
  std::unique_ptr<lpmodel, void (*)(lpmodel *)> fresh(make_lp(0, 0), delete_lp);
  for (const auto &d : option_table()) {
    if (d.name == nullptr) {
      std::fputc('\n', out);
      write_wrapped(out, std::string(d.help) + ":", 0, 2);
      continue;
    }
    // Both forms are six characters wide, so the long names line up whether or not an option has a
    // short letter.
    std::string left = d.short_name != 0 ? std::string("  -") + d.short_name + ", " : "      ";
    left += std::string("--") + d.name;
    if (d.arg != nullptr) left += std::string(" ") + d.arg;
    std::string text = d.help;
    // The default is shown only if the row has one and the model exists. This holds for the fixed
    // texts as well, so without a model the help has no defaults at all.
    if (d.default_text && fresh)
      text += " [default:" + std::string(1, kNoBreak) + d.default_text(fresh.get()) + "]";
    constexpr size_t kTextColumn = 30;
    // The left part may have up to 28 characters, which leaves at least two blanks before the text
    // at column 30. "  -t, --time-limit SECONDS" has 26 and fits; "      --progress-interval
    // SECONDS" has 33, so it gets a line of its own and the text starts on the next.
    if (left.size() + 1 < kTextColumn)
      std::fprintf(out, "%-*s", (int)kTextColumn, left.c_str());
    else
      std::fprintf(out, "%s\n%-*s", left.c_str(), (int)kTextColumn, "");
    // Both branches above leave the output at column 30, so the same constant serves as the start
    // of the first line and as the indent of the following ones.
    write_wrapped(out, text, kTextColumn, kTextColumn);
  }
  // This closing text is written by hand and not derived from the table or from constants, so a
  // change to an exit status has to be repeated here.
  std::fputs(
      "\nProgress (elapsed time, iterations; in a search also nodes, best solution, the bound of\n"
      "the root relaxation and their gap) goes to standard error every few seconds.\n"
      "\nExit status:\n"
      "   0  optimal solution found\n"
      "   1  a solution was found, but the search stopped before proving it optimal\n"
      "   2  the model is infeasible\n"
      "   3  the model is unbounded\n"
      "   4  the time limit was reached (a solution found by then is printed)\n"
      "   5  the solver failed (numerical trouble, degeneracy, ...), or a search cut short by\n"
      "      the depth limit found no solution\n"
      "   6  interrupted\n"
      "  64  bad command line\n"
      "  65  the model or parameter file cannot be opened or read\n"
      "  73  a model or parameter file cannot be written\n",
      out);
}

}  // namespace quoril_cli
