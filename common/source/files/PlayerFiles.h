// The player's files in the application-data folder: Lua text encrypted
// under the save-file key. A file present but unusable is remembered as
// damaged, and the next save of it first keeps it as "<name>.damaged"; a save
// replaces the old file only with a complete new one.
#ifndef COMMON_FILES_PLAYERFILES_H
#define COMMON_FILES_PLAYERFILES_H

#include <lang/Array.h>
#include <lang/String.h>

class PlayerFiles
{
public:
    // What a read found.
    enum Found
    {
        // No file, or an empty one: a first start.
        ABSENT,
        // Present but not readable, or not of a cipher text's length.
        DAMAGED,
        // Cipher text, but not written with this key (another build's, or
        // damaged inside): it decrypts to noise that may well run.
        FOREIGN,
        // The file's Lua text.
        TEXT
    };

    struct Read
    {
        Found found = ABSENT;
        // The plain text, for TEXT only.
        lang::Array<char> text;
    };

    explicit PlayerFiles(const lang::Array<char>& key) : m_key(key) {}

    // The named file's text, or why there is none. Never throws for the file
    // itself; notes nothing (the caller decides what is damaged).
    Read read(const lang::String& name) const;
    // Remembers name as damaged: its next write keeps the old file first.
    void noteDamaged(const lang::String& name);
    bool isDamaged(const lang::String& name) const { return m_damaged.indexOf(name) >= 0; }
    // Encrypts text under the key into name. A damaged file is first
    // renamed to "<name>.damaged" (and no longer damaged); then the file is
    // replaced whole or not at all. io::IOException on failure.
    void write(const lang::String& name, const lang::Array<char>& text);

    // The name of the copy a damaged file is kept as.
    static lang::String damagedCopyName(const lang::String& name) { return name + ".damaged"; }

private:
    lang::Array<char> m_key;
    lang::Array<lang::String> m_damaged;

    void keepDamagedCopy(const lang::String& name);
};

#endif
