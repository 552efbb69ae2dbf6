// test_support.h - helpers the unit tests share: owning model handles, message capture, whole
// files, per-test scratch paths, the benchmark model files and the sanitizer switch.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "quoril.h"

namespace testsupport {

// Owns a model; delete_lp on release (a null handle is left alone).
struct ModelDeleter {
  void operator()(lpmodel *lp) const { delete_lp(lp); }
};
using Model = std::unique_ptr<lpmodel, ModelDeleter>;

// make_lp with the report stream closed, so that messages the test provokes stay quiet. Null when
// make_lp fails.
inline Model quiet_model(int rows, int columns) {
  Model lp(make_lp(rows, columns));
  if (lp) set_outputfile(lp.get(), "");
  return lp;
}

// Log function (put_logfunc, or the record's writelog): appends every message to the
// std::string the handle points to.
inline void append_log(lpmodel *, void *handle, char *buf) {
  static_cast<std::string *>(handle)->append(buf);
}

// Write function (write_lpex, MPS_writefileex, ...): appends the text to the std::string the
// handle points to. Never fails.
inline int append_text(void *handle, char *text) {
  static_cast<std::string *>(handle)->append(text);
  return 1;
}

// The whole file as bytes; empty when it cannot be opened.
inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file name in the test build folder that belongs to the running test:
// <folder>/<prefix><suite>.<test>_<tag>. ctest runs every test in its own process, in parallel,
// so files shared between tests would race. Parameterised names have their '/' replaced.
inline std::string scratch_path(const std::string &prefix, const std::string &tag) {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                     : std::string("global");
  for (char &c : test)
    if (c == '/') c = '_';
  return std::string(QUORIL_TEST_BINARY_DIR) + "/" + prefix + test + "_" + tag;
}

// The compressed MPS file of a benchmark model: <data>/<folder>/<name>.mps.gz.
inline std::string data_model_path(const std::string &folder, const std::string &name) {
  return std::string(QUORIL_DATA_DIR) + "/" + folder + "/" + name + ".mps.gz";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Under the address sanitizer the benchmark models of more than 20000 non-zeros are left out of
// whole-collection tests unless QUORIL_MPS_ALL_MODELS is set: the whole set then takes minutes.
inline bool skip_large_model(int nonzeros) {
  return kAddressSanitizer && nonzeros > 20000 && std::getenv("QUORIL_MPS_ALL_MODELS") == nullptr;
}

}  // namespace testsupport
