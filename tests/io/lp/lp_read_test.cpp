// lp_read_test.cpp - the LP-format reader: the model each construct produces, and its errors.
#include "io/lp/lp_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "lp_test_util.h"

namespace {

using lptest::dump;
using lptest::read_text;

// Runs the reader over tables of short LP texts and compares all it gives back. kModels pairs a
// text with the dump of its model, kErrors a bad text with the exact messages. Each test passes
// its texts to read_text at the verbosity it needs: NORMAL lets warnings through, CRITICAL leaves
// the errors, and at NEUTRAL only the lexer still speaks. A new construct or error usually needs
// just a new table row, which SCOPED_TRACE names when it fails.
struct ModelCase {
  // A text that opens with a semicolon has an empty objective. Newlines are written out, since
  // section keywords such as int depend on where a line starts.
  const char *text;
  // Compared as a plain string, so the order of rows, columns and terms counts too. Constants have
  // moved to the right-hand side: -10 <= x + 2 <= -3 becomes a row with the limits -10 - 2 = -12
  // and -3 - 2 = -5, and 3 x1 + 2 >= 2 x2 + 4 becomes +3 x1 -2 x2 >= 2.
  const char *model;  // lptest::dump of the model read
};

// Every token rule and grammar construct, with the model it must give.
const ModelCase kModels[] = {
    // Objective: keywords in any letter case, numbers bound to the name that follows.
    {"max: 3x+2y;", "max; obj: +3 x +2 y; x: 0..inf; y: 0..inf"},
    {"MAXIMIZE: x; c: x + y >= 1;", "max; obj: +1 x; c: +1 x +1 y >= 1; x: 0..inf; y: 0..inf"},
    {"MINIMISE :x;", "min; obj: +1 x; x: 0..inf"},
    {"min: 3 x + 2;", "min; obj: +3 x const 2; x: 0..inf"},
    {"min: 2 + 3 x;", "min; obj: +3 x const 2; x: 0..inf"},
    {"max: 3 x1 + 2 x1;", "max; obj: +5 x1; x1: 0..inf"},
    // Sign runs: the parity of the minus signs counts.
    {"max: 3 x - - 2 y + - - - z;", "max; obj: +3 x +2 y -1 z; x: 0..inf; y: 0..inf; z: 0..inf"},
    // No objective keyword: minimisation.
    {"x + y;", "min; obj: +1 x +1 y; x: 0..inf; y: 0..inf"},
    // Rows.
    {"min: ;\n3 x1 + 2 x2 >= 2;", "min; obj:; R1: +3 x1 +2 x2 >= 2; x1: 0..inf; x2: 0..inf"},
    {";R1: 3 x1 >= 2;", "min; obj:; R1: +3 x1 >= 2; x1: 0..inf"},
    {";3 x1 + 2 >= 2 x2 + 4;", "min; obj:; R1: +3 x1 -2 x2 >= 2; x1: 0..inf; x2: 0..inf"},
    {";3 >= x1 + x2;", "min; obj:; R1: +1 x1 +1 x2 <= 3; x1: 0..inf; x2: 0..inf"},
    {";R1: 2 <= x;", "min; obj:; R1: +1 x >= 2; x: 0..inf"},
    {";c: 2 x1 3 x2 >= 2;", "min; obj:; c: +2 x1 +3 x2 >= 2; x1: 0..inf; x2: 0..inf"},
    {";c: 3 * x + 2 y >= 2;", "min; obj:; c: +3 x +2 y >= 2; x: 0..inf; y: 0..inf"},
    {";c: x + y + x >= 2;", "min; obj:; c: +2 x +1 y >= 2; x: 0..inf; y: 0..inf"},
    {";x + x >= 2;", "min; obj:; R1: +2 x >= 2; x: 0..inf"},
    {";c: 1.5e+3 x + .5 y + 5. z = 3E-2;",
     "min; obj:; c: +1500 x +0.5 y +5 z = 0.03; x: 0..inf; y: 0..inf; z: 0..inf"},
    {";c: x + y >= 1e-999;", "min; obj:; c: +1 x +1 y >= 0; x: 0..inf; y: 0..inf"},
    // A label used again does not rename: the new row has none.
    {";R1: 2 x1 >= 2; R1: 3 x2 >= 1;",
     "min; obj:; R1: +2 x1 >= 2; R2: +3 x2 >= 1; x1: 0..inf; x2: 0..inf"},
    // Ranges: double inequalities and range statements on earlier rows.
    {";R2: -5 <= x1 + x2 <= 10;",
     "min; obj:; R2: +1 x1 +1 x2 >= -5 range -5..10; x1: 0..inf; x2: 0..inf"},
    {";R1: x1 + x2 >= 2; R1: <= 8;",
     "min; obj:; R1: +1 x1 +1 x2 >= 2 range 2..8; x1: 0..inf; x2: 0..inf"},
    {";R1: x + y <= 8; R1: >= 2;",
     "min; obj:; R1: +1 x +1 y <= 8 range 2..8; x: 0..inf; y: 0..inf"},
    {";R1: 3 >= x + y; R1: >= 1;",
     "min; obj:; R1: +1 x +1 y <= 3 range 1..3; x: 0..inf; y: 0..inf"},
    {";R1: -10 <= x + 2 <= -3;", "min; obj:; R1: +1 x >= -12 range -12..-5; x: 0..inf"},
    {";R1: -inf <= x + y <= 5;", "min; obj:; R1: +1 x +1 y <= 5; x: 0..inf; y: 0..inf"},
    {";R1: x + y >= 2; R1: <= 2;", "min; obj:; R1: +1 x +1 y = 2; x: 0..inf; y: 0..inf"},
    // Single-variable statements are bounds; bounds only tighten.
    {";3 x1 >= 2;", "min; obj:; x1: 0.666667..inf"},
    {";-x1 >= -10;", "min; obj:; x1: 0..10"},
    {";x1 = 3;", "min; obj:; x1: 3..3"},
    {";-5 <= x1 <= 5;", "min; obj:; x1: -5..5"},
    {";3 4 x >= 2;", "min; obj:; x: -0.25..inf"},
    {";x >= -5;", "min; obj:; x: -5..inf"},
    {";x <= 4;", "min; obj:; x: 0..4"},
    {";x <= -5;", "min; obj:; x: 0..-5"},
    {";x >= -1e30;", "min; obj:; x: -inf..inf"},
    {";x >= -1e31;", "min; obj:; x: 0..inf"},
    {";x >= 1; x >= 0.5;", "min; obj:; x: 1..inf"},
    // Infinity needs its sign attached; "- inf" is a variable named inf.
    {";x >= -inf;", "min; obj:; x: -inf..inf"},
    {";x <= +INFINITY;", "min; obj:; x: 0..inf"},
    {";x >= - inf;", "min; obj:; R1: +1 x +1 inf >= 0; x: 0..inf; inf: 0..inf"},
    // Names: special characters and bracket parts.
    {";a<b>: x + y <= 1; x<y> >= 2; z<3;",
     "min; obj:; a<b>: +1 x +1 y <= 1; x: 0..inf; y: 0..inf; x<y>: 2..inf; z: 0..3"},
    {";c: x.y[1]_#$%&~'@^{}/ + B2 <= 1;",
     "min; obj:; c: +1 x.y[1]_#$%&~'@^{}/ +1 B2 <= 1; "
     "x.y[1]_#$%&~'@^{}/: 0..inf; B2: 0..inf"},
    // Comments, carriage returns, an unterminated block comment.
    {"// top\nmax: x; /* block\n */ c: x + y<= 1;",
     "max; obj: +1 x; c: +1 x +1 y <= 1; x: 0..inf; y: 0..inf"},
    {"min: x;//c\rc1: x + y >= 1;", "min; obj: +1 x; c1: +1 x +1 y >= 1; x: 0..inf; y: 0..inf"},
    {"min: x; /* open\nc: x + y >= 2;", "min; obj: +1 x; x: 0..inf"},
    // Declarations.
    {"max: x + y + z;\nc: x + y + z <= 1;\nint x y, z;",
     "max; obj: +1 x +1 y +1 z; c: +1 x +1 y +1 z <= 1; x: 0..inf int; y: 0..inf int; z: 0..inf "
     "int"},
    {"max: x+y;c: x + y <= 1;\nsemi-continuous x;\nsec y;",
     "max; obj: +1 x +1 y; c: +1 x +1 y <= 1; x: 0..inf sc; y: 0..inf sc"},
    {"min: x;\nc1: x + y >= 1;\n// ints\n  int x;",
     "min; obj: +1 x; c1: +1 x +1 y >= 1; x: 0..inf int; y: 0..inf"},
    {"max: x;\nc: x + y <= 1;\nint x;\nint q;",
     "max; obj: +1 x; c: +1 x +1 y <= 1; x: 0..inf int; y: 0..inf"},
    {"max: x1+x2;\nc: x1 + x2 <= 1;\nsos2\ns1: x1:5,x2:6;\nx1:5,x2:6;",
     "max; obj: +1 x1 +1 x2; c: +1 x1 +1 x2 <= 1; x1: 0..inf; x2: 0..inf; sos s1 2/1: x1:5 "
     "x2:6; sos SOS2 2/2: x1:5 x2:6"},
    {"max: x1+x2;\nc: x1 + x2 <= 1;\nsos\ns: x1:1,x2:2 <= 2;",
     "max; obj: +1 x1 +1 x2; c: +1 x1 +1 x2 <= 1; x1: 0..inf; x2: 0..inf; sos s 2/1: x1:1 x2:2"},
    {"max: x1+x2;\nc: x1 + x2 <= 1;\nsos\ns: x1:1,x2:2 <= 2:7;",
     "max; obj: +1 x1 +1 x2; c: +1 x1 +1 x2 <= 1; x1: 0..inf; x2: 0..inf; sos s 2/7: x1:1 x2:2"},
    {"max: x1+x2+x3;\nc: x1 + x2 <= 1;\nsos1\nSOS1: x1 x2 x3;",
     "max; obj: +1 x1 +1 x2 +1 x3; c: +1 x1 +1 x2 <= 1; x1: 0..inf; x2: 0..inf; x3: 0..inf; sos "
     "SOS1 1/1: x1:1 x2:2 x3:3"},
    {"max: x1+x2;\nc: x1 + x2 <= 1;\nsos2\nset:: x1:1, zz:2, x2:3;",
     "max; obj: +1 x1 +1 x2; c: +1 x1 +1 x2 <= 1; x1: 0..inf; x2: 0..inf; sos set 2/1: x1:1 "
     "x2:3"},
};

// A statement with one variable and no label sets a bound, and its numbers are worked out: 3 x1 >=
// 2 gives 2 / 3 = 0.666667, -x1 >= -10 turns round into x1 <= 10, and 3 4 x >= 2 means 3 + 4 x >=
// 2, so x >= -0.25. A label, or naming the variable twice as in x + x >= 2, makes it a row
// instead.
TEST(LpRead, EveryConstructGivesItsModel) {
  for (const ModelCase &c : kModels) {
    SCOPED_TRACE(c.text);
    // Warnings do not stop a case: an unknown name, such as q after int or zz in a set, is skipped
    // and the rest is kept.
    auto r = read_text(c.text);
    ASSERT_NE(r.lp, nullptr) << r.all();
    // Unlabelled rows still show a name, because dump asks get_row_name: a second row labelled R1
    // appears as R2. Sets print as type/priority, and numbers left out are filled in by position:
    // the second sos2 set gets priority 2, and x1 x2 x3 get the weights 1, 2 and 3.
    EXPECT_EQ(dump(r.lp.get()), c.model);
    EXPECT_STREQ(get_lp_name(r.lp.get()), "test");
  }
}

// Warnings at NORMAL let the read go on; at a lower verbosity they are silent.
TEST(LpRead, WarningsAreLineNumberedAndFollowTheVerbosity) {
  const char *text = "max: x;\nx >= 1;\nx >= 0.5;\nc: x + y >= 1;\nint q;\nint x;\nint x;";
  auto r = read_text(text, NORMAL);
  ASSERT_NE(r.lp, nullptr);
  EXPECT_EQ(r.all(),
            "Ineffective lower bound, ignored on line 3\n"
            "Unknown variable q declared integer, ignored on line 5\n"
            "Variable x declared integer more than once, ignored on line 7\n");
  auto quiet = read_text(text, CRITICAL);
  // Silence must not change the outcome: the model is still read.
  ASSERT_NE(quiet.lp, nullptr);
  EXPECT_TRUE(quiet.messages.empty());
}

struct ErrorCase {
  const char *text;
  // Two reports may follow each other: a bad character gives the scanner's LEX ERROR line and then
  // a parse error on the same line.
  const char *message;  // everything reported, line numbers included
};

// Numbers are checked after the arithmetic too: two values of 1e308 each fit a double but overflow
// together, and 1e-300 x >= 1e300 would need the bound 1e600. A value too small is no error, as
// kModels reads 1e-999 as 0. With x + y >= 2, an upper limit of 1 conflicts because it lies below
// 2, whereas a limit of 2 is accepted and gives an equality.
const ErrorCase kErrors[] = {
    {"", "parse error on line 1\n"},
    {"max: 3x;\n3 >= 2;", "parse error on line 2\n"},
    {"max: x;\nx1 + x2 >= 2 <= 8;", "parse error on line 2\n"},
    {"max: 2 x;\nc: 3 x1 >= 2 <= 8;", "parse error on line 2\n"},
    {"max: x;\nc: x + y >= 1;\nint x; y;", "parse error on line 3\n"},
    {"max: x; c: x + y >= 1;\n  int x;", "parse error on line 2\n"},
    {"max: x;\nx =< 3;", "parse error on line 2\n"},
    {"max: x;\nx => 3;", "parse error on line 2\n"},
    {"max: 3 x * y;", "parse error on line 1\n"},
    {"max: * x;", "parse error on line 1\n"},
    {"obj: x;", "parse error on line 1\n"},
    {"max: x;\nc: x + y >= 1;\nint x: 3;", "parse error on line 3\n"},
    {"max: x;\nc: x + y >= 1;\nint x;\nc2: x >= 1;", "parse error on line 4\n"},
    {"max: 3 x + 2 y -inf", "parse error on line 1\n"},
    {"max: x;\nR1: x + y >= 2;\nR1: <= z;", "parse error on line 3\n"},
    {"max: x;\nR1: x + y >= 2;\nR1: <= nan;", "parse error on line 3\n"},
    {"max: x;\n\nc: x + ? >= 1;", "LEX ERROR : ? lineno 3\nparse error on line 3\n"},
    {"max: x;\nR1: x + y >= 2;\nR1: <= 1;", "Error: range restriction conflicts on line 3\n"},
    {"max: x;\nR1: x + y = 2;\nR1: <= 5;", "Error: range restriction conflicts on line 3\n"},
    {"max: x;\nR1: x + y >= 2;\nR1: >= 5;",
     "Error: relational operator for range is the same as relation operator for equation on "
     "line 3\n"},
    {"max: x;\nR1: x + y >= 2;\nR1: <= 8;\nR1: <= 9;",
     "Error: There was already a range for this row on line 4\n"},
    {"max: x;\nR9: <= 8;", "Error: range for undefined row on line 2\n"},
    {"max: x;\nx >= 5;\nx <= 3;", "Error: bound contradicts earlier bounds on line 3\n"},
    {"max: x;\n0 x >= 3;",
     "Error, variable x has an effective coefficient of 0 in bound on line 2\n"},
    {"max: x;\nc: x + y >= 1;\nsos\ns: x:1,y:2;", "Unsupported SOS type (0) on line 4\n"},
    {"max: x;\nc: x + y >= 1;\nsos2\ns: x:1,y:2 <= 2;", "SOS type not expected on line 4\n"},
    {"max: x;\nc: x + y >= 1;\nint x <= 2;", "SOS type not expected on line 3\n"},
    // Numbers that do not fit: out-of-range values and integer conversions.
    {"max: x;\nc: x + y >= 1e999;", "Error: number out of range on line 2\n"},
    {"max: x; c: 3e400 x + y >= 2;", "Error: number out of range on line 1\n"},
    {"max: x;\nc: x + y >= 1e308 1e308;", "Error: number out of range on line 2\n"},
    {"max: x;\n1e-300 x >= 1e300;", "Error: number out of range on line 2\n"},
    {"max: x;\nc: x + y >= 1;\nsos12121212121212\ns: x:1;",
     "Error: SOS type out of range on line 3\n"},
    {"max: x;\nc: x + y >= 1;\nsos\ns: x:1,y:2 <= 99999;",
     "Error: SOS type out of range on line 4\n"},
    {"max: x;\nc: x + y >= 1;\nsos\ns: x:1,y:2 <= 2:99999999999;",
     "Error: SOS priority out of range on line 4\n"},
    {"max: x;\nc: x+y>=1;\nsos2\ns: x:1,y:2 <= 2:inf;", "SOS type not expected on line 4\n"},
    // A set type the model refuses for continuous columns.
    {"max: x;\nc: x + y >= 1;\nsos12\ns: x:1,y:2;",
     "Error: SOS set s could not be added on line 4\n"},
};

// Some parse errors come from the scanner's token rules: =< is split into two operators, and an
// indented int on a new line is a plain name there, not the start of a section.
TEST(LpRead, ErrorsReportTheirMessageAndLine) {
  for (const ErrorCase &c : kErrors) {
    SCOPED_TRACE(c.text);
    // At CRITICAL errors are still reported, while warnings such as an ineffective bound stay out
    // of the comparison.
    auto r = read_text(c.text, CRITICAL);
    EXPECT_EQ(r.lp, nullptr);
    EXPECT_EQ(r.all(), c.message);
  }
}

// read_error only speaks at CRITICAL and above; the lexer's complaint always does.
TEST(LpRead, VerbosityZeroSilencesAllButTheLexer) {
  auto r = read_text("max: x;\n3 >= 2;", NEUTRAL);
  EXPECT_EQ(r.lp, nullptr);
  // At this level the null model is the only sign that the read failed.
  EXPECT_TRUE(r.messages.empty());
  auto lex = read_text("max: x ?;", NEUTRAL);
  EXPECT_EQ(lex.lp, nullptr);
  // At CRITICAL a parse error would follow the LEX ERROR line, as in kErrors; here it is held
  // back.
  EXPECT_EQ(lex.all(), "LEX ERROR : ? lineno 1\n");
}

}  // namespace
