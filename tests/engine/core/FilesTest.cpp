/*
 * Writes and reads real files below a temporary root and checks what is on disk after success and
 * after failure. Both tests count folder entries, because a write goes through a temporary file
 * that must be gone afterwards. Each root is cleared before use and removed at the end.
 */
#include "engine/core/Files.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(Files, WriteCreatesFoldersReplacesAtomicallyAndReadsBack) {
    const fs::path root = fs::temp_directory_path() / ("files-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path target = root / "ImageCache" / "deep" / "picture.png";
    // The bytes 0 and 255 show that content is handled as binary, not as text.
    const std::vector<std::uint8_t> first = {0, 1, 2, 255};
    ASSERT_TRUE(writeFile(target, first));
    EXPECT_EQ(readFile(target), first);
    ASSERT_TRUE(writeFile(target, std::string_view("replaced")));
    const auto second = readFile(target);
    ASSERT_TRUE(second);
    EXPECT_EQ(std::string(second->begin(), second->end()), "replaced");
    ASSERT_TRUE(writeFile(root / "empty.bin", std::string_view()));
    // An empty file reads back as an empty vector, distinct from the nullopt given for a missing
    // one.
    EXPECT_EQ(readFile(root / "empty.bin"), std::vector<std::uint8_t>{});

    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary left behind
    fs::remove_all(root);
}

TEST(Files, FailuresLeaveTheOldFileAndSayWhy) {
    const fs::path root = fs::temp_directory_path() / ("files-fail-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "plain") << "a file, not a folder";
    LogCapture log;
    // "plain" is a file, so it cannot serve as the parent folder of child.png.
    EXPECT_FALSE(writeFile(root / "plain" / "child.png", std::string_view("x")));
    EXPECT_TRUE(log.contains("plain"));

    fs::create_directories(root / "folder" / "inner");  // a folder with content cannot be replaced by a file
    EXPECT_FALSE(writeFile(root / "folder", std::string_view("x")));
    EXPECT_TRUE(fs::is_directory(root / "folder" / "inner"));
    // The two entries are "plain" and "folder".
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 2);  // the temporary was cleaned up

    EXPECT_EQ(readFile(root / "missing"), std::nullopt);
    EXPECT_EQ(readFile(root / "folder"), std::nullopt);
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
