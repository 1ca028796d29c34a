// The shake of a wrong pair: its amplitude grows with progress and it ends where it started.
#include "game/minigames/WSShake.h"

#include <gtest/gtest.h>

#include "platform/engine/base/random.h"
#include "platform/engine/nodes/node.h"

TEST(Game001Shake, AmplitudeGrowsWithProgressAndTheShakeEndsAtItsStart) {
    struct Case {
        int draw;
        float sign;  // the offset's direction for that draw
    } cases[] = {{engine::kRandomMax, 1}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        engine::Node* node = engine::Node::create();
        node->setPosition(engine::Point(100, 200));
        WSShake* shake = WSShake::createWithStrength(0.3f, 10, 4);
        ASSERT_NE(shake, nullptr);
        // Each update takes two draws, one per axis, so three updates use six of the eight. A
        // constant draw makes the offset exact: at t = 0.25 it is 2.5 across and 1 up, or both
        // negative for draw 0.
        engine::RandomScript script(std::vector<int>(8, c.draw));
        shake->startWithTarget(node);
        float last = 0;
        for (float t : {0.25f, 0.5f, 1.0f}) {
            shake->update(t);
            const float dx = node->position().x - 100, dy = node->position().y - 200;
            EXPECT_NEAR(dx, c.sign * t * 10, 1e-3);
            EXPECT_NEAR(dy, c.sign * t * 4, 1e-3);
            EXPECT_GT(std::abs(dx), last);
            last = std::abs(dx);
        }
        // The last update left the node at its largest offset, so it is stop that has to put it
        // back.
        shake->stop();
        EXPECT_EQ(node->position(), engine::Point(100, 200));
    }
}

TEST(Game001Shake, CreateSharesTheStrengthAndCloneKeepsIt) {
    WSShake* shake = WSShake::create(0.3f, 10);
    ASSERT_NE(shake, nullptr);
    EXPECT_FLOAT_EQ(shake->duration(), 0.3f);
    WSShake* copy = shake->clone();
    engine::Node* node = engine::Node::create();
    // One draw at each extreme, x first, gives +10 and -10. This shows that the single strength
    // serves both axes and that the clone carries it without the original having been started.
    engine::RandomScript script({engine::kRandomMax, 0});
    copy->startWithTarget(node);
    copy->update(1);
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    EXPECT_NEAR(node->position().y, -10, 1e-3);
}
