// End to end: the glimora program played headless, its screenshots read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "desktop/script.h"
#include "desktop/tour.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/resources/image.h"
#include "support/zip_writer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__; both end
// in this one macro. The __has_feature test is nested because a compiler without it could not
// parse the call, even behind an && on the same line.
#define GLIMORA_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(GLIMORA_UNDER_ASAN)
// The extra defined() test keeps the macro from being defined twice when a compiler answers to
// both ways of asking.
#define GLIMORA_UNDER_ASAN 1
#endif

namespace {

namespace fs = std::filesystem;

// What one child run left behind. A status of -1 means the pipe could not be opened or the child
// did not exit normally, so comparing with 0, 1 or 2 also catches a run ended by a signal. The
// output holds stdout and stderr mixed, in the order they reached the pipe.
struct Outcome {
    int status = -1;
    std::string output;
};

// Gives each test the program's path and a scratch folder of its own. Short runs go through run(),
// which captures the text; batches go through runAll(), which calls run() from several threads;
// memory figures need peakMemoryKb(), which starts the program without a shell. The static helpers
// then judge the text and the files a run wrote.
class RunnerTest : public ::testing::Test {
  protected:
    static constexpr int kRasteriserThreads = 4;
#if defined(GLIMORA_UNDER_ASAN)
    // The leak check's stop-the-world at exit can fail while those threads are about; the
    // in-process tests keep checking the game's memory for leaks.
    static constexpr const char* kChildSanitizer = "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 ";
#else
    static constexpr const char* kChildSanitizer = "";
#endif
    // Skipping here keeps the test body from running, so the tests may take program_ as set. The
    // process id and the test's name go into the folder's name, so test processes running at the
    // same time do not write over each other.
    void SetUp() override {
        const char* program = std::getenv("GLIMORA_RUNNER");
        if (!program || !fs::exists(program))
            GTEST_SKIP() << "GLIMORA_RUNNER does not name the glimora program";
        program_ = program;
        folder_ =
            fs::temp_directory_path() / ("glimora_runner_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again: an older run may have left a folder of this name, and its
        // shots would be taken for this run's.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // GoogleTest calls this even when SetUp skipped, and then folder_ is still empty; hence the
    // check before removing anything.
    void TearDown() override {
        engine::ReleasePool::shared().drain();
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    // Plays the program once through the shell and waits for its end. With no environment given it
    // adds --headless; a caller that gives one picks the mode itself in the arguments, as the
    // window tests do with --window. The shell splits the arguments, so a value with bars or
    // spaces in it needs its own quotes. The folder's --out comes before the arguments, and tests
    // that pass a second --out look for their files under that later one.
    Outcome run(const std::string& arguments, const std::string& environment = "") {
        Outcome r;
        std::string mode = environment.empty() ? " --headless" : "";
        // Mesa's rasteriser on a few threads of its own: a tour draws thousands of frames, and the
        // pixels are the same however many threads draw them.
        std::string command = "LP_NUM_THREADS=" + std::to_string(kRasteriserThreads) + " " + kChildSanitizer +
                              environment + " " + program_ + mode + " --out " + folder_.string() + " " +
                              arguments + " 2>&1";
        // popen hands the command to a shell, which is what expands ${ASAN_OPTIONS:-} and joins
        // stderr to stdout. Options already set for the tests stay in force, with the leak setting
        // added after them.
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buf[4096];
        // Reads until the child closes its end. Reading everything before pclose matters: a child
        // with more to say than the pipe holds would otherwise block, or be cut off while writing.
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
        int status = pclose(pipe);
        // A shell reports a command killed by a signal as 128 plus the signal's number, so a crash
        // can show up here as, say, 139 rather than -1. Either way it is none of the codes the
        // tests expect.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // The long end-to-end runs are independent processes: they play side by side, a few at a time,
    // and answer in the order asked.
    std::vector<Outcome> runAll(const std::vector<std::string>& arguments) {
        // Sized before the threads start and never resized after, so each worker can write its own
        // element without a lock.
        std::vector<Outcome> outcomes(arguments.size());
        // Half the cores, since every run has rasteriser threads of its own, but at least two;
        // hardware_concurrency may answer 0 when it does not know. With 16 cores and 3 runs,
        // max(2, 8) is 8 and min(3, 8) starts 3 workers; with no arguments none start.
        const size_t workers =
            std::min<size_t>(arguments.size(), std::max(2u, std::thread::hardware_concurrency() / 2));
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers; ++w) {
            threads.emplace_back([&] {
                // The atomic step hands each index to one worker only. A worker stops at the first
                // index past the end, so next finishes above the size by one for each worker.
                // run() may be called side by side because it only reads program_ and folder_.
                for (size_t i; (i = next++) < arguments.size();) outcomes[i] = run(arguments[i]);
            });
        }
        // The threads hold references to this function's locals, so all must be joined before it
        // returns.
        for (std::thread& t : threads) t.join();
        return outcomes;
    }

    // Runs glimora headless with Mesa's own rasteriser threads (as a player's machine runs it) and
    // answers the run's peak resident memory in kB; -1 when it did not exit 0.
    long peakMemoryKb(const std::vector<std::string>& arguments) {
        // The strings own the bytes argv points at. They must all be in place before the pointers
        // are taken, since a growing vector moves its strings, and must outlive the spawn.
        std::vector<std::string> words = {program_, "--headless", "--out", (folder_ / "memory").string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        // Both argv and envp end in a null pointer; posix_spawn finds their length by it.
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // Copies the environment without LP_NUM_THREADS, so a value set for the tests does not
        // change the thread count being measured. The 15 is the length of the name with its equals
        // sign, which keeps longer names with the same beginning.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) envp.push_back(*e);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to /dev/null because nobody reads it here; an unread pipe could fill and
        // stall the child.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Started directly rather than through popen, so that the process waited for is the
        // program itself, and its exit status and usage are not a shell's.
        int spawned = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        struct rusage usage {};
        // wait4 reports the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
        // largest of all children so far, and a second, smaller run would show the first one's
        // peak.
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1;
        // Linux counts ru_maxrss in kilobytes, the unit the caller's limit is written in.
        return usage.ru_maxrss;
    }

    // True when the run met every colour check it made, and made at least one.
    // The camera's album button wrote one picture into the host's album and the host said so.
    static void expectOneAlbumPhoto(const fs::path& out) {
        std::vector<fs::path> saved;
        // With an error code, a missing album folder gives an empty iteration instead of an
        // exception, and the count below then fails the test with the folder's name.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(out / "album", error))
            saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u) << "album of " << out;
        const std::string name = saved[0].filename().string();
        // The time in the name is not known beforehand, so only its shape is checked: 7 letters,
        // 14 digits' worth of time and 4 for the extension make 25 characters.
        EXPECT_EQ(name.size(), std::string("Glimora20260101120000.jpg").size()) << name;
        EXPECT_EQ(name.compare(0, 7, "Glimora"), 0) << name;
        EXPECT_GT(fs::file_size(saved[0], error), 0u);
        std::ifstream log(out / "host.log");
        const std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // The trailing newline makes the log line end with exactly this path, so a longer path
        // that merely starts with it does not count.
        EXPECT_NE(lines.find("album: saved " + saved[0].string() + "\n"), std::string::npos) << lines;
    }

    // Reads the run's own summary: "colours: 2 of 2" passes, "colours: 1 of 2" fails, and "0 of 0"
    // fails too, so a run that checked nothing does not count as a success. A missing summary or a
    // missing target is a failure as well.
    static bool everyCheckMet(const std::string& output) {
        std::size_t at = output.find("colours: ");
        // The two starting values differ, so they could not pass for a match even if nothing were
        // read into them.
        int met = -1, made = -2;
        if (at == std::string::npos ||
            std::sscanf(output.c_str() + at, "colours: %d of %d", &met, &made) != 2)
            return false;
        return met == made && made > 0 && output.find("target missing") == std::string::npos;
    }

    static engine::RefPtr<engine::Image> decode(const fs::path& png) {
        return engine::RefPtr<engine::Image>(engine::Image::createFromFile(png.string()));
    }

    std::string program_;
    // The scratch folder and the default --out of run(): shots, mail and scripts land under it,
    // and TearDown removes it with all it holds.
    fs::path folder_;
};

TEST_F(RunnerTest, HeadlessFramesEndWithAScreenshotOfTheScreenSize) {
    Outcome r = run("--frames 5 --size 320x480");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames: 5\n"), std::string::npos) << r.output;
    engine::RefPtr<engine::Image> shot = decode(folder_ / "shots" / "final.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 320);
    EXPECT_EQ(shot->height(), 480);
    // The middle of a 320x480 screen; index 3 is the alpha channel.
    EXPECT_EQ(shot->pixelAt(160, 240)[3], 255);  // the screen is opaque
}

TEST_F(RunnerTest, ScriptPlaysItsEventsAndShotsAndStopsAtQuit) {
    fs::path script = folder_ / "walk.txt";
    // The temporary stream closes at the end of the statement, which flushes the file before the
    // program reads it. The other one-statement writes in these tests rely on the same thing.
    std::ofstream(script) << "0.1 tap 100 100\n0.2 back\n0.3 menu\n0.4 pause\n0.5 resume\n0.6 lose-context\n"
                             "0.7 shot after-context\n1.0 quit\n5 shot never\n";
    Outcome r = run("--script " + script.string() + " --shots " + (folder_ / "s").string());
    ASSERT_EQ(r.status, 0) << r.output;
    // The counts are by event and not by script line: the one tap shows as down 1 and up 1. The
    // shot is not in the list.
    EXPECT_NE(r.output.find("events: back 1 down 1 lose-context 1 menu 1 pause 1 quit 1 resume 1 up 1"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(decode(folder_ / "s" / "after-context.png"));
    // The shot at 5 s lies after the quit at 1.0 s, so its absence shows that quit ends the run.
    EXPECT_FALSE(fs::exists(folder_ / "s" / "never.png"));
}

TEST_F(RunnerTest, ColourProbesPassOrFailTheRun) {
    // Nothing launched yet: the screen is the renderer's opaque black.
    fs::path good = folder_ / "good.txt", bad = folder_ / "bad.txt";
    // The points are in design units and not pixels: 384 would be outside a screen 240 wide, yet
    // it is the middle of the 768-wide design. Grey 101010 is 16 away from black in each channel,
    // so the second probe also shows that a difference equal to the tolerance passes.
    std::ofstream(good) << "0.1 expect 384 512 000000 0\n0.1 expect 10 10 101010 16\n";
    // No tolerance is given, so the message below names the default, 24. The second probe has a
    // point off the screen, and both are reported: a miss does not stop the run.
    std::ofstream(bad) << "0.1 expect 384 512 FFFFFF\n0.2 expect 5000 10 000000\n";
    Outcome passed = run("--script " + good.string() + " --size 240x320");
    EXPECT_EQ(passed.status, 0) << passed.output;
    EXPECT_NE(passed.output.find("colours: 2 of 2 as expected"), std::string::npos) << passed.output;
    Outcome failed = run("--script " + bad.string() + " --size 240x320");
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("colour miss at 0.100 s: (384, 512) is 000000, not FFFFFF within 24"),
              std::string::npos)
        << failed.output;
    EXPECT_NE(failed.output.find("(5000, 10) is off the screen"), std::string::npos) << failed.output;
}

TEST_F(RunnerTest, BadScriptIsAUsageError) {
    fs::path script = folder_ / "bad.txt";
    std::ofstream(script) << "1 tap 1\n";
    Outcome r = run("--script " + script.string());
    // Exit 2 means the program refused its input before playing; exit 1, as for the failed probes,
    // means it played and a check was not met.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bad.txt: line 1: tap takes 2 arguments"), std::string::npos) << r.output;
}

TEST_F(RunnerTest, BadCommandLinesExitTwoNamingWhatIsWrong) {
    fs::path empty = folder_ / "empty.txt", comments = folder_ / "comments.txt",
             locked = folder_ / "locked.txt";
    std::ofstream(empty) << "";
    std::ofstream(comments) << "# size 240x320\n# nothing to do\n";
    std::ofstream(locked) << "1 back\n";
    fs::permissions(locked, fs::perms::none);
    bool root = ::geteuid() == 0;  // root reads whatever the permissions say
    fs::path notPack = folder_ / "notpack";
    fs::create_directories(notPack);
    fs::path notZippedPack = folder_ / "notpack.zip", notZip = folder_ / "notzip.zip";
    // A well-formed archive that simply lacks the pack, next to a file that is no archive at all;
    // both must get the same answer.
    const zip_writer::Bytes other = zip_writer::makeZip({{"readme.txt", {'h', 'i'}, false}});
    std::ofstream(notZippedPack, std::ios::binary)
        .write(reinterpret_cast<const char*>(other.data()), other.size());
    std::ofstream(notZip) << "not a zip";
    struct Case {
        std::string arguments;
        std::string environment;  // "" runs headless
        std::string says;
    } cases[] = {
        {"--script " + folder_.string(), "", folder_.string() + " is a folder, not a script"},
        {"--script " + empty.string(), "", empty.string() + " holds no events"},
        {"--script " + comments.string(), "", comments.string() + " holds no events"},
        {"--script " + (folder_ / "none.txt").string(), "",
         "cannot read " + (folder_ / "none.txt").string() + ": No such file or directory"},
        {"--assets " + (folder_ / "gone").string(), "", (folder_ / "gone").string() + " is not a folder"},
        {"--assets " + notPack.string(), "", notPack.string() + " is not a Glimora asset pack"},
        {"--assets " + notZippedPack.string(), "",
         notZippedPack.string() + " is not a zipped Glimora asset pack"},
        {"--assets " + notZip.string(), "", notZip.string() + " is not a zipped Glimora asset pack"},
        {"--window --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         std::getenv("GLIMORA_RUNNER_WINDOW") ? "there is no display" : "built without SDL2"},
        {"--frames 1 --write-script " + (folder_ / "no" / "such" / "folder.txt").string(), "",
         "--write-script: cannot write " + (folder_ / "no" / "such" / "folder.txt").string() +
             ": No such file or directory"},
        {"--size=320x", "", "--size wants WxH"},
        {"--tour=1", "", "--tour takes no value"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.arguments, c.environment);
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        // The frame count is printed by a run that played, so its absence shows the input was
        // refused first.
        EXPECT_EQ(r.output.find("frames:"), std::string::npos) << c.arguments << ": it played";
    }
    // The file without read permission can only be tested as an ordinary user.
    if (!root) {
        Outcome r = run("--script " + locked.string());
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("cannot read " + locked.string() + ": Permission denied"), std::string::npos)
            << r.output;
    }
    fs::permissions(locked, fs::perms::owner_all);
    // Joined values play like separate ones.
    Outcome joined = run("--frames=3 --size=320x480");
    EXPECT_EQ(joined.status, 0) << joined.output;
    EXPECT_NE(joined.output.find("frames: 3\n"), std::string::npos) << joined.output;
}

TEST_F(RunnerTest, AHostileVersionAnswerCannotAttachAFileToTheFeedbackMail) {
    // "Contact us" puts the host's version answer into the mail request; bars in it used to make
    // the rest a body and an attachment, which the desktop host copied into its mail folder.
    fs::path secret = folder_ / "secret.txt";
    std::ofstream(secret) << "not the game's";
    fs::path script = folder_ / "contact.txt";
    std::ofstream(script) << "# size 768x1024\n3.9 tap-node tag:126\n5.1 tap-node btnContactUs\n5.5 quit\n";
    // The single quotes keep the shell from taking the bars as pipes.
    Outcome r = run("--script " + script.string() + " --host-answer '18=1.0|x|" + secret.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream mail(folder_ / "mail" / "mail-001.txt");
    std::string text((std::istreambuf_iterator<char>(mail)), std::istreambuf_iterator<char>());
    // The bars are gone but the rest of the answer stays: 1.0|x|PATH becomes V1.0xPATH, all within
    // the subject line.
    EXPECT_NE(text.find("Subject: Feedback about Glimora!(Android) V1.0x" + secret.string() + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Attachment"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(folder_ / "mail" / "mail-001-secret.txt"));
}

TEST_F(RunnerTest, TourWritesAShotEachStepAndAContactSheet) {
    Outcome r = run("--tour --size 384x512");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("contact sheet " + (folder_ / "shots" / "contact-sheet.png").string()),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(decode(folder_ / "shots" / "01-launch.png"));
    EXPECT_TRUE(decode(folder_ / "shots" / "contact-sheet.png"));
}

TEST_F(RunnerTest, HeadlessMemoryStaysFlatOverLongRuns) {
    // Offscreen, nothing hands frames to the driver unless the loop does: left alone, Mesa queues
    // every frame (a gigabyte over these 5,000 of the title).
#if defined(GLIMORA_UNDER_ASAN)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the figure means nothing here";
#endif
    // Comparing two lengths takes the fixed cost of starting up out of the figure. The 4,500 extra
    // frames may add less than 30 * 1024 kB, which is about 7 kB a frame.
    long shortRun = peakMemoryKb({"--frames", "500", "--size", "320x480"});
    long longRun = peakMemoryKb({"--frames", "5000", "--size", "320x480"});
    // A failed run answers -1 and must stop the test here, or the subtraction would work on a
    // figure that is no measurement.
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun - shortRun, 30 * 1024)
        << "peak after 500 frames " << shortRun << " kB, after 5000 " << longRun << " kB";
}

TEST_F(RunnerTest, TheSameSeedAndStartTimeReplayTheTourByteForByteFromTheZippedPackToo) {
    auto readAll = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The second run reads the demo pack zipped, as a phone's package holds it.
    const char* build = std::getenv("GLIMORA_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const fs::path zipped = folder_ / "pack.zip";
    const zip_writer::Bytes archive = zip_writer::zipFolder(fs::path(build) / "assets");
    std::ofstream(zipped, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    // The seed, start time and size are shared by both runs; the pack's form is the one input that
    // differs.
    const std::string fixed = " --seed 99 --start-time 1767268800 --size 384x512";
    // Each run needs an --out of its own, since runAll plays them at the same time and both write
    // shots under the same names.
    std::vector<Outcome> both =
        runAll({"--tour --out " + (folder_ / "a").string() + fixed,
                "--tour --out " + (folder_ / "b").string() + " --assets " + zipped.string() + fixed});
    const Outcome& first = both[0];
    const Outcome& second = both[1];
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    int compared = 0;
    for (const fs::directory_entry& shot : fs::directory_iterator(folder_ / "a" / "shots")) {
        fs::path twin = folder_ / "b" / "shots" / shot.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        // Compared inside EXPECT_TRUE so that a difference prints the file's name and not two
        // PNGs' worth of bytes.
        EXPECT_TRUE(readAll(shot.path()) == readAll(twin)) << shot.path().filename() << " differs";
        ++compared;
    }
    // Guards against a loop that had little or nothing to compare. It is a lower bound because the
    // folder also holds pictures that are not steps, such as the contact sheet.
    EXPECT_GE(compared, int(runner::tourSteps().size()));
}

TEST_F(RunnerTest, TourMeetsEveryCheckAtThreeShapes) {
    // The 4:3 design shape, and the tall phones whose title uses the narrow layout.
    const std::vector<std::string> sizes = {"768x1024", "720x1280", "1080x2340"};
    std::vector<std::string> arguments;
    for (const std::string& size : sizes)
        arguments.push_back("--tour --size " + size + " --out " + (folder_ / size).string());
    std::vector<Outcome> outcomes = runAll(arguments);
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(outcomes[i].status, 0) << sizes[i] << "\n" << outcomes[i].output;
        EXPECT_TRUE(everyCheckMet(outcomes[i].output)) << sizes[i] << "\n" << outcomes[i].output;
    }
}

TEST_F(RunnerTest, NamedTargetMissingFromTheSceneFailsTheRunNamingIt) {
    fs::path script = folder_ / "missing.txt";
    std::ofstream(script) << "# size 240x320\n0.5 tap-node nowhere\n0.6 expect-node tag:4242 000000\n";
    Outcome r = run("--script " + script.string());
    // The script itself is well formed, so this is a failed check, exit 1, and not a usage error.
    // Both misses are looked for, which shows that the run goes on after the first.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("target missing at 0.500 s: no widget \"nowhere\" in Splash"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("target missing at 0.600 s: no node with tag:4242 in Splash"), std::string::npos)
        << r.output;
    // The size line chose the screen.
    engine::RefPtr<engine::Image> shot = decode(folder_ / "shots" / "final.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 240);
    EXPECT_EQ(shot->height(), 320);
}

// Every script under tests/desktop/scripts plays at each size its first line names (the design
// size when it names none) from a new player's store, on a fixed day and seed, and meets every
// check it makes.
TEST_F(RunnerTest, SceneScripts) {
    const char* source = std::getenv("GLIMORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    fs::path folder = fs::path(source) / "tests" / "desktop" / "scripts";
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    // A directory is listed in no fixed order; sorting keeps the order of runs and messages the
    // same everywhere.
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty()) << "no scripts in " << folder;
    struct Play {
        fs::path script;
        std::string shape;
        fs::path out;
    };
    std::vector<Play> plays;
    std::vector<std::string> arguments;
    for (const fs::path& script : scripts) {
        // Read here as well as by the program: the sizes decide how many runs there are, and a
        // script that does not parse stops the test before any run starts.
        runner::ParseResult parsed = runner::readScriptFile(script.string());
        ASSERT_TRUE(parsed.ok) << parsed.error;
        std::vector<runner::ScreenSize> sizes = parsed.sizes;
        if (sizes.empty()) sizes.push_back({768, 1024});
        for (const runner::ScreenSize& size : sizes) {
            std::string shape = std::to_string(size.width) + "x" + std::to_string(size.height);
            // Script and shape together name the folder, as in photos-768x1024, so runs played
            // side by side never share one.
            fs::path out = folder_ / (script.stem().string() + "-" + shape);
            // plays and arguments grow together, one entry each per run, and runAll keeps the
            // order; index i therefore means the same run in all three lists below.
            plays.push_back({script, shape, out});
            arguments.push_back("--script " + script.string() + " --size " + shape + " --out " +
                                out.string() + " --start-time " + std::to_string(runner::kTourStartSeconds) +
                                " --seed 1");
        }
    }
    std::vector<Outcome> outcomes = runAll(arguments);
    const int played = int(plays.size());
    for (size_t i = 0; i < plays.size(); ++i) {
        const Play& play = plays[i];
        const Outcome& r = outcomes[i];
        EXPECT_EQ(r.status, 0) << play.script.filename() << " at " << play.shape << "\n" << r.output;
        // everyCheckMet would not do here, because it fails a run without colour checks and a
        // script may have none.
        EXPECT_EQ(r.output.find("colour miss"), std::string::npos)
            << play.script.filename() << " at " << play.shape;
        EXPECT_EQ(r.output.find("target missing"), std::string::npos)
            << play.script.filename() << " at " << play.shape;
        if (play.script.stem() == "photos") expectOneAlbumPhoto(play.out);
        // Each run's files go as soon as they are judged; the album check above needs them first.
        fs::remove_all(play.out);
    }
    std::printf("scene scripts: %d runs of %zu scripts\n", played, scripts.size());
}

// The monkey now wanders through every scene the street leads to, so a run of 5,000 actions is
// what fits the test suite's time, under the sanitizers too; longer runs are made by hand.
TEST_F(RunnerTest, BoundedMonkeyRunEndsCleanlyAndReportsWhatItDid) {
    Outcome r = run("--monkey 5000 --seed 7 --size 240x320");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("monkey: 5000 actions with seed 7:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" tap "), std::string::npos) << r.output;
    // A run can be replayed: what it played is a valid script (a shorter run keeps the test quick).
    fs::path written = folder_ / "monkey.txt";
    // The same seed with fewer actions, this time also writing down what it played.
    Outcome shortRun = run("--monkey 1000 --seed 7 --size 240x320 --write-script " + written.string());
    ASSERT_EQ(shortRun.status, 0) << shortRun.output;
    // A script that does not parse exits with 2, so a 0 here shows the written file reads back.
    // The frame limit keeps the replay short.
    Outcome replay = run("--script " + written.string() + " --frames 10");
    EXPECT_EQ(replay.status, 0) << replay.output;
}

TEST_F(RunnerTest, WindowPlaysAScriptOnSdlsOffscreenDriver) {
    if (!std::getenv("GLIMORA_RUNNER_WINDOW")) GTEST_SKIP() << "built without SDL2";
    fs::path script = folder_ / "window.txt";
    std::ofstream(script) << "0.2 tap 384 512\n0.3 back\n0.5 shot window\n";
    // The environment argument is not empty, so run() leaves out --headless and --window decides.
    // The offscreen and dummy drivers let SDL run without a display or a sound device.
    Outcome r = run("--window --size 300x400 --script " + script.string(),
                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("events: back 1 down 1 up 1"), std::string::npos) << r.output;
    engine::RefPtr<engine::Image> shot = decode(folder_ / "shots" / "window.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 300);
    EXPECT_EQ(shot->height(), 400);
}

}  // namespace
