/*
 * Fills a table of OpenGL entry points by name through a look-up function the caller supplies.
 * load() passes each required slot with its GL name to a Fetcher, which stores the address found
 * and notes the name in `missing` when there is none. Whether `missing` is still empty after the
 * last required name decides the result.
 */
#include "showcore/GlFunctions.h"

namespace parvell::show {

namespace {

class Fetcher {
public:
    Fetcher(GlFunctions::LookUp lookUp, void* user, std::string& missing)
        : m_lookUp(lookUp), m_user(user), m_missing(missing) {}

    // The cast takes its type from the slot, so a name paired with the wrong slot still compiles.
    template <class Function> void operator()(Function& slot, const char* name) {
        void* address = m_lookUp ? m_lookUp(name, m_user) : nullptr;
        // Stored even when null, so a repeated load keeps no address from an earlier one.
        slot = reinterpret_cast<Function>(address);
        if (address)
            return;
        // Separator only between names: two failures read "glClear, glEnable".
        if (!m_missing.empty())
            m_missing += ", ";
        m_missing += name;
    }

private:
    GlFunctions::LookUp m_lookUp;
    void* m_user;
    std::string& m_missing;
};

} // namespace

bool GlFunctions::load(LookUp lookUp, void* user) {
    // Fetcher only appends, so names left from a failed load would make this one fail too.
    missing.clear();
    Fetcher fetch(lookUp, user, missing);
    fetch(Viewport, "glViewport");
    fetch(ClearColor, "glClearColor");
    fetch(Clear, "glClear");
    fetch(Disable, "glDisable");
    fetch(Enable, "glEnable");
    fetch(BlendFunc, "glBlendFunc");
    fetch(ColorMask, "glColorMask");
    fetch(DrawArrays, "glDrawArrays");
    fetch(GetError, "glGetError");
    fetch(GetString, "glGetString");
    fetch(PixelStorei, "glPixelStorei");
    fetch(GenTextures, "glGenTextures");
    fetch(DeleteTextures, "glDeleteTextures");
    fetch(BindTexture, "glBindTexture");
    fetch(TexParameteri, "glTexParameteri");
    fetch(TexImage2D, "glTexImage2D");
    fetch(ActiveTexture, "glActiveTexture");
    fetch(GenBuffers, "glGenBuffers");
    fetch(DeleteBuffers, "glDeleteBuffers");
    fetch(BindBuffer, "glBindBuffer");
    fetch(BufferData, "glBufferData");
    fetch(CreateShader, "glCreateShader");
    fetch(ShaderSource, "glShaderSource");
    fetch(CompileShader, "glCompileShader");
    fetch(GetShaderiv, "glGetShaderiv");
    fetch(GetShaderInfoLog, "glGetShaderInfoLog");
    fetch(DeleteShader, "glDeleteShader");
    fetch(CreateProgram, "glCreateProgram");
    fetch(AttachShader, "glAttachShader");
    fetch(BindAttribLocation, "glBindAttribLocation");
    fetch(LinkProgram, "glLinkProgram");
    fetch(GetProgramiv, "glGetProgramiv");
    fetch(GetProgramInfoLog, "glGetProgramInfoLog");
    fetch(UseProgram, "glUseProgram");
    fetch(DeleteProgram, "glDeleteProgram");
    fetch(GetUniformLocation, "glGetUniformLocation");
    fetch(Uniform1i, "glUniform1i");
    fetch(Uniform1f, "glUniform1f");
    fetch(Uniform2f, "glUniform2f");
    fetch(Uniform4f, "glUniform4f");
    fetch(VertexAttribPointer, "glVertexAttribPointer");
    fetch(EnableVertexAttribArray, "glEnableVertexAttribArray");
    fetch(DisableVertexAttribArray, "glDisableVertexAttribArray");
    // Must follow the last required fetch; on failure the slots that were found stay set.
    m_loaded = missing.empty();
    // Optional: looked up on its own, so that lacking it is no failure.
    GenerateMipmap = reinterpret_cast<decltype(GenerateMipmap)>(
        lookUp ? lookUp("glGenerateMipmap", user) : nullptr);
    // True does not promise GenerateMipmap, which may still be null.
    return m_loaded;
}

} // namespace parvell::show
