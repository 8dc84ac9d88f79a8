#pragma once
// Temporary files of a test and reading files back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace test {

// A path of its own for every test and every test process: CTest runs tests side by side,
// and other checkouts may run the same tests at the same time.
inline std::string TempPath(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "suite";
  for (char& c : test)
    if (c == '/') c = '_';
  return (std::filesystem::path(testing::TempDir()) /
          ("alienlab_" + std::to_string(getpid()) + "_" + test + "_" + name))
      .string();
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace test
