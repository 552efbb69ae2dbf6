// lp_report_test.cpp - message routing: levels, log callback, streams, bounded formatting.
#include "model/lp_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "model/lp_model.h"
#include "test_support.h"

namespace {

using testsupport::Model;
using testsupport::read_file;

// The prefix is the same for each call, so the tag alone keeps the files of different tests apart;
// two tests that share a tag would write to one path.
std::string temp_path(const std::string &tag) {
  return testsupport::scratch_path("lp_report_test_", tag + ".txt");
}

TEST(Report, LevelsFilterBothTheLogAndTheStream) {
  const std::string path = temp_path("levels");
  Model lp(make_lp(0, 0));
  ASSERT_TRUE(lp);
  std::string log;
  lp->writelog = testsupport::append_log;
  lp->loghandle = &log;
  ASSERT_TRUE(set_outputfile(lp.get(), path.c_str()));

  // A message passes when its level is not above the verbosity: level 4 passes at verbosity 4 and
  // level 5 does not. Level 0 still passes at verbosity 0, where level 1 is already held back.
  struct Case {
    int verbosity, level;
    bool emitted;
  };
  const Case cases[] = {{1, 4, false}, {1, 1, true}, {4, 4, true}, {4, 5, false},
                        {6, 6, true},  {0, 0, true}, {0, 1, false}};
  // Grows with the emitted cases, because both sinks append. After the first three cases it holds
  // "v1 l1" and "v4 l4"; a filtered message must leave the file and the log exactly as they were.
  std::string expected;
  for (const Case &c : cases) {
    set_verbose(lp.get(), c.verbosity);
    report(lp.get(), c.level, "v%d l%d\n", c.verbosity, c.level);
    if (c.emitted)
      expected += "v" + std::to_string(c.verbosity) + " l" + std::to_string(c.level) + "\n";
    // A file stream is flushed after every message.
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(log, expected);
  }
  // Deleting the model closes its file, so this comes before the file is removed.
  lp.reset();
  std::remove(path.c_str());
}

TEST(Report, LongMessagesAreTruncatedForTheLogButWrittenWholeToTheStream) {
  const std::string path = temp_path("long");
  Model lp(make_lp(0, 0));
  std::string log;
  lp->writelog = testsupport::append_log;
  lp->loghandle = &log;
  ASSERT_TRUE(set_outputfile(lp.get(), path.c_str()));
  const std::string caller(3000, 'c');
  // The full text has 3007 characters: 3000 from the caller string, then ": done" and the newline.
  // The log gets the first 511, so neither the colon nor the newline reaches it, while the stream
  // gets them all.
  report(lp.get(), NORMAL, "%s: %s\n", caller.c_str(), "done");
  EXPECT_EQ(log, caller.substr(0, 511));
  EXPECT_EQ(read_file(path), caller + ": done\n");

  char *text = explain(lp.get(), "%s|%d", caller.c_str(), 42);
  ASSERT_NE(text, nullptr);
  // The text is compared before the next call of explain on the same model, so the test does not
  // rely on the first result outliving the second.
  EXPECT_EQ(std::string(text), caller.substr(0, 511));
  EXPECT_STREQ(explain(lp.get(), "%s-%d", "short", 7), "short-7");
  lp.reset();
  std::remove(path.c_str());
}

// Without a model there is no verbosity to compare with, so even level 1000 is written. With a
// null model explain returns an empty string, not a null pointer.
TEST(Report, NullModelWritesToStandardErrorAtAnyLevel) {
  testing::internal::CaptureStderr();
  report(nullptr, FULL, "no model %d\n", 3);
  report(nullptr, 1000, "still %s\n", "shown");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no model 3\nstill shown\n");
  EXPECT_STREQ(explain(nullptr, "x"), "");
}

TEST(Report, OutputFileSelection) {
  const std::string first = temp_path("first"), second = temp_path("second");
  Model lp(make_lp(0, 0));
  ASSERT_TRUE(set_outputfile(lp.get(), first.c_str()));
  EXPECT_TRUE(lp->stream_owned);
  report(lp.get(), NORMAL, "one\n");

  // A file that cannot be opened leaves the previous stream in force.
  EXPECT_FALSE(set_outputfile(lp.get(), "/nonexistent-dir/report.txt"));
  // Lands in the first file right after "one": the failed call neither closed nor emptied it.
  report(lp.get(), NORMAL, "two\n");
  EXPECT_EQ(read_file(first), "one\ntwo\n");

  // An empty name selects no stream: nothing is written anywhere.
  ASSERT_TRUE(set_outputfile(lp.get(), ""));
  EXPECT_EQ(lp->output_stream, nullptr);
  EXPECT_FALSE(lp->stream_owned);
  // The capture shows that a null stream does not fall back to standard output.
  testing::internal::CaptureStdout();
  report(lp.get(), NORMAL, "dropped\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(read_file(first), "one\ntwo\n");

  // Null selects standard output, not owned.
  ASSERT_TRUE(set_outputfile(lp.get(), nullptr));
  EXPECT_EQ(lp->output_stream, stdout);
  EXPECT_FALSE(lp->stream_owned);
  testing::internal::CaptureStdout();
  report(lp.get(), NORMAL, "to stdout\n");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout\n");

  // The model's own file is closed at deletion: its text is complete.
  ASSERT_TRUE(set_outputfile(lp.get(), second.c_str()));
  report(lp.get(), NORMAL, "last\n");
  lp.reset();
  EXPECT_EQ(read_file(second), "last\n");
  std::remove(first.c_str());
  std::remove(second.c_str());
}

TEST(Report, CallerStreamIsFlushedButNeverClosed) {
  const std::string path = temp_path("caller");
  FILE *mine = std::fopen(path.c_str(), "w");
  ASSERT_NE(mine, nullptr);
  {
    // The inner scope ends the model's life while the caller's stream is still in use, which is
    // the situation under test.
    Model lp(make_lp(0, 0));
    set_outputstream(lp.get(), mine);
    EXPECT_FALSE(lp->stream_owned);
    report(lp.get(), NORMAL, "model\n");
    set_outputstream(lp.get(), mine);  // the same stream again stays open
    set_outputfile(lp.get(), "");      // switching away flushes it
    EXPECT_EQ(read_file(path), "model\n");
    // Makes the caller's stream the current one again, so that the model is deleted while holding
    // it. Without this line the check after the scope would say nothing about deletion.
    set_outputstream(lp.get(), mine);
  }
  // Still open after the model is gone.
  EXPECT_GT(std::fprintf(mine, "caller\n"), 0);
  std::fclose(mine);
  EXPECT_EQ(read_file(path), "model\ncaller\n");
  std::remove(path.c_str());

  Model lp(make_lp(0, 0));
  set_outputstream(lp.get(), nullptr);
  EXPECT_EQ(lp->output_stream, stdout);
}

TEST(Report, ModelsReportFromDifferentThreadsIndependently) {
  constexpr int kThreads = 2, kMessages = 2000;
  std::vector<Model> models;
  // Sized in advance because each model keeps a pointer to its element; a vector that grew later
  // could move the strings and leave those pointers dangling.
  std::vector<std::string> logs(kThreads);
  for (int t = 0; t < kThreads; t++) {
    models.emplace_back(make_lp(0, 0));
    ASSERT_TRUE(models.back());
    set_outputfile(models.back().get(), "");
    // The lambda captures nothing, so it converts to the plain function pointer the model stores;
    // its state arrives through the handle.
    models.back()->writelog = [](lpmodel *, void *handle, char *buf) {
      // Each message must arrive intact: its text names its own model only.
      auto *log = static_cast<std::string *>(handle);
      const char tag = (*log)[0];
      // An intact message adds nothing, and each foreign character adds a '!', so a clean log
      // stays one character long. The loop ends at the newline, which is present because 201
      // characters fit within the 511 the log receives.
      for (const char *p = buf; *p != '\n'; p++)
        if (*p != tag) log->push_back('!');
    };
    logs[t] = std::string(1, static_cast<char>('a' + t));
    models.back()->loghandle = &logs[t];
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    // The index is captured by value since the loop goes on changing it; the vectors are captured
    // by reference and outlive the threads, which are joined below.
    threads.emplace_back([&, t] {
      const std::string text(200, static_cast<char>('a' + t));
      for (int k = 0; k < kMessages; k++) report(models[t].get(), NORMAL, "%s\n", text.c_str());
    });
  }
  for (auto &th : threads) th.join();
  for (int t = 0; t < kThreads; t++)
    EXPECT_EQ(logs[t], std::string(1, static_cast<char>('a' + t))) << "model " << t;
}

}  // namespace
