// The effect scope guards, the transform scope and commitAndRelease.
#include <gtest/gtest.h>

#include <gr/ShaderPassScope.h>
#include <gr/ShaderScope.h>
#include <gr/TransformScope.h>
#include <gr/commitAndRelease.h>
#include <lang/Ptr.h>

#include <stdexcept>
#include <string>

namespace
{

// Records the calls the guards make; can fail on end and endPass.
class RecordingShader : public gr::Shader
{
public:
    // Each recorded call appends its name and a space, so the call order is checked as one string.
    std::string calls;
    // When set, both endPass and end throw after recording themselves, so the record still shows
    // they were reached.
    bool failOnEnd = false;

    // The remaining overrides are inert stubs that return null, zero, false or the given output
    // unchanged.
    Shader* clone() const override { return nullptr; }
    void setTechnique(const char*) override {}
    bool hasTechnique(const char*) const override { return false; }
    void setTexture(const char*, gr::Texture*) override {}
    void setTexture(ParamType, gr::Texture*) override {}
    void setMatrix(const char*, const math::float4x4&) override {}
    void setMatrix(ParamType, const math::float4x4&) override {}
    void setMatrixArray(ParamType, const math::float4x4* const*, int) override {}
    void setVector(const char*, const math::float4&) override {}
    void setVector(ParamType, const math::float4&) override {}
    void setFloat(const char*, float) override {}
    void setFloat(ParamType, float) override {}
    gr::Texture* getTexture(const char*) const override { return nullptr; }
    math::float4x4& getMatrix(math::float4x4& out, const char*) const override { return out; }
    math::float4& getVector(math::float4& out, const char*) const override { return out; }
    float getFloat(const char*) const override { return 0; }
    // Records the call and returns 1.
    int begin() override
    {
        calls += "begin ";
        return 1;
    }
    void beginPass(int) override { calls += "beginPass "; }
    void endPass() override
    {
        calls += "endPass ";
        if (failOnEnd)
            throw std::runtime_error("endPass failed");
    }
    void end() override
    {
        calls += "end ";
        if (failOnEnd)
            throw std::runtime_error("end failed");
    }
    void setName(const lang::String& name) override { m_name = name; }
    void setSortMode(int) override {}
    int getPriority() const override { return 0; }
    int getSortMode() const override { return 0; }
    bool isValid() const override { return true; }
    const lang::String& getName() const override { return m_name; }

private:
    lang::String m_name;
};

// Each guard is built right after its begin call and the function throws with both alive, so
// unwinding destroys the pass guard first and the effect guard second, giving endPass before end.
void drawThatThrows(RecordingShader& shader)
{
    shader.begin();
    gr::ShaderScope effect(&shader);
    shader.beginPass(0);
    gr::ShaderPassScope pass(&shader);
    throw std::runtime_error("drawing failed");
}

// Reports commits and its own destruction through references to the test's locals, so results stay
// readable after the object is gone; those locals must outlive it.
class CountingObject : public gr::ContextObject
{
public:
    // With failCommit set, commit throws after counting, so the count still shows it ran.
    CountingObject(int& commits, bool& destroyed, bool failCommit = false) :
        m_commits(commits), m_destroyed(destroyed), m_failCommit(failCommit)
    {
    }
    ~CountingObject() override { m_destroyed = true; }
    void commit() override
    {
        ++m_commits;
        if (m_failCommit)
            throw std::runtime_error("commit failed");
    }

private:
    int& m_commits;
    bool& m_destroyed;
    bool m_failCommit;
};

} // namespace

// Leaving the block destroys the guards in reverse order of construction.
TEST(ShaderScopes, CloseThePassAndTheEffectInOrder)
{
    lang::Ptr<RecordingShader> shader(new RecordingShader);
    {
        shader->begin();
        gr::ShaderScope effect(shader.get());
        shader->beginPass(0);
        gr::ShaderPassScope pass(shader.get());
    }
    EXPECT_EQ("begin beginPass endPass end ", shader->calls);
}

TEST(ShaderScopes, CloseAlsoWhenDrawingThrows)
{
    lang::Ptr<RecordingShader> shader(new RecordingShader);
    EXPECT_THROW(drawThatThrows(*shader), std::runtime_error);
    EXPECT_EQ("begin beginPass endPass end ", shader->calls);

    // A failing end during that unwinding is dropped; the drawing failure arrives.
    lang::Ptr<RecordingShader> failing(new RecordingShader);
    failing->failOnEnd = true;
    try
    {
        // endPass throws here too during unwinding, yet end still follows it, and the exception
        // that comes out is the drawing failure rather than a terminate.
        drawThatThrows(*failing);
        FAIL() << "nothing thrown";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ("drawing failed", e.what());
    }
    EXPECT_EQ("begin beginPass endPass end ", failing->calls);
}

TEST(ShaderScopes, AFailingEndIsReportedWhenNothingElseFailed)
{
    lang::Ptr<RecordingShader> shader(new RecordingShader);
    shader->failOnEnd = true;
    // The guard is destroyed with no exception pending, so end's failure escapes its destructor;
    // that can only happen if the destructor is declared to allow throwing, since a default
    // noexcept destructor would terminate instead.
    auto use = [&] { gr::ShaderScope effect(shader.get()); };
    EXPECT_THROW(use(), std::runtime_error);
}

TEST(CommitAndRelease, CommitsThenReleases)
{
    int commits = 0;
    bool destroyed = false;
    // The pointer's own reference is the only one, so releasing it destroys the object and leaves
    // the pointer null.
    lang::Ptr<CountingObject> object(new CountingObject(commits, destroyed));
    gr::commitAndRelease(object);
    EXPECT_EQ(1, commits);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(nullptr, object.get());

    // An object with other owners survives; an empty pointer is fine.
    bool keptDestroyed = false;
    lang::Ptr<CountingObject> kept(new CountingObject(commits, keptDestroyed));
    // The second owner keeps the object alive, and its reference count shows that exactly one
    // reference remains after the release.
    lang::Ptr<CountingObject> other = kept;
    gr::commitAndRelease(kept);
    EXPECT_EQ(2, commits);
    EXPECT_FALSE(keptDestroyed);
    EXPECT_EQ(1, other->referenceCount());
    // kept is now empty, so this call commits nothing and the count stays at 2.
    gr::commitAndRelease(kept);
    EXPECT_EQ(2, commits);
}

TEST(CommitAndRelease, ReleasesEvenWhenCommitThrows)
{
    int commits = 0;
    bool destroyed = false;
    // Commit is set to fail; the reference must still be dropped and the exception must still come
    // out.
    lang::Ptr<CountingObject> object(new CountingObject(commits, destroyed, true));
    EXPECT_THROW(gr::commitAndRelease(object), std::runtime_error);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(nullptr, object.get());
}

TEST(TransformScope, PutsTranslationAndScaleBackAndLeavesTheRest)
{
    gr::RenderState state;
    state.translationX = 3;
    state.translationY = 4;
    state.scaleX = 2;
    state.scaleY = 0.5f;
    {
        // The getters report the translation and scale that were in force when the scope was made.
        gr::TransformScope scope(state);
        EXPECT_FLOAT_EQ(3, scope.getTranslationX());
        EXPECT_FLOAT_EQ(0.5f, scope.getScaleY());
        state.translationX = 30;
        state.translationY = 40;
        state.scaleX = 20;
        state.scaleY = 5;
        state.alpha = 0.25f;
        // Alpha and rotation are changed as well, to show that the scope leaves them alone.
        state.setRotation(1);
    }
    EXPECT_FLOAT_EQ(3, state.translationX);
    EXPECT_FLOAT_EQ(4, state.translationY);
    EXPECT_FLOAT_EQ(2, state.scaleX);
    EXPECT_FLOAT_EQ(0.5f, state.scaleY);
    // Not the scope's: drawing leaves them as it set them.
    EXPECT_FLOAT_EQ(0.25f, state.alpha);
    EXPECT_FLOAT_EQ(1, state.angle);

    // Also when the drawing inside throws.
    try
    {
        // The scope lives inside the try, so it is destroyed during unwinding, before the catch
        // runs.
        gr::TransformScope scope(state);
        state.translationX = 99;
        state.scaleY = 99;
        throw std::runtime_error("drawing failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FLOAT_EQ(3, state.translationX);
    EXPECT_FLOAT_EQ(0.5f, state.scaleY);
}
