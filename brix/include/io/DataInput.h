// Interface of typed big-endian reads: numbers, booleans and the chunk-file
// strings (a signed 16-bit byte count, then that many UTF-8 bytes).
#ifndef IO_DATAINPUT_H
#define IO_DATAINPUT_H

#include <lang/String.h>

#include <cstdint>

namespace io
{

class DataInput
{
public:
    virtual ~DataInput() {}

    virtual int skip(int n) = 0;
    virtual int read(char* buffer, int n) = 0;
    // Exactly n bytes, or io::IOException.
    virtual void readFully(char* buffer, int n) = 0;
    virtual bool readBoolean() = 0;
    virtual int8_t readByte() = 0;
    virtual uint8_t readUnsignedByte() = 0;
    // n bytes, each taken as one character.
    virtual lang::String readString(int n) = 0;
    virtual double readDouble() = 0;
    virtual float readFloat() = 0;
    virtual int readInt() = 0;
    virtual int16_t readShort() = 0;
    // The raw bytes of one string into buffer (size bytes, terminator
    // included), zero-terminated and not decoded; returns buffer.
    virtual char* readUTF(char* buffer, int size) = 0;
    // One string decoded from UTF-8; undecodable bytes are dropped.
    virtual lang::String readUTF() = 0;
};

} // namespace io

#endif
