// The memory game on the demo pack, entered as the task board does, with real touches at the demo
// layout's points.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "game/minigames/Game001.h"
#include "minigame_fixture.h"
#include "platform/engine/base/array.h"

class Game001Test : public MiniGameTest {
  protected:
    // Points on screen of the demo layouts (768 × 1024, the layouts at the centre).
    static engine::Point plateCentre(int v) {
        const float xs[] = {129, 299, 469, 639}, ys[] = {730, 560, 390, 220};
        return engine::Point(xs[(v - 1) % 4], ys[(v - 1) / 4]);
    }
    // Near a plate's lower edge: clear of the end popup's buttons, which cover the third row's middle.
    static engine::Point plateAt(int v) { return plateCentre(v) - engine::Point(0, 60); }
    static constexpr engine::Point kPause{704, 964};
    static constexpr engine::Point kExplanationOk{384, 332};
    static constexpr engine::Point kContinue{384, 632};
    static constexpr engine::Point kRestart{384, 512};
    static constexpr engine::Point kStreet{384, 392};
    static constexpr engine::Point kYes{264, 392};  // also the end popup's "failAgain"
    static constexpr engine::Point kNo{504, 392};   // also "failBack"

    Game001* enter(bool firstOfRun = false, int width = 768, int height = 1024) {
        return enterRow<Game001>(kNextSceneGame001, firstOfRun, width, height);
    }
    Game001* running() { return runningGame<Game001>(); }
    static QVSprite* plate(Game001* g, int v) {
        return g->layout->getSubSpriteByKey(QVUtils::stringAddInt("", v, 3));
    }
    static std::string card(Game001* g, int v) {
        return g->cardArray->atAs<QVSprite>(v - 1)->getSpriteFileName();
    }
    static std::string fileOf(QVSprite* s) { return s ? s->getSpriteFileName() : ""; }
    static std::string digit(int n) {
        return std::string(MiniGameFrame::kDigitPrefix) + std::to_string(n) + ".png";
    }
    // The eight pairs of the deck, as plate numbers.
    static std::vector<std::pair<int, int>> pairs(Game001* g) {
        std::vector<std::pair<int, int>> out;
        for (int a = 1; a <= Game001::kPlateCount; ++a) {
            for (int b = a + 1; b <= Game001::kPlateCount; ++b) {
                if (card(g, a) == card(g, b)) out.emplace_back(a, b);
            }
        }
        return out;
    }
    // Two plates that do not match.
    static std::pair<int, int> wrongPair(Game001* g) {
        for (int b = 2; b <= Game001::kPlateCount; ++b) {
            if (card(g, 1) != card(g, b)) return {1, b};
        }
        return {0, 0};
    }
    void matchPair(const std::pair<int, int>& p) {
        tap(plateAt(p.first));
        tap(plateAt(p.second));
        frame();
    }
    // Every pair turned, the round won.
    void matchAll(Game001* g) {
        for (const auto& p : pairs(g)) matchPair(p);
    }
};
