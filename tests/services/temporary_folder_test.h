#pragma once
// A test with a folder of its own under the system's temporary one, emptied before each case and
// removed after it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace Tavrin::Testing {

class TemporaryFolderTest : public ::testing::Test {
  protected:
    explicit TemporaryFolderTest(const std::string& name)
        : _dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}

    void SetUp() override {
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::filesystem::path _dir;
};

}  // namespace Tavrin::Testing
