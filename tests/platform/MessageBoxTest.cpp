// Message boxes answered without a person: BRIX_MSGBOX, no display, and the
// safe answers when neither names a usable button.
#include <gtest/gtest.h>

#include <platform/MessageBox.h>

#include <cstdlib>
#include <string>
#include <vector>

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

namespace
{

// Sets or clears environment variables for one test and restores them.
class Environment
{
public:
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

    void set(const char* name, const char* value)
    {
        save(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };

    void save(const char* name)
    {
        const char* old = getenv(name);
        m_saved.push_back({name, old != nullptr, old ? old : ""});
    }

    std::vector<Saved> m_saved;
};

} // namespace

TEST(MessageBox, EnvironmentAnswerIsReturnedAtOnceAndLogged)
{
    struct Case
    {
        const char* variable;
        MessageBoxButtons buttons;
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {"abort", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Abort},
        {"retry", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Retry},
        {"ignore", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"ok", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore}, // no such button: safe answer
        {"bogus", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"", MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Ignore},
        {"ok", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
        {"abort", MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
    };
    for (const Case& c : cases)
    {
        Environment env;
        env.set("BRIX_MSGBOX", c.variable);
        // With a display present the variable still wins: nobody is asked.
        env.set("DISPLAY", ":99");
        testing::internal::CaptureStderr();
        const MessageBoxAnswer answer = platform::showMessageBox(nullptr, "The Title", "Line one\nline two", c.buttons);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.expected, answer) << "BRIX_MSGBOX=" << c.variable;
        EXPECT_NE(std::string::npos, err.find("The Title")) << err;
        EXPECT_NE(std::string::npos, err.find("Line one\nline two")) << err;
    }
}

TEST(MessageBox, NoDisplayGivesTheSafeAnswer)
{
    Environment env;
    env.set("BRIX_MSGBOX", nullptr);
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxAnswer::Ignore,
              platform::showMessageBox(nullptr, "Headless", "text", MessageBoxButtons::AbortRetryIgnore));
    EXPECT_EQ(MessageBoxAnswer::Ok, platform::showMessageBox(nullptr, "Error!", nullptr, MessageBoxButtons::Ok));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Headless")) << err;
    EXPECT_NE(std::string::npos, err.find("Error!")) << err;
}

TEST(MessageBox, APersonIsAskedOnlyWithADisplayAndNoVariable)
{
    Environment env;
    env.set("BRIX_MSGBOX", nullptr);
    env.set("DISPLAY", ":0");
    MessageBoxAnswer answer = MessageBoxAnswer::Ok;
    EXPECT_FALSE(platform::automaticMessageBoxAnswer(MessageBoxButtons::AbortRetryIgnore, &answer));
    env.set("BRIX_MSGBOX", "retry");
    EXPECT_TRUE(platform::automaticMessageBoxAnswer(MessageBoxButtons::AbortRetryIgnore, &answer));
    EXPECT_EQ(MessageBoxAnswer::Retry, answer);
}
