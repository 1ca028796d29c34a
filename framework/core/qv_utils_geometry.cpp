// QVUtils: arrays of colours and points, angles and rectangles.
#include <algorithm>
#include <cmath>

#include "framework/core/QVUtils.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

// ---- arrays of colours and points -------------------------------------------------------------------

engine::Color3B** QVUtils::cloneColorArray(const engine::Color3B* colors, int count) {
    // Each colour gets its own heap copy. The caller owns the copies and the pointer array, and
    // must give deleteColorArray the same count.
    if (!colors || count <= 0) return nullptr;
    auto** out = new engine::Color3B*[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) out[i] = new engine::Color3B(colors[i]);
    return out;
}

void QVUtils::deleteColorArray(engine::Color3B** colors, int count) {
    if (!colors) return;
    for (int i = 0; i < count; ++i) delete colors[i];
    delete[] colors;
}

// The caller owns the new vector and its points until releaseCcpArray. A null entry becomes a
// default Point, so indexes still match the source.
std::vector<engine::Point*>* QVUtils::cloneCcpArray(const std::vector<engine::Point*>& points) {
    auto* out = new std::vector<engine::Point*>();
    out->reserve(points.size());
    for (const engine::Point* p : points) out->push_back(new engine::Point(p ? *p : engine::Point()));
    return out;
}

void QVUtils::clearCcpArray(std::vector<engine::Point*>* points) {
    if (!points) return;
    for (engine::Point* p : *points) delete p;
    points->clear();
}

void QVUtils::releaseCcpArray(std::vector<engine::Point*>* points) {
    clearCcpArray(points);
    delete points;
}

void QVUtils::ccpAdd(engine::Point& point, const engine::Point& other) {
    point += other;
}

// ---- angles and rectangles --------------------------------------------------------------------------

float QVUtils::radianToDegree(float radians) {
    return radians * 57.295776f;
}

float QVUtils::degreeToRadian(float degrees) {
    return degrees * 0.017453292f;
}

float QVUtils::twoPointRadian(const engine::Point& p1, const engine::Point& p2) {
    if (p1.y == p2.y) return 0;
    // Equal x values would divide by zero below.
    if (p1.x == p2.x) return kHalfPi;
    return std::atan((p1.y - p2.y) / (p1.x - p2.x));
}

// The direction of p1 seen from p2, between 0 and 2 pi. atan covers only half a circle, so the
// signs of dx and dy choose what to add: p1 (-1, 1) and p2 (0, 0) give -pi/4, then 3 pi/4. Equal
// points give pi.
float QVUtils::twoPointRadianNormal(const engine::Point& p1, const engine::Point& p2) {
    float a = twoPointRadian(p1, p2);
    float dx = p1.x - p2.x;
    float dy = p1.y - p2.y;
    if (dx > 0 && dy <= 0) return a < 0 ? a + kTwoPi : a;
    if (dx <= 0 && dy <= 0) return a + kPi;
    if (dx <= 0 && dy > 0) return a >= 0 ? a : a + kPi;
    return a;
}

// The smaller turn between two angles: 10 and 350 differ by -340, which becomes 20. Only one full
// circle is wrapped, so the inputs must lie within 360 degrees of each other.
float QVUtils::subDegree(float a, float b) {
    float d = a - b;
    if (d < -180) return d + 360;
    if (d < 0) return -d;
    if (d > 180) return 360 - d;
    return d;
}

void QVUtils::zoomRect(engine::Rect& rect, float factor) {
    float width = rect.size.width * factor;
    float height = rect.size.height * factor;
    // Half the growth comes off the origin, which keeps the centre in place: x 10 and width 100
    // with factor 2 become x -40 and width 200.
    rect.origin.x -= (width - rect.size.width) / 2;
    rect.origin.y -= (height - rect.size.height) / 2;
    rect.size = engine::Size(width, height);
}
