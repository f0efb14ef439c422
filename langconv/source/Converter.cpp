// The converter's command line, banner, result and usage texts.
#include <langconv/Converter.h>

#include <langconv/Languages.h>

#include <string>

namespace langconv
{

const char* const ConverterVersion = "0.10";

namespace
{

// Pauses in milliseconds, handed to wait after a success and after a failure.
constexpr unsigned SuccessWaitMs = 2000;
constexpr unsigned FailureWaitMs = 3789;

// The program's file name: its path after the last separator of either kind.
std::string programName(int argc, const char* const argv[])
{
    // With no program name, or a null one, the name shown in messages is empty.
    if (argc < 1 || !argv[0])
        return std::string();
    const std::string path(argv[0]);
    const std::size_t slash = path.find_last_of("\\/");
    // A path such as "tools/langconv" gives "langconv"; a path with no separator is returned
    // whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upperAscii(std::string text)
{
    // Only ASCII letters change, so "exp", "Exp" and "EXP" all select the same switch.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void writeBanner(std::ostream& out)
{
    const std::string separator = " " + std::string(77, '-');
    out << "\n"
        << separator << "\n"
        << " Quillstorm .dat <-> .txt Converter v" << ConverterVersion << "\n"
        << separator << "\n"
        << "\n";
}

void writeUsage(std::ostream& out, const std::string& name)
{
    out << " E R R O R !\n"
        << "\n"
        << " Usage: " << name << " <switch> <dat_file> <text_file> <langID>\n"
        << "\n"
        << " Examples:\n"
        << "\n"
        << " Export the english language to textfile:\n"
        << "   " << name << " EXP TEXTS_BASIC.dat english.txt en_EN\n"
        << "\n"
        << " Import the english language from the given textfile:\n"
        << "   " << name << " IMP TEXTS_BASIC.dat english.txt en_EN\n"
        << "\n"
        << " You can add new language section:\n"
        << "   " << name << " IMP TEXTS_BASIC.dat english.txt hu_HU\n";
}

} // namespace

int RunConverter(int argc, const char* const argv[], std::ostream& out, std::ostream& err, const ConsoleWait& wait)
{
    writeBanner(out);

    bool exported = false;
    bool imported = false;
    std::string why;
    // The program name plus four parameters; any parameters past the fourth are ignored.
    if (argc >= 5)
    {
        const std::string command = upperAscii(argv[1]);
        if (command == "EXP")
            exported = ExportLanguage(argv[2], argv[3], argv[4], &why);
        else if (command == "IMP")
            // What the import skipped goes with the other reports, not into the
            // console text translators' scripts compare.
            imported = ImportLanguage(argv[2], argv[3], argv[4], err, &why);
        else
            why = std::string("the switch is EXP or IMP, not ") + argv[1];
    }
    else
    {
        // Both argc 0 and argc 1 report 0 given.
        why = "4 parameters are needed (switch, dat_file, text_file, langID), " +
              std::to_string(argc > 1 ? argc - 1 : 0) + " given";
    }

    // At most one of the two can be true, since only one switch branch runs.
    if (exported || imported)
    {
        out << (exported ? " O.K. Successfully exported!\n" : " O.K. Successfully Imported!\n");
        out.flush();
        // An empty wait skips the pause, so the return is not delayed.
        if (wait)
            wait(SuccessWaitMs);
        return 0;
    }
    // The reason goes to err as "name: reason", while the usage text goes to out after it.
    err << programName(argc, argv) << ": " << why << "\n";
    err.flush();
    writeUsage(out, programName(argc, argv));
    out.flush();
    if (wait)
        wait(FailureWaitMs);
    return 1;
}

} // namespace langconv
