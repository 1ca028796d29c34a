/*
 * Feeds a timed list of events to the host functions and records what came of it. Two cursors walk
 * the same sorted list: sendInputsDue sends touches and keys through next_, and takeShotsDue
 * handles screenshots and colour checks through nextShot_, each passing over the other's events.
 * Both find their places through designPoint and pixelOf, and share report_, which describe can
 * turn into text. writeContactSheet works apart from the Player, reading saved screenshots back
 * from disk.
 */
#include "desktop/player.h"

#include "desktop/sheet.h"
#include "desktop/targets.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/launch.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/image.h"
#include "platform/host/driver.h"

namespace runner {

namespace {

// Events closer than this to a frame's time belong to that frame (times are sums of steps).
constexpr double kTimeSlackSeconds = 1e-6;

bool isTouch(EventKind kind) {
    return kind == EventKind::Down || kind == EventKind::Move || kind == EventKind::Up ||
           kind == EventKind::Cancel;
}

}  // namespace

Player::Player(Screen& screen, std::vector<Event> events, std::string shotsFolder)
    : screen_(screen), events_(std::move(events)), shotsFolder_(std::move(shotsFolder)) {
    // Stable, so events at one time keep their script order; a Down and an Up swapped there would
    // leave the finger held.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
}

void Player::pixelOf(float x, float y, float& px, float& py) const {
    designToScreen(x, y, screen_.height(), px, py);
}

// Finds where an event falls in design points, and returns false when it must be dropped. An event
// without a node uses its own x and y; one that follows adds them to where the finger landed; any
// other looks the widget up. With the finger down at (384, 512), a following (100, 0) gives (484,
// 512).
bool Player::designPoint(const Event& e, float& x, float& y) {
    x = e.x, y = e.y;
    if (e.node.empty()) return true;
    if (e.follows) {
        // The rest of a touch whose widget was missing is dropped with it.
        auto down = fingerDown_.find(e.finger);
        if (down == fingerDown_.end()) return false;
        x += down->second.first, y += down->second.second;
        if (e.kind != EventKind::Move) fingerDown_.erase(down);
        return true;
    }
    std::string error;
    // Looked up when the event is due and not when the script is read, since the widget need exist
    // only in the scene running then.
    if (!targetPoint(engine::Director::shared().runningScene(), e.node, e.x, e.y, x, y, error)) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3f s: ", e.time);
        report_.missing.push_back(at + error);
        ENGINE_LOG("runner: %s%s", at, error.c_str());
        return false;
    }
    if (e.kind == EventKind::Down) fingerDown_[e.finger] = {x, y};
    return true;
}

// The batch must hold events of one kind. ids, xs and ys run in step, one entry a finger; a
// dropped event leaves no gap, and with none left the host is not called.
void Player::sendTouches(EventKind kind, const std::vector<const Event*>& batch) {
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const Event* e : batch) {
        float x, y, px, py;
        if (!designPoint(*e, x, y)) continue;
        pixelOf(x, y, px, py);
        ids.push_back(e->finger);
        xs.push_back(px);
        ys.push_back(py);
    }
    int n = int(ids.size());
    if (n == 0) return;
    switch (kind) {
        case EventKind::Down:
            host::touchesBegan(n, ids.data(), xs.data(), ys.data());
            break;
        case EventKind::Move:
            host::touchesMoved(n, ids.data(), xs.data(), ys.data());
            break;
        case EventKind::Up:
            host::touchesEnded(n, ids.data(), xs.data(), ys.data());
            break;
        default:
            host::touchesCancelled(n, ids.data(), xs.data(), ys.data());
            break;
    }
}

// Sends the events whose time has come, in order, and returns false when play must stop: on a quit
// event or a GL context that could not be made again.
bool Player::sendInputsDue(double now) {
    while (next_ < events_.size() && events_[next_].time <= now + kTimeSlackSeconds) {
        const Event& e = events_[next_];
        if (e.kind != EventKind::Shot && e.kind != EventKind::Expect) ++report_.events[eventKindName(e.kind)];
        if (isTouch(e.kind)) {
            // Touches of one kind at one time go together: that is how a second finger lands.
            std::vector<const Event*> batch{&e};
            std::size_t j = next_ + 1;
            // Only neighbours with exactly the same time join. The monkey's pinch gives both
            // fingers one time, so its two Downs reach the host in one call.
            while (j < events_.size() && events_[j].kind == e.kind && events_[j].time == e.time) {
                ++report_.events[eventKindName(e.kind)];
                batch.push_back(&events_[j++]);
            }
            sendTouches(e.kind, batch);
            next_ = j;
            continue;
        }
        ++next_;
        switch (e.kind) {
            case EventKind::Back:
                host::backKey();
                break;
            case EventKind::Menu:
                host::menuKey();
                break;
            case EventKind::Pause:
                host::pause();
                break;
            case EventKind::Resume:
                host::resume();
                break;
            case EventKind::LoseContext:
                // What a phone does to an app sent away and brought back.
                host::pause();
                // The order matters: the game is paused while its context is replaced,
                // rendererInit is given the screen size for the new one, and only then does the
                // game resume.
                if (!screen_.recreateContext()) {
                    ENGINE_LOG("runner: the GL context could not be made again");
                    report_.quit = true;
                    return false;
                }
                host::rendererInit(screen_.width(), screen_.height());
                host::resume();
                break;
            case EventKind::Goto:
                app::gotoScene(e.scene);
                break;
            case EventKind::Backdrop:
                app::chooseShowBackdrop(e.scene);
                break;
            case EventKind::Quit:
                report_.quit = true;
                return false;
            default:
                break;
        }
    }
    return true;
}

void Player::takeShotsDue(double now) {
    // Screenshots are looked at in their own pass, after the frame that shows their time.
    while (nextShot_ < events_.size() && events_[nextShot_].time <= now + kTimeSlackSeconds) {
        const Event& e = events_[nextShot_++];
        if (e.kind == EventKind::Shot) shoot(e.name);
        if (e.kind == EventKind::Expect) probe(e);
    }
}

void Player::probe(const Event& e) {
    ++report_.probes;
    float dx = 0, dy = 0, px = 0, py = 0;
    if (!designPoint(e, dx, dy)) return;
    pixelOf(dx, dy, px, py);
    // floor and not a plain cast: -0.5 becomes -1 and is refused as off the screen, where a cast
    // would give 0.
    int x = int(std::floor(px)), y = int(std::floor(py));
    engine::RefPtr<engine::Image> image(screen_.readScreen());
    char line[160];
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) {
        std::snprintf(line, sizeof line, "%.3f s: (%g, %g) is off the screen", e.time, dx, dy);
        report_.misses.push_back(line);
        return;
    }
    const uint8_t* p = image->pixelAt(x, y);
    // FF8040 splits into 255, 128 and 64. Each channel is compared by itself, so with a tolerance
    // of 8 a green of 120 to 136 passes.
    int want[3] = {int(e.colour >> 16 & 0xFF), int(e.colour >> 8 & 0xFF), int(e.colour & 0xFF)};
    bool near = true;
    for (int c = 0; c < 3; ++c) near = near && std::abs(int(p[c]) - want[c]) <= e.tolerance;
    if (near) return;
    std::snprintf(line, sizeof line, "%.3f s: %s(%g, %g) is %02X%02X%02X, not %06X within %d", e.time,
                  e.node.empty() ? "" : (e.node + " ").c_str(), dx, dy, p[0], p[1], p[2], e.colour,
                  e.tolerance);
    report_.misses.push_back(line);
}

bool Player::shoot(const std::string& name) {
    std::error_code error;
    // The error is not looked at here, since a folder that could not be made shows up as a failed
    // save. Only a path that was written joins report_.shots, which main builds the contact sheet
    // from.
    std::filesystem::create_directories(shotsFolder_, error);
    engine::RefPtr<engine::Image> image(screen_.readScreen());
    std::string path = shotsFolder_ + "/" + name + ".png";
    if (!image || !image->save(path, true)) {
        ENGINE_LOG("runner: screenshot %s not written", path.c_str());
        return false;
    }
    report_.shots.push_back(path);
    return true;
}

void Player::noteScene() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (scene) report_.scenes.insert(sceneName(scene));
}

// Returns false when no shot could be loaded or the sheet could not be saved; a shot that cannot
// be read is left out.
bool writeContactSheet(const std::vector<std::string>& shots, const std::string& path, int cellWidth) {
    constexpr int kColumns = 4, kGapPixels = 8;
    std::vector<engine::RefPtr<engine::Image>> images;
    int cellHeight = 0;
    for (const std::string& shot : shots) {
        engine::RefPtr<engine::Image> image(engine::Image::createFromFile(shot));
        if (!image || image->width() <= 0) continue;
        // Rows are as tall as the tallest shot at the cell's width: 768x1024 in a cell 192 wide
        // needs 1024 * 192 / 768 = 256. The inner max keeps a very wide shot at least one pixel
        // high.
        cellHeight = std::max(cellHeight, std::max(1, image->height() * cellWidth / image->width()));
        images.push_back(image);
    }
    if (images.empty()) return false;
    int columns = std::min<int>(kColumns, int(images.size()));
    // Rounded up: nine shots in four columns take (9 + 3) / 4 = 3 rows. Fewer than four shots
    // narrow the sheet to fit.
    int rows = (int(images.size()) + columns - 1) / columns;
    int width = kGapPixels + columns * (cellWidth + kGapPixels),
        height = kGapPixels + rows * (cellHeight + kGapPixels);
    std::vector<uint8_t> sheet(std::size_t(width) * height * 4, 0);
    for (std::size_t i = 0; i < sheet.size(); i += 4)
        sheet[i] = sheet[i + 1] = sheet[i + 2] = 48, sheet[i + 3] = 255;
    for (std::size_t n = 0; n < images.size(); ++n) {
        const engine::Image& image = *images[n];
        // Shot 5, counted from 0, goes to column 1 and row 1; with cells 192 wide its left edge is
        // 8 + 200 = 208.
        int left = kGapPixels + int(n % columns) * (cellWidth + kGapPixels);
        int top = kGapPixels + int(n / columns) * (cellHeight + kGapPixels);
        int h = std::max(1, image.height() * cellWidth / image.width());
        // Shrunk by averaging, so the sheet's text and thin lines stay readable; a shot smaller
        // than its cell is enlarged pixel by pixel.
        std::vector<uint8_t> cell =
            shrinkByAverage(image.pixels(), image.width(), image.height(), cellWidth, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                // With an empty cell the source pixel is picked by scaling the position: a shot 96
                // wide in a cell of 192 uses each column twice, and x 191 reads column 95.
                const uint8_t* from =
                    cell.empty() ? image.pixelAt(x * image.width() / cellWidth, y * image.height() / h)
                                 : &cell[(std::size_t(y) * cellWidth + x) * 4];
                uint8_t* to = &sheet[(std::size_t(top + y) * width + left + x) * 4];
                to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 255;
            }
        }
    }
    engine::RefPtr<engine::Image> out(engine::Image::createFromPixels(sheet.data(), width, height, false));
    return out && out->save(path, true);
}

// The colours line is left out when no colour was checked, so a plain run does not report 0 of 0.
// Misses and missing targets follow one to a line, each starting with its time.
std::string describe(const PlayReport& report) {
    std::string text = "frames: " + std::to_string(report.frames) + "\n";
    text += "events:";
    for (const auto& [kind, count] : report.events) text += " " + kind + " " + std::to_string(count);
    text += "\nscenes:";
    if (report.scenes.empty()) text += " (none: the launch showed no scene)";
    for (const std::string& scene : report.scenes) text += " " + scene;
    text += "\n";
    if (report.probes > 0)
        text += "colours: " + std::to_string(report.probes - int(report.misses.size())) + " of " +
                std::to_string(report.probes) + " as expected\n";
    for (const std::string& miss : report.misses) text += "colour miss at " + miss + "\n";
    for (const std::string& missing : report.missing) text += "target missing at " + missing + "\n";
    return text;
}

}  // namespace runner
