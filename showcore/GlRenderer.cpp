#include "showcore/GlRenderer.h"

#include "showcore/EffectTable.h"

#include <algorithm>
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
    // Set before the first program so that it can be made.
    m_ready = true;
    if (!program(kStill, error)) {
        release();
        return false;
    }
    return true;
}

void GlRenderer::drainErrors() {
    // A context reports one error per call; a handful left by someone else
    // must not be taken for ours. Bounded: a lost context may repeat forever.
    for (int i = 0; i < 16 && m_gl.GetError() != kNoError; ++i) {
    }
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
    if (m_new == 0)
        return;
    drop(m_old);
    m_old = m_new;
    m_new = 0;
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

bool GlRenderer::compile(int effect, Program& out, std::string& log) {
    const auto& effects = effectTable();
    const std::string& body =
        effect == kStill ? stillShaderBody() : effects[std::size_t(effect)].body;
    const GLuint vertex = compileShader(kVertexShader, effectVertexShader(), log);
    if (!vertex)
        return false;
    const GLuint fragment = compileShader(kFragmentShader, effectFragmentShader(body), log);
    if (!fragment) {
        m_gl.DeleteShader(vertex);
        return false;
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
        return false;
    }
    GLint ok = 0;
    m_gl.GetProgramiv(id, kLinkStatus, &ok);
    if (!ok) {
        log = "link: " + infoLog(id, m_gl.GetProgramiv, m_gl.GetProgramInfoLog);
        m_gl.DeleteProgram(id);
        return false;
    }
    out.id = id;
    out.old = m_gl.GetUniformLocation(id, "uOld");
    out.next = m_gl.GetUniformLocation(id, "uNew");
    out.progress = m_gl.GetUniformLocation(id, "uProgress");
    out.size = m_gl.GetUniformLocation(id, "uSize");
    out.background = m_gl.GetUniformLocation(id, "uBg");
    return true;
}

const GlRenderer::Program* GlRenderer::program(int effect, std::string* error) {
    if (!m_ready) {
        if (error)
            *error = "OpenGL drawing is not set up";
        return nullptr;
    }
    if (auto it = m_programs.find(effect); it != m_programs.end())
        return &it->second;
    if (auto it = m_failed.find(effect); it != m_failed.end()) {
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
    if (!compile(effect, made, log)) {
        if (error)
            *error = log;
        m_failed[effect] = std::move(log);
        return nullptr;
    }
    return &(m_programs[effect] = made);
}

bool GlRenderer::prepare(int effect, std::string* error) {
    // A linked program keeps the driver's compiled code for it, several
    // megabytes under a software renderer. With Random every change may pick
    // another effect, so keeping them all would grow for a hundred changes
    // and more; only the still picture and the coming transition are kept.
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (it->first != kStill && it->first != effect) {
            m_gl.DeleteProgram(it->second.id);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
    return program(effect, error) != nullptr;
}

void GlRenderer::render(int effect, float progress, int width, int height, RgbColor background) {
    if (!m_gl.loaded())
        return;
    const GLfloat r = background.r / 255.f, g = background.g / 255.f, b = background.b / 255.f;
    m_gl.Viewport(0, 0, width, height);
    m_gl.Disable(kBlend);
    m_gl.Disable(kDepthTest);
    m_gl.Disable(kScissorTest);
    if (!m_ready || m_old == 0) {
        m_gl.ClearColor(r, g, b, 1.f);
        m_gl.Clear(kColorBufferBit);
        return;
    }
    // The quad covers every pixel, so there is nothing to clear: under a
    // software renderer a clear is a whole extra pass over the screen.
    if (effect != kStill && m_new == 0)
        effect = kStill;
    GLuint first = m_old;
    const Program* prog = program(effect, nullptr);
    if (!prog) {
        // An effect that will not compile turns into a cut at its midpoint.
        prog = program(kStill, nullptr);
        if (!prog)
            return;
        if (progress >= 0.5f && m_new != 0)
            first = m_new;
    }
    m_gl.UseProgram(prog->id);
    m_gl.ActiveTexture(kTexture1);
    m_gl.BindTexture(kTexture2D, m_new);
    m_gl.ActiveTexture(kTexture0);
    m_gl.BindTexture(kTexture2D, first);
    m_gl.Uniform1i(prog->old, 0);
    m_gl.Uniform1i(prog->next, 1);
    m_gl.Uniform1f(prog->progress, progress);
    m_gl.Uniform2f(prog->size, GLfloat(width), GLfloat(height));
    m_gl.Uniform4f(prog->background, r, g, b, 1.f);
    m_gl.BindBuffer(kArrayBuffer, m_quad);
    m_gl.EnableVertexAttribArray(kPositionAttribute);
    m_gl.VertexAttribPointer(kPositionAttribute, 2, kFloat, kFalse, 0, nullptr);
    m_gl.DrawArrays(kTriangleStrip, 0, 4);
    m_gl.DisableVertexAttribArray(kPositionAttribute);
    m_gl.BindBuffer(kArrayBuffer, 0);
    m_gl.UseProgram(0);
}

void GlRenderer::release() {
    if (m_gl.loaded()) {
        for (const auto& [effect, prog] : m_programs)
            m_gl.DeleteProgram(prog.id);
        if (m_quad != 0)
            m_gl.DeleteBuffers(1, &m_quad);
    }
    m_programs.clear();
    m_failed.clear();
    drop(m_old);
    drop(m_new);
    m_quad = 0;
    m_ready = false;
}

} // namespace parvell::show
