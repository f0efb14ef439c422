// The command line, console texts, waits and exit codes of the converter,
// through the entry function and through the built program.
#include "LanguageFileFixture.h"

#include <langconv/Converter.h>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <sstream>

using namespace langconv;
using namespace langconv_test;

#ifndef _WIN32
// The test's own environment, handed to posix_spawn for the child.
extern char** environ;
#endif

namespace
{

// The converter prints this block first on every run.
const std::string BANNER = "\n"
                           " -----------------------------------------------------------------------------\n"
                           " Quillstorm .dat <-> .txt Converter v0.10\n"
                           " -----------------------------------------------------------------------------\n"
                           "\n";

// The program name appears once in the usage line and once in each of the three examples.
std::string usage(const std::string& name)
{
    return " E R R O R !\n"
           "\n"
           " Usage: " +
           name +
           " <switch> <dat_file> <text_file> <langID>\n"
           "\n"
           " Examples:\n"
           "\n"
           " Export the english language to textfile:\n"
           "   " +
           name +
           " EXP TEXTS_BASIC.dat english.txt en_EN\n"
           "\n"
           " Import the english language from the given textfile:\n"
           "   " +
           name +
           " IMP TEXTS_BASIC.dat english.txt en_EN\n"
           "\n"
           " You can add new language section:\n"
           "   " +
           name + " IMP TEXTS_BASIC.dat english.txt hu_HU\n";
}

// waits records each pause the converter asks for, in milliseconds, in order.
struct ConsoleRun
{
    int exitCode = -1;
    std::string console;
    std::string errors;
    std::vector<unsigned> waits;
};

ConsoleRun run(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    for (const auto& arg : args)
        argv.push_back(arg.c_str());
    ConsoleRun result;
    std::ostringstream out, err;
    // The wait callback only records each pause, so the tests do not sleep through the converter's
    // delays.
    result.exitCode = RunConverter(static_cast<int>(argv.size()), argv.data(), out, err,
                                   [&](unsigned ms) { result.waits.push_back(ms); });
    result.console = out.str();
    result.errors = err.str();
    return result;
}

} // namespace

TEST(Converter, SeparatorIsABlankAnd77Hyphens)
{
    // Starting at 1 skips the leading newline, and find('\n', 1) ends the substring at the
    // separator line's end.
    const std::string line = BANNER.substr(1, BANNER.find('\n', 1) - 1);
    EXPECT_EQ(line.size(), 78u);
    EXPECT_EQ(line, " " + std::string(77, '-'));
}

TEST(Converter, UsageForEveryWrongCommandLineAndOneLineOnWhy)
{
    ScratchDir dir;
    dir.write("TEXTS_BASIC.dat", fixtureFile());
    const TArrayOfByte whole = fixtureFile();
    // cut.dat keeps the first 30 bytes of the fixture, and long.dat has one extra byte, so both
    // sizes disagree with the layout.
    dir.write("cut.dat", TArrayOfByte(whole.begin(), whole.begin() + 30));
    TArrayOfByte longer = whole;
    longer.push_back('x');
    dir.write("long.dat", longer);
    // A language file with no languages at all, so no language can be copied for hu_HU.
    dir.write("empty.dat", makeLanguageFile({}, fixtureIds()));
    dir.write("in.txt", toBytes("MENU_PLAY=x\r\n"));
    const std::string dat = dir.file("TEXTS_BASIC.dat");
    struct Case
    {
        std::vector<std::string> args;
        std::string why; // after "langconv: "
    };
    // Every wrong command line gives exit code 1, the banner and usage on the console, a single
    // reason line on stderr, and a single 3789 ms wait.
    const std::vector<Case> cases = {
        {{"/usr/local/bin/langconv"}, "4 parameters are needed (switch, dat_file, text_file, langID), 0 given"},
        {{"/usr/local/bin/langconv", "EXP", dat, dir.file("out.txt")},
         "4 parameters are needed (switch, dat_file, text_file, langID), 3 given"},
        {{"/usr/local/bin/langconv", "CONV", dat, dir.file("out.txt"), "en_EN"}, "the switch is EXP or IMP, not CONV"},
        {{"/usr/local/bin/langconv", "EXPORT", dat, dir.file("out.txt"), "en_EN"},
         "the switch is EXP or IMP, not EXPORT"},
        {{"/usr/local/bin/langconv", "EXP", dat, dir.file("out.txt"), "xx_XX"}, dat + " has no language xx_XX"},
        {{"/usr/local/bin/langconv", "IMP", dat, dir.file("missing.txt"), "en_EN"},
         dir.file("missing.txt") + ": the text file cannot be read"},
        {{"/usr/local/bin/langconv", "EXP", dir.file("missing.dat"), dir.file("out.txt"), "en_EN"},
         dir.file("missing.dat") + ": the language file cannot be read"},
        {{"/usr/local/bin/langconv", "EXP", dir.file("cut.dat"), dir.file("out.txt"), "en_EN"},
         dir.file("cut.dat") + ": not a language file of the expected layout: its total size does not match its "
                               "length of 30 bytes"},
        {{"/usr/local/bin/langconv", "IMP", dir.file("long.dat"), dir.file("in.txt"), "en_EN"},
         dir.file("long.dat") +
             ": not a language file of the expected layout: its total size does not match its "
             "length of " +
             std::to_string(longer.size()) + " bytes"},
        {{"/usr/local/bin/langconv", "IMP", dir.file("empty.dat"), dir.file("in.txt"), "hu_HU"},
         dir.file("empty.dat") + ": the language hu_HU cannot be added (a new language starts as a copy of the "
                                 "first, and the file has none, or no room for another)"},
        {{"/usr/local/bin/langconv", "EXP", dat, dir.file("no/such/folder.txt"), "en_EN"},
         dir.file("no/such/folder.txt") + ": the text file cannot be written"},
    };
    for (const auto& c : cases)
    {
        const ConsoleRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.why;
        EXPECT_EQ(result.console, BANNER + usage("langconv")) << c.why;
        EXPECT_EQ(result.errors, "langconv: " + c.why + "\n");
        EXPECT_EQ(result.waits, std::vector<unsigned>{3789});
    }
    // No failed run may leave a file behind, and the language file must stay byte-identical.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"TEXTS_BASIC.dat", "cut.dat", "empty.dat", "in.txt", "long.dat"}));
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), fixtureFile());
}

TEST(Converter, ImportNamesTheLinesItSkippedAndStillSucceeds)
{
    ScratchDir dir;
    dir.write("TEXTS_BASIC.dat", fixtureFile());
    dir.write("in.txt", toBytes("MENU_PLAY=Go\r\nMENU_PLAI=Go\r\n\r\nQuit\r\nSCORE=1\r\n"));
    const ConsoleRun result = run({"langconv", "IMP", dir.file("TEXTS_BASIC.dat"), dir.file("in.txt"), "en_EN"});
    EXPECT_EQ(result.exitCode, 0);
    // The console is the converter's own text, byte for byte; the report is
    // beside it.
    EXPECT_EQ(result.console, BANNER + " O.K. Successfully Imported!\n");
    EXPECT_EQ(result.errors, " Skipped 3 line(s) of " + dir.file("in.txt") +
                                 ": 2 with an id the language file lacks, 1 not of the form id=text\n"
                                 "   line 2: unknown id MENU_PLAI\n"
                                 "   line 4: not id=text\n"
                                 "   line 5: unknown id SCORE\n");
}

TEST(Converter, ProgramNameIsThePathAfterTheLastSeparator)
{
    // Both backslash and slash count as separators. An empty argument list gives an empty name.
    EXPECT_EQ(run({"C:\\tools\\langconv.exe"}).console, BANNER + usage("langconv.exe"));
    EXPECT_EQ(run({"./bin/lc"}).console, BANNER + usage("lc"));
    EXPECT_EQ(run({"lc"}).console, BANNER + usage("lc"));
    EXPECT_EQ(run({}).console, BANNER + usage(""));
}

TEST(Converter, ExportAndImportInAnyCase)
{
    ScratchDir dir;
    dir.write("TEXTS_BASIC.dat", fixtureFile());
    const std::string dat = dir.file("TEXTS_BASIC.dat"), text = dir.file("english.txt");

    for (const char* command : {"EXP", "exp", "eXp"})
    {
        // The sixth argument is extra and must be ignored. The switch matches in any letter case,
        // and each success waits 2000 ms.
        const ConsoleRun result = run({"langconv", command, dat, text, "en_EN", "ignored"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.console, BANNER + " O.K. Successfully exported!\n");
        EXPECT_EQ(result.waits, std::vector<unsigned>{2000});
    }
    for (const char* command : {"IMP", "imp", "Imp"})
    {
        const ConsoleRun result = run({"langconv", command, dat, text, "en_EN"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.console, BANNER + " O.K. Successfully Imported!\n");
        EXPECT_EQ(result.waits, std::vector<unsigned>{2000});
    }
    // Exporting and then importing the same text leaves the language file byte-identical.
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), fixtureFile());
}

TEST(Converter, ImportNamesTooLongTextsAndStillSucceeds)
{
    ScratchDir dir;
    dir.write("TEXTS_BASIC.dat", fixtureFile());
    // A 32000-byte text is over the limit; the old text stays and the run still exits with 0.
    dir.write("in.txt", toBytes("HELP=" + std::string(32000, 'x') + "\r\n"));
    const ConsoleRun result = run({"langconv", "IMP", dir.file("TEXTS_BASIC.dat"), dir.file("in.txt"), "hu_HU"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.console, BANNER + " O.K. Successfully Imported!\n");
    // The file is unchanged because HELP keeps its old text and no other line is imported.
    EXPECT_EQ(result.errors, " Text too long (32000 bytes or more), old text kept for id: HELP\n");
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), fixtureFile());
}

#if defined(LANGCONV_EXECUTABLE) && !defined(_WIN32)
namespace
{

struct ChildRun
{
    int exitCode = -1;
    std::string console;
    double seconds = 0;
};

// Runs the built program with standard input closed and its output in a pipe.
ChildRun runProgram(const std::vector<std::string>& args)
{
    // The child's standard input is closed, its stdout is duplicated onto the pipe's write end,
    // and both original pipe descriptors are closed in the child.
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    std::vector<char*> argv;
    std::string program = LANGCONV_EXECUTABLE;
    argv.push_back(program.data());
    // posix_spawn takes non-const char pointers, so the arguments are copied into strings that
    // live until the spawn returns.
    std::vector<std::string> copies = args;
    for (auto& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read returns 0 once the child and its own copy have
    // closed.
    close(pipeEnds[1]);
    ChildRun result;
    EXPECT_EQ(spawned, 0);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.console.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    // The exit code is taken only for a normal exit; otherwise it stays -1.
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    // The elapsed time includes the child's real pauses of 3789 ms and 2000 ms, so the checks
    // below use 3.7 and 1.9 seconds.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

TEST(ConverterProgram, EndsByItselfWithStandardInputClosed)
{
    ScratchDir dir;
    dir.write("TEXTS_BASIC.dat", fixtureFile());

    // Only three arguments, so the program prints usage and must still end on its own with stdin
    // closed.
    const ChildRun failed = runProgram({"EXP", dir.file("TEXTS_BASIC.dat"), dir.file("a.txt")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.console, BANNER + usage("langconv"));
    EXPECT_GE(failed.seconds, 3.7);

    const ChildRun exported = runProgram({"exp", dir.file("TEXTS_BASIC.dat"), dir.file("a.txt"), "hu_HU"});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.console, BANNER + " O.K. Successfully exported!\n");
    EXPECT_GE(exported.seconds, 1.9);

    // de_DE is not in the fixture, so the import adds it. The expected file is the fixture plus
    // de_DE holding the same texts as the fixture's second language.
    const ChildRun imported = runProgram({"IMP", dir.file("TEXTS_BASIC.dat"), dir.file("a.txt"), "de_DE"});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_EQ(imported.console, BANNER + " O.K. Successfully Imported!\n");
    auto languages = fixtureLanguages();
    languages.push_back({"de_DE", languages[1].texts});
    EXPECT_EQ(dir.read("TEXTS_BASIC.dat"), makeLanguageFile(languages, fixtureIds()));
}
#endif
