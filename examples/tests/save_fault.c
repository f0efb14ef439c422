/* A fault in the program's saves, preloaded into it by the end-to-end tests.
 *
 * It watches the files the program opens for writing whose names end in
 * BRIX_SAVE_FAULT_SUFFIX. At the first write to one, it writes half of the
 * bytes and then
 *   BRIX_SAVE_FAULT=kill     kills the process (SIGKILL), as a crash or a
 *                            power cut in the middle of a save would;
 *   BRIX_SAVE_FAULT=nospace  fails as a full device does: a short write,
 *                            then ENOSPC for every later write to the file.
 * Only stdio is watched, as the program writes its saves through it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_WATCHED 16

typedef FILE* (*OpenFn)(const char*, const char*);
typedef size_t (*WriteFn)(const void*, size_t, size_t, FILE*);
typedef int (*CloseFn)(FILE*);

static FILE* watched[MAX_WATCHED];
/* Whether the watched file has had its fault: later writes fail at once. */
static int faulted[MAX_WATCHED];

static int isWatchedName(const char* path, const char* mode)
{
    const char* suffix = getenv("BRIX_SAVE_FAULT_SUFFIX");
    size_t pathLength, suffixLength;
    if (!path || !mode || !suffix || !*suffix || !strchr(mode, 'w'))
        return 0;
    pathLength = strlen(path);
    suffixLength = strlen(suffix);
    return pathLength >= suffixLength && strcmp(path + pathLength - suffixLength, suffix) == 0;
}

static int watchedSlot(FILE* file)
{
    int i;
    for (i = 0; i < MAX_WATCHED; ++i)
    {
        if (file && watched[i] == file)
            return i;
    }
    return -1;
}

static FILE* openWatched(const char* symbol, const char* path, const char* mode)
{
    OpenFn real = (OpenFn)dlsym(RTLD_NEXT, symbol);
    FILE* file = real(path, mode);
    int i;
    if (!file || !isWatchedName(path, mode))
        return file;
    for (i = 0; i < MAX_WATCHED; ++i)
    {
        if (!watched[i])
        {
            watched[i] = file;
            break;
        }
    }
    return file;
}

FILE* fopen(const char* path, const char* mode)
{
    return openWatched("fopen", path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    return openWatched("fopen64", path, mode);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* file)
{
    WriteFn real = (WriteFn)dlsym(RTLD_NEXT, "fwrite");
    const char* fault = getenv("BRIX_SAVE_FAULT");
    int slot = watchedSlot(file);
    size_t half;
    if (slot < 0 || !fault || size == 0)
        return real(data, size, count, file);
    if (faulted[slot])
    {
        errno = ENOSPC;
        return 0;
    }
    /* Whole items only, as a short fwrite reports items. */
    half = count / 2;
    if (half > 0)
        real(data, size, half, file);
    fflush(file);
    if (strcmp(fault, "kill") == 0)
        raise(SIGKILL);
    faulted[slot] = 1;
    errno = ENOSPC;
    return half;
}

int fclose(FILE* file)
{
    CloseFn real = (CloseFn)dlsym(RTLD_NEXT, "fclose");
    int slot = watchedSlot(file);
    if (slot >= 0)
    {
        watched[slot] = NULL;
        faulted[slot] = 0;
    }
    return real(file);
}
