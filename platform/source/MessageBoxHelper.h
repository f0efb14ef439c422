// What a program and the message-box helper it starts agree on. The helper is
// a program of its own, started by exec beside the running one, so that the
// box shares no library state (X connection, threads, locks) with the program
// it reports for.
#ifndef PLATFORM_MESSAGEBOXHELPER_H
#define PLATFORM_MESSAGEBOXHELPER_H

namespace platform
{
namespace messagebox
{

// The helper's file name; it lies beside the program's executable.
constexpr const char* HELPER_NAME = "brix-messagebox";

// Its arguments: the buttons, the icon and the title. The text comes on
// standard input, whole, up to its end.
constexpr const char* OK_BUTTONS = "ok";
constexpr const char* ABORT_RETRY_IGNORE_BUTTONS = "abort-retry-ignore";
constexpr const char* ICON_NONE = "none";
constexpr const char* ICON_ERROR = "error";
constexpr const char* ICON_WARNING = "warning";
constexpr const char* ICON_INFORMATION = "information";

// Its exit codes: ANSWERED plus the answer's value for a button pressed,
// CLOSED for a box closed without choosing, FAILED when no box could be shown
// and USAGE for arguments it does not know.
constexpr int FAILED = 1;
constexpr int USAGE = 2;
constexpr int CLOSED = 9;
constexpr int ANSWERED = 10;

} // namespace messagebox
} // namespace platform

#endif
