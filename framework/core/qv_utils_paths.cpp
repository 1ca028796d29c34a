// QVUtils: the engine-string forms of the parsers and the reader of Bezier paths.
#include "framework/core/QVUtils.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/resources/property_list.h"

namespace {

// A path point with its incoming (first) and outgoing (second) control points.
struct PathPoint {
    engine::Point point, control1, control2;
};

// Splits the text at each "|" into the point, its incoming and its outgoing control point. Parts
// left out keep their default values, and parts after the third are ignored.
PathPoint parsePathPoint(const std::string& text) {
    std::vector<std::string> parts;
    QVUtils::split(text, "|", parts);
    PathPoint p;
    engine::Point* fields[] = {&p.point, &p.control1, &p.control2};
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
        QVUtils::parsePositionCString(parts[i], fields[i]->x, fields[i]->y);
    }
    return p;
}

}  // namespace

void QVUtils::parsePositionString(const engine::String* text, float& x, float& y) {
    // A null text leaves x and y as the caller set them.
    if (text) parsePositionCString(text->text(), x, y);
}

engine::Color3B QVUtils::parseColorString(const engine::String* text) {
    return text ? parseColorString(text->text()) : engine::Color3B::black();
}

// Gives one array of actions for each entry of "curves", whose numbers are 0-based indexes into
// "points". The result is an empty array, not null, when the file, its curves or its points are
// missing.
engine::Array* QVUtils::readBezierActionPlist(const std::string& file, float secondsPerSegment, bool closed) {
    engine::Array* result = engine::Array::create();
    engine::Dictionary* root = engine::PropertyList::readDictionary(file);
    if (!root) return result;
    std::vector<PathPoint> points;
    if (engine::Array* list = root->array("points")) {
        for (engine::Ref* item : *list) {
            auto* text = dynamic_cast<engine::String*>(item);
            // An entry that is not a string still takes a place, so the numbers in the curves keep
            // pointing at the right points.
            points.push_back(parsePathPoint(text ? text->text() : std::string()));
        }
    }
    engine::Array* curves = root->array("curves");
    if (!curves || points.empty()) return result;
    const int count = static_cast<int>(points.size());
    for (engine::Ref* item : *curves) {
        auto* text = dynamic_cast<engine::String*>(item);
        std::vector<int> numbers;
        if (text) parseIntString(text->text(), numbers);
        engine::Array* actions = engine::Array::create();
        for (size_t i = 0; i < numbers.size(); ++i) {
            int k = numbers[i];
            if (k < 0 || k >= count) continue;  // a number beyond the points list is skipped
            // The first number only places the node. Each later number k adds a curve from point k
            // - 1 to point k, whatever number stood before it: 0,1,2 gives a place at 0, then
            // curves 0 to 1 and 1 to 2.
            if (i == 0) {
                actions->add(engine::Place::create(points[static_cast<size_t>(k)].point));
                continue;
            }
            // Point 0 has no point before it: its own first control point stands in.
            const PathPoint& from = points[static_cast<size_t>(k > 0 ? k - 1 : 0)];
            const PathPoint& to = points[static_cast<size_t>(k)];
            actions->add(engine::BezierTo::create(secondsPerSegment, k > 0 ? from.control2 : to.control1,
                                                  to.control1, to.point));
        }
        if (closed && !actions->empty()) {
            // The closing curve replaces the action of the last number, so a closed list has to
            // end with its return to the start, as in 0,1,2,0.
            actions->removeLast();
            actions->add(engine::BezierTo::create(secondsPerSegment, points.back().control2,
                                                  points[0].control1, points[0].point));
        }
        result->add(actions);
    }
    return result;
}
