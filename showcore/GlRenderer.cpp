#include "showcore/GlRenderer.h"

#include "showcore/EffectTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace parvell::show {

using namespace gl;

namespace {

// Corners of a quad over the whole viewport, drawn as a triangle strip.
constexpr GLfloat kQuad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
constexpr GLuint kPositionAttribute = 0;

bool validView(const PixelView& frame) {
    return frame.pixels && frame.width > 0 && frame.height > 0 &&
           frame.bytesPerRow >= std::ptrdiff_t(frame.width) * 4;
}

// The pixels as tightly packed rows in the byte order asked for. Only used
// when the caller's rows are padded or the driver takes no BGRA.
std::vector<std::uint8_t> packed(const PixelView& frame, bool swapRedBlue) {
    const std::size_t rowBytes = std::size_t(frame.width) * 4;
    std::vector<std::uint8_t> out(rowBytes * std::size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* from = frame.pixels + std::ptrdiff_t(y) * frame.bytesPerRow;
        std::uint8_t* to = out.data() + std::size_t(y) * rowBytes;
        std::copy(from, from + rowBytes, to);
        if (swapRedBlue)
            for (std::size_t x = 0; x < rowBytes; x += 4)
                std::swap(to[x], to[x + 2]);
    }
    return out;
}

// Lays a colour over the whole viewport: the fade-in's veil.
const char* const kOverlayVertex = "attribute vec2 aPos;\n"
                                   "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
const char* const kOverlayFragment = "#ifdef GL_ES\n"
                                     "precision highp float;\n"
                                     "#endif\n"
                                     "uniform vec4 uColor;\n"
                                     "uniform float uOpacity;\n"
                                     "void main() { gl_FragColor = vec4(uColor.rgb, uOpacity); }\n";

// The driver's log of a shader or program, as much of it as it gives.
template <class GetLength, class GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint size = 0;
    getLength(object, kInfoLogLength, &size);
    std::string text(std::size_t(std::clamp(size, 1, 1 << 16)), '\0');
    GLsizei written = 0;
    getLog(object, GLsizei(text.size()), &written, text.data());
    text.resize(std::size_t(std::clamp<GLsizei>(written, 0, GLsizei(text.size()))));
    return text;
}

// Programs are kept by effect and build: the views' builds far above
// every effect's index (kStill included).
constexpr int kViewsBuild = 1 << 16;
int programKey(int effect, bool views) {
    return views ? effect + kViewsBuild : effect;
}
int keyEffect(int key) {
    return key >= kViewsBuild - 1 ? key - kViewsBuild : key;
}

} // namespace

bool GlRenderer::initialize(const GlFunctions& functions, std::string* error) {
    release();
    m_gl = functions;
    if (!m_gl.loaded()) {
        if (error)
            *error = "the OpenGL driver lacks " +
                     (m_gl.missing.empty() ? std::string("its functions") : m_gl.missing);
        return false;
    }
    drainErrors();
    m_gl.GenBuffers(1, &m_quad);
    if (m_quad == 0) {
        if (error)
            *error = "cannot create a vertex buffer";
        return false;
    }
    m_gl.BindBuffer(kArrayBuffer, m_quad);
    m_gl.BufferData(kArrayBuffer, sizeof(kQuad), kQuad, kStaticDraw);
    m_gl.BindBuffer(kArrayBuffer, 0);
    if (m_gl.GetError() != kNoError) {
        if (error)
            *error = "cannot fill a vertex buffer";
        release();
        return false;
    }
    // Known before the first program: the shaders are built for it.
    m_mipmaps = mipmapWay();
    // Set before the first program so that it can be made.
    m_ready = true;
    if (!program(kStill, false, error)) {
        release();
        return false;
    }
    // Made now rather than at the first fade-in, which would then stall; a driver that cannot make
    // it still shows the pictures.
    makeOverlay();
    return true;
}

GlRenderer::Mipmaps GlRenderer::mipmapWay() const {
    const auto text = [this](GLenum name) {
        const GLubyte* got = m_gl.GetString(name);
        return got ? std::string(reinterpret_cast<const char*>(got)) : std::string();
    };
    const std::string version = text(kVersion);
    if (version.find("OpenGL ES") != std::string::npos) {
        // OpenGL ES 2.0 mipmaps only power-of-two textures unless told
        // otherwise; a frame the size of the screen seldom is one, and an
        // incomplete texture samples black.
        const bool npot = text(kExtensions).find("GL_OES_texture_npot") != std::string::npos ||
                          version.find("OpenGL ES 2") == std::string::npos;
        return npot && m_gl.GenerateMipmap ? Mipmaps::Generated : Mipmaps::None;
    }
    if (m_gl.GenerateMipmap)
        return Mipmaps::Generated;
    int major = 0, minor = 0;
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) == 2 &&
        (major > 1 || (major == 1 && minor >= 4)))
        return Mipmaps::OnUpload;
    return Mipmaps::None;
}

void GlRenderer::drainErrors() {
    // A context reports one error per call; a handful left by someone else
    // must not be taken for ours. Bounded: a lost context may repeat forever.
    for (int i = 0; i < 16 && m_gl.GetError() != kNoError; ++i) {
    }
}

bool GlRenderer::upload(Picture& picture, const PixelView& frame) {
    const bool ok = upload(picture.texture, frame);
    picture.size = ok ? Size{frame.width, frame.height} : Size{};
    return ok;
}

void GlRenderer::drop(GLuint& texture) {
    if (texture != 0 && m_gl.loaded())
        m_gl.DeleteTextures(1, &texture);
    texture = 0;
}

bool GlRenderer::upload(GLuint& texture, const PixelView& frame) {
    if (!validView(frame) || !m_ready) {
        drop(texture);
        return false;
    }
    drainErrors();
    if (texture == 0) {
        m_gl.GenTextures(1, &texture);
        if (texture == 0)
            return false;
    }
    m_gl.ActiveTexture(kTexture0);
    m_gl.BindTexture(kTexture2D, texture);
    m_gl.TexParameteri(kTexture2D, kTextureMinFilter, kLinear);
    m_gl.TexParameteri(kTexture2D, kTextureMagFilter, kLinear);
    bool mipmapped = m_mipmaps != Mipmaps::None;
    if (m_mipmaps == Mipmaps::OnUpload) {
        m_gl.TexParameteri(kTexture2D, kGenerateMipmap, kTrue);
        // Left for the upload's own check, a refusal here would fail it.
        mipmapped = m_gl.GetError() == kNoError;
    }
    m_gl.TexParameteri(kTexture2D, kTextureWrapS, kClampToEdge);
    m_gl.TexParameteri(kTexture2D, kTextureWrapT, kClampToEdge);
    // Rows of width * 4 bytes are whole multiples of any alignment up to 4.
    m_gl.PixelStorei(kUnpackAlignment, 4);

    // Row 0 goes first, to t = 0, which the vertex shader puts at the top.
    const bool tight = frame.bytesPerRow == std::ptrdiff_t(frame.width) * 4;
    const bool bgra = frame.order == PixelOrder::Bgra;
    std::vector<std::uint8_t> copy;
    if (!tight)
        copy = packed(frame, false);
    const void* data = tight ? static_cast<const void*>(frame.pixels) : copy.data();
    m_gl.TexImage2D(kTexture2D, 0, GLint(kRgba), frame.width, frame.height, 0, bgra ? kBgra : kRgba,
                    kUnsignedByte, data);
    GLenum result = m_gl.GetError();
    if (result != kNoError && result != kOutOfMemory && bgra) {
        // OpenGL ES has no BGRA upload: swap the bytes ourselves.
        copy = packed(frame, true);
        m_gl.TexImage2D(kTexture2D, 0, GLint(kRgba), frame.width, frame.height, 0, kRgba,
                        kUnsignedByte, copy.data());
        result = m_gl.GetError();
    }
    if (result == kNoError && mipmapped) {
        if (m_mipmaps == Mipmaps::Generated)
            m_gl.GenerateMipmap(kTexture2D);
        // Without its smaller levels the texture keeps plain filtering: a
        // mipmapped filter on a texture lacking them would sample black.
        if (m_gl.GetError() == kNoError)
            m_gl.TexParameteri(kTexture2D, kTextureMinFilter, kLinearMipmapLinear);
    }
    m_gl.BindTexture(kTexture2D, 0);
    if (result != kNoError) {
        drop(texture);
        return false;
    }
    return true;
}

bool GlRenderer::setOld(const PixelView& frame) {
    return upload(m_old, frame);
}
bool GlRenderer::setNew(const PixelView& frame) {
    return upload(m_new, frame);
}

void GlRenderer::setOldView(const Rect& placed, const ViewRect& view) {
    m_old.placed = placed;
    m_old.view = view;
}
void GlRenderer::setNewView(const Rect& placed, const ViewRect& view) {
    m_new.placed = placed;
    m_new.view = view;
}

namespace {
PixelView viewOf(const RgbaImage& frame) {
    if (frame.isNull() || frame.pixels.size() < std::size_t(frame.width) * frame.height * 4)
        return {};
    return {frame.pixels.data(), frame.width, frame.height, std::ptrdiff_t(frame.width) * 4,
            PixelOrder::Rgba};
}
} // namespace

bool GlRenderer::setOld(const RgbaImage& frame) {
    return setOld(viewOf(frame));
}
bool GlRenderer::setNew(const RgbaImage& frame) {
    return setNew(viewOf(frame));
}

void GlRenderer::promoteNew() {
    if (m_new.texture == 0)
        return;
    drop(m_old.texture);
    m_old = m_new;
    m_new = {};
}

GLuint GlRenderer::compileShader(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = m_gl.CreateShader(kind);
    if (shader == 0) {
        log = "cannot create a shader";
        return 0;
    }
    const GLchar* text = source.c_str();
    const GLint length = GLint(source.size());
    m_gl.ShaderSource(shader, 1, &text, &length);
    m_gl.CompileShader(shader);
    GLint ok = 0;
    m_gl.GetShaderiv(shader, kCompileStatus, &ok);
    if (ok)
        return shader;
    log = (kind == kVertexShader ? "vertex shader: " : "fragment shader: ") +
          infoLog(shader, m_gl.GetShaderiv, m_gl.GetShaderInfoLog);
    m_gl.DeleteShader(shader);
    return 0;
}

GLuint GlRenderer::link(const std::string& vertexSource, const std::string& fragmentSource,
                        std::string& log) {
    const GLuint vertex = compileShader(kVertexShader, vertexSource, log);
    if (!vertex)
        return 0;
    const GLuint fragment = compileShader(kFragmentShader, fragmentSource, log);
    if (!fragment) {
        m_gl.DeleteShader(vertex);
        return 0;
    }
    const GLuint id = m_gl.CreateProgram();
    if (id != 0) {
        m_gl.AttachShader(id, vertex);
        m_gl.AttachShader(id, fragment);
        m_gl.BindAttribLocation(id, kPositionAttribute, "aPos");
        m_gl.LinkProgram(id);
    }
    // Attached shaders live on with the program; ours go with it.
    m_gl.DeleteShader(vertex);
    m_gl.DeleteShader(fragment);
    if (id == 0) {
        log = "cannot create a program";
        return 0;
    }
    GLint ok = 0;
    m_gl.GetProgramiv(id, kLinkStatus, &ok);
    if (!ok) {
        log = "link: " + infoLog(id, m_gl.GetProgramiv, m_gl.GetProgramInfoLog);
        m_gl.DeleteProgram(id);
        return 0;
    }
    return id;
}

bool GlRenderer::compile(int effect, bool views, Program& out, std::string& log) {
    const auto& effects = effectTable();
    const std::string& body =
        effect == kStill ? stillShaderBody() : effects[std::size_t(effect)].body;
    const GLuint id = link(effectVertexShader(),
                           effectFragmentShader(body, views, m_mipmaps != Mipmaps::None), log);
    if (id == 0)
        return false;
    out.id = id;
    out.old = m_gl.GetUniformLocation(id, "uOld");
    out.next = m_gl.GetUniformLocation(id, "uNew");
    out.progress = m_gl.GetUniformLocation(id, "uProgress");
    out.size = m_gl.GetUniformLocation(id, "uSize");
    out.background = m_gl.GetUniformLocation(id, "uBg");
    out.oldPlaced = m_gl.GetUniformLocation(id, "uOldPlaced");
    out.oldView = m_gl.GetUniformLocation(id, "uOldView");
    out.oldTexel = m_gl.GetUniformLocation(id, "uOldTexel");
    out.newPlaced = m_gl.GetUniformLocation(id, "uNewPlaced");
    out.newView = m_gl.GetUniformLocation(id, "uNewView");
    out.newTexel = m_gl.GetUniformLocation(id, "uNewTexel");
    return true;
}

bool GlRenderer::makeOverlay() {
    if (m_overlay.id != 0)
        return true;
    if (m_overlayFailed || !m_ready)
        return false;
    std::string log;
    const GLuint id = link(kOverlayVertex, kOverlayFragment, log);
    if (id == 0) {
        // The fade-in's veil is an extra: the show goes on without it.
        m_overlayFailed = true;
        return false;
    }
    m_overlay.id = id;
    m_overlay.color = m_gl.GetUniformLocation(id, "uColor");
    m_overlay.opacity = m_gl.GetUniformLocation(id, "uOpacity");
    return true;
}

const GlRenderer::Program* GlRenderer::program(int effect, bool views, std::string* error) {
    if (!m_ready) {
        if (error)
            *error = "OpenGL drawing is not set up";
        return nullptr;
    }
    const int key = programKey(effect, views);
    if (auto it = m_programs.find(key); it != m_programs.end())
        return &it->second;
    if (auto it = m_failed.find(key); it != m_failed.end()) {
        if (error)
            *error = it->second;
        return nullptr;
    }
    if (effect != kStill && (effect < 0 || effect >= int(effectTable().size()))) {
        if (error)
            *error = "there is no effect " + std::to_string(effect);
        return nullptr;
    }
    Program made;
    std::string log;
    if (!compile(effect, views, made, log)) {
        if (error)
            *error = log;
        m_failed[key] = std::move(log);
        return nullptr;
    }
    return &(m_programs[key] = made);
}

bool GlRenderer::prepare(int effect, std::string* error) {
    // A linked program keeps the driver's compiled code for it, several
    // megabytes under a software renderer. With Random every change may pick
    // another effect, so keeping them all would grow for a hundred changes
    // and more; only the still picture and the coming transition are kept.
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        const int kept = keyEffect(it->first);
        if (kept != kStill && kept != effect) {
            m_gl.DeleteProgram(it->second.id);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
    if (!program(effect, viewsInUse(), error))
        return false;
    // A software renderer makes a program's code for the pixels only when
    // it first draws with it, which would hold up the change's first frame
    // as long as compiling did. One throwaway pixel, drawn as every frame
    // of the change will be, has it made now; the next frame covers it.
    if (effect != kStill && m_old.texture != 0 && m_new.texture != 0)
        render(effect, 0.f, 1, 1, {});
    return true;
}

bool GlRenderer::viewsInUse() const {
    const auto viewed = [](const Picture& picture) {
        return picture.texture != 0 && !picture.placed.isEmpty() && !(picture.view == ViewRect{});
    };
    return viewed(m_old) || viewed(m_new);
}

void GlRenderer::setViewUniforms(const Program& prog, const Picture& picture, bool old) {
    const GLint placedAt = old ? prog.oldPlaced : prog.newPlaced;
    const GLint viewAt = old ? prog.oldView : prog.newView;
    const GLint texelAt = old ? prog.oldTexel : prog.newTexel;
    const Rect placed = picture.size.isEmpty() ? Rect{} : visiblePart(picture.placed, picture.size);
    const ViewRect whole;
    if (placed.isEmpty() || picture.view == whole) {
        // Zero leaves every point of the frame where it is.
        m_gl.Uniform4f(placedAt, 0.f, 0.f, 0.f, 0.f);
        return;
    }
    const GLfloat w = GLfloat(picture.size.width), h = GLfloat(picture.size.height);
    m_gl.Uniform4f(placedAt, GLfloat(placed.x) / w, GLfloat(placed.y) / h,
                   GLfloat(placed.width) / w, GLfloat(placed.height) / h);
    // A view that reaches outside the rectangle is pulled back into it.
    const ViewRect& v = picture.view;
    const float vw = std::clamp(v.width, 0.f, 1.f), vh = std::clamp(v.height, 0.f, 1.f);
    const float vx = std::clamp(v.x, 0.f, 1.f - vw), vy = std::clamp(v.y, 0.f, 1.f - vh);
    m_gl.Uniform4f(viewAt, vx, vy, vw, vh);
    m_gl.Uniform2f(texelAt, 1.f / w, 1.f / h);
}

void GlRenderer::drawQuad() {
    m_gl.BindBuffer(kArrayBuffer, m_quad);
    m_gl.EnableVertexAttribArray(kPositionAttribute);
    m_gl.VertexAttribPointer(kPositionAttribute, 2, kFloat, kFalse, 0, nullptr);
    m_gl.DrawArrays(kTriangleStrip, 0, 4);
    m_gl.DisableVertexAttribArray(kPositionAttribute);
    m_gl.BindBuffer(kArrayBuffer, 0);
}

void GlRenderer::drawOverlay(RgbColor color, float opacity) {
    if (opacity <= 0.f || !makeOverlay())
        return;
    m_gl.UseProgram(m_overlay.id);
    m_gl.Uniform4f(m_overlay.color, color.r / 255.f, color.g / 255.f, color.b / 255.f, 1.f);
    m_gl.Uniform1f(m_overlay.opacity, std::min(opacity, 1.f));
    // Blended over the picture; the frame's own alpha (opaque) is
    // left alone, or a compositor would see through the screen.
    m_gl.Enable(kBlend);
    m_gl.BlendFunc(kSrcAlpha, kOneMinusSrcAlpha);
    m_gl.ColorMask(kTrue, kTrue, kTrue, kFalse);
    drawQuad();
    m_gl.ColorMask(kTrue, kTrue, kTrue, kTrue);
    m_gl.Disable(kBlend);
    m_gl.UseProgram(0);
}

void GlRenderer::render(int effect, float progress, int width, int height, RgbColor background) {
    if (!m_gl.loaded())
        return;
    const GLfloat r = background.r / 255.f, g = background.g / 255.f, b = background.b / 255.f;
    m_gl.Viewport(0, 0, width, height);
    m_gl.Disable(kBlend);
    m_gl.Disable(kDepthTest);
    m_gl.Disable(kScissorTest);
    if (!m_ready || m_old.texture == 0) {
        m_gl.ClearColor(r, g, b, 1.f);
        m_gl.Clear(kColorBufferBit);
        return;
    }
    // The quad covers every pixel, so there is nothing to clear: under a
    // software renderer a clear is a whole extra pass over the screen.
    if (effect != kStill && m_new.texture == 0)
        effect = kStill;
    const Picture* first = &m_old;
    const bool views = viewsInUse();
    const Program* prog = program(effect, views, nullptr);
    if (!prog) {
        // An effect that will not compile turns into a cut at its midpoint.
        prog = program(kStill, views, nullptr);
        if (!prog)
            return;
        const bool cut = progress >= 0.5f && m_new.texture != 0;
        if (cut)
            first = &m_new;
    }
    m_gl.UseProgram(prog->id);
    m_gl.ActiveTexture(kTexture1);
    m_gl.BindTexture(kTexture2D, m_new.texture);
    m_gl.ActiveTexture(kTexture0);
    m_gl.BindTexture(kTexture2D, first->texture);
    m_gl.Uniform1i(prog->old, 0);
    m_gl.Uniform1i(prog->next, 1);
    m_gl.Uniform1f(prog->progress, progress);
    m_gl.Uniform2f(prog->size, GLfloat(width), GLfloat(height));
    m_gl.Uniform4f(prog->background, r, g, b, 1.f);
    setViewUniforms(*prog, *first, true);
    setViewUniforms(*prog, m_new, false);
    drawQuad();
    m_gl.UseProgram(0);
}

void GlRenderer::renderFadeIn(float opacity, int width, int height, RgbColor background) {
    if (!m_gl.loaded())
        return;
    if (!(opacity > 0.f) || m_old.texture == 0) {
        m_gl.Viewport(0, 0, width, height);
        m_gl.Disable(kBlend);
        m_gl.Disable(kDepthTest);
        m_gl.Disable(kScissorTest);
        m_gl.ClearColor(background.r / 255.f, background.g / 255.f, background.b / 255.f, 1.f);
        m_gl.Clear(kColorBufferBit);
        return;
    }
    render(kStill, 0.f, width, height, background);
    if (opacity >= 1.f)
        return;
    // The background laid over the finished picture is the one mix that
    // fades it in as a whole, views and all; without the overlay program
    // the picture simply appears.
    drawOverlay(background, 1.f - opacity);
}

void GlRenderer::release() {
    if (m_gl.loaded()) {
        for (const auto& [effect, prog] : m_programs)
            m_gl.DeleteProgram(prog.id);
        if (m_overlay.id != 0)
            m_gl.DeleteProgram(m_overlay.id);
        if (m_quad != 0)
            m_gl.DeleteBuffers(1, &m_quad);
    }
    m_programs.clear();
    m_failed.clear();
    m_overlay = {};
    m_overlayFailed = false;
    drop(m_old.texture);
    drop(m_new.texture);
    m_old = {};
    m_new = {};
    m_quad = 0;
    m_ready = false;
    m_mipmaps = Mipmaps::None;
}

} // namespace parvell::show
