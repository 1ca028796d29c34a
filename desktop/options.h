// The runner's command line. Depends on the standard library only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace runner {

enum class Mode { Auto, Window, Headless };

struct Options {
    Mode mode = Mode::Auto;
    int width = 768, height = 1024;  // the screen, in pixels
    bool sizeGiven = false;          // --size was on the command line
    int frames = -1;                 // headless: frames to run; -1: until the script is done
    std::string script;              // a script file to play
    std::string shots;               // screenshot folder; "" = <out>/shots
    bool tour = false;
    int monkey = 0;  // random actions
    std::uint32_t seed = 1;
    std::string writeScript;  // writes the events played
    std::string assets;       // the asset folder; "" = the build's
    std::string out = "glimora-out";
    char yesNo = 'Y';                        // the answer to yes/no questions when headless
    std::map<int, std::string> hostAnswers;  // fixed answers to text requests by action
    long long startSeconds = -1;             // headless wall clock at start; -1 = now
    bool help = false;
};

struct ParsedOptions {
    bool ok = false;
    Options options;
    std::string error;
};

ParsedOptions parseOptions(int argc, const char* const* argv);
// The --help text, with the list of screen sizes.
std::string usage(const char* program);

}  // namespace runner
