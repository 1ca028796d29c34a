/*
 * Checks how PBase dresses a girl's body picture from the global choice flags, using small
 * pictures and layouts generated into the test's asset folder. The fixture writes the files first,
 * because the composer takes order, scale and rotation from the layouts and finds each garment by
 * its numbered file name. The tests set the flags, call the composer and inspect the children of
 * the returned body: which files are worn, where they stand and which defaults were written back
 * to the flags. The last test also adds painted layers to the shared make-up array and reads a
 * drawn pixel. As flags and array are global, they carry over between calls until reset.
 */
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "framework/core/QVSprite.h"
#include "game/shell/PBase.h"
#include "platform/engine/base/array.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/resources/image.h"
#include "shell_fixture.h"

namespace {

// A layout picture, as the editor writes it.
std::string picture(const std::string& name, float x, float y, int z, float scaleX = 1, float scaleY = 1,
                    float rotation = 0) {
    // The anchor is the picture's middle, so x and y name its centre. All the pictures share
    // base/none.png, whose size thereby becomes the size of each template. The name goes into the
    // JSON unescaped and must hold no quotes.
    return "{\"classname\":\"ImageView\",\"options\":{\"classname\":\"ImageView\",\"name\":\"" + name +
           "\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"scaleX\":" + std::to_string(scaleX) + ",\"scaleY\":" + std::to_string(scaleY) +
           ",\"rotation\":" + std::to_string(rotation) + ",\"ZOrder\":" + std::to_string(z) +
           ",\"visible\":true,\"ignoreSize\":true,\"anchorPointX\":0.5,\"anchorPointY\":0.5,"
           "\"fileNameData\":{\"path\":\"base/none.png\"}},\"children\":[]}";
}

std::string layout(const std::vector<std::string>& pictures) {
    std::string children;
    // The comma goes in front of each picture but the first, since JSON allows none after the last
    // element.
    for (const std::string& p : pictures) children += (children.empty() ? "" : ",") + p;
    // The root panel sits at the origin with the design size, so the pictures' coordinates can be
    // read as window coordinates.
    return "{\"textures\":[],\"widgetTree\":{\"classname\":\"Panel\",\"options\":{\"classname\":\"Panel\","
           "\"name\":\"root\",\"x\":0,\"y\":0,\"ZOrder\":0,\"visible\":true,\"width\":768,\"height\":1024,"
           "\"anchorPointX\":0,\"anchorPointY\":0},\"children\":[" +
           children + "]}}";
}

class LeadModelComposer : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        // mkdir makes one level at a time, so a parent has to stand before its children in this
        // list.
        for (const char* dir :
             {"base", "makeUp", "makeUp/model", "makeUp/eye", "makeUp/eye/eye", "makeUp/earring",
              "makeUp/earring/earring", "makeUp/necklace", "makeUp/necklace/necklace", "makeUp/tiara",
              "makeUp/tiara/tiara", "dressUp", "dressUp/model", "dressUp/hair", "dressUp/hair/hairLeft"})
            mkdir((assets_ + dir).c_str(), 0755);
        // These kinds share one path pattern with the kind's name doubled, for example
        // dressUp/shoe/shoe/004.png.
        for (const char* kind : {"dress", "waist", "pants", "coat", "shoe", "bracelet", "stockings", "prop",
                                 "bag", "sunglasses"}) {
            mkdir((assets_ + "dressUp/" + kind).c_str(), 0755);
            mkdir((assets_ + "dressUp/" + kind + "/" + kind).c_str(), 0755);
            for (int n = 1; n <= 9; ++n)
                write("dressUp/" + std::string(kind) + "/" + kind + "/00" + std::to_string(n) + ".png");
        }
        for (int n = 1; n <= 9; ++n) {
            const std::string file = "00" + std::to_string(n) + ".png";
            for (const char* folder :
                 {"dressUp/model/", "dressUp/hair/hairLeft/", "makeUp/eye/eye/", "makeUp/earring/earring/",
                  "makeUp/necklace/necklace/", "makeUp/tiara/tiara/"})
                write(folder + file);
            // Lids and bases carry the number straight after the name, for example eyeLid002.png,
            // and share a folder with the unnumbered white and lashes.
            write("makeUp/model/eyeLid" + file);
            write("makeUp/model/eyeBase" + file);
        }
        write("base/none.png");
        write("makeUp/model/eyeWhite.png");
        write("makeUp/model/lashDefault.png");
        // The z orders 11 to 15 are what the painted layers are expected to take over, in this
        // order: shadow, lip, blusher, lash, liner.
        writeText("makeUp/makeUpModel.json",
                  layout({picture("shadow", 0, 0, 11), picture("lip", 0, 0, 12), picture("blusher", 0, 0, 13),
                          picture("lash", 0, 0, 14), picture("liner", 0, 0, 15)}));
        std::vector<std::string> templates = {picture("model", 300, 500, 1)};
        // The z order rises by one along the list: dress gets 20, waist 21 and pants 22. The
        // position test expects 21 for the waist, so a name inserted before it would break that
        // test.
        int z = 20;
        for (const char* name :
             {"dress", "waist", "pants", "eye", "eyeLid", "eyeBase", "eyeWhite", "lashDefault", "coat",
              "earring", "tiara", "shoe", "bracelet", "stockings", "prop", "bag"})
            templates.push_back(picture(name, 310, 600, z++));
        // These three templates have uneven scales or a rotation, so that a garment left at its
        // default scale and angle is noticed.
        templates.push_back(picture("hair", 320, 700, z++, 1.5f, 0.5f, 30));
        templates.push_back(picture("necklace", 330, 640, z++, 0.7f, 0.7f, 15));
        templates.push_back(picture("sunglasses", 315, 690, z++, 0.6f, 0.4f));
        writeText("dressUp/dressUpModel.json", layout(templates));
        SceneState::createMakeUpArray();
    }
    // Each picture is 16 points square in one colour, so garments can be told apart only by file
    // name, and the template positions are easy to work out.
    void write(const std::string& name) { gltest::writeSolidPng(assets_, name, 16, 16, {90, 90, 200, 255}); }
    // A failed assertion leaves only this helper, not the test that called it; such assertions
    // also require the function to return void.
    void writeText(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((assets_ + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The item pictures the body wears.
    static std::set<std::string> worn(QVSprite* body) {
        std::set<std::string> files;
        // The cast passes over children that are not QVSprite, such as the painted make-up layers,
        // which have no file name to report.
        for (engine::Node* child : body->children())
            if (auto* s = dynamic_cast<QVSprite*>(child)) files.insert(s->getSpriteFileName());
        return files;
    }
    // Returns the first child showing this file, or null when the body does not wear it; callers
    // assert on that before using it.
    static QVSprite* wearing(QVSprite* body, const std::string& file) {
        for (engine::Node* child : body->children())
            if (auto* s = dynamic_cast<QVSprite*>(child); s && s->getSpriteFileName() == file) return s;
        return nullptr;
    }
};

TEST_F(LeadModelComposer, OutfitsBecomePicturesAndTheDefaultsAreWrittenBack) {
    struct Case {
        // Zero means that nothing was chosen, a positive number picks that picture and a negative
        // one hides the garment.
        int girl, dressType, waist, shoe, coat, bag;
        std::vector<std::string> expected, absent;
        int dressTypeAfter, hairAfter, eyeAfter;
    };
    // Girl 2 has no choices, so type 0 becomes 2 and she wears dress 003 and no top. Girl 1
    // becomes type 1: the chosen top 007 stays and trousers 005 are filled in. Girl 3 keeps type
    // 3, gets top 001 and trousers 006 by default, and her coat of -1 stays off.
    const Case cases[] = {
        {2,
         0,
         0,
         0,
         0,
         0,
         {"dressUp/dress/dress/003.png", "dressUp/hair/hairLeft/002.png", "makeUp/eye/eye/003.png",
          "dressUp/shoe/shoe/001.png", "makeUp/model/eyeLid002.png", "makeUp/model/eyeBase002.png",
          "makeUp/model/eyeWhite.png", "makeUp/model/lashDefault.png"},
         {"dressUp/waist/waist/001.png", "dressUp/coat/coat/001.png", "dressUp/bag/bag/001.png"},
         2,
         2,
         3},
        {1,
         0,
         7,
         0,
         0,
         4,
         {"dressUp/waist/waist/007.png", "dressUp/pants/pants/005.png", "dressUp/bag/bag/004.png"},
         {"dressUp/dress/dress/001.png"},
         1,
         1,
         1},
        // Any type but 2 is top and trousers; a negative number shows nothing.
        {3,
         3,
         0,
         4,
         -1,
         -2,
         {"dressUp/waist/waist/001.png", "dressUp/pants/pants/006.png", "dressUp/shoe/shoe/004.png"},
         {"dressUp/dress/dress/001.png", "dressUp/coat/coat/001.png"},
         3,
         3,
         2},
    };
    for (const Case& c : cases) {
        // The composer writes its defaults into the flags, so without a reset the hair chosen for
        // one girl would pass for a deliberate choice of the next.
        SceneState::resetAll();
        g_flagModel = c.girl;
        g_flagDressType = c.dressType;
        g_flagWaist = c.waist;
        g_flagShoe = c.shoe;
        g_flagCoat = c.coat;
        g_flagBag = c.bag;
        QVSprite* body = PBase::getLeadModelMakeupAndDressup();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getSpriteFileName(), "dressUp/model/00" + std::to_string(c.girl) + ".png");
        const std::set<std::string> files = worn(body);
        for (const std::string& f : c.expected)
            EXPECT_TRUE(files.count(f)) << "girl " << c.girl << " lacks " << f;
        for (const std::string& f : c.absent)
            EXPECT_FALSE(files.count(f)) << "girl " << c.girl << " wears " << f;
        // Read after composing: the zeros have been replaced by the girl's own defaults, so later
        // scenes see what is really worn.
        EXPECT_EQ(g_flagDressType, c.dressTypeAfter);
        EXPECT_EQ(g_flagHair, c.hairAfter);
        EXPECT_EQ(g_flagEye, c.eyeAfter);
    }
}

TEST_F(LeadModelComposer, GarmentsStandWhereTheTemplateSaysInTheBodysSpace) {
    g_flagModel = 1;
    g_flagNecklace = 2;
    g_flagSunglasses = 3;
    QVSprite* body = PBase::getLeadModelMakeupAndDressup();
    ASSERT_NE(body, nullptr);
    // The template body is 16 points square centred on (300, 500): its space starts at (292, 492).
    QVSprite* top = wearing(body, "dressUp/waist/waist/003.png");
    ASSERT_NE(top, nullptr);
    // The template centre less the start of the body's space: 310-292 = 18 and 600-492 = 108.
    EXPECT_EQ(top->position(), engine::Point(18, 108));
    EXPECT_EQ(top->zOrder(), 21);
    QVSprite* hair = wearing(body, "dressUp/hair/hairLeft/001.png");
    ASSERT_NE(hair, nullptr);
    // Scale and rotation are taken over from the hair template unchanged, including the different
    // factors for width and height.
    EXPECT_FLOAT_EQ(hair->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(hair->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(hair->rotation(), 30);
    QVSprite* necklace = wearing(body, "makeUp/necklace/necklace/002.png");
    ASSERT_NE(necklace, nullptr);
    EXPECT_FLOAT_EQ(necklace->scaleX(), 0.7f);
    EXPECT_FLOAT_EQ(necklace->rotation(), 15);
    QVSprite* glasses = wearing(body, "dressUp/sunglasses/sunglasses/003.png");
    ASSERT_NE(glasses, nullptr);
    EXPECT_FLOAT_EQ(glasses->scaleY(), 0.4f);
    QVSprite* lens = wearing(body, "makeUp/eye/eye/001.png");
    ASSERT_NE(lens, nullptr);
    // The lens does not take its template's scale of 1; it is reduced by 2/9, the same factor as
    // the painted face layers.
    EXPECT_FLOAT_EQ(lens->scaleX(), 2.0f / 9);
}

TEST_F(LeadModelComposer, FivePaintedLayersJoinTheFaceBesideTheDefaultLashes) {
    // Counts children of whatever class, so default sprites and painted layers with the same tag
    // are added together.
    auto tagged = [](QVSprite* body, int tag) {
        int n = 0;
        for (engine::Node* child : body->children()) n += child->tag() == tag;
        return n;
    };
    QVSprite* bare = PBase::getLeadModelMakeupAndDressup();
    ASSERT_NE(bare, nullptr);
    // With nothing painted, only tag 353 is in use, by the default lashes. The painted lash layer
    // will share that tag.
    for (int tag = 350; tag <= 354; ++tag) EXPECT_EQ(tagged(bare, tag), tag == 353 ? 1 : 0) << tag;

    for (int i = 0; i < 5; ++i) {
        engine::RenderTexture* layer = engine::RenderTexture::create(484, 653);
        ASSERT_NE(layer, nullptr);
        // Colour is premultiplied by alpha: red 0.5 with alpha 0.5 is full red at half opacity,
        // and both channels read back as about 128.
        layer->clear(i == 3 ? 0.5f : 0, 0, 0, i == 3 ? 0.5f : 0);  // mascara painted, the rest bare
        // The position in the array decides what a layer is: index i becomes tag 350 + i and z
        // order 11 + i, so the mascara has to be added fourth.
        g_makeUpArray->add(layer);
    }
    QVSprite* body = PBase::getLeadModelMakeupAndDressup();
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 5; ++i) {
        engine::Node* layer = nullptr;
        // Sprites are passed over because the default lashes carry tag 353 as well and could be
        // taken for the painted layer.
        for (engine::Node* child : body->children())
            if (child->tag() == 350 + i && !dynamic_cast<QVSprite*>(child)) layer = child;
        ASSERT_NE(layer, nullptr) << i;
        EXPECT_EQ(layer->position(), engine::Point(150, 785.5f));
        EXPECT_FLOAT_EQ(layer->scaleX(), 2.0f / 9);
        EXPECT_EQ(layer->zOrder(), 11 + i);
    }
    EXPECT_EQ(tagged(body, 353), 2);  // the painted lashes and the default ones

    // Drawn, the body shows the painted mascara where the face layers sit.
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(300, 900));
    ASSERT_NE(target, nullptr);
    // Puts the body's lower left corner on the target's origin, so a position in the body's space
    // is also a pixel position. A centred anchor would shift everything by half the body, 8
    // points.
    body->setAnchorPoint(engine::Point(0, 0));
    target->beginWithClear(0, 0, 0, 0);
    body->visit();
    target->end();
    engine::RefPtr<engine::Image> shot(target->newImage(true));
    ASSERT_NE(shot, nullptr);
    // Image rows count from the top and the body's space from the bottom, so height 785 is row
    // 900-1-785 = 114. The 16-point garments stand much lower, around (18, 108), so only the
    // painted layer covers this pixel.
    const uint8_t* p = shot->pixelAt(150, 900 - 1 - 785);
    EXPECT_NEAR(p[0], 128, 3);
    EXPECT_NEAR(p[3], 128, 3);
    EXPECT_EQ(p[1], 0);
}

}  // namespace
