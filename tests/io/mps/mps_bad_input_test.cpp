// mps_bad_input_test.cpp - malformed MPS files: every read fails cleanly with a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "mps_test_util.h"

using mpstest::fx;
using mpstest::lines;
using mpstest::read_text;

namespace {

// A small valid fixed-form file with `extra` lines inserted before ENDATA
// (in the section named by the last header among them).
std::string fixed_with(std::initializer_list<std::string> extra) {
  std::string text = lines({"NAME          BAD", "ROWS", " N  OBJ", " L  C1", " G  C2", "COLUMNS",
                            fx({"", "X", "OBJ", "1.", "C1", "1."}), fx({"", "Y", "C2", "1."})});
  // Extra lines come without a newline, which is added here. With no header among them they extend
  // COLUMNS.
  for (const std::string &e : extra) text += e + "\n";
  return text + "ENDATA\n";
}

// One malformed file and the complaint it must cause. The form is 1 for fixed and 2 for free.
struct BadCase {
  const char *what;
  int form;
  std::string text;
  // Matched as a substring, so it may stop before details such as the rest of the offending line.
  const char *message;  // the text the log must hold
};

}  // namespace

TEST(MpsBadInput, EachReadFailsWithItsMessage) {
  const std::string longline(600, 'x');
  // Item counts in the messages include the first field even when it is blank: a blank, Z and C1
  // make 3, and the free-form RHS line with four words makes 5.
  const std::vector<BadCase> cases = {
      {"no ENDATA", 1, lines({"NAME", "ROWS", " N  OBJ", "COLUMNS", fx({"", "X", "OBJ", "1."})}),
       "ends without ENDATA"},
      {"empty input", 1, "", "ends without ENDATA"},
      {"truncated in the middle of a line", 1, "NAME\nROWS\n N  OBJ\nCOLU",
       "Unrecognized MPS line 4"},
      {"over-long comment line", 1, lines({"NAME", "*" + longline, "ENDATA"}),
       "line 2 is longer than 510 characters"},
      {"over-long data line", 2, lines({"NAME", "ROWS", " N " + longline, "ENDATA"}),
       "line 3 is longer than 510 characters"},
      {"unknown section", 1, fixed_with({"FOO"}), "Unrecognized MPS line 9: FOO"},
      {"OBJSENSE in the fixed form", 1, lines({"NAME", "OBJSENSE", "    MAX", "ENDATA"}),
       "Unrecognized MPS line 2"},
      {"data before any section", 1, lines({" N  OBJ", "ENDATA"}), "Cannot handle line 1"},
      {"extra line under NAME", 1, lines({"NAME", "    X", "ENDATA"}),
       "Error, extra line under NAME line"},
      {"unknown row type", 1, lines({"NAME", "ROWS", " X  R1", "ENDATA"}),
       "Unknown relation code 'X' on line 3"},
      {"duplicate row name", 1, lines({"NAME", "ROWS", " N  OBJ", " L  R1", " G  R1", "ENDATA"}),
       "Row name (R1) is already used!"},
      {"objective name repeated as a row", 2, lines({"NAME", "ROWS", " N R1", " L R1", "ENDATA"}),
       "Row name (R1) is already used!"},
      {"column declared twice", 1, fixed_with({fx({"", "X", "C2", "1."})}),
       "Variable name (X) is already used!"},
      {"row twice in one column", 1, fixed_with({fx({"", "Y", "C2", "1."})}),
       "Row C2 appears twice in column Y"},
      {"wrong number of COLUMNS items", 1, fixed_with({fx({"", "Z", "C1"})}),
       "Wrong number of items (3) in COLUMNS section (line 9)"},
      {"wrong number of RHS items", 2,
       lines({"NAME", "ROWS", " N OBJ", " L C1", "RHS", " RHS C1 1 C2", "ENDATA"}),
       "Wrong number of items (5) in RHS section line 6"},
      {"unknown bound type", 1, fixed_with({"BOUNDS", fx({"XX", "BND", "X", "1."})}),
       "BOUND type XX on line 10 is not supported"},
      {"bound without a value", 1, fixed_with({"BOUNDS", fx({"UP", "BND", "X"})}),
       "Wrong number of items (3) in BOUNDS section line 10"},
      {"negative upper bound on a zero lower bound", 1,
       fixed_with({"BOUNDS", fx({"UP", "BND", "X", "-1."})}), "Cannot handle line 10"},
      {"OBJSENSE direction", 2, lines({"NAME", "OBJSENSE", "    SIDEWAYS", "ENDATA"}),
       "Unknown OBJSENSE direction 'SIDEWAYS' on line 3"},
      {"second OBJSENSE line", 2, lines({"NAME", "OBJSENSE", "    MAX", "    MIN", "ENDATA"}),
       "Error, extra line under OBJSENSE line"},
      {"OBJNAME without its row", 2,
       lines({"NAME", "OBJNAME", "    profit", "ROWS", " N cost", "ENDATA"}),
       "Objective function specified by OBJNAME card not found"},
      {"SOS type", 1, fixed_with({"SOS", fx({"S0", "SOS", "s1", "1"})}), "Invalid SOS type S0"},
      {"SOS priority out of the integer range", 1,
       fixed_with({"SOS", fx({"S1", "SOS", "s1", "1e20"})}), "SOS priority 1e+20 out of range"},
      {"SOS member before a header", 2,
       lines({"NAME", "ROWS", " N OBJ", "SOS", " SOS x 1", "ENDATA"}),
       "SOS member before any set header"},
  };
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.what);
    // A new log for each case, so a message left by an earlier one cannot satisfy the search.
    std::string log;
    lpmodel *lp = read_text(c.text, c.form, &log, FULL);
    // EXPECT rather than ASSERT lets the loop go on and still release a model that was read by
    // mistake.
    EXPECT_EQ(lp, nullptr);
    delete_lp(lp);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
}

TEST(MpsBadInput, NumbersThatAreNotFiniteFailEveryNumericField) {
  // Each numeric field of each section, holding each bad number.
  const char *bad_numbers[] = {"1e999", "-1e999", "nan", "NaN", "inf", "-inf", "1.5.2", "0x1p3"};
  // The first two overflow a double. The last two catch a lax conversion: strtod would stop after
  // 1.5 in "1.5.2" and would accept "0x1p3" as 8.
  for (const char *bad : bad_numbers) {
    const std::string b = bad;
    // Each text is valid except for the one number, with Z as a new column so that no duplicate
    // error can hide the result. The fourth field and the sixth are both tried where a line holds
    // two pairs.
    const std::vector<std::string> texts = {
        fixed_with({fx({"", "Z", "C1", b})}),
        fixed_with({fx({"", "Z", "C1", "1.", "C2", b})}),
        fixed_with({"RHS", fx({"", "RHS", "C1", b})}),
        fixed_with({"RHS", fx({"", "RHS", "C1", "1.", "C2", b})}),
        fixed_with({"RANGES", fx({"", "RNG", "C1", b})}),
        fixed_with({"BOUNDS", fx({"UP", "BND", "X", b})}),
        fixed_with({"SOS", fx({"S1", "SOS", "s1", b})}),
        fixed_with({"SOS", fx({"S1", "SOS", "s1", "1"}), fx({"", "SOS", "X", b})}),
    };
    // None of the names contains a blank, so the same fixed-form text also splits properly as free
    // form. That gives 8 numbers, 8 texts and 2 forms, or 128 reads.
    for (int form : {1, 2}) {
      for (const std::string &text : texts) {
        SCOPED_TRACE(std::string(bad) + (form == 1 ? " fixed: " : " free: ") + text);
        std::string log;
        lpmodel *lp = read_text(text, form, &log, IMPORTANT);
        EXPECT_EQ(lp, nullptr);
        delete_lp(lp);
        // The line number is left out because it varies: 9 for a COLUMNS entry, 10 below a new
        // header, 11 for the SOS member.
        EXPECT_NE(log.find("Syntax error on line"), std::string::npos) << log;
      }
    }
  }
}

TEST(MpsBadInput, GarbageAndCutFilesNeverReadAndNeverCrash) {
  // Every prefix of a valid file, and random bytes (including zeros and long
  // runs without a newline), in both forms.
  const std::string good =
      fixed_with({"RHS", fx({"", "RHS", "C1", "4."}), "BOUNDS", fx({"UP", "BND", "X", "3."}), "SOS",
                  fx({"S1", "SOS", "s1", "1"}), fx({"", "SOS", "X", "1"})});
  // The longest prefix tried ends in "ENDAT". One character more would complete ENDATA and lack
  // only the final newline, so the bound stops before it. A cut of 0 gives empty input.
  for (size_t cut = 0; cut + 1 < good.size(); cut++) {
    for (int form : {1, 2}) {
      std::string log;
      lpmodel *lp = read_text(good.substr(0, cut), form, &log, IMPORTANT);
      EXPECT_EQ(lp, nullptr) << cut;
      delete_lp(lp);
      // A refusal must also be reported, at whatever point the file breaks off.
      EXPECT_FALSE(log.empty()) << cut;
    }
  }
  // The fixed seed and plain remainders, with no library distribution, give the same bytes on
  // every run, so a failing trial can be repeated.
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 200; trial++) {
    // Even trials start with a valid opening so the garbage lands inside ROWS; odd ones are
    // garbage from the first byte.
    std::string text = trial % 2 == 0 ? "NAME\nROWS\n" : "";
    const size_t n = 1 + rng() % 2000;
    for (size_t k = 0; k < n; k++) text.push_back(static_cast<char>(rng() % 256));
    for (int form : {1, 2}) {
      lpmodel *lp = read_text(text, form, nullptr, NEUTRAL);
      delete_lp(lp);  // whatever the outcome, no crash, leak or hang
    }
  }
}

TEST(MpsBadInput, UnknownFormIsRefused) {
  std::string log;
  // The file itself is valid, so only form 3 can be the reason for the refusal.
  EXPECT_EQ(read_text(fixed_with({}), 3, &log, IMPORTANT), nullptr);
  EXPECT_NE(log.find("MPS_readfile: Unrecognized MPS line type."), std::string::npos) << log;
  lpmodel *lp = nullptr;
  // Form 1 is valid here, so the null pointers are what must be refused: first the missing line
  // reader, then the missing place for the resulting model.
  EXPECT_FALSE(MPS_readex(&lp, nullptr, nullptr, 1, NEUTRAL));
  EXPECT_FALSE(MPS_readex(nullptr, nullptr, mpstest::read_text_line, 1, NEUTRAL));
}
