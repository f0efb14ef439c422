// GLSL programs of the OpenGL 2.0 device: compile and link failures with
// their messages, attribute locations, array uniforms by their bare name and
// the four upload caches, counted on GLEW's entry points.
#include "GLDeviceTest.h"

#include "support/TempDir.h"

#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/gl/GL_Shader.h>
#include <gr/gl/GL_Texture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using gr::GL_Shader_Platform;

namespace
{

// Every declared uniform and both attributes feed gl_Position, so the linker keeps them all
// active; DT_TEX0 is never declared, which is why its location later comes back as -1.
const char* const UNIFORMS_VS = "#version 120\n"
                                "attribute vec3 DT_POSITION;\n"
                                "attribute vec3 DT_NORMAL;\n"
                                "uniform mat4 bones[4];\n"
                                "uniform mat4 WORLDTM;\n"
                                "uniform vec4 CAMERAP;\n"
                                "uniform float ALPHA_FACTOR;\n"
                                "uniform float a_uniform_name_well_past_thirty_two_bytes;\n"
                                "void main()\n"
                                "{\n"
                                "    gl_Position = bones[3] * WORLDTM * vec4(DT_POSITION + DT_NORMAL, 1.0) * "
                                "ALPHA_FACTOR * a_uniform_name_well_past_thirty_two_bytes + CAMERAP;\n"
                                "}\n";
// The fragment stage samples BASEMAP so that the sampler stays an active uniform with a location
// to upload to.
const char* const UNIFORMS_FS = "#version 120\n"
                                "uniform sampler2D BASEMAP;\n"
                                "void main() { gl_FragColor = texture2D(BASEMAP, vec2(0.5)); }\n";

} // namespace

// Each BRIX_GL_COUNTER line declares a NameCounter type that counts calls through the matching
// GLEW entry point. The tests construct one before the uploads it should count and read the total
// through the static calls().
BRIX_GL_COUNTER(Uniform1f, void, (GLint location, GLfloat v), (location, v));
BRIX_GL_COUNTER(Uniform4f, void, (GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (location, x, y, z, w));
BRIX_GL_COUNTER(Uniform1i, void, (GLint location, GLint v), (location, v));
BRIX_GL_COUNTER(UniformMatrix4fv, void, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),
                (location, count, transpose, v));

// graphicsFailure yields the message of the GraphicsException thrown by the body, and linkProgram
// names its sources test.vs and test.fs. Each message must start with its prefix (find returns 0),
// then a blank line, then the driver's log.
TEST_F(GLDeviceTest, CompileAndLinkFailuresNameTheFileAndCarryTheLog)
{
    const std::string vertexError = graphicsFailure(
        [] { linkProgram("#version 120\nvoid main() { gl_Position = undeclared; }\n", "void main() {}\n"); });
    EXPECT_EQ(0u, vertexError.find("Failed to compile vertex shader: test.vs\n\n")) << vertexError;
    EXPECT_NE(std::string::npos, vertexError.find("undeclared")) << vertexError;

    // The wording of a syntax error depends on the driver, so only a non-empty log after the
    // prefix is required here.
    const std::string fragmentError = graphicsFailure(
        [] { linkProgram("void main() { gl_Position = vec4(0.0); }\n", "void main() { syntax error }\n"); });
    EXPECT_EQ(0u, fragmentError.find("Failed to compile fragment shader: test.fs\n\n")) << fragmentError;
    EXPECT_GT(fragmentError.size(), std::string("Failed to compile fragment shader: test.fs\n\n").size());

    // Both compile, but the fragment stage reads a varying nobody writes.
    const std::string linkError = graphicsFailure(
        []
        {
            // Both stages compile on their own; the error only appears when linking matches the
            // fragment's varying against the vertex outputs.
            linkProgram("void main() { gl_Position = vec4(0.0); }\n",
                        "varying vec4 missing;\nvoid main() { gl_FragColor = missing; }\n");
        });
    EXPECT_EQ(0u, linkError.find("Failed to link shader!\n\n")) << linkError;
    EXPECT_NE(std::string::npos, linkError.find("missing")) << linkError;
}

TEST_F(GLDeviceTest, UniformsAreKnownByTheirBareNames)
{
    lang::Ptr<GL_Shader_Platform> program = linkProgram(UNIFORMS_VS, UNIFORMS_FS);
    // An array uniform is found by its bare name only: "bones" resolves, "bones[0]" does not.
    EXPECT_NE(-1, program->getUniformLocation("bones"));
    EXPECT_EQ(-1, program->getUniformLocation("bones[0]"));
    EXPECT_NE(-1, program->getUniformLocation("a_uniform_name_well_past_thirty_two_bytes"));
    EXPECT_NE(-1, program->getUniformLocation("BASEMAP"));
    EXPECT_EQ(-1, program->getUniformLocation("NOT_THERE"));
    // Attributes are looked up by vertex data type, so DT_NORMAL resolves and the undeclared
    // DT_TEX0 gives -1.
    EXPECT_NE(-1, program->getAttributeLocation(gr::VertexFormat::DT_NORMAL));
    EXPECT_EQ(-1, program->getAttributeLocation(gr::VertexFormat::DT_TEX0));
}

TEST_F(GLDeviceTest, UploadsSendOnlyChangedValues)
{
    lang::Ptr<GL_Shader_Platform> program = linkProgram(UNIFORMS_VS, UNIFORMS_FS);
    gr::GL_State::useProgram(program->getProgram());
    Uniform1fCounter floats;
    Uniform4fCounter vectors;
    Uniform1iCounter samplers;
    UniformMatrix4fvCounter matrices;

    const int alpha = program->getUniformLocation("ALPHA_FACTOR");
    // The float cache starts at 0, so setting 0 sends nothing. Setting 1.0 twice sends once,
    // leaving the count at 1.
    program->setFloat(alpha, 0.0f); // linking already made it 0
    EXPECT_EQ(0, Uniform1fCounter::calls());
    program->setFloat(alpha, 1.0f);
    program->setFloat(alpha, 1.0f);
    EXPECT_EQ(1, Uniform1fCounter::calls());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never compares equal to the cached value, so each of the two sets is sent: the count
    // goes from 1 to 3.
    program->setFloat(alpha, nan);
    program->setFloat(alpha, nan);
    EXPECT_EQ(3, Uniform1fCounter::calls());
    // Location -1 is skipped entirely and reaches no glUniform1f.
    program->setFloat(-1, 5.0f);
    EXPECT_EQ(3, Uniform1fCounter::calls());

    const int camera = program->getUniformLocation("CAMERAP");
    // The zero vector matches the cache and is not sent; (1, 2, 3, 4) is sent once, so the total
    // stays at 1.
    program->setVector(camera, math::float4(0, 0, 0, 0));
    program->setVector(camera, math::float4(1, 2, 3, 4));
    program->setVector(camera, math::float4(1, 2, 3, 4));
    EXPECT_EQ(1, Uniform4fCounter::calls());

    // Matrices are sent transposed, compared as given.
    const int world = program->getUniformLocation("WORLDTM");
    math::float4x4 m = math::float4x4::identity();
    // This sets row 0, column 3. A second set of the same matrix is compared against the matrix as
    // given and sends nothing.
    m.m[0][3] = 7.0f;
    program->setMatrix(world, m);
    program->setMatrix(world, m);
    EXPECT_EQ(1, UniformMatrix4fvCounter::calls());
    float sent[16];
    // glGetUniformfv returns the matrix column by column, so column 3 starts at index 12. Row 0 of
    // that column holds the 7, and index 3 (row 3 of column 0) stays 0.
    glGetUniformfv(program->getProgram(), world, sent);
    // The program sees the matrix as given: its row 0, column 3 is read
    // back column by column at index 12.
    EXPECT_EQ(7.0f, sent[12]);
    EXPECT_EQ(0.0f, sent[3]);

    // Unit 0 is already the sampler's value after linking, so no glUniform1i is sent for it. Unit
    // 2 is sent once, and setTexture also makes unit 2 active with the texture bound there.
    // Passing null empties unit 2.
    lang::Ptr<gr::Texture> texture = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, 0, 0);
    const int basemap = program->getUniformLocation("BASEMAP");
    program->setTexture(basemap, texture.get(), 0);
    EXPECT_EQ(0, Uniform1iCounter::calls());
    program->setTexture(basemap, texture.get(), 2);
    program->setTexture(basemap, texture.get(), 2);
    EXPECT_EQ(1, Uniform1iCounter::calls());
    EXPECT_EQ(2, gr::GL_State::activeTextureUnit());
    EXPECT_EQ(static_cast<gr::GL_Texture*>(texture.get())->getTextureName(), gr::GL_State::boundTexture(2));
    program->setTexture(basemap, nullptr, 2);
    EXPECT_EQ(0u, gr::GL_State::boundTexture(2));
}

// The upload cache lives with the shared program, so each user's value is compared against
// whatever the program last received, not against that user's own last value.
TEST_F(GLDeviceTest, ProgramsSharedByTwoUsersSendARepeatedValueOnce)
{
    // Two users of one program: an effect and the clone that a second
    // request of its name gets, whose passes hold the same program.
    TempDir folder;
    folder.write("uniforms.vs", UNIFORMS_VS);
    folder.write("uniforms.fs", UNIFORMS_FS);
    folder.write("shared.fx", "technique Default\n{\npass P\n{\nVertexShader = uniforms.vs ;\n"
                              "PixelShader = uniforms.fs ;\n}\n}\n");
    lang::Ptr<gr::Shader> first = device->createShader(folder.file("shared").c_str(), 0);
    lang::Ptr<gr::Shader> second = device->createShader(folder.file("shared").c_str(), 0);
    ASSERT_NE(first.get(), second.get());
    ASSERT_EQ(&static_cast<gr::GL_Shader*>(first.get())->getTechnique(0)->getPass(0)->program(),
              &static_cast<gr::GL_Shader*>(second.get())->getTechnique(0)->getPass(0)->program());

    math::float4x4 m = math::float4x4::identity();
    m.m[0][3] = 7.0f;
    UniformMatrix4fvCounter matrices;
    // The matrix set through each Shader is uploaded during its pass. The first user sends it; the
    // second user's identical matrix matches the program's cache and sends nothing.
    for (gr::Shader* user : {first.get(), second.get()})
    {
        user->setMatrix(gr::Shader::PT_WORLDTM, m);
        user->begin();
        user->beginPass(0);
        user->endPass();
        user->end();
    }
    EXPECT_EQ(1, UniformMatrix4fvCounter::calls());
    // A value the second user changes is sent, and the first then sends its own again.
    m.m[0][3] = 8.0f;
    // Trace: the second user sends its 8 (count 2), which replaces the program's cached matrix, so
    // the first user's 7 then differs and is sent again (count 3).
    second->setMatrix(gr::Shader::PT_WORLDTM, m);
    for (gr::Shader* user : {second.get(), first.get()})
    {
        user->begin();
        user->beginPass(0);
        user->endPass();
        user->end();
    }
    EXPECT_EQ(3, UniformMatrix4fvCounter::calls());
}
