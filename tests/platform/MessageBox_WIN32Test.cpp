// The Windows form of the message box: without BRIX_MSGBOX a person is
// asked, through the system's own box in this process, which shows the
// title and the wrapped text and gives the button pressed in it; an end
// request from the console closes the box unanswered and then reaches the
// program's own SIGINT handler.
#include <gtest/gtest.h>

#include <platform/MessageBox.h>

#include "ChildProgram_WIN32.h"
#include "MessageBoxEnvironment.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using test::Environment;

namespace
{

std::string narrow(const std::wstring& wide)
{
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
    return text;
}

std::wstring windowText(HWND window)
{
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Ends the test program, failed, rather than let it wait for good.
[[noreturn]] void giveUp(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::fflush(stderr);
    std::_Exit(3);
}

// Generous: under an emulator the first box of a process takes a while.
const auto BOX_WAIT = std::chrono::seconds(60);

// What the person sees in the box, and what they do to it, from a thread
// beside the one the box holds.
class Person
{
public:
    using Act = std::function<void(HWND box)>;

    Person(DWORD boxThread, Act act) : m_boxThread(boxThread), m_act(std::move(act)), m_thread([this] { run(); }) {}
    ~Person() { answered(); }

    // Presses the button with that id, or closes a box that has none.
    static Act press(int button)
    {
        return [button](HWND box)
        {
            if (HWND found = GetDlgItem(box, button))
                // As a click on it: the button tells the box itself.
                PostMessageW(found, BM_CLICK, 0, 0);
            else
                PostMessageW(box, WM_CLOSE, 0, 0);
        };
    }

    // Called once the box has returned (or the call that should have shown
    // one); the findings are final after it.
    void answered()
    {
        m_answered = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool sawBox() const { return m_sawBox; }
    bool sawButton(int button) const { return m_buttons.find(std::to_string(button) + ";") != std::string::npos; }
    std::string title() const { return m_title; }
    std::string text() const { return m_text; }

private:
    void run()
    {
        auto end = std::chrono::steady_clock::now() + BOX_WAIT;
        HWND box = nullptr;
        while (!box && !m_answered)
        {
            if (std::chrono::steady_clock::now() > end)
                giveUp("No message box appeared within 60 s and the call did not return");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            box = findBox();
        }
        if (!box)
            return;
        m_sawBox = true;
        m_title = narrow(windowText(box));
        EnumChildWindows(box, readChild, reinterpret_cast<LPARAM>(this));
        m_act(box);
        end = std::chrono::steady_clock::now() + BOX_WAIT;
        while (!m_answered)
        {
            if (std::chrono::steady_clock::now() > end)
                giveUp("The message box stayed for 60 s after it was answered");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    HWND findBox()
    {
        HWND found = nullptr;
        EnumThreadWindows(
            m_boxThread,
            [](HWND window, LPARAM result) -> BOOL
            {
                if (IsWindowVisible(window) && className(window) == L"#32770")
                {
                    *reinterpret_cast<HWND*>(result) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    // The box's text is its longest static text (the icon is a static too);
    // its buttons are its children of that class, by their ids.
    static BOOL CALLBACK readChild(HWND child, LPARAM self)
    {
        Person* person = reinterpret_cast<Person*>(self);
        const std::wstring kind = className(child);
        if (_wcsicmp(kind.c_str(), L"Static") == 0)
        {
            const std::string text = narrow(windowText(child));
            if (text.size() > person->m_text.size())
                person->m_text = text;
        }
        else if (_wcsicmp(kind.c_str(), L"Button") == 0)
            person->m_buttons += std::to_string(GetDlgCtrlID(child)) + ";";
        return TRUE;
    }

    const DWORD m_boxThread;
    const Act m_act;
    bool m_sawBox = false;
    std::string m_title;
    std::string m_text;
    std::string m_buttons;
    std::atomic<bool> m_answered{false};
    std::thread m_thread;
};

} // namespace

TEST(MessageBoxOnWindows, APersonIsAskedUnlessTheVariableAnswers)
{
    Environment env;
    env.set("BRIX_MSGBOX", nullptr);
    // No display variable is needed: a Windows session always has its desktop.
    env.set("DISPLAY", nullptr);
    MessageBoxAnswer answer = MessageBoxAnswer::Ok;
    EXPECT_FALSE(platform::automaticMessageBoxAnswer(MessageBoxButtons::AbortRetryIgnore, &answer));
    env.set("BRIX_MSGBOX", "abort");
    EXPECT_TRUE(platform::automaticMessageBoxAnswer(MessageBoxButtons::AbortRetryIgnore, &answer));
    EXPECT_EQ(MessageBoxAnswer::Abort, answer);
}

TEST(MessageBoxOnWindows, TheSystemBoxShowsTheWrappedTextAndGivesTheButtonPressed)
{
    struct Case
    {
        MessageBoxButtons buttons;
        int button;
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {MessageBoxButtons::AbortRetryIgnore, IDABORT, MessageBoxAnswer::Abort},
        {MessageBoxButtons::AbortRetryIgnore, IDRETRY, MessageBoxAnswer::Retry},
        {MessageBoxButtons::AbortRetryIgnore, IDIGNORE, MessageBoxAnswer::Ignore},
        {MessageBoxButtons::Ok, IDOK, MessageBoxAnswer::Ok},
    };
    // Longer than a line of the box, and with a character beyond ASCII.
    const std::string text = "The sling's projectile missed every block of level 3 (\xc3\xa4) and the game could not "
                             "save C:\\Users\\someone\\AppData\\Roaming\\brix\\sample\\highscores.lua";
    const std::string title = "Shot \xc3\xb6 report";
    Environment env;
    env.set("BRIX_MSGBOX", nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        Person person(GetCurrentThreadId(), Person::press(c.button));
        const MessageBoxAnswer answer =
            platform::showMessageBox(nullptr, title.c_str(), text.c_str(), c.buttons, platform::MessageBoxIcon::Error);
        person.answered();
        ASSERT_TRUE(person.sawBox());
        EXPECT_TRUE(person.sawButton(c.button));
        EXPECT_EQ(c.buttons == MessageBoxButtons::Ok, person.sawButton(IDOK)) << "only the buttons asked for";
        EXPECT_EQ(c.expected, answer);
        EXPECT_EQ(title, person.title());
        // The system may show line breaks as "\r\n"; the lines are ours.
        std::string lines;
        for (char ch : person.text())
            if (ch != '\r')
                lines += ch;
        EXPECT_EQ(platform::wrapMessageBoxText(text), lines);
    }
}

namespace
{

const int NO_CONSOLE = 4;
const int NO_BOX = 5;
const int NO_INTERRUPT = 6;
const int NOT_THE_SAFE_ANSWER = 7;

std::atomic<bool> g_interrupted{false};

void noteInterrupt(int)
{
    g_interrupted = true;
}

} // namespace

TEST(MessageBoxChild, IsEndedByTheConsole)
{
    if (!test::isChildFor("MessageBoxChild.IsEndedByTheConsole"))
        GTEST_SKIP() << "runs only as a child";
    // A console of its own, so that the request reaches this program alone.
    FreeConsole();
    if (!AllocConsole())
        std::exit(NO_CONSOLE);
    std::signal(SIGINT, noteInterrupt);
    test::unsetEnv("BRIX_MSGBOX");
    Person person(GetCurrentThreadId(), [](HWND) { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); });
    const MessageBoxAnswer answer =
        platform::showMessageBox(nullptr, "Waiting", "Nobody answers this box", MessageBoxButtons::AbortRetryIgnore);
    person.answered();
    if (!person.sawBox())
        std::exit(NO_BOX);
    // The handler runs on a thread of the system's.
    for (int i = 0; i < 500 && !g_interrupted; ++i)
        Sleep(10);
    if (!g_interrupted)
        std::exit(NO_INTERRUPT);
    std::exit(answer == MessageBoxAnswer::Ignore ? 0 : NOT_THE_SAFE_ANSWER);
}

TEST(MessageBoxOnWindows, AConsoleEndRequestClosesTheBoxUnansweredAndGoesOn)
{
    std::unique_ptr<platform::Process> child = test::startChild("MessageBoxChild.IsEndedByTheConsole", {});
    ASSERT_TRUE(child);
    // The child gives up by itself well within this.
    const bool ended = child->waitForExit(3 * test::CHILD_WAIT_MS);
    if (!ended)
    {
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child->id())))
        {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    ASSERT_TRUE(ended);
    int code = -1;
    ASSERT_TRUE(child->exitCode(code));
    EXPECT_EQ(0, code) << "3: the box stayed or never came, 4: no console, 5: no box, 6: no SIGINT after the box, "
                          "7: not the safe answer";
}
