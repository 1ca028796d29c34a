#include "desktop/tour.h"

#include <cstdio>

namespace runner {

const std::vector<TourStep>& tourSteps() {
    // What a step taps and checks is found by its name in the running scene's layouts, so the
    // tour follows the game at every screen shape (the title picks its layout by the shape).
    // A scene's step taps what leads on to the next scene, then waits until that scene has
    // settled. Offsets are in the widget's own points from its centre.
    static const std::vector<TourStep> steps = {
        {"launch", "", 2.0},
        // The title: the splash hands over at 3 s. Each girl is previewed (her card shows once
        // the flowers have gone), then girl 4 is tapped again and chosen.
        {"title", "1.9 expect-node 001 0 -120 75E5EB 10", 2.0},
        {"girl1", "0.1 tap-node layer_rect001\n1.95 expect-node frameCard001 -120 30 E975EB 10", 2.0},
        {"girl2", "0.1 tap-node layer_rect002\n1.95 expect-node frameCard002 -120 30 C075EB 10", 2.0},
        {"girl3", "0.1 tap-node layer_rect003\n1.95 expect-node frameCard003 -120 30 EBA675 10", 2.0},
        {"girl4", "0.1 tap-node layer_rect004\n1.95 expect-node frameCard004 -120 30 7DEB75 10", 2.0},
        {"chosen", "0.1 tap-node layer_rect004", 1.5},
        // The street: house 001 at the left, gliding on; a drag moves the strip to house 002; the
        // phone (found by its tag) opens the friends' list and its close button shuts it. The sky
        // band differs by shape, so the panorama is checked by the street's own script.
        {"street", "1.9 expect 300 60 E8A0A0 10", 2.0},
        {"street-glide", "0.1 drag 600 300 100 300 0.5\n1.9 expect 300 60 A0C8E8 10", 2.0},
        {"street-phone",
         "0.1 tap-node tag:301\n1.4 expect-node bg -250 0 D375EB 10\n1.5 tap-node closeButton", 2.5},
        // The street's task button opens the day's board. The tour's start time seeds the game's
        // random numbers, which draw the day's tasks at the first street build: with the draws the
        // title and the street make before it, task 4 is the memory cards. A change to those draws
        // can move it; this check then names the picture shown instead. The board is closed again
        // before the street goes on.
        {"board", "0.2 tap-node tag:300\n1.7 expect-node task_004_001 -150 0 60C070 10", 2.0},
        // Task 4 on this day is the memory cards: its explanation, then the game's own on the
        // run's first game; two plates turned; then pause, street and yes lead back to the street.
        {"game001", "0.1 tap-node task_004\n1.0 tap-node ok\n3.4 expect-node game001_001 -150 0 EBD975 10",
         3.5},
        {"game001-cards",
         "0.1 tap-node ok\n0.6 tap-node 001\n0.9 tap-node 002\n1.9 expect-node statusBar -200 0 F7D6E6 10",
         2.0},
        {"game001-street", "0.1 tap-node pause\n0.8 tap-node street\n1.5 tap-node streetYes", 3.0},
        // The tour's day draws the memory cards, so the word spelling comes in straight through the
        // router; the run's explanation was shown already, so its clock starts at once. Then pause,
        // street and yes lead back to the street.
        {"game002", "0.1 goto 2\n1.9 expect-node statusBar -200 0 F7D6E6 10", 2.0},
        {"game002-street", "0.1 tap-node pause\n0.8 tap-node street\n1.5 tap-node streetYes", 3.0},
        // The street's camera: the menu's camera item, the photo framed after the flash (the frame
        // is checked beside the panel's close button), the album button, then the close button.
        {"street-photo",
         "0.1 tap-node tag:3101\n1.0 tap-node tag:109\n2.0 expect-node tag:3104 28 -60 75EBD1 10\n"
         "2.1 tap-node tag:110\n2.5 tap-node tag:3104",
         3.0},
        // The show stage through the router; its menu's AR camera sends the figures' picture to the
        // host, whose photo comes back framed in the panel. Then the close button and the street
        // button lead back to the street.
        {"show-ar",
         "0.1 goto 10\n3.0 tap-node tag:3101\n4.0 tap-node tag:128\n"
         "5.0 expect-node tag:3104 28 -60 75EBD1 10",
         5.5},
        {"show-ar-street", "0.1 tap-node tag:3104\n0.6 tap-node tag:127", 2.5},
        // The shopping list straight through the router (the run's explanation was shown already):
        // its hearts are up, then pause, street and yes lead back to the street.
        {"game003", "0.1 goto 3\n1.9 expect-node heart001 F04070 10", 2.0},
        {"game003-street", "0.1 tap-node pause\n0.8 tap-node street\n1.5 tap-node streetYes", 3.0},
        // The make-up room through the router, as the street's door leads there: her bare lips,
        // below the face marker. The strip slides in on this first visit and settles on page 1.
        {"makeup", "0.1 goto 6\n4.4 expect-node model 0 -184.5 F0C8B0 12", 4.5},
        // Seven turns on the strip's ground reach the second page of lipsticks; one is tapped and
        // the finger strokes the face, where the lipstick paints 90 points left and up of it: the
        // lips take its colour.
        {"makeup-painted",
         "0.1 drag 600 20 100 20 0.4\n+0.8 drag 600 20 100 20 0.4\n+0.8 drag 600 20 100 20 0.4\n"
         "+0.8 drag 600 20 100 20 0.4\n+0.8 drag 600 20 100 20 0.4\n+0.8 drag 600 20 100 20 0.4\n"
         "+0.8 drag 600 20 100 20 0.4\n+1.0 tap-node movegoods001\n+0.5 drag-node model 80 -274.5 30 0 0.3\n"
         "+0.8 expect-node model 0 -184.5 C8102E 16",
         9.0},
        // One more turn reaches the last page, whose "next" leads on to the dress-up room, where
        // girl 4 wears her own top and trousers.
        {"dressup",
         "0.1 drag 600 20 100 20 0.4\n+1.0 tap-node next\n4.4 expect-node waist 0 -100 EBD375 10\n"
         "4.4 expect-node pants 0 -100 75EB9E 10",
         4.5},
        // The strip's third button (tag 2) opens the dresses, whose list runs back to the first on
        // this first opening; tapped, dress 1 replaces the top and trousers. On tall screens the
        // list shows only the right part of its thumbnails, so the tap lands right of the centre.
        // The street button (127) leads back to the street.
        {"dressup-dressed",
         "0.1 tap-node tag:2\n+1.5 tap-node tag:0 35 0\n+1.0 expect-node dress 0 -170 B475EB 10", 3.0},
        {"dressup-street", "0.1 tap-node tag:127", 3.0},
        // The spa through the router, as its door leads there: the hair pages, with the bath's
        // background to the right of the small girl. Then, as in every room, the street button.
        {"spa", "0.1 goto 5\n3.9 expect-node body 316 130 9C75EB 10", 4.0},
        // Three swipes on the tool strip reach the cleanser page: the room zooms in on the big girl.
        {"spa-face",
         "0.1 drag 600 80 100 80 0.4\n+2.0 drag 600 80 100 80 0.4\n+2.5 drag 600 80 100 80 0.4\n"
         "+2.8 expect-node body 216 -170 F0C8B0 10",
         8.0},
        {"spa-street", "0.1 tap-node tag:127", 3.0},
    };
    return steps;
}

bool buildTour(const std::vector<TourStep>& steps, std::vector<Event>& events, std::string& error) {
    events.clear();
    double start = 0;
    int number = 0;
    for (const TourStep& step : steps) {
        ParseResult parsed = parseScript(step.script);
        if (!parsed.ok) {
            error = "tour step " + step.name + ": " + parsed.error;
            return false;
        }
        for (Event e : parsed.events) {
            e.time += start;
            events.push_back(e);
        }
        start += step.seconds;
        char shot[128];
        std::snprintf(shot, sizeof shot, "%02d-%s", ++number, step.name.c_str());
        Event e;
        e.time = start;
        e.kind = EventKind::Shot;
        e.name = shot;
        events.push_back(e);
    }
    return true;
}

}  // namespace runner
