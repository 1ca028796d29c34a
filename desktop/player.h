// Plays script events into the game through the host's driving entries: touches converted from
// design points to the screen's pixels, keys, pause and resume, a lost context, screenshots.
// The screen (headless or window) supplies the context and the pixels. Also what a run reports.
// Depends on the host driver, the director's view, the target finder and the image encoder.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/script.h"

namespace engine {
class Image;
}

namespace runner {

// What the player needs of the screen it plays on.
class Screen {
  public:
    virtual ~Screen() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Throws the GL context away and makes a new one, current, with the screen bound.
    virtual bool recreateContext() = 0;
    // The screen's last frame, row 0 at the top (pooled); null when it cannot be read.
    virtual engine::Image* readScreen() = 0;
};

struct PlayReport {
    int frames = 0;
    std::map<std::string, int> events;  // by kind name
    std::set<std::string> scenes;       // class names of the scenes that ran
    std::vector<std::string> shots;     // files written
    int probes = 0;                     // colours checked
    std::vector<std::string> misses;    // colours that were not as expected
    std::vector<std::string> missing;   // named widgets that were not in the running scene
    bool quit = false;                  // a quit event or the game's own end
};

class Player {
  public:
    Player(Screen& screen, std::vector<Event> events, std::string shotsFolder);

    // Sends every event due by `now` (seconds) except screenshots. False once the run should end
    // (a quit event).
    bool sendInputsDue(double now);
    // Takes the screenshots and checks the colours due by `now`; call after the frame is drawn.
    void takeShotsDue(double now);
    // Writes a screenshot NAME.png into the shots folder; false (and a log line) on failure.
    bool shoot(const std::string& name);
    // Notes the running scene (once a frame).
    void noteScene();
    bool done() const { return next_ >= events_.size(); }
    double lastEventTime() const { return events_.empty() ? 0 : events_.back().time; }
    const std::vector<Event>& events() const { return events_; }
    PlayReport& report() { return report_; }

  private:
    void sendTouches(EventKind kind, const std::vector<const Event*>& batch);
    void pixelOf(float x, float y, float& px, float& py) const;
    // The design point an event plays at, its named widget found in the running scene; false
    // (and a line in the report) when the widget is not there.
    bool designPoint(const Event& e, float& x, float& y);
    void probe(const Event& e);

    Screen& screen_;
    std::vector<Event> events_;
    std::size_t next_ = 0;      // the next input event
    std::size_t nextShot_ = 0;  // the next event looked at for screenshots
    std::string shotsFolder_;
    PlayReport report_;
    // Where each finger of a widget touch went down, for the moves and release that follow it.
    std::map<int, std::pair<float, float>> fingerDown_;
};

// Lays screenshots out on one sheet, a few a row, each shrunk to `cellWidth` pixels wide.
bool writeContactSheet(const std::vector<std::string>& shots, const std::string& path, int cellWidth = 192);

// The report as text lines.
std::string describe(const PlayReport& report);

}  // namespace runner
