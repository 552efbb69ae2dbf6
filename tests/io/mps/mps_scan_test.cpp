// mps_scan_test.cpp - MPS line scanning (fixed and free form), number parsing and number fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/mps/lp_mps.h"

using namespace quoril::mps;

namespace {

// Checks the line scanners and the number routines of the MPS code against tables of inputs and
// expected results. The two scanner tests run each line through scan_lineFIXED or scan_lineFREE
// with a fresh Fields and pass the returned count and the filled fields to expect_fields. The
// expected count is the position of the last field in use, not the number of words, so a bound
// without a set name still gives 4. The number tests call parse_number, formatValue and valueText
// directly and cover refused text, field width and exact reading back.
struct ScanCase {
  int section;
  std::string line;
  int count;
  Fields want;
};

// The count is compared first, and a negative one ends the check, because the fields of a refused
// line carry no promise. The trace puts the line in brackets so that leading and trailing blanks
// show in a failure message.
void expect_fields(const ScanCase &c, int got, const Fields &f) {
  SCOPED_TRACE("line: [" + c.line + "]");
  EXPECT_EQ(got, c.count);
  if (got < 0) return;
  EXPECT_EQ(f.type, c.want.type);
  EXPECT_EQ(f.name1, c.want.name1);
  EXPECT_EQ(f.name2, c.want.name2);
  EXPECT_EQ(f.name3, c.want.name3);
  EXPECT_EQ(f.value1, c.want.value1);
  EXPECT_EQ(f.value2, c.want.value2);
}

// Builds the expected fields in the order they stand on a line, which is why v1 comes before n3.
// Arguments left out mean an empty name or 0, so F("", "X1", "R1", 1, "R2") describes a line that
// stops after name 3.
Fields F(std::string type, std::string n1, std::string n2 = "", double v1 = 0, std::string n3 = "",
         double v2 = 0) {
  Fields f;
  f.type = std::move(type);
  f.name1 = std::move(n1);
  f.name2 = std::move(n2);
  f.value1 = v1;
  f.name3 = std::move(n3);
  f.value2 = v2;
  return f;
}

// A fixed-form line with each text at its field's first column (1-based):
// type 2, name 1 5, name 2 15, value 1 25, name 3 40, value 2 50.
std::string fixed_line(const std::vector<std::string> &parts) {
  // The columns are 1-based, hence the - 1 at the replace: name 3 starts at column 40, index 39.
  // Only six starts exist, so a caller may pass at most six parts. A text that runs into the next
  // field's start is overwritten by the next non-empty part.
  static const size_t starts[] = {2, 5, 15, 25, 40, 50};
  std::string line(80, ' ');
  for (size_t k = 0; k < parts.size(); k++) line.replace(starts[k] - 1, parts[k].size(), parts[k]);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

// Fields are cut by position, so blanks within a name do not shift the ones after it. In the first
// case UP stands at column 2, BND at 5, X1 at 15 and 4 at 25, giving count 4. The number "- 1
// .5e1" closes up to -1.5e1, which is -15. Trailing text, overflow, nan and inf in a value field
// refuse the whole line with -1.
TEST(MpsScan, FixedFieldsByColumn) {
  // Columns: type 1-4, name 1 5-12, name 2 15-22, value 1 25-39, name 3 40-47, value 2 50-64.
  const std::vector<ScanCase> cases = {
      {kSecBounds, " UP BND       X1        4", 4, F("UP", "BND", "X1", 4)},
      {kSecRows, " N  COST", 2, F("N", "COST")},
      {kSecRows, " N  COST  \r\n", 2, F("N", "COST")},
      {kSecRows, " E", 1, F("E", "")},
      // Names keep inner blanks and lose trailing ones.
      {kSecColumns, "    MY COL    ROW 1     1.5", 4, F("", "MY COL", "ROW 1", 1.5)},
      {kSecColumns, fixed_line({"", "X1", "R1", "1.", "R2", "2."}), 6,
       F("", "X1", "R1", 1, "R2", 2)},
      {kSecColumns, fixed_line({"", "X1", "R1", "1.", "R2"}), 5, F("", "X1", "R1", 1, "R2")},
      // White space inside a number field is removed before conversion.
      {kSecRhs, "    RHS       R1        - 1 .5e1", 4, F("", "RHS", "R1", -15)},
      // A value field left blank reads 0; the marker name lands in name 3.
      {kSecColumns, "    MARKER    'MARKER'                 'INTORG'", 5,
       F("", "MARKER", "'MARKER'", 0, "'INTORG'")},
      {kSecColumns, "    X1        R1        1.5x", -1, Fields()},
      {kSecColumns, "    X1        R1        1e999", -1, Fields()},
      {kSecColumns, "    X1        R1        nan", -1, Fields()},
      {kSecColumns, "    X1        R1        inf", -1, Fields()},
      {kSecColumns, fixed_line({"", "X1", "R1", "1.", "R2", "-INF"}), -1, Fields()},
      {kSecRhs, "", 0, Fields()},
  };
  for (const ScanCase &c : cases) {
    Fields f;
    // The scanner fills f through a reference, and the call finishes before expect_fields starts,
    // so the third argument already shows the scanned values.
    expect_fields(c, scan_lineFIXED(c.section, c.line.c_str(), f), f);
  }
}

// Without columns to go by, the cases expect the number of words to settle whether a set name is
// present. " RHS 5 3" has three words, so RHS is the set and 5 the row, while " R1 5" has two and
// leaves name 1 empty. Bound types and the sense come back in upper case, but an objective name
// keeps its letters.
TEST(MpsScan, FreeFieldsByWords) {
  const std::vector<ScanCase> cases = {
      {kSecBounds, " UP BND X1 4", 4, F("UP", "BND", "X1", 4)},
      {kSecBounds, " up X1 4", 4, F("UP", "", "X1", 4)},
      {kSecBounds, " FR BND X1", 3, F("FR", "BND", "X1")},
      {kSecBounds, " FR X1", 3, F("FR", "", "X1")},
      // A column whose name looks like a number, with the set name present.
      {kSecBounds, " UP BND 17 4", 4, F("UP", "BND", "17", 4)},
      {kSecBounds, " FR BND 17", 3, F("FR", "BND", "17")},
      {kSecBounds, " SC X1 5", 4, F("SC", "", "X1", 5)},
      {kSecRhs, " RHS R1 5", 4, F("", "RHS", "R1", 5)},
      {kSecRhs, " R1 5", 4, F("", "", "R1", 5)},
      {kSecRhs, " R1 5 R2 -6", 6, F("", "", "R1", 5, "R2", -6)},
      {kSecRhs, " RHS 5 3", 4, F("", "RHS", "5", 3)},
      {kSecRanges, " RNG R1 2.5 R2 1e-3", 6, F("", "RNG", "R1", 2.5, "R2", 1e-3)},
      {kSecColumns, " X1 R1 1 R2 2", 6, F("", "X1", "R1", 1, "R2", 2)},
      {kSecColumns, " X1 3 1", 4, F("", "X1", "3", 1)},
      {kSecColumns, " M1 'MARKER' 'INTORG'", 5, F("", "M1", "'MARKER'", 0, "'INTORG'")},
      {kSecColumns, " X1 R1 abc", -1, Fields()},
      {kSecColumns, " X1 R1 NaN", -1, Fields()},
      {kSecColumns, " X1 R1 1 R2 1e400", -1, Fields()},
      // A tab is part of a word.
      {kSecColumns, " X1\tY R1 1", 4, F("", "X1\tY", "R1", 1)},
      {kSecSos, " S1 SOS s1 5", 4, F("S1", "SOS", "s1", 5)},
      {kSecSos, " SOS x1 3", 4, F("", "SOS", "x1", 3)},
      {kSecSos, " x1 3", 4, F("", "", "x1", 3)},
      {kSecObjName, " myObj", 1, F("myObj", "")},
      {kSecObjSense, " max", 1, F("MAX", "")},
      {kSecRows, " N COST", 2, F("N", "COST")},
      {kSecRows, "   \r\n", 0, Fields()},
  };
  for (const ScanCase &c : cases) {
    Fields f;
    expect_fields(c, scan_lineFREE(c.section, c.line.c_str(), f), f);
  }
}

// Overflow and underflow are treated differently: 1e999 is refused, while 1e-400 is accepted as 0.
// Blanks around the number are refused here too, so a caller has to strip them first.
TEST(MpsScan, ParseNumberAcceptsOnlyFiniteDecimals) {
  struct Case {
    const char *text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},   {"-.5", true, -0.5}, {"+2.", true, 2},        {"1d3", false, 0},
      {"1E-2", true, 0.01}, {"1e-400", true, 0}, {"1e999", false, 0},     {"-1e999", false, 0},
      {"nan", false, 0},    {"inf", false, 0},   {"-Infinity", false, 0}, {"0x10", false, 0},
      {"1.5x", false, 0},   {"1e", false, 0},    {".", false, 0},         {"+", false, 0},
      {"", false, 0},       {" 1", false, 0},    {"1 ", false, 0},
  };
  for (const Case &c : cases) {
    // 42 is not among the expected values, so it shows whether a refused text left the output
    // variable untouched.
    double v = 42;
    EXPECT_EQ(parse_number(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 42) << c.text;
  }
}

// The width stays 12 and the digits give way to whatever else needs room. A minus sign costs one
// decimal (-2.500000000), a longer exponent costs more (1.00000E-300), and 5e10, with only 11
// digits, gets a leading blank.
TEST(MpsScan, NumberFieldIsTwelveCharacters) {
  struct Case {
    double x;
    const char *text;
  };
  const Case cases[] = {
      {0, "0.0000000000"},
      {1, "1.0000000000"},
      {1.0 / 3, "0.3333333333"},
      {2.0 / 3, "0.6666666667"},
      {123456.5, "123456.50000"},
      {9999999.99999999, "10000000.000"},  // rounded by hand, carry out of the first digit
      {5e10, " 50000000000"},
      {1e30, "1.0000000E30"},
      {1e-5, "1.0000000E-5"},
      {1e-300, "1.00000E-300"},
      {-2.5, "-2.500000000"},
      {-1e-5, "-1.000000E-5"},
      {-5e10, "-50000000000"},
      {-1e30, "-1.000000E30"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(formatValue(c.x), c.text) << c.x;
    EXPECT_EQ(formatValue(c.x).size(), 12u) << c.x;
  }
}

TEST(MpsScan, ValueTextReadsBackExactlyWhereTheFieldAllows) {
  const double values[] = {0.1,    1.0 / 3, -2.0 / 7,      1e-7,  123456789.123,
                           -7.113, 1e30,    6.02214076e23, 5e-324};
  for (double x : values) {
    const std::string freetext = valueText(x, kFree);
    // Compared with ==, not within a tolerance, so the free text needs enough digits for values
    // like 1/3 and even the smallest denormal, 5e-324.
    EXPECT_EQ(std::strtod(freetext.c_str(), nullptr), x) << freetext;
    EXPECT_GE(freetext.size(), 12u);
    const std::string fixedtext = valueText(x, kFixed);
    // Only the length is checked for the fixed form, since some of these values, such as 1/3,
    // cannot be held exactly in its field.
    EXPECT_LE(fixedtext.size(), static_cast<size_t>(kFixedValueLen)) << fixedtext;
  }
  // Values of up to 15 characters read back exactly in the fixed form too.
  for (double x : {-0.000123456789, 12345.678901234, 1.0 / 1024}) {
    const std::string text = valueText(x, kFixed);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
  }
  // The fixed form cannot hold 1/3 exactly: the 12-character text is used.
  EXPECT_EQ(valueText(1.0 / 3, kFixed), "0.3333333333");
}
