// lp_input_test.cpp - LP-format input: scanner tokens and buffers, files, bad and hostile input.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "io/lp/lp_scanner.h"
#include "lp_test_util.h"

namespace {

using namespace quoril::lp;
using lptest::dump;
using lptest::read_text;

// Tests the LP scanner by itself and the full reader on long, broken, random and compressed input.
// The scanner tests load a buffer and call lp_yylex up to TOK_EOF; a token's text, value and sign
// sit in the scanner, so they are read before the next call. The reader tests mostly go through
// read_text, which feeds the text in chunks of a chosen size, and then compare the model's dump or
// the joined messages.
std::vector<int> tokens(const std::string &text, std::vector<std::string> *names = nullptr) {
  LpMessages msg;
  msg.sink = [](int, const std::string &) {};
  LpScanner s;
  s.msg = &msg;
  // The length is passed explicitly, so a NUL inside the text is scanned as a character instead of
  // ending it.
  lp_yy_scan_bytes(s, text.data(), static_cast<int>(text.size()));
  std::vector<int> out;
  for (int t = lp_yylex(s); t != TOK_EOF; t = lp_yylex(s)) {
    out.push_back(t);
    if (names && (t == TOK_NAME || t == TOK_LABEL || t == TOK_SETNAME))
      names->push_back(s.tok_text);
  }
  return out;
}

// Longest match, rule order and the line-start rule of the section keywords.
TEST(LpScanner, TokenRules) {
  struct Case {
    std::string text;
    std::vector<int> kinds;
  };
  // The kinds show where a token stops: 3e has no exponent digits and gives 3 and the name e,
  // while =< is two tokens, both of kind TOK_OP_LE. -inf is infinity before a semicolon, but a
  // sign and a name at the end of the text. An indented int is a section keyword at the start of
  // the text or after a line comment, but a plain name after an ordinary newline.
  const Case cases[] = {
      {"max: 3x", {TOK_MAX, TOK_INTCONS, TOK_NAME}},
      {"min :", {TOK_MIN}},
      {"max\n:", {TOK_NAME, TOK_COLON}},
      {"max::", {TOK_SETNAME}},
      {"5. .5 1.5e+3 3E-2 7 3e",
       {TOK_REALCONS, TOK_REALCONS, TOK_REALCONS, TOK_REALCONS, TOK_INTCONS, TOK_INTCONS,
        TOK_NAME}},
      {"-inf; +Infinity<", {TOK_INF, TOK_SEMI, TOK_INF, TOK_OP_LE}},
      {"- inf", {TOK_SIGN, TOK_NAME}},
      {"-inf", {TOK_SIGN, TOK_NAME}},
      {"-infx", {TOK_SIGN, TOK_NAME}},
      {"a<b>c x<3 x<y>=",
       {TOK_NAME, TOK_NAME, TOK_NAME, TOK_OP_LE, TOK_INTCONS, TOK_NAME, TOK_OP_LE}},
      {"_y", {TOK_UNDEFINED, TOK_NAME}},
      {"< <= = > >= =< * , ;",
       {TOK_OP_LE, TOK_OP_LE, TOK_OP_LE, TOK_OP_GE, TOK_OP_GE, TOK_OP_LE, TOK_OP_LE, TOK_STAR,
        TOK_COMMA, TOK_SEMI}},
      {"int x", {TOK_INT_SECTION, TOK_NAME}},
      {"  INTEGER x", {TOK_INT_SECTION, TOK_NAME}},
      {"intx int:", {TOK_NAME, TOK_LABEL}},
      {"x\n  int", {TOK_NAME, TOK_NAME}},
      {"x\nint", {TOK_NAME, TOK_INT_SECTION}},
      {"x // c\n  int", {TOK_NAME, TOK_INT_SECTION}},
      {"semi-continuous", {TOK_SEC_SECTION}},
      {"  semis", {TOK_NAME}},
      {"  sec", {TOK_SEC_SECTION}},
      {"sos12 x", {TOK_SOS_SECTION, TOK_NAME}},
      {"sos1:", {TOK_LABEL}},
      {"/* a\n b */ x // y\r z", {TOK_NAME, TOK_NAME}},
      {"/* open", {}},
      {std::string("x\0y", 3), {TOK_NAME, TOK_UNDEFINED, TOK_NAME}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokens(c.text), c.kinds);
  }
  std::vector<std::string> names;
  tokens("a<b>: set:: x.y[1]", &names);
  EXPECT_EQ(names, (std::vector<std::string>{"a<b>", "set", "x.y[1]"}));
}

TEST(LpScanner, ValuesLinesAndBuffers) {
  LpMessages msg;
  LpScanner s;
  s.msg = &msg;
  std::string text = "3\n+ -\n - 2.5e1 /* \n */ -inf\n";
  lp_yy_scan_string(s, text.c_str());
  EXPECT_EQ(lp_yylex(s), TOK_INTCONS);
  EXPECT_EQ(s.tok_value, 3);
  EXPECT_EQ(lp_yylex(s), TOK_SIGN);
  // The whole run of signs is a single token: its two minus signs cancel, and the newline inside
  // it moves lineno to 3.
  EXPECT_EQ(s.tok_negative, 0);  // two minus signs
  EXPECT_EQ(s.lineno, 3);
  EXPECT_EQ(lp_yylex(s), TOK_REALCONS);
  EXPECT_EQ(s.tok_value, 25);
  EXPECT_EQ(lp_yylex(s), TOK_INF);
  EXPECT_EQ(s.tok_negative, 1);
  // Infinity is stored as the positive magnitude 1e30, with its sign only in tok_negative.
  EXPECT_EQ(s.tok_value, 1e30);
  EXPECT_EQ(s.lineno, 4);
  EXPECT_EQ(lp_yylex(s), TOK_EOF);
  EXPECT_EQ(s.lineno, 5);

  // A caller's block needs its two end markers; switching and deleting buffers.
  char block[] = {'x', ' ', 'y', '\0', '\0'};
  char unmarked[] = {'x', 'y'};
  EXPECT_EQ(lp_yy_scan_buffer(s, unmarked, sizeof(unmarked)), nullptr);
  YY_BUFFER_STATE b = lp_yy_scan_buffer(s, block, sizeof(block));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(lp_yylex(s), TOK_NAME);
  // Scanning a string makes a new buffer current, while b keeps its place after x; switching back
  // therefore goes on with y.
  YY_BUFFER_STATE other = lp_yy_scan_string(s, "7");
  EXPECT_EQ(lp_yylex(s), TOK_INTCONS);
  lp_yy_switch_to_buffer(s, b);
  EXPECT_EQ(lp_yylex(s), TOK_NAME);
  EXPECT_EQ(s.tok_text, "y");
  lp_yy_delete_buffer(s, other);
  lp_yy_flush_buffer(s, b);
  EXPECT_EQ(lp_yylex(s), TOK_EOF);
  lp_yylex_reset(s);
  EXPECT_TRUE(s.buffers.empty());

  // A buffer filled through a read function, restarted on new input.
  lptest::Source first{"a b", 0, 1}, second{"; c", 0, 1};
  s.read = &lptest::Source::read;
  lp_yyrestart(s, &first);
  EXPECT_EQ(lp_yylex(s), TOK_NAME);
  // The restart throws away the unread b of the first source, so the next token is the semicolon
  // of the second.
  lp_yyrestart(s, &second);
  EXPECT_EQ(lp_yylex(s), TOK_SEMI);
  EXPECT_EQ(lp_yylex(s), TOK_NAME);
  EXPECT_EQ(s.tok_text, "c");
}

// Chunked input reads as one text, tokens may straddle chunks.
TEST(LpInput, ChunkedReadingGivesTheSameModel) {
  const std::string text =
      "/* model */ max: 3 x1 + 2 x2 - 4 x3;\nc1: 3 x1 + 2 x2 + 2 x3 <= 15;\n"
      "c2: -2 <= x2 + x3 <= 8;\nx1 <= 4;\nint x3;\n";
  const std::string whole = dump(read_text(text).lp.get());
  // Size 1 splits every token longer than one character; 8192 exceeds the whole text, so the chunk
  // size no longer limits a read.
  for (size_t chunk : {1, 2, 7, 8192}) {
    auto r = read_text(text, NORMAL, chunk);
    ASSERT_NE(r.lp, nullptr);
    EXPECT_EQ(dump(r.lp.get()), whole);
  }
}

// Long tokens: up to 8191 characters are fine, longer ones fail, and a token
// the 16384-character buffer cannot hold fails with the overflow message.
TEST(LpInput, LongTokensAndLines) {
  // One x plus 8190 letters makes 8191 characters, the longest token accepted; the next case adds
  // one more.
  const std::string ok_name = "x" + std::string(8190, 'a');
  auto ok = read_text("max: " + ok_name + ";", NORMAL, 100);
  ASSERT_NE(ok.lp, nullptr);
  EXPECT_EQ(get_col_name(ok.lp.get(), 1), ok_name);

  auto big = read_text("max: x" + std::string(8191, 'a') + ";", NORMAL, 100);
  EXPECT_EQ(big.lp, nullptr);
  EXPECT_EQ(big.all(), "token too large, exceeds YYLMAX on line 1\n");

  // At 40001 characters the token fills the buffer before its end is found, so the overflow is
  // reported and not the YYLMAX limit.
  auto huge = read_text("max: x" + std::string(40000, 'a') + ";", NORMAL, 8192);
  EXPECT_EQ(huge.lp, nullptr);
  EXPECT_EQ(huge.all(),
            "input buffer overflow, can't enlarge buffer because scanner uses REJECT on line 1\n");

  // A run of blanks is matched as one token too: 10000 is over 8191 but still fits the buffer,
  // hence the YYLMAX message.
  auto blanks = read_text("max: x" + std::string(10000, ' ') + ";", NORMAL);
  EXPECT_EQ(blanks.lp, nullptr);
  EXPECT_EQ(blanks.all(), "token too large, exceeds YYLMAX on line 1\n");

  // A long line of short tokens, and a long comment, are ordinary input.
  std::string line = "max: ";
  // The terms come to 38890 characters, more than twice the buffer, so the line cannot be held in
  // it as a whole.
  for (int j = 0; j < 5000; j++) line += " + x" + std::to_string(j);
  line += "; // " + std::string(50000, 'c') + "\nc: x1 + x2 <= 1;";
  auto wide = read_text(line, NORMAL, 8192);
  ASSERT_NE(wide.lp, nullptr);
  EXPECT_EQ(get_Ncolumns(wide.lp.get()), 5000);
  EXPECT_EQ(get_Nrows(wide.lp.get()), 1);
}

// A negative count signals a read error, where 0 would mean the end of the input.
int failing_read(void *, char *, int) {
  return -1;
}

TEST(LpInput, ReadFailureAbandonsTheRead) {
  std::vector<std::string> got;
  lpmodel *lp = quoril::lp::read_lp_text(nullptr, nullptr, failing_read, NORMAL, nullptr,
                                         [&](int, const std::string &m) { got.push_back(m); });
  EXPECT_EQ(lp, nullptr);
  // The failed read is the only message: no parse error for the missing text follows it.
  EXPECT_EQ(got, std::vector<std::string>{"read() in flex scanner failed on line 1\n"});
  EXPECT_EQ(read_lpex(nullptr, nullptr, NEUTRAL, nullptr), nullptr);
}

// Garbage, truncations and NUL bytes never crash; a failed read says why.
TEST(LpInput, HostileInputFailsCleanly) {
  const std::string model =
      "max: 3x + 2y - 4 z;\nR1: 3 x + 2 y >= 2;\nR1: <= 8;\nR2: -5 <= x + z <= 10;\n"
      "x <= 4; y >= -1e30;\nint x\n;\nsec z\n;\nsos2\ns1: x:5,y:6 <= 2;\n";
  // Some prefixes are complete models, such as the one ending after the first semicolon, so only a
  // null result must come with a message.
  for (size_t n = 0; n <= model.size(); n++) {
    auto r = read_text(model.substr(0, n), CRITICAL);
    if (r.lp == nullptr) {
      EXPECT_FALSE(r.messages.empty()) << n;
    }
  }
  std::mt19937 gen(12345);
  for (int trial = 0; trial < 200; trial++) {
    std::string text(1 + gen() % 300, '\0');
    for (char &c : text) c = static_cast<char>(gen() % 256);
    // Odd trials put the start of a proper model before the noise, so that it can also hit the
    // parser in the middle of a statement.
    if (trial % 2) text = model.substr(0, gen() % model.size()) + text;
    // The chunk size is 1 to 50; a size of 0 would make Source::read return 0, which means the end
    // of the text.
    auto r = read_text(text, CRITICAL, 1 + gen() % 50);
    if (r.lp == nullptr) {
      EXPECT_FALSE(r.messages.empty());
    }
  }
  auto nul = read_text(std::string("max: x;\nc: x + y\0 >= 1;", 24), CRITICAL);
  EXPECT_EQ(nul.lp, nullptr);
  // The offending NUL prints as nothing, which leaves two blanks before lineno.
  EXPECT_EQ(nul.all(), std::string("LEX ERROR : ") + " lineno 2\nparse error on line 2\n");
}

// Reading into a caller's model: rows are appended, columns come after its own.
TEST(LpInput, ReadIntoAnExistingModel) {
  lptest::Model base(make_lp(0, 1));
  set_col_name(base.get(), 1, "old");
  auto r = read_text("min: x;\nc1: x + y >= 1;\nc2: x - y <= 3;", NORMAL, 1 << 30, base.get());
  ASSERT_EQ(r.lp.get(), base.get());
  // Both r.lp and base now own the same model, so one of them has to let go or it would be deleted
  // twice.
  r.lp.release();
  EXPECT_EQ(dump(base.get()),
            "min; obj: +1 x; c1: +1 x +1 y >= 1; c2: +1 x -1 y <= 3; old: 0..inf; x: 0..inf; y: "
            "0..inf");
  // A failing read leaves the caller's model alive and unchanged.
  auto bad = read_text("min: x;\n3 >= 2;", CRITICAL, 1 << 30, base.get());
  EXPECT_EQ(bad.lp, nullptr);
  EXPECT_EQ(get_Ncolumns(base.get()), 3);
}

std::string temp_path(const char *name) {
  return std::string(QUORIL_TEST_BINARY_DIR) + "/" + name;
}

TEST(LpInput, FilesStreamsAndCompressedFiles) {
  const std::string text = "max: 2a + 3b;\nc1: a + b <= 4;\nint a;\n";
  const std::string expect = "max; obj: +2 a +3 b; c1: +1 a +1 b <= 4; a: 0..inf int; b: 0..inf";
  const std::string plain = temp_path("lp_input_test.lp"),
                    packed = temp_path("lp_input_test.lp.gz");
  {
    FILE *f = std::fopen(plain.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    gzFile gz = gzopen(packed.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzputs(gz, text.c_str());
    gzclose(gz);
  }
  lptest::Model a(read_LP(plain.c_str(), NEUTRAL, "plain"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(dump(a.get()), expect);
  EXPECT_STREQ(get_lp_name(a.get()), "plain");
  lptest::Model b(read_LP(packed.c_str(), NEUTRAL, nullptr));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(dump(b.get()), expect);

  FILE *f = std::fopen(plain.c_str(), "r");
  ASSERT_NE(f, nullptr);
  lptest::Model c(read_lp(f, NEUTRAL, nullptr));
  // The stream stays the caller's: read_lp leaves it open and it is closed here.
  std::fclose(f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(dump(c.get()), expect);

  f = std::fopen(plain.c_str(), "r");
  lpmodel *held = nullptr;
  EXPECT_TRUE(LP_readhandle(&held, f, NEUTRAL, nullptr));
  std::fclose(f);
  lptest::Model d(held);
  EXPECT_EQ(dump(d.get()), expect);
  EXPECT_FALSE(LP_readhandle(nullptr, nullptr, NEUTRAL, nullptr));

  // A truncated compressed file fails as a read error.
  {
    FILE *in = std::fopen(packed.c_str(), "rb");
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), in));
    std::fclose(in);
    FILE *out = std::fopen(packed.c_str(), "wb");
    // Only the first half goes back, so the compressed data stops before its end.
    std::fwrite(bytes.data(), 1, bytes.size() / 2, out);
    std::fclose(out);
  }
  EXPECT_EQ(read_LP(packed.c_str(), NEUTRAL, nullptr), nullptr);
  EXPECT_EQ(read_LP((plain + ".missing").c_str(), NEUTRAL, nullptr), nullptr);
  EXPECT_EQ(read_LP(nullptr, NEUTRAL, nullptr), nullptr);
  EXPECT_EQ(read_lp(nullptr, NEUTRAL, nullptr), nullptr);
  std::remove(plain.c_str());
  std::remove(packed.c_str());
}

}  // namespace
