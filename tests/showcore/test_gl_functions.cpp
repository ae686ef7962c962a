#include "showcore/GlFunctions.h"
#include "showcore/GlRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace parvell::show;

namespace {

// A driver that offers every entry point but the ones listed. The pointers
// are never called: nothing is drawn without a full set.
struct Driver {
    std::set<std::string> lacking;
    std::set<std::string> askedFor;

    static void* lookUp(const char* name, void* user) {
        auto* driver = static_cast<Driver*>(user);
        driver->askedFor.insert(name);
        static int anything;
        return driver->lacking.count(name) ? nullptr : &anything;
    }
};

TEST(GlFunctions, NamesEveryEntryPointTheDriverLacks) {
    const std::pair<std::set<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"glCreateShader"}, "glCreateShader"},
        {{"glActiveTexture", "glUniform4f"}, "glActiveTexture, glUniform4f"},
    };
    for (const auto& [lacking, missing] : cases) {
        Driver driver{lacking, {}};
        GlFunctions gl;
        EXPECT_EQ(gl.load(&Driver::lookUp, &driver), missing.empty());
        EXPECT_EQ(gl.loaded(), missing.empty());
        EXPECT_EQ(gl.missing, missing);
        EXPECT_GE(driver.askedFor.size(), 40u);
        EXPECT_TRUE(driver.askedFor.count("glDrawArrays") && driver.askedFor.count("glTexImage2D"));
    }
}

// Without the functions the renderer says why and draws nothing, rather
// than calling through a null pointer.
TEST(GlFunctions, ARendererWithoutThemRefusesAndStaysHarmless) {
    Driver driver{{"glCompileShader"}, {}};
    GlFunctions gl;
    gl.load(&Driver::lookUp, &driver);
    GlRenderer renderer;
    std::string error;
    EXPECT_FALSE(renderer.initialize(gl, &error));
    EXPECT_NE(error.find("glCompileShader"), std::string::npos) << error;
    EXPECT_FALSE(renderer.ready());

    RgbaImage picture = makeRgbaImage(4, 4);
    EXPECT_FALSE(renderer.setOld(picture));
    EXPECT_FALSE(renderer.prepare(0));
    renderer.render(0, 0.5f, 4, 4, {});
    renderer.release();
}

} // namespace
