/*
 * Turns a seed into a timed list of touches and keys. planMonkey lets one Planner pick a weighted
 * action and append its events, count times over, then takes the list. The actions share one
 * random generator and one clock: each draw depends on those before it and each wait pushes later
 * events on, so adding, removing or reordering a draw changes the rest of the run for the same
 * seed.
 */
#include "desktop/monkey.h"

#include <cmath>
#include <random>

namespace runner {

namespace {

// Shares of each action, in thousandths; they add up to 1000.
struct Share {
    // Must be one of the names tested in Planner::action; another name would add only the gap and
    // no event.
    const char* action;
    int perMille;
};
constexpr Share kShares[] = {
    {"tap", 560}, {"drag", 150}, {"press", 50}, {"pinch", 70},       {"cancel", 30},
    {"back", 80}, {"menu", 30},  {"pause", 25}, {"lose-context", 5},
};

constexpr int kMaxGapFrames = 3;

class Planner {
  public:
    Planner(std::uint32_t seed, const TouchArea& area, double start)
        : random_(seed), area_(area), time_(start) {}

    void action(const std::string& what) {
        if (what == "tap") {
            float x, y;
            point(x, y);
            touch(EventKind::Down, 0, x, y);
            wait(1);
            touch(EventKind::Up, 0, x, y);
        } else if (what == "drag" || what == "press") {
            float x, y, tx, ty;
            point(x, y);
            point(tx, ty);
            // A press lasts 20 to 60 frames and a drag 2 to 20. The press sends its moves too,
            // with f at 0, so the finger stays where it landed.
            int frames = between(what == "drag" ? 2 : 20, what == "drag" ? 20 : 60);
            touch(EventKind::Down, 0, x, y);
            for (int i = 1; i <= frames; ++i) {
                wait(1);
                float f = what == "drag" ? float(i) / frames : 0;
                touch(EventKind::Move, 0, x + (tx - x) * f, y + (ty - y) * f);
            }
            wait(1);
            touch(EventKind::Up, 0, what == "drag" ? tx : x, what == "drag" ? ty : y);
        } else if (what == "pinch") {
            // Two fingers about a centre: apart or together, turning a little.
            float cx, cy;
            point(cx, cy);
            float r0 = float(between(20, 200)), r1 = float(between(20, 200));
            float a0 = float(between(0, 359)) * 3.14159265f / 180,
                  turn = float(between(-60, 60)) * 3.14159265f / 180;
            int frames = between(4, 20);
            // Both fingers get the same time at each step, so Player sends them to the host as one
            // batch. With r0 100, r1 50 and 4 frames the radius goes 100, 87.5, 75, 62.5, 50, and
            // the Up events repeat the last place a frame later.
            for (int i = 0; i <= frames; ++i) {
                float f = float(i) / frames, r = r0 + (r1 - r0) * f, a = a0 + turn * f;
                EventKind kind = i == 0 ? EventKind::Down : EventKind::Move;
                touch(kind, 0, cx + r * std::cos(a), cy + r * std::sin(a));
                touch(kind, 1, cx - r * std::cos(a), cy - r * std::sin(a));
                wait(1);
            }
            touch(EventKind::Up, 0, cx + r1 * std::cos(a0 + turn), cy + r1 * std::sin(a0 + turn));
            touch(EventKind::Up, 1, cx - r1 * std::cos(a0 + turn), cy - r1 * std::sin(a0 + turn));
        } else if (what == "cancel") {
            float x, y;
            point(x, y);
            touch(EventKind::Down, 0, x, y);
            wait(between(1, 10));
            touch(EventKind::Cancel, 0, x, y);
        } else if (what == "back") {
            key(EventKind::Back);
        } else if (what == "menu") {
            key(EventKind::Menu);
        } else if (what == "pause") {
            key(EventKind::Pause);
            wait(between(1, 10));
            key(EventKind::Resume);
        } else if (what == "lose-context") {
            key(EventKind::LoseContext);
        }
        wait(between(1, kMaxGapFrames));
    }

    // Walks the shares, taking each off the roll: 600 is not below 560, so 40 is left, which is
    // below drag's 150. The last return is not reached while the shares add up to 1000.
    std::string pick() {
        int roll = between(0, 999);
        for (const Share& s : kShares) {
            if (roll < s.perMille) return s.action;
            roll -= s.perMille;
        }
        return "tap";
    }

    // Empties the planner, so it is called once, after the last action.
    std::vector<Event> take() { return std::move(events_); }

  private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // A width of 768 gives offsets 0 to 767. The max keeps the range valid for an area less than
    // one point wide, as uniform_int_distribution needs low not above high.
    void point(float& x, float& y) {
        // Whole points keep the written script short and exact.
        x = area_.x + float(between(0, std::max(0, int(area_.width) - 1)));
        y = area_.y + float(between(0, std::max(0, int(area_.height) - 1)));
    }
    void wait(int frames) { time_ += frames * kFrameSeconds; }
    void touch(EventKind kind, int finger, float x, float y) {
        Event e;
        e.time = time_;
        e.kind = kind;
        e.finger = finger;
        e.x = std::round(x), e.y = std::round(y);
        events_.push_back(e);
    }
    void key(EventKind kind) {
        Event e;
        e.time = time_;
        e.kind = kind;
        events_.push_back(e);
    }

    std::mt19937 random_;
    TouchArea area_;
    double time_;
    std::vector<Event> events_;
};

}  // namespace

MonkeyPlan planMonkey(int count, std::uint32_t seed, const TouchArea& area, double startSeconds) {
    Planner planner(seed, area, startSeconds);
    MonkeyPlan plan;
    for (int i = 0; i < count; ++i) {
        std::string what = planner.pick();
        planner.action(what);
        ++plan.actions[what];
    }
    plan.events = planner.take();
    return plan;
}

}  // namespace runner
