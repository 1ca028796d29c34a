/*
 * Draws sprites through fragment programs that blend the sprite's texel with a mask texel or a
 * mask colour. Each program is one string joined from the macros below. initWithTexture builds the
 * program and looks up its uniforms once; draw then flushes the batcher, sets the GL state, binds
 * the sprite's texture to unit 0 and the mask to unit 1, and draws the quad itself. Kinds add
 * uniforms of their own through two hooks, one run after the program is installed and one in each
 * draw.
 */
#include "framework/core/QVSpriteShader.h"

#include "platform/engine/base/log.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/math/matrix.h"

// ---- fragment programs -------------------------------------------------------------------------
// t is the sprite's texel, m the mask's at the same coordinate, v_color the sprite's colour and
// opacity; every result is tinted by v_color.

#define QV_SHADER_INPUTS                 \
    "varying lowp vec4 v_color;\n"       \
    "varying mediump vec2 v_texCoord;\n" \
    "uniform sampler2D u_texture;\n"

// The HSL recolouring program leaves this input out, so its maskUniform lookup finds nothing.
#define QV_SHADER_MASK_INPUT "uniform sampler2D u_mask;\n"

// Cheap per-channel modes: low precision is enough under GLES (desktop GL has no qualifiers).
#define QV_SHADER_LOW_PRECISION \
    "#ifdef GL_ES\n"            \
    "precision lowp float;\n"   \
    "#endif\n"

// Conversions between RGB and HSL, all parts in 0 to 1, hue included. Greys return early with hue
// and saturation 0, which also avoids dividing by a zero d. Orange (1, 0.5, 0) has l 0.5, s 1 and
// h = db - dg = 0.667 - 0.583 = 0.083, a twelfth of the circle. On the way back f2 is 1 and f1 is
// 0; red reads the hue a third further on and blue a third back, wrapped into range, which gives
// 1, 0.5 and 0 again.
#define QV_SHADER_HSL_FUNCTIONS                                                                   \
    "vec3 qvRgbToHsl(vec3 c) {\n"                                                                 \
    "    float mx = max(max(c.r, c.g), c.b);\n"                                                   \
    "    float mn = min(min(c.r, c.g), c.b);\n"                                                   \
    "    float d = mx - mn;\n"                                                                    \
    "    float l = (mx + mn) / 2.0;\n"                                                            \
    "    if (d == 0.0) return vec3(0.0, 0.0, l);\n"                                               \
    "    float s = l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);\n"                              \
    "    float dr = ((mx - c.r) / 6.0 + d / 2.0) / d;\n"                                          \
    "    float dg = ((mx - c.g) / 6.0 + d / 2.0) / d;\n"                                          \
    "    float db = ((mx - c.b) / 6.0 + d / 2.0) / d;\n"                                          \
    "    float h;\n"                                                                              \
    "    if (c.r == mx) h = db - dg;\n"                                                           \
    "    else if (c.g == mx) h = 1.0 / 3.0 + dr - db;\n"                                          \
    "    else h = 2.0 / 3.0 + dg - dr;\n"                                                         \
    "    if (h < 0.0) h += 1.0;\n"                                                                \
    "    if (h > 1.0) h -= 1.0;\n"                                                                \
    "    return vec3(h, s, l);\n"                                                                 \
    "}\n"                                                                                         \
    "float qvHueToChannel(float f1, float f2, float x) {\n"                                       \
    "    if (x < 0.0) x += 1.0;\n"                                                                \
    "    else if (x > 1.0) x -= 1.0;\n"                                                           \
    "    if (6.0 * x < 1.0) return f1 + (f2 - f1) * 6.0 * x;\n"                                   \
    "    if (2.0 * x < 1.0) return f2;\n"                                                         \
    "    if (3.0 * x < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - x) * 6.0;\n"                     \
    "    return f1;\n"                                                                            \
    "}\n"                                                                                         \
    "vec3 qvHslToRgb(vec3 hsl) {\n"                                                               \
    "    if (hsl.y == 0.0) return vec3(hsl.z);\n"                                                 \
    "    float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.y * hsl.z;\n"       \
    "    float f1 = 2.0 * hsl.z - f2;\n"                                                          \
    "    return vec3(qvHueToChannel(f1, f2, hsl.x + 1.0 / 3.0), qvHueToChannel(f1, f2, hsl.x),\n" \
    "                qvHueToChannel(f1, f2, hsl.x - 1.0 / 3.0));\n"                               \
    "}\n"

// The four modes that recombine the texel's and the mask's HSL; `mix` names the components.
#define QV_SHADER_HSL_MODE(combined)                              \
    QV_SHADER_INPUTS QV_SHADER_MASK_INPUT QV_SHADER_HSL_FUNCTIONS \
        "void main() {\n"                                         \
        "    vec4 t = texture2D(u_texture, v_texCoord);\n"        \
        "    vec4 m = texture2D(u_mask, v_texCoord);\n"           \
        "    if (m.a == 0.0 || t.a == 0.0) {\n"                   \
        "        gl_FragColor = v_color * t;\n"                   \
        "        return;\n"                                       \
        "    }\n"                                                 \
        "    vec3 s = qvRgbToHsl(t.rgb);\n"                       \
        "    vec3 k = qvRgbToHsl(m.rgb);\n"                       \
        "    gl_FragColor = v_color * vec4(qvHslToRgb(" combined  \
        "), t.a);\n"                                              \
        "}\n"

// The mask gives only the hue. A grey mask texel counts as hue 0, so it turns a coloured texel red
// rather than leaving it alone.
const char* const qvshader_sprite_hue_frag = QV_SHADER_HSL_MODE("vec3(k.x, s.y, s.z)");
// The mask gives only the saturation: a grey mask texel drains the colour, and a grey texel under
// a coloured mask turns reddish because its own hue is 0.
const char* const qvshader_sprite_saturation_frag = QV_SHADER_HSL_MODE("vec3(s.x, k.y, s.z)");
// Hue and saturation come from the mask, so the picture keeps only its light and dark.
const char* const qvshader_sprite_color_frag = QV_SHADER_HSL_MODE("vec3(k.x, k.y, s.z)");
// Only the lightness comes from the mask; where that is 0 or 1 the result is black or white
// whatever the texel's hue.
const char* const qvshader_sprite_luminosity_frag = QV_SHADER_HSL_MODE("vec3(s.x, s.y, k.z)");

// The texel, not the mask, picks the branch, and each channel picks its own. With a mask of 0.6, a
// texel of 0.25 darkens by multiplying to 0.3, while one of 0.75 goes through the screen formula
// to 0.8. At 0.5 both formulas give the mask's value, so there is no visible step between them.
// The mask's alpha is not used.
const char* const qvshader_sprite_overlay_frag = QV_SHADER_LOW_PRECISION QV_SHADER_INPUTS QV_SHADER_MASK_INPUT
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec4 m = texture2D(u_mask, v_texCoord);\n"
    "    vec3 low = 2.0 * t.rgb * m.rgb;\n"
    "    vec3 high = 1.0 - 2.0 * (1.0 - t.rgb) * (1.0 - m.rgb);\n"
    "    vec3 c = vec3(t.r < 0.5 ? low.r : high.r, t.g < 0.5 ? low.g : high.g, t.b < 0.5 ? low.b : high.b);\n"
    "    gl_FragColor = v_color * vec4(c, t.a);\n"
    "}\n";

// Multiplies the inverses, so a channel never gets darker before the tint: 0.5 over 0.5 gives
// 0.75, and a black mask changes nothing. The mask's alpha is not used.
const char* const qvshader_sprite_screen_frag = QV_SHADER_LOW_PRECISION QV_SHADER_INPUTS QV_SHADER_MASK_INPUT
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec4 m = texture2D(u_mask, v_texCoord);\n"
    "    gl_FragColor = v_color * vec4(1.0 - (1.0 - t.rgb) * (1.0 - m.rgb), t.a);\n"
    "}\n";

// Unlike overlay and screen, this multiplies alpha as well, so a transparent mask texel hides the
// sprite there.
const char* const qvshader_sprite_multiply_frag =
    QV_SHADER_LOW_PRECISION QV_SHADER_INPUTS QV_SHADER_MASK_INPUT
    "void main() {\n"
    "    gl_FragColor = v_color * texture2D(u_texture, v_texCoord) * texture2D(u_mask, v_texCoord);\n"
    "}\n";

// Lightness is a product, so a pure red mask colour, whose lightness is 0.5, halves the picture's
// lightness unless l_scale makes up for it with 2. A white or grey mask colour has saturation 0
// and turns the picture grey, whatever s_scale is. Only the rgb of c_mask is read.
const char* const qvshader_sprite_color_hsl_frag = QV_SHADER_INPUTS QV_SHADER_HSL_FUNCTIONS
    "uniform float s_scale;\n"
    "uniform float l_scale;\n"
    "uniform vec4 c_mask;\n"
    "void main() {\n"
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"
    "    vec3 c = qvRgbToHsl(c_mask.rgb);\n"
    "    vec3 s = qvRgbToHsl(t.rgb);\n"
    "    vec3 hsl = vec3(c.x, c.y * s.y * s_scale, s.z * c.z * l_scale);\n"
    "    gl_FragColor = v_color * vec4(qvHslToRgb(hsl), t.a);\n"
    "}\n";

// ---- QVSpriteShader ------------------------------------------------------------------------------

bool QVSpriteShader::initWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated) {
    if (!engine::Sprite::initWithTexture(texture, rect, rotated)) return false;
    engine::Program* program =
        engine::Program::create(engine::Program::kPositionTextureColorVertex, getShader_frag());
    if (!program) {
        ENGINE_LOG("QVSpriteShader: the blend program does not build");
        return false;
    }
    // A uniform the program does not have gets a negative location, which draw checks before
    // uploading.
    textureUniform = program->uniformLocation("u_texture");
    maskUniform = program->uniformLocation("u_mask");
    // Installed before the hook runs, because a kind's onInitShaderEnded reads it back through
    // program().
    setProgram(program);
    onInitShaderEnded();
    return true;
}

void QVSpriteShader::draw() {
    engine::Program* shader = program();
    // Leaves before the flush and before any GL state is touched.
    if (!texture() || !texture()->name() || !shader) return;
    // Whatever was queued before this sprite is drawn first, so that visit order holds.
    engine::flushDrawing();
    // Set only after the flush, or the queued sprites would be drawn with this sprite's equation.
    if (blendEquation == QVBlendEquationSubtract)
        glBlendEquation(GL_FUNC_SUBTRACT);
    else if (blendEquation == QVBlendEquationReverseSubtract)
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);

    engine::GLState& gl = engine::GLState::shared();
    gl.enableAttributes(engine::kAttributeMaskAll);
    // The program must be in use before any uniform is set, since glUniform calls act on the
    // current program; that includes those in onDrawBindParameters.
    shader->use();
    // The model-view matrix applies to the vertices first, then the projection.
    shader->setMvp(engine::MatrixStack::projection().top() * engine::MatrixStack::modelView().top());
    gl.blendFunc(blendFunc().src, blendFunc().dst);
    gl.bindTexture(texture()->name(), 0);
    if (textureUniform >= 0) glUniform1i(textureUniform, 0);
    if (maskTexture && maskTexture->name()) {
        gl.bindTexture(maskTexture->name(), 1);
        if (maskUniform >= 0) glUniform1i(maskUniform, 1);
    }
    onDrawBindParameters();

    // The four vertices straight from memory: position, colour, texture coordinate.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With no buffer bound, GL takes the attribute pointers as addresses in memory instead of
    // buffer offsets, so the quad has to stay in place until glDrawArrays.
    const char* base = reinterpret_cast<const char*>(&quad().bl);
    // The offsets rely on the layout of engine::Vertex: three position floats fill bytes 0 to 11,
    // four colour bytes 12 to 15, and the texture coordinate starts at 16.
    glVertexAttribPointer(engine::kAttributePosition, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex), base);
    // Normalised, so a colour byte of 255 reaches the program as 1.0.
    glVertexAttribPointer(engine::kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::Vertex),
                          base + 12);
    glVertexAttribPointer(engine::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex),
                          base + 16);
    // The strip reads four vertices in a row from bl and makes two triangles of them.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.countDraw();
    // The equation is GL state that outlasts this call, so later drawing would inherit it.
    if (blendEquation != QVBlendEquationAdd) glBlendEquation(GL_FUNC_ADD);
}

// ---- QVSpriteShaderColorHSL ------------------------------------------------------------------------

void QVSpriteShaderColorHSL::onInitShaderEnded() {
    // Runs from initWithTexture once the program is set, so it is not null here.
    engine::Program* shader = program();
    saturationScaleUniform = shader->uniformLocation("s_scale");
    luminosityScaleUniform = shader->uniformLocation("l_scale");
    maskColorUniform = shader->uniformLocation("c_mask");
}

void QVSpriteShaderColorHSL::onDrawBindParameters() {
    // Uploaded on each draw, so a value changed through the setters shows from the next draw on.
    if (saturationScaleUniform >= 0) glUniform1f(saturationScaleUniform, saturationScale);
    if (luminosityScaleUniform >= 0) glUniform1f(luminosityScaleUniform, luminosityScale);
    if (maskColorUniform >= 0)
        glUniform4f(maskColorUniform, maskColor[0], maskColor[1], maskColor[2], maskColor[3]);
}

void QVSpriteShaderColorHSL::setMaskColor(const engine::Color3B& color) {
    // A byte of 51 becomes 0.2. Only the member changes here; onDrawBindParameters passes it to
    // the program.
    maskColor[0] = color.r / 255.0f;
    maskColor[1] = color.g / 255.0f;
    maskColor[2] = color.b / 255.0f;
    maskColor[3] = 1.0f;
}
