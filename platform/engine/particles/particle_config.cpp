/*
 * Fills a ParticleConfig from a dictionary of text values, one key at a time, through a small
 * reader that remembers its first failure. An absent optional key keeps its default, and some
 * defaults are worked out from keys read earlier, so the order of the reads matters. After a
 * failure the later reads do nothing, which lets the long list run without a test per line. The
 * result is tested once at the end, and the caller's config is assigned only then.
 */
#include "platform/engine/particles/particle_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace engine {

namespace {

// Typed reads over one dictionary with a latched failure: once ok_ is false it stays so. It keeps
// references to the dictionary and the path, so both must outlive it.
class Reader {
  public:
    Reader(const Dictionary& values, const std::string& path) : values_(values), path_(path) {}

    bool ok() const { return ok_; }
    bool has(const char* key) const { return values_.string(key) != nullptr; }

    // Each read leaves `out` alone when the key is absent.
    void number(const char* key, float& out) {
        // text() gives null for an absent key and also for a failed read; in the second case the
        // failure is already recorded, so returning quietly is right for both.
        const String* s = text(key);
        if (!s) return;
        if (!parseNumbers(s->text(), &out, 1)) fail(key, "a number");
    }
    void integer(const char* key, int& out) {
        // Goes through a float, so "20" and "20.0" are both accepted while "2.5" fails. Starting
        // from `out` lets an absent key come back unchanged; a float holds whole numbers exactly
        // up to 16777216.
        float v = float(out);
        number(key, v);
        // The bound keeps the value inside the range of int, since converting a larger float would
        // be undefined.
        if (v != std::floor(v) || std::fabs(v) > 1e9f) return fail(key, "a whole number");
        out = int(v);
    }
    void point(const char* key, Point& out) {
        const String* s = text(key);
        if (!s) return;
        // parseNumbers may store the first number before it finds the second one bad, so the
        // values go to a local array and `out` changes only on full success.
        float v[2];
        if (!parseNumbers(s->text(), v, 2)) return fail(key, "two numbers \"x y\"");
        out = Point(v[0], v[1]);
    }
    void color(const char* key, Color4F& out) {
        const String* s = text(key);
        if (!s) return;
        float v[4];
        if (!parseNumbers(s->text(), v, 4)) return fail(key, "four numbers \"r g b a\"");
        out = Color4F{v[0], v[1], v[2], v[3]};
    }
    void name(const char* key, std::string& out) {
        if (const String* s = text(key)) out = s->text();
    }
    // One of `names` (matching `values` by position).
    template <class T, size_t N>
    void choice(const char* key, T& out, const char* const (&names)[N], const T (&choices)[N]) {
        const String* s = text(key);
        if (!s) return;
        // The match is exact and case-sensitive: "gravity" is found, "Gravity" fails the file.
        // Both arrays share N, so lists of different lengths do not compile.
        for (size_t i = 0; i < N; ++i) {
            if (s->text() == names[i]) {
                out = choices[i];
                return;
            }
        }
        fail(key, "one of the listed names");
    }
    // Called after the read it checks. If that read already failed, fail() ignores this second
    // complaint.
    void range(const char* key, bool inside, const char* what) {
        if (!inside) fail(key, what);
    }

  private:
    // The gate behind the typed reads: after a failure it answers null, so they leave their
    // targets alone. A value of another type than text is a failure, not an absence.
    const String* text(const char* key) {
        if (!ok_) return nullptr;
        Ref* value = values_.object(key);
        if (!value) return nullptr;
        const String* s = dynamic_cast<const String*>(value);
        if (!s) fail(key, "a text value");
        return s;
    }
    // Exactly `count` finite numbers separated by spaces or commas.
    static bool parseNumbers(const std::string& text, float* out, int count) {
        // Commas count as blanks before a number, so "1 2", "1,2" and "1, 2" all give two numbers.
        // After the last number only blanks may follow: "1,2," and "1 2 3" both fail for a count
        // of 2.
        const char* p = text.c_str();
        for (int i = 0; i < count; ++i) {
            while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n') ++p;
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it, so an old ERANGE would
            // reject a good number. No progress of `end` means no number was there, and the finite
            // test refuses "inf" and "nan", which strtod accepts.
            errno = 0;
            double v = std::strtod(p, &end);
            if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
            out[i] = float(v);
            p = end;
        }
        while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
        return *p == '\0';
    }
    void fail(const char* key, const char* what) {
        // Only the first failure is logged, so a bad file gives one line.
        if (!ok_) return;
        ok_ = false;
        ENGINE_LOG("particle file \"%s\": \"%s\" must be %s", path_.c_str(), key, what);
    }

    const Dictionary& values_;
    const std::string& path_;
    bool ok_ = true;
};

constexpr const char* kBlendNames[] = {"zero",     "one",
                                       "srcColor", "oneMinusSrcColor",
                                       "srcAlpha", "oneMinusSrcAlpha",
                                       "dstAlpha", "oneMinusDstAlpha",
                                       "dstColor", "oneMinusDstColor"};
// Paired with kBlendNames by position: "srcAlpha" is at index 4 and gives 0x0302. A new factor
// must go to the same place in both arrays.
constexpr unsigned kBlendFactors[] = {0, 1, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305, 0x0306, 0x0307};

}  // namespace

bool readParticleConfig(const Dictionary& values, const std::string& plistPath, ParticleConfig& out) {
    // Filled locally, so `out` is untouched when the function returns false.
    ParticleConfig c;
    Reader r(values, plistPath);
    if (!r.has("maxParticles")) {
        ENGINE_LOG("particle file \"%s\": no \"maxParticles\"", plistPath.c_str());
        return false;
    }
    r.integer("maxParticles", c.maxParticles);
    // The message spells out the limit by itself, so it must change together with
    // kMaxParticleCount.
    r.range("maxParticles", c.maxParticles > 0 && c.maxParticles <= ParticleConfig::kMaxParticleCount,
            "between 1 and 20000");
    r.number("duration", c.duration);
    r.number("life", c.life);
    r.number("lifeVariance", c.lifeVariance);
    r.range("life", c.life >= 0, "zero or more");
    // The default rate replaces particles as fast as they die: 100 particles living 2 s need 50
    // per second. It must stand after the reads of maxParticles and life, and before emissionRate,
    // which may override it. A life of zero gives rate 0 instead of a division by zero.
    c.emissionRate = c.life > 0 ? c.maxParticles / c.life : 0;
    r.number("emissionRate", c.emissionRate);
    r.range("emissionRate", c.emissionRate >= 0, "zero or more");
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVariance);
    r.number("startSize", c.startSize);
    r.number("startSizeVariance", c.startSizeVariance);
    r.number("endSize", c.endSize);
    r.number("endSizeVariance", c.endSizeVariance);
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVariance);
    // Without an endColor key the particle aims at its start colour, not at the struct's white, so
    // this must sit between the two reads.
    c.endColor = c.startColor;
    r.color("endColor", c.endColor);
    r.color("endColorVariance", c.endColorVariance);
    r.number("startSpin", c.startSpin);
    r.number("startSpinVariance", c.startSpinVariance);
    // Same pattern as the colours: with no endSpin the base spin does not change over the life.
    c.endSpin = c.startSpin;
    r.number("endSpin", c.endSpin);
    r.number("endSpinVariance", c.endSpinVariance);
    r.point("sourcePositionVariance", c.sourcePositionVariance);

    static const char* const kModes[] = {"gravity", "radius"};
    static const EmitterMode kModeValues[] = {EmitterMode::Gravity, EmitterMode::Radius};
    r.choice("mode", c.mode, kModes, kModeValues);
    r.point("gravity", c.gravity);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.number("radialAcceleration", c.radialAcceleration);
    r.number("radialAccelerationVariance", c.radialAccelerationVariance);
    r.number("tangentialAcceleration", c.tangentialAcceleration);
    r.number("tangentialAccelerationVariance", c.tangentialAccelerationVariance);
    r.number("startRadius", c.startRadius);
    r.number("startRadiusVariance", c.startRadiusVariance);
    r.number("endRadius", c.endRadius);
    r.number("endRadiusVariance", c.endRadiusVariance);
    r.number("rotationPerSecond", c.rotationPerSecond);
    r.number("rotationPerSecondVariance", c.rotationPerSecondVariance);

    static const char* const kPositions[] = {"free", "relative", "grouped"};
    static const ParticlePositionType kPositionValues[] = {
        ParticlePositionType::Free, ParticlePositionType::Relative, ParticlePositionType::Grouped};
    r.choice("positionType", c.positionType, kPositions, kPositionValues);

    // One key is enough to count as a chosen blend; the half that is not given then keeps its
    // premultiplied() value.
    c.hasBlend = r.has("blendSource") || r.has("blendDestination");
    c.blend = BlendFunc::premultiplied();
    r.choice("blendSource", c.blend.src, kBlendNames, kBlendFactors);
    r.choice("blendDestination", c.blend.dst, kBlendNames, kBlendFactors);

    std::string texture;
    r.name("texture", texture);
    if (!texture.empty()) {
        // The folder keeps its slash, so "fx/fire.plist" with "spark.png" gives "fx/spark.png". A
        // path starting with "/" is used as it stands.
        c.textureFile = texture[0] == '/' ? texture : FileUtils::folderOf(plistPath) + texture;
    }
    r.name("textureData", c.textureData);
    // The one test for all the reads above; a new read has to come before it.
    if (!r.ok()) return false;
    out = std::move(c);
    return true;
}

}  // namespace engine
