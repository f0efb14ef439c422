// Hash functions of the engine's container keys.
#ifndef LANG_HASH_H
#define LANG_HASH_H

namespace lang
{

class String;

class Hash
{
public:
    // h = h * 31 + b over the bytes, each byte taken as a signed 8-bit value,
    // with 32-bit wrap-around. Hash tables and stored data rely on these values.
    static int hash(const String& str);
};

} // namespace lang

#endif
