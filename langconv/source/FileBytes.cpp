// Whole-file reading, and writing through a temporary file renamed over the
// target so that the target is never left half written.
#include <langconv/FileBytes.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace langconv
{

bool ReadFileToBytes(const std::string& name, TArrayOfByte& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return false;

    // The size is a hint for the buffer only: the read goes on until the end
    // of the file, so a file that changes under us is still read whole.
    std::error_code error;
    const auto hint = fs::file_size(name, error);
    if (!error && hint < (std::uintmax_t(1) << 40))
        bytes.reserve(static_cast<std::size_t>(hint) + 1);

    bool ok = true;
    std::uint8_t chunk[1 << 16];
    for (;;)
    {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
        {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

namespace
{

// The file a write really replaces: the target of a symbolic link, so that the
// link itself stays in place.
fs::path replacedPath(const std::string& name)
{
    std::error_code error;
    fs::path path(name);
    if (fs::is_symlink(fs::symlink_status(path, error)))
    {
        const fs::path target = fs::canonical(path, error);
        if (!error)
            return target;
    }
    return path;
}

// Opens a new file with a name of its own beside the target; "x" makes the
// open fail rather than reuse a name that exists.
std::FILE* openTemporary(const fs::path& target, fs::path& temporary)
{
    std::random_device seed;
    std::mt19937_64 random(seed() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
        temporary = target;
        temporary += suffix;
        if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

bool WriteBytesToFile(const std::string& name, const TArrayOfByte& bytes)
{
    const fs::path target = replacedPath(name);
    fs::path temporary;
    std::FILE* file = openTemporary(target, temporary);
    if (!file)
        return false;

    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;

    std::error_code error;
    if (ok)
    {
        // Keep the permissions of the file being replaced.
        const fs::file_status old = fs::status(target, error);
        if (!error && fs::exists(old))
            fs::permissions(temporary, old.permissions(), fs::perm_options::replace, error);
        error.clear();
        fs::rename(temporary, target, error);
        ok = !error;
    }
    if (!ok)
    {
        // Windows removes no read-only file, and the temporary may have just
        // been given the old file's read-only attribute.
        fs::permissions(temporary, fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove(temporary, error);
    }
    return ok;
}

} // namespace langconv
