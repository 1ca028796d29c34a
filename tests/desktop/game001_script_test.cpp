// The memory game's lost round, played end to end by the glimora program from a new player's
// store: its script (tests/desktop/scripts/game001_lose.txt) walks from the title through the task
// board into the game and lets the clock run out; the mini-game task must still be open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/tour.h"
#include "platform/engine/resources/user_defaults.h"

namespace fs = std::filesystem;

TEST(Game001ScriptTest, ALostRoundLeavesTheMiniGameTaskOpen) {
    const char* program = std::getenv("GLIMORA_RUNNER");
    const char* source = std::getenv("GLIMORA_SOURCE_DIR");
    if (!program || !fs::exists(program)) GTEST_SKIP() << "GLIMORA_RUNNER does not name the glimora program";
    ASSERT_NE(source, nullptr);
    const fs::path out = fs::temp_directory_path() / ("glimora_game001_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = std::string(program) + " --headless --out " + out.string() + " --script " +
                                (fs::path(source) / "tests/desktop/scripts/game001_lose.txt").string() +
                                " --start-time " + std::to_string(runner::kTourStartSeconds) +
                                " --seed 1 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    const fs::path store = out / "writable" / "UserDefaults.store";
    ASSERT_TRUE(fs::exists(store)) << output;
    engine::UserDefaults defaults(store.string());
    EXPECT_EQ(defaults.getInt("gameKinds004", 0), 1) << "the day's mini-game is the memory game";
    EXPECT_EQ(defaults.getInt("game004", 0), -1);
    fs::remove_all(out);
}
